#include "Score/Operations/StaffValueOperations.h"

#include "Score/Structure/Staff.h"

namespace qn {

COpStaffNameAbbr::COpStaffNameAbbr(CStaff* staff, const CString& name, const CString& abbreviation)
    : m_strNewName(name), m_strNewAbbreviation(abbreviation)
{
    SetStaff(staff);
    if (staff != nullptr) {
        m_strOldName = staff->GetOwnName();
        m_strOldAbbreviation = staff->GetAbbreviation();
    }
}

COperation* COpStaffNameAbbr::CreateInverted()
{
    auto* inverse = new COpStaffNameAbbr();
    CopyPathTo(*inverse);
    inverse->m_strNewName = m_strOldName;
    inverse->m_strNewAbbreviation = m_strOldAbbreviation;
    inverse->m_strOldName = m_strNewName;
    inverse->m_strOldAbbreviation = m_strNewAbbreviation;
    return inverse;
}

bool COpStaffNameAbbr::Execute()
{
    if (!EnsurePointers())
        return false;
    return DoIt(GetStaffPtr(), m_strNewName, m_strNewAbbreviation);
}

bool COpStaffNameAbbr::DoIt(CStaff* staff, const CString& name, const CString& abbreviation)
{
    if (staff == nullptr)
        return false;
    staff->SetNameDirect(name, abbreviation);
    return true;
}

COpStaffTemplate::COpStaffTemplate(CStaff* staff, int index) : m_nNewIndex(index)
{
    SetStaff(staff);
    if (staff != nullptr)
        m_nOldIndex = staff->GetTemplateIndex();
}

COperation* COpStaffTemplate::CreateInverted()
{
    auto* inverse = new COpStaffTemplate();
    CopyPathTo(*inverse);
    inverse->m_nNewIndex = m_nOldIndex;
    inverse->m_nOldIndex = m_nNewIndex;
    return inverse;
}

bool COpStaffTemplate::Execute()
{
    if (!EnsurePointers())
        return false;
    return DoIt(GetStaffPtr(), m_nNewIndex);
}

bool COpStaffTemplate::DoIt(CStaff* staff, int index)
{
    if (staff == nullptr)
        return false;
    staff->SetTemplateIndexChecked(index);
    return true;
}

COpStaffVoiceInstr::COpStaffVoiceInstr(CStaff* staff, int voice, unsigned char program)
    : m_nVoice(voice), m_nNewProgram(program)
{
    SetStaff(staff);
    if (staff != nullptr && staff->HasInstrument(voice))
        m_nOldProgram = static_cast<unsigned char>(staff->GetInstrumentRecord(voice).program);
}

COpStaffVoiceInstr::COpStaffVoiceInstr(CStaff* staff, int voice, const CStaffInstrument& instrument)
    : m_nVoice(voice), m_bWhole(true), m_newInstrument(instrument)
{
    SetStaff(staff);
    if (staff != nullptr && staff->HasInstrument(voice))
        m_oldInstrument = staff->GetInstrumentRecord(voice);
}

COperation* COpStaffVoiceInstr::CreateInverted()
{
    auto* inverse = new COpStaffVoiceInstr();
    CopyPathTo(*inverse);
    inverse->m_nVoice = m_nVoice;
    inverse->m_nNewProgram = m_nOldProgram;
    inverse->m_nOldProgram = m_nNewProgram;
    inverse->m_bWhole = m_bWhole;
    inverse->m_newInstrument = m_oldInstrument;
    inverse->m_oldInstrument = m_newInstrument;
    return inverse;
}

bool COpStaffVoiceInstr::Execute()
{
    if (!EnsurePointers())
        return false;
    CStaff* staff = GetStaffPtr();
    if (!staff->HasInstrument(m_nVoice))
        return false;
    if (m_bWhole)
        staff->SetInstrumentValuesDirect(m_nVoice, m_newInstrument);
    else
        staff->SetInstrumentNumberDirect(m_nVoice, m_nNewProgram);
    return true;
}

COpStaffDrumSet::COpStaffDrumSet(CStaff* staff, const CDrumSet& drumSet) : m_newDrumSet(drumSet)
{
    SetStaff(staff);
    if (staff != nullptr)
        m_oldDrumSet = staff->GetDrumSet();
}

COperation* COpStaffDrumSet::CreateInverted()
{
    auto* inverse = new COpStaffDrumSet();
    CopyPathTo(*inverse);
    inverse->m_newDrumSet = m_oldDrumSet;
    inverse->m_oldDrumSet = m_newDrumSet;
    return inverse;
}

bool COpStaffDrumSet::Execute()
{
    if (!EnsurePointers())
        return false;
    GetStaffPtr()->SetDrumSetDirect(m_newDrumSet);
    return true;
}

} // namespace qn
