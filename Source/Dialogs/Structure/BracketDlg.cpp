#include "Dialogs/Structure/BracketDlg.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Score/Structure/BracketingInfo.h"

#include <algorithm>
#include <string>

namespace qn {

IMPLEMENT_DYNAMIC(CBracketDlg, CDialog)

void CBracketDlg::ModifyBrackets(unsigned type, int selectedOnly, int unused)
{
    RecordStandInCall("CBracketDlg::ModifyBrackets(" + std::to_string(type) + ", " + std::to_string(selectedOnly) +
                      ", " + std::to_string(unused) + ")");
    if (m_pInfo == nullptr || selectedOnly != 0)
        return;
    // Ossia staves stand outside every group.
    int first = -1;
    int last = -1;
    const int count = std::min(m_pInfo->GetCount(), kMaxStaves);
    for (int i = 0; i < count; ++i)
        if (!m_pInfo->GetEntry(i).IsOssia()) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return;
    const BracketingGroupKind* group = nullptr;
    if (type == kBrace)
        group = &kBracketingGroupKinds[1];
    else if (type == kGrandStaff)
        group = &kGrandStaffGroup;
    else if (type != kClear)
        return;
    for (int i = first; i <= last; ++i) {
        if (m_pInfo->GetEntry(i).IsOssia())
            continue;
        uint32_t flags = m_pInfo->GetFlags(i);
        if (group == nullptr) {
            flags &= ~kClearedBits;
        } else {
            flags |= group->member;
            if (i == first)
                flags |= group->begin;
            if (i == last)
                flags |= group->end;
        }
        m_pInfo->SetFlags(i, flags);
    }
}

} // namespace qn
