// The word list the character recognizer checks recognized text against.
// The clean-up after recognition hands it to every staff's lyric check.
//
// Only the object that is handed on is here; the words, their loading and
// the look-ups come with the character recognizer.
#pragma once

namespace qn {

class CDictionary
{
public:
    CDictionary() = default;
    CDictionary(const CDictionary&) = delete;
    CDictionary& operator=(const CDictionary&) = delete;
};

} // namespace qn
