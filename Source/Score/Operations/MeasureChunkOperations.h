// Undoable changes of the chunks in a measure's chunk list: insertion and
// deletion, a move within the measure or to another measure, a new
// uncommon name, a new vertical position, and hiding (also of a stem or
// rest in its vertical event).
//
// An insertion re-creates a chunk from its type code, identifier, logical
// position and one value (sub-type or kind); a deletion also keeps the
// chunk's rank among the chunks at its position, and its inverse files the
// chunk back at that rank (CMeasure::PlaceAtRank), while a new insertion
// goes after them.  The deleting code records, in
// the same action and before the deletion, one property change per
// property it keeps, so that undo brings those back after the re-creation.
// Each atom has a constructor from live objects and one from identifiers
// and values for its inverse.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Score/Operations/ScoreAtomOperation.h"

#include <cstdint>

namespace qn {

class CDurationChunk;
class CMeasure;
class CMeasureChunk;
class CMeasureSimplePosChunk;
class CSimpleMeasureChunk;

// Creates a measure chunk of a type with an identifier at a position.
class COpMeasureChunkIns : public CScoreAtomOperation
{
public:
    COpMeasureChunkIns(CMeasure* measure, uint32_t type, int position, uint32_t id, int subType);

    COperation* CreateInverted() override;
    bool Execute() override;
    // Creates the chunk of the class the type names (false for any other
    // type), places it and files it in the measure after `rank` of the
    // chunks at the position (negative: after all of them).
    static bool DoIt(uint32_t type, uint32_t id, CMeasure* measure, int position, int subType, int rank = -1);
    // Whether the insertion creates chunks of the type.
    static bool CreatesType(uint32_t type);

private:
    friend class COpMeasureChunkDel;
    COpMeasureChunkIns() = default;

    int m_nPosition = 0;
    uint32_t m_nType = 0;
    int m_nSubType = 0;
    int m_nRank = -1;  // among the chunks at the position (CMeasure::GetRank); -1: last
};

class COpMeasureChunkDel : public CScoreAtomOperation
{
public:
    explicit COpMeasureChunkDel(CMeasureChunk* chunk);

    COperation* CreateInverted() override;
    bool Execute() override;
    // Takes the chunk out of its measure and destroys it.
    static bool DoIt(CMeasureChunk* chunk);

private:
    friend class COpMeasureChunkIns;
    COpMeasureChunkDel() = default;

    int m_nPosition = 0;
    uint32_t m_nType = 0;
    int m_nSubType = 0;
    int m_nRank = -1;  // among the chunks at the position (CMeasure::GetRank); -1: last
};

// Creates a simple measure symbol (breath mark, dynamics, expression,
// pedal mark, tempo word, rehearsal number) of a kind.
class COpSimpleMeasureChunkIns : public CScoreAtomOperation
{
public:
    COpSimpleMeasureChunkIns(CMeasure* measure, uint32_t type, int kind, uint32_t id, int position);

    COperation* CreateInverted() override;
    bool Execute() override;
    // False for a type without a simple symbol class.
    static bool DoIt(CMeasure* measure, uint32_t type, int kind, uint32_t id, int position, int rank = -1);

private:
    friend class COpSimpleMeasureChunkDel;
    COpSimpleMeasureChunkIns() = default;

    uint32_t m_nType = 0;
    int m_nKind = 0;
    int m_nPosition = 0;
    int m_nRank = -1;
};

class COpSimpleMeasureChunkDel : public CScoreAtomOperation
{
public:
    explicit COpSimpleMeasureChunkDel(CSimpleMeasureChunk* chunk);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    friend class COpSimpleMeasureChunkIns;
    COpSimpleMeasureChunkDel() = default;

    uint32_t m_nType = 0;
    int m_nKind = 0;
    int m_nPosition = 0;
    int m_nRank = -1;
};

// A move within the measure; moves of one chunk in one action join.  The
// move back puts the chunk at the rank it had among the chunks of its old
// position.
class COpMeasureChunkMove : public CScoreAtomOperation
{
public:
    COpMeasureChunkMove(CMeasureChunk* chunk, int position);

    COperation* CreateInverted() override;
    bool Execute() override;
    bool IsJoinableWith(COperation* newer) override;
    bool JoinWith(COperation* newer) override;
    // Only moves whose chunk stood alone where they took it from and where
    // they put it: the changes in between may have filed other chunks by
    // their rank among the chunks at those places, which the joined move
    // would no longer leave as it found them when undone or redone.
    bool JoinsAcrossOtherChanges(COperation* newer) override;
    // Places the chunk and lets its measure sort (with a rank of 0 or more
    // the chunk goes after that many chunks of its new position), set up
    // its events' clefs and accidentals, and re-time.
    static bool DoIt(CMeasureChunk* chunk, int position, int rank = -1);

    int GetOldPosition() const { return m_nOldPosition; }
    int GetNewPosition() const { return m_nNewPosition; }

private:
    COpMeasureChunkMove();

    int m_nOldPosition = 0;
    int m_nNewPosition = 0;
    int m_nRank = -1;        // at the new position; -1: sorted in
    int m_nSourceRank = -1;  // at the position it leaves
    // Other chunks (not copies) stood at the position it left or reached.
    bool m_bAmongOthers = false;
};

// A move of the same chunk object into another measure, where it goes
// after the chunks at its position; the move back puts it at the rank it
// had among them in its own measure.
class COpMeasureChunkChangeMeasure : public CScoreAtomOperation
{
public:
    COpMeasureChunkChangeMeasure(CMeasureChunk* chunk, CMeasure* target);

    COperation* CreateInverted() override;
    bool Execute() override;
    static bool DoIt(CMeasureChunk* chunk, CMeasure* target, int rank = -1);

private:
    COpMeasureChunkChangeMeasure() = default;

    IdPath m_nTargetIDs{};
    PointerPath m_pTargetPointers{};
    int m_nRank = -1;        // in the target; -1: last
    int m_nSourceRank = -1;  // in the measure it leaves
};

class COpMeasureChunkSetUncommonName : public CScoreAtomOperation
{
public:
    COpMeasureChunkSetUncommonName(CMeasureChunk* chunk, const CString& name);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    COpMeasureChunkSetUncommonName() = default;

    CString m_strNewName;
    CString m_strOldName;
};

// The base pitch of a simple-position symbol; changes in one action join.
class COpMeasureChunkSimplePosPitch : public CScoreAtomOperation
{
public:
    COpMeasureChunkSimplePosPitch(CMeasureSimplePosChunk* chunk, int pitchEx);

    COperation* CreateInverted() override;
    bool Execute() override;
    bool IsJoinableWith(COperation* newer) override;
    bool JoinWith(COperation* newer) override;
    static bool DoIt(CMeasureSimplePosChunk* chunk, int pitchEx);

private:
    COpMeasureChunkSimplePosPitch();

    int m_nNewPitch = 0;
    int m_nOldPitch = 0;
};

class COpHideChunk : public CScoreAtomOperation
{
public:
    COpHideChunk(CMeasureChunk* chunk, bool hide);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    COpHideChunk() = default;

    bool m_bOldHidden = false;
    bool m_bNewHidden = false;
};

// Hiding a stem or rest: the path runs through its vertical event.
class COpHideDurationChunk : public CScoreAtomOperation
{
public:
    COpHideDurationChunk(CDurationChunk* chunk, bool hide);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    COpHideDurationChunk() = default;

    bool m_bOldHidden = false;
    bool m_bNewHidden = false;
};

} // namespace qn
