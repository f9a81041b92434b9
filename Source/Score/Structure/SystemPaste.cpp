// Pasting a copied system into a part, staff by staff through the
// instruments' voices, and relinking the visible staves of a system to
// other staff positions.  Every model change goes through the score
// operator.
#include "Score/Structure/System.h"

#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/StaffCheckBatch.h"
#include "Score/Structure/SystemManager.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace qn {

namespace {

// Whether the system or one before it has a time signature.
bool TimeSignatureUpTo(const CSystem* system)
{
    for (; system != nullptr; system = system->GetPrevSystem())
        if (system->GetTimeSignature() != nullptr)
            return true;
    return false;
}

// The time signature of the paste target when this system's does not begin
// here: none up to the target means the first later one moves to it.
void TakeLaterTimeSignature(CSystem* target, CScoreOperator* op, CPasteAssociationsMap* map,
                            const ClipboardData* options)
{
    if (TimeSignatureUpTo(target))
        return;
    for (CSystem* later = target->GetNextSystem(); later != nullptr; later = later->GetNextSystem()) {
        CTimeSignatureChunk* signature = later->GetTimeSignature();
        if (signature == nullptr)
            continue;
        signature->PasteCopyOfSelfToSystem(target, op, map, options);
        // Removed as a user's removal is, so that its undo gives the
        // signature back with its values, not a new one's.
        signature->Remove(op, nullptr);
        return;
    }
}

} // namespace

CSystem* CSystem::PasteCopyOfSelfToSystemManager(CSystemManager* manager, unsigned long& position,
                                                 CScoreOperator* op, CPasteAssociationsMap* map,
                                                 ClipboardData* options)
{
    if (manager == nullptr || options == nullptr)
        return nullptr;
    CScopedScoreAction action(op);
    // The target's staves check once, after the system's measures are in.
    const CStaffCheckBatch batch(manager, CStaffCheckBatch::Holds::StaffWalks);
    options->m_voiceUseCounts.fill(0);

    CSystem* target = options->m_bInsert ? nullptr : manager->GetSystemRef(position);
    if (target == nullptr) {
        target = manager->InsertNewSystem(op, position, options->m_bInsert ? options->m_bBefore : true);
        if (target == nullptr)
            return nullptr;
        target->Resize(op, m_nFavouriteWidth);
    }
    ++position;
    // The multi-measure rest comes first: setting one empties the measures,
    // and the music pasted after it is what the copied system holds (a
    // later one would take the pasted notes away while the symbols pasted
    // after the system still tie or slur them).
    target->SetMultiRest(op, m_nMultiRest);

    for (CMeasure* measure : std::vector<CMeasure*>(m_measures)) {
        if (measure == nullptr)
            continue;
        if (!measure->IsVisible() && !options->m_bHiddenMeasures && !options->m_bWholeStructure)
            continue;
        CMeasure* into = target->FindCreateMeasureForInstrument(measure->GetStaff(), op, *options);
        if (into == nullptr)
            continue;
        if (options->m_bReplace)
            into->RemoveAllFromRange(op, 0, 0, kLogicalWidth, false, false);
        measure->PasteCopyOfSelf(into, op, map, options, 0);
    }

    if (options->m_bWholeStructure || (options->m_bInsert && options->m_bWithSignatures)) {
        if (m_pTimeSignature != nullptr && m_pTimeSignature->IsFirst(this))
            m_pTimeSignature->PasteCopyOfSelfToSystem(target, op, map, options);
        else
            TakeLaterTimeSignature(target, op, map, options);
        for (int param : {kSystemDistance, kStaffNamePos})
            target->SetFavouriteSystemParam(op, param, GetFavouriteSystemParam(param));
        const CSystem* indents = this;
        if (!options->m_bWholeStructure) {
            indents = target->GetNextSystem() != nullptr ? target->GetNextSystem() : target->GetPrevSystem();
        }
        if (indents != nullptr)
            for (int param : {kLeftIndent, kRightIndent})
                target->SetFavouriteSystemParam(op, param, indents->GetFavouriteSystemParam(param));
    }
    if (!options->m_bWholeStructure) {
        CBarlineChunk* from = options->m_bBefore ? m_pBegBarline : m_pEndBarline;
        CBarlineChunk* onto = options->m_bBefore ? target->GetBegBarline() : target->GetEndBarline();
        if (from != nullptr && onto != nullptr)
            from->PasteCopyOfSelfToBarlineChunk(onto, op, map, options);
    }
    return target;
}

CMeasure* CSystem::FindCreateMeasureForInstrument(const CStaff* copiedStaff, CScoreOperator* op,
                                                  ClipboardData& options)
{
    CSystemManager* manager = GetSystemManager();
    if (copiedStaff == nullptr || manager == nullptr)
        return nullptr;
    const int voice = options.MapVoice(copiedStaff->GetTemplateIndex());
    const int used = options.UseCount(voice);
    int seen = 0;
    // Ossia staves share their staff's instrument but take no paste of it.
    for (CMeasure* measure : m_measures) {
        const CStaff* staff = measure != nullptr ? measure->GetStaff() : nullptr;
        if (staff == nullptr || staff->IsOssia() || staff->GetTemplateIndex() != voice)
            continue;
        if (seen++ == used) {
            options.CountUse(voice);
            return measure;
        }
    }
    const auto append = static_cast<unsigned long>(manager->GetNumOfStaffs());
    CStaff* staff = manager->InsertNewStaff(op, kStaffNormal, append);
    if (staff == nullptr)
        return nullptr;
    staff->SetTemplateIndex(op, voice);
    staff->SetNameAndNameAbbr(op, copiedStaff->GetOwnName(), copiedStaff->GetAbbreviation());
    staff->SetBracketing(op, copiedStaff->GetBracketing());
    options.CountUse(voice);
    return staff->GetMeasure(m_nPosition);
}

namespace {

// The exchanges that give the k-th visible ordinary measure to ordinary
// staff map[k], as (source, destination) pairs in the order to make them;
// none when the map does not fit the system.
std::optional<std::vector<std::pair<int, int>>> PlanRelink(const CSystem& system, const int* map, int count)
{
    std::vector<const CMeasure*> ordinary;
    for (int j = 0; const CMeasure* measure = system.GetNoOssiaMeasureRef(j); ++j)
        ordinary.push_back(measure);
    const int staves = static_cast<int>(ordinary.size());
    if (count < 0 || count != system.GetUnhiddenNoOssiaMeasuresNum() || (count > 0 && map == nullptr))
        return std::nullopt;
    for (int k = 0; k < count; ++k)
        if (map[k] < 0 || map[k] >= staves)
            return std::nullopt;

    // Moves by source staff; equal sources keep their order.
    std::multimap<int, int> moves;
    for (int j = 0, k = 0; j < staves; ++j) {
        if (!ordinary[static_cast<std::size_t>(j)]->IsVisible())
            continue;
        if (map[k] != j)
            moves.emplace(j, map[k]);
        ++k;
    }
    // An exchange of s and d brings what must go on from d to g onto s: the
    // move d -> g becomes s -> g.  A map the relink dialog does not build
    // (not increasing) could make such moves chase each other forever, so
    // the moves added are bounded.
    const int limit = staves * staves + staves;
    int added = 0;
    for (auto move = moves.begin(); move != moves.end(); ++move) {
        const int s = move->first;
        const int d = move->second;
        if (d == -1 || d == s || !ordinary[static_cast<std::size_t>(d)]->IsVisible())
            continue;
        std::vector<int> onward;
        for (auto [from, to] = moves.equal_range(d); from != to; ++from)
            if (from->second != -1 && added + static_cast<int>(onward.size()) < limit) {
                onward.push_back(from->second);
                from->second = -1;
            }
        for (int g : onward) {
            moves.emplace(s, g);
            ++added;
        }
    }
    std::vector<std::pair<int, int>> exchanges;
    for (const auto& [s, d] : moves)
        if (d != -1 && d != s)
            exchanges.emplace_back(s, d);
    return exchanges;
}

} // namespace

void CSystem::RelinkStaves(const int* map, int count, CScoreOperator* op, int level)
{
    CSystemManager* manager = GetSystemManager();
    if (manager == nullptr || !PlanRelink(*this, map, count))
        return;
    // A map that leaves every measure where it is changes nothing: no step
    // to undo (the relink dialog's OK with its checks as they were).
    bool moves = false;
    for (const CSystem* system = this; system != nullptr && !moves;
         system = level == kRelinkFollowing ? system->GetNextSystem() : nullptr) {
        const auto exchanges = PlanRelink(*system, map, count);
        if (!exchanges)
            break;
        moves = !exchanges->empty();
    }
    if (!moves)
        return;
    CScopedScoreAction action(op);
    // The measures take the clefs in force on their new staves; undoing the
    // moves gives their events the clefs of the old ones back, and the
    // pitches that notes without a clef telling theirs played (recorded
    // first, so that they are given back last).
    CPart* part = manager->GetPart();
    const bool recordClefs = OperatorRecords(op) && part != nullptr;
    if (recordClefs) {
        for (int j = 0; CMeasure* measure = GetNoOssiaMeasureRef(j); ++j)
            CClefChunk::RecordUntoldPitches(op, measure);
        op->ExecuteAtom(new COpPartClefRecalculation(part));
    }
    for (CSystem* system = this; system != nullptr;
         system = level == kRelinkFollowing ? system->GetNextSystem() : nullptr) {
        const auto exchanges = PlanRelink(*system, map, count);
        if (!exchanges)
            break;
        for (const auto& [s, d] : *exchanges) {
            CStaff* first = manager->GetNoOssiaStaffRef(s);
            CStaff* second = manager->GetNoOssiaStaffRef(d);
            if (first == nullptr || second == nullptr)
                continue;
            SwapMeasures(op, first, system, second, system);
            SwapMeasureOssias(op, first, system, second, system);
        }
    }
    if (recordClefs)
        op->ExecuteAtom(new COpPartClefRecalculation(part));
    else
        COpPartClefRecalculation::DoIt(part);
}

} // namespace qn
