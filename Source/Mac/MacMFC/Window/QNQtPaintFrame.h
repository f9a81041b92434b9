// A frame whose content a window object draws in its OnDraw; the frame
// itself is drawn over the content.
#pragma once

#include <QtWidgets/QFrame>

namespace qn {

class CWnd;

class QNQtPaintFrame : public QFrame
{
    Q_OBJECT
public:
    explicit QNQtPaintFrame(QWidget* parent = nullptr) : QFrame(parent) {}

    void SetTarget(CWnd* target) { m_pTarget = target; }
    CWnd* GetTarget() const { return m_pTarget; }

protected:
    // Without a target nothing is painted, not even the frame.
    void paintEvent(QPaintEvent* event) override;

private:
    CWnd* m_pTarget = nullptr;   // not owned
};

// Lets a window draw into a widget: a drawing context for the window over a
// painter on the device, handed to the window's OnDraw and ended on return.
void DrawThroughWindow(CWnd* target, QPaintDevice* device, QPaintEvent* event);

// Makes every paint of a control widget first go through the OnDraw of the
// window object bound to it (if any); the widget's own painting follows.
// Installing it twice on a widget changes nothing.
void PaintThroughOnDraw(QWidget* widget);

} // namespace qn
