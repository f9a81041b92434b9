#include "Mac/MacMFC/Controls/ScrollBar.h"

#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtSignalBlock.h"
#include "Mac/MacMFC/Window/StyleSheets.h"

#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>

#include <algorithm>

namespace qn {

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

unsigned int ScrollCodeOfSliderAction(int action, bool thumbPosition)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    case 8: return thumbPosition ? SB_THUMBPOSITION : SB_ENDSCROLL;
    default: return SB_ENDSCROLL;
    }
}

void RefreshEnclosingScrollArea(QAbstractSlider* slider)
{
    QWidget* parent = slider != nullptr ? slider->parentWidget() : nullptr;
    auto* area = qobject_cast<QAbstractScrollArea*>(parent != nullptr ? parent->parentWidget() : nullptr);
    if (area == nullptr)
        return;
    area->setVerticalScrollBarPolicy(area->verticalScrollBarPolicy());
    area->setHorizontalScrollBarPolicy(area->horizontalScrollBarPolicy());
}

CScrollBar::CScrollBar()
{
    m_nKind = kControlKindScrollBar;
}

CScrollBar::~CScrollBar()
{
    DisconnectScrollActions();
    DestroyWindow();
}

QAbstractSlider* CScrollBar::Slider() const
{
    return qobject_cast<QAbstractSlider*>(GetSafeHwnd());
}

QScrollBar* CScrollBar::GetBar() const
{
    return qobject_cast<QScrollBar*>(GetSafeHwnd());
}

int CScrollBar::Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID)
{
    return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CScrollBar::CreateMacView(QWidget* hOwner, const CRect& rect, unsigned int dwStyle, const char*, void*)
{
    CRect bounds(rect);
    const bool vertical = (dwStyle & SBS_VERT) != 0;
    if (vertical) {
        bounds.right = bounds.left + 15;
        bounds.bottom = std::max(bounds.bottom, bounds.top + 30);
    } else {
        bounds.bottom = bounds.top + 15;
        bounds.right = std::max(bounds.right, bounds.left + 30);
    }
    auto* bar = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, hOwner);
    bar->setGeometry(static_cast<QRect>(bounds));
    ReconnectScrollActions(bar);
    m_pControlWidget = bar;
    m_nPageSize = 100;
    m_nKind = kControlKindScrollBar;
    return 1;
}

void CScrollBar::SetControlAction()
{
    ReconnectScrollActions(Slider());
    CWnd::SetControlAction();
}

void CScrollBar::AttachScrollBar(QScrollBar* bar)
{
    if (bar == nullptr)
        return;
    m_hWnd = bar;
    m_pControlWidget = bar;
    RememberPtrToProperty();
    SetControlAction();
}

void CScrollBar::ReconnectScrollActions(QAbstractSlider* slider)
{
    if (slider == nullptr)
        return;
    DisconnectScrollActions();
    m_connections.push_back(connect(slider, &QAbstractSlider::actionTriggered, this, &CScrollBar::sliderActionHandler));
    m_connections.push_back(connect(slider, &QAbstractSlider::sliderReleased, this, [this, slider] {
        slider->setValue(slider->sliderPosition());
        emit scrollActionTriggered(SB_THUMBPOSITION, static_cast<unsigned int>(slider->sliderPosition()), this);
    }));
}

void CScrollBar::DisconnectScrollActions()
{
    for (const QMetaObject::Connection& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
}

void CScrollBar::sliderActionHandler(int action)
{
    QAbstractSlider* slider = Slider();
    if (slider == nullptr)
        return;
    const unsigned int code = ScrollCodeOfSliderAction(action, true);
    if (code <= SB_PAGEDOWN || code == SB_TOP || code == SB_BOTTOM) {
        // Arrows, page areas and the ends only ask: the owner's scroll
        // handler moves the bar.  Were Qt's own step kept as well, the
        // handler would add its line or page to it and scroll twice as far.
        slider->setSliderPosition(slider->value());
    } else {
        slider->setValue(slider->sliderPosition());
    }
    emit scrollActionTriggered(code, static_cast<unsigned int>(slider->sliderPosition()), this);
}

int CScrollBar::GetScrollPos() const
{
    const QAbstractSlider* slider = Slider();
    return slider != nullptr ? slider->value() : 0;
}

int CScrollBar::SetScrollPos(int nPos, int)
{
    if (QAbstractSlider* slider = Slider()) {
        QNQtSignalBlock block{slider};
        slider->setValue(nPos);
    }
    return 1;
}

void CScrollBar::GetScrollRange(int* lpMinPos, int* lpMaxPos) const
{
    const QAbstractSlider* slider = Slider();
    if (slider == nullptr)
        return;
    if (lpMinPos != nullptr)
        *lpMinPos = slider->minimum();
    if (lpMaxPos != nullptr)
        *lpMaxPos = slider->maximum();
}

void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, int)
{
    QAbstractSlider* slider = Slider();
    if (slider == nullptr)
        return;
    {
        QNQtSignalBlock block{slider};
        slider->setRange(nMinPos, nMaxPos);
    }
    RefreshEnclosingScrollArea(slider);
}

int CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, int)
{
    QAbstractSlider* slider = Slider();
    if (lpScrollInfo == nullptr || slider == nullptr)
        return 0;
    const unsigned int mask = lpScrollInfo->fMask;
    if ((mask & SIF_PAGE) != 0)
        m_nPageSize = static_cast<int>(lpScrollInfo->nPage);
    QNQtSignalBlock block{slider};
    if ((mask & SIF_PAGE) != 0)
        slider->setPageStep(m_nPageSize);
    if ((mask & SIF_LINESTEP) != 0)
        slider->setSingleStep(lpScrollInfo->nLineStep);
    if ((mask & SIF_RANGE) != 0) {
        slider->setRange(lpScrollInfo->nMin, lpScrollInfo->nMax - m_nPageSize);
        RefreshEnclosingScrollArea(slider);
    }
    if ((mask & SIF_POS) != 0)
        slider->setValue(lpScrollInfo->nPos);
    return 1;
}

int CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, unsigned int nMask)
{
    const QAbstractSlider* slider = Slider();
    if (lpScrollInfo == nullptr || slider == nullptr)
        return 0;
    lpScrollInfo->fMask = nMask;
    if ((nMask & SIF_PAGE) != 0)
        lpScrollInfo->nPage = static_cast<unsigned int>(m_nPageSize);
    if ((nMask & SIF_POS) != 0)
        lpScrollInfo->nPos = slider->value();
    if ((nMask & SIF_RANGE) != 0) {
        lpScrollInfo->nMin = slider->minimum();
        lpScrollInfo->nMax = slider->maximum() + m_nPageSize;
    }
    if ((nMask & SIF_TRACKPOS) != 0)
        lpScrollInfo->nTrackPos = slider->value();
    if ((nMask & SIF_LINESTEP) != 0)
        lpScrollInfo->nLineStep = slider->singleStep();
    return 1;
}

int CScrollBar::GetScrollLimit()
{
    int nMax = 0;
    GetScrollRange(nullptr, &nMax);
    return nMax;
}

void CScrollBar::Notify(unsigned int nSBCode)
{
    if (m_pNotificationTarget == nullptr)
        m_pNotificationTarget = GetParent();
    if (m_pNotificationTarget == nullptr)
        return;
    const auto position = static_cast<unsigned int>(GetScrollPos());
    if ((GetStyle() & SBS_VERT) != 0)
        m_pNotificationTarget->OnVScroll(nSBCode, position, this);
    else
        m_pNotificationTarget->OnHScroll(nSBCode, position, this);
}

void CScrollBar::OnUp()
{
    Notify(SB_LINEUP);
}

void CScrollBar::OnDown()
{
    Notify(SB_LINEDOWN);
}

void CScrollBar::OnPageUp()
{
    Notify(SB_PAGEUP);
}

void CScrollBar::OnPageDown()
{
    Notify(SB_PAGEDOWN);
}

void CScrollBar::OnIndicator()
{
    Notify(SB_THUMBTRACK);
}

void CScrollBar::SetBitmaps(unsigned int a, unsigned int b, unsigned int c, unsigned int d, unsigned int e)
{
    QWidget* widget = GetSafeHwnd();
    if (widget == nullptr)
        return;
    widget->setStyleSheet(qobject_cast<QSlider*>(widget) != nullptr ? QSliderStyleSheet(a, b, c, d, e) : QString());
}

void CScrollBar::SetHorizontalBitmaps(unsigned int a, unsigned int b, unsigned int c, unsigned int d)
{
    QWidget* widget = GetSafeHwnd();
    if (widget == nullptr)
        return;
    if (qobject_cast<QScrollBar*>(widget) != nullptr)
        widget->setStyleSheet(QScrollBarHorizontalStyleSheet(a, b, c, d));
    else if (qobject_cast<QSlider*>(widget) != nullptr)
        widget->setStyleSheet(QSliderHorizontalStyleSheet(a, b, c, d));
    else
        widget->setStyleSheet(QString());
}

void CScrollBar::SetVerticalBitmaps(unsigned int a, unsigned int b, unsigned int c, unsigned int d)
{
    QWidget* widget = GetSafeHwnd();
    if (widget == nullptr)
        return;
    if (qobject_cast<QScrollBar*>(widget) != nullptr)
        widget->setStyleSheet(QScrollBarVerticalStyleSheet(a, b, c, d));
    else if (qobject_cast<QSlider*>(widget) != nullptr)
        widget->setStyleSheet(QSliderVerticalStyleSheet(a, b, c, d));
    else
        widget->setStyleSheet(QString());
}

} // namespace qn
