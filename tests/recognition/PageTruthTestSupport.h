// The truth files of the engraved LilyPond page sets, read page by page.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qn::test {

// The pages of a truth file: each "page <file> <dpi> <kind>" line starts a
// page (a Page with the fields file, dpi and kind); every other row is handed
// to `each` with its first word and the page it belongs to.
template <class Page, class Each>
std::vector<Page> ReadPageTruth(const std::string& path, Each&& each)
{
    std::vector<Page> pages;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string word;
        row >> word;
        if (word == "page") {
            pages.emplace_back();
            row >> pages.back().file >> pages.back().dpi >> pages.back().kind;
        } else if (!pages.empty()) {
            each(word, row, pages.back());
        }
    }
    return pages;
}

// A found box meets a drawn one when their overlap covers at least half of
// the smaller of the two.
inline bool BoxesMeetByHalf(const CRect& a, const CRect& b)
{
    const int w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    if (w <= 0 || h <= 0)
        return false;
    const long long smaller = std::min(static_cast<long long>(a.Width()) * a.Height(),
                                       static_cast<long long>(b.Width()) * b.Height());
    return 2LL * w * h >= smaller;
}

// a of b in percent; 0 when b is 0.
inline double PercentOf(int a, int b)
{
    return b > 0 ? 100.0 * a / b : 0.0;
}

} // namespace qn::test
