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
