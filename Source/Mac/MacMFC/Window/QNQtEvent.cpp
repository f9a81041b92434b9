#include "Mac/MacMFC/Window/QNQtEvent.h"

#include <QtCore/QCoreApplication>

namespace qn {

bool GlobalEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != static_cast<QEvent::Type>(QNQtEvent::Task))
        return QObject::eventFilter(watched, event);
    static_cast<QNQtTaskEvent*>(event)->Run();
    return true;
}

void PostTask(std::function<void()> task)
{
    QCoreApplication::postEvent(QCoreApplication::instance(),
                                new QNQtTaskEventTmpl<void>(std::move(task)), Qt::NormalEventPriority);
}

} // namespace qn
