#include "Score/Operations/StaffBracketingOperations.h"

#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

namespace qn {

COpStaffBracketing::COpStaffBracketing(CStaff* staff, uint32_t flags) : m_nNewFlags(flags)
{
    SetStaff(staff);
    if (staff != nullptr)
        m_nOldFlags = staff->GetBracketing();
}

COperation* COpStaffBracketing::CreateInverted()
{
    auto* inverse = new COpStaffBracketing();
    CopyPathTo(*inverse);
    inverse->m_nNewFlags = m_nOldFlags;
    inverse->m_nOldFlags = m_nNewFlags;
    return inverse;
}

bool COpStaffBracketing::Execute()
{
    if (!EnsurePointers())
        return false;
    CStaff* staff = GetStaffPtr();
    if (!DoIt(staff, m_nNewFlags))
        return false;
    // Pedals visit the staves of their grand staff: an undone or redone
    // change brings their copies in step as the edit itself did.
    if (CSystemManager* manager = staff->GetSystemManager())
        manager->ChceckPedals();
    return true;
}

bool COpStaffBracketing::DoIt(CStaff* staff, uint32_t flags)
{
    if (staff == nullptr)
        return false;
    staff->SetBracketingDirect(flags);
    return true;
}

} // namespace qn
