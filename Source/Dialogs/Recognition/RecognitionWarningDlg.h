// A warning with two answers, all three texts the caller's: the message,
// then the captions of the OK and Cancel buttons.  OK ends it with IDOK,
// Cancel with IDCANCEL.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"

namespace qn {

class CDataExchange;

class CRecognitionWarningDlg : public CDialog
{
    DECLARE_DYNAMIC(CRecognitionWarningDlg)
public:
    static constexpr unsigned int kTemplateId = 359;
    static constexpr int kMessage = 2052;

    explicit CRecognitionWarningDlg(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strMessage;
    CString m_strFirstButton;
    CString m_strSecondButton;
};

} // namespace qn
