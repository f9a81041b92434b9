// One time point of one staff measure: the stems and rests of all voices
// that sound or rest there, one per voice slot (0 to 3), with what belongs
// to the moment: the clef in force, the accidental state of the staff
// before and after it, its grace kind, its time position, its dynamics and
// its lyric syllables.
//
// CVeBaseChunk is the base of the real event and of the event that stands
// in for it in the staff above or below (for cross-staff notes).
//
// A vertical event keeps one lyric syllable per line (at most 255 lines, so
// that the count byte of its record never wraps); a change that empties a
// syllable trims the empty lines at the end, the measure keeps the largest
// line count of its events, and only line 0 reaches the MIDI twin.
//
// Record payload (after the measure chunk's): grace kind (1), the ids of
// the chunks in voice slots 0 to 3 (4 each, 0 for an empty slot, and in
// copy mode for a chunk not marked to copy), the arpeggio id (4), the
// lyric line count (1) and the syllables.  The slots' chunks follow as
// records of their own.  Time position, clef, accidental states and
// dynamics are not saved: the measure rebuilds them.
//
// Loading trusts no identifier: a chunk enters a slot only when its own
// record names this event, and at most one slot; an event left with no
// chunk removes itself.
#pragma once

#include "Mac/MacMFC/Core/CompactList.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Structure/AccidentalModifiers.h"
#include "Score/Structure/Measure.h"

#include <array>
#include <cstdint>
#include <list>
#include <vector>

namespace qn {

class CArcheInfo;
class CClefChunk;
class CDurationChunk;
class CDynaSymbolChunk;
class CNoteBaseChunk;
class CNoteChunk;
class CSelection;
class CTabulatureNoteChunk;
class CDC;
class CVisitingVe;
class CTempoChunkData;
class MidiPitchesList;

class CVeBaseChunk : public CMeasureChunk
{
public:
    CVeBaseChunk(uint32_t id, uint32_t type);
    // Leaves its clef's list.
    ~CVeBaseChunk() override;

    // Moves the event from the old clef's list to the new one's.
    void SetClef(CClefChunk* clef);
    // The clef that governs the event: its own, else the measure's
    // beginning clef, else the default clef (never null).
    CClefChunk* GetClef() const;
    CClefChunk* GetOwnClef() const { return m_pClef; }
    // The accidental state in force after (before) the event's notes.
    const CAccidentalModifiers& GetAccidentalModifiersAfter() const { return m_after; }
    const CAccidentalModifiers& GetAccidentalModifiersBefore() const { return m_before; }
    void SetAccidentalModifiersDirect(const CAccidentalModifiers& before, const CAccidentalModifiers& after)
    {
        m_before = before;
        m_after = after;
    }

    // Takes the running accidental state of the staff through the event.
    virtual void SetupAccidentalModifiers(CAccidentalModifiers& running) = 0;
    virtual void DrawLedgerLines(CScoreDC* dc, int bandOffset) = 0;
    virtual void CreateNoteMidiPitchList(NoteMidiPitchList& list) const = 0;

    unsigned GetMainCommand(CStaffRect*) override { return 0; }

protected:
    CAccidentalModifiers& After() { return m_after; }
    CAccidentalModifiers& Before() { return m_before; }

private:
    CAccidentalModifiers m_after;
    CAccidentalModifiers m_before;
    // Last, next to the real event's voices: the walks over a long measure
    // read these together.
    CClefChunk* m_pClef = nullptr;  // not owned
};

// The clef that stands in wherever none is known: a treble clef, id 0.
extern CClefChunk gVirtualClef;

// The largest (or smallest) value of the occupied slots, starting from
// `start`.
template <typename Voices, typename Get>
int FoldVoices(const Voices& voices, int start, bool largest, Get get)
{
    int result = start;
    for (const auto* chunk : voices)
        if (chunk != nullptr) {
            const int value = get(*chunk);
            result = largest ? (value > result ? value : result) : (value < result ? value : result);
        }
    return result;
}

class CVerticalEventChunk : public CVeBaseChunk
{
public:
    static constexpr uint32_t kType = 0x76657274;  // 'vert'
    static constexpr int kVoices = 4;
    // Captions of the event's undoable steps (string identifiers).
    static constexpr unsigned kCaptionDeleteEvent = 44044;  // "Delete vertical event"
    static constexpr unsigned kCaptionSetLyric = 44129;     // "Set lyric"

    explicit CVerticalEventChunk(uint32_t id);
    // Destroys the chunks of its slots and its arpeggio; leaves its
    // dynamics' list.
    ~CVerticalEventChunk() override;

protected:
    // The spanning symbols of its stems follow the event's measure.
    void OnMeasureChanged() override;

public:

    // A new event in the measure at the position (undoable through the
    // operator); the measure's chunk of the new id, or null.
    static CVerticalEventChunk* Create(CScoreOperator* op, CMeasure* measure, int position);

    // Voice slots.
    CDurationChunk* GetVoiceChunk(int voice) const;
    const std::array<CDurationChunk*, kVoices>& GetVoices() const { return m_voices; }
    // The lowest empty slot, or -1.
    int FindFreeVoice() const;
    bool CanAddVoice(int voice) const;
    // The slot of the chunk, or -1.
    int FindStem(const CDurationChunk* chunk) const;
    bool HasStems() const;
    // Occupied slots; with the flag only chord stems count.
    int GetVoicesCount(bool stemsOnly) const;
    // The chunk of the next occupied slot after the chunk's (from null the
    // first); null at the end or for a chunk not in the event.
    CDurationChunk* GetNextStem(const CDurationChunk* chunk) const;
    // Stores the chunk in the slot (the lowest free one for -1, written
    // back into `voice`) and gives it that voice; false, with nothing
    // changed, for a full event, an occupied or invalid slot, or a chunk
    // that is already in a slot.
    bool InsertStem(CDurationChunk* chunk, int& voice);
    // Empties the slot of the chunk (the chunk keeps its voice).
    void RemoveStem(CDurationChunk* chunk);
    // Forgets the chunk without any recalculation (the chunk is going).
    void ForgetStem(const CDurationChunk* chunk);
    // Moves the chunks down to fill slots 0, 1, ... in order.
    void CompressStems();
    // Puts the chunk into slot `to` and whatever was there into the
    // chunk's slot; false for a chunk not in the event or a slot outside 0
    // to 3.
    bool ChangeStemVoice(CDurationChunk* chunk, int to, int from);
    // New slot i takes the chunk of old slot permutation[i]; false, with
    // nothing changed, for anything but a permutation of 0 to 3.
    bool ReorderVoices(const int* permutation);
    // The occupied slots by drawing priority (stable); returns their count.
    int GetVoiceDrawingOrder(int order[kVoices]) const;
    CDurationChunk* GetStemByDrawPriority(int priority) const;
    // Lets the organizer place the stems, heads, rests and accidentals.
    void ManageStemPositions();
    // Counts the arrangements of the event (by either organizer), so that a
    // stem can tell whether the arrangement it last made still stands.
    unsigned GetArrangementCount() const { return m_nArrangements; }
    // The arrangements run on this thread, over all events (the work a
    // tear-down must not do is counted).
    static long GetArrangementsRun() { return s_nArrangementsRun; }

    // Links.
    CChunk* GetArpeggio() const { return m_pArpeggio; }
    // The arpeggio registers (and unregisters, with null) itself.
    void SetArpeggio(CChunk* arpeggio) { m_pArpeggio = arpeggio; }
    CDynaSymbolChunk* GetDyna() const { return m_pDyna; }
    // Moves the event from the old dynamics' list to the new one's.
    void SetDyna(CDynaSymbolChunk* dyna);
    // The clef and accidental state for a staff band: the own ones until
    // visiting events exist.
    CClefChunk* GetClef(int band) const;
    const CAccidentalModifiers& GetAccidentalModifiers(int band) const;
    using CVeBaseChunk::GetClef;
    // Sets up the measure's clefs and accidentals again after a pitch or
    // accidental changed.
    void OnChangeAccidentalPitch();
    // After a tablature note's sounding pitch changed: the organizer
    // chooses strings and frets for the event's notes, then the clefs and
    // accidentals are set up again.
    void ManageTabulaturePositions(CScoreOperator* op);

    // Time.
    int GetTimePos() const { return m_nTimePos; }
    void SetTimePos(int time) { m_nTimePos = time; }
    int GetAppoggiaturaShift() const { return m_nAppoggiaturaShift; }
    void SetAppoggiaturaShift(int shift) { m_nAppoggiaturaShift = shift; }
    int GetGraceType() const { return m_nGraceType; }
    void SetGraceTypeDirect(int grace) { m_nGraceType = static_cast<unsigned char>(grace); }
    void ResetGraceDurationData();

    // Lyrics.
    int GetNumLyricLines() const { return static_cast<int>(m_lyrics.size()); }
    // The syllable of a line (an empty one past the last line).
    CLyricSyllabe GetLyric(int line) const;
    // Stores the syllable on the line (see VerticalEventLyrics.cpp); lines
    // above 254 are refused, so that the count byte never wraps.  A change
    // of line 0 reaches the MIDI twin.
    void SetLyricLineDirect(const CLyricSyllabe& syllable, int line);
    int GetEditedLyricLine() const { return m_nEditedLyricLine; }
    void SetEditedLyricLine(int line) { m_nEditedLyricLine = line; }
    // The drawn width of a line's syllable, 0 past the last line.
    int GetLyricWidth(int line) const;
    int GetNumNonEmptyLyric() const;
    // Undoable: each a "Set lyric" group of one atom.
    void SetLyricLine(CScoreOperator* op, int line, const CLyricSyllabe& syllable);
    void SetLyricLine(CScoreOperator* op, int line, const CString& text, char separator);
    // Moves the lines from `line` on one down (up), each move undoable.
    void InsertLyricLine(CScoreOperator* op, int line);
    void RemoveLyricLine(CScoreOperator* op, int line);
    // Drops the empty syllables at the end.
    void OptimizeLyric();
    // Draws the syllables, hyphens and extenders of every line but the
    // edited one; the rectangles are this event's and its neighbours' in
    // the staff's drawing order (null at either end).
    void DrawLyric(CScoreDC* dc, CStaffRect* staffRect, CStaffRect* prevRect, CStaffRect* nextRect);

    // Queries over the voices.
    int GetNumberNotes() const;
    int GetVelocity() const;
    int GetBaseVelocity() const;
    void SetVelocity(CScoreOperator* op, int velocity);
    void SetBaseVelocity(CScoreOperator* op, int velocity);
    int GetVoiceTimeDur(int voice, bool whole) const;
    int GetMaxTimeDur(bool whole) const;
    int GetMinTimeDur(bool whole) const;
    int GetMaxDur() const;
    int GetMinDur() const;
    int GetUpEnd() const;
    int GetDownEnd() const;
    bool IsTabulatureVE() const;
    bool HasTabulatureStems() const;
    // Appends the notes of the tablature stems, slot by slot.
    void Tabulature_GetAllNotes(std::list<CTabulatureNoteChunk*>& notes) const;
    // The lowest fret above 0 of the tablature stems' notes, INT_MAX without.
    int Tabulature_GetBaseFret() const;
    void StoreMidiPitches();

    // Neighbours in the measure, or along the staff.
    CVerticalEventChunk* GetNextVE(bool inMeasure, bool skipGrace) const;
    CVerticalEventChunk* GetPrevVE(bool inMeasure, bool skipGrace) const;

    // Copy marks of single voices.
    void ToCopyVoice(int voice, bool clearOthers);
    void ToCopyVoices(const int* voices, int count, bool clearOthers);

    // Loading: the slot (4: the arpeggio) of a chunk's id.
    void AddStemID(uint32_t id, int slot);

    void Unselect() override;
    void ToCopy(bool toCopy) override;
    bool SelectedToCopy() override;
    void PrepareLoadData() override;
    void Load(CENFLoader& loader) override;
    void ConnectSelfTo(CScoreObject* object) override;
    // An event without chunks leaves its measure and is destroyed.
    bool RemoveSelfIfInvalid(CScoreObjectList* removed) override;
    // Gives each slot's chunk the slot as its voice.
    void OnFinishLoading() override;
    void AddToList(CScoreObjectList& list) override;
    bool IsComplete() const override { return HasStems(); }
    CChunk* FindSubChunkByID(uint32_t id) const override;
    void SaveSubChunks(CENFSaver& saver, bool copyMode) override;
    bool IsSelectedForCopy() override { return HasSelected(0); }
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    void UnhighlightAll() override;
    bool InsertSelfToMeasure(CMeasure* measure) override;
    bool RemoveSelfFromMeasure(CMeasure* measure, bool destroy, CScoreObjectList* removed) override;
    bool HasSelected(uint32_t type) const override;
    void SetupAccidentalModifiers(CAccidentalModifiers& running) override;
    // The accidental chain for one band with the states to fill: before
    // takes the running state, the band's notes enter theirs, after takes
    // the result, and the notes recompute their spelled pitches.  The own
    // band takes along the neighbouring bands that have no staff.
    void SetupAccidentalModifiers(CAccidentalModifiers& running, int band, CAccidentalModifiers& after,
                                  CAccidentalModifiers& before);
    void DrawLedgerLines(CScoreDC* dc, int bandOffset) override;
    void CreateNoteMidiPitchList(NoteMidiPitchList& list) const override;


    // Placement (VerticalEventPlacement.cpp).  Sizes in quarters of a note
    // head: the largest of the voices', at least 0.
    int CalculateLeftSize() const;
    int CalculateRightSize() const;
    // Whether the event may stand at the position between its neighbours
    // and clef changes; `suggested` (when given) receives the nearest
    // allowed place.  The second form asks the arpeggio as well.
    bool CanBeMovedTo_NoArpaggioCheck(int position, int* suggested) const;
    bool CanBeMovedTo(int position, int* suggested) override;
    // Moves the markers of spanning symbols along, then the event (with
    // its arpeggio, or alone with its visiting events).
    void MoveTo(CScoreOperator* op, int position) override;
    using CVeBaseChunk::MoveTo;
    void MoveTo_NoArpeggioMove(CScoreOperator* op, int position);
    // Keeps the visiting events at the event's place and lets the voices
    // react.
    void SetLogicalPos(int position) override;
    void SetupLongSymbolsPos(CScoreOperator* op);
    void MoveAllLongSymbolBegsTo(CScoreOperator* op, int position, bool anyMeasure, bool force);
    void MoveAllLongSymbolEndsTo(CScoreOperator* op, int position, bool anyMeasure, bool force);
    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int lineDistance, std::vector<int>& list,
                                  unsigned flags) override;
    // One rectangle for the event's syllables, centred on the event (its
    // anchor), from the measure's lyric base down over its lyric lines;
    // none when every syllable is empty.
    void CalculateLyricRectangles(CStaffRectPool* pool, int xOffset, int lineDistance, std::vector<int>& lyricRects,
                                  unsigned flags);
    void CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect) override;
    void CreateLyricEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect);
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool draw) override;

    // Visiting events (VisitingVe.cpp): the stand-in of the event in the
    // staff above (band kPitchStaffAbove) or below (kPitchStaffBelow),
    // made on demand; null for the own band or without a neighbouring
    // measure.  Making one inserts it into the neighbouring measure and
    // sets that measure's events up again, so no caller may be walking
    // that measure's chunk list.
    CVisitingVe* GetVisitingVe(int band, bool create = true);
    CVisitingVe* GetVisitingVeAbove() const { return m_pVisitingUp; }
    CVisitingVe* GetVisitingVeBelow() const { return m_pVisitingDown; }
    void RemoveVisitingVE(const CVisitingVe* visiting);
    // Whether the system has a measure on the staff above (below) the
    // event's own, where notes of the band are drawn.  Without one the
    // band's notes are read, spelled and counted as notes of the own staff.
    bool HasStaffForBand(int band) const;

    // Editing (VerticalEventEditing.cpp).
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned options) override;
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    void DeleteSelected(CScoreOperator* op);
    void RemoveIncompleteSymbols(CScoreOperator* op);
    void SetGrace(CScoreOperator* op, int kind);
    void SetPermanentVoice(CScoreOperator* op, int voice);
    // Lets the voice tracer propose an order of the slots and applies it;
    // true when the order changed, with the permutation in `applied`.
    bool ReorderVoices(CScoreOperator* op, bool spansToo, int applied[kVoices] = nullptr);
    // Slot i takes the chunk of slot permutation[i]; with spansToo, tuplets
    // that begin at a moved chunk follow its voice.
    void ApplyVoicePermutation(CScoreOperator* op, const int permutation[kVoices], bool spansToo);
    void SwapStems(CScoreOperator* op);
    void AutoJoinVoices(CScoreOperator* op, int used[kVoices]);
    bool CanBeJoinedWith(const CVerticalEventChunk* other) const;
    void MoveSelectedTo(CScoreOperator* op, CVerticalEventChunk* target);
    void MoveAllTo(CScoreOperator* op, CVerticalEventChunk* target);
    void UnconnectSelected(CScoreOperator* op);
    CMeasureChunk* PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op, CPasteAssociationsMap* associations,
                                   const ClipboardData* clipboard, int offset) override;
    void SetNoteheadsInSelected(CScoreOperator* op, int head);
    void MassPitchChange(CScoreOperator* op, int steps, int staffChange);
    void InsertArticulationToSelectedStems(CScoreOperator* op, int type, bool above);
    // Empties the articulation sets of the selected chord stems (slurs are
    // not kept by stems yet).
    void DeleteSelectedArticulations(CScoreOperator* op);
    void PostRecogRecalculation() override;
    CRecogRect GetRecogRectUnion() const;
    int GetRecogPosLeft() const;
    int GetRecogPosTop() const;
    int GetRecogPosRight() const;
    int GetRecogPosBottom() const;
    void SetupDravingPriorityByRecognition();
    // Removes every voice chunk (the flag has no effect).
    void Tabulature_Convert(CScoreOperator* op, bool);
    // The tempo lines (accelerando and ritardando) over the event: the
    // event keeps its list and tells the line (AssociateVE/DeassociateVE).
    void AssociateTempoSymbol(CTempoChunkData* line);
    // Removes every entry of the line.
    void DeassociateTempoSymbol(CTempoChunkData* line);
    const CCompactList<CTempoChunkData*>& GetTempoSymbols() const { return m_tempoLines; }

    // The measure's commands on the selection (VerticalEventSelection.cpp):
    // the half beams of the selected chord stems turn to the other side;
    // the noteheads of every chord stem (matching the model's value, beam
    // and note when one is given) take the shape; the selected voice chunks
    // (and arpeggio), or all of them, are added to the selection; each
    // lyric syllable measures its width in the lyric text style.
    void HalfBeamDirection(CScoreOperator* op);
    void MassSetNoteheads(CScoreOperator* op, const CNoteChunk* model, int head);
    void FindSelectedChunks(CSelection* selection) const;
    void FindAllChunks(CSelection* selection) const;
    void RecalculateLyricSize(CDC* dc);

    // Recognition clean-up of the measure (MeasureRecogCleanup.cpp).
    // Every chord stem adds its recognized note-head widths to the sum and
    // their number to the count.
    void CalcRecogNoteheadWidth(double& sum, int& count) const;
    // Every chord stem completes its recognized ties.
    void PostRecog_ManageTies(CScoreOperator* op);
    // Of the chord stems' answers, the note nearest to the arc's end (the
    // earlier slot on equal distances); `distance` receives its distance,
    // INT_MAX with null when no stem offers one.
    CNoteChunk* Recog_FindNoteHeadForTie(const CArcheInfo& arc, bool start, int& distance) const;

    // Tablature unification (StaffPitchesList.cpp): the notes of every
    // voice grouped by MIDI pitch, sorted.
    MidiPitchesList GenerateMidiPitchesList() const;

private:
    // After the stems changed slots: the accidentals and spellings of the
    // measure are set up again in the new slot order.
    void OnSlotOrderChanged();

    static constexpr std::size_t kSlotRow = 2;

    // The begin markers of the tempo lines the event starts (with `ends`,
    // the end markers of those it ends) moved to the position.
    void MoveTempoLineMarkersTo(CScoreOperator* op, int position, bool anyMeasure, bool force, bool ends);

    // First what the walks over every event of a measure read, just after
    // the base's clef: the voices, the visiting events, the time and the
    // grace kind, in as few cache lines as they fit.
    std::array<CDurationChunk*, kVoices> m_voices{};  // owned
    CVisitingVe* m_pVisitingUp = nullptr;             // not owned: its measure owns it
    CVisitingVe* m_pVisitingDown = nullptr;           // not owned: its measure owns it
    int m_nTimePos = 0;
    int m_nAppoggiaturaShift = 0;
    unsigned char m_nGraceType = kGraceNone;
    CChunk* m_pArpeggio = nullptr;  // owned
    int m_nEditedLyricLine = -1;
    unsigned m_nArrangements = 0;
    static thread_local long s_nArrangementsRun;
    std::vector<CLyricSyllabe> m_lyrics;
    CDynaSymbolChunk* m_pDyna = nullptr;         // not owned
    CCompactList<CTempoChunkData*> m_tempoLines;  // not owned
};

} // namespace qn
