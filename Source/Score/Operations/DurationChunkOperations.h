// Undoable changes of the symbols that carry time: note heads on stems,
// stems and rests in the voice slots of vertical events.
//
// Paths: a stem or rest is found through its measure, its vertical event
// (level 4) and its own id (level 5); a note head adds its id at level 6.
// A stem, rest or note is deleted and re-created like a measure chunk: the
// insertion re-creates it with the old identifier and a few values, and
// the deleting code records property changes first, whose inverses bring
// the rest back.
#pragma once

#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Operations/ScoreAtomOperation.h"

#include <cstdint>

namespace qn {

class CMidiInstrument;
class CRestChunk;
class CStemChunk;
class CVerticalEventChunk;

// Creates a note head with an identifier on a stem.
class COpNoteIns : public CScoreAtomOperation
{
public:
    COpNoteIns(CDurationChunk* stem, uint32_t noteId);

    COperation* CreateInverted() override;
    // True once the stem was found, also when it made no note.
    bool Execute() override;
    // The stem's CreateNote; `locked` receives an instrument the new note
    // locked (none while the MIDI model keeps no instruments).
    static bool DoIt(CDurationChunk* stem, uint32_t noteId, CMidiInstrument** locked);
    // The model's creation of a note on a stem: a new identifier from the
    // operator and this atom (recorded when the operator records); the new
    // note, or null.
    static CNoteBaseChunk* CreateNew(CScoreOperator* op, CDurationChunk* stem);

private:
    friend class COpNoteDel;
    COpNoteIns() = default;

    CMidiInstrument* m_pLockedInstrument = nullptr;
    // The pitch a deleted note's MIDI twin played, given back to the twin
    // of the note made again (-1: none).  A note whose clef tells no pitch
    // (a tablature or a missing clef) plays what its twin played.
    int m_nTwinPitch = -1;
};

class COpNoteDel : public CScoreAtomOperation
{
public:
    explicit COpNoteDel(CNoteBaseChunk* note);

    COperation* CreateInverted() override;
    bool Execute() override;
    // Unlocks the instrument, takes the note out of its stem and destroys it.
    static bool DoIt(CNoteBaseChunk* note, CMidiInstrument* locked);

private:
    friend class COpNoteIns;
    COpNoteDel() = default;

    CMidiInstrument* m_pLockedInstrument = nullptr;
    int m_nTwinPitch = -1;  // taken when the note goes
};

// One note value (accidental, pitch, velocity, head shape); changes of one
// value of one note in one action join.
class COpNoteParam : public CScoreAtomOperation
{
public:
    using ParamType = NoteParamType;

    COpNoteParam(CNoteBaseChunk* note, ParamType param, int value);

    COperation* CreateInverted() override;
    bool Execute() override;
    bool IsJoinableWith(COperation* newer) override;
    bool JoinWith(COperation* newer) override;
    static bool DoIt(CNoteBaseChunk* note, ParamType param, int value);

    ParamType GetParam() const { return m_nParam; }
    int GetOldValue() const { return m_nOldValue; }
    int GetNewValue() const { return m_nNewValue; }

private:
    COpNoteParam();

    int m_nNewValue = 0;
    int m_nOldValue = 0;
    ParamType m_nParam = kNoteParamAccidental;
};

// Moves a note head to another stem (the same object).
class COpNoteHeadChgStem : public CScoreAtomOperation
{
public:
    COpNoteHeadChgStem(CNoteBaseChunk* note, CDurationChunk* target);

    COperation* CreateInverted() override;
    bool Execute() override;
    static bool DoIt(CNoteBaseChunk* note, CDurationChunk* target);

private:
    COpNoteHeadChgStem() = default;

    IdPath m_nTargetIDs{};
    PointerPath m_pTargetPointers{};
};

// Creates a stem ('stem') or rest ('rest'; tablature stems come with
// their class) with an identifier in a vertical event's voice (-1: the lowest
// free one).
class COpStemIns : public CScoreAtomOperation
{
public:
    COpStemIns(CVerticalEventChunk* event, int voice, uint32_t type, ENF_DURATION value, uint32_t id);

    COperation* CreateInverted() override;
    bool Execute() override;
    // The voice the chunk took is written back into `voice`.
    static bool DoIt(CVerticalEventChunk* event, int& voice, uint32_t type, ENF_DURATION value, uint32_t id);
    // The model's creation of a stem or tablature stem in a voice slot
    // (-1: a free one): a rest in the slot is removed first, any other chunk
    // there is returned unchanged; otherwise a new identifier (from the
    // operator, else from the score) and this atom (recorded when the
    // operator records).  The chunk in the slot, or null.
    static CDurationChunk* CreateInVoice(CScoreOperator* op, CVerticalEventChunk* event, int voice, uint32_t type,
                                         ENF_DURATION value);

private:
    friend class COpStemDel;
    COpStemIns() = default;

    int m_nVoice = -1;
    ENF_DURATION m_nValue = kQuarter;
    uint32_t m_nType = 0;
};

class COpStemDel : public CScoreAtomOperation
{
public:
    explicit COpStemDel(CDurationChunk* chunk);

    COperation* CreateInverted() override;
    bool Execute() override;
    static bool DoIt(CDurationChunk* chunk);
    // Recorded when the operator records, directly otherwise.
    static void Delete(CScoreOperator* op, CDurationChunk* chunk);

private:
    friend class COpStemIns;
    COpStemDel() = default;

    int m_nVoice = -1;
    ENF_DURATION m_nValue = kQuarter;
    uint32_t m_nType = 0;
};

// The stem height; the steps of one drag in one action join.
class COpStemHeight : public CScoreAtomOperation
{
public:
    COpStemHeight(CStemChunk* stem, int height);

    COperation* CreateInverted() override;
    bool Execute() override;
    bool IsJoinableWith(COperation* newer) override;
    bool JoinWith(COperation* newer) override;
    // Stores the height and places the heads again.
    static bool DoIt(CStemChunk* stem, int height);

    int GetOldHeight() const { return m_nOldHeight; }
    int GetNewHeight() const { return m_nNewHeight; }

private:
    COpStemHeight();

    int m_nNewHeight = 0;
    int m_nOldHeight = 0;
};

class COpStemParamChg : public CScoreAtomOperation
{
public:
    COpStemParamChg(CDurationChunk* chunk, StemParamType param, int value);

    COperation* CreateInverted() override;
    bool Execute() override;
    static bool DoIt(CDurationChunk* chunk, StemParamType param, int value);

private:
    COpStemParamChg() = default;

    int m_nNewValue = 0;
    int m_nOldValue = 0;
    StemParamType m_nParam = kStemParamDots;
};

class COpStemArticulationChg : public CScoreAtomOperation
{
public:
    COpStemArticulationChg(CStemChunk* stem, const CStemArticulation& set);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    COpStemArticulationChg() = default;

    CStemArticulation m_newSet;
    CStemArticulation m_oldSet;
};

// Moves a stem or rest into another vertical event (the same object).
class COpDurationChunkChangeVe : public CScoreAtomOperation
{
public:
    COpDurationChunkChangeVe(CDurationChunk* chunk, CVerticalEventChunk* target, int voice);

    COperation* CreateInverted() override;
    // False, with the chunk back where it was, when the target refuses it.
    bool Execute() override;
    static bool DoIt(CDurationChunk* chunk, CVerticalEventChunk* target, int voice);

private:
    COpDurationChunkChangeVe() = default;

    IdPath m_nTargetIDs{};
    PointerPath m_pTargetPointers{};
    int m_nNewVoice = -1;
    int m_nOldVoice = -1;
    // A chunk of draw priority 0 placed into a slot takes one; the inverse
    // gives back the priority it had before (-1: leave it).
    int m_nOldPriority = -1;
    bool m_bRestorePriority = false;
};

class COpDurationChunkPermanentVoice : public CScoreAtomOperation
{
public:
    COpDurationChunkPermanentVoice(CDurationChunk* chunk, int voice);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    COpDurationChunkPermanentVoice() = default;

    int m_nOldVoice = -1;
    int m_nNewVoice = -1;
};

// Moves a stem or rest to another voice slot of its vertical event.
class COpDurationChunkVoice : public CScoreAtomOperation
{
public:
    COpDurationChunkVoice(CDurationChunk* chunk, int voice);

    COperation* CreateInverted() override;
    bool Execute() override;
    static bool DoIt(CDurationChunk* chunk, int voice);

private:
    COpDurationChunkVoice() = default;

    int m_nOldVoice = -1;
    int m_nNewVoice = -1;
    // Placing a chunk of draw priority 0 into a slot gives it one; the
    // priorities of the moved chunk and of the one it exchanged places
    // with (-1: none) as they were before, set again by the inverse.
    int m_nOldPriority = -1;
    int m_nOldOtherPriority = -1;
    bool m_bRestorePriorities = false;
};

// The base pitch of a rest; the steps of one drag in one action join.
class COpRestBasePitch : public CScoreAtomOperation
{
public:
    COpRestBasePitch(CRestChunk* rest, int pitch);

    COperation* CreateInverted() override;
    bool Execute() override;
    bool IsJoinableWith(COperation* newer) override;
    bool JoinWith(COperation* newer) override;
    static bool DoIt(CRestChunk* rest, int pitch);

    int GetOldPitch() const { return m_nOldPitch; }
    int GetNewPitch() const { return m_nNewPitch; }

private:
    COpRestBasePitch();

    int m_nOldPitch = 0;
    int m_nNewPitch = 0;
};

// The syllable of one lyric line of a vertical event.
class COpVeLyric : public CScoreAtomOperation
{
public:
    COpVeLyric(CVerticalEventChunk* event, int line, const CLyricSyllabe& syllable);

    COperation* CreateInverted() override;
    bool Execute() override;
    // False, with nothing changed, for a line outside 0 to 254.
    static bool DoIt(CVerticalEventChunk* event, int line, const CLyricSyllabe& syllable);

    int GetLine() const { return m_nLine; }
    const CLyricSyllabe& GetNewSyllable() const { return m_newSyllable; }
    const CLyricSyllabe& GetOldSyllable() const { return m_oldSyllable; }

private:
    COpVeLyric() = default;

    CLyricSyllabe m_newSyllable;
    CLyricSyllabe m_oldSyllable;
    int m_nLine = 0;
};

} // namespace qn
