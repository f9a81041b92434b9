// Whole notes in one horizontal band of a stave.  A band centred on a line
// (a staff line or a ledger line) is searched for windows whose two flanks
// are thick and black (the black-black test), a band centred on a space for
// windows with two black flanks around a white hole (the black-space-black
// test); the windows that pass go to the whole-notes networks for lines or
// spaces.  Every note found is reported with its window, its pitch code
// (136 - level: 136 the top line, 128 the bottom line of a five-line stave)
// and its stave.
//
// Rectangles are vireo::Rect with inclusive right and bottom
// (x + width - 1, y + height - 1); levels are those of StaveVCut::GetLevel.
#pragma once

#include "vireo/Geometry.h"

#include <vector>

namespace qn {

class CLocPage;
class CLocStave;
struct StaveVCut;

class WholeNotesRecognizer
{
public:
    // The longest run of window positions one band search considers.
    static constexpr int kMaxWindows = 10000;
    // A window flank is black enough from this many per mille on.
    static constexpr int kBlackFlank = 700;
    // The hole of a whole note in a space stays below this many per mille.
    static constexpr int kWhiteHole = 500;

    struct WholeNote
    {
        vireo::Rect rect;
        int pitch = 0;
        int stave = 0;
    };

    struct Triple
    {
        vireo::Rect rect;
        int sidesBlackness = 0;   // mean of the two flanks, per mille
        int middleBlack = 0;      // black pixels of the middle third
    };

    explicit WholeNotesRecognizer(CLocPage& page) : m_locPage(page) {}

    // Searches the band on every level of its nearest stave that it covers,
    // from the space above the top line to the space below the bottom line.
    void Recognize(const vireo::Rect& band, std::vector<WholeNote>& notes);
    void RecognizeOnLine(const vireo::Rect& rect, CLocStave& stave, int level, std::vector<WholeNote>& notes) const;
    void RecognizeOnSpace(const vireo::Rect& rect, CLocStave& stave, int level, std::vector<WholeNote>& notes) const;
    // The band one line distance high around the middle of rect (ledger
    // lines and the spaces beside them).
    void RecognizeUsingMiddle(const vireo::Rect& rect, CLocStave& stave, int level, std::vector<WholeNote>& notes);

    bool IsBlackBlack(const vireo::Rect& window, CLocStave& stave) const;
    // True when found, with the mean flank blackness (per mille) in
    // blackness.  x, when given, receives where a scan would go on.
    bool FindBlackSpaceBlack(const vireo::Rect& window, CLocStave& stave, int& blackness, int* x = nullptr) const;
    // Of the candidates closer than a window's middle third, the best stays.
    void UpdateTriples(std::vector<Triple>& triples) const;
    // The network's verdict on one window; all zero when rejected.
    WholeNote RecognizeByNet(const vireo::Rect& rect, int level, const CLocStave& stave, bool onLine) const;

    // The expected width of a whole note at line distance s.
    static int NoteWidth(int s) { return (3 * s + 1) / 2; }
    // The line distance of the stave's description (0 without one).
    static int LineDistance(const CLocStave& stave);
    // The middle of `length` pixels from `from` (the left one of two).
    static int Middle(int from, int length) { return (2 * from + length - 1) / 2; }

private:
    // Black pixels per column of a band, per quarter of its rows and in all:
    // every window of a band search shares the band's rows.
    struct Columns
    {
        vireo::Rect band;
        std::vector<int> prefix;              // prefix[k]: columns before k
        std::vector<short> quarters[4];
        // Black pixels of the columns [first, end) (page x).
        int Black(int first, int end) const;
        // Sum over the quarters of the largest (with smallest, the least)
        // count of two neighbouring columns of [first, end); 0 for a
        // quarter where no pair fits.
        int StripSum(int first, int end, bool smallest) const;
    };
    void Measure(const vireo::Rect& band, Columns& columns) const;
    static bool IsBlackBlack(const Columns& columns, const vireo::Rect& window);
    static bool FindBlackSpaceBlack(const Columns& columns, const vireo::Rect& window, int& blackness, int* x);
    // Widens rect to the note width around its centre and measures it; the
    // number of window positions, 0 when the band leaves the page.
    int MeasureBand(const vireo::Rect& rect, const CLocStave& stave, Columns& columns) const;

    struct Window
    {
        vireo::Rect rect;
        int black;
    };
    // The lists of one band search (up to kMaxWindows windows or candidates
    // and their column counts).  Each thread keeps one set and every band
    // search it runs starts by clearing them, so that their room is taken
    // once per recognition worker, not once per band.
    struct BandLists
    {
        Columns columns;
        std::vector<Window> windows;
        std::vector<vireo::Rect> accepted;
        std::vector<Triple> triples;
    };
    static BandLists& ThreadBandLists();

    CLocPage& m_locPage;
};

} // namespace qn
