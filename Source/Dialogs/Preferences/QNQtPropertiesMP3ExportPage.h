// The "MP3 Export" page of the program preferences: channel mode, bit rate,
// quality and export volume.  Its controls carry the ids of their settings
// (8368 to 8371), through which the preferences dialog fills the choices,
// shows the stored values and stores the user's changes.
#pragma once

#include <QtWidgets/QWidget>

namespace qn {

class QNQtPropertiesMP3ExportPage : public QWidget
{
public:
    static constexpr unsigned int kPageTitle = 64778;  // "MP3 Export"

    explicit QNQtPropertiesMP3ExportPage(QWidget* parent = nullptr);

    // Makes the properties dialog build this page as its "MP3 Export" page;
    // the program does it once at start.
    static void Register();
};

} // namespace qn
