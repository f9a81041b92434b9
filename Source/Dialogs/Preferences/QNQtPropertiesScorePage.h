// The "Score symbols" page, in both preference sets: triplet brackets, the
// font and size of octave-line texts, and whether notes may overlap.
#pragma once

#include <QtWidgets/QWidget>

namespace qn {

class QNQtPropertiesScorePage : public QWidget
{
public:
    static constexpr unsigned int kPageTitle = 53001;  // "Score symbols"

    explicit QNQtPropertiesScorePage(QWidget* parent = nullptr);
};

} // namespace qn
