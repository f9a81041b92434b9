// The "Chord symbols" page: built with its control identifiers, but no
// preference set declares it, so the dialog never lists it.
#pragma once

#include <QtWidgets/QWidget>

namespace qn {

class CDialogPropertiesManager;

class QNQtPropertiesChordSymbolsPage : public QWidget
{
public:
    static constexpr unsigned int kPageTitle = 53000;  // "Chord symbols"

    explicit QNQtPropertiesChordSymbolsPage(CDialogPropertiesManager* manager, QWidget* parent = nullptr);
};

} // namespace qn
