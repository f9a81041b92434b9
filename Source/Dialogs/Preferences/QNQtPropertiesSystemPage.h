// The "Systems" page, in both preference sets: part names, measure numbers,
// clefs on later systems, lyrics, cross-staff lines, constrained widths and
// three editing switches.
#pragma once

#include <QtWidgets/QWidget>

namespace qn {

class QNQtPropertiesSystemPage : public QWidget
{
public:
    static constexpr unsigned int kPageTitle = 53002;  // "Systems"

    explicit QNQtPropertiesSystemPage(QWidget* parent = nullptr);
};

} // namespace qn
