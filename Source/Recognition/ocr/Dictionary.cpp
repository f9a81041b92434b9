#include "Recognition/ocr/Dictionary.h"

namespace qn {

void CDictionary::RemoveIncorrectLetters(CString& text, bool asSpaces)
{
    if (!asSpaces) {
        for (const char c : {'~', '@', '^', '*'})
            text.Remove(c);
        return;
    }
    for (const char c : {'~', '@', '^'})
        text.Replace(c, '*');
    text.Replace("***", "*");
    text.Replace("**", "*");
    text.Replace('*', ' ');
}

} // namespace qn
