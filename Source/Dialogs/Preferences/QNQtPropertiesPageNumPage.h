// The "Page numbers" page, in both the program and the document preferences:
// on which pages a number is printed, where, and the number of the first
// page.
#pragma once

#include <QtWidgets/QWidget>

namespace qn {

class QNQtPropertiesPageNumPage : public QWidget
{
public:
    static constexpr unsigned int kPageTitle = 54019;  // "Page numbers"

    explicit QNQtPropertiesPageNumPage(QWidget* parent = nullptr);
};

} // namespace qn
