// The program's horizontal slider bound to a command: a groove and a thumb
// drawn by the widget itself.  Every change of its value triggers the
// command's action, so the command's handler reads the new value.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QAction;

namespace qn {

class CQNToolBoxSlider : public QWidget
{
    Q_OBJECT
public:
    // Range 0 to 100, value 50.
    explicit CQNToolBoxSlider(QWidget* parent = nullptr);

    // Binds the command's action, takes the thumb size and fixes the widget
    // to its size.
    void Create(unsigned int nID, const CSize& thumbSize, const CSize& widgetSize);

    virtual unsigned int GetCommandID() const { return m_nID; }

    int GetValue() const { return m_nValue; }
    int GetMinimum() const { return m_nMinimum; }
    int GetMaximum() const { return m_nMaximum; }
    // Stores both ends as given; the value is not brought into the range.
    void SetRange(int minimum, int maximum);

    // Clamps the value to the range; when it changed, emits ValueChanged
    // unless silent, triggers the command's action and repaints.  A call
    // made while an earlier one is still running is ignored.
    void ChangeValue(int value, bool silent);

    bool IsDragging() const { return m_bDragging; }

signals:
    void ValueChanged(int oldValue, int newValue);

protected:
    // Mouse handling in the framework's terms; the release ends a drag.
    virtual void OnLButtonDown(unsigned int nFlags, CPoint point);
    virtual void OnMouseMove(unsigned int nFlags, CPoint point);
    virtual void OnLButtonUp(unsigned int nFlags, CPoint point);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // The value under a horizontal position, the thumb's centre there.
    int ValueAt(int x) const;
    QRect ThumbRect() const;

private:
    unsigned int m_nID = 0;
    int m_nMinimum = 0;
    int m_nMaximum = 100;
    int m_nValue = 50;
    CSize m_thumbSize{14, 14};
    bool m_bDragging = false;
    bool m_bChanging = false;
    QPointer<QAction> m_pAction;
};

} // namespace qn
