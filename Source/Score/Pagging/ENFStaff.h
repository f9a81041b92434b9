// One staff of a laid-out line of music: the run of a staff's measures from
// the line's first system to its last.  So far the least of it: what the
// chunks read (its line distance and its first and last measure) and the
// selection's pitch change, which the layout fills in later.
#pragma once

namespace qn {

class CMeasure;
class CScoreOperator;

class CENFStaff
{
public:
    virtual ~CENFStaff() = default;

    int GetLineDistance() const { return m_nLineDistance; }
    CMeasure* GetFirstMeasure() const { return m_pFirstMeasure; }
    CMeasure* GetLastMeasure() const { return m_pLastMeasure; }
    bool IsTabulature() const { return m_bTabulature; }

    // Moves the pitches of the selected symbols of the line by `delta`
    // steps, into the staff below (+1) or above (-1) when `staffChange`
    // says so.  The layout does this; the least line does nothing.
    virtual void MassPitchChange(CScoreOperator*, int /*delta*/, int /*staffChange*/) {}

    // Whether the line shows lyrics, and the extended pitch of its lyric
    // base line (the layout fills them in).
    bool HasLyric() const { return m_bHasLyric; }
    int GetLyricBasePos() const { return m_nLyricBasePos; }

    int m_nLineDistance = 609;
    CMeasure* m_pFirstMeasure = nullptr;
    CMeasure* m_pLastMeasure = nullptr;
    bool m_bTabulature = false;
    bool m_bHasLyric = false;
    int m_nLyricBasePos = 0;
};

} // namespace qn
