// The recognition report ("System Report"): what a recognition run found,
// with buttons to open the image editor or the super system.  So far the
// least of it: no form of its own; it keeps the summary it is given and
// answers through the modal seam.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Recognition/SummaryAfterRecogData.h"

namespace qn {

class CSummaryAfterRecogDlg : public CDialog
{
    DECLARE_DYNAMIC(CSummaryAfterRecogDlg)
public:
    // Results besides OK: its "Open Image Editor" and "Open Super System"
    // buttons.
    static constexpr int kOpenImageEditor = 3;
    static constexpr int kOpenSuperSystem = 4;

    explicit CSummaryAfterRecogDlg(CWnd* pParent = nullptr);

    // Runs modally.  Tests answer through the modal seam (Kind::Dialog,
    // text "CSummaryAfterRecogDlg") with the result, or a QVariantList of
    // the result and the state of the check box "Do no show System
    // Reports anymore".
    int DoModal() override;
    // The check box as the dialog closed.
    bool IsDoNotShowChecked() const { return m_bDoNotShow; }

    CSummaryAfterRecogData m_data;

private:
    bool m_bDoNotShow = false;
};

} // namespace qn
