// A control bar whose controls come from a dialog template.
#pragma once

#include "Mac/MacMFC/Controls/ControlBar.h"

namespace qn {

// A bar built from a dialog template; it is never created here, and it
// updates its dialog controls from the frame's command handlers.
class CDialogBar : public CControlBar
{
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar() = default;

    // Both answer FALSE.
    virtual int Create(CWnd* pParentWnd, const char* lpszTemplateName, unsigned int nStyle, unsigned int nID);
    virtual int Create(CWnd* pParentWnd, unsigned int nIDTemplate, unsigned int nStyle, unsigned int nID);
    using CWnd::Create;

    CSize CalcFixedLayout(int bStretch, int bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, int bDisableIfNoHndler) override;

    CSize m_sizeDefault{0, 0};
};

} // namespace qn
