// One bar of a part taken across all its staves: a measure per staff, in
// staff order, between a begin and an end barline (shared with the
// neighbouring systems).  The system owns its measures; the part's system
// manager owns the system.
//
// Record 'syst' (numbers big-endian): part id, begin and end barline ids,
// time signature id (4 each), multi-rest count (4), the measure ids (2-byte
// count, 4 each, staff order), favourite width (4), parameter 0 (2, signed),
// parameters 1 to 4 (4 each), the lock to the time signature (1).  The
// measures' records follow it.  Loading takes a measure only when its own
// record names this system, and a barline only for the side its own
// record names.
#pragma once

#include "Score/ScoreObject.h"

#include <cstdint>
#include <vector>

namespace qn {

class CBarlineChunk;
class CENFSaver;
class CMeasure;
class CPart;
class CScoreObjectList;
class CStaff;
class CSystemManager;
class CTimeSignatureChunk;

class CSystem : public CScoreObject
{
public:
    static constexpr uint32_t kType = 0x73797374;  // 'syst'
    static constexpr int kDefaultWidth = 10668;

    // `measures` empty measure slots.
    explicit CSystem(uint32_t id, int measures = 0, CSystemManager* manager = nullptr, int position = 0);
    // Releases both barlines (a barline left without systems goes), then
    // destroys the measures.
    ~CSystem() override;

    CSystemManager* GetSystemManager() const { return m_pSystemManager; }
    void SetSystemManager(CSystemManager* manager) { m_pSystemManager = manager; }
    CPart* GetPart() const;
    int GetPosition() const { return m_nPosition; }
    void SetPosition(int position) { m_nPosition = position; }
    int GetMultiRest() const { return m_nMultiRest; }
    int GetFavouriteWidth() const { return m_nFavouriteWidth; }
    // Favourite and current width; a width below 1 is kept as 1.
    void SetFavouriteWidth(int width);

    // Widths of the current layout: the whole system, its begin zone
    // (clef, key and time signature) and its ending zone.  The layout sets
    // the zones; they are 0 until it does.
    int GetCurrentWidth() const { return m_nCurrentWidth; }
    int GetBeginZone() const { return m_nBeginZone; }
    int GetEndingZone() const { return m_nEndingZone; }
    void SetZones(int beginZone, int endingZone)
    {
        m_nBeginZone = beginZone;
        m_nEndingZone = endingZone;
    }
    // The time signature in force (not owned), or null.
    CTimeSignatureChunk* GetTimeSignature() const { return m_pTimeSignature; }
    void SetTimeSignatureDirect(CTimeSignatureChunk* signature) { m_pTimeSignature = signature; }
    // Re-times the events of every measure (the measures' time positions
    // come with the score's grid).
    void SetupTimePositions();

    // The first system of a new part: one measure with the identifier, for
    // the first staff, at position 0.
    void CreateBasicSystem(CSystemManager* manager, const std::vector<CStaff*>& staves, uint32_t measureId,
                           int width);
    // A system with a new measure for every staff, inserted into each staff
    // at the position.
    void CreateSystem(CSystemManager* manager, const std::vector<CStaff*>& staves, int position, int width);

    CBarlineChunk* GetBegBarline() const { return m_pBegBarline; }
    CBarlineChunk* GetEndBarline() const { return m_pEndBarline; }
    // Puts the barline on the side (true: begin) and releases the one that
    // was there.
    void ChangeBarline(bool begin, CBarlineChunk* barline, CScoreObjectList* removed);

    int GetNumOfMeasures() const { return static_cast<int>(m_measures.size()); }
    // The measure of the staff at the index, or null.
    CMeasure* GetMeasure(int staffIndex) const;
    void InsertMeasureAtPos(int staffIndex, CMeasure* measure);
    // The system's measure with the identifier, or null.
    CMeasure* FindMeasureByID(uint32_t id) const;

    // Layout parameters 0 to 4 and the lock to the time signature (5).
    int GetFavouriteSystemParam(int param) const;
    void SetFavouriteSystemParamDirect(int param, int value);

    // The record, then the measures' records.
    void Save(CENFSaver& saver, bool copyMode) const;
    void PrepareLoadData();
    void Load(CENFLoader& loader) override;
    void ConnectSelfTo(CScoreObject* object) override;

    void AddToList(CScoreObjectList& list) override;

private:
    int m_nMultiRest = 0;
    int m_nPosition;
    CSystemManager* m_pSystemManager;
    std::vector<CMeasure*> m_measures;
    int m_nFavouriteWidth = kDefaultWidth;
    int m_nCurrentWidth = kDefaultWidth;
    int m_nBeginZone = 0;
    int m_nEndingZone = 0;
    CTimeSignatureChunk* m_pTimeSignature = nullptr;
    int m_params[5] = {0, 0, 0, 0, 0};
    bool m_bLockToTimeSignature = true;
    CBarlineChunk* m_pBegBarline = nullptr;
    CBarlineChunk* m_pEndBarline = nullptr;
};

} // namespace qn
