#include "Recognition/Page/LocPage.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

namespace qn {

CLocPage::CLocPage(CRLE* rle, CStaffCuts* staffCuts, CRecogRoutines* context)
    : m_rle(rle), m_staffCuts(staffCuts), m_context(context)
{
}

void CLocPage::Clear()
{
    RecordStandInCall("CLocPage::Clear");
}

void CLocPage::ClearLocRemover()
{
    RecordStandInCall("CLocPage::ClearLocRemover");
}

void CLocPage::ClearStoredBmp()
{
    RecordStandInCall("CLocPage::ClearStoredBmp");
}

} // namespace qn
