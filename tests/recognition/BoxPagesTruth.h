// The truth of the LilyPond pages whose symbols are boxes with a value
// (make-rest-pages.py, make-dynamics-pages.py):
//
//   page <file> <dpi> <kind>
//   <tag> <left> <top> <right> <bottom> <value> [<more numbers>]
//
// right and bottom exclusive.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qn::test {

struct TruthRow
{
    std::string tag;
    CRect box;
    int value = 0;
    std::vector<int> extra;   // further numbers of the row, when it has any
};

struct TruthPage
{
    std::string file;
    int dpi = 300;
    std::string kind;
    std::vector<TruthRow> rows;
};

inline std::vector<TruthPage> ReadBoxTruth(const std::string& path)
{
    std::vector<TruthPage> pages;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag.empty() || tag[0] == '#')
            continue;
        if (tag == "page") {
            pages.emplace_back();
            words >> pages.back().file >> pages.back().dpi >> pages.back().kind;
        } else if (!pages.empty()) {
            TruthRow r;
            r.tag = tag;
            int l = 0, t = 0, rr = 0, b = 0;
            words >> l >> t >> rr >> b >> r.value;
            r.box = CRect(l, t, rr, b);
            for (int v = 0; words >> v;)
                r.extra.push_back(v);
            pages.back().rows.push_back(r);
        }
    }
    return pages;
}

} // namespace qn::test
