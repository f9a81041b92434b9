#include "Mac/MacMFC/Controls/ScrollBar.h"

#include "Mac/MacMFC/Window/ControlID.h"

#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace qn {

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {

constexpr unsigned int SIF_RANGE = 0x1;
constexpr unsigned int SIF_PAGE = 0x2;
constexpr unsigned int SIF_POS = 0x4;
constexpr unsigned int SIF_TRACKPOS = 0x10;

int ScrollCodeOf(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return 0;
    case QAbstractSlider::SliderSingleStepAdd: return 1;
    case QAbstractSlider::SliderPageStepSub: return 2;
    case QAbstractSlider::SliderPageStepAdd: return 3;
    case QAbstractSlider::SliderMove: return 5;
    case QAbstractSlider::SliderToMinimum: return 6;
    case QAbstractSlider::SliderToMaximum: return 7;
    default: return -1;
    }
}

} // namespace

CScrollBar::CScrollBar()
{
    m_nKind = kControlKindScrollBar;
}

CScrollBar::~CScrollBar() = default;

QScrollBar* CScrollBar::GetBar() const
{
    return qobject_cast<QScrollBar*>(GetSafeHwnd());
}

int CScrollBar::Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID)
{
    return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID, nullptr);
}

int CScrollBar::CreateMacView(QWidget* hOwner, const CRect& rect, unsigned int dwStyle, const char*, void*)
{
    auto* bar = new QScrollBar((dwStyle & 1) ? Qt::Vertical : Qt::Horizontal, hOwner);
    bar->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    bar->setRange(0, 0);
    bar->setPageStep(1);
    QObject::connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int action) {
        const int code = ScrollCodeOf(action);
        if (code >= 0)
            emit scrollActionTriggered(static_cast<unsigned int>(code),
                                       static_cast<unsigned int>(bar->sliderPosition()), this);
    });
    m_pControlWidget = bar;
    m_nKind = kControlKindScrollBar;
    return 1;
}

int CScrollBar::SetScrollPos(int nPos, int)
{
    QScrollBar* bar = GetBar();
    if (bar == nullptr)
        return 0;
    const QSignalBlocker block(bar);
    bar->setValue(nPos);
    return 1;
}

int CScrollBar::GetScrollPos() const
{
    QScrollBar* bar = GetBar();
    return bar != nullptr ? bar->value() : 0;
}

void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, int)
{
    QScrollBar* bar = GetBar();
    if (bar == nullptr)
        return;
    const QSignalBlocker block(bar);
    bar->setRange(nMinPos, nMaxPos);
}

void CScrollBar::GetScrollRange(int* lpMinPos, int* lpMaxPos) const
{
    QScrollBar* bar = GetBar();
    if (lpMinPos != nullptr)
        *lpMinPos = bar != nullptr ? bar->minimum() : 0;
    if (lpMaxPos != nullptr)
        *lpMaxPos = bar != nullptr ? bar->maximum() : 0;
}

int CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, int)
{
    QScrollBar* bar = GetBar();
    if (bar == nullptr || lpScrollInfo == nullptr)
        return 0;
    const QSignalBlocker block(bar);
    const unsigned int mask = lpScrollInfo->fMask;
    const int page = (mask & SIF_PAGE) ? static_cast<int>(lpScrollInfo->nPage) : bar->pageStep();
    if (mask & SIF_PAGE)
        bar->setPageStep(std::max(page, 1));
    if (mask & SIF_RANGE) {
        const int top = lpScrollInfo->nMax - std::max(page, 1) + 1;
        bar->setRange(lpScrollInfo->nMin, std::max(lpScrollInfo->nMin, top));
    }
    if (mask & SIF_POS)
        bar->setValue(lpScrollInfo->nPos);
    return 1;
}

int CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, unsigned int nMask) const
{
    QScrollBar* bar = GetBar();
    if (bar == nullptr || lpScrollInfo == nullptr)
        return 0;
    lpScrollInfo->fMask = nMask;
    if (nMask & SIF_RANGE) {
        lpScrollInfo->nMin = bar->minimum();
        lpScrollInfo->nMax = bar->maximum() + bar->pageStep() - 1;
    }
    if (nMask & SIF_PAGE)
        lpScrollInfo->nPage = static_cast<unsigned int>(bar->pageStep());
    if (nMask & SIF_POS)
        lpScrollInfo->nPos = bar->value();
    if (nMask & SIF_TRACKPOS)
        lpScrollInfo->nTrackPos = bar->sliderPosition();
    return 1;
}

} // namespace qn
