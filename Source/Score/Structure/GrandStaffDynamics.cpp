// Dynamics shared by a grand staff.  A dynamic mark written between the two
// staves of a piano part applies to both hands; the part keeps it on one
// staff and gives the other a hidden copy, which playback reads as if the
// mark were written there too.  Hidden marks are never mirrored, so copies
// are not mirrored back.
#include "Score/Structure/SystemManager.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Spanning/CrescendoChunkData.h"
#include "Score/Spanning/DynamicCommonChunkData.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Structure/BracketingInfo.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"

#include <list>
#include <vector>

namespace qn {

namespace {

// The highest base pitch of a mark below the upper staff, and the lowest
// of a mark above the lower staff: the marks between the two staves.
constexpr int kHighestBelowUpperStaff = 0x88003FF;
constexpr int kLowestAboveLowerStaff = 0x8800400;

bool InGrandStaff(const CStaff* staff)
{
    return staff != nullptr && (staff->GetBracketing() & kGrandStaffGroup.member) != 0;
}

// The bass clef, its octave forms and the F clef on the middle line.
bool BeginsWithFClef(const CMeasure* measure)
{
    const CClefChunk* clef = measure != nullptr ? measure->GetBeginingClef() : nullptr;
    if (clef == nullptr)
        return false;
    const ClefType type = clef->GetClefType();
    return type == kClefBass || type == kClefBassOttavaAlta || type == kClefBassOttavaBassa ||
           type == kClefBaritoneF;
}

// The system position of the chunk's measure, -1 when it has none.
int SystemPositionOf(const CMeasureChunk* chunk)
{
    const CMeasure* measure = chunk != nullptr ? chunk->GetMeasure() : nullptr;
    const CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    return system != nullptr ? system->GetPosition() : -1;
}

} // namespace

CStaff* CSystemManager::FindGrandStaffPartner(const CStaff* staff, int position) const
{
    if (!InGrandStaff(staff) || staff->GetSystemManager() != this)
        return nullptr;
    const int index = staff->GetIndex();
    CStaff* candidate = nullptr;
    if (BeginsWithFClef(staff->GetMeasure(position))) {
        // The lower staff: its partner is above, unless that one is a bass
        // staff as well.
        candidate = index > 0 ? GetStaffRef(index - 1) : nullptr;
        if (candidate != nullptr && BeginsWithFClef(candidate->GetMeasure(position)))
            return nullptr;
    } else {
        candidate = index + 1 < GetNumOfStaffs() ? GetStaffRef(index + 1) : nullptr;
        if (candidate == nullptr || !BeginsWithFClef(candidate->GetMeasure(position)))
            return nullptr;
    }
    return InGrandStaff(candidate) ? candidate : nullptr;
}

void CSystemManager::CreateDynaSymbolChunkForGrandStaff(CScoreOperator* op, CDynaSymbolChunk* mark)
{
    CMeasure* measure = mark != nullptr ? mark->GetMeasure() : nullptr;
    if (measure == nullptr || !InGrandStaff(measure->GetStaff()))
        return;
    const int basePitch = mark->GetBasePitchEx();
    if (BeginsWithFClef(measure) ? basePitch < kLowestAboveLowerStaff : basePitch > kHighestBelowUpperStaff)
        return;
    const int position = SystemPositionOf(mark);
    const CStaff* partner = FindGrandStaffPartner(measure->GetStaff(), position);
    CMeasure* target = partner != nullptr ? partner->GetMeasure(position) : nullptr;
    if (target == nullptr)
        return;
    CScopedScoreAction action(op);
    CDynaSymbolChunk* copy = CDynaSymbolChunk::Create(op, target, mark->GetKind(), mark->GetLogicalPos());
    if (copy == nullptr)
        return;
    copy->SetBasePitchEx(op, basePitch);
    copy->SetHidden(op, true);
}

void CSystemManager::CreateDynaLongChunkForGrandStaff(CScoreOperator* op, CLongChunkEnd* beginMarker)
{
    const CMeasure* measure = beginMarker != nullptr ? beginMarker->GetMeasure() : nullptr;
    if (measure == nullptr)
        return;
    const int beginPosition = SystemPositionOf(beginMarker);
    const CStaff* partner = FindGrandStaffPartner(measure->GetStaff(), beginPosition);
    if (partner == nullptr)
        return;
    auto* data = dynamic_cast<CDynamicCommonChunkData*>(beginMarker->GetOwner());
    const CLongChunkEnd* endMarker = data != nullptr ? data->GetEndChunk() : nullptr;
    if (endMarker == nullptr)
        return;
    CMeasure* m1 = partner->GetMeasure(beginPosition);
    CMeasure* m2 = partner->GetMeasure(SystemPositionOf(endMarker));
    if (m1 == nullptr || m2 == nullptr)
        return;
    const int p1 = beginMarker->GetLogicalPos();
    const int p2 = endMarker->GetLogicalPos();
    const LongChunkSubType sub = data->GetSubType();

    CScopedScoreAction action(op);
    CLongChunkData* copy = nullptr;
    if (beginMarker->GetType() == CHairpinChunkData::kBeginType)
        copy = CHairpinChunkData::Create(op, m1, p1, m2, p2, sub);
    else
        copy = CCrescendoChunkData::Create(op, m1, p1, m2, p2, sub);
    if (copy == nullptr)
        return;
    copy->CopyParametersFrom(op, data);
    copy->SetHidden(op, true);
    if (CLongChunkEnd* begin = copy->GetBeginChunk())
        begin->SetHidden(op, true);
    if (CLongChunkEnd* end = copy->GetEndChunk())
        end->SetHidden(op, true);
}

void CSystemManager::SetupDynamics(CScoreOperator* op)
{
    CScopedScoreAction action(op);
    for (int s = 0; s < GetNumOfStaffs(); ++s) {
        const CStaff* staff = GetStaffRef(s);
        for (int k = 0; staff != nullptr && k < staff->GetNumOfMeasures(); ++k) {
            const CMeasure* measure = staff->GetMeasure(k);
            if (measure == nullptr)
                continue;
            // The copies made meanwhile stay out of the walk.
            const std::vector<CMeasureChunk*> chunks(measure->GetChunks().begin(), measure->GetChunks().end());
            for (CMeasureChunk* chunk : chunks) {
                if (!measure->Contains(chunk) || chunk->IsHidden())
                    continue;
                const uint32_t type = chunk->GetType();
                if (type == CCrescendoChunkData::kBeginType || type == CHairpinChunkData::kBeginType) {
                    if (auto* marker = dynamic_cast<CLongChunkEnd*>(chunk))
                        CreateDynaLongChunkForGrandStaff(op, marker);
                } else if (type == CDynaSymbolChunk::kType) {
                    if (auto* mark = dynamic_cast<CDynaSymbolChunk*>(chunk))
                        CreateDynaSymbolChunkForGrandStaff(op, mark);
                }
            }
        }
    }
    for (int s = 0; s < GetNumOfStaffs(); ++s)
        if (CStaff* staff = GetStaffRef(s))
            staff->RecalculateDynamicsInfo();
}

} // namespace qn
