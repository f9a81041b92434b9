// Synthetic page descriptions and page scores for the page score builder's
// tests and benchmark.
#pragma once

#include "Score/Records/ENFSaver.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace qn::test {

// One stave of a synthetic page: lines from `top` every `spacing` pixels,
// from x `left` to `right`, joined to the next stave when `joinNext`.
struct SyntheticStave
{
    int top = 100;
    int lines = 5;
    int spacing = 20;
    int left = 100;
    int right = 2300;
    bool joinNext = false;
    int barCode = 0;      // bits 2-3 of the barline word
    int braceCode = 0;    // bits 2-3 of the brace word
    int bracketCode = 0;  // bits 2-3 of the bracket word
    bool ossia = false;
};

inline std::unique_ptr<PageDescr> MakePageDescr(const std::vector<SyntheticStave>& staves)
{
    auto descr = std::make_unique<PageDescr>();
    std::memset(descr.get(), 0, sizeof(PageDescr));
    descr->staveCount = static_cast<int32_t>(staves.size());
    for (std::size_t i = 0; i < staves.size(); ++i) {
        const SyntheticStave& s = staves[i];
        StaveDescr& d = descr->staves[i];
        d.beginFlags = s.joinNext ? kBeginJoinNext : 0;
        d.barState = s.barCode << 2;
        d.braceFlags = s.braceCode << 2;
        d.bracketFlags = s.bracketCode << 2;
        d.lineSpacing = s.spacing;
        d.startX = s.left;
        d.endX = s.right;
        d.ossia = s.ossia ? 1 : 0;
        d.cutCount = 2;
        for (int c = 0; c < 2; ++c) {
            StaveVCut& cut = d.cuts[c];
            cut.x = c == 0 ? s.left : s.right;
            cut.lineCount = s.lines;
            // A cut without lines still names its row.
            for (int l = 0; l < std::max(s.lines, 1); ++l)
                cut.lineY[l] = s.top + l * s.spacing;
        }
    }
    return descr;
}

// A page score with its builder, the page begun (300 dpi, Letter) and,
// when given, its structure built.
struct PageFixture
{
    explicit PageFixture(const std::vector<SyntheticStave>& staves, int resolution = 300, bool build = true)
        : descr(MakePageDescr(staves))
    {
        score.CreateScoreEmpty(nullptr);
        creator = std::make_unique<CLocScoreCreator>(&score, nullptr);
        creator->BeginPart();
        creator->BeginPage(nullptr, 1, CPageInfo(), resolution);
        if (build)
            creator->CreatePageStructure(descr.get());
    }

    CSystemManager* Manager() const { return score.GetPart(0)->GetSystemManager(); }
    CSystem* System(unsigned long i) const { return Manager()->GetSystemRef(i); }

    CScore score;
    std::unique_ptr<PageDescr> descr;
    std::unique_ptr<CLocScoreCreator> creator;
};

// The evenly spaced staves of `systems` systems of `perSystem` staves.
inline std::vector<SyntheticStave> EvenPage(int systems, int perSystem, int spacing = 20, int gap = 120)
{
    std::vector<SyntheticStave> staves;
    int top = 150;
    for (int s = 0; s < systems; ++s)
        for (int j = 0; j < perSystem; ++j) {
            SyntheticStave st;
            st.top = top;
            st.spacing = spacing;
            st.joinNext = j + 1 < perSystem;
            staves.push_back(st);
            top += 4 * spacing + gap;
        }
    return staves;
}

// The barline rows of the first two staves of a page as the barline stage
// leaves them: four barlines at x 400, 900, 1400 and 1900, each 80 rows
// down from its stave's top line.
inline void FillTwoStaveBarlines(BarlineTable& table, const PageDescr& descr)
{
    std::memset(table, 0, sizeof table);
    for (int s = 0; s < 2; ++s) {
        BarRow& row = table[s];
        row[0][kRowCount] = 5;
        row[0][kRowStopsBelow] = 1;  // the base entry the barline stage sets
        const int top = descr.staves[s].cuts[0].lineY[0];
        for (int e = 1; e < 5; ++e) {
            const int x = 400 + (e - 1) * 500;
            row[e][kBarLeft] = static_cast<short>(x);
            row[e][kBarRight] = static_cast<short>(x + 3);
            row[e][kBarTop] = static_cast<short>(top);
            row[e][kBarBottom] = static_cast<short>(top + 80);
        }
    }
}

inline std::vector<char> SaveScoreBytes(const CScore& score)
{
    CENFSaver saver{CString()};
    score.Save(saver, false);
    return std::vector<char>(saver.GetBytes(), saver.GetBytes() + saver.GetLength());
}

} // namespace qn::test
