// One staff of a laid-out line of music: the run of a staff's measures from
// the line's first system to its last.  So far the least of it: what the
// chunks read (its line distance and its first and last measure) and the
// selection's pitch change, which the layout fills in later.
#pragma once

#include <utility>
#include <vector>

namespace qn {

class CENFSystem;
class CMeasure;
class CScoreOperator;
class CStaff;
class CStaffRect;
class CVerticalEventChunk;
template <typename T>
class CRectManager;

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

    // Lyrics: the line's lyric base position, whether it shows lyrics, and
    // the index (in the line's rectangle pool) of the rectangle that shows
    // an event's lyrics, negative when none does.
    int GetLyricBasePos() const { return m_nLyricBasePos; }
    bool HasLyric() const { return m_bHasLyric; }
    int FindStaffRectForLyricVE(const CVerticalEventChunk* event) const
    {
        for (const auto& entry : m_lyricRects)
            if (entry.first == event)
                return entry.second;
        return -1;
    }
    CRectManager<CStaffRect>* GetRectPool() const { return m_pRectPool; }
    // The width of the line's rectangle.
    int GetWidth() const { return m_nWidth; }

    int m_nLineDistance = 609;
    int m_nLyricBasePos = 0;
    bool m_bHasLyric = false;
    int m_nWidth = 0;
    CRectManager<CStaffRect>* m_pRectPool = nullptr;
    std::vector<std::pair<const CVerticalEventChunk*, int>> m_lyricRects;
    CMeasure* m_pFirstMeasure = nullptr;
    CMeasure* m_pLastMeasure = nullptr;
    bool m_bTabulature = false;
    int m_nOriginX = 0;

    // Building by the laid-out line.
    // Appends the measure of the next system of the line.  The first one
    // gives the staff its distances and its line distance (at least 1),
    // which every measure of the line takes as its current line distance.
    void AddMesureRef(CMeasure* measure);
    // A pitch range of 4 steps or fewer becomes the five-line range.
    void FinishAddingMeasures();
    // (top pitch - bottom pitch) x line distance / 2.
    int GetHeight() const;
    CStaff* GetStaff() const { return m_pScoreStaff; }
    CENFSystem* GetENFSystem() const { return m_pENFSystem; }
    const std::vector<CMeasure*>& GetMeasures() const { return m_measures; }

    CStaff* m_pScoreStaff = nullptr;
    CENFSystem* m_pENFSystem = nullptr;
    std::vector<CMeasure*> m_measures;
    int m_nTopDistance = 0;
    int m_nBottomDistance = 0;
    int m_nTopPitch = 0x8004;
    int m_nBottomPitch = 0x8004;
};

} // namespace qn
