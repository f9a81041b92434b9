// The joining of split characters on a text page: each line of the page's
// characters read by the program's own text-symbol recognizer (the
// character net and the joining of its pieces), every character of the
// truth compared with the records that came out.
//
//   TextJoins PAGE.tif CHARS.txt [--explain CHARS]
//
// CHARS.txt holds one character a line: "x y width height code", the box
// of all its ink and its character code.  The characters are put into
// lines (boxes whose rows overlap), each line's box, a few pixels wider, is
// read with the recognizer's operation.  A character counts as one record
// when a record's box covers the same pixels as its box (intersection over
// union 0.7 or more), and as right when that record also names it.  Prints
// one line per character, in the order of CHARS.txt: "<one record> <right>",
// each 1 or 0.
// With --explain, every character of the given ones that did not come out
// as one record naming it is told in "#" lines: its box, the connected
// objects over it with the net's three best answers, the same for the union
// of those inside it, and what became of them at each step of the
// recognizer (the line that took each, those dropped, the records after the
// joining).
#include "ToolFiles.h"

#include "vireo/Image.h"
#include "vireo/Nets.h"
#include "vireo/SymbolType.h"
#include "vireo/TextSymbolRecognizer.h"
#include "vireo/VerScanner.h"
#include "vireo/Vireo.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Truth
{
    vireo::Rect box;
    int code = 0;
    size_t index = 0; // its line in CHARS.txt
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

char CharOf(vireo::SymbolType t)
{
    const int c = static_cast<int>(t) + 31;
    return c > 32 && c < 127 ? static_cast<char>(c) : '?';
}

std::string Answers(const vireo::AllNet& net, const vireo::Image& page, const vireo::Rect& r)
{
    vireo::ComplexSymbolData d;
    d.rect = r;
    d.candidates.assign(3, vireo::SymbolCandidate{});
    net.forward(page, d);
    std::string out;
    char text[96];
    std::snprintf(text, sizeof text, "%d,%d %dx%d", r.x, r.y, r.width, r.height);
    out = text;
    for (const vireo::SymbolCandidate& c : d.candidates)
    {
        std::snprintf(text, sizeof text, " %c %.3f", CharOf(c.type), static_cast<double>(c.probability));
        out += text;
    }
    return out;
}

bool Inside(const vireo::Rect& r, const vireo::Rect& box)
{
    return r.x >= box.x && r.y >= box.y && r.x + r.width <= box.x + box.width && r.y + r.height <= box.y + box.height;
}

std::string Record(const vireo::ComplexSymbolData& r)
{
    char text[96];
    std::snprintf(text, sizeof text, "%d,%d %dx%d %c %.3f", r.rect.x, r.rect.y, r.rect.width, r.rect.height,
                  r.candidates.empty() ? '?' : CharOf(r.candidates[0].type),
                  r.candidates.empty() ? 0.0 : static_cast<double>(r.candidates[0].probability));
    return text;
}

// Why a character did not come out as one record naming it: the
// recognizer's steps run one by one on the line, and what became of the
// objects that lie in the character's box at each.
void Explain(const vireo::Vireo& recognizer, const std::shared_ptr<vireo::Image>& page, const vireo::Rect& area,
             const Truth& t)
{
    using vireo::TextSymbolRecognizer;
    std::printf("# %c box %d,%d %dx%d\n", static_cast<char>(t.code), t.box.x, t.box.y, t.box.width, t.box.height);
    vireo::VerScanner scanner(page, area);
    scanner.run();
    const vireo::AllNet& net = recognizer.allNet();
    vireo::Rect all{0, 0, 0, 0};
    int x1 = 0, y1 = 0;
    for (const auto& object : *scanner.objects)
    {
        if (!object || object->columns.empty())
            continue;
        vireo::Rect r;
        object->findMinimumBoundingRectangle(r);
        if (Overlap(r, t.box) <= 0.0)
            continue;
        std::printf("#   object %s%s\n", Answers(net, *page, r).c_str(), Inside(r, t.box) ? "" : " (reaches out)");
        if (!Inside(r, t.box))
            continue;
        if (all.width == 0)
        {
            all = r;
            x1 = r.x + r.width;
            y1 = r.y + r.height;
        }
        all.x = std::min(all.x, r.x);
        all.y = std::min(all.y, r.y);
        x1 = std::max(x1, r.x + r.width);
        y1 = std::max(y1, r.y + r.height);
    }
    if (all.width > 0)
    {
        all.width = x1 - all.x;
        all.height = y1 - all.y;
        std::printf("#   union %s\n", Answers(net, *page, all).c_str());
    }
    TextSymbolRecognizer::Records out;
    TextSymbolRecognizer steps(page, area, net, *scanner.objects, out, 1, nullptr);
    std::list<TextSymbolRecognizer::Record> working;
    steps.recognizeSymbols(working);
    std::list<TextSymbolRecognizer::TextLine> lines;
    steps.splitIntoLines(working, lines);
    for (const auto& r : working)
    {
        if (Overlap(r->rect, t.box) <= 0.0)
            continue;
        int number = 0;
        const TextSymbolRecognizer::TextLine* in = nullptr;
        for (const auto& line : lines)
        {
            ++number;
            if (std::find(line.symbols.begin(), line.symbols.end(), r) != line.symbols.end())
            {
                in = &line;
                break;
            }
        }
        if (in)
            std::printf("#   line %d (lines %d %d %d %d): %s\n", number, in->ascenderLine, in->meanLine, in->baseLine,
                        in->descenderLine, Record(*r).c_str());
        else
        {
            std::printf("#   in no line: %s; lines", Record(*r).c_str());
            for (const auto& line : lines)
            {
                TextSymbolRecognizer::TextLine copy = line;
                std::printf(" (%d %d %d %d, x %d-%d, widest %d%s)", line.ascenderLine, line.meanLine, line.baseLine,
                            line.descenderLine, line.left, line.right, line.maxWidth,
                            copy.addBadSymbol(r) ? ", takes it now" : "");
            }
            std::printf("\n");
        }
    }
    std::list<TextSymbolRecognizer::Record> kept;
    steps.validateSymbols(kept, lines);
    for (const auto& r : working)
        if (Overlap(r->rect, t.box) > 0.0 && std::find(kept.begin(), kept.end(), r) == kept.end())
            std::printf("#   dropped (in no line, or inside another symbol): %s\n", Record(*r).c_str());
    out.assign(kept.begin(), kept.end());
    steps.joinSplittedSymbols(0);
    for (const auto& r : out)
        if (Overlap(r->rect, t.box) > 0.0)
            std::printf("#   joined: %s overlap %.2f\n", Record(*r).c_str(), Overlap(r->rect, t.box));
}

} // namespace

int main(int argc, char** argv)
{
    std::string explain;
    if (argc == 5 && std::string(argv[3]) == "--explain")
        explain = argv[4];
    else if (argc != 3)
    {
        std::fprintf(stderr, "usage: TextJoins PAGE.tif CHARS.txt [--explain CHARS]\n");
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
            t.index = truth.size();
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
    std::vector<std::array<int, 2>> results(truth.size(), {0, 0});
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
        const vireo::Rect area{x0, y0, x1 - x0, y1 - y0};
        recognizer.recognizeTextSymbols(area, out, 1);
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
            bool right = false;
            if (best != nullptr && most >= 0.7)
            {
                right = !best->candidates.empty() && static_cast<int>(best->candidates[0].type) + 31 == t->code;
                results[t->index] = {1, right ? 1 : 0};
            }
            if (!right && explain.find(static_cast<char>(t->code)) != std::string::npos)
                Explain(recognizer, page, area, *t);
        }
    }
    for (const auto& r : results)
        std::printf("%d %d\n", r[0], r[1]);
    return 0;
}
