// The per-page score builder of the recognition run: turns what was
// recognized on one page into score objects of the page's own score.  So far
// the least of it: the text insertions the text interpreter makes, each of
// which records nothing and writes nothing here (a builder that writes
// comes with the score creation of the recognition run; tests record the
// calls through a derived builder).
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

    // Every text is UTF-8; rectangles are in page pixels.  The answer tells
    // whether a symbol was made.
    virtual bool InsertDynamics(const CRect&, int /*variety*/) { return false; }
    virtual bool InsertCrescendo(const CRect&, int /*variety*/, const std::string& /*display*/) { return false; }
    virtual bool InsertTempoChange(const CRect&, int /*variety*/, const std::string& /*display*/) { return false; }
    virtual bool InsertTempo(const CRect&, int /*variety*/, const std::string& /*text*/) { return false; }
    virtual bool InsertJump(const CRect&, int /*variety*/, const std::string& /*text*/) { return false; }
    virtual bool InsertTrill(const CRect&) { return false; }
    virtual bool InsertOctave(const CRect&, int /*variety*/) { return false; }
    // Plain text on the staff chosen for its line; writes nothing.
    virtual bool InsertTextToCurrentStaff(const CRect&, const std::string& /*text*/) { return false; }
};

} // namespace qn
