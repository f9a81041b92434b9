// One staff of a part, running through all its systems: slot i holds the
// staff's measure in system i (the system owns it).
#pragma once

#include "Score/Chunks/DrumSet.h"
#include "Score/ScoreObject.h"

#include <cstdint>
#include <vector>

namespace qn {

class CENFLoader;
class CMeasure;
class CPart;
class CScoreObjectList;
class CSystemManager;

enum STAFF_TYPE
{
    kStaffNormal = 0,
    kStaffOssiaAbove = 1,
    kStaffOssiaBelow = 2
};

class CStaff : public CScoreObject
{
public:
    static constexpr uint32_t kType = 0x73746166;  // 'staf'

    explicit CStaff(uint32_t id);
    ~CStaff() override;

    // Places the staff in the manager at the index with an empty measure
    // slot per system.
    void CreateStaff(CSystemManager* manager, int index, int systemCount);

    CSystemManager* GetSystemManager() const { return m_pSystemManager; }
    void SetSystemManager(CSystemManager* manager) { m_pSystemManager = manager; }
    CPart* GetPart() const;
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int index) { m_nIndex = index; }
    STAFF_TYPE GetKind() const { return m_nKind; }
    void SetKind(STAFF_TYPE kind) { m_nKind = kind; }

    int GetNumOfMeasures() const { return static_cast<int>(m_measures.size()); }
    // The staff's measure in the system at the index, or null.
    CMeasure* GetMeasure(int systemIndex) const;
    // Opens the slot at the index (appending past the end).
    void InsertMeasureAtPos(int systemIndex, CMeasure* measure);
    // Measures are found through their systems: always null.
    CMeasure* FindMeasureByID(uint32_t) const { return nullptr; }

    // Which percussion note each place of a percussion staff plays.
    const CDrumSet& GetDrumSet() const { return m_drumSet; }
    void SetDrumSetDirect(const CDrumSet& drumSet) { m_drumSet = drumSet; }
    // The drum set of the staff's record: its own from file version 576, a
    // copy of the file's one drum set before.
    void LoadDrumSet(CENFLoader& loader);

private:
    CSystemManager* m_pSystemManager = nullptr;
    int m_nIndex = 0;
    STAFF_TYPE m_nKind = kStaffNormal;
    std::vector<CMeasure*> m_measures;  // not owned
    CDrumSet m_drumSet;
};

} // namespace qn
