// Atoms of spanning symbols: creation and deletion of the data and of its
// markers, attaching and detaching chunks, moving the data to another staff,
// and the changes of its values (hidden flag, base pitch, voice, uncommon
// name, generic property, arc points, trill value and accidental, slur
// extension).  Most address the data by the staff path (part, staff, the
// data's identifier at the chunk level, depth 0) and find it in the staff's
// list on every execution: a missing data fails the atom.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"
#include "Score/Operations/ScoreAtomOperation.h"
#include "Score/Spanning/LongChunkData.h"

#include <cstdint>

namespace qn {

class CLongChunkEnd;

// The data of the identifier on any staff of the part; null when none.
CLongChunkData* FindLongChunkInPart(const CPart* part, uint32_t id);

// The common part of the atoms that address a data on its staff.
class CLongChunkAtom : public CScoreAtomOperation
{
public:
    using CScoreAtomOperation::CScoreAtomOperation;

protected:
    // The staff path of the data.
    void SetDataPath(CLongChunkData* data);
    // Resolves the path and finds the data in the staff; null when missing.
    CLongChunkData* FindData();
};

// Creates the data of a kind by its code and puts it into the staff.
class COpLongChunkCreate : public CLongChunkAtom
{
public:
    COpLongChunkCreate(CStaff* staff, uint32_t type, uint32_t id, LongChunkSubType subType);

    COperation* CreateInverted() override;
    bool Execute() override;
    // False, nothing created, for a code no kind answers or an identifier
    // the staff already lists.
    static bool DoIt(CStaff* staff, uint32_t type, uint32_t id, LongChunkSubType subType);

private:
    friend class COpLongChunkDel;
    COpLongChunkCreate() = default;

    uint32_t m_nType = 0;
    LongChunkSubType m_nSubType = kLongChunkNoSubType;
    int m_nIndex = -1;  // the place in the staff's list (undo of a deletion); -1 appends
};

// Deletes the data (its direct Remove); succeeds also when it is gone.
class COpLongChunkDel : public CLongChunkAtom
{
public:
    explicit COpLongChunkDel(CLongChunkData* data);

    COperation* CreateInverted() override;
    bool Execute() override;
    static bool DoIt(CLongChunkData* data);

private:
    friend class COpLongChunkCreate;
    COpLongChunkDel() = default;

    uint32_t m_nType = 0;
    LongChunkSubType m_nSubType = kLongChunkNoSubType;
    int m_nIndex = -1;
};

// Creates a marker in a measure and links it to its data (found in the
// measure's staff, else in any staff of the part).
class COpLongChunkEndCreate : public CScoreAtomOperation
{
public:
    COpLongChunkEndCreate(CLongChunkData* data, CMeasure* measure, uint32_t type, uint32_t id, int position);

    COperation* CreateInverted() override;
    bool Execute() override;
    // False, nothing created, when the data refuses the marker.  The
    // marker goes after `rank` of the chunks at the position (negative:
    // after all of them).
    static bool DoIt(CLongChunkData* data, CMeasure* measure, uint32_t type, uint32_t id, int position,
                     int rank = -1);

private:
    friend class COpLongChunkEndDel;
    COpLongChunkEndCreate() = default;

    uint32_t m_nType = 0;
    int m_nPosition = 0;
    int m_nRank = -1;  // among the chunks at the position; -1: last
};

// Removes a marker from its measure and destroys it.
class COpLongChunkEndDel : public CScoreAtomOperation
{
public:
    explicit COpLongChunkEndDel(CLongChunkEnd* marker);

    COperation* CreateInverted() override;
    bool Execute() override;
    static bool DoIt(CLongChunkEnd* marker);

private:
    friend class COpLongChunkEndCreate;
    COpLongChunkEndDel() = default;

    uint32_t m_nType = 0;
    int m_nPosition = 0;
    int m_nRank = -1;
};

// Attaches (detaches) a chunk to the data by the data's kind: a stem to a
// beam or tremolo, a note to a tie or glissando, a step to a long pedal.
class COpLongChunkAssociate : public CScoreAtomOperation
{
public:
    COpLongChunkAssociate(CLongChunkData* data, CChunk* chunk);

    COperation* CreateInverted() override;
    bool Execute() override;
    static bool DoIt(CLongChunkData* data, CChunk* chunk);
    // The identifier of the data the chunk joins or leaves.
    uint32_t GetDataID() const { return m_nDataID; }

protected:
    friend class COpLongChunkDeassociate;
    COpLongChunkAssociate() = default;
    // The data and the attached chunk of the path; false when missing or
    // the kind attaches nothing.
    bool Resolve(CLongChunkData*& data, CChunk*& chunk);
    // The path of the chunk and the data's identifier.
    void SetPaths(CLongChunkData* data, CChunk* chunk);
    // Depth from the identifiers (inverses).
    void SetDepthFromIDs();

    uint32_t m_nDataID = 0;
    // The side the chunk leaves (kinds with sides, as the tie) or its
    // place in the data's list (a pedal's steps, a beam's stems), so that the undo of a
    // deassociation puts it back there; -1: any side.
    int m_nSide = -1;
};

class COpLongChunkDeassociate : public COpLongChunkAssociate
{
public:
    COpLongChunkDeassociate(CLongChunkData* data, CChunk* chunk);

    COperation* CreateInverted() override;
    bool Execute() override;
    static bool DoIt(CLongChunkData* data, CChunk* chunk);

private:
    friend class COpLongChunkAssociate;
    COpLongChunkDeassociate() = default;
};

// Moves the data from its staff's list into another staff's: at the end of
// it, or (undoing a move) back to the place it had there.
class COpLongChunkChangeStaff : public CLongChunkAtom
{
public:
    COpLongChunkChangeStaff(CLongChunkData* data, CStaff* target);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    COpLongChunkChangeStaff() = default;

    IdPath m_nTargetIDs{};
    PointerPath m_pTargetPointers{};
    int m_nSourceIndex = -1;  // its place in the source's list (-1: not known)
    int m_nTargetIndex = -1;  // its place in the target's list (-1: the end)
};

class COpHideLongChunk : public CLongChunkAtom
{
public:
    COpHideLongChunk(CLongChunkData* data, bool hide);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    COpHideLongChunk() = default;

    bool m_bOldHidden = false;
    bool m_bNewHidden = false;
};

// The base pitch; changes of one symbol in one action join.
class COpLongChunkBasePitchEx : public CLongChunkAtom
{
public:
    COpLongChunkBasePitchEx(CLongChunkData* data, int pitchEx);

    COperation* CreateInverted() override;
    bool Execute() override;
    bool IsJoinableWith(COperation* newer) override;
    bool JoinWith(COperation* newer) override;

private:
    COpLongChunkBasePitchEx();

    int m_nNewPitch = 0;
    int m_nOldPitch = 0;
};

// The voice, then the symbol re-associates its stems.
class COpLongChunkVoice : public CLongChunkAtom
{
public:
    COpLongChunkVoice(CLongChunkData* data, int voice);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    COpLongChunkVoice() = default;

    int m_nOldVoice = -1;
    int m_nNewVoice = -1;
};

class COpLongChunkUncommonName : public CLongChunkAtom
{
public:
    COpLongChunkUncommonName(CLongChunkData* data, const CString& name);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    COpLongChunkUncommonName() = default;

    CString m_strOldName;
    CString m_strNewName;
};

// A generic property; changes of one property in one action join.
class COpLongChunkProperty : public CLongChunkAtom
{
public:
    COpLongChunkProperty(CLongChunkData* data, LongChunkProperty property, int value);

    COperation* CreateInverted() override;
    bool Execute() override;
    bool IsJoinableWith(COperation* newer) override;
    bool JoinWith(COperation* newer) override;

private:
    COpLongChunkProperty();

    LongChunkProperty m_nProperty = kLongChunkMainValue;
    int m_nOldValue = 0;
    int m_nNewValue = 0;
};

// One control point 0 to 3 of an arc (slur or tie); changes of one point
// in one action join.
class COpArcChangePoint : public CLongChunkAtom
{
public:
    COpArcChangePoint(CLongChunkData* arc, int index, CPoint point);

    COperation* CreateInverted() override;
    bool Execute() override;
    bool IsJoinableWith(COperation* newer) override;
    bool JoinWith(COperation* newer) override;
    static bool DoIt(CLongChunkData* arc, int index, CPoint point);

private:
    COpArcChangePoint();

    int m_nIndex = 0;
    CPoint m_oldPoint{0, 0};
    CPoint m_newPoint{0, 0};
};

// The value of a kind ('tri-' speed, 'tri-' accidental, 'slu-' extension).
class COpLongChunkKindValue : public CLongChunkAtom
{
public:
    COpLongChunkKindValue(CLongChunkData* data, uint32_t kind, LongChunkValue which, int value);

    COperation* CreateInverted() override;
    bool Execute() override;
    static bool DoIt(CLongChunkData* data, uint32_t kind, LongChunkValue which, int value);

    int GetOldValue() const { return m_nOldValue; }
    int GetNewValue() const { return m_nNewValue; }

protected:
    COpLongChunkKindValue() = default;
    // A new atom of the same class for the inverse.
    virtual COpLongChunkKindValue* MakeEmpty() const = 0;

    uint32_t m_nKind = 0;
    LongChunkValue m_nWhich = LongChunkValue::kTrillValue;
    int m_nOldValue = 0;
    int m_nNewValue = 0;
};

// The trill's speed.
class COpTrillChangeValue : public COpLongChunkKindValue
{
public:
    COpTrillChangeValue(CLongChunkData* trill, int value);

private:
    COpTrillChangeValue() = default;
    COpLongChunkKindValue* MakeEmpty() const override { return new COpTrillChangeValue(); }
};

// The trill's accidental byte.
class COpTrillChangeAccdt : public COpLongChunkKindValue
{
public:
    COpTrillChangeAccdt(CLongChunkData* trill, int accidental);

private:
    COpTrillChangeAccdt() = default;
    COpLongChunkKindValue* MakeEmpty() const override { return new COpTrillChangeAccdt(); }
};

// The slur's playback extension: value and option in one word (the value,
// with bit 7 set when the option is off).
class COpSlurExtendDurationValue : public COpLongChunkKindValue
{
public:
    COpSlurExtendDurationValue(CLongChunkData* slur, int value, bool on);
    static constexpr int Word(int value, bool on) { return (value & 0x7F) | (on ? 0 : 0x80); }

private:
    COpSlurExtendDurationValue() = default;
    COpLongChunkKindValue* MakeEmpty() const override { return new COpSlurExtendDurationValue(); }
};

} // namespace qn
