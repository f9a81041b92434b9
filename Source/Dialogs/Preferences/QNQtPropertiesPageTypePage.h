// The "Page Type & Printing" page of the program preferences: the paper size
// and orientation of new page setups.
#pragma once

#include <QtWidgets/QWidget>

namespace qn {

class QNQtPropertiesPageTypePage : public QWidget
{
public:
    static constexpr unsigned int kPageTitle = 50028;  // "Page Type & Printing"

    explicit QNQtPropertiesPageTypePage(QWidget* parent = nullptr);
};

} // namespace qn
