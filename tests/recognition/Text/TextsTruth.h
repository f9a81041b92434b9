// The ground truth of the LilyPond text page (texts-truth.txt, made by
// make-text-pages.py) and the page description its staves give; read by
// the measuring test and the text engines' benchmark.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/Raster/PageDescr.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace texttest {

struct TruthItem
{
    std::string kind;
    std::string text;
    qn::CRect box;  // the ink, right and bottom exclusive
};

struct Truth
{
    std::vector<std::vector<int>> staves;  // first x, end x, then the lines' y
    std::vector<TruthItem> items;

    // One stave record per stave, sampled at its two ends.
    std::unique_ptr<qn::PageDescr> Description() const
    {
        auto description = std::make_unique<qn::PageDescr>();
        std::memset(description.get(), 0, sizeof(qn::PageDescr));
        for (const std::vector<int>& v : staves) {
            if (description->staveCount >= qn::kMaxStaves || v.size() < 3)
                break;
            qn::StaveDescr& stave = description->staves[description->staveCount++];
            stave.cutCount = 2;
            for (int c = 0; c < 2; ++c) {
                stave.cuts[c].x = v[c];
                stave.cuts[c].lineCount = static_cast<int>(v.size()) - 2;
                for (size_t l = 2; l < v.size() && l - 2 < qn::kMaxCutLines; ++l)
                    stave.cuts[c].lineY[l - 2] = v[l];
            }
        }
        return description;
    }
};

inline std::string TextPagesDir() { return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/"; }

inline Truth ReadTruth()
{
    Truth truth;
    std::ifstream in(TextPagesDir() + "texts-truth.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string what;
        f >> what;
        if (what == "stave") {
            std::vector<int> v;
            int n = 0;
            while (f >> n)
                v.push_back(n);
            truth.staves.push_back(v);
        } else if (what == "item") {
            TruthItem item;
            int l = 0, t = 0, r = 0, b = 0;
            f >> item.kind >> item.text >> l >> t >> r >> b;
            item.box = qn::CRect(l, t, r, b);
            truth.items.push_back(item);
        }
    }
    return truth;
}

} // namespace texttest
