// The last recognizer of a page pass: the rectangles nothing else claimed
// are measured on the cleaned page (staff lines out, then the pieces of line
// crossing a symbol drawn back), kept when of a symbol's size, classified by
// the musical-symbols network on the original page, and what the network
// names with enough confidence goes into the recognition page: rests to the
// rest manager, pedal marks to the pedal managers (under setting 522),
// accidentals onto their notes; stemmed notes, whole notes and time
// signatures only when the caller lets them through.  Every intermediate list is kept, so that a
// second run over the same rectangles can take the earlier answers over
// instead of classifying again.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/Notes/LocStem.h"
#include "Score/Chunks/NoteValues.h"
#include "vireo/Geometry.h"
#include "vireo/SymbolType.h"

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace vireo {
class Image;
class Vireo;
}

namespace qn {

class CLocPage;
class CLocStave;
class CLocStaveParams;
struct StaveVCut;
class FloodFill;
class StaffLinesLocalizer;

class VireoRecognizer
{
public:
    // A whole or half rest that fits its stave.
    struct RestInfo
    {
        int stave = 0;
        CRect rect;
        int duration = 0;   // 2 whole, 3 half
    };
    // A stemmed note whose record fits its stave: the notehead at the stem's
    // end, its pitch position and a strip 5 pixels wide along the stem side.
    struct StemInfo
    {
        CLocStave* stave = nullptr;
        CRect noteRect;
        int pitch = 0;
        CRect stemRect;
    };
    using Accidental = std::tuple<const vireo::SymbolData*, unsigned int, CPoint>;
    // What answers in place of the network (tests); null asks the network.
    using SymbolNet = std::function<std::shared_ptr<vireo::SymbolData>(const vireo::Rect&)>;

    explicit VireoRecognizer(const vireo::Vireo* recognizer);

    void setStaffLines(const StaffLinesLocalizer* lines) { staffLines = lines; }
    void setSourceImage(std::shared_ptr<vireo::Image> image) { sourceImage = std::move(image); }
    // The cleaned page, which every run measures on a copy of its own.
    void setCleanedImage(const vireo::Image* image);
    // The cleaned page handed over for the next run alone: that run measures
    // on the page itself (its staff lines erased, pieces of them drawn back)
    // instead of a copy, and lets go of it once the rectangles are measured.
    // A copy of the recognizer made meanwhile gets a copy of the page.
    void takeCleanedImage(std::unique_ptr<vireo::Image> image);
    void setPage(CLocPage* p) { page = p; }
    void setSymbolNet(SymbolNet net) { symbolNet = std::move(net); }
    // Whether the network's notes and time signatures go into the page too
    // (off: they end in `notInserted` like every type without a check).
    void setInsertNotesAndTimes(bool on) { notesAndTimes = on; }

    void clear();
    // Measures, sorts and classifies the rectangles; an earlier bridge's
    // answers for identical candidate rectangles are taken over.
    void run(const std::vector<vireo::Rect>& rects, const VireoRecognizer* earlier);
    void removeOutside();
    void removeRecognizedAsText();
    void correct();
    void preprocess();
    void process(const VireoRecognizer* earlier);

    // The extent of the object in r as the fill sees it in the working image
    // (the staff-line pieces crossing it drawn back); (-1, -1, -1, -1) when r
    // holds no black pixel or the page has no stave.
    vireo::Rect findMbr(const vireo::Rect& r, FloodFill& fill, vireo::Image& image) const;
    // Draws the staff-line parts crossing r (grown by a row above and below)
    // black; false when no line crosses it.
    bool redrawAdjacentLines(const vireo::Rect& r, vireo::Image& image) const;
    bool isTooSmallOrTooLarge(const vireo::Rect& r) const;

    // Everything accepted into the page; each record ends in `inserted` or
    // `notInserted`.
    void insertSymbolsToLocPage();
    CLocStave* findStaveForSymbol(const vireo::SymbolData& d, int* stave) const;

    bool verifyRest1OrRest2(const vireo::SymbolData& d, RestInfo& info) const;
    bool insertRest4ToLocPage(const vireo::SymbolData& d);
    bool insertRest8ToLocPage(const vireo::SymbolData& d);
    bool insertRest16ToLocPage(const vireo::SymbolData& d);
    bool insertRest32ToLocPage(const vireo::SymbolData& d);
    bool insertRest64ToLocPage(const vireo::SymbolData& d);
    bool insertRest128ToLocPage(const vireo::SymbolData& d);
    // Whether the manager took the mark (one it already covers is refused).
    bool insertPedalUpToLocPage(const vireo::SymbolData& d);
    bool insertPedalDownToLocPage(const vireo::SymbolData& d);
    void insertAccidentals(const std::vector<Accidental>& list);
    bool insertRest1ToLocPage(const vireo::SymbolData& d);
    bool insertRest2ToLocPage(const vireo::SymbolData& d);

    // --- Notes and time signatures (VireoRecognizerNotes.cpp) -------------------------
    // The record covers notehead and stem: up-stem notes have the head at the
    // bottom and the stem at the right, down-stem notes the reverse.
    bool verifyNote4Up(const vireo::SymbolData& d, StemInfo& info) const;
    bool verifyNote4Down(const vireo::SymbolData& d, StemInfo& info) const;
    bool verifyNote8Up(const vireo::SymbolData& d, StemInfo& info) const;
    bool verifyNote8Down(const vireo::SymbolData& d, StemInfo& info) const;
    bool verifyNote16Up(const vireo::SymbolData& d, StemInfo& info) const;
    bool verifyNote16Down(const vireo::SymbolData& d, StemInfo& info) const;
    // A stemmed note is much taller than wide and about a notehead wide.
    bool checkHalfAndQuarterNoteDimensions(const CRect& r, CSize notehead, const CLocStaveParams& params) const;
    // A stem of one note added to the stave's external stems; false when a
    // stem with these notes stands there already.
    bool insertNoteToLocPage(CLocStave& stave, const CRect& noteRect, int pitch, ENF_DURATION duration,
                             vireo::Rect stemRect, CLocStem::TVertDirection direction);
    bool insertNote1ToLocPage(const vireo::SymbolData& d);
    bool insertNote2UpToLocPage(const vireo::SymbolData& d);
    bool insertNote2DownToLocPage(const vireo::SymbolData& d);
    bool insertNote4UpToLocPage(const vireo::SymbolData& d);
    bool insertNote4DownToLocPage(const vireo::SymbolData& d);
    bool insertNote8UpToLocPage(const vireo::SymbolData& d);
    bool insertNote8DownToLocPage(const vireo::SymbolData& d);
    bool insertNote16UpToLocPage(const vireo::SymbolData& d);
    bool insertNote16DownToLocPage(const vireo::SymbolData& d);
    // The accepted quarter to 16th notes as stems of their staves (their
    // first beams searched); every record ends in `inserted` or
    // `notInserted`.
    void insertStemsToStaves();
    // The record's rectangle, stave, cut at its centre column and expected
    // notehead size; false without a stave.
    bool gatherNoteInfo(const vireo::SymbolData& d, CRect& r, CLocStave*& stave, StaveVCut& cut,
                        CSize& notehead) const;
    bool checkIfAlreadyRecognized(const vireo::SymbolData& d, const StemInfo& info) const;
    // A signature as tall as the stave, narrower than half its height
    // (12/8: narrower than high), within half a line distance of the lines.
    bool insertTimeSignature(const vireo::SymbolData& d, int numerator, int denominator);
    bool insertTimeSignature128(const vireo::SymbolData& d);
    // The network's type to a note value; 0 for a type without one.
    static ENF_DURATION toEnfDuration(vireo::SymbolType type);

    const vireo::Vireo* recognizer;
    const StaffLinesLocalizer* staffLines = nullptr;
    std::shared_ptr<vireo::Image> sourceImage;
    const vireo::Image* cleanedImage = nullptr;
    // The page handed over, until the next run measures on it; a copy of it
    // in a copy of the recognizer.
    class HandedPage
    {
    public:
        HandedPage();
        HandedPage(const HandedPage& other);
        HandedPage(HandedPage&& other) noexcept;
        HandedPage& operator=(const HandedPage& other);
        HandedPage& operator=(HandedPage&& other) noexcept;
        ~HandedPage();

        std::unique_ptr<vireo::Image> image;
    };
    HandedPage handedCleanedImage;
    CLocPage* page = nullptr;
    std::vector<vireo::Rect> rects;
    std::vector<const vireo::Rect*> insideRects;
    std::vector<const vireo::Rect*> nonTextRects;
    std::vector<vireo::Rect> measuredRects;
    std::vector<const vireo::Rect*> measuredTextRects;
    std::vector<const vireo::Rect*> wrongSizeRects;
    std::vector<const vireo::Rect*> candidateRects;
    std::vector<std::shared_ptr<vireo::SymbolData>> rejected;
    std::vector<std::shared_ptr<vireo::SymbolData>> accepted;
    std::vector<const vireo::SymbolData*> notInserted;
    std::vector<const vireo::SymbolData*> inserted;
    std::vector<const vireo::Rect*> textRects;

private:
    // The short rests: taller than the least height of their duration
    // (CLocRest::MinimumHeightInSpaces), wider than half a line distance
    // (when `checkWidth`), within the stave's lines (with a margin of half a
    // line distance when `halfMargin`).
    bool insertShortRest(const vireo::SymbolData& d, bool checkWidth, bool halfMargin, int duration);
    bool insertPedal(const vireo::SymbolData& d, bool up);
    bool insertRest1Or2(const vireo::SymbolData& d);
    // The stave's cut at the rectangle's centre column (five lines expected).
    static StaveVCut cutAtCentre(const CLocStave& stave, const vireo::Rect& r);
    bool verifyStemmedNote(const vireo::SymbolData& d, StemInfo& info, bool up, bool fullSizeTest) const;
    bool insertStemmedNote(const vireo::SymbolData& d, bool up, bool fullSizeTest, ENF_DURATION duration);
    bool insertTime(const vireo::SymbolData& d, bool narrow, int numerator, int denominator);
    // The note or time signature a record names into the page; false for a
    // type neither.
    bool insertNoteOrTime(const vireo::SymbolData& d);
    // Line distance and stave height of the stave nearest to r; zeros
    // without a stave.
    std::pair<int, int> staveMeasures(const vireo::Rect& r) const;
    std::shared_ptr<vireo::SymbolData> classify(const vireo::Rect& r) const;

    SymbolNet symbolNet;
    bool notesAndTimes = false;
};

} // namespace qn
