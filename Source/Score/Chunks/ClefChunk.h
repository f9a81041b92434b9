// A clef placed in a measure: the clef at the start of a staff, or a clef
// change inside a line.  It is the staff's pitch reference from its place
// until the next clef: it turns staff pitches into letter pitches and back,
// tells where the accidentals of a key signature stand and, on a tablature
// staff, holds the MIDI pitch of each open string.  It keeps the measures
// whose beginning or ending clef it is (the measures' clef setters keep
// these lists) and the vertical events it governs (each event keeps its
// side), and releases them all when it goes.
//
// Letter pitches count diatonic steps, 7 per octave, with middle C (MIDI 60,
// C of octave 5) at 35.  A clef type outside 1 to 14 is kept as it is, but
// read, drawn and offered as a treble clef.
//
// A clef governs the measures and vertical events from its place to the next
// clef of its staff. The staff walks its measures to give each the clefs in
// force at its start and end (after loading and after every clef change), and
// the clef keeps lists of what it governs so that it releases them when it
// goes.
//
// Record payload after the measure chunk's (numbers big-endian): the clef
// type (1 byte), the hidden flag (1 byte, non-zero is hidden) and, from file
// version 585, the number of stored string pitches (1 byte) and a MIDI pitch
// per string (1 byte each), string 0 first.
#pragma once

#include "Score/Chunks/MeasureChunk.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qn {

class CVeBaseChunk;
class CVerticalEventChunk;

enum ClefType : int
{
    kClefTreble = 1,
    kClefBass = 2,
    kClefMezzoSoprano = 3,
    kClefAlto = 4,
    kClefTenor = 5,
    kClefTrebleOttavaAlta = 6,
    kClefTrebleOttavaBassa = 7,
    kClefBassOttavaAlta = 8,
    kClefBassOttavaBassa = 9,
    kClefPercussion = 10,
    kClefTablature = 11,
    kClefSoprano = 12,     // C clef on the bottom line
    kClefBaritoneF = 13,   // F clef on the middle line
    kClefBaritoneC = 14    // C clef on the top line
};

class CClefChunk : public CMeasureChunk
{
public:
    static constexpr uint32_t kType = 0x636C6566;  // 'clef'
    static constexpr int kClefTypes = 14;
    // Staff pitch of middle C for the types 1 to 14 (0: no pitches).
    static constexpr std::array<int, kClefTypes> C5Pitches{32766, 32778, 32770, 32772, 32774, 32759, 32773,
                                                           32771, 32785, 0,     0,     32768, 32776, 32776};
    // Key-signature places for the types 1 to 14: the seven sharps (F C G D
    // A E B), then the seven flats (B E A D G C F).
    static constexpr int kKeyPlaces = 7;
    static constexpr std::array<std::array<int, 2 * kKeyPlaces>, kClefTypes> pitches{{
        {32776, 32773, 32777, 32774, 32771, 32775, 32772, 32772, 32775, 32771, 32774, 32770, 32773, 32769},
        {32774, 32771, 32775, 32772, 32769, 32773, 32770, 32770, 32773, 32769, 32772, 32768, 32771, 32767},
        {32773, 32770, 32774, 32771, 32775, 32772, 32776, 32776, 32772, 32775, 32771, 32774, 32770, 32773},
        {32775, 32772, 32776, 32773, 32777, 32774, 32771, 32771, 32774, 32770, 32773, 32769, 32772, 32768},
        {32770, 32774, 32771, 32775, 32772, 32776, 32773, 32773, 32776, 32772, 32775, 32771, 32774, 32770},
        {32776, 32773, 32777, 32774, 32771, 32775, 32772, 32772, 32775, 32771, 32774, 32770, 32773, 32769},
        {32776, 32773, 32777, 32774, 32771, 32775, 32772, 32772, 32775, 32771, 32774, 32770, 32773, 32769},
        {32774, 32771, 32775, 32772, 32769, 32773, 32770, 32770, 32773, 32769, 32772, 32768, 32771, 32767},
        {32774, 32771, 32775, 32772, 32769, 32773, 32770, 32770, 32773, 32769, 32772, 32768, 32771, 32767},
        {32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768},
        {32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768},
        {32771, 32775, 32772, 32776, 32773, 32770, 32774, 32774, 32770, 32773, 32769, 32772, 32768, 32771},
        {32772, 32776, 32773, 32770, 32774, 32771, 32775, 32775, 32771, 32774, 32770, 32773, 32769, 32772},
        {32772, 32776, 32773, 32770, 32774, 32771, 32775, 32775, 32771, 32774, 32770, 32773, 32769, 32772},
    }};
    // The open strings of the standard tuning of a six-line tablature,
    // string 0 (the lowest) first; other line counts sound an octave lower.
    static constexpr std::array<int, 6> kStandardTuning{52, 57, 62, 67, 71, 76};
    // A clef keeps at most 255 string pitches, so that their count fits its
    // byte.
    static constexpr int kMaxStrings = 255;

    explicit CClefChunk(uint32_t id, ClefType type = kClefTreble);
    // Clears the beginning and ending clef of the measures it is one of, and
    // the clef of the vertical events it governs.
    ~CClefChunk() override;

    ClefType GetClefType() const { return m_nClefType; }
    // The type it is read as: a type outside 1 to 14 reads as treble.
    ClefType GetEffectiveClefType() const { return Effective(m_nClefType); }
    static ClefType Effective(int type);
    void SetClefTypeDirect(ClefType type) { m_nClefType = type; }
    // Undoable through the operator, directly when it does not record.
    void SetClefType(CScoreOperator* op, ClefType type);

    // Middle C's staff pitch for a type (treble for a type outside 1 to 14).
    static int GetC5Pitch(int type);
    // letter = staff pitch - middle-C pitch + 35, and back.
    int GetLetterPitchForStaffPitch(int staffPitch) const;
    int GetStaffPitchForLetterPitch(int letter, int octave) const;
    // The seven staff pitches of the sharps (false) or flats (true) of a key
    // signature under a clef type (treble's for a type outside 1 to 14).
    static const int* GetKeyPitches(int type, bool flats);

    // Tablature tuning.  The standard pitch of a string for a staff of the
    // line count; 0 for a string outside 0 to 5.
    static int GetStandardMidiPitchForTabulatureString(int lineCount, int string);
    // The stored pitch of the string, else the standard pitch for the
    // measure's line count.
    int GetMidiPitchForTabulatureString(int string) const;
    // Undoable through the operator, directly when it does not record.
    void SetMidiPitchForTabulatureString(CScoreOperator* op, int string, int pitch);
    // Grows the stored pitches to the string (new entries 0) and stores the
    // pitch; a string outside 0 to 254 changes nothing.
    void SetMidiPitchForTabulatureStringDirect(int string, int pitch);
    const std::vector<int>& GetStringPitches() const { return m_stringPitches; }
    // Keeps only the first `count` stored pitches (undoing a setting that
    // lengthened the tuning).
    void TruncateStringPitches(int count);

    // A new clef at the position of the measure with the identifier, as an
    // undoable step of the operator (directly when it does not record);
    // the clef, or null.
    static CClefChunk* InsertClef(CScoreOperator* op, CMeasure* measure, int position, uint32_t id);
    // An edit of the clefs in force may make notes of notation that told no
    // pitch (a tablature clef, or none) tell one: the pitches their twins
    // play, held nowhere else, are recorded first for the measures of the
    // staff from `from` on (with the notes of other staves drawn in them),
    // so that the edit's undo plays them again.
    static void RecordUntoldPitches(CScoreOperator* op, CMeasure* from);
    // The same for the notes of the neighbouring staves' events drawn in
    // the staff (those its visiting events stand for): an edit that takes
    // the staff away makes them read another staff's clef.
    static void RecordUntoldPitchesDrawnIn(CScoreOperator* op, CStaff* staff);
    // The same for the notes of the measure alone, its own and those of
    // other staves drawn in it: emptying it may make them read another
    // clef before they go (or, drawn here, for good).
    static void RecordUntoldPitchesIn(CScoreOperator* op, const CMeasure& measure);
    // The same for the notes of one event (and those tied on from them):
    // a move of the event past a clef makes them read another.
    static void RecordUntoldPitchesOfEvent(CScoreOperator* op, CVerticalEventChunk* event);

    // The measures whose beginning (ending false) or ending clef this is, in
    // the order of their systems.  Kept by the measures' clef setters.
    void AddReferencedMeasure(CMeasure* measure, bool ending);
    void RemoveMeasureReference(CMeasure* measure, bool ending);
    void SortMeasures();
    const std::vector<CMeasure*>& GetReferencedMeasures(bool ending) const
    {
        return ending ? m_endingMeasures : m_beginningMeasures;
    }

    // The vertical events whose clef this is (kept by CVeBaseChunk::SetClef).
    void AddVerticalEvent(CVeBaseChunk* event) { m_events.push_back(event); }
    void RemoveVerticalEvent(CVeBaseChunk* event);
    const std::vector<CVeBaseChunk*>& GetVerticalEvents() const { return m_events; }

    // The drawn width for a unit: 7/4 of it small, 7/2 otherwise.
    static int GetWidth(int unit, bool small);

    // A clef goes with every copy of its measure: it is marked for copying
    // whether or not it is selected; the answer is whether it is.
    bool SelectedToCopy() override;
    bool HasSelected(uint32_t type) const override;
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    void CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect) override;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    // Deletes the clef in one undoable step that first takes it back to a
    // visible treble clef with its tuning recorded, so that undo restores
    // all of it.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    unsigned GetMainCommand(CStaffRect* rect) override;
    // Forgets the measures and events it governed, files itself and lets
    // the staff take the clefs in force anew; leaving a measure does the
    // same.
    bool InsertSelfToMeasure(CMeasure* measure) override;
    bool RemoveSelfFromMeasure(CMeasure* measure, bool destroy, CScoreObjectList* removed) override;
    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                  unsigned flags) override;
    // A clef away from the measure's start never moves to 0 or before: it
    // goes to 1 instead.
    void MoveTo(CScoreOperator* op, int position) override;
    using CMeasureChunk::MoveTo;
    // A clef keeps a notehead and a quarter away from the vertical events
    // and clefs around it; `limit` receives the bound that was passed.
    bool CanBeMovedTo(int position, int* limit) override;
    CMeasureChunk* PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op, CPasteAssociationsMap* associations,
                                   const ClipboardData* clipboard, int offset) override;

    // Spelling without a clef object: the staff pitch of a letter pitch
    // under a clef type (treble for a type outside 1 to 14).
    static int GetStaffPitchForLetterPitch(ClefType type, int letter, int octave);

private:
    // Clears the clef of the measures and vertical events it governs.
    void ReleaseGoverned();

    std::vector<CMeasure*> m_beginningMeasures;  // not owned
    std::vector<CMeasure*> m_endingMeasures;     // not owned
    std::vector<CVeBaseChunk*> m_events;         // not owned
    ClefType m_nClefType;
    std::vector<int> m_stringPitches;
};

} // namespace qn
