// The step-recording window's keypad picture, drawn from the window's own
// key table (Dialogs/StepRecording/StepRecKeypad.h): each key inside its click area.
#pragma once

#include "Pictogram.h"

namespace qn::pictograms {

void DrawKeypad(Pictogram& p);
Inks KeypadInks();

} // namespace qn::pictograms
