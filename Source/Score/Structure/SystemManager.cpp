#include "Score/Structure/SystemManager.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ScoreObjectList.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ScoreContext.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/TempoChange.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VisitingVe.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/StaffCheckBatch.h"
#include "Score/Structure/System.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qn {

namespace {

// The meta-event type of a staff's name.
constexpr int kStaffNameMeta = CMidiChunk::kMetaTrackName;

// The chunks of a measure at a position that a file holds (copies of
// others left out), as ranks count them.
int ChunksAt(const CMeasure& measure, int position)
{
    int count = 0;
    for (const CMeasureChunk* chunk : measure.GetChunks())
        if (chunk->GetLogicalPos() == position && !CMeasure::IsCopyOfAnother(chunk))
            ++count;
    return count;
}

// A staff-name event of a measure with the chunks of its moment before and
// after it.
struct RankedName
{
    CMidiChunk* name;
    int before;
    int after;
};

// The staff-name events of a measure, in their order (none without one).
std::vector<RankedName> StaffNameEvents(const CMeasure* measure)
{
    std::vector<RankedName> names;
    if (measure == nullptr)
        return names;
    for (CMidiChunk* name = measure->GetFirstMidiChunk(CMetaEvChunk::kType, kStaffNameMeta); name != nullptr;
         name = measure->GetNextMidiChunk(name, CMetaEvChunk::kType, kStaffNameMeta)) {
        const int before = measure->GetRank(name);
        names.push_back({name, before, ChunksAt(*measure, name->GetLogicalPos()) - 1 - before});
    }
    return names;
}

// The document property that holds the number of the first bar.
constexpr unsigned int kFirstBarNumberProperty = 8242;
// The width of the system of a new part made from scratch.
constexpr int kNewPartSystemWidth = 100;

// Puts the object into its slot, growing the array to reach it.  False
// when the slot is taken or the object already belongs to a manager.
template <typename T>
bool PlaceInSlot(std::vector<std::unique_ptr<T>>& cells, int index, T* object)
{
    if (index < 0 || object == nullptr || object->GetSystemManager() != nullptr)
        return false;
    if (static_cast<std::size_t>(index) >= cells.size())
        cells.resize(static_cast<std::size_t>(index) + 1);
    if (cells[static_cast<std::size_t>(index)])
        return false;
    cells[static_cast<std::size_t>(index)].reset(object);
    return true;
}

} // namespace

CSystemManager::CSystemManager(CScoreIdGenerator& generator) : m_generator(generator) {}

CSystemManager::~CSystemManager()
{
    // The whole grid goes: its measures are not re-timed and re-checked as
    // their symbols leave one by one (each removal would re-time its whole
    // system), and a stem that leaves its beam does not lay its heads and
    // its event out again.  The batch is never run.
    m_bGoing = true;
    BeginSetupBatch();
    m_staves.clear();
    ForgetAllSetupsHeldBack();
    ReleaseSignaturesOfGrid();
    m_systems.clear();
    // A system on its way out may have noted itself again: gone now.
    m_heldBack.clear();
}

void CSystemManager::ReleaseSignaturesOfGrid()
{
    // Each signature lets go of all its measures (systems) in one walk; one
    // by one, every departure would walk the rest of the list again.
    std::vector<CKeySignatureChunk*> keys;
    std::unordered_map<CKeySignatureChunk*, std::unordered_set<CMeasure*>> keyMeasures;
    std::vector<CTimeSignatureChunk*> times;
    std::unordered_map<CTimeSignatureChunk*, std::unordered_set<CSystem*>> timeSystems;
    for (const auto& system : m_systems) {
        if (!system)
            continue;
        if (CTimeSignatureChunk* time = system->GetTimeSignature()) {
            auto& systems = timeSystems[time];
            if (systems.empty())
                times.push_back(time);
            systems.insert(system.get());
        }
        for (int i = 0; i < system->GetNumOfMeasures(); ++i) {
            CMeasure* measure = system->GetMeasureRef(i);
            CKeySignatureChunk* key = measure != nullptr ? measure->GetKeySignature() : nullptr;
            if (key == nullptr)
                continue;
            auto& measures = keyMeasures[key];
            if (measures.empty())
                keys.push_back(key);
            measures.insert(measure);
        }
    }
    for (CKeySignatureChunk* key : keys)
        key->DeassociateFromMeasures(keyMeasures[key]);
    for (CTimeSignatureChunk* time : times)
        time->DeassociateFromSystems(timeSystems[time]);
}

std::vector<CStaff*> CSystemManager::StaffList() const
{
    std::vector<CStaff*> staves;
    staves.reserve(m_staves.size());
    for (const auto& staff : m_staves)
        staves.push_back(staff.get());
    return staves;
}

void CSystemManager::CreateSystemManager(CPart* part)
{
    m_pPart = part;
    InsertNewStaff(m_generator.GetNewID(), kStaffNormal, 0);
    InsertNewSystem(0, kNewPartSystemWidth, kBarlineSingle);
    RenumberBarlines();
}

void CSystemManager::CreateSystemManager(CPart* part, uint32_t staffId, uint32_t systemId, uint32_t measureId,
                                         uint32_t beginBarlineId, uint32_t endBarlineId)
{
    m_pPart = part;
    if (staffId != 0)
        InsertNewStaff(staffId, kStaffNormal, 0);
    if (systemId != 0)
        CreateFirstSystem(systemId, measureId, beginBarlineId, endBarlineId);
    RenumberBarlines();
}

CSystem* CSystemManager::CreateFirstSystem(uint32_t systemId, uint32_t measureId, uint32_t beginBarlineId,
                                           uint32_t endBarlineId)
{
    m_systems.push_back(std::make_unique<CSystem>(systemId));
    CSystem* system = m_systems.back().get();
    system->CreateBasicSystem(this, StaffList(), measureId, CSystem::kDefaultWidth);
    system->SetPosition(static_cast<int>(m_systems.size()) - 1);
    if (beginBarlineId != 0)
        (new CBarlineChunk(beginBarlineId, m_pPart, kBarlineSingle))->InsertSelfToSystem(system, true);
    if (endBarlineId != 0)
        (new CBarlineChunk(endBarlineId, m_pPart, kBarlineSingle))->InsertSelfToSystem(system, false);
    RenumberBarlines();
    return system;
}

void CSystemManager::CreateEmptySystemManager(CPart* part, int staffCount, int systemCount)
{
    m_pPart = part;
    m_staves.resize(static_cast<std::size_t>(std::max(staffCount, 0)));
    m_systems.resize(static_cast<std::size_t>(std::max(systemCount, 0)));
}

bool CSystemManager::SetStaff(int index, CStaff* staff)
{
    if (!PlaceInSlot(m_staves, index, staff))
        return false;
    staff->SetSystemManager(this);
    staff->SetIndex(index);
    return true;
}

bool CSystemManager::SetSystem(int index, CSystem* system)
{
    if (!PlaceInSlot(m_systems, index, system))
        return false;
    system->SetSystemManager(this);
    system->SetPosition(index);
    return true;
}

void CSystemManager::RemoveEmptySlots()
{
    m_staves.erase(std::remove(m_staves.begin(), m_staves.end(), nullptr), m_staves.end());
    m_systems.erase(std::remove(m_systems.begin(), m_systems.end(), nullptr), m_systems.end());
    RenumberStaffs();
    for (std::size_t i = 0; i < m_systems.size(); ++i)
        m_systems[i]->SetPosition(static_cast<int>(i));
}

void CSystemManager::AddToList(CScoreObjectList& list)
{
    for (const auto& system : m_systems) {
        if (!system)
            continue;
        system->AddToList(list);
        if (CBarlineChunk* end = system->GetEndBarline())
            end->AddToList(list);
    }
    for (const auto& staff : m_staves)
        if (staff)
            staff->AddToList(list);
    if (CSystem* first = GetFirstSystem())
        if (CBarlineChunk* begin = first->GetBegBarline())
            begin->AddToList(list);
}

void CSystemManager::ToCopy(bool toCopy)
{
    for (const auto& system : m_systems)
        if (system)
            system->ToCopy(toCopy);
    for (const auto& staff : m_staves)
        if (staff)
            staff->ToCopy(toCopy);
}

bool CSystemManager::SelectedToCopy()
{
    bool any = false;
    for (const auto& system : m_systems)
        if (system && system->SelectedToCopy())
            any = true;
    for (const auto& staff : m_staves)
        if (staff && staff->SelectedToCopy())
            any = true;
    return any;
}

CStaff* CSystemManager::InsertNewStaff(uint32_t id, STAFF_TYPE kind, unsigned long index)
{
    if (id == 0)
        id = m_generator.GetNewID();
    index = std::min<unsigned long>(index, m_staves.size());
    auto staff = std::make_unique<CStaff>(id);
    CStaff* created = staff.get();
    m_staves.insert(m_staves.begin() + static_cast<long>(index), std::move(staff));
    created->CreateStaff(this, static_cast<int>(index), static_cast<int>(m_systems.size()));
    created->SetKind(kind);
    RenumberStaffs();
    // Every system gets an empty measure slot for the new staff.
    for (const auto& system : m_systems)
        if (system)
            system->InsertMeasureAtPos(static_cast<int>(index), nullptr);
    CVisitingVe::RelinkSystems(*this);
    if (kind == kStaffNormal)
        ScoreTwin().ConvertStaff(m_pPart, created);
    return created;
}

CSystem* CSystemManager::InsertNewSystem(unsigned long index, int width, int barlineType)
{
    index = std::min<unsigned long>(index, m_systems.size());
    CSystem* system = InsertSystemUnnumbered(index, width, barlineType);
    RenumberBarlines();
    TakeTimeSignatureOfPrevious(system, index > 0 ? m_systems[index - 1].get() : nullptr);
    return system;
}

CSystem* CSystemManager::InsertNewSystems(unsigned long index, int count, int width, int barlineType)
{
    if (count <= 0)
        return nullptr;
    // Every system stands at its position before the first insertion, as
    // the numbering after it would leave them; each insertion keeps that.
    for (std::size_t i = 0; i < m_systems.size(); ++i)
        if (m_systems[i])
            m_systems[i]->SetPosition(static_cast<int>(i));
    index = std::min<unsigned long>(index, m_systems.size());
    CSystem* first = nullptr;
    for (int i = 0; i < count; ++i, ++index) {
        CSystem* system = InsertSystemUnnumbered(index, width, barlineType);
        TakeTimeSignatureOfPrevious(system, index > 0 ? m_systems[index - 1].get() : nullptr);
        if (first == nullptr)
            first = system;
    }
    RenumberBarlines();
    return first;
}

CSystem* CSystemManager::InsertSystemUnnumbered(unsigned long index, int width, int barlineType)
{
    // A negative width is taken as 0 (a system of width 0 is one that
    // paste and layout know to skip) and a type no barline has as a single
    // barline.
    width = std::max(width, 0);
    if (!IsBarlineType(barlineType))
        barlineType = kBarlineSingle;
    index = std::min<unsigned long>(index, m_systems.size());
    CSystem* previous = index > 0 ? m_systems[index - 1].get() : nullptr;
    CSystem* next = index < m_systems.size() ? m_systems[index].get() : nullptr;

    auto created = std::make_unique<CSystem>(m_generator.GetNewID());
    CSystem* system = created.get();
    system->CreateSystem(this, StaffList(), static_cast<int>(index), width);
    m_systems.insert(m_systems.begin() + static_cast<long>(index), std::move(created));

    if (previous != nullptr && previous->GetEndBarline() != nullptr)
        previous->GetEndBarline()->InsertSelfToSystem(system, true);
    else if (index == 0)
        (new CBarlineChunk(m_generator.GetNewID(), m_pPart, barlineType))->InsertSelfToSystem(system, true);
    auto* end = new CBarlineChunk(m_generator.GetNewID(), m_pPart, barlineType);
    end->InsertSelfToSystem(system, false);
    if (next != nullptr)
        end->InsertSelfToSystem(next, true);
    for (std::size_t i = index; i < m_systems.size(); ++i)
        if (m_systems[i])
            m_systems[i]->SetPosition(static_cast<int>(i));
    ScoreTwin().ConvertSystem(m_pPart, system);
    return system;
}

void CSystemManager::TakeTimeSignatureOfPrevious(CSystem* system, const CSystem* previous)
{
    if (system != nullptr && previous != nullptr)
        if (CTimeSignatureChunk* signature = previous->GetTimeSignature())
            signature->AssociateToSystem(system, true);
}

CSystem* CSystemManager::InsertNewSystem(uint32_t id, uint32_t barlineId, unsigned long index, bool keepBarlineAfter,
                                         bool newBarlineEndsFirst)
{
    if (m_systems.empty())
        return nullptr;
    index = std::min<unsigned long>(index, m_systems.size());
    CSystem* previous = index > 0 ? m_systems[index - 1].get() : nullptr;
    CSystem* next = index < m_systems.size() ? m_systems[index].get() : nullptr;

    auto created = std::make_unique<CSystem>(id, GetNumOfStaffs(), this, static_cast<int>(index));
    CSystem* system = created.get();
    m_systems.insert(m_systems.begin() + static_cast<long>(index), std::move(created));
    for (const auto& staff : m_staves)
        staff->InsertMeasureAtPos(static_cast<int>(index), nullptr);

    auto* barline = new CBarlineChunk(barlineId, m_pPart, kBarlineSingle);
    CBarlineChunk* atPoint = previous != nullptr ? previous->GetEndBarline() : next->GetBegBarline();
    if ((keepBarlineAfter || (index == 0 && !newBarlineEndsFirst)) && next != nullptr) {
        // The barline at the insertion point stays in front of the system
        // after it.
        atPoint->InsertSelfToSystem(system, false);
        barline->InsertSelfToSystem(system, true);
        if (previous != nullptr)
            barline->InsertSelfToSystem(previous, false);
    } else if (keepBarlineAfter) {
        atPoint->InsertSelfToSystem(system, false);
        barline->InsertSelfToSystem(system, true);
        barline->InsertSelfToSystem(previous, false);
    } else {
        atPoint->InsertSelfToSystem(system, true);
        barline->InsertSelfToSystem(system, false);
        if (next != nullptr)
            barline->InsertSelfToSystem(next, true);
    }
    RenumberBarlines();
    TakeTimeSignatureOfPrevious(system, previous);
    ScoreTwin().ConvertSystem(m_pPart, system);
    return system;
}

CSystem* CSystemManager::InsertNewSystem(CScoreOperator* op, unsigned long index, bool keepBarlineAfter)
{
    const uint32_t systemId = op != nullptr ? op->GetNewID() : m_generator.GetNewID();
    const uint32_t barlineId = op != nullptr ? op->GetNewID() : m_generator.GetNewID();
    if (op != nullptr)
        op->ExecuteAtom(new COpSystemIns(m_pPart, systemId, barlineId, index, keepBarlineAfter));
    else
        COpSystemIns::DoIt(m_pPart, systemId, barlineId, index, keepBarlineAfter);
    CSystem* system = FindSystemByID(systemId);
    if (system == nullptr)
        return nullptr;
    for (const auto& staff : m_staves) {
        const uint32_t measureId = op != nullptr ? op->GetNewID() : m_generator.GetNewID();
        if (op != nullptr)
            op->ExecuteAtom(new COpMeasureCreate(staff.get(), system, measureId));
        else
            COpMeasureCreate::DoIt(staff.get(), system, measureId);
        staff->RecalculateLongSymbols();
    }
    // The staves got their measures one by one: a rubato mark after the
    // system was set up again while some staff's run of measures still broke
    // off there, so that it bent an earlier tempo than the one in force.
    // Now that the system is whole, the rubato marks from it on (and the
    // fermatas that read the tempo) are set up again.
    ScoreTwin().MarkTempoFollowers(system);
    return system;
}

void CSystemManager::RecordUntoldPitchesAroundNewStaff(CScoreOperator* op, unsigned long index)
{
    if (!OperatorRecords(op) || m_pPart == nullptr || m_staves.empty())
        return;
    for (unsigned long neighbour : {index - 1, index})
        if (neighbour < m_staves.size())
            CClefChunk::RecordUntoldPitches(op, m_staves[neighbour]->GetMeasure(0));
    // Undone after the staff has gone: the clefs the notes read are worked
    // out again before those records play their pitches again.
    op->ExecuteAtom(new COpPartClefRecalculation(m_pPart));
}

CStaff* CSystemManager::InsertNewStaff(CScoreOperator* op, STAFF_TYPE kind, unsigned long index)
{
    const uint32_t id = op != nullptr ? op->GetNewID() : m_generator.GetNewID();
    index = std::min<unsigned long>(index, m_staves.size());
    RecordUntoldPitchesAroundNewStaff(op, index);
    if (op != nullptr)
        op->ExecuteAtom(new COpStaffIns(m_pPart, static_cast<int>(index), id, kind));
    else
        COpStaffIns::DoIt(m_pPart, static_cast<int>(index), id, kind);
    CStaff* staff = FindStaffByID(id);
    InsertNewMeasuresToStaff(index, op, &m_generator);
    if (staff != nullptr)
        staff->UpdateNameChunk(op);
    return staff;
}

void CSystemManager::InsertNewMeasuresToStaff(unsigned long staffIndex, CScoreOperator* op,
                                              CScoreIdGenerator* generator)
{
    CStaff* staff = GetStaffRef(static_cast<int>(staffIndex));
    if (staff == nullptr)
        return;
    for (const auto& system : m_systems) {
        if (system->GetMeasureRef(static_cast<int>(staffIndex)) != nullptr)
            continue;
        const uint32_t id = generator != nullptr ? generator->GetNewID() : m_generator.GetNewID();
        if (op != nullptr)
            op->ExecuteAtom(new COpMeasureCreate(staff, system.get(), id));
        else
            COpMeasureCreate::DoIt(staff, system.get(), id);
    }
}

CMeasure* CSystemManager::InsertNewMeasure(unsigned long systemIndex, unsigned long staffIndex, CScoreOperator* op,
                                           CScoreIdGenerator* generator)
{
    CStaff* staff = GetStaffRef(static_cast<int>(staffIndex));
    CSystem* system = GetSystemRef(systemIndex);
    if (staff == nullptr || system == nullptr)
        return nullptr;
    const uint32_t id = generator != nullptr ? generator->GetNewID() : m_generator.GetNewID();
    if (op != nullptr)
        op->ExecuteAtom(new COpMeasureCreate(staff, system, id));
    else
        COpMeasureCreate::DoIt(staff, system, id);
    return FindMeasureByID(id);
}

void CSystemManager::RemoveEmptyStaff(CStaff* staff)
{
    const unsigned long position = FindStaffPosition(staff);
    if (position == kNotFound)
        return;
    ScoreTwin().RemoveStaffTrack(staff);
    m_staves.erase(m_staves.begin() + static_cast<long>(position));
    RenumberStaffs();
    for (const auto& system : m_systems)
        system->ReasignMeasuresToStaffs();
    CVisitingVe::RelinkSystems(*this);
    // The staves on either side may be one grand staff again: their pedals
    // visit each other (and an undone insertion plays as before it).
    ChceckPedals();
}

void CSystemManager::RemoveEmptySystem(CSystem* system, bool dropBeginBarline, CScoreObjectList* removed)
{
    const unsigned long position = FindSystemPosition(system);
    if (position == kNotFound)
        return;
    CSystem* previous = position > 0 ? m_systems[position - 1].get() : nullptr;
    CSystem* next = position + 1 < m_systems.size() ? m_systems[position + 1].get() : nullptr;
    CBarlineChunk* begin = system->GetBegBarline();
    CBarlineChunk* end = system->GetEndBarline();
    // The barline that stays is handed on first, so that the one that
    // goes is released by both of its systems.
    if (dropBeginBarline) {
        if (end != nullptr && previous != nullptr)
            end->InsertSelfToSystem(previous, false);
        system->ChangeBarline(false, nullptr, removed);
        system->ChangeBarline(true, nullptr, removed);
    } else {
        if (begin != nullptr && next != nullptr)
            begin->InsertSelfToSystem(next, true);
        system->ChangeBarline(true, nullptr, removed);
        system->ChangeBarline(false, nullptr, removed);
    }
    for (const auto& staff : m_staves)
        staff->RemoveMeasureAtPos(static_cast<int>(position), false);
    // The caller destroys the system.
    m_systems[position].release();
    m_systems.erase(m_systems.begin() + static_cast<long>(position));
    system->SetSystemManager(nullptr);
    RenumberBarlines();
    ScoreTwin().RemoveSystem(system);
}

void CSystemManager::RemoveSystemAndMeasures(CSystem* system, bool dropBeginBarline, CScoreObjectList* removed)
{
    for (int i = 0; i < system->GetNumOfMeasures(); ++i)
        if (CMeasure* measure = system->GetMeasureRef(i))
            measure->RemoveMeasure(removed);
    RemoveEmptySystem(system, dropBeginBarline, removed);
}

bool CSystemManager::RemoveAllButOne(CScoreOperator* op)
{
    if (op == nullptr)
        return m_staves.size() <= 1 && m_systems.size() <= 1;
    // What stays is one empty bar: spanning symbols and every system's
    // contents go first, so the kept staff and system hold nothing.
    for (const auto& staff : m_staves)
        staff->RemoveAllLongSymbols(op);
    for (const auto& system : m_systems)
        system->RemoveContents(op);
    while (m_staves.size() > 1) {
        // The staff records what undo needs to give it back whole.
        if (!m_staves.back()->Remove(op))
            break;  // the history refused the change
    }
    while (m_systems.size() > 1) {
        const std::size_t count = m_systems.size();
        m_systems.back()->Remove(op);
        if (m_systems.size() == count)
            break;  // the history refused the change
    }
    if (!m_systems.empty())
        m_systems.front()->MeasureUnselect();
    return m_staves.size() <= 1 && m_systems.size() <= 1;
}

bool CSystemManager::CheckLoadedGrid(std::set<const CScoreObject*>& seen)
{
    RemoveEmptySlots();
    const int staves = GetNumOfStaffs();
    for (const auto& staff : m_staves)
        if (staff->GetNumOfMeasures() != static_cast<int>(m_systems.size()))
            return false;
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        CSystem* system = m_systems[i].get();
        CBarlineChunk* begin = system->GetBegBarline();
        CBarlineChunk* end = system->GetEndBarline();
        if (system->GetNumOfMeasures() != staves || begin == nullptr || end == nullptr || begin == end)
            return false;
        if (begin->GetSystemAfter() != system || end->GetSystemBefore() != system)
            return false;
        CSystem* previous = i > 0 ? m_systems[i - 1].get() : nullptr;
        CSystem* next = i + 1 < m_systems.size() ? m_systems[i + 1].get() : nullptr;
        if (begin->GetSystemBefore() != previous || end->GetSystemAfter() != next)
            return false;
        if ((i == 0 && !seen.insert(begin).second) || !seen.insert(end).second)
            return false;
        for (int j = 0; j < staves; ++j) {
            CStaff* staff = m_staves[static_cast<std::size_t>(j)].get();
            CMeasure* measure = system->GetMeasureRef(j);
            CMeasure* inStaff = staff->GetMeasure(static_cast<int>(i));
            if (measure == nullptr) {
                // Repaired by the staff's measure check.
                if (inStaff != nullptr)
                    return false;
                continue;
            }
            if ((inStaff != nullptr && inStaff != measure) || measure->GetSystem() != system ||
                measure->GetStaff() != staff || !seen.insert(measure).second)
                return false;
            // A key is named by one measure only (the first of its run).
            if (const CKeySignatureChunk* key = measure->GetKeySignature())
                if (key->GetMeasures().size() != 1 || !seen.insert(key).second)
                    return false;
            staff->SetMeasure(static_cast<int>(i), measure);
        }
        // A time signature is named by one run of neighbouring systems.
        if (CTimeSignatureChunk* signature = system->GetTimeSignature())
            if ((previous == nullptr || previous->GetTimeSignature() != signature) && !seen.insert(signature).second)
                return false;
    }
    // The systems of the part first, by position: the first names the
    // signature's record.
    // (Each signature once: the loop above saw that each one holds one run
    // of neighbouring systems.)
    const CTimeSignatureChunk* sorted = nullptr;
    for (const auto& system : m_systems) {
        CTimeSignatureChunk* signature = system->GetTimeSignature();
        if (signature != nullptr && signature != sorted)
            signature->SortSystems();
        sorted = signature;
    }
    return true;
}

void CSystemManager::CheckTimeSignatures()
{
    for (std::size_t i = 0; i + 1 < m_systems.size(); ++i) {
        CSystem* system = m_systems[i].get();
        CSystem* next = m_systems[i + 1].get();
        if (system == nullptr || next == nullptr)
            continue;
        if (CTimeSignatureChunk* signature = system->GetTimeSignature())
            if (next->GetTimeSignature() == nullptr)
                signature->AssociateToSystem(next, true);
    }
}

void CSystemManager::UpdateBeginningTempo()
{
    for (std::size_t i = 0; i + 1 < m_systems.size(); ++i) {
        const CSystem* system = m_systems[i].get();
        CSystem* next = m_systems[i + 1].get();
        if (system == nullptr || next == nullptr)
            continue;
        const ITempoChange* latest = nullptr;
        int latestTime = 0;
        for (int staff = 0; staff < system->GetNumOfMeasures(); ++staff) {
            const CMeasure* measure = system->GetMeasure(staff);
            if (measure == nullptr)
                continue;
            for (const CMeasureChunk* chunk : measure->GetChunks()) {
                const ITempoChange* change = AsTempoChange(chunk);
                if (change == nullptr)
                    continue;
                const int time = change->GetMidiTimePos();
                if (latest == nullptr || time > latestTime) {
                    latest = change;
                    latestTime = time;
                }
            }
        }
        // A tempo word of the default tempo gives that tempo, not 0.
        next->SetBeginningTempo(latest != nullptr ? latest->GetBPM() : system->GetBeginningTempo());
    }
}

void CSystemManager::ReleaseGrid()
{
    // The systems and staves outlive the manager (the loaded list frees
    // them): they keep no pointer to it.
    for (auto& system : m_systems) {
        if (system) {
            system->ReleaseGrid();
            system->SetSystemManager(nullptr);
        }
        system.release();
    }
    for (auto& staff : m_staves) {
        if (staff) {
            staff->ReleaseGrid();
            staff->SetSystemManager(nullptr);
        }
        staff.release();
    }
    m_systems.clear();
    m_staves.clear();
}

int CSystemManager::GetFirstMeasureNumber() const
{
    const CSystem* first = GetFirstSystem();
    return first != nullptr ? first->GetNumber() : 0;
}

int CSystemManager::GetLastMeasureNumber() const
{
    const CSystem* last = GetLastSystem();
    return last != nullptr ? last->GetNumber() : 0;
}

IPropertiesOwner* CSystemManager::GetDocProperties() const
{
    return m_pPart != nullptr ? m_pPart->GetDocProperties() : nullptr;
}

void CSystemManager::RenumberBarlines()
{
    if (m_systems.empty())
        return;
    const IPropertiesOwner* properties = GetDocProperties();
    int number = properties != nullptr ? properties->GetPropertyValue_int(kFirstBarNumberProperty) : 0;
    if (CSystem* first = GetFirstSystem())
        if (CBarlineChunk* begin = first->GetBegBarline())
            begin->SetNumber(number);
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        CSystem* system = m_systems[i].get();
        if (system == nullptr)
            continue;
        number += system->GetMultiRest() > 0 ? system->GetMultiRest() : 1;
        if (CBarlineChunk* end = system->GetEndBarline())
            end->SetNumber(number);
        system->SetPosition(static_cast<int>(i));
    }
}

void CSystemManager::RenumberStaffs()
{
    for (std::size_t i = 0; i < m_staves.size(); ++i)
        if (m_staves[i])
            m_staves[i]->SetIndex(static_cast<int>(i));
}

CSystem* CSystemManager::FindSystemByID(uint32_t id) const
{
    const std::size_t count = m_systems.size();
    if (count == 0)
        return nullptr;
    const std::size_t start = std::min(m_nLastFoundSystem.load(std::memory_order_relaxed), count - 1);
    const auto matches = [&](std::size_t index) {
        const CSystem* system = m_systems[index].get();
        if (system == nullptr || system->GetID() != id)
            return false;
        m_nLastFoundSystem.store(index, std::memory_order_relaxed);
        return true;
    };
    // Every index once: the start, then one step further each way in turn.
    for (std::size_t step = 0; step <= start || start + step < count; ++step) {
        if (start + step < count && matches(start + step))
            return m_systems[start + step].get();
        if (step != 0 && step <= start && matches(start - step))
            return m_systems[start - step].get();
    }
    return nullptr;
}

CStaff* CSystemManager::FindStaffByID(uint32_t id) const
{
    for (const auto& staff : m_staves)
        if (staff && staff->GetID() == id)
            return staff.get();
    return nullptr;
}

CMeasure* CSystemManager::FindMeasureByID(uint32_t id) const
{
    for (const auto& system : m_systems)
        if (system)
            if (CMeasure* measure = system->FindMeasureByID(id))
                return measure;
    return nullptr;
}

CBarlineChunk* CSystemManager::FindBarlineByID(uint32_t id) const
{
    for (const auto& system : m_systems) {
        if (!system)
            continue;
        for (CBarlineChunk* barline : {system->GetBegBarline(), system->GetEndBarline()})
            if (barline != nullptr && barline->GetID() == id)
                return barline;
    }
    return nullptr;
}

unsigned long CSystemManager::FindSystemPosition(const CSystem* system) const
{
    for (std::size_t i = 0; i < m_systems.size(); ++i)
        if (m_systems[i].get() == system)
            return i;
    return kNotFound;
}

unsigned long CSystemManager::FindStaffPosition(const CStaff* staff) const
{
    for (std::size_t i = 0; i < m_staves.size(); ++i)
        if (m_staves[i].get() == staff)
            return i;
    return kNotFound;
}

CSystem* CSystemManager::GetSystemRef(unsigned long index) const
{
    return index < m_systems.size() ? m_systems[index].get() : nullptr;
}

CStaff* CSystemManager::GetStaffRef(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_staves.size() ? m_staves[static_cast<std::size_t>(index)].get()
                                                                           : nullptr;
}

CSystem* CSystemManager::GetFirstSystem() const
{
    return m_systems.empty() ? nullptr : m_systems.front().get();
}

CSystem* CSystemManager::GetLastSystem() const
{
    return m_systems.empty() ? nullptr : m_systems.back().get();
}

void CSystemManager::SaveStaffIDs(CENFSaver& saver, bool) const
{
    saver.AddIDListCount(m_staves.size());
    for (const auto& staff : m_staves)
        PutENFNumber<uint32_t>(saver, staff ? staff->GetID() : 0);
}

void CSystemManager::SaveSystemIDs(CENFSaver& saver, bool) const
{
    saver.AddIDListCount(m_systems.size());
    for (const auto& system : m_systems)
        PutENFNumber<uint32_t>(saver, system ? system->GetID() : 0);
}

void CSystemManager::SaveStaffs(CENFSaver& saver, bool copyMode) const
{
    for (const auto& staff : m_staves)
        if (staff)
            staff->Save(saver, copyMode);
}

void CSystemManager::SaveSystemsAndMeasures(CENFSaver& saver, bool copyMode) const
{
    const CSystem* first = GetFirstSystem();
    if (first == nullptr)
        return;
    if (CBarlineChunk* begin = first->GetBegBarline())
        begin->Save(saver, copyMode);
    for (const auto& system : m_systems) {
        if (!system)
            continue;
        system->Save(saver, copyMode);
        if (CBarlineChunk* end = system->GetEndBarline())
            end->Save(saver, copyMode);
    }
}

void CSystemManager::SetupClefsAndSignatures()
{
    // The keys' and the clefs' walks each ask every measure for its clef and
    // accidental walk; the measures run it once, after both.
    const CStaffCheckBatch setups(this, CStaffCheckBatch::Holds::MeasureSetups);
    for (const auto& staff : m_staves)
        if (staff) {
            staff->CheckKeySignatures();
            staff->RecalculateClefInfo();
        }
    // A measure that no staff reaches still gives its events their clefs.
    for (const auto& system : m_systems)
        if (system)
            for (int i = 0; i < system->GetNumOfMeasures(); ++i)
                if (CMeasure* measure = system->GetMeasureRef(i); measure != nullptr && measure->GetStaff() == nullptr)
                    measure->SetupClefAndSignaturesinVEs();
}

void CSystemManager::SetupTimePositions()
{
    for (const auto& system : m_systems)
        if (system)
            system->SetupTimePositions();
}

unsigned long CSystemManager::FindNoOssiaStaffPosition(const CStaff* staff) const
{
    unsigned long position = 0;
    for (const auto& each : m_staves) {
        if (!each || each->IsOssia())
            continue;
        if (each.get() == staff)
            return position;
        ++position;
    }
    return kNotFound;
}

CStaff* CSystemManager::GetNoOssiaStaffRef(int n) const
{
    for (const auto& staff : m_staves)
        if (staff && !staff->IsOssia() && n-- == 0)
            return staff.get();
    return nullptr;
}

int CSystemManager::GetNumOfNoOssiaStaffs() const
{
    return static_cast<int>(
        std::count_if(m_staves.begin(), m_staves.end(), [](const auto& staff) { return staff && !staff->IsOssia(); }));
}

bool CSystemManager::HasOssia() const
{
    return GetNumOfNoOssiaStaffs() != GetNumOfStaffs();
}

bool CSystemManager::HasAnyPercussionStaff() const
{
    return std::any_of(m_staves.begin(), m_staves.end(),
                       [](const auto& staff) { return staff && staff->IsPercussionStaff(); });
}

CStaff* CSystemManager::GetFirstStaff(bool visibleOnly) const
{
    for (CStaff* staff = GetStaffRef(0); staff != nullptr; staff = staff->GetNextStaff()) {
        if (!visibleOnly)
            return staff;
        for (int i = 0; i < staff->GetNumOfMeasures(); ++i)
            if (const CMeasure* measure = staff->GetMeasure(i))
                if (measure->IsLaidOut())
                    return staff;
    }
    return nullptr;
}

CMeasure* CSystemManager::GetFirstMeasure(bool laidOutOnly) const
{
    const CStaff* first = GetStaffRef(0);
    CMeasure* measure = first != nullptr ? first->GetMeasure(0) : nullptr;
    if (!laidOutOnly)
        return measure;
    for (; measure != nullptr; measure = measure->GetDownMeasure(false))
        if (measure->IsLaidOut())
            return measure;
    return nullptr;
}

CMeasure* CSystemManager::GetFirstMeasureOnCurrentStaff(CScoreContext* context) const
{
    if (context == nullptr)
        return nullptr;
    context->ValidateIfNeeded();
    const CENFStaff* staff = context->GetCurrentStaff();
    return staff != nullptr ? staff->GetFirstMeasure() : nullptr;
}

CStaff* CSystemManager::CreateMeasuresForNewStaff(CScoreOperator* op, uint32_t staffId, CStaff* model)
{
    CStaff* staff = FindStaffByID(staffId);
    if (staff == nullptr)
        return nullptr;
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        CSystem* system = m_systems[i].get();
        const uint32_t id = op != nullptr ? op->GetNewID() : m_generator.GetNewID();
        if (op != nullptr)
            op->ExecuteAtom(new COpMeasureCreate(staff, system, id));
        else
            COpMeasureCreate::DoIt(staff, system, id);
        const CMeasure* from = model != nullptr ? model->GetMeasure(static_cast<int>(i)) : nullptr;
        CMeasure* created = system->FindMeasureByID(id);
        if (from != nullptr && created != nullptr)
            from->CopyPropertiesTo(created, op, true, false);
    }
    // The model's first clef begins the new staff too.
    const CMeasure* modelFirst = model != nullptr ? model->GetMeasure(0) : nullptr;
    CMeasure* first = staff->GetMeasure(0);
    if (modelFirst != nullptr && modelFirst->GetBeginingClef() != nullptr && first != nullptr) {
        const ClefType type = modelFirst->GetBeginingClef()->GetClefType();
        if (CClefChunk* clef = CClefChunk::InsertClef(op, first, 0, NewScoreID(op, &m_generator)))
            clef->SetClefType(op, type);
    }
    // And the model's keys: where one starts in the model, the same key
    // starts in the new staff (the time signature is the system's own).
    for (int i = 0; model != nullptr && i < staff->GetNumOfMeasures(); ++i) {
        const CMeasure* from = model->GetMeasure(i);
        const CKeySignatureChunk* key = from != nullptr ? from->GetKeySignature() : nullptr;
        CMeasure* to = staff->GetMeasure(i);
        if (key != nullptr && to != nullptr && key->IsFirst(from))
            to->SetKeySignature(op, key->GetAccidentalCount(), key->GetAccidentalKind(), false);
    }
    // Its name chunk now, as a reopened score gives it one (the track's name
    // event plays from the start).
    staff->UpdateNameChunk(op);
    return staff;
}

void CSystemManager::ConvertMultiRestsToMeasures(CScoreOperator* op)
{
    if (op != nullptr)
        op->BeginOperation(0);
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        CSystem* system = m_systems[i].get();
        const int count = system->GetMultiRest();
        if (count <= 1)
            continue;
        const auto position = static_cast<unsigned long>(i);
        for (int n = 1; n < count; ++n) {
            // Right after the system, its end barline kept at the end of
            // the run.
            CSystem* inserted = InsertNewSystem(op, position + 1, true);
            if (inserted == nullptr)
                break;
            inserted->InsertWholeMeasureRest(op);
            inserted->ShowAllMeasures(op);
        }
        system->SetMultiRest(op, 0);
        system->InsertWholeMeasureRest(op);
        system->ShowAllMeasures(op);
        // On after the inserted systems (their count is 0).
        i = static_cast<std::size_t>(system->GetPosition());
    }
    if (op != nullptr)
        op->FinishOperation();
}

CSystemManager::NameRanks CSystemManager::GetStaffNameRanks(const CMeasure* measure)
{
    NameRanks ranks;
    for (const RankedName& each : StaffNameEvents(measure))
        ranks.emplace_back(each.name->GetID(), each.before);
    return ranks;
}

void CSystemManager::SwapMeasures(CStaff* staff, unsigned long systemIndex, CStaff* staff2,
                                  unsigned long systemIndex2, const NameRanks* restore)
{
    CSystem* system = GetSystemRef(systemIndex);
    CSystem* system2 = GetSystemRef(systemIndex2);
    if (staff == nullptr || staff2 == nullptr || system == nullptr || system2 == nullptr)
        return;
    CMeasure* first = staff->RemoveMeasureAtPos(static_cast<int>(systemIndex), true);
    CMeasure* second = staff2->RemoveMeasureAtPos(static_cast<int>(systemIndex2), true);
    system->RemoveMeasureAtPos(staff->GetIndex());
    system2->RemoveMeasureAtPos(staff2->GetIndex());
    staff->SetMeasure(static_cast<int>(systemIndex), second);
    staff2->SetMeasure(static_cast<int>(systemIndex2), first);
    system->SetMeasure(staff->GetIndex(), second);
    system2->SetMeasure(staff2->GetIndex(), first);
    // The staff's name stays with its slot: each measure's name events go
    // to the measure that now stands where it stood, each where the name it
    // replaces stood there (where there was none, with as many chunks of
    // its moment after it as before), or, undoing an exchange, where it
    // stood before it.
    const std::vector<RankedName> firstNames = StaffNameEvents(first);
    const std::vector<RankedName> secondNames = StaffNameEvents(second);
    for (const RankedName& each : firstNames)
        first->RemoveChunk(each.name, false, nullptr);
    for (const RankedName& each : secondNames)
        second->RemoveChunk(each.name, false, nullptr);
    const auto give = [restore](CMeasure* to, const std::vector<RankedName>& names,
                                const std::vector<RankedName>& replaced) {
        if (to == nullptr)
            return;
        std::vector<std::pair<int, CMidiChunk*>> placed;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const RankedName& each = names[i];
            int rank = i < replaced.size() ? replaced[i].before
                                           : std::max(0, ChunksAt(*to, each.name->GetLogicalPos()) - each.after);
            if (restore != nullptr)
                for (const auto& [id, before] : *restore)
                    if (id == each.name->GetID())
                        rank = before;
            placed.emplace_back(rank, each.name);
        }
        // The lower ranks first: each counts the names placed before it.
        std::stable_sort(placed.begin(), placed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [rank, name] : placed)
            to->PlaceAtRank(name, rank);
    };
    give(second, firstNames, secondNames);
    give(first, secondNames, firstNames);
    // A measure that went to another staff leaves the key it only followed
    // on the old one (were it to stay listed there, it could sort ahead of
    // the key's first measure and read as the key's beginning); the key in
    // force on its new staff is given to it when the staves' keys are
    // checked, as every exchange ends.  A key that begins in the measure
    // begins on its new staff, and the measures that followed it on the old
    // one leave it likewise: left listed, one of them in an earlier system
    // would sort ahead of the measure and begin the key on the old staff
    // again.  Neither changes where a key begins: an earlier exchange on one
    // staff may have left its list out of order, its first measure after a
    // follower, and sorting what stays would begin it at that follower.
    if (staff != staff2)
        for (CMeasure* measure : {first, second}) {
            CKeySignatureChunk* key = measure != nullptr ? measure->GetKeySignature() : nullptr;
            if (key == nullptr)
                continue;
            if (!key->IsFirst(measure)) {
                key->ReleaseFollowers({measure});
                continue;
            }
            std::unordered_set<CMeasure*> left;
            for (CMeasure* each : key->GetMeasures())
                if (each != measure && each->GetStaff() != measure->GetStaff())
                    left.insert(each);
            key->ReleaseFollowers(left);
        }
    // Cross-staff notes follow the new staff order.
    CVisitingVe::RelinkSystem(system);
    if (system2 != system)
        CVisitingVe::RelinkSystem(system2);
    // Each measure's events play at the loudness of the marks before them
    // on their new staff, and the measures after each place start from the
    // marks of the measure that came there.
    staff->RecalculateDynamicsInfoFrom(second);
    staff2->RecalculateDynamicsInfoFrom(first);
    // A system not locked to its metre lasts as long as its longest
    // measure, which may have come or gone (its twin then plays the systems
    // after it earlier or later, with the twins' recalculation below).
    system->UpdateFullTime();
    if (system2 != system)
        system2->UpdateFullTime();
    // The twins follow their measures to the tracks of their new staves and
    // the twins of their new systems.
    ScoreTwin().ConvertExchangedMeasures(first, second);
    // A pedal visits the other staves of its grand staff in its own system:
    // the copies that came along with a measure from another system or
    // staff go, and the staves that now lack one get it (after the twins
    // moved, so that a new copy plays in its measure's new track).
    COpSystemPedalCheck::DoIt(system);
    if (system2 != system)
        COpSystemPedalCheck::DoIt(system2);
}

void CSystemManager::CheckClefs()
{
    for (const auto& staff : m_staves)
        if (staff)
            staff->RecalculateClefInfo();
}

void CSystemManager::ChceckPedals()
{
    for (const auto& staff : m_staves)
        if (staff)
            staff->CheckPedals();
}

} // namespace qn
