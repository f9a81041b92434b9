// The joining of split characters on a text page: each line of the page's
// characters read by the program's own text-symbol recognizer (the
// character net and the joining of its pieces), every character of the
// truth compared with the records that came out.
//
//   TextJoins PAGE.tif CHARS.txt
//
// CHARS.txt holds one character a line: "x y width height code", the box
// of all its ink and its character code.  The characters are put into
// lines (boxes whose rows overlap), each line's box, a few pixels wider, is
// read with the recognizer's operation.  A character counts as one record
// when a record's box covers the same pixels as its box (intersection over
// union 0.7 or more), and as right when that record also names it.  Prints
// one line per character code: "<char> <count> <one record> <right>".
#include "ToolFiles.h"

#include "vireo/Image.h"
#include "vireo/SymbolType.h"
#include "vireo/Vireo.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Truth
{
    vireo::Rect box;
    int code = 0;
};

double Overlap(const vireo::Rect& a, const vireo::Rect& b)
{
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0)
        return 0.0;
    const double inter = static_cast<double>(x1 - x0) * (y1 - y0);
    return inter / (static_cast<double>(a.width) * a.height + static_cast<double>(b.width) * b.height - inter);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: TextJoins PAGE.tif CHARS.txt\n");
        return 2;
    }
    std::shared_ptr<vireo::Image> page = qn::nets::LoadBinaryPage("TextJoins", argv[1]);
    if (!page)
        return 1;
    std::vector<Truth> truth;
    const bool read = qn::nets::ReadObjectLines(
        "TextJoins", argv[2], "x y width height code", [&](std::istringstream& fields) {
            Truth t;
            if (!(fields >> t.box.x >> t.box.y >> t.box.width >> t.box.height >> t.code) || t.box.width <= 0 ||
                t.box.height <= 0)
                return false;
            truth.push_back(t);
            return true;
        });
    if (!read)
        return 1;
    // Lines: characters whose rows overlap the line's rows so far.
    std::sort(truth.begin(), truth.end(), [](const Truth& a, const Truth& b) { return a.box.y < b.box.y; });
    std::vector<std::vector<const Truth*>> lines;
    int bottom = -1;
    for (const Truth& t : truth)
    {
        if (lines.empty() || t.box.y >= bottom)
        {
            lines.emplace_back();
            bottom = t.box.y + t.box.height;
        }
        else
            bottom = std::max(bottom, t.box.y + t.box.height);
        lines.back().push_back(&t);
    }
    vireo::Vireo recognizer(page, nullptr);
    recognizer.loadNets();
    std::map<int, std::array<int, 3>> counts;
    for (const auto& chars : lines)
    {
        int x0 = page->getWidth(), y0 = page->getHeight(), x1 = 0, y1 = 0;
        for (const Truth* t : chars)
        {
            x0 = std::min(x0, t->box.x);
            y0 = std::min(y0, t->box.y);
            x1 = std::max(x1, t->box.x + t->box.width);
            y1 = std::max(y1, t->box.y + t->box.height);
        }
        const int margin = 3;
        x0 = std::max(0, x0 - margin);
        y0 = std::max(0, y0 - margin);
        x1 = std::min(page->getWidth(), x1 + margin);
        y1 = std::min(page->getHeight(), y1 + margin);
        std::vector<std::shared_ptr<vireo::ComplexSymbolData>> out;
        recognizer.recognizeTextSymbols(vireo::Rect{x0, y0, x1 - x0, y1 - y0}, out, 1);
        for (const Truth* t : chars)
        {
            const vireo::ComplexSymbolData* best = nullptr;
            double most = 0.0;
            for (const auto& r : out)
            {
                const double o = Overlap(r->rect, t->box);
                if (o > most)
                {
                    most = o;
                    best = r.get();
                }
            }
            std::array<int, 3>& c = counts[t->code];
            ++c[0];
            if (best != nullptr && most >= 0.7)
            {
                ++c[1];
                c[2] += !best->candidates.empty() &&
                        static_cast<int>(best->candidates[0].type) + 31 == t->code;
            }
        }
    }
    for (const auto& [code, c] : counts)
        std::printf("%c %d %d %d\n", static_cast<char>(code), c[0], c[1], c[2]);
    return 0;
}
