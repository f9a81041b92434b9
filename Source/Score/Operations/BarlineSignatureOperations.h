// Undoable changes of key signatures, time signatures and barlines.
//
// A key signature is addressed through its first measure (the measure
// finds its key before its chunks), a time signature through its first
// system (the signature is the one the system holds), a barline through
// its part with its own identifier.  Insertions create an empty object with
// a given identifier and deletions keep only that identifier: the deleting
// code records, before the deletion, changes that set every property to
// its current value, whose inverses give them back after the re-creation.
#pragma once

#include "Score/Operations/ScoreAtomOperation.h"

#include <cstdint>

namespace qn {

class CBarlineChunk;
class CKeySignatureChunk;
class CTimeSignatureChunk;

// Count, kind and show-change of a key; re-runs the staff's key check.
class COpKeySignatureChg : public CScoreAtomOperation
{
public:
    COpKeySignatureChg(CKeySignatureChunk* key, int count, unsigned char kind, bool showChange);

    COperation* CreateInverted() override;
    bool Execute() override;
    static void DoIt(CKeySignatureChunk* key, int count, unsigned char kind, bool showChange);

private:
    COpKeySignatureChg() = default;

    int m_nNewCount = 0;
    unsigned char m_nNewKind = 0;
    int m_nOldCount = 0;
    unsigned char m_nOldKind = 0;
    bool m_bNewShow = false;
    bool m_bOldShow = false;
};

// A new key with the identifier at the measure; it governs the measures up
// to the next key change of the staff.
class COpKeySignatureIns : public CScoreAtomOperation
{
public:
    COpKeySignatureIns(CMeasure* measure, uint32_t id);

    COperation* CreateInverted() override;
    bool Execute() override;
    // Null when the measure already reaches an object with the identifier.
    static CKeySignatureChunk* DoIt(CMeasure* measure, uint32_t id);

private:
    friend class COpKeySignatureDel;
    COpKeySignatureIns() = default;
};

// Deletes a key; its measures fall to the key before it.
class COpKeySignatureDel : public CScoreAtomOperation
{
public:
    explicit COpKeySignatureDel(CKeySignatureChunk* key);

    COperation* CreateInverted() override;
    bool Execute() override;
    static bool DoIt(CKeySignatureChunk* key);

private:
    friend class COpKeySignatureIns;
    COpKeySignatureDel() = default;
};

class COpHideKeySignature : public CScoreAtomOperation
{
public:
    COpHideKeySignature(CKeySignatureChunk* key, bool hidden);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    COpHideKeySignature() = default;

    bool m_bNewHidden = false;
    bool m_bOldHidden = false;
};

// Numerator, denominator and show-change of the time signature that the
// system of the path holds.  The old denominator is the raw one (0 for the
// symbol forms).
class COpTimeSignatureChg : public CScoreAtomOperation
{
public:
    COpTimeSignatureChg(CTimeSignatureChunk* signature, int numerator, int denominator, bool showChange);

    COperation* CreateInverted() override;
    // False when the system holds no time signature.
    bool Execute() override;
    static void DoIt(CTimeSignatureChunk* signature, int numerator, int denominator, bool showChange);
    // The bars are as long after the change as before (a symbol form for
    // its numbers, 2/2 for 4/4, the show-change flag alone).
    bool KeepsBarLength() const;

private:
    COpTimeSignatureChg() = default;

    int m_nNewNumerator = 4;
    int m_nNewDenominator = 4;
    bool m_bNewShow = true;
    int m_nOldNumerator = 4;
    int m_nOldDenominator = 4;
    bool m_bOldShow = true;
};

// A new 4/4 time signature with the identifier at the system: it takes the
// system and the following systems that shared the system's old signature
// (or, when it had none, the following ones without any).  An old
// signature left without systems is not deleted: the score keeps it.
class COpTimeSignatureIns : public CScoreAtomOperation
{
public:
    COpTimeSignatureIns(CSystem* system, uint32_t id);

    COperation* CreateInverted() override;
    bool Execute() override;
    static CTimeSignatureChunk* DoIt(CSystem* system, uint32_t id);

private:
    friend class COpTimeSignatureDel;
    COpTimeSignatureIns() = default;
};

// Deletes the time signature of the path's system (its first system): the
// run falls back to the signature of the system before it, or to none.
class COpTimeSignatureDel : public CScoreAtomOperation
{
public:
    explicit COpTimeSignatureDel(CTimeSignatureChunk* signature);
    COpTimeSignatureDel(CPart* part, CSystem* system, uint32_t id);

    COperation* CreateInverted() override;
    // False when the system holds no time signature with the identifier.
    bool Execute() override;
    static bool DoIt(CTimeSignatureChunk* signature);

private:
    friend class COpTimeSignatureIns;
    COpTimeSignatureDel() = default;
};

class COpHideTimeSignature : public CScoreAtomOperation
{
public:
    COpHideTimeSignature(CTimeSignatureChunk* signature, bool hidden);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    COpHideTimeSignature() = default;

    bool m_bOldHidden = false;
    bool m_bNewHidden = false;
};

// The barline operations find the barline in their part by identifier.
class CBarlineAtomOperation : public CScoreAtomOperation
{
protected:
    CBarlineAtomOperation() = default;
    // The part of the system the barline ends, else the one it begins.
    void SetBarlinePath(CBarlineChunk* barline);
    // Resolves the part and the barline; null when either is gone.
    CBarlineChunk* FindBarline();
};

// One barline parameter (BarlineParamType).
class COpBarlineParam : public CBarlineAtomOperation
{
public:
    COpBarlineParam(CBarlineChunk* barline, int param, int value);

    COperation* CreateInverted() override;
    bool Execute() override;
    static void DoIt(CBarlineChunk* barline, int param, int value);

private:
    COpBarlineParam() = default;

    int m_nOldValue = 0;
    int m_nNewValue = 0;
    int m_nParam = 0;
};

// The set of endings that begin at a barline; the part's bars renumbered.
class COpBarlineAltRepeatNum : public CBarlineAtomOperation
{
public:
    COpBarlineAltRepeatNum(CBarlineChunk* barline, uint32_t mask);

    COperation* CreateInverted() override;
    bool Execute() override;
    static void DoIt(CBarlineChunk* barline, uint32_t mask);

private:
    COpBarlineAltRepeatNum() = default;

    uint32_t m_nNewMask = 0;
    uint32_t m_nOldMask = 0;
};

// Whether an ending ends at a barline; the part's bars renumbered.
class COpBarlineAltRepeatEnd : public CBarlineAtomOperation
{
public:
    COpBarlineAltRepeatEnd(CBarlineChunk* barline, bool end);

    COperation* CreateInverted() override;
    bool Execute() override;
    static void DoIt(CBarlineChunk* barline, bool end);

private:
    COpBarlineAltRepeatEnd() = default;

    bool m_bNewEnd = false;
    bool m_bOldEnd = false;
};

} // namespace qn
