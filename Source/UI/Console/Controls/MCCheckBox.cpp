#include "UI/Console/Controls/MCCheckBox.h"

#include "Mac/MacMFC/Window/StyleSheets.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QAbstractButton>

namespace qn {

IMPLEMENT_DYNAMIC(CMCCheckBox, CMCButton)

void CMCCheckBox::SetStyleSheet(int set)
{
    if (set < 0 || set >= kSetCount || m_normal[set] == 0 || GetSafeHwnd() == nullptr)
        return;
    GetSafeHwnd()->setStyleSheet(QCheckBoxStyleSheet(m_normal[set], m_pressed[set], m_hover[set], m_disabled[set]));
}

void CMCCheckBox::OnLButtonDown(unsigned int nFlags, CPoint point)
{
    CMCButton::OnLButtonDown(nFlags, point);
    // The press is the check box's alone: the widget's own toggle at the
    // release would invert the state a second time.
    SetHandlerResult(true);
    auto* button = qobject_cast<QAbstractButton*>(GetSafeHwnd());
    if (button == nullptr)
        return;
    // The widget itself: a strip's box is bound without a form identifier.
    button->setCheckable(true);
    {
        const QSignalBlocker blocker(button);
        button->setChecked(!button->isChecked());
    }
    // Whoever listens to the widget hears the click as from Qt itself.
    emit button->clicked(button->isChecked());
}

} // namespace qn
