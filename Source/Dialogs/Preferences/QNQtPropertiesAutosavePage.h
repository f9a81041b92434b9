// The "Autosave" page of the program preferences: crash-recovery copies
// every so many minutes or every so many actions; choosing a rule greys the
// count it does not use.
#pragma once

#include <QtWidgets/QWidget>

namespace qn {

class CDialogPropertiesManager;

class QNQtPropertiesAutosavePage : public QWidget
{
public:
    static constexpr unsigned int kPageTitle = 50020;  // "Autosave"

    explicit QNQtPropertiesAutosavePage(CDialogPropertiesManager* manager, QWidget* parent = nullptr);
};

} // namespace qn
