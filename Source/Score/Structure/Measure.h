// A measure of one staff in one system: the cell of the grid where the two
// meet, and the container of the chunks placed there.  Its system owns it.
//
// So far the grid's share: the place in the grid, the layout parameters,
// the flags, the recognition area and the 'meas' record.  Chunks are not
// kept yet: a measure lists none and the identifiers a file lists are
// dropped.
#pragma once

#include "Score/RecogRect.h"
#include "Score/ScoreObject.h"

#include <array>
#include <cstdint>

namespace qn {

class CBarlineChunk;
class CChunk;
class CENFLoader;
class CENFSaver;
class CScore;
class CScoreObjectList;
class CScoreOperator;
class CStaff;
class CSystem;
class CSystemManager;
class IPropertiesOwner;

class CMeasure : public CScoreObject
{
public:
    static constexpr uint32_t kType = 0x6D656173;  // 'meas'

    enum measure_param
    {
        kTopDistance = 0,
        kBottomDistance = 1,
        kLineDistance = 2,
        kVerticalBase = 3,
        kLineCount = 4,
        kLineOffset = 5,
        kHiddenLines = 6,
        kParamCount = 7
    };
    // The defaults of the parameters, in index order.
    static constexpr std::array<int, kParamCount> kDefaultParams = {2286, 2286, 609, 0x087FF900, 5, 32768, 0};

    explicit CMeasure(uint32_t id);
    ~CMeasure() override;

    // Sets the system and the visible flag only: the caller places the
    // measure in its cell.
    void CreateMeasure(CSystem* system, bool visible);
    // Places the measure in its cell of the grid (slot of the staff's index
    // in the system, slot of the system's position in the staff); it starts
    // hidden.
    void CreateMeasure(CSystem* system, CStaff* staff);
    // Takes the measure out of its cell and destroys it (through
    // RemoveSelf).
    void RemoveMeasure(CScoreObjectList* removed);
    // Deletes the measure as an edit: with a recording operator it first
    // records its area, its visibility and its parameters as they are, so
    // that undo, which re-creates it hidden with defaults, restores them.
    // Chunks, clefs and key signatures are not kept yet.
    void Remove(CScoreOperator* op);
    // Leaves the system, then is destroyed; with a list, it is appended
    // first (the list only names what is gone).
    void RemoveSelf(CScoreObjectList* removed);

    CStaff* GetStaff() const { return m_pStaff; }
    CSystem* GetSystem() const { return m_pSystem; }
    void SetStaff(CStaff* staff) { m_pStaff = staff; }
    void SetSystem(CSystem* system) { m_pSystem = system; }
    CSystemManager* GetSystemManager() const;
    CScore* GetScore() const;
    IPropertiesOwner* GetDocProperties() const;
    // The index in the staff (in the system without a staff), -1 when absent.
    int GetInternalNumber() const;
    // The same staff's measure in the next (previous) system, or null.
    CMeasure* GetNextMeasure() const;
    CMeasure* GetPrevMeasure() const;
    // The measure above (below) in the system, skipping measures that are
    // not laid out when asked.
    CMeasure* GetUpMeasure(bool onlyLaidOut) const;
    CMeasure* GetDownMeasure(bool onlyLaidOut) const;
    CBarlineChunk* GetBarline(bool beginning) const;

    // The measure's chunk with the identifier, or null.
    CChunk* FindChunkByID(uint32_t id) const;
    bool IsEmpty() const { return true; }

    // Layout parameters; an index outside 0 to 6 reads 0 and sets nothing.
    int GetFavouriteMeasureParam(int param) const;
    void SetFavouriteMeasureParamDirect(int param, int value);
    int GetLineDistance() const { return m_nCurrentLineDistance; }
    void SetCurrentLineDistance(int distance) { m_nCurrentLineDistance = distance; }

    bool IsVisible() const { return m_bVisible; }
    void SetVisibleDirect(bool visible) { m_bVisible = visible; }
    bool IsLaidOut() const { return m_bLaidOut; }
    void SetLaidOut(bool laidOut) { m_bLaidOut = laidOut; }
    bool IsRepeatLastMeasure() const { return m_bRepeatLast; }
    void SetRepeatLastMeasureDirect(bool repeat) { m_bRepeatLast = repeat; }
    virtual bool IsMeasureSelected() const { return m_bMeasureSelected; }
    virtual void SelectMeasure() { m_bMeasureSelected = true; }
    virtual void UnselectMeasure() { m_bMeasureSelected = false; }
    virtual bool IsMeasureHighlighted() const { return m_bMeasureHighlighted; }
    virtual void HighlightMeasure() { m_bMeasureHighlighted = true; }
    virtual void UnhighlightMeasure() { m_bMeasureHighlighted = false; }
    const CRecogRect& GetRecogRect() const { return m_recogRect; }
    void SetRecogRectDirect(const CRecogRect& rect) { m_recogRect = rect; }
    // The length of the content in time units (172032 a whole note).
    uint32_t GetTimeWidth() const { return m_nTimeWidth; }
    bool HasErrors() const { return m_bHasErrors; }

    // The 'meas' record and the records of the chunks.
    void Save(CENFSaver& saver, bool copyMode) const;
    void Load(CENFLoader& loader) override;
    void ConnectSelfTo(CScoreObject* object) override;
    // For importers: the rows a record would fill.
    void SetParentsID(uint32_t staffId, uint32_t systemId);
    void AddChunkID(uint32_t id);
    int GetNumChunkIDs() const;

private:
    void PrepareLoadData();

    CSystem* m_pSystem = nullptr;
    CStaff* m_pStaff = nullptr;
    std::array<int, kParamCount> m_params = kDefaultParams;
    int m_nCurrentLineDistance = kDefaultParams[kLineDistance];
    bool m_bVisible = true;
    bool m_bLaidOut = true;
    bool m_bRepeatLast = false;
    bool m_bMeasureSelected = false;
    bool m_bMeasureHighlighted = false;
    uint32_t m_nTimeWidth = 0;
    bool m_bHasErrors = false;
    CRecogRect m_recogRect;
};

} // namespace qn
