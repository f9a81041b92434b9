// The Re-link parts dialog: which of the current part's staves the staves
// of the current system really are.  Every staff of the part is listed with
// a tick for each staff the system shows; the user moves the ticks and
// Apply moves the system's staves, top to bottom, onto the ticked staves,
// for this system or from it on ("System +").  With "Merge with" ticked the
// previous and next system buttons merge the current line with that line
// instead of stepping.  Each Apply and each merge is one undo step.
#pragma once

#include "Mac/MacMFC/Controls/Button.h"
#include "Mac/MacMFC/Controls/CheckScrollListBox.h"
#include "UI/Dialogs/EMFPrevNextDialog.h"

#include <vector>

class QListWidget;

namespace qn {

class CRelinkDlg : public CEMFPrevNextDialog
{
    DECLARE_DYNAMIC(CRelinkDlg)
public:
    static constexpr unsigned int kTemplateId = 183;
    static constexpr int kList = 1120;
    static constexpr int kScopeCombo = 1136;
    static constexpr int kNameCombo = 1137;
    static constexpr int kAbbrEdit = 1152;
    static constexpr int kMerge = 1165;
    static constexpr int kFirstRowCheck = 1040;
    static constexpr unsigned int kCaptionRelink = 44102;  // "Relink parts"
    static constexpr unsigned int kCaptionMerge = 44101;   // "Merge systems"
    static constexpr unsigned int kCheckMore = 78;
    static constexpr unsigned int kCheckFewer = 79;

    explicit CRelinkDlg(CWnd* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    void OnOK() override;
    void OnApply() override;
    bool PreChangePrevNext() override;
    void OnPrevSystem() override;
    void OnNextSystem() override;
    void OnPrevPage() override;
    void OnNextPage() override;
    void OnPrevPart() override;
    void OnNextPart() override;
    CString FormatItemString(int row) override;

    // The list and the ticks for the current position.
    void InitData();
    // 1 when it relinked, 0 when the ticks do not fit (a message says how).
    int Apply();
    void OnRangePartCheck(unsigned int id);

    int m_nScope = -1;
    int m_nSystemStaves = 0;
    int m_nPartStaves = 0;
    int m_nChecked = 0;
    // Per part staff: ticked.
    std::vector<int> m_anLinked;
    // The ticked rows, ascending, as the last Apply built them.
    std::vector<int> m_anRelinkOrder;
    CString m_strPartName;
    CString m_strAbbr;
    CButton m_merge;
    CCheckScrollListBox m_list;

private:
    QListWidget* ListWidget() const;
    void Merge(bool withPrevious);
    void StepThenRead(void (CEMFPrevNextDialog::*step)());
};

} // namespace qn
