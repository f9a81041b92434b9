#include "Mac/MacMFC/Document/FormView.h"

namespace qn {

IMPLEMENT_DYNAMIC(CFormView, CView)

} // namespace qn
