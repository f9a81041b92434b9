// The rhythm of a run of stems and rests as text, two characters per chunk:
// the letter 64 + note value (upper case for a note, lower case for a
// rest), then the digit of its dots.  A whole note 'B0', a dotted eighth
// rest 'e1'.  Patterns of this kind are compared to find the same rhythm
// again (automatic tuplets).
#pragma once

#include <string>

namespace qn {

class CDurationChunk;

class CDurString
{
public:
    // Appends the chunk's two characters (nothing for null).
    void Add(const CDurationChunk* chunk);
    const std::string& GetText() const { return m_text; }
    bool IsEmpty() const { return m_text.empty(); }
    bool operator==(const CDurString& other) const { return m_text == other.m_text; }
    bool operator!=(const CDurString& other) const { return m_text != other.m_text; }

private:
    std::string m_text;
};

} // namespace qn
