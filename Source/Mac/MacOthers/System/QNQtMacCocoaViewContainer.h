// A container that hosts a platform view inside a Qt widget.  Here the
// platform's views are Qt widgets too: the hosted view fills the container.
#pragma once

#include <QtWidgets/QWidget>

namespace qn {

class QNQtMacCocoaViewContainer : public QWidget
{
public:
    explicit QNQtMacCocoaViewContainer(QWidget* parent);

    // Hosts the view (the container becomes its parent); null removes it.
    void setCocoaView(QWidget* view);
    QWidget* cocoaView() const { return m_view; }

private:
    QWidget* m_view = nullptr;
};

} // namespace qn
