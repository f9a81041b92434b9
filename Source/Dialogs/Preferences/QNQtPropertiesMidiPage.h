// The "Midi" page of the program preferences: the default instrument of each
// staff by the number of staves per system, and the colour of each of the 16
// MIDI channels.
#pragma once

#include <QtWidgets/QWidget>

namespace qn {

class CDialogPropertiesManager;

class QNQtPropertiesMidiPage : public QWidget
{
public:
    static constexpr unsigned int kPageTitle = 50005;  // "Midi"

    explicit QNQtPropertiesMidiPage(CDialogPropertiesManager* manager, QWidget* parent = nullptr);
};

} // namespace qn
