// The karaoke page form: the karaoke view's colours in light and dark mode
// and its display options.  No preference set declares it and nothing opens
// it.
#pragma once

#include <QtWidgets/QWidget>

namespace qn {

class CDialogPropertiesManager;

class QNQtPropertiesKaraokePage : public QWidget
{
public:
    explicit QNQtPropertiesKaraokePage(CDialogPropertiesManager* manager, QWidget* parent = nullptr);
};

} // namespace qn
