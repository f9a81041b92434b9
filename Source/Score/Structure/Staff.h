// One staff of a part, running through all its systems: slot i holds the
// staff's measure in system i (the system owns it).
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Score/Chunks/DrumSet.h"
#include "Score/ScoreObject.h"

#include <array>

#include <cstdint>
#include <vector>

namespace qn {

class CDurationChunk;
class CENFLoader;
class CENFSaver;
class CMeasure;
class CScoreIdGenerator;
class CVerticalEventChunk;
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

    // Gives every measure the clefs in force at its start and end, walking
    // the measures in order from no clef, and the vertical events theirs.
    void RecalculateClefInfo();

    // The staff's measure before (after) the measure, or null.
    CMeasure* GetPrevMeasure(const CMeasure* measure) const;
    CMeasure* GetNextMeasure(const CMeasure* measure) const;
    // The identifier generator of the staff's score, or null.
    CScoreIdGenerator* GetIDGen() const;
    // A tablature staff (set by its clef; none is built yet).
    bool IsTabulature() const { return m_bTabulature; }
    void SetTabulatureDirect(bool tabulature) { m_bTabulature = tabulature; }

    // Along the staff, across the measures of all systems: the vertical
    // event after (before) the event, or without grace events; the next
    // (previous) duration chunk of the voice after (before) the chunk.
    CVerticalEventChunk* GetNextVE(const CVerticalEventChunk* event) const;
    CVerticalEventChunk* GetPrevVE(const CVerticalEventChunk* event) const;
    CVerticalEventChunk* GetNextNoGraceVE(const CVerticalEventChunk* event) const;
    CVerticalEventChunk* GetPrevNoGraceVE(const CVerticalEventChunk* event) const;
    CDurationChunk* FindNextStemInVoice(const CDurationChunk* chunk, int voice) const;
    CDurationChunk* FindPrevStemInVoice(const CDurationChunk* chunk, int voice) const;

    // Name, abbreviation (empty: the template's), bracketing marks and
    // the index of the staff's instrument template.
    const CString& GetName() const { return m_strName; }
    void SetNameDirect(const CString& name) { m_strName = name; }
    const CString& GetAbbreviation() const { return m_strAbbreviation; }
    unsigned GetBracketing() const { return m_nBracketing; }
    void SetBracketingDirect(unsigned flags) { m_nBracketing = flags; }
    int GetTemplateIndex() const { return m_nTemplateIndex; }

    // The settings of a voice's MIDI instrument as the record keeps them,
    // until the staff's instruments come with the MIDI model: program 255
    // and transposition 100 mean "as the voice template says".
    struct VoiceInstrument
    {
        uint32_t device = 0;
        uint8_t channel = 0;
        bool lock = false;
        int32_t transposition = 100;
        uint8_t program = 255;
        bool hasVolume = false;
        uint8_t volume = 100;
        bool hasPan = false;
        uint8_t pan = 64;
        bool mute = false;
        bool solo = false;
    };
    const VoiceInstrument& GetVoiceInstrument(int voice) const { return m_instruments[static_cast<std::size_t>(voice & 3)]; }

    // Record 'staf' (numbers big-endian): part id, staff index (4 each),
    // name and abbreviation (strings), bracketing flags, template index (4
    // each), kind (1), the four voice instruments (from version 521), the
    // drum set (125 bytes, from 576), the measure ids and the spanning-symbol
    // ids (2-byte count, 4 each).  Loading takes the measures from the
    // systems when the part finishes (OnFinishLoading).
    void Save(CENFSaver& saver, bool copyMode) const;
    void PrepareLoadData();
    void Load(CENFLoader& loader) override;
    // Fills the measure slots from the systems at the staff's index.
    void OnFinishLoading() override;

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
    bool m_bTabulature = false;
    CString m_strName;
    CString m_strAbbreviation;
    unsigned m_nBracketing = 7;
    int m_nTemplateIndex = 0;
    std::array<VoiceInstrument, 4> m_instruments;
};

} // namespace qn
