// Note heads, owned by a stem.  CNoteBaseChunk is the base of staff note
// heads and tablature notes: base velocity, stored MIDI pitch, recognition
// area, the MIDI twin and the velocity played under the dynamics in force.
// CNoteChunk is the head on a staff: a pitch word (staff pitch with its
// staff band), an accidental, a head shape, its side of the stem, the ties
// and glissandi that start or end at it, and its spelled pitch (letter and
// alteration) under the clef, key and accidentals in force.
//
// Letter pitches: 7 per octave, octave = letter / 7, step = letter % 7 (0 = C
// ... 6 = B), semitone offsets 0 2 4 5 7 9 11; middle C is letter 35 and
// MIDI 60.  A negative letter (a pitch far below any clef's range) has no
// cell in an accidental table: its alteration is 0 and its MIDI pitch 0.
//
// Record payload (after the chunk's empty one): stem id (4), pitch word
// (4), accidental (1), music pitch (1, signed), music accidental (1,
// signed), stored MIDI pitch (1, signed; files from version 579), an id
// list of 4 (2-byte count, then the incoming tie, outgoing tie, incoming
// glissando and outgoing glissando, 0 for none), base velocity (1), head
// shape (1), recognition area.  The stored MIDI pitch is refreshed before
// writing, and with the save flag the music pitch too.
#pragma once

#include "Score/Chunks/Chunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Structure/RecogRect.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qn {

class CArcheInfo;
class CDurationChunk;
class CGlissChunkData;
class CMeasure;
class CPasteAssociationsMap;
class CStaff;
class CStemChunk;
class CTabulatureStemChunk;
class CTieChunkData;
struct ClipboardData;

// The note values that the undoable changes name.
enum NoteParamType : int
{
    kNoteParamAccidental = 0,
    kNoteParamPitch = 1,          // the note and the notes tied to it
    kNoteParamPitchThisOnly = 2,
    kNoteParamBaseVelocity = 3,
    kNoteParamHeadShape = 4
};

// The pitch a note plays when its notation tells none (a tablature clef or
// none, a tablature line without a string): its twin's, kept in the stored
// MIDI pitch when saved.  Past the tablature notes' fret and line (5, 6).
inline constexpr NoteParamType kNoteParamTwinPitch = static_cast<NoteParamType>(7);

class CNoteBaseChunk : public CChunk
{
public:
    static constexpr int kDefaultVelocity = 85;
    // The largest base velocity a note holds: the file keeps it in a byte.
    static constexpr int kMaxBaseVelocity = 255;
    static int ClampBaseVelocity(int velocity)
    {
        return velocity < 0 ? 0 : velocity > kMaxBaseVelocity ? kMaxBaseVelocity : velocity;
    }

    CNoteBaseChunk(uint32_t type, uint32_t id);
    // The MIDI twin goes with the note.
    ~CNoteBaseChunk() override;

    virtual CDurationChunk* GetParent() const = 0;
    virtual void SetParent(CDurationChunk* stem) = 0;
    // Leaves the stem, the MIDI twin its measure, and is destroyed.
    virtual void RemoveSelf();
    // The value of a parameter (3: the played velocity).
    virtual int GetParam(NoteParamType param) const;
    // The stored value that SetParamDirect takes back (3: the base velocity,
    // 7: the twin's pitch, or the stored one without a twin).
    virtual int GetParamValue(NoteParamType param) const;
    virtual void SetParamDirect(NoteParamType param, int value);
    // The sounding MIDI pitch (see CNoteChunk).
    virtual int GetMidiPitch(bool ownPitch) const = 0;
    // Whether the notation tells the sounding pitch (a note that does not
    // plays what its MIDI twin plays, or the pitch it stored).
    virtual bool TellsPitch() const { return GetMidiPitch(false) != 0; }
    virtual CNoteBaseChunk* GetNextTiedNote() const { return nullptr; }
    virtual CNoteBaseChunk* GetPrevTiedNote() const { return nullptr; }
    // 0 the tie ending here, 1 the tie starting here.
    virtual CTieChunkData* GetTie(int) const { return nullptr; }
    virtual void SetMidiPitch(int, CScoreOperator*) {}
    virtual bool IsGrace() const { return false; }
    virtual CNoteBaseChunk* PasteCopyOfSelfToStemChunk(CStemChunk*, CScoreOperator*, CPasteAssociationsMap*,
                                                       const ClipboardData*)
    {
        return nullptr;
    }
    virtual CNoteBaseChunk* PasteCopyOfSelfToTabulatureStemChunk(CTabulatureStemChunk*, CScoreOperator*,
                                                                 CPasteAssociationsMap*, const ClipboardData*)
    {
        return nullptr;
    }

    // The stem's hidden flag and voice; highlighted with the stem too.
    bool IsHidden() const override;
    int GetVoice() const override;
    bool IsHighlighted() const override;

    int GetBaseVelocity() const { return m_nBaseVelocity; }
    // The base velocity scaled by the dynamics in force (volume / 85), by
    // 5/4 for an acciaccatura.
    int GetVelocity() const;
    // The base velocity that plays at the velocity under the dynamics.
    void SetVelocity(CScoreOperator* op, int velocity);
    void SetBaseVelocity(CScoreOperator* op, int velocity);
    void SetBaseVelocityDirect(int velocity);
    void SetParam(CScoreOperator* op, NoteParamType param, int value);
    // Makes the stem the parent and files the note in it.
    void InsertSelf(CDurationChunk* stem);
    // Undoable move to another stem.
    void ChangeStem(CScoreOperator* op, CDurationChunk* stem);
    // The pitch the note keeps (its twin's when it was last stored).
    int GetStoredMidiPitch() const { return m_nStoredMidiPitch; }
    // The MIDI pitch the note's record stores: its twin's, else the one its
    // notation tells, else the one it keeps (which it plays).
    int MidiPitchToStore() const;
    // Keeps the twin's pitch (a note without a twin keeps what it has).
    void StoreMidiPitch();
    // The same before the note's record is written, unless the save only
    // lists the records' order.
    void StoreMidiPitchForSave(const CENFSaver& saver);
    // Sounds the note at once (through its twin).
    void PlaySelf() const;
    int GetTimePos() const;
    ENF_DURATION GetDuration() const;
    int GetDurationDots() const;
    CMeasure* GetParentMeasure() const;
    CStaff* GetStaff() const;

    const CRecogRect& GetRecogRect() const { return m_recogRect.Get(); }
    void SetRecogRect(const CRecogRect& rect) { m_recogRect.Set(rect); }

protected:
    int m_nBaseVelocity = kDefaultVelocity;
    int m_nStoredMidiPitch = 0;
    CRareRecogRect m_recogRect;
};

class CNoteChunk : public CNoteBaseChunk
{
public:
    static constexpr uint32_t kType = 0x6E6F7465;  // 'note'
    static constexpr unsigned kCaptionInsertAccidental = 44046;
    static constexpr unsigned kCaptionDeleteNotehead = 44045;
    // The handle sub-index of a head.
    static constexpr int kHandleNote = 6;
    // Document setting: heads of opposite stems may be shared.
    static constexpr unsigned kOverlapSetting = 8225;

    CNoteChunk(uint32_t id, int pitch, unsigned char accidental);
    // Leaves its ties and glissandi.
    ~CNoteChunk() override;

    CDurationChunk* GetParent() const override { return m_pStem; }
    void SetParent(CDurationChunk* stem) override { m_pStem = stem; }
    CStemChunk* GetStem() const;
    int GetPitch() const { return m_nPitch; }
    unsigned char GetAccidental() const { return m_nAccidental; }
    int GetNoteHeadType() const { return m_nHeadShape; }
    // 1 for a head left of the stem line, 0 for one right of it.
    bool IsOnLeftSide() const { return m_nSide != 0; }
    void SetSideDirect(bool left) { m_nSide = left ? 1 : 0; }
    int GetAccidentalShift() const { return m_nAccidentalShift; }
    void SetAccidentalShift(int shift) { m_nAccidentalShift = shift; }

    int GetParam(NoteParamType param) const override;
    int GetParamValue(NoteParamType param) const override;
    void SetParamDirect(NoteParamType param, int value) override;
    bool IsGrace() const override;

    // Pitch changes: undoable (parameter 1 or, this note only, 2), and the
    // direct form, which takes the tied chain along unless `thisOnly`.
    void SetPitch(CScoreOperator* op, int pitch, bool thisOnly);
    void ChangePitchDirect(int pitch, bool thisOnly);
    void SetAccidentalDirect(unsigned char accidental);
    // "Insert accidental": the accidental here, re-applied along the ties.
    void ChangeAccidental(CScoreOperator* op, unsigned char accidental);
    void SetNotehead(CScoreOperator* op, int shape);
    // A new note of the pitch on the stem; the note or null.
    static CNoteChunk* Create(CScoreOperator* op, CStemChunk* stem, int pitch);

    // MIDI pitch of a pitch word and accidental at the note's event: 0
    // without a clef or on a tablature staff; the drum set's note on a
    // percussion staff; else from the letter, the accidental (or the
    // alteration in force for none) and the octave lines.
    int GetMidiPitch(int pitch, unsigned char accidental) const;
    // The own pitch's; unless `ownPitch`, a note at the end of a tie sounds
    // as the first note of its tie.  A parenthesised accidental counts as
    // none.
    int GetMidiPitch(bool ownPitch) const override;
    // False without a clef, on a tablature staff, and where a percussion
    // staff's drum set gives no note; a written pitch of MIDI 0 is a pitch.
    bool TellsPitch() const override;
    // While its clef tells no pitch the note plays its twin's pitch, which
    // nothing else holds: recorded as it is now, so that undoing an edit
    // after which the clef tells one (and the twin plays the written pitch)
    // plays it again.  Nothing for a note that tells its pitch or has no
    // twin.
    void RecordUntoldPitch(CScoreOperator* op);
    // The same for the note and the notes tied on from it, before a tie
    // into the note is made or removed: the chain then sounds as another
    // first note, and the notes whose clef tells no pitch play another
    // pitch until the undo gives them theirs back.
    void RecordUntoldPitchesTiedOn(CScoreOperator* op);
    // Gives the note (and its tied chain) the MIDI pitch, re-spelling the
    // notes around it whose sound the new accidentals would change.
    void SetMidiPitch(int midi, CScoreOperator* op) override;
    // The same, running ownSet (when given) once the note's own pitch and
    // accidental are written and before the notes around it are read again:
    // a caller that holds the measure's set-ups back lets them go there.
    void SetMidiPitch(int midi, CScoreOperator* op, const std::function<void()>& ownSet);
    // Spells the MIDI pitch in the key in force and writes pitch and
    // accidental (a percussion staff takes the drum set's place).
    void SetMidiPitchFinal(int midi, CScoreOperator* op);
    // The spelled pitch: letter and alteration in force.
    int GetMusicPitch() const { return m_nMusicPitch; }
    int GetMusicAccidental() const { return m_nMusicAccidental; }
    void CalculateMusicPitch();
    void CalculateMusicAccidental();
    // Spells the note again after a tie into it was made or removed.
    void OnTieChanged();
    // Whether the chain of ties from this note reaches the other.
    bool IsTiedOnTo(const CNoteChunk* other) const;
    unsigned char GetModifiedAccidental() const;
    // Makes the note play the written name given (a letter pitch and its
    // alteration) as its own clef writes it.  The note's spelling is the
    // clef-and-accidental walk's, never the name given: under a clef that
    // tells no pitch (tablature, a kit without the place) the note stays
    // where it is and spelled as that clef spells it.
    void SetPitchFromMusicPitch(int musicPitch, int musicAccidental, CScoreOperator* op);
    // The alteration of an accidental code (-2 to 2), 0 for none or an
    // unknown code.
    static int GetAlteration(unsigned char accidental);

    // Sizes of the accidental: steps above and below, width in quarters of
    // a head width (0 for no or an unknown accidental).
    void GetAccidentalSizes(int& above, int& below, int& width) const;
    int GetDrawingOffsetLeft() const;
    // Width of a ledger line for a head width type (1 grace, 2 whole).
    static int GetLedgerWidth(int lineDistance, int widthType);
    // Whether the note lies within the drawn pitch range of its event's
    // arpeggio (false without one).
    bool IsInArpeggio() const;
    // Whether the head may be shared with the other stem's head.
    bool CanOverlapWith(const CNoteChunk* other) const;

    // Ties and glissandi.
    CTieChunkData* GetTie(int which) const override { return which == 0 ? m_pTieIn : m_pTieOut; }
    CNoteChunk* GetNextTiedNote() const override;
    CNoteChunk* GetPrevTiedNote() const override;
    // true: the tie that ends here; false: the one that starts here.
    void SetTie(CTieChunkData* tie, bool incoming);
    CGlissChunkData* GetGlissando(bool incoming) const { return incoming ? m_pGlissIn : m_pGlissOut; }
    void SetGlissando(CGlissChunkData* glissando, bool incoming);
    CNoteChunk* GetPrevGlissandoNote() const;
    CNoteChunk* GetNextGlissandoNote() const;
    // The note of the same pitch word a tie from (to) this note would reach.
    CNoteChunk* FindTiePairCandidate() const;
    CNoteChunk* FindTiePairCandidateBack() const;
    bool CanInsertTie() const;
    // A tie from this note to the other, in one step ("Insert tie"), below
    // the notes when `below`; null, with nothing changed, when the other is
    // not a note or a side is already tied.  Without `below`: below for a
    // note on the middle line or lower.
    CTieChunkData* TieWith(CScoreOperator* op, CNoteBaseChunk* other, bool hidden, bool below);
    CTieChunkData* TieWith(CScoreOperator* op, CNoteBaseChunk* other, bool hidden);
    // The tie to FindTiePairCandidate, or null.
    CTieChunkData* InsertTie(CScoreOperator* op, bool hidden, bool below);
    CTieChunkData* InsertTie(CScoreOperator* op, bool hidden);
    // Removes the tie that starts here.
    void DeleteTie(CScoreOperator* op);
    // The note at this note's place in the next stem of its voice.
    CNoteChunk* FindGlissandoPairCandidate() const;
    bool CanInsertGlissando() const;
    // A glissando from this note to FindGlissandoPairCandidate in one step
    // ("Insert glissando"); null, with nothing changed, without a partner
    // or when a glissando starts here already.
    CGlissChunkData* InsertGlissando(CScoreOperator* op);
    // Removes the glissando that starts here.
    void DeleteGlissando(CScoreOperator* op);

    // Editing.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    void CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect) override;
    void RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;
    unsigned GetMainCommand(CStaffRect* rect) override;
    unsigned GetSubCommand1(CStaffRect* rect) override;
    unsigned GetSubCommand2(CStaffRect* rect) override;
    unsigned GetSubCommand3(CStaffRect* rect) override;
    unsigned GetSubCommand4(CStaffRect* rect) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    bool IsSelectedForCopy() override { return false; }
    CNoteBaseChunk* PasteCopyOfSelfToStemChunk(CStemChunk* stem, CScoreOperator* op,
                                               CPasteAssociationsMap* associations,
                                               const ClipboardData* clipboard) override;
    // A tablature note on line 0 with this note's velocity and sound.
    CNoteBaseChunk* PasteCopyOfSelfToTabulatureStemChunk(CTabulatureStemChunk* stem, CScoreOperator* op,
                                                         CPasteAssociationsMap* associations,
                                                         const ClipboardData* clipboard) override;

    // The head's rectangle (and the accidental's, kind 0x100) for a stem
    // line at x.
    void CalculateRect(CStaffRectPool* pool, int lineDistance, int x, std::vector<int>& list);
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    // The right edge of the accidental for a head width.
    int GetAccidentalX(int headWidth) const;

    void PrepareLoadData() override;
    void Load(CENFLoader& loader) override;
    void ConnectSelfTo(CScoreObject* object) override;
    void Save(CENFSaver& saver, bool recomputeSpelling) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    // Load data: the stem id and the tie ids.
    void SetStemID(uint32_t id);
    uint32_t GetStemID_Load() const;
    void SetTieID(bool incoming, uint32_t id);
    // The tie id the record names (0 for none or before loading).
    uint32_t GetTieID_Load(bool incoming) const;
    // The glissando id the record names on the side (0 for none).
    uint32_t GetGlissandoID_Load(bool incoming) const;

    // Tie arcs found on a scanned page.
    // Whether the head's recognized rectangle can carry the arc's left end
    // (`start`) or right end; `distance` receives the weighted squared
    // distance of that end from the head's centre (INT_MAX when not).
    bool Recog_IsNoteHeadForTie(const CArcheInfo& arc, bool start, int& distance) const;

private:
    static constexpr std::size_t kLinkRow = 1;
    static constexpr std::size_t kLinks = 4;

    int HeadWidth(int lineDistance) const;
    void RefreshTiedFollowers();
    // The stem's heads set up again after this note's pitch or accidental
    // was set; `same` when the value did not change.
    void RefreshStem(CStemChunk& stem, bool same) const;
    void PassMusicAccidentalAlongTies();
    // The alteration the note sounds with: its own in the measure, else the
    // one of the note tied into it; none without a clef or an event.
    std::optional<int> SpelledAccidental() const;
    void MarkMidiMeasureStale() const;
    // The (tied chain of) notes that take a new MIDI pitch together.
    std::vector<CNoteChunk*> TiedChain();
    // The first note of the tied chain, whose pitch the chain sounds.
    const CNoteChunk* SoundingNote() const;

    CDurationChunk* m_pStem = nullptr;
    int m_nPitch;
    unsigned char m_nSide = 1;
    unsigned char m_nAccidental;
    int m_nAccidentalShift = 0;
    int m_nMusicPitch = 0;
    int m_nMusicAccidental = 0;
    int m_nHeadShape = 0;
    CTieChunkData* m_pTieIn = nullptr;
    CTieChunkData* m_pTieOut = nullptr;
    CGlissChunkData* m_pGlissIn = nullptr;
    CGlissChunkData* m_pGlissOut = nullptr;
};

} // namespace qn
