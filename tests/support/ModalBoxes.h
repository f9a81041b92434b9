// Message boxes shown for real in a test (no answerer installed).
#pragma once

#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <functional>

namespace qn::test {

// Runs `action` on the message box once one is up (from the event loop of
// the box's own run).
inline void WhenABoxIsUp(const std::function<void(QMessageBox*)>& action)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            action(box);
        }
    });
    poll->start();
}

} // namespace qn::test
