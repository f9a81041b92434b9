// One laid-out page of a part: the lines of music on it, under its page
// template.  So far the least of it: an object the drawing context
// registers and looks pages up by; the pagination that makes pages and the
// page's own drawing come with the page layout.
#pragma once

namespace qn {

class CENFPage
{
public:
    virtual ~CENFPage() = default;
};

} // namespace qn
