// The "Notifications" page of the program preferences: the warnings and
// questions the program may ask, and how MIDI files are written.
#pragma once

#include <QtWidgets/QWidget>

namespace qn {

class QNQtPropertiesNotificationsPage : public QWidget
{
public:
    static constexpr unsigned int kPageTitle = 50004;  // "Notifications"

    explicit QNQtPropertiesNotificationsPage(QWidget* parent = nullptr);
};

} // namespace qn
