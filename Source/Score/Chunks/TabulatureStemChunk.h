// Chords of a tablature staff.  A tablature stem ('tstm') stands in a voice
// slot of a vertical event like a chord stem, but keeps only a note value,
// dots, its voice and an optional beam: its rhythm sign is drawn above the
// staff for voice 0 and below it for voice 1 (the stem points down exactly
// in voice 1), and its ends are the staff's top and bottom lines, so beams
// of tablature stems do not depend on the notes.
//
// A tablature note ('tnot') is a fret number (0 to 99) on a string line
// (0 the bottom line, counting upwards; in music terms string 1 is the top
// line).  It sounds the line's open string plus the fret.
//
// A tablature staff holds tablature stems ('tstm', qn::CTabulatureStemChunk,
// TabulatureStemChunk.h) in the voice slots of its events, each with tablature
// notes ('tnot', qn::CTabulatureNoteChunk): a fret on a string line that
// sounds the line's open string (the measure's GetMidiPitchForTabulature) plus
// the fret. A tablature stem keeps its notes by line, so that undo gives back
// the order it found. Chord stems and tablature stems are created and deleted
// through one place each (COpStemIns::CreateInVoice, COpStemDel::Delete,
// Score/Operations/DurationChunkOperations.h): a deletion first records what a
// re-created stem or note lacks (articulations, height, dots, fermata,
// partial-beam direction, fixed voice, hidden flag; line, fret and velocity of
// a tablature note, and the pitch of one whose line has no string in the
// tuning: its twin's, or the one it stored), whose inverses bring it back; a
// value that already is the one a new stem or note is made with (no dots, no
// fermata, partial beams to the right, shown; no accidental, the plain head)
// records nothing. While a recorded stem deletion runs, the stem's own layout
// waits for the deletion (CDurationChunk::LeavingWhole). The stem's editing
// operations live in StemChunkEditing.cpp.
//
// Record payloads (numbers big-endian):
//   'tstm' after the duration chunk's: the note ids (2-byte count, 4 each,
//   in list order) and, from file version 579, the beam id (2-byte count 0
//   or 1, then 4).
//   'tnot' after the chunk's empty one: stem id (4), line (1), fret (1),
//   and from file version 579 the base velocity (1) and the stored MIDI
//   pitch (1, refreshed before writing).
#pragma once

#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteChunk.h"

#include <cstdint>
#include <vector>

namespace qn {

class CTabulatureStemChunk;

// The note parameters of a tablature note beyond those of every note.
inline constexpr NoteParamType kNoteParamFret = static_cast<NoteParamType>(5);
inline constexpr NoteParamType kNoteParamLine = static_cast<NoteParamType>(6);

class CTabulatureNoteChunk : public CNoteBaseChunk
{
public:
    static constexpr uint32_t kType = 0x746E6F74;  // 'tnot'
    static constexpr int kMaxFret = 99;
    // The frets SetMidiPitch chooses among.
    static constexpr int kMaxChosenFret = 24;
    static constexpr int kHandleNote = 6;
    static constexpr unsigned kCaptionChangeVoice = 44095;    // "Change voice"
    static constexpr unsigned kCaptionDeleteNotehead = 44045;  // "Delete notehead"

    explicit CTabulatureNoteChunk(uint32_t id);

    CDurationChunk* GetParent() const override { return m_pStem; }
    void SetParent(CDurationChunk* stem) override { m_pStem = stem; }
    CTabulatureStemChunk* GetStem() const;
    int GetLine() const { return m_nLine; }
    int GetFret() const { return m_nFret; }
    bool IsTyping() const { return m_nTyping != 0; }
    void SetTypingDirect(bool typing) { m_nTyping = typing ? 1 : 0; }
    // The fret-entry state the editor gives the note: 0 none, 1 a note
    // just made, 2 an existing note taken up again.
    int GetTypingState() const { return m_nTyping; }
    void SetTypingStateDirect(int state) { m_nTyping = static_cast<unsigned char>(state); }

    // A new note on the line of the stem (fret 0); the note or null.
    static CTabulatureNoteChunk* CreateOnLine(CScoreOperator* op, CTabulatureStemChunk* stem, int line);
    // The same for the line of a staff pitch.
    static CTabulatureNoteChunk* CreateOnPitch(CScoreOperator* op, CTabulatureStemChunk* stem, int staffPitch);

    // The staff pitch of the line (own staff band).
    int GetPitch() const;
    // The open string of the line plus the fret.
    int GetMidiPitch(bool ownPitch) const override;
    // The open string of a line of the note's measure.
    int GetOpenString(int line) const;
    // The number of lines of the note's staff (5 without a measure).
    int GetLineCount() const;
    // Keeps the line when it can play the pitch with a fret of 0 to 24, else
    // looks for the nearest line in the pitch's direction that can; nothing
    // changes when none can.  The stem then lets the organizer run.
    void SetMidiPitch(int pitch, CScoreOperator* op) override;
    // Typing a digit: it replaces the fret of a note just made (typing
    // state 1), else it is appended (the last two digits remain).
    void AddNum(CScoreOperator* op, int digit);
    // Drops the last digit of the fret.
    void DelNum(CScoreOperator* op);

    // Parameters: 5 the fret, 6 the line, the rest as every note's.
    int GetParamValue(NoteParamType param) const override;
    void SetParamDirect(NoteParamType param, int value) override;

    // Editing.
    void CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect) override;
    // Moves the note one line up or down keeping its sound; a note on the
    // target line takes this note's line the same way.  Refused when a
    // fret would leave 0 to 99.
    void RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;
    bool MoveToLine(CScoreOperator* op, int line);
    // Tablature has two voices: the voice is taken modulo 2.
    void ChangeVoice(CScoreOperator* op, int voice) override;
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // The note out of its stem, after recording what a re-created note
    // lacks when the operator records.
    void Delete(CScoreOperator* op);
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    unsigned GetMainCommand(CStaffRect*) override { return 0; }
    CNoteBaseChunk* PasteCopyOfSelfToTabulatureStemChunk(CTabulatureStemChunk* stem, CScoreOperator* op,
                                                         CPasteAssociationsMap* associations,
                                                         const ClipboardData* clipboard) override;
    CNoteBaseChunk* PasteCopyOfSelfToStemChunk(CStemChunk* stem, CScoreOperator* op,
                                               CPasteAssociationsMap* associations,
                                               const ClipboardData* clipboard) override;

    // Layout and drawing for a stem line at x.
    void CalculateRect(CStaffRectPool* pool, int lineDistance, int x, std::vector<int>& list);
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;

    void PrepareLoadData() override;
    void Load(CENFLoader& loader) override;
    void ConnectSelfTo(CScoreObject* object) override;
    void Save(CENFSaver& saver, bool copyMode) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    uint32_t GetStemID_Load() const;

private:
    CDurationChunk* m_pStem = nullptr;
    int m_nLine = 0;
    int m_nFret = 0;
    unsigned char m_nTyping = 0;
};

class CTabulatureStemChunk : public CDurationChunk
{
public:
    static constexpr uint32_t kType = 0x7473746D;  // 'tstm'
    static constexpr unsigned kCaptionDeleteNote = 44048;  // "Delete note"
    static constexpr int kNoFret = 0x7FFFFFFF;

    CTabulatureStemChunk(uint32_t id, ENF_DURATION value, int dots);
    // Destroys its notes.
    ~CTabulatureStemChunk() override;

    // A tablature stem of the value in the voice slot (-1: a free one); a
    // rest there goes first, another chunk there is returned unchanged.
    static CDurationChunk* Create(CScoreOperator* op, CVerticalEventChunk* event, int voice, ENF_DURATION value);

    // Notes, by line from the bottom line up (notes on one line in the
    // order they came), so that undo gives back the order it found; a
    // loaded stem keeps its file's order until a line changes.
    const std::vector<CTabulatureNoteChunk*>& GetNoteList() const { return m_notes; }
    void SortNotes();
    int GetNotesCount() const { return static_cast<int>(m_notes.size()); }
    // Only tablature notes.
    bool InsertNote(CNoteBaseChunk* note) override;
    bool RemoveNote(CNoteBaseChunk* note) override;
    CTabulatureNoteChunk* CreateNote(uint32_t id) override;
    CTabulatureNoteChunk* GetFirstNote() const override;
    CTabulatureNoteChunk* GetLastNote() const override;
    CTabulatureNoteChunk* GetNextNote(const CNoteBaseChunk* note) const override;
    void GetAllNotes(std::vector<CTabulatureNoteChunk*>& list) const;
    bool HasNoteOnLine(int line) const { return GetNoteOnLine(line) != nullptr; }
    CTabulatureNoteChunk* GetNoteOnLine(int line) const;
    CTabulatureNoteChunk* GetNoteOnPitch(int staffPitch) const;
    // The smallest fret above 0, kNoFret without one.
    int GetMinNonZeroFret() const;
    CChunk* FindSubChunkByID(uint32_t id) const override;
    // Takes over the notes of the other stem whose lines are free here; a
    // longer stem takes the other's shorter note value, and an unbeamed one
    // the other's beam.
    void MergeWith(CScoreOperator* op, CTabulatureStemChunk* other);

    // Direction and ends: the staff's top and bottom lines.
    bool IsStemDown() const override { return GetVoice() == 1; }
    int GetUpEnd(bool raw) const override;
    int GetDownEnd(bool raw) const override;
    int GetHiPitch() const override;
    int GetLoPitch() const override;

    void OnPositionChange() override;
    void OnMIDIPitchChange(CScoreOperator* op);
    void StoreMidiPitches() override;
    void GetStoredMidiPitches(std::vector<int>& list) const override;
    // The sounding MIDI pitch of every note.
    void GenerateMidiPitchesList(std::vector<int>& list) const;
    void MassPitchChange(CScoreOperator*, int, int) override {}

    // Editing.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    unsigned GetMainCommand(CStaffRect* rect) override;
    unsigned GetSubCommand1(CStaffRect* rect) override;
    unsigned GetSubCommand2(CStaffRect* rect) override;
    CDurationChunk* PasteCopyOfSelfToVerticalEventChunk(CVerticalEventChunk* event, int voice, CScoreOperator* op,
                                                        CPasteAssociationsMap* associations,
                                                        const ClipboardData* clipboard);

    // Layout and drawing.
    int GetCurrentPos(int lineDistance) const override;
    void CalculateChunkRectangles(CStaffRectPool* pool, int eventRect, int lineDistance, int x,
                                  std::vector<int>& list) override;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawNotes) override;
    int CalculateLeftSize() const override { return 0; }
    int CalculateRightSize() const override { return 0; }

    CLongTremoloChunkData* GetLongTremolo() const override { return nullptr; }
    bool IsFirstInTremolo() const override { return false; }
    bool CanHaveVelocityMod() const override { return true; }
    CDurationChunk* GetProperlyTiedStem(int) const override { return nullptr; }
    bool IsVisitingUp() const override { return false; }
    bool IsVisitingDown() const override { return false; }
    bool IsNotVisiting() const override { return true; }
    bool IsComplete() const override { return !m_notes.empty(); }

    void Select() override;
    void Unselect() override;
    void ToCopy(bool toCopy) override;
    void UnhighlightAll() override;
    void AddToList(CScoreObjectList& list) override;
    void Load(CENFLoader& loader) override;
    void ConnectSelfTo(CScoreObject* object) override;
    void OnFinishLoading() override {}
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    void SaveSubChunks(CENFSaver& saver, bool copyMode) override;

private:
    static constexpr std::size_t kNoteRow = 1;
    static constexpr std::size_t kLongChunkRow = 2;

    int BottomLine() const;
    int LineCount() const;
    int LineDistance() const;

    std::vector<CTabulatureNoteChunk*> m_notes;  // owned
};

} // namespace qn
