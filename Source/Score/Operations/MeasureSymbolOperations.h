// Undoable changes of the symbols placed in a measure.  So far the clef's:
// its insertion and deletion, its type and the pitch of a tablature string.
//
// A deletion keeps only what re-creates an empty clef (identifier, position
// and rank among the chunks at the position); the deleting code records, before it, the changes that take
// the clef to a visible treble clef with its tuning, whose inverses give
// every property back after the re-creation.
#pragma once

#include "Score/Chunks/ClefChunk.h"
#include "Score/Operations/ScoreAtomOperation.h"

#include <cstdint>

namespace qn {

class CDynaSymbolChunk;

class CMeasure;

// Changes a clef's type and recalculates the clefs in force along its staff.
class COpClefChg : public CScoreAtomOperation
{
public:
    COpClefChg(CClefChunk* clef, ClefType type);

    COperation* CreateInverted() override;
    bool Execute() override;
    static void DoIt(CClefChunk* clef, ClefType type);

private:
    COpClefChg() = default;

    ClefType m_nOldType = kClefTreble;
    ClefType m_nNewType = kClefTreble;
};

// Sets the pitch of one tablature string.  The inverse puts the old pitch
// back and the tuning back to its old length.
class COpClefTabStringPitch : public CScoreAtomOperation
{
public:
    COpClefTabStringPitch(CClefChunk* clef, int string, int pitch);

    COperation* CreateInverted() override;
    bool Execute() override;
    static void DoIt(CClefChunk* clef, int string, int pitch);

private:
    COpClefTabStringPitch() = default;

    int m_nString = 0;
    int m_nNewPitch = 0;
    int m_nOldPitch = 0;
    int m_nNewCount = 0;  // stored pitches after the change
    int m_nOldCount = 0;  // and before it
};

// Creates a treble clef without tuning with the identifier at a position of
// the measure.
class COpClefIns : public CScoreAtomOperation
{
public:
    COpClefIns(CMeasure* measure, int position, uint32_t id);

    COperation* CreateInverted() override;
    // False when the measure already holds a chunk with the identifier.
    bool Execute() override;
    // Files the clef after `rank` of the chunks at the position (negative:
    // after all of them).
    static CClefChunk* DoIt(CMeasure* measure, int position, uint32_t id, int rank = -1);

private:
    friend class COpClefDel;
    COpClefIns() = default;

    int m_nPosition = 0;
    int m_nRank = -1;  // among the chunks at the position; -1: last
};

// Takes a clef out of its measure and destroys it.
class COpClefDel : public CScoreAtomOperation
{
public:
    explicit COpClefDel(CClefChunk* clef);

    COperation* CreateInverted() override;
    bool Execute() override;
    static bool DoIt(CClefChunk* clef);

private:
    friend class COpClefIns;
    COpClefDel() = default;

    int m_nPosition = 0;
    int m_nRank = -1;
};

// The volume of a dynamic mark.
class COpDynamicsSymbolVolume : public CScoreAtomOperation
{
public:
    COpDynamicsSymbolVolume(CDynaSymbolChunk* mark, int volume);

    COperation* CreateInverted() override;
    // False when the mark is gone.
    bool Execute() override;

private:
    COpDynamicsSymbolVolume() = default;

    int m_nOld = 0;
    int m_nNew = 0;
};

} // namespace qn
