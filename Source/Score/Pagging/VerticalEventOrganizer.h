// Places the stems, note heads, rests and accidental columns of one
// vertical event: the horizontal offsets of its voices and the columns of
// its accidentals.  So far the least of it: the placement is left as it is.
#pragma once

namespace qn {

class CVerticalEventChunk;

class CVerticalEventOrganizer
{
public:
    explicit CVerticalEventOrganizer(CVerticalEventChunk* event) : m_pEvent(event) {}

    void Organize() {}
    CVerticalEventChunk* GetEvent() const { return m_pEvent; }

private:
    CVerticalEventChunk* m_pEvent;
};

} // namespace qn
