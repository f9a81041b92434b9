// The held-out accuracy of a built-in network through the recognizer's own
// operations: the crops of MakeNetCrops tiled into one page, each asked
// about by its vireo::Vireo operation, the answers compared with the labels.
//
//   NetAccuracy --net dotNet --crops /tmp/quillatone-nets/dotNet-heldout
//
// Prints "<net> <right>/<count> <share>", for the character net also the
// share of characters answered above probability 0.95, how many of those
// answers are right (a junk crop answered so is a wrong one) and the top-1
// share of the characters, then the top-1 and sure-right shares counting as
// one the characters the text engine tells apart by their size or height
// on the line (train_net.py's same_shape); for the bridge's symbol net the
// shares of symbols and of junk crops with confidence 0.5 or more.  A junk
// crop (label -1) counts as right when its best output is not above 0.
#include "NetCrop.h"

#include "vireo/Image.h"
#include "vireo/NetRects.h"
#include "vireo/Vireo.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

using vireo::NetId;
using vireo::Rect;
using vireo::SymbolData;

SymbolData Ask(const vireo::Vireo& v, NetId id, const Rect& r)
{
    switch (id)
    {
    case NetId::All: return *v.recognizeTextSymbol(r);
    case NetId::Dot: return v.recognizeDot(r);
    case NetId::Flag: return v.recognizeFlag(r);
    case NetId::MusicalSymbols: return *v.recognizeSymbol(r);
    case NetId::Digits: return *v.recognizeDigit(r);
    case NetId::Noteheads: return v.recognizeNotehead(r);
    case NetId::Pedals: return v.recognizePedal(r);
    case NetId::Rests: return v.recognizeRest(r);
    case NetId::SemicircleTimeSign: return v.recognizeSemicircleTimeSign(r);
    case NetId::ShortTie: return v.recognizeShortTie(r);
    case NetId::SimileMark: return v.recognizeSimileMark(r);
    case NetId::SingleDigits: return v.recognizeSingleDigit(r);
    case NetId::SolidNoteheads: return v.recognizeSolidNotehead(r);
    case NetId::StemMiddles: return v.recognizeStemMiddle(r);
    case NetId::StemNotesLines: return v.recognizeStemNoteOnLine(r);
    case NetId::StemNotesSpaces: return v.recognizeStemNoteOnSpace(r);
    case NetId::TimeSignNumbers: return v.recognizeTimeSignNumber(r);
    case NetId::Trill: return v.recognizeTrill(r);
    case NetId::WholeNotes: return v.recognizeWholeNote(r);
    case NetId::WholeNotesOnLines: return v.recognizeWholeNoteOnLine(r);
    case NetId::WholeNotesOnSpaces: return v.recognizeWholeNoteOnSpace(r);
    }
    return SymbolData();
}

// The character of a character type as the text engine tells it apart: the
// letters whose capital has the same shape (c o s u v x z w, and p), l and
// I, and the hyphen and the underscore differ only in size or height on the
// line, which the text engine reads from the line.
char SameShape(vireo::SymbolType type)
{
    const char c = static_cast<char>(static_cast<int>(type) + 31);
    const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (std::string("cosuvxzwp").find(lower) != std::string::npos)
        return lower;
    return c == 'I' ? 'l' : c == '_' ? '-' : c;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5 || std::string(argv[1]) != "--net" || std::string(argv[3]) != "--crops")
    {
        std::fprintf(stderr, "usage: NetAccuracy --net NAME --crops PREFIX\n");
        return 2;
    }
    NetId id;
    if (!vireo::netIdFromFileName(argv[2], id))
    {
        std::fprintf(stderr, "NetAccuracy: no net %s\n", argv[2]);
        return 2;
    }
    const std::string prefix = argv[4];
    std::ifstream cropFile(prefix + ".crops", std::ios::binary);
    std::ifstream labelFile(prefix + ".labels", std::ios::binary);
    const std::string crops((std::istreambuf_iterator<char>(cropFile)), std::istreambuf_iterator<char>());
    const std::string labels((std::istreambuf_iterator<char>(labelFile)), std::istreambuf_iterator<char>());
    const int side = qn::nets::kCropSide;
    const size_t count = labels.size();
    if (count == 0 || crops.size() != count * side * side)
    {
        std::fprintf(stderr, "NetAccuracy: %s: crops and labels do not match\n", prefix.c_str());
        return 1;
    }
    // The crops side by side, 64 to a row, one white pixel between them.
    const int perRow = 64;
    const int cell = side + 1;
    const int rows = static_cast<int>((count + perRow - 1) / perRow);
    auto page = std::make_shared<vireo::Image>(perRow * cell + 1, rows * cell + 1, vireo::Image::Grayscale8);
    page->fill(0xFFFFFFFF);
    for (size_t k = 0; k < count; ++k)
    {
        const int x0 = 1 + static_cast<int>(k % perRow) * cell;
        const int y0 = 1 + static_cast<int>(k / perRow) * cell;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                page->bits()[(y0 + y) * page->getWidth() + x0 + x] =
                    static_cast<unsigned char>(crops[k * side * side + y * side + x]);
    }
    vireo::Vireo recognizer(page, nullptr);
    // The same table again, for the outputs a junk crop is judged by.
    const std::unique_ptr<vireo::LearnedNet> net = qn::nets::MakeNet(id, true);
    size_t right = 0;
    // The consumers' figures: the text engine keeps characters above
    // probability 0.95 (an output above 0.9), the bridge symbols of
    // confidence 0.5 or more.
    size_t real = 0, realRight = 0, sure = 0, sureRight = 0, confident = 0, junk = 0, confidentJunk = 0;
    size_t sureReal = 0, alike = 0, sureAlike = 0;
    for (size_t k = 0; k < count; ++k)
    {
        const Rect r{1 + static_cast<int>(k % perRow) * cell, 1 + static_cast<int>(k / perRow) * cell, side, side};
        const SymbolData d = Ask(recognizer, id, r);
        const int label = static_cast<signed char>(labels[k]);
        SymbolData again;
        net->forward(*page, r, again);
        float best = -2.0f;
        for (float o : net->outputs())
            best = std::max(best, o);
        const bool isConfident = d.confidence >= 0.5f;
        if (label >= 0)
        {
            const bool ok = d.type == net->getSymbol(static_cast<unsigned>(label));
            right += ok;
            ++real;
            realRight += ok;
            sure += best > 0.9f;
            sureReal += best > 0.9f;
            sureRight += best > 0.9f && ok;
            confident += isConfident;
            if (id == NetId::All)
            {
                const bool same = SameShape(d.type) == SameShape(net->getSymbol(static_cast<unsigned>(label)));
                alike += same;
                sureAlike += best > 0.9f && same;
            }
        }
        else
        {
            right += best <= 0.0f;
            sure += best > 0.9f;
            ++junk;
            confidentJunk += isConfident;
        }
    }
    auto share = [](size_t a, size_t b) { return b == 0 ? 0.0 : static_cast<double>(a) / b; };
    std::printf("%s %zu/%zu %.4f", argv[2], right, count, share(right, count));
    if (id == NetId::All)
        std::printf(" sure=%.4f sure-right=%.4f top1=%.4f top1-same-shape=%.4f sure-right-same-shape=%.4f",
                    share(sureReal, real), share(sureRight, sure),
                    share(realRight, real), share(alike, real), share(sureAlike, sure));
    if (id == NetId::MusicalSymbols)
        std::printf(" confident-symbols=%.4f confident-junk=%.4f", share(confident, real),
                    share(confidentJunk, junk));
    std::printf("\n");
    return 0;
}
