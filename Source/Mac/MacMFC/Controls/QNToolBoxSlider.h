// The program's horizontal slider bound to a command, drawn from the theme's
// track and knob images (in the theme's colours while the theme has none).
// Every change of its value and every release triggers the command's
// action; ValueChanged reports each change that is not silent.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <array>

class QAction;

namespace qn {

class CQNToolBoxSlider : public QWidget, public CWnd
{
    Q_OBJECT
public:
    // Range 0 to 100, value 50, knob 29 x 20.
    explicit CQNToolBoxSlider(QWidget* parent = nullptr);
    ~CQNToolBoxSlider() override;

    // Binds the command's action (none when the command has none), loads
    // the images, takes the knob size and fixes the widget to its size; true.
    bool Create(unsigned int nID, const CSize& knobSize, const CSize& widgetSize);
    void LoadBitmaps();
    void FreeBitmaps();

    virtual unsigned int GetCommandID() const { return m_nID; }

    int GetValue() const { return m_nValue; }
    int GetMinimum() const { return m_nMinimum; }
    int GetMaximum() const { return m_nMaximum; }
    // The ends are stored as given; the value is not brought into the range.
    void SetMinimum(int minimum);
    void SetMaximum(int maximum);
    void SetRange(int minimum, int maximum);
    CSize GetKnobSize() const { return m_knobSize; }

    // Clamps the value to the range; when it changed, emits ValueChanged
    // unless silent, triggers the command's action and repaints.  A call
    // made while an earlier one is still running is ignored.
    void ChangeValue(int value, bool silent);
    // The left button went down on the slider and has not been released.
    bool IsChecked() const { return m_bPressed; }
    bool IsHovered() const { return m_bHovered; }

    // The value under a horizontal position (the knob's centre there), and
    // the position of a value; not clamped.  An empty range or a track no
    // wider than the knob maps every position to the minimum and every value
    // to the knob's half width.
    int PixelToValue(int x) const;
    int ValueToPixel(int value) const;
    // Where the knob is drawn now.
    QRect KnobRect() const;

    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    void OnLButtonUp(unsigned int nFlags, CPoint point) override;
    void OnMouseMove(unsigned int nFlags, CPoint point) override;
    void OnMouseLeave() override;
    int OnSetCursor(CWnd* pWnd, unsigned int nHitTest, unsigned int message) override;

signals:
    void ValueChanged(int oldValue, int newValue);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Runs the command's action when there is one.
    void TriggerAction();
    // The track's width the knob moves over; 0 or less when it cannot move.
    int TrackWidth() const { return width() - m_knobSize.cx; }

    CSize m_knobSize{29, 20};
    CBitmap m_knobNormal;
    CBitmap m_knobHovered;
    CBitmap m_knobDisabled;
    CBitmap m_knobPressed;
    CBitmap m_trackEnabled;
    CBitmap m_trackDisabled;
    bool m_bChanging = false;
    unsigned int m_nID = 0;
    bool m_bPressed = false;
    bool m_bHovered = false;
    int m_nMinimum = 0;
    int m_nMaximum = 100;
    int m_nValue = 50;
    QPointer<QAction> m_pAction;
};

} // namespace qn
