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
//
// The user's library of page layouts lives in "Pages/pages.qnp" in the user
// directory: the version tag "VER 008" (an ENF string), a one-byte count and
// that many page records in their ENF form, numbers big-endian.  Without a
// readable file of that version the library is the 24 default layouts.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"
#include "Score/Pagging/PageInfo.h"
#include "Score/Pagging/PageInfoManager.h"

#include <QtCore/QByteArray>

#include <vector>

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
    // Records the call, reads the library of page layouts; 1.
    int OnInitDialog() override;

    // The library of page layouts.  The file's count is one byte: it holds
    // at most this many.
    static constexpr int kMaxPageLayouts = 255;
    static constexpr const char* kPageLayoutsVersion = "VER 008";
    // The path of "pages.qnp"; with `create` its folder is made first.
    CString CreateFullFileName(bool create);
    // Reads the library from the file.  A missing file, another version or
    // a damaged file gives the defaults; a file that was there but did not
    // read is kept as "pages.qnp.bak" before the next Save replaces it.
    void Load();
    // Writes the library (its first 255 layouts), replacing the file only
    // once the new one is whole.  Failures are silent.
    void Save();
    // The library becomes the 24 default layouts: A4, Letter and Legal in
    // portrait, then in landscape, each as header, centred, left and right
    // page.
    void CreateDefaultPageLayouts();
    // The layouts of a file's bytes; false, `layouts` unchanged, when they
    // are not a whole library of this version.
    static bool ReadPageLayouts(const QByteArray& bytes, std::vector<CPageInfo>& layouts);
    // Whether the library has room for one more layout.
    bool CanAddPageLayout() const { return static_cast<int>(m_PageLayouts.size()) < kMaxPageLayouts; }
    // 1 when the set holds no templates of recognized pages, 2 otherwise.
    int GetDocumentLayoutSet() const;
    // Centres the recognized page on the paper; records the call; 1.
    int AutoCenterOnPage();

    CPageInfoManager m_PageInfoManager;
    std::vector<CPageInfo> m_PageLayouts;
    int m_nParts = 1;
    int m_bAllParts = 0;

private:
    // Load met a file it could not take: keep it before Save replaces it.
    bool m_bKeepOldLayouts = false;
};

} // namespace qn
