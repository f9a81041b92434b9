// The recognition report ("System Report", template 281): how many systems
// a recognition run found on how many pages, the largest and smallest
// system by parts, the usual causes of wrongly joined or split systems, and
// buttons to open the recognized score (OK), the page images in the image
// editor, or the largest system (always disabled).
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"
#include "Dialogs/Recognition/SummaryAfterRecogData.h"

namespace qn {

class CSummaryAfterRecogDlg : public CDialog
{
    DECLARE_DYNAMIC(CSummaryAfterRecogDlg)
public:
    static constexpr unsigned int kTemplate = 281;
    static constexpr int kDoNotShowCheck = 1187;
    static constexpr int kSummaryText = 1190;
    static constexpr int kInformationText = 1191;
    // Results besides OK ("Open Quillatone file") and Cancel: its "Open
    // Image Editor" and "Open Super System" buttons; the latter is also the
    // Super System button's control identifier.
    static constexpr int kOpenImageEditor = 3;
    static constexpr int kOpenSuperSystem = 4;

    explicit CSummaryAfterRecogDlg(CWnd* pParent = nullptr);

    // Runs modally: 1, 2 (Escape, closing), 3 or 4.  Tests answer through
    // the modal seam (Kind::Dialog, text "CSummaryAfterRecogDlg") with the
    // result, a QVariantList of the result and the state of the check box
    // "Do no show System Reports anymore" (kept with OK only, as on the
    // form), or a DialogModalAction.
    int DoModal() override;
    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnImage();
    void OnSystem();

    // The check box as the dialog closed through OK.
    bool IsDoNotShowChecked() const { return m_bDoNotShowAgain != 0; }
    // The report's lines as OnInitDialog built them.
    const CString& GetSummaryText() const { return m_strSummary; }

    // Filled by the caller before the run.
    CSummaryAfterRecogData m_data;

private:
    int m_bDoNotShowAgain = 0;
    CString m_strSummary;
    CString m_strInformation;
};

} // namespace qn
