// A measure of one staff in one system: the container of the chunks placed
// in that cell, kept sorted by logical position (a stable sort: chunks of
// one position stay in the order they came in).  Its system owns it; it
// owns its chunks.
//
// So far the least of it: the chunk list and its navigation, the layout
// parameters, widths and neighbours that chunks read, the clef and key
// signature set-up of its vertical events, the lyric line count, and its
// record.  Time positions come with the score's grid.
//
// Record 'meas' (numbers big-endian): system id, staff id, key signature id
// (4 each), top and bottom distance (4 each), line distance (2), vertical
// base (4, from version 518), line offset and line count (4 each, from
// 576), hidden-line mask (4, from 580), recognition area, visible and
// repeat-last flags (1 each), the chunk ids (2-byte count, 4 each).  The
// chunks' records follow it.  Loading trusts no identifier: a chunk enters
// the list only when its own record names this measure, and once.
#pragma once

#include "Score/RecogRect.h"
#include "Score/ScoreObject.h"

#include <array>
#include <cstdint>
#include <list>
#include <utility>
#include <vector>

namespace qn {

class CChunk;
class CClefChunk;
class CENFSaver;
class CDurationChunk;
class CKeySignatureChunk;
class CMeasureChunk;
class CMidiMeasure;
class CNoteChunk;
class CScore;
class CScoreObjectList;
class CScoreOperator;
class CStaff;
class CSystem;
class CTimeSignatureChunk;
class CVerticalEventChunk;
class IPropertiesOwner;

// (note, MIDI pitch) pairs of a run of measures.
using NoteMidiPitchList = std::vector<std::pair<CNoteChunk*, int>>;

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

    explicit CMeasure(uint32_t id);
    // Leaves the lists of the clefs in force, then destroys the chunks
    // still in the list, front first.
    ~CMeasure() override;

    // Links the measure to its system and staff; the caller files it in both.
    void CreateMeasure(CSystem* system, CStaff* staff);
    void SetSystemDirect(CSystem* system) { m_pSystem = system; }
    void SetStaffDirect(CStaff* staff) { m_pStaff = staff; }

    CStaff* GetStaff() const { return m_pStaff; }
    CSystem* GetSystem() const { return m_pSystem; }
    CScore* GetScore() const;
    IPropertiesOwner* GetDocProperties() const;
    CMidiMeasure* GetCorrespondingMidiMeasure() const;

    // Chunk container.  InsertChunk files the chunk (its InsertSelfToMeasure
    // makes the measure its parent first), sorts and re-times; RemoveChunk
    // takes it out (through its RemoveSelfFromMeasure), lists it in
    // `removed` when given and destroys it with `deleteIt`.  A chunk that is
    // not in the list is never destroyed here.
    bool InsertChunk(CMeasureChunk* chunk);
    bool RemoveChunk(CMeasureChunk* chunk, bool deleteIt, CScoreObjectList* removed);
    void SortChunks();
    // Forgets the chunk without anything else (the chunk is going).
    void ForgetChunk(const CMeasureChunk* chunk) { m_chunks.remove(const_cast<CMeasureChunk*>(chunk)); }
    const std::list<CMeasureChunk*>& GetChunks() const { return m_chunks; }
    bool Contains(const CMeasureChunk* chunk) const;
    // The chunk with the identifier, or null.
    CChunk* FindChunkByID(uint32_t id) const;
    bool HasChunkType(uint32_t type) const;
    // Navigation in list order; a type of 0 means any type.  From a null
    // chunk the first (next) or last (previous) chunk; null from a chunk
    // that is not in the list.
    CMeasureChunk* GetFirstChunk(uint32_t type = 0) const;
    CMeasureChunk* GetLastChunk(uint32_t type = 0) const;
    CMeasureChunk* GetNextChunk(const CMeasureChunk* chunk, uint32_t type = 0) const;
    CMeasureChunk* GetPrevChunk(const CMeasureChunk* chunk, uint32_t type = 0) const;
    // The nearest vertical event after (before) the event whose grace kind
    // is 0; from null the first (last) one.
    CVerticalEventChunk* GetNextNoGraceVEInMeasure(const CVerticalEventChunk* event) const;
    CVerticalEventChunk* GetPrevNoGraceVEInMeasure(const CVerticalEventChunk* event) const;
    // The vertical event nearest to the position (the earlier on equal
    // distances): direction 0 both sides, negative at or before, positive
    // at or after.
    CVerticalEventChunk* FindClosestVerticalEvent(int position, int direction) const;
    // The duration chunks of the voice before and after the chunk.
    void FindNeighbours(const CDurationChunk* chunk, int voice, CDurationChunk*& previous,
                        CDurationChunk*& next) const;
    // The next (previous) duration chunk of the voice in the measure; from
    // null the first (last).
    CDurationChunk* FindNextStemInVoice(const CDurationChunk* chunk, int voice) const;
    CDurationChunk* FindPrevStemInVoice(const CDurationChunk* chunk, int voice) const;

    // Neighbours: the same staff in the previous or next system, the staff
    // above or below in this system.
    CMeasure* GetPrevMeasure() const;
    CMeasure* GetNextMeasure() const;
    CMeasure* GetUpMeasure(bool onlyLaidOut) const;
    CMeasure* GetDownMeasure(bool onlyLaidOut) const;

    // Layout parameters; an index outside 0 to 6 reads 0 and sets nothing.
    int GetFavouriteMeasureParam(measure_param param) const;
    void SetFavouriteMeasureParamDirect(measure_param param, int value);
    // Undoable through the operator; directly when it does not record.
    void SetFavouriteMeasureParam(CScoreOperator* op, measure_param param, int value);
    int GetLineDistance() const { return m_nCurrentLineDistance; }
    int GetNumStaffLines() const { return m_params[kLineCount]; }
    // The line count limited to 1 to 5.
    int GetRealNumStaffLines() const;
    // The staff pitch of the bottom line.
    int GetBottomLinePitch() const { return m_params[kLineOffset]; }
    bool IsTabulatureMeasure() const;
    bool IsVisible() const { return m_bVisible; }

    // The width of a note head (9/8 of the line distance) on the logical
    // scale of the current inside width; 0 without inside width.
    int GetNoteheadWidthInLogicalUnits_Current() const;

    // Widths of the current layout (page units), through the system.
    int GetCurrentWidth() const;
    int GetCurrentBeginZoneWidth() const;
    int GetCurrentEndingZoneWidth() const;
    int GetCurrentInsideWidth() const;
    // The page x of the measure's left edge in the current layout.
    int GetXOffset() const { return m_nLeftX; }
    void SetXOffset(int x) { m_nLeftX = x; }

    // The time signature in force (the system's), or null.
    CTimeSignatureChunk* GetTimeSignature() const;
    // The measure's length: the time signature's, or a whole note.
    int GetTimeLength() const;

    // Clefs in force at the start and at the end of the measure (a clef of
    // this measure at position 0, or one carried from an earlier measure).
    // The setters keep the clefs' lists of measures in step.
    CClefChunk* GetBeginingClef() const { return m_pBeginingClef; }
    void SetBeginingClefDirect(CClefChunk* clef);
    CClefChunk* GetEndingClef() const { return m_pEndingClef; }
    void SetEndingClefDirect(CClefChunk* clef);
    // Takes the clef carried in as the beginning clef (a clef at position 0
    // replaces it), the last clef as the ending clef, sets up the vertical
    // events and returns the ending clef, which the next measure carries.
    CClefChunk* SetupClefs(CClefChunk* carried);
    CKeySignatureChunk* GetKeySignature() const { return m_pKeySignature; }
    void SetKeySignatureDirect(CKeySignatureChunk* key) { m_pKeySignature = key; }
    // Gives every vertical event its clef (the last clef chunk before it, or
    // none when the measure's beginning clef governs it) and runs the
    // accidental state from the key signature through the events in order.
    void SetupClefAndSignaturesinVEs();
    // Time positions of the events come with the score's grid.
    void SetupTimePositions(bool) {}

    // The run of measures joined to this one by ties, and the (note, MIDI
    // pitch) pairs of the measure's notes.
    void GetTiedRegion(CMeasure*& first, CMeasure*& last);
    void CreateNoteMidiPitchList(NoteMidiPitchList& list) const;

    int GetNumLyricLines() const { return m_nLyricLines; }
    // The largest number of lyric lines of the measure's events.
    void RecalculateNumLyricLines();

    bool IsRepeatLast() const { return m_bRepeatLast; }
    const CRecogRect& GetRecogRect() const { return m_recogRect; }

    // The record, then the chunks' records (in copy mode the marked ones).
    void Save(CENFSaver& saver, bool copyMode) const;
    void PrepareLoadData();
    void Load(CENFLoader& loader) override;
    void ConnectSelfTo(CScoreObject* object) override;
    void OnFinishLoading() override;
    // The system id while loading.
    uint32_t GetSystemID_Load() const;
    void AddToList(CScoreObjectList& list) override;

private:
    CStaff* m_pStaff = nullptr;
    CSystem* m_pSystem = nullptr;
    CClefChunk* m_pBeginingClef = nullptr;
    CClefChunk* m_pEndingClef = nullptr;
    CKeySignatureChunk* m_pKeySignature = nullptr;
    std::array<int, kParamCount> m_params;
    int m_nCurrentLineDistance;
    int m_nLyricLines = 0;
    bool m_bVisible = true;
    bool m_bRepeatLast = false;
    CRecogRect m_recogRect;
    int m_nLeftX = 0;
    std::list<CMeasureChunk*> m_chunks;  // owned
};

} // namespace qn
