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
    // The line's x on the page.
    int GetOriginX() const { return m_nOriginX; }
    // The x local to the measure of an absolute x: false when the measure
    // is not laid out on this line.  The least line places its measures at
    // their x offsets from the origin and maps any measure of its run.
    virtual bool GetLocalPosInMeasure(const CMeasure* measure, int absoluteX, int* local) const;

    // Moves the pitches of the selected symbols of the line by `delta`
    // steps, into the staff below (+1) or above (-1) when `staffChange`
    // says so.  The layout does this; the least line does nothing.
    virtual void MassPitchChange(CScoreOperator*, int /*delta*/, int /*staffChange*/) {}

    int m_nLineDistance = 609;
    CMeasure* m_pFirstMeasure = nullptr;
    CMeasure* m_pLastMeasure = nullptr;
    bool m_bTabulature = false;
    int m_nOriginX = 0;
};

} // namespace qn
