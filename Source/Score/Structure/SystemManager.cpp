#include "Score/Structure/SystemManager.h"

#include "IO/ENFSaver.h"
#include "IO/ScoreObjectList.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/ScoreIdGenerator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/System.h"

#include <algorithm>

namespace qn {

namespace {

// The document property that holds the number of the first bar.
constexpr unsigned int kFirstBarNumberProperty = 8242;
// The width of the system of a new part made from scratch.
constexpr int kNewPartSystemWidth = 100;

void PutNumber(CENFSaver& saver, uint16_t value)
{
    saver.AddNumber(reinterpret_cast<char*>(&value), 2);
}

void PutNumber(CENFSaver& saver, uint32_t value)
{
    saver.AddNumber(reinterpret_cast<char*>(&value), 4);
}

} // namespace

CSystemManager::CSystemManager(CScoreIdGenerator& generator) : m_generator(generator) {}

CSystemManager::~CSystemManager()
{
    m_staves.clear();
    m_systems.clear();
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
    if (index < 0 || staff == nullptr || staff->GetSystemManager() != nullptr)
        return false;
    if (static_cast<std::size_t>(index) >= m_staves.size())
        m_staves.resize(static_cast<std::size_t>(index) + 1);
    if (m_staves[static_cast<std::size_t>(index)])
        return false;
    m_staves[static_cast<std::size_t>(index)].reset(staff);
    staff->SetSystemManager(this);
    staff->SetIndex(index);
    return true;
}

bool CSystemManager::SetSystem(int index, CSystem* system)
{
    if (index < 0 || system == nullptr || system->GetSystemManager() != nullptr)
        return false;
    if (static_cast<std::size_t>(index) >= m_systems.size())
        m_systems.resize(static_cast<std::size_t>(index) + 1);
    if (m_systems[static_cast<std::size_t>(index)])
        return false;
    m_systems[static_cast<std::size_t>(index)].reset(system);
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
    return created;
}

CSystem* CSystemManager::InsertNewSystem(unsigned long index, int width, int barlineType)
{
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
    RenumberBarlines();
    return system;
}

bool CSystemManager::RemoveAllButOne(CScoreOperator*)
{
    return m_staves.size() <= 1 && m_systems.size() <= 1;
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
    for (const auto& system : m_systems)
        if (system && system->GetID() == id)
            return system.get();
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
    PutNumber(saver, static_cast<uint16_t>(m_staves.size()));
    for (const auto& staff : m_staves)
        PutNumber(saver, static_cast<uint32_t>(staff ? staff->GetID() : 0));
}

void CSystemManager::SaveSystemIDs(CENFSaver& saver, bool) const
{
    PutNumber(saver, static_cast<uint16_t>(m_systems.size()));
    for (const auto& system : m_systems)
        PutNumber(saver, static_cast<uint32_t>(system ? system->GetID() : 0));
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
    for (const auto& staff : m_staves)
        if (staff)
            staff->RecalculateClefInfo();
    // A measure that no staff reaches still gives its events their clefs.
    for (const auto& system : m_systems)
        if (system)
            for (int i = 0; i < system->GetNumOfMeasures(); ++i)
                if (CMeasure* measure = system->GetMeasure(i); measure != nullptr && measure->GetStaff() == nullptr)
                    measure->SetupClefAndSignaturesinVEs();
}

} // namespace qn
