#include "Mac/MacMFC/Controls/QNToolBoxSlider.h"

#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/Qt2MfcEventFilter.h"
#include "UIResources/Theme.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

#include <algorithm>

namespace qn {

CQNToolBoxSlider::CQNToolBoxSlider(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_MouseTracking);
}

CQNToolBoxSlider::~CQNToolBoxSlider()
{
    if (GetCapture() == this)
        ReleaseCapture();
    Detach();
}

bool CQNToolBoxSlider::Create(unsigned int nID, const CSize& knobSize, const CSize& widgetSize)
{
    m_nID = nID;
    if (GetSafeHwnd() == nullptr)
        Attach(this);
    m_pAction = QNQtActionManager::Get().GetAction(nID);
    RegisterForQtEvents({QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseMove, QEvent::Leave});
    const QString tip = LoadToolTips(nID).first;
    if (!tip.isEmpty())
        setToolTip(tip);
    setCursor(Qt::ArrowCursor);
    LoadBitmaps();
    m_knobSize = knobSize;
    setFixedSize(QSize(widgetSize));
    update();
    return true;
}

void CQNToolBoxSlider::LoadBitmaps()
{
    FreeBitmaps();
    const CTheme* theme = CTheme::Get();
    const int command = static_cast<int>(m_nID);
    const auto load = [theme, command](CBitmap& bitmap, CTheme::SliderIcon role) {
        // A slider the theme has no pictures for draws in its colours.
        if (const int id = theme->GetSliderIconsId(command, role))
            bitmap.LoadBitmapA(static_cast<unsigned int>(id));
    };
    load(m_trackEnabled, CTheme::SliderIcon::Track);
    load(m_trackDisabled, CTheme::SliderIcon::TrackDisabled);
    load(m_knobNormal, CTheme::SliderIcon::Thumb);
    load(m_knobHovered, CTheme::SliderIcon::ThumbHover);
    load(m_knobDisabled, CTheme::SliderIcon::ThumbDisabled);
    load(m_knobPressed, CTheme::SliderIcon::ThumbPressed);
}

void CQNToolBoxSlider::FreeBitmaps()
{
    for (CBitmap* bitmap : {&m_trackEnabled, &m_trackDisabled, &m_knobNormal, &m_knobHovered, &m_knobDisabled,
                            &m_knobPressed})
        bitmap->DeleteObject();
}

void CQNToolBoxSlider::SetMinimum(int minimum)
{
    m_nMinimum = minimum;
    update();
}

void CQNToolBoxSlider::SetMaximum(int maximum)
{
    m_nMaximum = maximum;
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
    m_bChanging = true;
    const int old = m_nValue;
    m_nValue = std::max(m_nMinimum, std::min(value, m_nMaximum));
    if (m_nValue != old) {
        if (!silent)
            emit ValueChanged(old, m_nValue);
        TriggerAction();
        update();
    }
    m_bChanging = false;
}

void CQNToolBoxSlider::TriggerAction()
{
    if (m_pAction != nullptr)
        m_pAction->trigger();
}

int CQNToolBoxSlider::PixelToValue(int x) const
{
    const long long track = TrackWidth();
    const long long span = static_cast<long long>(m_nMaximum) - m_nMinimum;
    if (track <= 0 || span == 0)
        return m_nMinimum;
    return static_cast<int>(m_nMinimum + span * (x - m_knobSize.cx / 2) / track);
}

int CQNToolBoxSlider::ValueToPixel(int value) const
{
    const long long track = TrackWidth();
    const long long span = static_cast<long long>(m_nMaximum) - m_nMinimum;
    if (track <= 0 || span == 0)
        return m_knobSize.cx / 2;
    return static_cast<int>(track * (static_cast<long long>(value) - m_nMinimum) / span + m_knobSize.cx / 2);
}

QRect CQNToolBoxSlider::KnobRect() const
{
    const long long track = TrackWidth();
    const long long span = static_cast<long long>(m_nMaximum) - m_nMinimum;
    const int left =
        track <= 0 || span == 0 ? 0 : static_cast<int>((static_cast<long long>(m_nValue) - m_nMinimum) * track / span);
    return QRect(left, (height() - m_knobSize.cy) / 2, m_knobSize.cx, m_knobSize.cy);
}

void CQNToolBoxSlider::OnLButtonDown(unsigned int, CPoint)
{
    // The press takes the knob where it is; only a drag moves it.
    m_bPressed = true;
    update();
    SetCapture();
}

void CQNToolBoxSlider::OnMouseMove(unsigned int nFlags, CPoint point)
{
    const bool wasHovered = m_bHovered;
    m_bHovered = true;
    bool dragged = false;
    if ((nFlags & MK_LBUTTON) != 0 && m_bPressed) {
        const int value = std::max(m_nMinimum, std::min(PixelToValue(point.x), m_nMaximum));
        ChangeValue(value, false);
        dragged = true;
    }
    if (!wasHovered || dragged)
        update();
}

void CQNToolBoxSlider::OnLButtonUp(unsigned int, CPoint)
{
    update();
    if (GetCapture() == this)
        ReleaseCapture();
    m_bPressed = false;
    TriggerAction();
}

void CQNToolBoxSlider::OnMouseLeave()
{
    m_bHovered = false;
    update();
}

int CQNToolBoxSlider::OnSetCursor(CWnd*, unsigned int, unsigned int)
{
    setCursor(Qt::ArrowCursor);
    return 1;
}

void CQNToolBoxSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool enabled = isEnabled();
    const CBitmap& track = enabled ? m_trackEnabled : m_trackDisabled;
    const CBitmap* knob = &m_knobNormal;
    if (!enabled)
        knob = &m_knobDisabled;
    else if (m_bPressed)
        knob = &m_knobPressed;
    else if (m_bHovered)
        knob = &m_knobHovered;
    const QRect knobRect = KnobRect();

    const CTheme* theme = CTheme::Get();
    if (track.IsValid() && !track.GetPixmap()->isNull()) {
        painter.drawPixmap(rect(), *track.GetPixmap());
    } else {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme->GetPaletteColor(CTheme::PaletteRole::Dark));
        painter.drawRoundedRect(QRect(m_knobSize.cx / 2, height() / 2 - 2, std::max(0, TrackWidth()), 4), 2, 2);
    }
    if (knob->IsValid() && !knob->GetPixmap()->isNull()) {
        painter.drawPixmap(knobRect, *knob->GetPixmap());
    } else {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(theme->GetPaletteColor(enabled ? CTheme::PaletteRole::Window : CTheme::PaletteRole::DisabledText));
        painter.setPen(theme->GetPaletteColor(m_bPressed || m_bHovered ? CTheme::PaletteRole::AccentBackground
                                                                       : CTheme::PaletteRole::Text));
        painter.drawRoundedRect(knobRect.adjusted(0, 0, -1, -1), 3, 3);
    }
}

} // namespace qn
