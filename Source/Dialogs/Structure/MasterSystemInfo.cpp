#include "Dialogs/Structure/MasterSystemInfo.h"

#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Settings/Voices.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include <cstring>
#include <string>

namespace qn {

namespace {

// A template's fixed-size text, which fills its field without a zero.
CString FieldText(const char* field, std::size_t size)
{
    return CString(std::string(field, strnlen(field, size)).c_str());
}

} // namespace

CMasterSystemInfoStaff::CMasterSystemInfoStaff(CStaff* staff)
{
    SetStaff(staff);
    m_bOssia = staff != nullptr && staff->IsOssia();
}

CMasterSystemInfoStaff::CMasterSystemInfoStaff(CENFStaff* layoutStaff)
{
    SetStaff(layoutStaff != nullptr ? layoutStaff->GetStaff() : nullptr);
    m_pENFStaff = layoutStaff;
    m_bVisible = true;
}

void CMasterSystemInfoStaff::SetStaff(CStaff* staff)
{
    m_pStaff = staff;
    if (staff == nullptr)
        return;
    m_strName = staff->GetName();
    m_strAbbr = staff->GetNameAbbr();
    m_nTemplate = staff->GetTemplateIndex();
    for (int v = 0; v < kVoices; ++v)
        m_anInstr[v] = staff->GetInstrumentNumber(v) & 0xFF;
}

void CMasterSystemInfoStaff::SetENFStaff(CENFStaff* layoutStaff)
{
    m_pENFStaff = layoutStaff;
    m_bVisible = true;
}

int CMasterSystemInfoStaff::GetMasterIndex() const
{
    return m_pStaff != nullptr ? m_pStaff->GetNumberNoOssia() : -1;
}

CPart* CMasterSystemInfoStaff::GetPart() const
{
    return m_pStaff != nullptr ? m_pStaff->GetPart() : nullptr;
}

void CMasterSystemInfo::GetFromPart(CPart* part)
{
    m_pPart = part;
    m_entries.clear();
    const CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    if (manager == nullptr)
        return;
    m_entries.reserve(static_cast<std::size_t>(manager->GetNumOfStaffs()));
    for (int i = 0; i < manager->GetNumOfStaffs(); ++i) {
        CStaff* staff = manager->GetStaffRef(i);
        if (staff != nullptr && !staff->IsOssia())
            m_entries.emplace_back(staff);
    }
}

void CMasterSystemInfo::GetFromSystem(CENFSystem* line)
{
    m_entries.clear();
    m_pPart = nullptr;
    if (line == nullptr)
        return;
    m_entries.reserve(static_cast<std::size_t>(line->GetNumOfStaffs()));
    for (int i = 0; i < line->GetNumOfStaffs(); ++i) {
        CENFStaff* layoutStaff = line->GetStaff(i);
        if (layoutStaff != nullptr && !layoutStaff->IsOssia() && layoutStaff->GetStaff() != nullptr)
            m_entries.emplace_back(layoutStaff);
    }
    if (!m_entries.empty())
        m_pPart = m_entries.front().GetPart();
}

void CMasterSystemInfo::GetFromCurrSystem(const CMasterSystemInfo* system)
{
    m_entries.clear();
    GetFromPart(system != nullptr ? system->m_pPart : nullptr);
    if (system == nullptr)
        return;
    for (const CMasterSystemInfoStaff& shown : system->m_entries) {
        const int m = shown.GetMasterIndex();
        if (IsValidIndex(m))
            m_entries[static_cast<std::size_t>(m)].SetENFStaff(shown.m_pENFStaff);
    }
}

int CMasterSystemInfo::InsertStaveFromMaster(int masterIndex)
{
    std::size_t at = m_entries.size();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const int m = m_entries[i].GetMasterIndex();
        if (m == masterIndex)
            return static_cast<int>(i);
        if (m > masterIndex) {
            at = i;
            break;
        }
    }
    const CSystemManager* manager = m_pPart != nullptr ? m_pPart->GetSystemManager() : nullptr;
    CStaff* staff = manager != nullptr ? manager->GetNoOssiaStaffRef(masterIndex) : nullptr;
    if (staff == nullptr)
        return -1;
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(at), CMasterSystemInfoStaff(staff));
    return static_cast<int>(at);
}

CStaff* CMasterSystemInfo::GetStaff(int i) const
{
    return IsValidIndex(i) ? m_entries[static_cast<std::size_t>(i)].m_pStaff : nullptr;
}

bool CMasterSystemInfo::HasVisibleMeasures(int i) const
{
    const CStaff* staff = GetStaff(i);
    return staff != nullptr && staff->HasVisibleMeasure();
}

void CMasterSystemInfo::HideStaff(int i)
{
    if (IsValidIndex(i))
        m_entries[static_cast<std::size_t>(i)].m_bVisible = false;
}

void CMasterSystemInfo::ShowStaff(int i)
{
    if (IsValidIndex(i))
        m_entries[static_cast<std::size_t>(i)].m_bVisible = true;
}

bool CMasterSystemInfo::IsStaffVisible(int i) const
{
    return IsValidIndex(i) && m_entries[static_cast<std::size_t>(i)].m_bVisible;
}

int CMasterSystemInfo::GetVoiceInstrIdxMaster(int i, int voice) const
{
    if (!IsValidIndex(i) || voice < 0 || voice >= CMasterSystemInfoStaff::kVoices)
        return 0;
    return m_entries[static_cast<std::size_t>(i)].m_anInstr[voice];
}

void CMasterSystemInfo::SetVoiceInstrIdxMaster(int i, int voice, int program)
{
    if (IsValidIndex(i) && voice >= 0 && voice < CMasterSystemInfoStaff::kVoices)
        m_entries[static_cast<std::size_t>(i)].m_anInstr[voice] = program;
}

void CMasterSystemInfo::SetPartAbbr(int i, const CString& abbreviation)
{
    if (IsValidIndex(i))
        m_entries[static_cast<std::size_t>(i)].m_strAbbr = abbreviation;
}

void CMasterSystemInfo::SetPartAbbrName(int i, const CString& abbreviation, const CString& name)
{
    if (!IsValidIndex(i))
        return;
    m_entries[static_cast<std::size_t>(i)].m_strAbbr = abbreviation;
    m_entries[static_cast<std::size_t>(i)].m_strName = name;
}

void CMasterSystemInfo::SetDataFromVoices(int i, int voice, const CVoices* voices)
{
    if (!IsValidIndex(i) || voices == nullptr || voice < 0 || voice >= voices->m_nCount ||
        voice >= CVoices::kMaxVoices)
        return;
    const tagVoice& source = voices->m_aVoices[static_cast<std::size_t>(voice)];
    CMasterSystemInfoStaff& entry = m_entries[static_cast<std::size_t>(i)];
    entry.m_strName = FieldText(source.szName, sizeof source.szName);
    entry.m_strAbbr = FieldText(source.szShortName, sizeof source.szShortName);
    entry.m_nTemplate = voice;
    for (int& program : entry.m_anInstr)
        program = source.nProgram;
}

void CMasterSystemInfo::CopyData(int to, int from)
{
    if (!IsValidIndex(to) || !IsValidIndex(from) || to == from)
        return;
    CMasterSystemInfoStaff& target = m_entries[static_cast<std::size_t>(to)];
    const CMasterSystemInfoStaff& source = m_entries[static_cast<std::size_t>(from)];
    target.m_strName = source.m_strName;
    target.m_strAbbr = source.m_strAbbr;
    target.m_nTemplate = source.m_nTemplate;
    for (int v = 0; v < CMasterSystemInfoStaff::kVoices; ++v)
        target.m_anInstr[v] = source.m_anInstr[v];
}

bool CMasterSystemInfo::CanRemove() const
{
    const CSystemManager* manager = m_pPart != nullptr ? m_pPart->GetSystemManager() : nullptr;
    return manager != nullptr && manager->CanRemoveStaff();
}

} // namespace qn
