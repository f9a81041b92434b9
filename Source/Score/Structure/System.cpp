#include "Score/Structure/System.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ScoreObjectList.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>
#include <map>
#include <vector>

namespace qn {

namespace {

// Pending rows: the measures, the part, the two barlines, the time
// signature.
enum { kMeasuresRow = 0, kPartRow = 1, kBarlinesRow = 2, kTimeSignatureRow = 3, kRows = 4 };

// The document property that makes a score play as written.
constexpr unsigned int kPlayAsWrittenProperty = 8321;

} // namespace

CSystem::CSystem(uint32_t id, int measures, CSystemManager* manager, int position)
    : CScoreObject(kType, id), m_nPosition(position), m_pSystemManager(manager),
      m_measures(static_cast<std::size_t>(measures > 0 ? measures : 0), nullptr)
{
}

CSystem::~CSystem()
{
    if (m_pHeldBackBy != nullptr)
        m_pHeldBackBy->ForgetSetupsHeldBack(this);
    if (CTimeSignatureChunk* signature = m_pTimeSignature) {
        m_pTimeSignature = nullptr;
        signature->DeassociateFromSystem(this, true);
    }
    if (CBarlineChunk* barline = m_pBegBarline) {
        m_pBegBarline = nullptr;
        barline->RemoveSelfFromSystem(this, nullptr);
    }
    if (CBarlineChunk* barline = m_pEndBarline) {
        m_pEndBarline = nullptr;
        barline->RemoveSelfFromSystem(this, nullptr);
    }
    // Each measure leaves its cell before it goes: a chunk going with it
    // may take its copy out of another measure of the system (a pedal
    // mark's on the other staff of a grand staff), which times the
    // system's measures again, and must not meet one already destroyed.
    for (CMeasure*& cell : m_measures) {
        CMeasure* measure = cell;
        cell = nullptr;
        delete measure;
    }
}

void CSystem::ReleaseGrid()
{
    if (CTimeSignatureChunk* signature = m_pTimeSignature)
        signature->DeassociateFromSystem(this, false);
    m_pTimeSignature = nullptr;
    m_pBegBarline = nullptr;
    m_pEndBarline = nullptr;
    std::fill(m_measures.begin(), m_measures.end(), nullptr);
}

CPart* CSystem::GetPart() const
{
    return m_pSystemManager != nullptr ? m_pSystemManager->GetPart() : nullptr;
}

CScore* CSystem::GetScore() const
{
    CPart* part = GetPart();
    return part != nullptr ? part->GetScore() : nullptr;
}

IPropertiesOwner* CSystem::GetDocProperties() const
{
    return m_pSystemManager != nullptr ? m_pSystemManager->GetDocProperties() : nullptr;
}

bool CSystem::IsFirst() const
{
    return m_pSystemManager != nullptr && m_pSystemManager->GetFirstSystem() == this;
}

CSystem* CSystem::GetNextSystem() const
{
    if (m_pEndBarline != nullptr)
        return m_pEndBarline->GetSystemAfter();
    return m_pSystemManager != nullptr ? m_pSystemManager->GetSystemRef(static_cast<unsigned long>(m_nPosition) + 1)
                                       : nullptr;
}

CSystem* CSystem::GetPrevSystem() const
{
    if (m_pBegBarline != nullptr)
        return m_pBegBarline->GetSystemBefore();
    if (m_pSystemManager == nullptr || m_nPosition < 1)
        return nullptr;
    return m_pSystemManager->GetSystemRef(static_cast<unsigned long>(m_nPosition) - 1);
}

void CSystem::SetMultiRest(int count)
{
    m_nMultiRest = count;
    ScoreTwin().SetMultiRest(this, count);
    if (m_pSystemManager != nullptr)
        m_pSystemManager->RenumberBarlines();
}

void CSystem::SetFavouriteWidth(int width)
{
    m_nFavouriteWidth = width < 1 ? 1 : width;
    m_nCurrentWidth = m_nFavouriteWidth;
}

void CSystem::SetCurrentWidthByFactor(double factor)
{
    const double width = m_nFavouriteWidth * factor;
    // A factor that is not a number, or one that leaves the int range,
    // keeps the favourite width.
    if (width == width && width > -2147483648.0 && width < 2147483647.0)
        m_nCurrentWidth = static_cast<int>(width);
    else
        m_nCurrentWidth = m_nFavouriteWidth;
}

int CSystem::GetFavouriteSystemParam(int param) const
{
    if (param >= kSystemDistance && param <= kTopOffset)
        return m_params[static_cast<std::size_t>(param)];
    if (param == kLockToTimeSignature)
        return m_bLockToTimeSignature ? 1 : 0;
    return 0;
}

void CSystem::SetFavouriteSystemParamDirect(int param, int value)
{
    if (param >= kSystemDistance && param <= kTopOffset)
        m_params[static_cast<std::size_t>(param)] = value;
    else if (param == kLockToTimeSignature && m_bLockToTimeSignature != (value != 0)) {
        m_bLockToTimeSignature = value != 0;
        // The twin plays the system at its new length (the metre's or its
        // content's) at once, and the systems after it later or earlier.
        if (!CScoreObjectTeardown::IsRunning())
            SetupLockToTimeSignatureInMIDI();
    }
}

bool CSystem::LockToTimeSignature() const
{
    const IPropertiesOwner* properties = GetDocProperties();
    if (properties != nullptr && properties->GetPropertyValue_int(kPlayAsWrittenProperty) == 1)
        return false;
    return m_bLockToTimeSignature;
}

void CSystem::UpdateFullTime()
{
    int full = 0;
    for (const CMeasure* measure : m_measures)
        if (measure != nullptr)
            full = std::max(full, static_cast<int>(measure->GetContentTimeWidth()));
    if (full == m_nFullTime)
        return;
    m_nFullTime = full;
    // The twin plays an unlocked system as long as its content: the systems
    // after it start elsewhere now, even when the measure that set the new
    // length has no twin to mark (an ossia's) or kept its events' times.
    ScoreTwin().MarkSystemTempo(this);
}

uint32_t CSystem::GetPickupTime() const
{
    if (!IsFirst())
        return 0;
    const CTimeSignatureChunk* time = GetTimeSignature();
    const uint32_t bar = time != nullptr ? static_cast<uint32_t>(std::max(time->GetTimeDuration(), 0))
                                         : static_cast<uint32_t>(kWholeNoteTime);
    std::map<uint32_t, int> votes;  // content length -> staves holding it
    std::vector<CMeasure::PlannedStart> starts;
    for (const CMeasure* measure : m_measures) {
        if (measure == nullptr)
            continue;
        const uint32_t content = measure->PlanTimePositions(starts);
        if (content >= bar)
            return 0;
        if (content > 0)
            ++votes[content];
    }
    uint32_t length = 0;
    int most = 0;
    // In increasing order: a later length wins only with more staves.
    for (const auto& [content, staves] : votes) {
        if (staves > most) {
            most = staves;
            length = content;
        }
    }
    return length;
}

uint32_t CSystem::PlanContentTime() const
{
    uint32_t content = 0;
    std::vector<CMeasure::PlannedStart> starts;
    for (const CMeasure* measure : m_measures)
        if (measure != nullptr)
            content = std::max(content, measure->PlanTimePositions(starts));
    return content;
}

void CSystem::CreateBasicSystem(CSystemManager* manager, const std::vector<CStaff*>& staves, uint32_t measureId,
                                int width)
{
    m_pSystemManager = manager;
    m_nFavouriteWidth = m_nCurrentWidth = width;
    m_nPosition = 0;
    if (staves.empty() || staves.front() == nullptr)
        return;
    auto* measure = new CMeasure(measureId);
    measure->CreateMeasure(this, true);
    measure->SetStaffDirect(staves.front());
    m_measures.push_back(measure);
    staves.front()->InsertMeasureAtPos(0, measure);
}

void CSystem::CreateSystem(CSystemManager* manager, const std::vector<CStaff*>& staves, int position, int width)
{
    m_pSystemManager = manager;
    m_nFavouriteWidth = m_nCurrentWidth = width;
    m_nPosition = position;
    for (CStaff* staff : staves) {
        auto* measure = new CMeasure(manager->GetIDGenerator().GetNewID());
        measure->CreateMeasure(this, true);
        measure->SetStaffDirect(staff);
        m_measures.push_back(measure);
        if (staff != nullptr)
            staff->InsertMeasureAtPos(position, measure);
    }
}

void CSystem::ChangeBarline(bool begin, CBarlineChunk* barline, CScoreObjectList* removed)
{
    CBarlineChunk*& side = begin ? m_pBegBarline : m_pEndBarline;
    CBarlineChunk* old = side;
    if (old == barline)
        return;
    side = barline;
    if (old != nullptr) {
        // Only the link on this side goes: the barline may still close the
        // neighbouring system.
        if (begin && old->m_pSystemAfter == this)
            old->RemoveSelfFromSystem(this, removed);
        else if (!begin && old->m_pSystemBefore == this)
            old->RemoveSelfFromSystem(this, removed);
    }
}

namespace {

// Re-times every measure of the system in staff order.  A measure's rhythm
// check reads the system's full time as the measures re-timed so far leave
// it (an unlocked system's measures must all last that long), so a later
// staff's new length can change what an earlier staff's check should have
// found: when the full time moved after some measure's check, every check
// runs again over the full time they all give, as a reload finds it.
void SetupMeasureTimes(CSystem& system, const std::vector<CMeasure*>& measures)
{
    bool moved = false;
    int seen = 0;
    bool first = true;
    for (CMeasure* measure : measures) {
        if (measure == nullptr)
            continue;
        measure->SetupTimePositions(false);
        moved = moved || (!first && system.GetFullTime() != seen);
        seen = system.GetFullTime();
        first = false;
    }
    if (!moved)
        return;
    for (CMeasure* measure : measures) {
        if (measure == nullptr)
            continue;
        bool systemWide = false;
        measure->SetHasErrorsDirect(measure->CheckForErrors(&systemWide));
        if (systemWide)
            system.MakeAllMeasuresError();
    }
}

} // namespace

void CSystem::SetupTimePositions()
{
    if (m_pSystemManager != nullptr)
        m_pSystemManager->NoteTimesSetUp(this);
    if (m_pSystemManager != nullptr && m_pSystemManager->AreSetupsBatched()) {
        m_bTimesPending = true;
        m_pSystemManager->NoteSetupsHeldBack(this);
        return;
    }
    m_bTimesPending = false;
    SetupMeasureTimes(*this, m_measures);
}

bool CSystem::HasHeldBackSetups() const
{
    return m_bTimesPending || std::any_of(m_measures.begin(), m_measures.end(), [](const CMeasure* measure) {
               return measure != nullptr && measure->HasHeldBackSetups();
           });
}

void CSystem::SetSystemManager(CSystemManager* manager)
{
    if (manager == m_pSystemManager)
        return;
    if (m_pHeldBackBy != nullptr)
        m_pHeldBackBy->ForgetSetupsHeldBack(this);
    m_pSystemManager = manager;
    if (manager != nullptr && HasHeldBackSetups())
        manager->NoteSetupsHeldBack(this);
}

void CSystem::RunBatchedSetups()
{
    if (m_bTimesPending) {
        m_bTimesPending = false;
        SetupMeasureTimes(*this, m_measures);
    }
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->RunBatchedSetups();
}

namespace {

// The barline connection values.
constexpr int kBreakPage = 1;
constexpr int kKeepInLine = 2;

int Connection(const CBarlineChunk* barline)
{
    return barline != nullptr ? barline->GetProperty(kBarlineParamBreak) : 0;
}

bool Records(const CScoreOperator* op)
{
    return op != nullptr && op->m_pUndoManager != nullptr;
}

} // namespace

bool CSystem::KeepInLineWithNext() const
{
    return Connection(m_pEndBarline) == kKeepInLine;
}

bool CSystem::KeepInLineWithPrev() const
{
    return Connection(m_pBegBarline) == kKeepInLine;
}

bool CSystem::BreakPageAfter() const
{
    return Connection(m_pEndBarline) == kBreakPage;
}

bool CSystem::BreakPageBefore() const
{
    return Connection(m_pBegBarline) == kBreakPage;
}

int CSystem::GetFavouriteWidthWithNextConnected() const
{
    long long width = m_nFavouriteWidth;
    // Each system counts once, even in a ring that a damaged file made.
    std::vector<const CSystem*> seen{this};
    for (const CSystem* system = this; system->KeepInLineWithNext();) {
        system = system->GetNextSystem();
        if (system == nullptr || std::find(seen.begin(), seen.end(), system) != seen.end())
            break;
        seen.push_back(system);
        width += system->GetFavouriteWidth();
    }
    return static_cast<int>(std::min<long long>(width, 2147483647LL));
}

void CSystem::Resize(CScoreOperator* op, int width)
{
    if (Records(op))
        op->ExecuteAtom(new COpSystemResize(this, width));
    else
        SetFavouriteWidth(width);
}

void CSystem::SetFavouriteSystemParam(CScoreOperator* op, int param, int value)
{
    if (param < kSystemDistance || param > kLockToTimeSignature)
        return;
    if (Records(op))
        op->ExecuteAtom(new COpSystemFavSysParam(this, static_cast<system_param>(param), value));
    else
        SetFavouriteSystemParamDirect(param, value);
}

CMeasure* CSystem::GetNoOssiaMeasureRef(int n) const
{
    for (CMeasure* measure : m_measures) {
        if (measure == nullptr || measure->GetStaff() == nullptr || measure->GetStaff()->IsOssia())
            continue;
        if (n-- == 0)
            return measure;
    }
    return nullptr;
}

int CSystem::GetUnhiddenMeasuresNum() const
{
    return static_cast<int>(std::count_if(m_measures.begin(), m_measures.end(),
                                          [](const CMeasure* m) { return m != nullptr && m->IsVisible(); }));
}

int CSystem::GetUnhiddenNoOssiaMeasuresNum() const
{
    return static_cast<int>(std::count_if(m_measures.begin(), m_measures.end(), [](const CMeasure* m) {
        return m != nullptr && m->IsVisible() && (m->GetStaff() == nullptr || !m->GetStaff()->IsOssia());
    }));
}

CMeasure* CSystem::GetFirstVisibleMeasure() const
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr && measure->IsVisible())
            return measure;
    return nullptr;
}

CMeasure* CSystem::GetLastVisibleMeasure() const
{
    for (auto it = m_measures.rbegin(); it != m_measures.rend(); ++it)
        if (*it != nullptr && (*it)->IsVisible())
            return *it;
    return nullptr;
}

void CSystem::UnhideAllMeasures()
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->SetVisibleDirect(true);
}

void CSystem::SetAllMeasuresUnhidden()
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->SetLaidOut(true);
}

void CSystem::UpdateVisibility(std::vector<bool>& flags) const
{
    if (flags.size() < m_measures.size())
        flags.resize(m_measures.size(), false);
    for (std::size_t i = 0; i < m_measures.size(); ++i)
        if (m_measures[i] != nullptr && m_measures[i]->IsVisible())
            flags[i] = true;
}

void CSystem::CreateAllMeasures()
{
    if (m_pSystemManager == nullptr)
        return;
    for (int i = 0; i < m_pSystemManager->GetNumOfStaffs() && i < GetNumOfMeasures(); ++i) {
        if (m_measures[static_cast<std::size_t>(i)] != nullptr)
            continue;
        auto* measure = new CMeasure(m_pSystemManager->GetIDGenerator().GetNewID());
        measure->CreateMeasure(this, m_pSystemManager->GetStaffRef(i));
    }
}

void CSystem::MakeAllMeasuresError()
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->SetHasErrorsDirect(true);
}

bool CSystem::HasErrorsOver(int count) const
{
    for (int i = 0; i < count && i < GetNumOfMeasures(); ++i)
        if (const CMeasure* measure = m_measures[static_cast<std::size_t>(i)])
            if (measure->HasErrors())
                return true;
    return false;
}

int CSystem::GetNumber() const
{
    return m_pBegBarline != nullptr ? m_pBegBarline->GetNumber() : 0;
}

CMeasure* CSystem::GetMeasureRef(int staffIndex) const
{
    return staffIndex >= 0 && staffIndex < GetNumOfMeasures() ? m_measures[static_cast<std::size_t>(staffIndex)]
                                                               : nullptr;
}

CStaff* CSystem::GetStaffRef(int staffIndex) const
{
    const CMeasure* measure = GetMeasureRef(staffIndex);
    return measure != nullptr ? measure->GetStaff() : nullptr;
}

bool CSystem::SetMeasure(int staffIndex, CMeasure* measure)
{
    if (staffIndex < 0 || staffIndex >= GetNumOfMeasures())
        return false;
    m_measures[static_cast<std::size_t>(staffIndex)] = measure;
    if (measure != nullptr)
        measure->SetSystemDirect(this);
    return true;
}

void CSystem::InsertMeasureAtPos(int staffIndex, CMeasure* measure)
{
    if (staffIndex < 0 || staffIndex > GetNumOfMeasures())
        staffIndex = GetNumOfMeasures();
    m_measures.insert(m_measures.begin() + staffIndex, measure);
    if (measure != nullptr)
        measure->SetSystemDirect(this);
}

CMeasure* CSystem::RemoveMeasureAtPos(int staffIndex)
{
    if (staffIndex < 0 || staffIndex >= GetNumOfMeasures())
        return nullptr;
    CMeasure* measure = m_measures[static_cast<std::size_t>(staffIndex)];
    m_measures[static_cast<std::size_t>(staffIndex)] = nullptr;
    return measure;
}

void CSystem::ReasignMeasuresToStaffs()
{
    if (m_pSystemManager == nullptr)
        return;
    std::vector<CMeasure*> ordered(static_cast<std::size_t>(m_pSystemManager->GetNumOfStaffs()), nullptr);
    for (CMeasure* measure : m_measures) {
        if (measure == nullptr)
            continue;
        const unsigned long index = m_pSystemManager->FindStaffPosition(measure->GetStaff());
        if (index < ordered.size())
            ordered[index] = measure;
    }
    m_measures = std::move(ordered);
}

int CSystem::FindMeasure(const CMeasure* measure) const
{
    if (measure == nullptr)
        return -1;
    const auto found = std::find(m_measures.begin(), m_measures.end(), measure);
    return found != m_measures.end() ? static_cast<int>(found - m_measures.begin()) : -1;
}

CMeasure* CSystem::FindMeasureByID(uint32_t id) const
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr && measure->GetID() == id)
            return measure;
    return nullptr;
}

void CSystem::Remove(CScoreOperator* op)
{
    const bool records = op != nullptr && op->m_pUndoManager != nullptr;
    // The staves whose names stand in this system (the first, or one that a
    // system inserted before it left them in): their names go on in the
    // first system that stays, as loading the score would put them.
    CSystemManager* manager = m_pSystemManager;
    std::vector<CStaff*> named;
    if (manager != nullptr && (GetPrevSystem() != nullptr || GetNextSystem() != nullptr))
        for (int i = 0; i < manager->GetNumOfStaffs(); ++i)
            if (CStaff* staff = manager->GetStaffRef(i))
                if (const CMetaEvChunk* name = staff->GetNameChunk();
                    name != nullptr && name->GetMeasure() != nullptr && name->GetMeasure()->GetSystem() == this)
                    named.push_back(staff);
    // A time signature that begins here goes on in the next system.  The
    // keys and clefs go on as each measure's removal carries them: the
    // clef in force at the end of the bar, not only the one at its start.
    if (CSystem* next = GetNextSystem())
        MoveTimeSignatureTo(op, next);
    RecordValuesForRecreation(op);
    for (int i = 0; i < GetNumOfMeasures(); ++i)
        if (CMeasure* measure = GetMeasureRef(i))
            measure->Remove(op);
    if (records) {
        // The begin barline goes with the system.
        if (m_pBegBarline != nullptr)
            m_pBegBarline->PrepareRemoval(op);
        op->ExecuteAtom(new COpSystemResize(this, kDefaultWidth));
        ScoreTwin().RemoveTempoTrackOwnEvents(this, op);
        op->ExecuteAtom(new COpSystemDel(this, true));
    } else {
        RemoveSelf(true, nullptr);
    }
    for (CStaff* staff : named)
        staff->UpdateNameChunk(records ? op : nullptr);
}

void CSystem::EmptyForRemoval(CScoreOperator* op)
{
    RecordValuesForRecreation(op);
    for (int i = 0; i < GetNumOfMeasures(); ++i)
        if (CMeasure* measure = GetMeasureRef(i))
            measure->EmptyForRemoval(op);
    if (op == nullptr || op->m_pUndoManager == nullptr)
        return;
    // Both barlines are re-created with the part.
    if (m_pBegBarline != nullptr)
        m_pBegBarline->PrepareRemoval(op);
    if (m_pEndBarline != nullptr && m_pEndBarline != m_pBegBarline)
        m_pEndBarline->PrepareRemoval(op);
    op->ExecuteAtom(new COpSystemResize(this, kDefaultWidth));
}

void CSystem::RecordValuesForRecreation(CScoreOperator* op)
{
    if (op == nullptr || op->m_pUndoManager == nullptr)
        return;
    // A time signature that begins here (and ends here: the next system
    // took its own) goes as an edit of its own, so that undo gives it back.
    if (m_pTimeSignature != nullptr && m_pTimeSignature->IsFirst(this))
        m_pTimeSignature->Remove(op, nullptr);
    // Set to the values undo's re-created system starts with, so that
    // undoing these restores them; the lock and the multi-measure rest
    // too, or undo would lose them.
    for (int param = kSystemDistance; param <= kTopOffset; ++param)
        op->ExecuteAtom(new COpSystemFavSysParam(this, static_cast<system_param>(param), 0));
    op->ExecuteAtom(new COpSystemFavSysParam(this, kLockToTimeSignature, 1));
    op->ExecuteAtom(new COpSystemSetMultiRest(this, 0));
}

void CSystem::RemoveSelf(bool dropBeginBarline, CScoreObjectList* removed)
{
    if (CSystemManager* manager = m_pSystemManager) {
        manager->RemoveSystemAndMeasures(this, dropBeginBarline, removed);
        // The manager no longer holds the system: it is this call's to delete.
        if (manager->FindSystemPosition(this) == CSystemManager::kNotFound) {
            if (removed != nullptr)
                removed->Add(this);
            delete this;
        }
        return;
    }
    for (CMeasure*& measure : m_measures) {
        if (measure != nullptr)
            measure->RemoveSelf(removed);
        measure = nullptr;
    }
    if (removed != nullptr)
        removed->Add(this);
    delete this;
}

void CSystem::Save(CENFSaver& saver, bool copyMode) const
{
    saver.StartObject(kType, GetID());
    const CPart* part = GetPart();
    PutENFNumber<uint32_t>(saver, part != nullptr ? part->GetID() : 0);
    PutENFNumber<uint32_t>(saver, m_pBegBarline != nullptr ? m_pBegBarline->GetID() : 0);
    PutENFNumber<uint32_t>(saver, m_pEndBarline != nullptr ? m_pEndBarline->GetID() : 0);
    PutENFNumber<uint32_t>(saver, m_pTimeSignature != nullptr ? m_pTimeSignature->GetID() : 0);
    PutENFNumber<int32_t>(saver, m_nMultiRest);
    saver.AddIDListCount(m_measures.size());
    for (const CMeasure* measure : m_measures)
        PutENFNumber<uint32_t>(saver, measure != nullptr ? measure->GetID() : 0);
    PutENFNumber<int32_t>(saver, m_nFavouriteWidth);
    PutENFNumber<int16_t>(saver, static_cast<int16_t>(m_params[kSystemDistance]));
    PutENFNumber<int32_t>(saver, m_params[kLeftIndent]);
    PutENFNumber<int32_t>(saver, m_params[kRightIndent]);
    PutENFNumber<int32_t>(saver, m_params[kStaffNamePos]);
    PutENFNumber<int32_t>(saver, m_params[kTopOffset]);
    PutENFNumber<uint8_t>(saver, m_bLockToTimeSignature ? 1 : 0);
    saver.FinishObject();
    for (const CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->Save(saver, copyMode);
    // The run's first system writes the signature after its measures.
    if (m_pTimeSignature != nullptr && m_pTimeSignature->IsFirst(this) && (!copyMode || m_pTimeSignature->IsToCopy()))
        m_pTimeSignature->Save(saver, copyMode);
}

void CSystem::PrepareLoadData()
{
    PrepareLoadRows(kRows);
    PendingIDs()[kPartRow].resize(1, 0);
    PendingIDs()[kBarlinesRow].resize(2, 0);
    PendingIDs()[kTimeSignatureRow].resize(1, 0);
}

void CSystem::Load(CENFLoader& loader)
{
    PrepareLoadData();
    PendingIDs()[kPartRow][0] = GetENFNumber<uint32_t>(loader);
    PendingIDs()[kBarlinesRow][0] = GetENFNumber<uint32_t>(loader);
    PendingIDs()[kBarlinesRow][1] = GetENFNumber<uint32_t>(loader);
    PendingIDs()[kTimeSignatureRow][0] = GetENFNumber<uint32_t>(loader);
    m_nMultiRest = GetENFNumber<int32_t>(loader);
    loader.LoadIDList(PendingIDs()[kMeasuresRow]);
    m_measures.assign(PendingIDs()[kMeasuresRow].size(), nullptr);
    // The width is read raw: users of it guard against widths below 1.
    m_nFavouriteWidth = m_nCurrentWidth = GetENFNumber<int32_t>(loader);
    m_params[kSystemDistance] = GetENFNumber<int16_t>(loader);
    m_params[kLeftIndent] = GetENFNumber<int32_t>(loader);
    m_params[kRightIndent] = GetENFNumber<int32_t>(loader);
    m_params[kStaffNamePos] = GetENFNumber<int32_t>(loader);
    m_params[kTopOffset] = GetENFNumber<int32_t>(loader);
    m_bLockToTimeSignature = GetENFNumber<uint8_t>(loader) != 0;
}

void CSystem::ConnectSelfTo(CScoreObject* object)
{
    if (object == nullptr || PendingIDs().size() < kRows)
        return;
    const uint32_t id = object->GetID();
    switch (object->GetType()) {
    case CBarlineChunk::kType: {
        // A barline takes the side that its own record names.
        auto* barline = static_cast<CBarlineChunk*>(object);
        if (id == PendingIDs()[kBarlinesRow][0] && m_pBegBarline == nullptr &&
            barline->GetSystemID_Load(false) == GetID() && barline->m_pSystemAfter == nullptr) {
            m_pBegBarline = barline;
            barline->m_pSystemAfter = this;
        }
        if (id == PendingIDs()[kBarlinesRow][1] && m_pEndBarline == nullptr &&
            barline->GetSystemID_Load(true) == GetID() && barline->m_pSystemBefore == nullptr) {
            m_pEndBarline = barline;
            barline->m_pSystemBefore = this;
        }
        break;
    }
    case CMeasure::kType: {
        // The measure must name this system itself.
        auto* measure = static_cast<CMeasure*>(object);
        if (measure->GetSystemID_Load() != GetID())
            break;
        const auto& ids = PendingIDs()[kMeasuresRow];
        const auto found = std::find(ids.begin(), ids.end(), id);
        if (found != ids.end())
            m_measures[static_cast<std::size_t>(found - ids.begin())] = measure;
        break;
    }
    case CTimeSignatureChunk::kType: {
        // A run of systems shares one signature: each names it; the grid
        // check refuses a signature shared by systems that are not a run of
        // one part.
        if (id != PendingIDs()[kTimeSignatureRow][0] || m_pTimeSignature != nullptr)
            break;
        auto* signature = static_cast<CTimeSignatureChunk*>(object);
        m_pTimeSignature = signature;
        signature->AssociateToSystem(this, false);
        break;
    }
    default:
        // The part places the system itself (CPart::ConnectSelfTo).
        break;
    }
}

void CSystem::ToCopy(bool toCopy)
{
    CScoreObject::ToCopy(toCopy);
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->ToCopy(toCopy);
    if (m_pTimeSignature != nullptr)
        m_pTimeSignature->ToCopy(toCopy);
}

bool CSystem::SelectedToCopy()
{
    bool any = false;
    for (CMeasure* measure : m_measures)
        if (measure != nullptr && measure->SelectedToCopy())
            any = true;
    if (m_pTimeSignature != nullptr && m_pTimeSignature->SelectedToCopy())
        any = true;
    CScoreObject::ToCopy(any);
    return any;
}

void CSystem::AddToList(CScoreObjectList& list)
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->AddToList(list);
    // The signature goes with the first system of its run, and only with
    // one of a part (a loaded system that no part took holds none).
    if (m_pTimeSignature != nullptr && m_pTimeSignature->IsFirst(this) && m_pSystemManager != nullptr)
        list.Add(m_pTimeSignature);
    list.Add(this);
}

void CSystem::SetTimeSignatureDirect(CTimeSignatureChunk* signature)
{
    // The signature that held the system has left it by now (through
    // CTimeSignatureChunk::AssociateToSystem).
    if (m_pTimeSignature == signature)
        return;
    m_pTimeSignature = signature;
    // Objects torn down together may have freed the measures' staves.
    if (CScoreObjectTeardown::IsRunning())
        return;
    ScoreTwin().ConvertSystemSignatures({this});
    bool wholeSystem = false;
    for (CMeasure* measure : m_measures) {
        if (measure == nullptr)
            continue;
        bool systemWide = false;
        if (measure->CheckForErrors(&systemWide)) {
            measure->SetHasErrorsDirect(true);
            wholeSystem = wholeSystem || systemWide;
        }
    }
    if (wholeSystem)
        MakeAllMeasuresError();
}

CTimeSignatureChunk* CSystem::SetTimeSignature(CScoreOperator* op, int numerator, int denominator)
{
    CTimeSignatureChunk* signature = m_pTimeSignature;
    if (signature != nullptr && signature->GetNumerator() == numerator && signature->GetDenominator() == denominator)
        return signature;
    if (signature == nullptr || !signature->IsFirst(this))
        CTimeSignatureChunk::InsertTimeSignature(
            op, this, NewScoreID(op, m_pSystemManager != nullptr ? &m_pSystemManager->GetIDGenerator() : nullptr));
    signature = m_pTimeSignature;
    if (signature != nullptr)
        signature->SetNumDenom(op, numerator, denominator, true);
    return signature;
}

int CSystem::GetTimeSignatureSize(int unit) const
{
    return m_pTimeSignature != nullptr && m_pTimeSignature->IsFirst(this) ? 2 * unit : 0;
}

void CSystem::ShowKeySignatureChanges(CScoreOperator* op)
{
    for (CMeasure* measure : m_measures) {
        CKeySignatureChunk* key = measure != nullptr ? measure->GetKeySignature() : nullptr;
        if (key != nullptr && key->IsFirst(measure))
            key->Set(op, key->GetAccidentalCount(), key->GetAccidentalKind(), true);
    }
}

void CSystem::ShowTimeSignatureChanges(CScoreOperator* op)
{
    if (m_pTimeSignature != nullptr && m_pTimeSignature->IsFirst(this))
        m_pTimeSignature->SetNumDenom(op, m_pTimeSignature->GetNumerator(), m_pTimeSignature->GetDenominator(), true);
}

namespace {

// The key change that begins in the measure, or null.
CKeySignatureChunk* KeyBeginningIn(CMeasure* measure)
{
    CKeySignatureChunk* key = measure != nullptr ? measure->GetKeySignature() : nullptr;
    return key != nullptr && key->IsFirst(measure) ? key : nullptr;
}

uint32_t NewID(CScoreOperator* op, CSystemManager* manager)
{
    return NewScoreID(op, manager != nullptr ? &manager->GetIDGenerator() : nullptr);
}

} // namespace

void CSystem::UnifyKeySignatures_BasedOnFirstStaff(CScoreOperator* op)
{
    CMeasure* reference = GetFirstVisibleMeasure();
    if (reference == nullptr)
        reference = GetMeasureRef(0);
    const CKeySignatureChunk* model = KeyBeginningIn(reference);
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures)) {
        if (measure == nullptr || measure == reference)
            continue;
        CKeySignatureChunk* key = KeyBeginningIn(measure);
        if (model == nullptr) {
            if (key != nullptr)
                key->Remove(op, nullptr);
            continue;
        }
        if (key == nullptr)
            key = CKeySignatureChunk::InsertKeySignature(op, NewID(op, m_pSystemManager), measure);
        if (key != nullptr)
            key->Set(op, model->GetAccidentalCount(), model->GetAccidentalKind(), model->GetShowChange());
    }
}

void CSystem::MoveTimeSignatureTo(CScoreOperator* op, CSystem* target)
{
    CTimeSignatureChunk* signature = m_pTimeSignature;
    if (target == nullptr || target == this || signature == nullptr || !signature->IsFirst(this))
        return;
    const CTimeSignatureChunk* own = target->GetTimeSignature();
    if (own != nullptr && own->IsFirst(target))
        return;
    // The raw values: a symbol form stays a symbol.
    const int numerator = signature->GetNumerator();
    const int denominator = signature->GetDenominator();
    const bool showChange = signature->GetShowChange();
    signature->Remove(op, nullptr);
    CTimeSignatureChunk* moved = CTimeSignatureChunk::InsertTimeSignature(op, target, NewID(op, m_pSystemManager));
    if (moved != nullptr)
        moved->SetNumDenom(op, numerator, denominator, showChange);
}

void CSystem::MoveSignaturesTo(CScoreOperator* op, CSystem* target)
{
    if (target == nullptr || target == this)
        return;
    CScopedScoreAction action(op);
    MoveTimeSignatureTo(op, target);
    // The keys and clefs that begin in this system's measures, staff by staff.
    const int staves = std::min(GetNumOfMeasures(), target->GetNumOfMeasures());
    for (int i = 0; i < staves; ++i)
        if (CMeasure* measure = GetMeasureRef(i))
            measure->MoveSignaturesTo(op, target->GetMeasureRef(i));
}

void CSystem::SetMultiRest(CScoreOperator* op, int count)
{
    const bool records = OperatorRecords(op);
    if (records)
        op->BeginOperation(kCaptionMultiRest);
    if (count != 0)
        for (CMeasure* measure : m_measures)
            if (measure != nullptr)
                measure->RemoveDurationChunks(op);
    if (records) {
        op->ExecuteAtom(new COpSystemSetMultiRest(this, count));
        op->FinishOperation();
    } else {
        COpSystemValue::DoIt(this, COpSystemValue::kMultiRest, 0, count);
    }
}

void CSystem::InsertWholeMeasureRest(CScoreOperator* op)
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->InsertWholeMeasureRest(op);
}

void CSystem::ShowAllMeasures(CScoreOperator* op)
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr && (measure->GetStaff() == nullptr || !measure->GetStaff()->IsOssia()))
            measure->Show(op, true);
}

void CSystem::Scale(CScoreOperator* op, int percent)
{
    // Every value from before the call.
    std::array<int, kTopOffset + 1> params{};
    for (int param = kSystemDistance; param <= kTopOffset; ++param)
        params[static_cast<std::size_t>(param)] =
            ScaleByPercent(GetFavouriteSystemParam(param), percent);
    const int width = ScaleByPercent(m_nFavouriteWidth, percent);
    for (int param = kSystemDistance; param <= kTopOffset; ++param)
        SetFavouriteSystemParam(op, param, params[static_cast<std::size_t>(param)]);
    Resize(op, width);
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->Scale(op, percent);
}

void CSystem::SetBarlineNumber(bool begin, int number)
{
    if (CBarlineChunk* barline = begin ? m_pBegBarline : m_pEndBarline)
        barline->SetNumber(number);
}

void CSystem::SetLoadPartID(uint32_t id)
{
    PrepareLoadData();
    PendingIDs()[kPartRow][0] = id;
}

void CSystem::AddMeasureID(uint32_t id)
{
    PrepareLoadData();
    PendingIDs()[kMeasuresRow].push_back(id);
    m_measures.push_back(nullptr);
}

void CSystem::SetBegBarlineID(uint32_t id)
{
    PrepareLoadData();
    PendingIDs()[kBarlinesRow][0] = id;
}

void CSystem::SetEndBarlineID(uint32_t id)
{
    PrepareLoadData();
    PendingIDs()[kBarlinesRow][1] = id;
}

void CSystem::SetTimeSignatureID(uint32_t id)
{
    PrepareLoadData();
    PendingIDs()[kTimeSignatureRow][0] = id;
}

bool CSystem::HasTimeSignatureID() const
{
    return PendingIDs().size() > kTimeSignatureRow && !PendingIDs()[kTimeSignatureRow].empty() &&
           PendingIDs()[kTimeSignatureRow][0] != 0;
}

} // namespace qn
