// Undoable changes of the jump symbols on a barline.  Every atom names its
// barline by the barline path (the part, the barline at the chunk level)
// and its jump by the jump's identifier at the sub-chunk level, so that it
// applies again to a jump that undo re-created with the same identifier.
//
// A deletion keeps the kind and the jump's place in the barline's list: the
// deleting code records the position and a shown jump first, whose inverses
// give them back after re-creation.
#pragma once

#include "Score/Operations/BarlineSignatureOperations.h"

#include <cstdint>

namespace qn {

class CJumpChunk;

// The path of a jump's atoms and the look-up of the jump on its barline.
class CJumpAtomOperation : public CBarlineAtomOperation
{
protected:
    CJumpAtomOperation() = default;
    void SetJumpPath(CJumpChunk* jump);
    // The jump on the barline of the path, or null when either is gone.
    CJumpChunk* FindJump();
};

// A new jump of a kind with the identifier, at the default position, last
// in the barline's list (undo of a deletion: where it was).
class COpJumpSymbolIns : public CJumpAtomOperation
{
public:
    COpJumpSymbolIns(CBarlineChunk* barline, uint32_t id, int type);

    COperation* CreateInverted() override;
    // False when the barline is gone or already holds the identifier.
    bool Execute() override;
    static CJumpChunk* DoIt(CBarlineChunk* barline, uint32_t id, int type, int index = -1);

private:
    friend class COpJumpSymbolDel;
    COpJumpSymbolIns() = default;

    int m_nType = 0;
    int m_nIndex = -1;
};

// Takes the jump off its barline and destroys it.
class COpJumpSymbolDel : public CJumpAtomOperation
{
public:
    explicit COpJumpSymbolDel(CJumpChunk* jump);

    COperation* CreateInverted() override;
    bool Execute() override;
    static bool DoIt(CJumpChunk* jump);

private:
    friend class COpJumpSymbolIns;
    COpJumpSymbolDel() = default;

    int m_nType = 0;
    int m_nIndex = -1;
};

// Vertical position and horizontal offset.  A move that starts where the
// one before it ended joins it: a drag is one step.
class COpJumpSymbolPos : public CJumpAtomOperation
{
public:
    static constexpr int kJoinKind = 6;

    COpJumpSymbolPos(CJumpChunk* jump, int verticalPos, int offset);

    COperation* CreateInverted() override;
    bool Execute() override;
    bool IsJoinableWith(COperation* newer) override;
    bool JoinWith(COperation* newer) override;
    static void DoIt(CJumpChunk* jump, int verticalPos, int offset);

private:
    COpJumpSymbolPos() { m_nJoinKind = kJoinKind; }

    int m_nOldPos = 0;
    int m_nNewPos = 0;
    int m_nOldOffset = 0;
    int m_nNewOffset = 0;
};

class COpHideJumpSymbol : public CJumpAtomOperation
{
public:
    COpHideJumpSymbol(CJumpChunk* jump, bool hidden);

    COperation* CreateInverted() override;
    bool Execute() override;
    static void DoIt(CJumpChunk* jump, bool hidden);

private:
    COpHideJumpSymbol() = default;

    bool m_bOldHidden = false;
    bool m_bNewHidden = false;
};

} // namespace qn
