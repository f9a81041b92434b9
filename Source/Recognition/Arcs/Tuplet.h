// One tuplet found on a recognition page: a bracket over (or under) a group
// of notes, its left and right halves each a line with a hook at its outer
// end and the number in the gap between them, or a number alone over a
// beamed group.  The arc localizer of the page creates tuplets for the
// halves, beams and numbers it finds, has them joined or completed, and at
// the end of the page has each complete one write itself into the score
// builder.
//
// Reading the number (TupletNumber.cpp): first from the single digits the
// page already holds, else by growing a number rectangle from the search
// rectangle's centre along the black runs and asking the page's text
// engine, else with the search moved off the staff; a second digit beside
// the first is looked for when the caller allows it.
//
// Used on the recognition thread of its page only.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <list>

namespace qn {

class CLocArches;
class CLocPage;
class CLocScoreCreator;
class CLocSingleDigits;
class CLocStaveParams;
class CRLE;
class CTextOcr;
struct RecogImg;
struct StaveVCut;

class CTuplet
{
public:
    // How the tuplet was found; tuplets are written grouped by it.
    enum RecognitionSource {
        kFromArc = 0,     // an arc with a number at its crest
        kFromBracket = 1, // a bracket or half bracket, or joined with one
        kFromBeam = 2,    // a number over a beamed group
        kUnset = 3,       // never written
    };

    CTuplet(CRLE* rle, CLocPage* page);
    CTuplet(const CTuplet& other) = default;
    virtual ~CTuplet() = default;
    // Copies everything but the run-length image; a number below 2 becomes 3.
    CTuplet& operator=(const CTuplet& other);

    // The halves; the whole tuplet grows by each (a left half starts it, a
    // right half ends it).
    void SetLeftRect(const CRect& r);
    void SetRightRect(const CRect& r);
    const CRect& GetLeftRect() const { return m_leftRect; }
    const CRect& GetRightRect() const { return m_rightRect; }
    // Both halves set.
    bool IsComplete() const;
    // Both halves set and r within the tuplet grown by 10 pixels.
    bool IsTuplet(const CRect& r) const;
    // r lies at the number: more than 649 per mille of r's area within it.
    bool IsTupletNumber(const CRect& r) const;
    // r overlaps or touches the tuplet.
    bool IsPartOfTuplet(const CRect& r) const;
    CRect GetTuplet() const { return m_tupletRect; }
    void SetDirection(int d) { m_direction = d; }
    int GetDirection() const { return m_direction; }
    // Clamped to the page's staves (0 without staves).
    void SetStave(int n);
    int GetStave() const { return m_stave; }
    void SetLocArches(CLocArches* arches) { m_pArches = arches; }

    // Where the number is expected between the halves, or `width` beside
    // the only half; empty without a place.
    CRect CalculateTriRect(int width) const;
    // Joins this half with the other's half and reads the number between
    // them; false when they do not fit together or no number is read.
    bool ConnectTuplets(const CTuplet* other, CLocStaveParams* params, int& number, CRect& numberRect);
    // Completes a half tuplet by following its line across the number's
    // gap; always true (IsComplete tells whether a half was found).
    bool RecognizeHalfHorizontalTuplet(CLocArches* arches, CLocStaveParams* params);
    // Among the columns x0 .. x1 - 1 of a line at row y, the one where the
    // longest vertical stroke leaves the line; its length and whether it
    // goes down.
    static int FindBrace(const CRLE& rle, int x0, int x1, int y, int& length, bool& down);
    // Writes the tuplet into the builder's slot.
    void InsertToEMF(CLocScoreCreator& creator, int slot) const;

    // --- Reading the number (TupletNumber.cpp) ------------------------------

    // The number in `search`, or -1; numberRect receives where it was read.
    static int RecognizeNumber(CRect& numberRect, RecogImg& img, CRLE& rle, CLocPage& page, CLocStaveParams& params,
                               const CRect& search, bool noExtension, std::list<CRect>* tried);
    // The digit of the first single digit covering more than 599 per mille
    // of the smaller of it and rect; rect becomes its rectangle.  -1 none.
    static int FindNumberInSingleDigits(const CLocSingleDigits& digits, CRect& rect);
    // A second digit a quarter of the first's width beside it.
    static int ExtendNumber(RecogImg& img, CRLE& rle, CLocPage& page, CLocStaveParams& params, CRect& numberRect,
                            int digit, std::list<CRect>* tried);
    static void FindNumberRectBase(const CRect& search, CRect& out, const CRLE& rle, const CLocStaveParams& params,
                                   const StaveVCut& cut, int wmax);
    static void CorrectNumberRectVertical(const CRect& search, CRect& rect, const CRLE& rle,
                                          const CLocStaveParams& params, const StaveVCut& cut, int wmax);
    static void CorrectNumberRectHorizontal(CRect& rect, const CRLE& rle, const CLocStaveParams& params, int wmax);
    static bool MoveRectOutOfStaff(CRect& out, const CRect& search, const CRLE& rle, const CLocStaveParams& params,
                                   const StaveVCut& cut);
    // The rectangle read as one character by the page's text engine.
    static int RecognizeNumberInRect(CRect& rect, RecogImg& img, CLocPage& page, CLocStaveParams& params);
    // The first result that starts with a digit (or o, read 0) decides.
    static int OcrResultsToNumber(CTextOcr& engine, CRect& rect, const CLocPage& page);
    // 0-9 for "0" to "9", 0 for "o" and "O", else -1.
    static int RecognizedCharToNumber(char c);
    // Whether a glyph stands beside the number read in `number`, as the
    // neighbouring letters of a word do: ink over at least half of the
    // number's rows within a small gap (in line spacings) left or right of it.
    // A tuplet's number stands clear; the line of a bracket or an arc passing
    // beside it crosses a few rows only.
    static bool HasGlyphBeside(const CRLE& rle, const CRect& number, int lineSpacing);
    static bool FindNearestBlackLine(const CRLE& rle, const CLocStaveParams& params, int x, int y, short& xs,
                                     short& xe);
    static bool IsStaffLine(const StaveVCut& cut, int xs, int xe, int y, int t, int wmax);
    static bool InflateNumberRect(CRect& rect, const StaveVCut& cut, int xs, int xe, int y, int left, int right,
                                  int t, int wmax);

    // Read and written by the localizer.
    int m_number = 3;
    CRect m_numberRect{0, 0, 0, 0};
    RecognitionSource m_source = kUnset;

private:
    // Widens the tuplet by a half: top and bottom always, the left (or
    // right) edge to the half's.
    void GrowBy(const CRect& r, bool leftHalf);
    int StaveHeight() const;

    CRLE* m_pRLE;
    int m_direction = 0;
    int m_stave = 0;
    CRect m_tupletRect{0, 0, 0, 0};
    CRect m_leftRect{0, 0, 0, 0};
    CRect m_rightRect{0, 0, 0, 0};
    CLocArches* m_pArches = nullptr;
    CLocPage* m_pPage;
};

} // namespace qn
