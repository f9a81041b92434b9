// The offer to download the user manual: its text names the folder where
// the manual goes, OK opens the web address of the downloadable manual.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"

#include <functional>

namespace qn {

class CDownloadManualDlg : public CDialog
{
    DECLARE_DYNAMIC(CDownloadManualDlg)
public:
    static constexpr unsigned int kTemplate = 362;
    static constexpr int kText = 2132;
    // The web address of the downloadable manual.
    static constexpr unsigned int kAddress = 1188;

    explicit CDownloadManualDlg(CWnd* pParent = nullptr);
    // The text with every "#" replaced by the manual folder.
    int OnInitDialog() override;
    // Opens the manual's web address, then ends with IDOK.
    void OnOK() override;

    // Set by the caller: the manual folder, and who opens a web address (none:
    // nothing is opened).
    CString m_strManualDir;
    std::function<void(unsigned int addressId)> m_openAddress;
};

} // namespace qn
