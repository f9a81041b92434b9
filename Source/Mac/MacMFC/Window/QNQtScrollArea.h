// A scroll area whose viewport a window object draws in its OnDraw.  Keys and
// the wheel do not scroll it by themselves: the window handles them.
#pragma once

#include <QtWidgets/QAbstractScrollArea>

namespace qn {

class CWnd;

class QNQtScrollArea : public QAbstractScrollArea
{
    Q_OBJECT
public:
    QNQtScrollArea(QWidget* parent, CWnd* target);

    // The area's scroll bars become those of the target's scroll-bar
    // controls (GetScrollBarCtrl 0 and 1), whose scroll actions reach the
    // receiver's OnHScroll and OnVScroll (the target's with null).
    void SetupScrollBars(CWnd* receiver);

    // Forgets the target window, which then paints no more.
    void Cleanup() { m_pTarget = nullptr; }
    CWnd* GetTarget() const { return m_pTarget; }

protected:
    void keyPressEvent(QKeyEvent*) override {}
    void wheelEvent(QWheelEvent*) override {}
    void paintEvent(QPaintEvent* event) override;

private:
    CWnd* m_pTarget;   // not owned
};

} // namespace qn
