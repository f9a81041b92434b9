// The score builder that a recognized page is written into, with a current
// system and stave per context slot.  So far the least of it: it records
// its calls (StandInCalls.h) and answers what the test sets; the text
// insertions of the page-text interpreter make nothing (tests record them
// through a derived builder).
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <string>

namespace qn {

class CLocScoreCreator
{
public:
    // The kinds of text the interpreter writes, by the score symbol made.
    enum class TextKind { Dynamics, Crescendo, TempoChange, Tempo, Jump, Trill, Octave, Plain };

    CLocScoreCreator() = default;
    virtual ~CLocScoreCreator() = default;
    CLocScoreCreator(const CLocScoreCreator&) = delete;
    CLocScoreCreator& operator=(const CLocScoreCreator&) = delete;

    // Makes stave n of the page current in the slot; false when the builder
    // has no such stave (the least builder answers SetStaveAnswer's value).
    bool SetStaveWithNumber(int slot, int n);
    void SetStaveAnswer(bool answer) { m_staveAnswer = answer; }
    // Puts a barline of the type at x (relative to the current staff's left
    // edge) into the current system; the least builder records it.
    void InsertBarlineToCurrentSystem(int slot, int x, int tolerance, int type);
    // Records one write of a symbol ("CLocMgrClef 3" ...).
    void Record(const std::string& what);

    // Texts.  Every text is UTF-8; rectangles are in page pixels.  The
    // answer tells whether a symbol was made.
    virtual bool InsertDynamics(const CRect&, int /*variety*/) { return false; }
    virtual bool InsertCrescendo(const CRect&, int /*variety*/, const std::string& /*display*/) { return false; }
    virtual bool InsertTempoChange(const CRect&, int /*variety*/, const std::string& /*display*/) { return false; }
    virtual bool InsertTempo(const CRect&, int /*variety*/, const std::string& /*text*/) { return false; }
    virtual bool InsertJump(const CRect&, int /*variety*/, const std::string& /*text*/) { return false; }
    virtual bool InsertTrill(const CRect&) { return false; }
    virtual bool InsertOctave(const CRect&, int /*variety*/) { return false; }
    // Plain text on the staff chosen for its line; writes nothing.
    virtual bool InsertTextToCurrentStaff(const CRect&, const std::string& /*text*/) { return false; }

private:
    bool m_staveAnswer = true;
};

} // namespace qn
