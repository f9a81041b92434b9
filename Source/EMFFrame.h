// The frame of a score document's window.  So far the least of it: a child
// frame of the main window with the view the score template names.
#pragma once

#include "Mac/MacMFC/Document/ChildFrame.h"

namespace qn {

class CEMFFrame : public CChildFrame
{
    DECLARE_DYNCREATE(CEMFFrame)
};

} // namespace qn
