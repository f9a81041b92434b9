// An event filter that turns wheel turns and the Up and Down keys into one
// step of a spin box each, whatever the size of the turn.
#pragma once

#include "Mac/MacMFC/Window/LambdaEventFilter.h"

class QSpinBox;

namespace qn {

class QNQtStepSpinFilter : public LambdaEventFilter
{
public:
    // The caller installs the filter on the widget whose events it should see.
    QNQtStepSpinFilter(QSpinBox* box, QObject* parent);
};

} // namespace qn
