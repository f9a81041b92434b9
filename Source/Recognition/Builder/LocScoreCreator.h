// The score builder that a recognized page is written into, with a current
// system and stave per context slot.  So far the least of it: it records
// its calls (StandInCalls.h) and answers what the test sets.
#pragma once

#include <string>

namespace qn {

class CLocScoreCreator
{
public:
    // Makes stave n of the page current in the slot; false when the builder
    // has no such stave (the least builder answers SetStaveAnswer's value).
    bool SetStaveWithNumber(int slot, int n);
    void SetStaveAnswer(bool answer) { m_staveAnswer = answer; }
    // Puts a barline of the type at x (relative to the current staff's left
    // edge) into the current system; the least builder records it.
    void InsertBarlineToCurrentSystem(int slot, int x, int tolerance, int type);
    // Records one write of a symbol ("CLocMgrClef 3" ...).
    void Record(const std::string& what);

private:
    bool m_staveAnswer = true;
};

} // namespace qn
