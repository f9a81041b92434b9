// The multi-measure rest localizer of one stave: finds, inside one measure,
// the thick bar on the middle line closed at each end by a stroke from the
// second to the fourth line, then reads the count of measures written above
// the stave with the page's text engine.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/Raster/PageDescr.h"

#include <list>

namespace vireo {
class Vireo;
}

namespace qn {

class CRLE;
class COCRInfo;
class CRecogRoutines;

class CLocMultimeasureRest
{
public:
    // The count a sign gets when none can be read.
    static constexpr int kUnreadCount = 2;
    // Counts stop growing past this many digits' worth.
    static constexpr int kMaxCount = 9999;

    CLocMultimeasureRest(CRLE& rle, StaveDescr& stave, CRecogRoutines& context, vireo::Vireo& vireo);

    // Whether a multi-measure rest lies in the measure rectangle; the bar
    // rectangle and the count then hold it (the count kUnreadCount when it
    // could not be read).
    bool Recognize(const CRect& measure);
    const CRect& GetRect() const { return m_rect; }
    int GetNumber() const { return m_number; }
    // Where the count was read (fitted to its ink), read or not.
    const CRect& GetNumberRect() const { return m_numberRect; }

    // --- Steps (public for the tests) -------------------------------------

    // Fills the cut at the measure's middle; false without five lines.
    bool PrepareCut(const CRect& measure);
    bool RecognizeSymbol(const CRect& measure);
    // Scores 0 to 1 of the left stroke, the bar and the right stroke; each
    // moves the bar rectangle's left and right.
    double FindBeginning(int y, int xEnd, int top, int bottom);
    double FindMiddle(int y, int xEnd, int top, int bottom);
    double FindEnding(int y, int xEnd, int top, int bottom);
    bool RecognizeNumber(const CRect& measure);
    void CorrectNumberRect(CRect& rect) const;
    static int GetNumberFromOcrChar(char c);
    // The count the text results spell, one character of each result in
    // list order; 0 when none has a digit value.
    static int NumberFromResults(const std::list<COCRInfo>& results);
    // The rectangle the count is read from, before it is fitted to the ink.
    CRect NumberRect(const CRect& measure) const;

    void SetBar(const CRect& r) { m_rect = r; }
    const StaveVCut& Cut() const { return m_cut; }

private:
    // One staff line's thickness and the least bar thickness (three lines).
    int LineThickness() const;
    int BarThickness() const;

    CRLE& m_rle;
    StaveDescr& m_stave;
    CRecogRoutines& m_context;
    vireo::Vireo& m_vireo;
    CRect m_rect{0, 0, 0, 0};
    CRect m_numberRect{0, 0, 0, 0};
    int m_number = 0;
    StaveVCut m_cut{};
};

} // namespace qn
