#include "Mac/MacMFC/Controls/QNToolBoxSlider.h"

#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "UIResources/Theme.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>

namespace qn {

CQNToolBoxSlider::CQNToolBoxSlider(QWidget* parent) : QWidget(parent) {}

void CQNToolBoxSlider::Create(unsigned int nID, const CSize& thumbSize, const CSize& widgetSize)
{
    m_nID = nID;
    m_thumbSize = thumbSize;
    m_pAction = QNQtActionManager::Get().GetAction(nID);
    const QString tip = LoadToolTips(nID).first;
    if (!tip.isEmpty())
        setToolTip(tip);
    setFixedSize(QSize(widgetSize));
    update();
}

void CQNToolBoxSlider::SetRange(int minimum, int maximum)
{
    m_nMinimum = minimum;
    m_nMaximum = maximum;
    update();
}

void CQNToolBoxSlider::ChangeValue(int value, bool silent)
{
    if (m_bChanging)
        return;
    const int clamped = std::max(m_nMinimum, std::min(value, m_nMaximum));
    if (clamped == m_nValue)
        return;
    m_bChanging = true;
    const int old = m_nValue;
    m_nValue = clamped;
    if (!silent)
        emit ValueChanged(old, clamped);
    if (m_pAction != nullptr)
        m_pAction->trigger();
    update();
    m_bChanging = false;
}

void CQNToolBoxSlider::OnLButtonDown(unsigned int, CPoint point)
{
    m_bDragging = true;
    ChangeValue(ValueAt(point.x), false);
}

void CQNToolBoxSlider::OnMouseMove(unsigned int, CPoint point)
{
    if (m_bDragging)
        ChangeValue(ValueAt(point.x), false);
}

void CQNToolBoxSlider::OnLButtonUp(unsigned int, CPoint)
{
    m_bDragging = false;
}

void CQNToolBoxSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    OnLButtonDown(0, CPoint(event->pos().x(), event->pos().y()));
}

void CQNToolBoxSlider::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(0, CPoint(event->pos().x(), event->pos().y()));
}

void CQNToolBoxSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    OnLButtonUp(0, CPoint(event->pos().x(), event->pos().y()));
}

int CQNToolBoxSlider::ValueAt(int x) const
{
    const int half = m_thumbSize.cx / 2;
    const int track = width() - m_thumbSize.cx;
    if (track <= 0 || m_nMaximum <= m_nMinimum)
        return m_nMinimum;
    const long long offset = std::max(0, std::min(x - half, track));
    return m_nMinimum + static_cast<int>(offset * (m_nMaximum - m_nMinimum) / track);
}

QRect CQNToolBoxSlider::ThumbRect() const
{
    const int track = std::max(0, width() - m_thumbSize.cx);
    const int span = m_nMaximum - m_nMinimum;
    const int clamped = std::max(m_nMinimum, std::min(m_nValue, m_nMaximum));
    const int left = span > 0 ? static_cast<int>(static_cast<long long>(clamped - m_nMinimum) * track / span) : 0;
    return QRect(left, (height() - m_thumbSize.cy) / 2, m_thumbSize.cx, m_thumbSize.cy);
}

void CQNToolBoxSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const CTheme* theme = CTheme::Get();
    const int middle = height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme->GetPaletteColor(CTheme::kSeparator));
    painter.drawRoundedRect(QRect(m_thumbSize.cx / 2, middle - 2, width() - m_thumbSize.cx, 4), 2, 2);
    painter.setBrush(theme->GetPaletteColor(isEnabled() ? CTheme::kSelectedTabBackground : CTheme::kDisabledTabText));
    painter.setPen(theme->GetPaletteColor(CTheme::kSelectedTabText));
    painter.drawRoundedRect(ThumbRect().adjusted(0, 0, -1, -1), 3, 3);
}

} // namespace qn
