// The arc localizer of a recognition page: ties, slurs and hairpins found
// from the long horizontal black runs of each stave's band, and very short
// ties found between pairs of equal notes; written into the page score
// builder at the end of the page.
//
// Every arc, hairpin and bracket of printed music has at its top or bottom
// a row whose black run is longer than a notehead.  The localizer scans
// each stave's band row by row, top down (crests of arches, open ends of
// hairpins) and bottom up (crests of bowls), and offers each such run to
// the classifiers in a fixed order: staff line, known arc, hairpins, ties
// and slurs.
//
// Letters used throughout: W the stave's half-note head width, B its beam
// thickness, H its height, s its line distance and L the summed thickness
// of its lines.
//
// One localizer per recognition page, on that page's worker; nothing is
// shared between workers.  The stave and trace-buffer exceptions of the
// page leave Localize with what was found before them kept.
#pragma once

#include "Recognition/Run/RecognitionSettings.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/Arcs/Ending.h"
#include "Recognition/Arcs/Tuplet.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Score/Structure/ArcheInfo.h"
#include "vireo/Geometry.h"

#include <functional>
#include <memory>
#include <vector>

namespace qn {

class CLocNote;
class CLocPage;
class CLocScoreCreator;
class CRLE;
class CTextOcr;
struct PageDescr;
struct RECOGNIZED_PAGE_INFO;
struct StaveDescr;

class CLocArches
{
public:
    // A black vertical run of column x, rows top to bottom inclusive.
    struct ColumnRun
    {
        int x = 0;
        int top = 0;
        int bottom = -1;
    };
    // A traced piece of curve: its two end columns as black vertical runs
    // (top and bottom rows inclusive), the left one first; empty ends have
    // top 0 and bottom -1.
    struct Segment
    {
        ColumnRun left;
        ColumnRun right;
        bool HasEnds() const { return left.top <= left.bottom && right.top <= right.bottom; }
        // Both rows of the right end below those of the left end.
        bool Descends() const { return right.top > left.top && right.bottom > left.bottom; }
    };
    // Why a column trace ended.
    enum TraceEnd { kTraceWhite = 0, kTraceStaffLine = 2, kTraceObstacle = 3 };

    CLocArches(CRLE* rle, CLocPage* page);
    ~CLocArches();
    CLocArches(const CLocArches&) = delete;
    CLocArches& operator=(const CLocArches&) = delete;

    void Clear();
    // The whole search of a page; the page information tells whether
    // tuplets are searched (the hidden setting when there is none).
    void Localize(RECOGNIZED_PAGE_INFO* info, PageDescr* pageDescr, short** traces);
    // Writes what was found into the builder's slot: ties first, then slurs
    // where no tie fitted, hairpins; with the editor's insert mode shown to
    // this thread alone while arcs are written.
    void InsertToEMF(CLocScoreCreator& creator, int slot, CLocPage* page);

    const std::vector<std::unique_ptr<CArcheInfo>>& GetArcs() const { return m_arcs; }
    // Takes over an arc (tests and the page's other passes).
    void AddArc(const CArcheInfo& arc) { m_arcs.push_back(std::make_unique<CArcheInfo>(arc)); }

    // --- Tuplets (LocArchesTuplets.cpp) ---------------------------------------
    const std::vector<std::unique_ptr<CTuplet>>& GetTuplets() const { return m_tuplets; }
    // Takes over a tuplet (tests and the page's other passes).
    void AddTuplet(std::unique_ptr<CTuplet> t) { m_tuplets.push_back(std::move(t)); }
    // Whether tuplets are searched on this page.
    bool TupletsOn() const { return m_bTuplets; }
    void SetTupletsOn(bool on) { m_bTuplets = on; }
    // Numbers over the beamed groups of the page's beam manager.
    void RecognizeBeamTuplet();
    bool RecognizeBeamTuplet(const vireo::HorParlgrm& band, int group, CTuplet* tuplet);
    // The tuplet whose number the beamed group reads (null when none): from
    // the page alone, so that groups can be searched side by side.
    std::unique_ptr<CTuplet> FindBeamTuplet(int group);
    void MakeBeamNumberRectSkipNotes(CRect& rect, int group) const;
    // Brackets beside a digit the page recognized (3, 5 and 6 only).
    void RecognizeTupletNextToNumber(const vireo::Rect& digit, int value, bool leftSide);
    // A horizontal bracket line with hooks at the run; true when a tuplet
    // or half tuplet was made.
    bool RecognizeHorizontalTuplet(const CRect& run);
    // An arc with a number at its crest becomes a tuplet; true drops the arc.
    bool ChangeArcToTuplet(const CArcheInfo& arc);
    // Joins t with a half in the list, or appends a copy.
    void InsertTuplet(const CTuplet& t);
    // The number (2 to 10) in an area; -1 when none, or without stave
    // parameters, run-length image or page image.
    int RecognizeTupletNumber(CRect& result, const CRect& area, CLocStaveParams* params);
    // Follows a horizontal line from the rectangle's bottom row to both
    // ends (the flag jumps small white gaps) and widens the rectangle to
    // them; the right point's y is one past the line's row.
    void HorizontalLine(CRect& rect, bool flag, CPoint* left, CPoint* right) const;
    bool IsTuplet(const CRect& r) const;
    bool IsTupletValid(int i) const;
    bool IsTupletDuplicate(unsigned i) const;
    // The first valid tuplet whose number lies at r, or null.
    const CTuplet* GetTuplet(const CRect& r) const;
    // Drops the first valid beam tuplet whose number lies at r.
    void RemoveBeamTuplet(const CRect& r);
    bool IsRecognizedTupletInArchLocation(const CArcheInfo& arc, const CTuplet& tuplet, bool& spans) const;
    // Drops the arcs lying on a bracket tuplet's halves.
    void RemoveArcsOnTuplets();
    // The text engine that reads tuplet numbers: the one the settings
    // choose, or the maker's (tests); null without a neural recognizer.
    std::unique_ptr<CTextOcr> MakeTextEngine() const;
    void SetTextEngineMaker(std::function<std::unique_ptr<CTextOcr>()> maker) { m_textEngineMaker = std::move(maker); }

    // --- Endings (LocArchesEndings.cpp) -------------------------------------------
    const std::vector<std::unique_ptr<CEnding>>& GetEndings() const { return m_endings; }
    // A bracket line with hooks down over a stave at the run; true when an
    // ending was appended.
    bool RecognizeEndings(const CRect& run);
    // The numbers under the line beside the first hook, read by the text
    // engine.
    void RecognizeNumbersForEnding(CEnding* ending);
    // A second horizontal line in the bracket's lower half.
    bool HasAnotherHorizontalLine(const CRect& rect) const;
    // A stem with notes of r's stave or a neighbour meets r next to its beam.
    bool IsBeam(const vireo::Rect& r) const;

    // --- The stave being scanned ---------------------------------------------

    // Makes stave n current: its parameters copied from the recognition
    // page's stave.  The page description must be set.
    void SetCurrentStave(int n, PageDescr* pageDescr);
    int GetCurrentStave() const { return m_nCurStave; }
    CLocStaveParams& GetParams() { return m_params; }
    // The band of stave n that the row scan covers.
    CRect StaveBand(int n) const;
    // The top (bottom) staff line of stave n at x.
    int TopLineAt(int stave, int x) const;
    int BottomLineAt(int stave, int x) const;
    // The free band around p: between the current stave and its neighbour
    // on p's side, each edge a tenth of s away from the lines.
    void GetStaveEdges(CPoint p, int& upper, int& lower) const;
    // The stave an object at (x, y) belongs to, starting from `stave`: an
    // arch (dir -1) may belong to the stave below, a bowl (+1) to the one
    // above, when nearer to it.
    int CorrectStaffNum(int stave, int dir, int x, int y) const;

    // --- The row scan ------------------------------------------------------------
    void LocalizeInRect(const CRect& band);
    // One black run (left, row, right exclusive, row); true when it got past
    // the staff-line and known-arc tests.
    bool RecognizeArc(const CRect& run, bool topDown);
    // Drops arcs closed into circles or ovals; true when some went.
    bool RemoveCircles();

    // --- Ties and slurs (LocArchesTies.cpp) ---------------------------------------
    bool RecognizeTiesAndSlurs(const CRect& run, bool topDown);
    bool IsTurnedDown(CRect& run);
    bool IsTurnedUp(CRect& run);
    bool IsTurnedDownOnStave(CRect& run);
    bool IsTurnedUpOnStave(CRect& run);
    // Leg walkers from the crest outwards; the crest flag marks a walk that
    // starts at the crest.  False when the start is white.
    bool GoLeftDown(CPoint start, CPoint& end, bool crest);
    bool GoRightDown(CPoint start, CPoint& end, bool crest);
    bool GoLeftUp(CPoint start, CPoint& end, bool crest);
    bool GoRightUp(CPoint start, CPoint& end, bool crest);
    // Continuing a leg through a staff line from its crossing point.
    bool AddStavePartLeftDown(CPoint cross, CPoint& end, CPoint start, bool crest);
    bool AddStavePartRightDown(CPoint cross, CPoint& end, CPoint start, bool crest);
    bool AddStavePartLeftUp(CPoint cross, CPoint& end, CPoint start, bool crest);
    bool AddStavePartRightUp(CPoint cross, CPoint& end, CPoint start, bool crest);
    // Walkers of crests inside a stave.
    bool GoLeftDownOnStave(CPoint start, CPoint& end);
    bool GoRightDownOnStave(CPoint start, CPoint& end);
    bool GoLeftUpOnStave(CPoint start, CPoint& end);
    bool GoRightUpOnStave(CPoint start, CPoint& end);
    void StepOverLineLeftDown(CPoint cross, CPoint& end, CPoint start);
    void StepOverLineRightDown(CPoint cross, CPoint& end, CPoint start);
    void StepOverLineLeftUp(CPoint cross, CPoint& end, CPoint start);
    void StepOverLineRightUp(CPoint cross, CPoint& end, CPoint start);
    // True unless more than 40 per cent of the run's columns are thicker
    // than 0.8 B through its row.
    bool CheckThickness(const CRect& run) const;
    // The crest rows between the legs.
    CRect FindArcBody(const CRect& rect, bool down) const;
    bool IsOnStem(const CArcheInfo* arc) const;
    bool IsPartOfOtherArc(CArcheInfo* arc);
    bool IsPartOfOtherArcOnStave(CArcheInfo* arc);
    bool IsBadArcOnStave(const CArcheInfo* arc) const;
    // Longer than ten head widths and flat, or dropping little at its ends.
    bool IsFlatLongArcOnStave(const CArcheInfo& arc) const;
    // Whether the arc's ends lie beside two heads of one pitch, the first
    // before the second.
    bool IsLongTieBetweenHeads(const CArcheInfo& arc) const;
    bool IsLongPedal(const CRect& rect, int stave);
    // Moves the two leg ends onto the tips of a tie drawn between two notes.
    void ImproveTie_newAlgorithm(const vireo::Rect& crest, CPoint& left, CPoint& right, bool down) const;

    // --- Hairpins (LocArchesHairpins.cpp) ---------------------------------------
    bool RecognizeCrescendo(CRect& run);
    bool RecognizeDecrescendo(CRect& run);
    // Whether a hairpin's two lines are of about one length: they differ
    // by no more than 0.4 of the shorter, or by W.
    static bool HairpinLinesAgree(double a, double b, int W);
    // Line tracers: down to the left from p (q the run's right end), down
    // to the right moving q.
    bool NDLgoDown(CPoint& p, CPoint& q) const;
    bool NonAscendingLine(CPoint& p, CPoint& q) const;

    // --- Short ties (LocArchesShortTies.cpp) ------------------------------------
    void LocalizeShortTies();
    void LocalizeShortTie(const vireo::Rect& left, const vireo::Rect& right, int side);
    vireo::Rect GetShortTieArea(const vireo::Rect& left, const vireo::Rect& right, int side) const;
    // Whether a short tie's crest row runs over the accidental of a note of
    // the current stave.
    bool CrestOnAccidental(const CRect& run) const;
    bool CanBeShortTie(const vireo::Rect& left, const vireo::Rect& right, int side, const CRect& run,
                       const CPoint& leftEnd, const CPoint& rightEnd) const;
    bool CorrectExistingArc(const CArcheInfo& arc) const;
    // The y of the current stave's staff line at x that the vertical run
    // touches; -1 when none.
    int FindIntersectingStaffLine(const vireo::VerLine& run, int x) const;
    // Follows a thin curve column by column from a black vertical run.
    Segment ContinueArc(const ColumnRun& start, int step, bool passObstacles, int& reason) const;
    CPoint ContinueShortArc(const ColumnRun& start, int step, int side) const;

private:
    struct StaveGeometry
    {
        int left = 0;
        int top = 0;
        double slope = 0.0;
        int height = 0;
        int spacing = 0;
        int TopAt(int x) const { return top + static_cast<int>((x - left) * slope); }
    };
    StaveGeometry Geometry(int stave) const;
    int W() const { return m_params.m_nHalfNoteWidth; }
    int B() const { return m_params.m_nBeamThickness; }
    int H() const { return m_params.m_nStaveHeight; }
    int S() const;
    int L() const;
    int PageWidth() const;
    int PageHeight() const;
    // The generic leg walker: dx -1 follows the left end, +1 the right end;
    // dy +1 walks down, -1 up.
    bool GoLeg(CPoint start, CPoint& end, bool crest, int dx, int dy);
    bool GoLegOnStave(CPoint start, CPoint& end, int dx, int dy);
    // The line tracer of both hairpin lines: dx -1 follows the left end
    // down to the left, +1 the right end down to the right; `moving` ends
    // at the last row followed.
    bool TraceLine(CPoint& moving, const CPoint& fixed, int dx) const;
    // The point where a leg continues beyond a staff line; false when the
    // line's direction moves less than 2 pixels.
    bool CrossLine(CPoint cross, CPoint start, bool crest, int dx, int dy, CPoint& found) const;
    bool AddStavePart(CPoint cross, CPoint& end, CPoint start, bool crest, int dx, int dy);
    void StepOverLine(CPoint cross, CPoint& end, CPoint start, int dx, int dy);
    bool AcceptArc(CRect& run, bool down, bool onStave);
    bool IsDuplicateArche(int n) const;
    void FindAdjacentArches(const CArcheInfo& arc, std::vector<CArcheInfo*>& list) const;
    bool RowOnStave(int row, int x) const;
    // The pair of equal notes nearest the two ends; false when none.
    bool FindArcBodyClosestNotes(const vireo::Rect& area, const vireo::Rect& crest, const CPoint& left,
                                 const CPoint& right, vireo::Rect& first, vireo::Rect& second) const;
    std::vector<Segment> FindTiesEndings(const vireo::Rect& area, int step) const;
    bool CheckIfGoodEnding(const Segment& segment, const CPoint& end, int side, bool down) const;
    void LocalizeShortTieArcBody(const vireo::Rect& left, const vireo::Rect& right, int side, const CRect& run,
                                 std::vector<std::pair<CPoint, CPoint>>& found);
    int PassVerticalObstacle(const std::vector<vireo::VerLine>& runs, int x, int step) const;

    CRLE* m_pRLE;
    CLocStaveParams m_params;
    const StaveDescr* m_pStaveDescr = nullptr;
    PageDescr* m_pPageDescr = nullptr;
    int m_nCurStave = 0;
    int m_nStaveCount = 0;
    std::vector<std::unique_ptr<CArcheInfo>> m_arcs;
    std::vector<std::unique_ptr<CTuplet>> m_tuplets;
    std::vector<std::unique_ptr<CEnding>> m_endings;
    bool m_bTuplets = true;
    std::function<std::unique_ptr<CTextOcr>()> m_textEngineMaker;
    CLocPage* m_pLocPage;
    int m_nMinLegGain = 0;
    short** m_ppTraces = nullptr;
    // How many staff lines the leg being walked has crossed.
    int m_nLinesCrossed = 0;
    static constexpr int kMaxLinesCrossed = 5;
};

} // namespace qn
