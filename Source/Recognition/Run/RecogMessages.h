// Messages of the recognition stages.  Stages run on worker threads; every
// box is shown on the GUI thread through the runner the application installs
// (its ExecInMainThread), the worker waiting until it is closed.  The box
// itself is the framework's message box, so tests answer it through the
// modal seam.
#pragma once

#include <functional>
#include <string>

namespace qn {

using RecogMainThreadRunner = std::function<bool(const std::function<void()>&)>;

// The application installs its ExecInMainThread here at start; without one
// the framework's own RunInMainThreadAndWait is used.
void SetRecogMainThreadRunner(RecogMainThreadRunner runner);

// Message-box types of the recognition's boxes.
constexpr unsigned int kRecogBoxError = 16;
constexpr unsigned int kRecogBoxWarning = 0x30;

// Shows the string-table text textId (formatted with formatArg when it is
// not negative) with the caption captionId (0: an empty caption); returns
// the box's answer, 0 when it could not be shown.
int RecogMessageBox(unsigned int textId, unsigned int captionId, unsigned int type, int formatArg = -1);
// The same with a text of its own.
int RecogMessageBoxText(const std::string& text, unsigned int captionId, unsigned int type);
// The string-table text of an identifier ("" for 0 or a missing row).
std::string RecogText(unsigned int id);

} // namespace qn
