// Editing commands over a whole part: the system manager hands each one to
// every staff or every system in order, and decides the toggles (beaming,
// vertical alignment) and the clean-up after deleting the selection.
#include "Score/Structure/SystemManager.h"

#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Editor/HighlightedObjects.h"
#include "Score/Pagging/PunctuationArranger.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Spanning/SpansOfDeletedStems.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace qn {

namespace {

// The staves (systems) as they are when a command starts: a command that
// removes one still visits each of the others once.
std::vector<CStaff*> StavesOf(const CSystemManager& manager)
{
    std::vector<CStaff*> staves;
    for (int i = 0; i < manager.GetNumOfStaffs(); ++i)
        if (CStaff* staff = manager.GetStaffRef(i))
            staves.push_back(staff);
    return staves;
}

std::vector<CSystem*> SystemsOf(const CSystemManager& manager)
{
    std::vector<CSystem*> systems;
    for (unsigned long i = 0; i < manager.GetNumOfSystems(); ++i)
        if (CSystem* system = manager.GetSystemRef(i))
            systems.push_back(system);
    return systems;
}

template <typename F>
void ForEachStaff(const CSystemManager& manager, F&& f)
{
    for (CStaff* staff : StavesOf(manager))
        f(staff);
}

// Every staff is asked; true when any answered true.
template <typename F>
bool AnyStaff(const CSystemManager& manager, F&& f)
{
    bool any = false;
    for (CStaff* staff : StavesOf(manager))
        any = f(staff) || any;
    return any;
}

template <typename F>
void ForEachSystem(const CSystemManager& manager, F&& f)
{
    for (CSystem* system : SystemsOf(manager))
        f(system);
}

// Runs the step on every staff inside a progress range of one step per
// staff (no range without a progress interface).
template <typename F>
void ForEachStaffWithProgress(const CSystemManager& manager, CProgressInterface* progress, F&& f)
{
    const std::vector<CStaff*> staves = StavesOf(manager);
    if (progress != nullptr)
        progress->BeginSubproces(static_cast<int>(staves.size()));
    for (CStaff* staff : staves) {
        f(staff);
        if (progress != nullptr)
            progress->Step();
    }
    if (progress != nullptr)
        progress->EndSubproces();
}

} // namespace

// ---------------------------------------------------------------------------
// Over the staves

void CSystemManager::SplitVoices(CScoreOperator* op)
{
    ForEachStaff(*this, [op](CStaff* staff) { staff->SplitVoices(op); });
}

void CSystemManager::SwapStems(CScoreOperator* op)
{
    ForEachStaff(*this, [op](CStaff* staff) { staff->SwapStems(op); });
}

void CSystemManager::HalfBeamDirection(CScoreOperator* op)
{
    ForEachStaff(*this, [op](CStaff* staff) { staff->HalfBeamDirection(op); });
}

void CSystemManager::DeleteSelectedArticulations(CScoreOperator* op)
{
    ForEachStaff(*this, [op](CStaff* staff) { staff->DeleteSelectedArticulations(op); });
}

void CSystemManager::DefaultVoices(CScoreOperator* op)
{
    ForEachStaff(*this, [op](CStaff* staff) { staff->DefaultVoices(op); });
}

void CSystemManager::VerticalAlignment_join(CScoreOperator* op)
{
    ForEachStaff(*this, [op](CStaff* staff) { staff->VerticalAlignment_join(op); });
}

void CSystemManager::VerticalAlignment_split(CScoreOperator* op)
{
    ForEachStaff(*this, [op](CStaff* staff) { staff->VerticalAlignment_split(op); });
}

void CSystemManager::InsertArticulationToSelectedStems(CScoreOperator* op, ArticulationType type, bool above)
{
    ForEachStaff(*this, [=](CStaff* staff) { staff->InsertArticulationToSelectedStems(op, type, above); });
}

void CSystemManager::SetNoteheadsInSelected(CScoreOperator* op, int head)
{
    ForEachStaff(*this, [=](CStaff* staff) { staff->SetNoteheadsInSelected(op, head); });
}

bool CSystemManager::FlipStems(CScoreOperator* op)
{
    return AnyStaff(*this, [op](CStaff* staff) { return staff->FlipStems(op); });
}

bool CSystemManager::NormalizeVelocity(CScoreOperator* op, double factor)
{
    return AnyStaff(*this, [=](CStaff* staff) { return staff->NormalizeVelocity(op, factor); });
}

bool CSystemManager::NormalizeTempo(CScoreOperator* op, double factor)
{
    return AnyStaff(*this, [=](CStaff* staff) { return staff->NormalizeTempo(op, factor); });
}

bool CSystemManager::ClearVelocity(CScoreOperator* op)
{
    return AnyStaff(*this, [op](CStaff* staff) { return staff->ClearVelocity(op); });
}

bool CSystemManager::ClearTempo(CScoreOperator* op)
{
    return AnyStaff(*this, [op](CStaff* staff) { return staff->ClearTempo(op); });
}

void CSystemManager::ChangeAllHearpins(CScoreOperator* op, int begin, int end, LongChunkSubType subType)
{
    ForEachStaff(*this, [=](CStaff* staff) { staff->ChangeAllHearpins(op, begin, end, subType); });
}

void CSystemManager::ChangeAllCrescendos(CScoreOperator* op, int begin, int end, LongChunkSubType subType)
{
    ForEachStaff(*this, [=](CStaff* staff) { staff->ChangeAllCrescendos(op, begin, end, subType); });
}

void CSystemManager::ChangeAllAccelDescelValues(CScoreOperator* op, int begin, int end, LongChunkSubType subType)
{
    ForEachStaff(*this, [=](CStaff* staff) { staff->ChangeAllAccelDescelValues(op, begin, end, subType); });
}

void CSystemManager::ChangeAllSlurs(CScoreOperator* op, int value, bool on)
{
    ForEachStaff(*this, [=](CStaff* staff) { staff->ChangeAllSlurs(op, value, on); });
}

void CSystemManager::ChangeAllTrillsProp(CScoreOperator* op, int value)
{
    ForEachStaff(*this, [=](CStaff* staff) { staff->ChangeAllTrillsProp(op, value); });
}

void CSystemManager::ChangeAllDynamicSymbolsVolumes(CScoreOperator* op, int volume, int kind)
{
    ForEachStaff(*this, [=](CStaff* staff) { staff->ChangeAllDynamicSymbolsVolumes(op, volume, kind); });
}

void CSystemManager::ChangeAllTempos(CScoreOperator* op, int value, int kind)
{
    ForEachStaff(*this, [=](CStaff* staff) { staff->ChangeAllTempos(op, value, kind); });
}

void CSystemManager::ChangeAllArpeggioProperties(CScoreOperator* op, unsigned char property)
{
    ForEachStaff(*this, [=](CStaff* staff) { staff->ChangeAllArpeggioProperties(op, property); });
}

void CSystemManager::ChangeAllStemsProperty(CScoreOperator* op, StemParamType param, int value, bool stems,
                                            bool rests)
{
    ForEachStaff(*this, [=](CStaff* staff) { staff->ChangeAllStemsProperty(op, param, value, stems, rests); });
}

void CSystemManager::ChangeAllTupletsText(CScoreOperator* op, int actual, int normal, const CString& text)
{
    ForEachStaff(*this, [&](CStaff* staff) { staff->ChangeAllTupletsText(op, actual, normal, text); });
}

void CSystemManager::AutoTuplets(CScoreOperator* op, const CDurString& pattern, int actual, int normal,
                                 const std::string& text, AutoTupletsGroup group)
{
    ForEachStaff(*this, [&](CStaff* staff) { staff->AutoTuplets(op, pattern, actual, normal, text, group); });
}

void CSystemManager::UnifyKeySignatures_BasedOnFirstMeasure(CScoreOperator* op)
{
    ForEachStaff(*this, [op](CStaff* staff) { staff->UnifyKeySignatures_BasedOnFirstMeasure(op); });
}

void CSystemManager::UnifyClefSigns_BasedOnFirstMeasure(CScoreOperator* op, bool force)
{
    ForEachStaff(*this, [=](CStaff* staff) { staff->UnifyClefSigns_BasedOnFirstMeasure(op, force); });
}

void CSystemManager::CorrectLongSymbols(CScoreOperator* op)
{
    ForEachStaff(*this, [op](CStaff* staff) { staff->CorrectLongSymbols(op); });
}

void CSystemManager::SetupDistancesInHiddenMeasures(CScoreOperator* op)
{
    ForEachStaff(*this, [op](CStaff* staff) { staff->SetupDistancesInHiddenMeasures(op); });
}

void CSystemManager::SetupClefsKeysInFirstHiddenMeasures(CScoreOperator* op)
{
    ForEachStaff(*this, [op](CStaff* staff) { staff->SetupClefKeyInFirstHiddenMeasure(op); });
}

void CSystemManager::SetFavouriteMeasureDistancesForStaff(CScoreOperator* op, uint32_t staffId, int top, int bottom,
                                                          int line)
{
    if (CStaff* staff = FindStaffByID(staffId))
        staff->SetFavouriteMeasureDistances(op, top, bottom, line);
}

void CSystemManager::CheckLongSymbols()
{
    ForEachStaff(*this, [](CStaff* staff) { staff->CheckLongSymbols(); });
}

void CSystemManager::RecalculateLongSymbols()
{
    ForEachStaff(*this, [](CStaff* staff) { staff->RecalculateLongSymbols(); });
}

void CSystemManager::EndCheckBatch(bool setupsToo)
{
    if (m_nCheckBatchDepth == 0)
        return;
    const bool setupsEnd = setupsToo && m_nSetupBatchDepth > 0 && --m_nSetupBatchDepth == 0;
    const bool checksEnd = --m_nCheckBatchDepth == 0;
    // The content first (times, clefs and accidentals), then the symbols
    // and dynamics that read it.
    if (setupsEnd || checksEnd)
        RunHeldBackSetups();
    if (checksEnd)
        ForEachStaff(*this, [](CStaff* staff) { staff->RunBatchedChecks(); });
}

void CSystemManager::EndSetupBatch()
{
    if (m_nSetupBatchDepth == 0 || --m_nSetupBatchDepth > 0)
        return;
    RunHeldBackSetups();
}

void CSystemManager::NoteSetupsHeldBack(CSystem* system)
{
    if (system == nullptr || system->GetSystemManager() != this || system->m_pHeldBackBy == this)
        return;
    if (system->m_pHeldBackBy != nullptr)
        system->m_pHeldBackBy->ForgetSetupsHeldBack(system);
    m_heldBack.insert(system);
    system->m_pHeldBackBy = this;
}

void CSystemManager::ForgetSetupsHeldBack(CSystem* system)
{
    if (system == nullptr || system->m_pHeldBackBy != this)
        return;
    m_heldBack.erase(system);
    system->m_pHeldBackBy = nullptr;
}

void CSystemManager::ForgetAllSetupsHeldBack()
{
    for (CSystem* system : m_heldBack)
        system->m_pHeldBackBy = nullptr;
    std::unordered_set<CSystem*>().swap(m_heldBack);
}

void CSystemManager::RunHeldBackSetups()
{
    const auto inPlace = [this](const CSystem* system) {
        const int position = system->GetPosition();
        return position >= 0 && static_cast<std::size_t>(position) < m_systems.size() &&
               m_systems[static_cast<std::size_t>(position)].get() == system;
    };
    // The kept systems stand for every system only when each is where its
    // position says and nothing is held back while they run (a batch of
    // set-ups still open holds back what a run sets up again, which the
    // walk over every system then meets further on).
    if (AreSetupsBatched() || !std::all_of(m_heldBack.begin(), m_heldBack.end(), inPlace)) {
        for (const auto& system : m_systems)
            if (system != nullptr)
                system->RunBatchedSetups();
        // A system outside its place keeps what it holds for a later walk.
        for (auto it = m_heldBack.begin(); it != m_heldBack.end();) {
            CSystem* system = *it;
            if (inPlace(system) && !system->HasHeldBackSetups()) {
                system->m_pHeldBackBy = nullptr;
                it = m_heldBack.erase(it);
            } else {
                ++it;
            }
        }
        return;
    }
    // A fresh set each time: one that held a whole import keeps its buckets.
    std::vector<CSystem*> held(m_heldBack.begin(), m_heldBack.end());
    ForgetAllSetupsHeldBack();
    std::sort(held.begin(), held.end(),
              [](const CSystem* a, const CSystem* b) { return a->GetPosition() < b->GetPosition(); });
    for (CSystem* system : held)
        system->RunBatchedSetups();
}

void CSystemManager::RecalculateAllVEs()
{
    ForEachStaff(*this, [](CStaff* staff) { staff->RecalculateAllVEs(); });
}

void CSystemManager::RemoveUselessClefs(CScoreOperator* op, CProgressInterface* progress)
{
    ForEachStaffWithProgress(*this, progress, [op](CStaff* staff) { staff->RemoveUselessClefs(op); });
}

void CSystemManager::RemoveDuplicateSignatures(CScoreOperator* op, CProgressInterface* progress)
{
    ForEachStaffWithProgress(*this, progress, [op](CStaff* staff) { staff->RemoveDuplicateSignatures(op); });
}

int CSystemManager::GetMinPitchexForChunks(uint32_t type, bool selectedOnly) const
{
    int lowest = INT_MAX;
    for (CStaff* staff : StavesOf(*this))
        lowest = std::min(lowest, staff->GetMinPitchexForChunks(type, selectedOnly));
    return lowest;
}

// ---------------------------------------------------------------------------
// Over the systems

void CSystemManager::ClearSelection()
{
    ForEachSystem(*this, [](CSystem* system) { system->ClearSelection(); });
}

thread_local long CSystemManager::s_nUnhighlightVisits = 0;

namespace {

// The measure whose walk over its chunks reaches the object (a measure is
// its own), or null.
CMeasure* MeasureWalkedFor(CScoreObject* object)
{
    if (auto* measure = dynamic_cast<CMeasure*>(object))
        return measure;
    if (auto* note = dynamic_cast<CNoteBaseChunk*>(object))
        return note->GetParentMeasure();
    if (auto* stem = dynamic_cast<CDurationChunk*>(object))
        return stem->GetParentMeasure();
    if (auto* chunk = dynamic_cast<CMeasureChunk*>(object))
        return chunk->GetMeasure();
    return nullptr;
}

} // namespace

bool CSystemManager::UnhighlightKept()
{
    for (const CHighlightedObjects::SKeptObject& kept : CHighlightedObjects::StillHighlighted()) {
        if (auto* data = dynamic_cast<CLongChunkData*>(kept.object)) {
            CStaff* staff = data->GetStaff();
            if (staff == nullptr)
                return false;
            if (staff->GetSystemManager() != this)
                continue;
            if (staff->FindLongChunkByID(data->GetID()) != data && staff->GetLongChunkIndex(data) < 0)
                return false;
            data->Unhighlight();
            ++s_nUnhighlightVisits;
        } else {
            CMeasure* measure = MeasureWalkedFor(kept.object);
            CStaff* staff = measure != nullptr ? measure->GetStaff() : nullptr;
            if (staff == nullptr)
                return false;
            if (staff->GetSystemManager() != this)
                continue;
            if (measure->GetSystem() == nullptr || staff->FindMeasure(measure) < 0)
                return false;
            measure->UnhighlightAll();
            ++s_nUnhighlightVisits;
        }
        // Not reached through its measure or staff: the walk decides.
        if (kept.own && kept.object->CScoreObject::IsHighlighted())
            return false;
        if (kept.measure && static_cast<CMeasure*>(kept.object)->CMeasure::IsMeasureHighlighted())
            return false;
    }
    return true;
}

void CSystemManager::UnhighlightAll()
{
    // Nothing of any score is highlighted: the walk would clear nothing.
    if (!CHighlightedObjects::Any())
        return;
    // Every flag on was set through the kept objects, so clearing theirs
    // where the walk would reach them is the walk's whole work.
    if (!UnhighlightKept()) {
        ForEachSystem(*this, [](CSystem* system) {
            s_nUnhighlightVisits += system->GetNumOfMeasures();
            system->UnhighlightAll();
        });
        ForEachStaff(*this, [](CStaff* staff) {
            s_nUnhighlightVisits += static_cast<long>(staff->GetLongChunks().size());
            staff->UnhighlightAll();
        });
    }
    CHighlightedObjects::ForgetCleared();
}

void CSystemManager::FindSelectedChunks(CSelection* selection)
{
    ForEachSystem(*this, [selection](CSystem* system) { system->FindSelectedChunks(selection); });
}

int CSystemManager::CalculateNumVEsWithSelection() const
{
    int count = 0;
    for (CSystem* system : SystemsOf(*this))
        count += system->CalculateNumVEsWithSelection();
    return count;
}

void CSystemManager::Punctuate(CScoreOperator* op)
{
    ForEachSystem(*this, [op](CSystem* system) { system->Punctuate(op); });
}

bool CSystemManager::ApplyAutoSpaceInAllMeasures(CScoreOperator* op)
{
    Punctuate(op);
    return true;
}

bool CSystemManager::ApplyAutoSpaceInSelectedMeasures(CScoreOperator* op)
{
    bool any = false;
    for (CSystem* system : SystemsOf(*this))
        if (system->HasSelectedMeasures()) {
            system->Punctuate(op);
            any = true;
        }
    return any;
}

bool CSystemManager::ApplyAutoBeamsInSelectedMeasures(CScoreOperator* op)
{
    bool any = false;
    for (CSystem* system : SystemsOf(*this))
        any = system->ApplyAutoBeamsInSelectedMeasures(op) || any;
    return any;
}

void CSystemManager::RemoveTextStyle(CScoreOperator* op, int style)
{
    ForEachSystem(*this, [=](CSystem* system) { system->RemoveTextStyle(op, style); });
}

void CSystemManager::SetTextStyleToSelectedTexts(CScoreOperator* op, int style)
{
    ForEachSystem(*this, [=](CSystem* system) { system->SetTextStyleToSelectedTexts(op, style); });
}

void CSystemManager::UnifyKeySignatures_BasedOnFirstStaff(CScoreOperator* op)
{
    ForEachSystem(*this, [op](CSystem* system) { system->UnifyKeySignatures_BasedOnFirstStaff(op); });
}

void CSystemManager::SetupLockToTimeSignatureInMIDI()
{
    ForEachSystem(*this, [](CSystem* system) { system->SetupLockToTimeSignatureInMIDI(); });
}

void CSystemManager::RecalculateTextSizes(CDC* dc)
{
    ForEachSystem(*this, [dc](CSystem* system) { system->RecalculateTextsSizes(dc); });
}

void CSystemManager::SetSystemDistances(CScoreOperator* op, int distance)
{
    ForEachSystem(*this, [=](CSystem* system) { system->SetFavouriteSystemParam(op, CSystem::kSystemDistance, distance); });
}

void CSystemManager::ResizeAllSystemsInPercent(int percent)
{
    ForEachSystem(*this, [percent](CSystem* system) {
        const int64_t width = static_cast<int64_t>(system->GetFavouriteWidth()) * percent / 100;
        system->Resize(nullptr, static_cast<int>(std::clamp<int64_t>(width, INT_MIN, INT_MAX)));
    });
}

namespace {

// The systems `first` to `last` (-1: the first / the last) of the manager.
std::vector<CSystem*> SystemRange(const CSystemManager& manager, int first, int last)
{
    std::vector<CSystem*> systems = SystemsOf(manager);
    const int from = first == -1 ? 0 : first;
    const int to = last == -1 ? static_cast<int>(systems.size()) - 1 : last;
    std::vector<CSystem*> range;
    for (int i = std::max(from, 0); i <= to && i < static_cast<int>(systems.size()); ++i)
        range.push_back(systems[static_cast<std::size_t>(i)]);
    return range;
}

} // namespace

void CSystemManager::FindAllChunks(CSelection* selection, int first, int last, int flag)
{
    for (CSystem* system : SystemRange(*this, first, last))
        system->FindAllChunks(selection, flag);
}

void CSystemManager::FindAllMeasures(CSelection* selection, int first, int last, int flag)
{
    for (CSystem* system : SystemRange(*this, first, last))
        system->FindAllMeasures(selection, flag);
}

// ---------------------------------------------------------------------------
// Commands that decide

void CSystemManager::BeamNotes(CScoreOperator* op)
{
    for (CStaff* staff : StavesOf(*this)) {
        if (!staff->HasSelected(CStemChunk::kType) && !staff->HasSelected(CTabulatureStemChunk::kType))
            continue;
        if (!staff->UnBeamNotes(op)) {
            for (int voice = 0; voice < CStaff::kVoices; ++voice)
                staff->BeamNotes(op, voice, false);
            for (int voice = 0; voice < CStaff::kVoices; ++voice)
                staff->BeamNotes(op, voice, true);
        }
        staff->UnBeamSingleNotes(op);
        staff->RemoveUnusedLongs(op);
    }
}

void CSystemManager::VerticalAlignment(CScoreOperator* op)
{
    const int selected = CalculateNumVEsWithSelection();
    if (selected == 1)
        VerticalAlignment_split(op);
    else if (selected > 1)
        VerticalAlignment_join(op);
}

void CSystemManager::DeleteSelected(CScoreOperator* op)
{
    // Slurs and the other symbols over the deleted notes go with them.
    CSpansOfDeletedStems spans(StavesOf(*this));
    for (CSystem* system : SystemsOf(*this)) {
        system->DeleteSelected(op);
        if (!system->IsHidden())
            continue;
        if (GetNumOfSystems() < 2) {
            RemoveAllButOne(op);
            spans.RemoveEmptied(op, StavesOf(*this));
            return;
        }
        system->Remove(op);
    }
    spans.RemoveEmptied(op, StavesOf(*this));
    if (CSystem* first = GetFirstSystem())
        first->ReorderVoices(op, false);
}

void CSystemManager::GetVoiceUsage(unsigned short* masks) const
{
    if (masks == nullptr)
        return;
    int i = 0;
    for (CStaff* staff : StavesOf(*this)) {
        if (staff->GetKind() != kStaffNormal)
            continue;
        for (int voice = 0; voice < CStaff::kVoices; ++voice) {
            const auto bit = static_cast<unsigned short>(1u << voice);
            if (staff->ContainsVoice(voice))
                masks[i] = static_cast<unsigned short>(masks[i] | bit);
            else
                masks[i] = static_cast<unsigned short>(masks[i] & ~bit);
        }
        ++i;
    }
}

void CSystemManager::GetVoiceUsage(int (*usage)[4]) const
{
    if (usage == nullptr)
        return;
    std::fill(&usage[0][0], &usage[0][0] + kVoiceUsageRows * 4, 0);
    const std::vector<CStaff*> staves = StavesOf(*this);
    for (std::size_t s = 0; s < staves.size() && s < static_cast<std::size_t>(kVoiceUsageRows); ++s)
        for (int voice = 0; voice < CStaff::kVoices; ++voice)
            usage[s][voice] = staves[s]->ContainsVoice(voice) ? 1 : 0;
}

void CSystemManager::RemoveVoice(CScoreOperator* op, int (*usage)[4])
{
    if (usage == nullptr)
        return;
    const std::vector<CStaff*> staves = StavesOf(*this);
    for (std::size_t s = 0; s < staves.size() && s < static_cast<std::size_t>(kVoiceUsageRows); ++s)
        for (int voice = 0; voice < CStaff::kVoices; ++voice)
            if (usage[s][voice] == 0)
                staves[s]->RemoveVoice(op, nullptr, nullptr, voice);
}

void CSystemManager::RemoveEmptyOssias(CScoreOperator* op)
{
    for (CStaff* staff : StavesOf(*this))
        if (staff->GetKind() != kStaffNormal && !staff->ManageOssiaStaff(op))
            staff->Remove(op);
}

// ---------------------------------------------------------------------------
// Staff and system members the part-wide commands use

bool CStaff::HasSelected(uint32_t type) const
{
    return std::any_of(m_measures.begin(), m_measures.end(),
                       [type](const CMeasure* measure) { return measure != nullptr && measure->HasSelected(type); });
}

void CSystem::Punctuate(CScoreOperator* op)
{
    SetupTimePositions();
    const IPropertiesOwner* properties = GetDocProperties();
    const bool constrained = properties == nullptr || properties->GetPropertyValue_bool(kConstrainWidthsProperty);
    CPunctuationArranger(this, op, !constrained, 0, INT_MAX).Punctuate();
}

void CSystem::SetupLockToTimeSignatureInMIDI()
{
    ScoreTwin().SetLockToTimeSignature(this, LockToTimeSignature());
}

} // namespace qn
