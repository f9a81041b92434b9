// The "Scanning" page of the program preferences: one button that opens the
// scanner selection while the preferences stay open; the values changed on
// other pages are kept.
#pragma once

#include <QtWidgets/QWidget>

namespace qn {

class CDialogPropertiesManager;

class QNQtPropertiesScanningPage : public QWidget
{
public:
    static constexpr unsigned int kPageTitle = 50037;  // "Scanning"

    explicit QNQtPropertiesScanningPage(CDialogPropertiesManager* manager, QWidget* parent = nullptr);
};

} // namespace qn
