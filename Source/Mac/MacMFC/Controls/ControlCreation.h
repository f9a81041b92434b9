// Helpers shared by the control classes' creation in code.
#pragma once

namespace qn {

class CWnd;

// The second step of a control's CreateEx: when Create succeeded (created
// is non-zero) the extended style is added; answers created.
int CreateWithExStyle(CWnd* control, unsigned int dwExStyle, int created);

} // namespace qn
