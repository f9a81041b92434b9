// The update hints of playback.  qn::CHint is the base of the objects that
// travel with a document update; qn::CPlayHighlight (hint 1) names the note
// that started or stopped sounding.  So far the least of both: the note and
// the on flag, without the played location.
#pragma once

#include "Mac/MacMFC/Core/Object.h"

namespace qn {

class CChunk;

class CHint : public CObject
{
public:
    explicit CHint(unsigned code = 0) : m_nHintCode(code) {}
    ~CHint() override = default;
    // The update's hint number, the one passed with the update.
    unsigned GetHintCode() const { return m_nHintCode; }
    void SetHintCode(unsigned code) { m_nHintCode = code; }

private:
    unsigned m_nHintCode;
};

class CPlayHighlight : public CHint
{
public:
    CPlayHighlight(CChunk* chunk, bool on) : CHint(1), m_pChunk(chunk), m_bOn(on) {}

    // The score note to highlight; null when the played event is no note.
    CChunk* GetChunk() const { return m_pChunk; }
    // True when the note starts sounding, false when it stops.
    bool IsOn() const { return m_bOn; }

private:
    CChunk* m_pChunk;
    bool m_bOn;
};

} // namespace qn
