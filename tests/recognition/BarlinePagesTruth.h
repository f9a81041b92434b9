// The truth of the LilyPond barline pages (pages/barlines/truth.txt, made
// by make-barline-pages.py): per page its file, resolution, kind and staves
// per system; per stave its top line and the barline signs LilyPond drew.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qn {

inline std::string BarPagesDir()
{
    return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/barlines/";
}

struct Sign
{
    int left, right;
    std::string parts;
};

struct BarTruth
{
    std::string file;
    int dpi = 300;
    std::string kind;
    double angle = 0;   // degrees the page was turned clockwise about its centre
    int perSystem = 1;
    std::vector<std::vector<Sign>> staves;
    std::vector<int> tops;   // y of each stave's top line (0 when rotated)
    // Per stave: its last sign stands at the line's end.  A line can end
    // without one when the next line opens with a repeat sign.
    std::vector<bool> endBarline;
};

// The measures LilyPond drew on a stave: one more than its barlines but
// the line's end barline and a begin repeat that opens the line.
inline int MeasuresDrawn(const std::vector<Sign>& signs, bool endBarline)
{
    int measures = static_cast<int>(signs.size()) + (endBarline ? 0 : 1);
    if (!signs.empty() && signs.front().parts == "I|:")
        --measures;
    return measures > 1 ? measures : 1;
}

// The measures LilyPond drew on each line of the page, in page order.
inline std::vector<int> MeasuresPerLineDrawn(const BarTruth& t)
{
    std::vector<int> out;
    for (size_t s = 0; s < t.staves.size(); s += static_cast<size_t>(std::max(t.perSystem, 1)))
        out.push_back(MeasuresDrawn(t.staves[s], t.endBarline[s]));
    return out;
}

inline std::vector<BarTruth> ReadBarTruth()
{
    std::vector<BarTruth> pages;
    std::ifstream in(BarPagesDir() + "truth.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag == "page") {
            BarTruth t;
            std::string angle;
            words >> t.file >> t.dpi >> t.kind >> angle >> t.perSystem;
            t.angle = std::atof(angle.c_str());
            pages.push_back(t);
        } else if (tag == "bars" && !pages.empty()) {
            int stave, top;
            words >> stave >> top;
            pages.back().tops.push_back(top);
            std::vector<Sign> signs;
            std::string item;
            while (words >> item) {
                Sign s{};
                char parts[16] = {};
                if (std::sscanf(item.c_str(), "%d-%d:%15s", &s.left, &s.right, parts) == 3) {
                    s.parts = parts;
                    signs.push_back(s);
                }
            }
            pages.back().staves.push_back(signs);
        }
    }
    // Where a line ends: the rightmost sign of the page (LilyPond justifies
    // every line).  A page without positions (turned) takes the ends of a
    // page made from the same source.
    for (BarTruth& t : pages) {
        int end = 0;
        for (const std::vector<Sign>& signs : t.staves)
            for (const Sign& s : signs)
                end = std::max(end, s.right);
        for (const std::vector<Sign>& signs : t.staves)
            t.endBarline.push_back(!signs.empty() && signs.back().right >= end - t.dpi / 6);
    }
    for (BarTruth& t : pages) {
        if (t.kind != "rotated")
            continue;
        const std::string source = t.file.substr(0, t.file.rfind('-'));
        for (const BarTruth& o : pages)
            if (o.kind != "rotated" && o.file.rfind(source + "-", 0) == 0 && o.staves.size() == t.staves.size())
                t.endBarline = o.endBarline;
    }
    return pages;
}

// Page points into the frame of the truth: a page turned clockwise by
// ImageMagick about its centre (its canvas grown to hold it) back onto the
// straight page its signs were read from.  A straight page stays as it is.
struct TruthFrame
{
    double cosA = 1, sinA = 0;
    double turnedX = 0, turnedY = 0, straightX = 0, straightY = 0;   // centres

    TruthFrame(double degrees, int width, int height)
        : cosA(std::cos(degrees * 3.14159265358979 / 180)), sinA(std::sin(degrees * 3.14159265358979 / 180)),
          turnedX(width / 2.0), turnedY(height / 2.0)
    {
        // The straight page's size from the turned canvas (w cos + h sin
        // by w sin + h cos).
        const double d = cosA * cosA - sinA * sinA;
        straightX = (width * cosA - height * sinA) / d / 2;
        straightY = (height * cosA - width * sinA) / d / 2;
    }
    int X(int x, int y) const
    {
        return static_cast<int>(std::lround((x - turnedX) * cosA + (y - turnedY) * sinA + straightX));
    }
    int Y(int x, int y) const
    {
        return static_cast<int>(std::lround(-(x - turnedX) * sinA + (y - turnedY) * cosA + straightY));
    }
};

// The truth a page is judged by: its own, or for a turned page that of the
// straight page of its source at its resolution (null when that is missing).
inline const BarTruth* JudgingTruth(const std::vector<BarTruth>& all, const BarTruth& t)
{
    if (t.kind != "rotated")
        return &t;
    const std::string source = t.file.substr(0, t.file.rfind('-')) + "-" + std::to_string(t.dpi) + ".tif";
    for (const BarTruth& o : all)
        if (o.file == source)
            return &o;
    return nullptr;
}

// The stave of `truth` whose top line is at the page's point (x, y), within
// 4 units u; -1 when none is.
inline int TruthStaveAt(const BarTruth& truth, const TruthFrame& frame, int x, int y, int u)
{
    const int top = frame.Y(x, y);
    int stave = -1;
    for (std::size_t i = 0; i < truth.tops.size(); ++i)
        if (std::abs(truth.tops[i] - top) <= 4 * u)
            stave = static_cast<int>(i);
    return stave;
}

} // namespace qn
