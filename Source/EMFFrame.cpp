#include "EMFFrame.h"

namespace qn {

IMPLEMENT_DYNCREATE(CEMFFrame, CChildFrame)

} // namespace qn
