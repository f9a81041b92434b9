// The focus handlers of a MIDI dialog's edit field: `in` runs when the
// field gains the focus and `out` when it loses it; Qt goes on with both
// events.
#pragma once

#include <functional>

class QLineEdit;

namespace qn {

void WatchFocus(QLineEdit* line, std::function<void()> in, std::function<void()> out = {});

} // namespace qn
