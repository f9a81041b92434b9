// The Document Page Setup dialog: which page layout each page of a score
// (or of a score about to be made) uses.  The opener fills the page-template
// set and the number of parts, runs the dialog and, after OK, reads the set
// and the all-parts flag back.
//
// So far the least of it: no form; its run is recorded and answered through
// the modal seam (a dialog request "CDialogDocumentPageSetup" whose detail
// holds "parts", "layout", "paper", "orientation" and "allParts"; a map
// answer may give the last four back with its "result").  Without an answer
// it is cancelled.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Score/Pagging/PageInfoManager.h"

namespace qn {

class CDialogDocumentPageSetup : public CDialog
{
    DECLARE_DYNAMIC(CDialogDocumentPageSetup)
public:
    static constexpr unsigned int kTemplateId = 336;

    explicit CDialogDocumentPageSetup(CWnd* pParent = nullptr);

    int DoModal() override;
    // Made without showing it (fitting to the page); records the call; true.
    bool CreateHidden();
    // Records the call; 1.
    int OnInitDialog() override;
    // 1 when the set holds no templates of recognized pages, 2 otherwise.
    int GetDocumentLayoutSet() const;
    // Centres the recognized page on the paper; records the call; 1.
    int AutoCenterOnPage();

    CPageInfoManager m_PageInfoManager;
    int m_nParts = 1;
    int m_bAllParts = 0;
};

} // namespace qn
