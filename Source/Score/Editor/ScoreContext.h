// The editing context of a score view.  So far the least of it: the
// highlighting of staff rectangles, which it records (rectangle, on, redraw)
// in the order asked, for the view to show once it exists.
#pragma once

#include <vector>

namespace qn {

class CStaffRect;

class CScoreContext
{
public:
    struct HilightCall
    {
        const CStaffRect* rect;
        bool on;
        bool redraw;
    };

    virtual ~CScoreContext() = default;

    // Highlights (on) or clears the highlight of a rectangle in the view.
    virtual void Hilight(const CStaffRect* rect, bool on, bool redraw) { m_hilights.push_back({rect, on, redraw}); }
    const std::vector<HilightCall>& GetHilights() const { return m_hilights; }

private:
    std::vector<HilightCall> m_hilights;
};

} // namespace qn
