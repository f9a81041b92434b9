#include "Mac/MacOthers/System/QNQtMacCocoaViewContainer.h"

#include <QtWidgets/QVBoxLayout>

namespace qn {

QNQtMacCocoaViewContainer::QNQtMacCocoaViewContainer(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void QNQtMacCocoaViewContainer::setCocoaView(QWidget* view)
{
    if (m_view == view)
        return;
    if (m_view != nullptr)
        layout()->removeWidget(m_view);
    m_view = view;
    if (m_view != nullptr)
        layout()->addWidget(m_view);
}

} // namespace qn
