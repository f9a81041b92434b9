// The "Dynamics" page of the program preferences: the volume a new dynamics
// mark of each kind gets, and the start and end of new hairpins; a crescendo
// never falls and a decrescendo never rises.
#pragma once

#include <QtWidgets/QWidget>

namespace qn {

class QNQtPropertiesDynamicsPage : public QWidget
{
public:
    static constexpr unsigned int kPageTitle = 54008;  // "Dynamics"

    explicit QNQtPropertiesDynamicsPage(QWidget* parent = nullptr);
};

} // namespace qn
