#include "Mac/MacMFC/Core/PtrList.h"

namespace qn {

IMPLEMENT_DYNAMIC(CPtrList, CObject)

} // namespace qn
