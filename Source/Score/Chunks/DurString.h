// The rhythm of a run of stems and rests as text, two characters per chunk:
// the letter 64 + note value (upper case for a note, lower case for a
// rest), then the digit of its dots.  A whole note 'B0', a dotted eighth
// rest 'e1'.  Patterns of this kind are compared to find the same rhythm
// again (automatic tuplets).
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <string>

namespace qn {

class CDurationChunk;

class CDurString
{
public:
    // Appends the chunk's two characters (nothing for null).
    void Add(const CDurationChunk* chunk);
    // Appends the two characters of a note value code (1 breve .. 9 128th)
    // with its dots, as a rest when `rest`.
    void Add(bool rest, int value, int dots);
    const std::string& GetText() const { return m_text; }
    bool IsEmpty() const { return m_text.empty(); }
    bool operator==(const CDurString& other) const { return m_text == other.m_text; }
    bool operator!=(const CDurString& other) const { return m_text != other.m_text; }

    // How many pairs at the start (or the end) are rests, up to the first
    // (or last) note.
    int GetNumBeginingRests() const;
    int GetNumEndingRests() const;

    // A readable summary such as "quarter dotted note and eighth notes":
    // each different pair once, notes before rests and longer values
    // first, in the singular or plural by how often the pair occurs.
    // Empty for a text shorter than one pair; a trailing odd character is
    // ignored.
    CString GetShortDescription() const;

    // String identifiers of the words of the summary.
    static constexpr unsigned kValueNameFirst = 25101;  // "double" .. 25109 "128th"
    static constexpr unsigned kNoteWord = 25110;        // "note"
    static constexpr unsigned kNotesWord = 25111;       // "notes"
    static constexpr unsigned kRestWord = 25112;        // "rest"
    static constexpr unsigned kRestsWord = 25113;       // "rests"
    static constexpr unsigned kDottedWord = 25114;      // "dotted"
    static constexpr unsigned kAndWord = 25129;         // "and"

private:
    std::string m_text;
};

} // namespace qn
