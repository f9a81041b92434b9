// The "Color settings" page of the program preferences: the score editor's
// colours, each with a "Change" button and a swatch, and whether printing
// keeps them.
#pragma once

#include <QtWidgets/QWidget>

namespace qn {

class CDialogPropertiesManager;

class QNQtPropertiesColorPage : public QWidget
{
public:
    static constexpr unsigned int kPageTitle = 50001;  // "Color settings"

    explicit QNQtPropertiesColorPage(CDialogPropertiesManager* manager, QWidget* parent = nullptr);
};

} // namespace qn
