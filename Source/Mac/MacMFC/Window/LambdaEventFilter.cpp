#include "Mac/MacMFC/Window/LambdaEventFilter.h"

#include <QtCore/QEvent>

namespace qn {

bool LambdaEventFilter::RegisterLambdaFilterImpl(int eventType, Callable callable)
{
    return m_filters.emplace(eventType, std::move(callable)).second;
}

bool LambdaEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    const auto it = m_filters.find(static_cast<int>(event->type()));
    if (it == m_filters.end())
        return QObject::eventFilter(watched, event);
    return it->second(watched, event);
}

} // namespace qn
