// The "Text symbols" page of the document preferences: font, bold, italic,
// underline and size of seven kinds of score text; each size spin box drives
// the invisible line edit that carries the size.
#pragma once

#include <QtWidgets/QWidget>

namespace qn {

class CDialogPropertiesManager;

class QNQtPropertiesTextSymbolsPage : public QWidget
{
public:
    static constexpr unsigned int kPageTitle = 54005;  // "Text symbols"

    explicit QNQtPropertiesTextSymbolsPage(CDialogPropertiesManager* manager, QWidget* parent = nullptr);
};

} // namespace qn
