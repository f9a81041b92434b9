#include "UI/Console/Controls/MCRepButton.h"

#include "UI/Console/Controls/ConsoleNotify.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtWidgets/QWidget>

namespace qn {

IMPLEMENT_DYNAMIC(CMCRepButton, CMCButton)

namespace {

// Enable changes and the window's deactivation stop the repeats; the
// framework's event bridge carries neither, so the widget is watched.
class RepeatStopWatch : public QObject
{
public:
    RepeatStopWatch(CMCRepetition* repetition, QObject* parent) : QObject(parent), m_repetition(repetition) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange)
            m_repetition->OnEnable(0);
        else if (event->type() == QEvent::WindowDeactivate)
            m_repetition->OnActivate(0, nullptr, 0);
        return false;
    }

private:
    CMCRepetition* m_repetition;
};

} // namespace

CMCRepButton::CMCRepButton()
{
    m_pOwner = this;
}

CMCRepButton::~CMCRepButton()
{
    delete m_pWatch;
    StopRepetition();
}

void CMCRepButton::TakeParent()
{
    m_pParentRemembered = GetParent();
    m_nOwnerId = GetDlgCtrlID();
}

int CMCRepButton::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMCButton::OnCreate(lpCreateStruct) == -1)
        return -1;
    TakeParent();
    return 0;
}

int CMCRepButton::SubclassDlgItem(unsigned int nID, CWnd* pParent)
{
    if (!CMCButton::SubclassDlgItem(nID, pParent))
        return 0;
    TakeParent();
    return 1;
}

void CMCRepButton::InstallHandlers()
{
    CMCButton::InstallHandlers();
    QWidget* widget = GetSafeHwnd();
    if (widget == nullptr || m_pWatch != nullptr)
        return;
    m_pWatch = new RepeatStopWatch(this, widget);
    widget->installEventFilter(m_pWatch);
}

void CMCRepButton::RepFunction()
{
    SendCommandToParent(this, m_pParentRemembered, m_nOwnerId);
}

void CMCRepButton::OnTimer(unsigned int nIDEvent)
{
    CMCRepetition::OnTimer(nIDEvent);
    CMCButton::OnTimer(nIDEvent);
}

void CMCRepButton::OnActivate(unsigned int nState, CWnd* pWndOther, int bMinimized)
{
    CMCButton::OnActivate(nState, pWndOther, bMinimized);
    CMCRepetition::OnActivate(nState, pWndOther, bMinimized);
}

void CMCRepButton::OnLButtonDown(unsigned int nFlags, CPoint point)
{
    CMCRepetition::OnLButtonDown(nFlags, point);
    CMCButton::OnLButtonDown(nFlags, point);
}

void CMCRepButton::OnMouseMove(unsigned int nFlags, CPoint point)
{
    CMCRepetition::OnMouseMove(nFlags, point);
    CMCButton::OnMouseMove(nFlags, point);
}

void CMCRepButton::OnLButtonUp(unsigned int nFlags, CPoint point)
{
    CMCRepetition::OnLButtonUp(nFlags, point);
    CMCButton::OnLButtonUp(nFlags, point);
}

void CMCRepButton::OnEnable(int bEnable)
{
    CMCRepetition::OnEnable(bEnable);
    CMCButton::OnEnable(bEnable);
}

} // namespace qn
