// The word list the character recognizer checks recognized text against.
// The clean-up after recognition hands it to every staff's lyric check.
//
// So far the object that is handed on and the clean-up of the placeholder
// letters the recognizer leaves in unread characters; the words, their
// loading and the look-ups come with the lyric check.
#pragma once

#include "Mac/MacMFC/Core/String.h"

namespace qn {

class CDictionary
{
public:
    CDictionary() = default;
    CDictionary(const CDictionary&) = delete;
    CDictionary& operator=(const CDictionary&) = delete;

    // The placeholders "~", "@", "^" and "*" of unread characters: with
    // asSpaces, runs are shortened (three to one, then two to one) and each
    // left becomes a blank; without, they go.
    static void RemoveIncorrectLetters(CString& text, bool asSpaces);
};

} // namespace qn
