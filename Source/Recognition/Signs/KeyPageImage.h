// The page as the key-signature recognizers read it: the black pixels of
// its columns and the staves' cuts, each column unpacked and each cut
// interpolated once for all the recognizers of a page.  The manager gives
// one to every recognizer it runs; a recognizer without one makes its own.
// The image and the stave descriptions must not change while it lives.
#pragma once

#include "Recognition/Raster/ColumnBits.h"
#include "Recognition/Raster/PageDescr.h"
#include "vireo/Geometry.h"
#include "vireo/SymbolType.h"

#include <array>
#include <map>
#include <unordered_map>
#include <vector>

namespace vireo {
class Vireo;
}

namespace qn {

class CRLE;

class KeyPageImage
{
public:
    explicit KeyPageImage(const CRLE* rle);

    // Black pixels of column x with top <= y < bottom (clipped to the page).
    int Column(int x, int top, int bottom) const { return m_columns.Black(x, top, bottom); }
    // The stave's cut at x, as CStaffCuts::GetStaveCutForDescr gives it to
    // a cut whose x is set and whose other fields are 0.
    void Cut(const StaveDescr& descr, int x, StaveVCut& cut) const;
    // The same cut, held by the image (until the next call for a column off
    // the page), and in `lines` a number that two columns of the stave share
    // only when their cuts have the same lines (-1 off the page: shared with
    // none), so that a search along the stave knows without comparing when
    // its levels stay where they were.
    const StaveVCut& CutOf(const StaveDescr& descr, int x, int& lines) const;
    // What the symbol network calls the box (NoSymbol for no answer); each
    // box is read once, whichever recognizer asks.  wanted: the accidental
    // the asking recognizer looks for, kept with the box.
    vireo::SymbolType Symbol(const vireo::Vireo& network, const vireo::Rect& box,
                             vireo::SymbolType wanted) const;
    // f(box, type, asked) for every box read so far, in box order; asked
    // holds bit (t - Sharp) for each accidental t a recognizer wanted there.
    template <class F>
    void ForEachSymbol(F f) const
    {
        for (const auto& [key, answer] : m_symbols)
            f(vireo::Rect{key[0], key[1], key[2], key[3]}, answer.type, answer.asked);
    }

private:
    struct StaveCuts
    {
        std::vector<StaveVCut> cuts;
        std::vector<unsigned char> known;
        std::vector<int> lines;   // the number of each known cut's lines
        int next = 0;             // the next new number
    };

    ColumnBits m_columns;
    int m_width = 0;
    mutable std::unordered_map<const StaveDescr*, StaveCuts> m_cuts;
    mutable const StaveDescr* m_lastStave = nullptr;   // and its cuts
    mutable StaveCuts* m_lastCuts = nullptr;
    mutable StaveVCut m_offPage{};   // the last cut off the page
    mutable const vireo::Vireo* m_network = nullptr;   // whose answers are held
    struct Answer
    {
        vireo::SymbolType type;
        unsigned asked;
    };
    mutable std::map<std::array<int, 4>, Answer> m_symbols;
};

} // namespace qn
