#include "IncreaseNumberOfDots.h"

#include <string>

namespace qn {

CString IncreaseNumberOfDots(const CString& text, int maxDots)
{
    const int length = text.GetLength();
    if (length == 0 || text[length - 1] != '.')
        return text;
    std::string kept;
    int dots = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] == '.')
            ++dots;
        else
            kept += text[i];
    }
    int n = maxDots > 0 ? (dots + 1) % maxDots : 0;
    if (n <= 0)
        n = 1;
    kept.append(static_cast<std::size_t>(n), '.');
    return CString(kept);
}

} // namespace qn
