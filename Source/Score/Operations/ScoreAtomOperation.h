// The base of every atomic score change.  An atom addresses its objects by
// an identifier path (part, system, staff, measure, chunk, sub-chunk,
// sub-sub-chunk) and finds them again whenever its pointers are stale, so it
// still works after the objects were deleted and re-created by undo.
#pragma once

#include "Undo/Operation.h"

#include <array>
#include <cstdint>

namespace qn {

class CChunk;
class CDurationChunk;
class CMeasure;
class CMeasureChunk;
class CNoteBaseChunk;
class CPart;
class CScore;
class CScoreObject;
class CStaff;
class CSystem;

class CScoreAtomOperation : public CAtomOperation
{
public:
    enum Level { kPart = 0, kSystem = 1, kStaff = 2, kMeasure = 3, kChunk = 4, kSubChunk = 5, kSubSubChunk = 6 };
    static constexpr int kLevels = 7;
    using IdPath = std::array<uint32_t, kLevels>;
    using PointerPath = std::array<CScoreObject*, kLevels>;

    using CAtomOperation::CAtomOperation;

    void InvalidatePointers() override { m_bPointersValid = false; }
    // The atom runs against the document's score (null without a document).
    void SetDocument(CQuillatone4Doc* document) override;
    void SetOverrideScore(CScore* score) override { SetScore(score); }
    // The system of the measure whose notes, stems, rests, texts or dynamic
    // marks the atom changes, or the systems of the slur, tie or hairpin
    // it changes (ScoreAtomReach.cpp); any other atom makes the extent
    // whole.
    void AddReach(CQuillatone4Doc* document, CEditExtent& extent) override;
    // Same nonzero join kind, a score atom too, and the same identifier path.
    bool IsTheSameKind(CAtomOperation* other) override;
    JoinKey GetJoinKey() const override { return MakeJoinKey(kJoinFamily, m_nIDs); }

    // Fill a path from a live object: its own identifiers and pointers (the
    // pointers then count as valid) or a second pair kept for another place.
    void SetPart(CPart* part, IdPath& ids, PointerPath& pointers);
    void SetSystem(CSystem* system, IdPath& ids, PointerPath& pointers, bool withPart);
    void SetStaff(CStaff* staff, IdPath& ids, PointerPath& pointers);
    void SetMeasure(CMeasure* measure, IdPath& ids, PointerPath& pointers);
    void SetPart(CPart* part) { SetPart(part, m_nIDs, m_pPointers); }
    void SetSystem(CSystem* system, bool withPart) { SetSystem(system, m_nIDs, m_pPointers, withPart); }
    void SetStaff(CStaff* staff) { SetStaff(staff, m_nIDs, m_pPointers); }
    void SetMeasure(CMeasure* measure) { SetMeasure(measure, m_nIDs, m_pPointers); }
    // Stores the object at a chunk level (4 to 6) of the own path.
    void SetChunk(int level, CScoreObject* object);
    // The own path down to a chunk of a measure (depth 1), to a stem or rest
    // in its vertical event (depth 2), to a note head of a stem (depth 3).
    void SetChunkPath(CMeasureChunk* chunk);
    void SetDurationPath(CDurationChunk* chunk);
    void SetNotePath(CNoteBaseChunk* note);
    void SetChunkDepth(int depth) { m_nChunkDepth = depth; }
    // The chunk's rank among the chunks at its position in its measure
    // (CMeasure::GetRank), -1 outside a measure: what a deletion keeps so
    // that its inverse files the chunk back in its place.
    static int RankOf(const CMeasureChunk* chunk);

    // Resolves an identifier path against the score; every pointer found is
    // written at once, also on the way to a failure.
    bool FindPointers(CScore* score, const IdPath& ids, PointerPath& pointers) const;
    void RemovePointers();

    // For inverses: the same path, score and depth, pointers left stale.
    void CopyPathTo(CScoreAtomOperation& other) const;

    CScore* GetScore() const { return m_pScore; }
    void SetScore(CScore* score) { m_pScore = score; }
    const IdPath& GetIDs() const { return m_nIDs; }
    bool ArePointersValid() const { return m_bPointersValid; }
    int GetChunkDepth() const { return m_nChunkDepth; }

    CPart* GetPartPtr() const;
    CSystem* GetSystemPtr() const;
    CStaff* GetStaffPtr() const;
    CMeasure* GetMeasurePtr() const;
    CChunk* GetChunkPtr(int level = kChunk) const;

protected:
    static constexpr uint32_t kJoinFamily = 1;

    // The first step of every Execute: resolve the own path when stale.
    bool EnsurePointers();

    IdPath m_nIDs{};
    PointerPath m_pPointers{};
    bool m_bPointersValid = false;
    CScore* m_pScore = nullptr;
    int m_nChunkDepth = 0;  // 0 measure, 1 chunk, 2 sub-chunk, 3 sub-sub-chunk
};

} // namespace qn
