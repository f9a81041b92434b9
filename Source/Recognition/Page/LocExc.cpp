#include "Recognition/Page/LocExc.h"

namespace qn {

CString CLocExc_BadRect::GetDescription() const
{
    CString s;
    s.Format("CLocExc_BadRect(%d,%d,%d,%d)", left, top, right, bottom);
    return s;
}

CString CLocExc_BadNum::GetDescription() const
{
    return Describe("CLocExc_BadNum");
}

CString CLocExc_BadNum::Describe(const char* name) const
{
    CString s;
    s.Format("%s(%d)", name, m_nNum);
    return s;
}

} // namespace qn
