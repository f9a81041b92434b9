// The "Units & zoom" page of the program preferences: the unit of page
// measures and the zoom calibration by the measured length of a line; the
// length follows a change of unit.
#pragma once

#include <QtWidgets/QWidget>

namespace qn {

class CDialogPropertiesManager;

class QNQtPropertiesDisplayPage : public QWidget
{
public:
    static constexpr unsigned int kPageTitle = 50000;  // "Units & zoom"

    explicit QNQtPropertiesDisplayPage(CDialogPropertiesManager* manager, QWidget* parent = nullptr);
};

} // namespace qn
