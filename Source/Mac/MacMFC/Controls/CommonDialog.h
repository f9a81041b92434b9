// The base of the framework's common dialogs: its handlers do the window's
// default processing and never end the dialog themselves.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

namespace qn {

class CCommonDialog : public CDialog
{
    Q_OBJECT
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd) : CDialog(pParentWnd) {}

    // Stores the controls and, when that succeeds, does the default processing.
    void OnOK() override;
    void OnCancel() override;
    virtual int OnHelpInfo(void*) { return 0; }
    void OnPaint() override;

    DECLARE_MESSAGE_MAP()
};

} // namespace qn
