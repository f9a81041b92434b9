// The console's repeating button: held down, it tells its parent again and
// again (WM_COMMAND with its control identifier) on the schedule of
// CMCRepetition; the widget keeps its own press and click.
#pragma once

#include "UI/Console/Controls/MCButton.h"
#include "UI/Console/Controls/MCRepetition.h"

#include <QtCore/QPointer>

namespace qn {

class CMCRepButton : public CMCButton, public CMCRepetition
{
    DECLARE_DYNAMIC(CMCRepButton)
public:
    CMCRepButton();
    ~CMCRepButton() override;

    // WM_COMMAND with the button's identifier to the remembered parent.
    void RepFunction() override;
    // Takes the parent and the control identifier; -1 when the framework's
    // creation fails.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // Binding to a form's button takes them as well.
    int SubclassDlgItem(unsigned int nID, CWnd* pParent);

    void OnTimer(unsigned int nIDEvent) override;
    void OnActivate(unsigned int nState, CWnd* pWndOther, int bMinimized) override;
    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    void OnMouseMove(unsigned int nFlags, CPoint point) override;
    void OnLButtonUp(unsigned int nFlags, CPoint point) override;
    void OnEnable(int bEnable) override;
    void InstallHandlers() override;

    CWnd* GetRememberedParent() const { return m_pParentRemembered; }

private:
    void TakeParent();

    CWnd* m_pParentRemembered = nullptr;
    // Watches the widget for enable changes and deactivation.
    QPointer<QObject> m_pWatch;
};

} // namespace qn
