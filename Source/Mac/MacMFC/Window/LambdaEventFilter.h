// An event filter that calls one function per Qt event type.
#pragma once

#include <QtCore/QObject>

#include <functional>
#include <map>

namespace qn {

class LambdaEventFilter : public QObject
{
    Q_OBJECT
public:
    using Callable = std::function<bool(QObject*, QEvent*)>;

    explicit LambdaEventFilter(QObject* parent = nullptr) : QObject(parent) {}

    // Files the callable under the event type; false (and the first one kept)
    // when one is filed already.
    bool RegisterLambdaFilterImpl(int eventType, Callable callable);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::map<int, Callable> m_filters;
};

} // namespace qn
