// The recognition context of one worker thread: everything the recognition
// of one page needs (page header and run-length image, page description,
// barline tables, stave cuts, recognition page, working blocks of the staff
// detection), reused for every page the worker recognizes.  Most stages are
// members of it and work on its data; the staff detection's members live in
// Recognition/Staff/.
#pragma once

#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Staff/StaffLayouts.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct Pix;

namespace vireo {
class Image;
}

namespace qn {

class CLocStaveParams;

struct IMGSTRUCT;
struct tagBITMAPINFO;
struct RECOGNIZED_PAGE_INFO;
class CLocScoreCreator;
class CProgressInterface;
class CRecogThreadWorker;

// The page's images as the stages reach them.
//
// The per-worker recognition context (Recognition/Run/RecogRoutines.h: qn::CRecogRoutines with its
// page blocks, 16-bit rectangle operations, qn::RecogImg)
struct RecogImg
{
    tagBITMAPINFO* bitmap = nullptr;   // bitonal, rows bottom-up, 1 bit per pixel, ink in clear bits
    IMGSTRUCT* grey = nullptr;         // 8-bit grey page
    Pix* pix = nullptr;                // the leptonica picture

    // The bitonal bitmap as a recognizer image (255 where a bit is set).
    std::unique_ptr<vireo::Image> bwToVireoImage() const;
    static std::unique_ptr<vireo::Image> toVireoImage(tagBITMAPINFO* dib);
    // The grey page as a recognizer image.
    std::unique_ptr<vireo::Image> toVireoImage() const;
};

// Barline tables: 36 rows of 150 entries of five 16-bit values.
constexpr int kBarlineEntries = 150;
constexpr int kBarlineValues = 5;
using BarlineTable = short[kMaxStaves][kBarlineEntries][kBarlineValues];

// The rows of a bitonal page bitmap as the run tables read them.
std::vector<unsigned char> RunTableRows(const tagBITMAPINFO* bitmap, const TiffStruct& header);

class CRecogRoutines
{
public:
    explicit CRecogRoutines(CRecogThreadWorker* worker);
    ~CRecogRoutines();
    CRecogRoutines(const CRecogRoutines&) = delete;
    CRecogRoutines& operator=(const CRecogRoutines&) = delete;

    // Sets the page resolution and the two sizes derived from it.
    void SetResolution(int dpi);
    // Releases every page block the context holds.
    void ReleasePageBlocks();

    // --- 16-bit rectangles ----------------------------------------------
    void SetSmallRect(QNRECT* r, int left, int top, int right, int bottom) const;
    bool IsQNRectEmpty(const QNRECT* r) const;
    bool EqualQNRect(const QNRECT* a, const QNRECT* b) const;
    int OffsetQNRect(QNRECT* r, short dx, short dy) const;
    void IncludeQNRect(QNRECT* a, QNRECT* b) const;
    void IncludeSmallRect(QNRECT* a, QNRECT* b) const;
    bool UnionQNRect(QNRECT* out, const QNRECT* a, const QNRECT* b) const;
    bool IntersectQNRect(QNRECT* out, const QNRECT* a, const QNRECT* b) const;
    bool IntersectQNRectX(const QNRECT* a, const QNRECT* b) const;
    bool IntersectQNRectY(const QNRECT* a, const QNRECT* b) const;
    bool PtInQNRect(QNRECT* r, tagQNPOINT* p) const;
    bool PtInSmallRect(QNRECT* r, tagQNPOINT* p) const;
    bool IntersectImageQNRect(QNRECT* out, const QNRECT* in) const;
    bool InsideImageQNRect(const QNRECT* r) const;
    bool InflateQNRect(QNRECT* r, short dx, short dy) const;

    // --- Page structure from the staff-line handles ------------------------
    // 1 when the step ran to its end (with any number of staves), 0 when no
    // handle was found, the handle list overflowed or a block was missing.
    short GetPageStruct_Simple();
    short GetPageStruct();
    // The page structure from the staff-line pieces of CPageStructLocalizer
    // instead of the handles: 1 with the page description written, its skew
    // measured and the systems found; 0 (the description untouched) when the
    // localizer finds no staff.  The recognition run does not use it.
    short GetPageStruct_NonStandard();
    short GetLineHandles(short* list, short* rowTable);
    // The column the staff-line handles are looked for around: the page's
    // middle, unless the long horizontal runs of the page (its staff lines)
    // cross it clearly less often than the columns they cross most, as on a
    // page whose only stave, or a short last system, ends before the middle;
    // then the middle of the stretch those runs cross most.
    short HandleProbeCentre() const;
    short GetLineExtent(short* handle, short* row, short end);
    short ExpandLines(short* list, short* rowTable, short which);
    short ReduceShortLines(short* list, short minLength);
    short GetStaffLineDistance(short* list);
    short ReduceNearLines(short* list);
    short ReduceFarLines(short* list);

    // --- Stave tracing ----------------------------------------------------
    short GetLineTrace(short y, short** row, short* list, short minBlack, short windowLeft);
    short CheckLine(short y, short rows, short minBlack, short windowLeft, short* buffer, short* rowTable);
    void CopyToStaveTrace(short* traceRow, short* handle, short sixth) const;
    short GetStaveTrace(int mode, short first, StaveTrace* trace, short* list);
    short GetBlackMultiRuns(const short* rowRecord, short x, short* end) const;
    short GetBlackRunLength(const short* rowRecord, short x, short* end) const;

    // --- Stave ends ---------------------------------------------------------
    short ReduceStaveTrace(StaveTrace* trace, short addNeighbours);
    short ExtendStaveEnds(StaveTrace* trace, short* unused, short mode, short right);
    short ReachStaveEnds(StaveTrace* trace, short* unused, short improve, short right);
    short GetMultiExtent(short* segment, short side, short mode);
    short ImproveEnds(StaveTrace* trace, short* x, QNRECT* window, short unused, short right);
    short GetVerticalTrace(short* pos, short* peak, short n, short level, short floor, short* values) const;
    short GetStaveEnds(StaveTrace* trace, short* unused, short right) const;
    short GetVLinePosition(short x, short* traceRow) const;
    short GetHorizontalTrace(short* pos, short n, short fromEnd, short* values) const;

    // --- Stave descriptions and systems -------------------------------------
    short FillStaveDescr(PageDescr* unused, StaveTrace* trace);
    short GetSystems();
    void CheckSystemsInPianoScore();

    // --- Stave refinement -----------------------------------------------------
    void ImproveStaffLocaltion(PageDescr* page);
    void ImproveStaveVCut(QNRECT* r, short peak, short spacing, StaveVCut* cut, short* rowProjection);
    void ImproveStaveBeg(QNRECT* r, short peak, StaveDescr* stave, short* columnProjection);
    void ImproveStaveEnd(QNRECT* r, short peak, StaveDescr* stave, short* columnProjection);
    short GetRightBlackMargin(StaveDescr* stave, short* buffer, short extra);

    // --- Ledger lines (Staff/LedgerLines.cpp) -----------------------------------
    // The line levels of the current stave at the area's left edge (25
    // entries: 10 to 14 the staff lines, 9 down to 0 the ledger levels above,
    // 15 to 24 those below), corrected wherever a ledger line is seen
    // between the stave and the area, without a gap.  1 with entry 0 the
    // first and entry 24 the last level of the range reached (entries 1 to
    // 23 rows); 0 when the area is off the page, below level 24, or the
    // ledger lines do not reach it.  Only (*staves)[1] is read (its line
    // spacing); the page description's current stave gives the cut.
    short FindLedgerLines(StaveDescr** (*staves)[3], QNRECT* area, short* projection, short* levels);
    // Measures a line at the level: 0 when none; else its longest row, made
    // negative (-length - (spacing + 2) / 4) for a row far above the mean.
    // The window is narrowed to the line's columns and the projection
    // buffer holds its row counts.
    short GetLdgrLnRc(QNRECT* window, QNRECT* area, short* projection, short* levels, short level, short spacing);
    // Places the line measured by GetLdgrLnRc: negative when rejected;
    // otherwise up to level 10 the first level still on the page after the
    // correction, from 14 on the last one, and a positive status between.
    short SetLedgerLine(short* levels, short level, short length, short lineDistance, short* projection,
                        QNRECT* window);

    // --- Stave handles, cuts, skew, broken systems -----------------------------
    short GetStaveHandles(short* list);
    void CorrectStaveCuts();
    int CorrectImageSkew();
    short FindBrokenSystems();

    // --- Barline detection (Barlines/) -------------------------------------------
    // Whether a vertical stroke in a gap or beside a stave end stands alone
    // with balanced sides (> 0).
    int AnalyseSpaceBarSidesBalance(StaveDescr* stave, QNRECT* rect, short threshold);
    // Tests force the balance answer (0: measured).
    static void SetBarBalanceAnswer(int answer);
    static int BarBalanceAnswer();
    // Finds the barlines of the page into the barline tables; 1 on success,
    // 0 when its buffer cannot be had (after the message box).
    bool GetBarLines();
    // The rectangle around stave s that the page scans project.
    QNRECT StaveBarRect(const StaveDescr& s) const;
    // The runs of columns of r whose projection reaches threshold, into
    // barTraces (at most 99); their number.
    int ScanBarTraces(const QNRECT& r, int threshold);
    // The barlines of stave s into its row of the stave barline table.
    void ScanStaveBarlines(int s);
    // Kind (0, 1, 2, 4) of trace j written as entry i of the current stave.
    int AnalyseStaveBarTrace(int j, int i, int A4, short* entry, bool endJoinedUp, bool endJoinedDown);
    int AnalyseSingleStaveBarTrace(int j, int i, int A4, short* entry);
    int AnalyseBarTrace(int j, int i, int A4, short* entry, bool endJoinedUp, bool endJoinedDown, bool single);
    // The stroke in a window's projection P: 2 thin, 4 thick, 0 none or a
    // blob, -1 (single: 0) when no column reaches T.
    int AnalyseStaveBarlineTrace(const QNRECT& r, int T, int M, int A, int* x, int* w, const short* P,
                                 bool single) const;
    int PreAnalyseStaveBarlineTrace(const QNRECT& r, int T1, int T2, int* x, int* w, const short* P) const;
    // The window around trace j: margin / 2 either side, not over the
    // neighbouring traces, at least u / 2 wide.
    void TraceWindow(int j, int margin, int* left, int* right) const;
    // Shared by the two pre-analyses: the widths of the runs at T2 - 2u and
    // at T1 around a column of the middle half reaching T2 - 2u.
    bool PreAnalyseRuns(const QNRECT& r, int T1, int T2, const short* P, int* k1, int* k2, int* x) const;
    // The traces crossing the gap above stave s into its gap row.
    void ScanGapBarlines(int s);
    // Code 0..6 of trace j in the gap above stave s; writes the entry.
    int AnalyseSpaceBarTrace(int j, int s, short* entry);
    // The gap rows of every system merged into its first stave's gap row.
    void MergeSpaceBarTraces();
    void FindSystemBarLinesOnPage();
    void FindSystemBarLines(int first, int end, int mode);
    void FindVerticalBarLinesInSystem(int j, int first, int end, int y0, int mode);
    int AnalyseSystemBarlineTrace(const QNRECT& r, int T, int* x, int* w, const short* P) const;
    int PreAnalyseSystemBarlineTrace(const QNRECT& r, int T1, int T2, const short* P) const;
    int AnalyseStaveBarBalance(const StaveDescr& S, const QNRECT& r);
    int AnalyseStaveBarSidesBalance(const StaveDescr& S, const QNRECT& r, int v);
    // Whether a stroke ends like a barline at the stave's top (up) or bottom.
    int CheckThisBarline(const StaveDescr& S, const QNRECT& r, bool up);
    // Compacts every row and marks the repeat dots beside close pairs.
    void FindRepeatBarlines();
    int CheckForDots(int stave, int entry, int side, int mode);
    // The brace and bracket links of the staves.
    int FindBracesBrackets();
    // Pairs (left, right) of runs at threshold walking left from startX over
    // the projection P of r, stored from value 9 downwards.
    int FindBraceBracketPick(short* row, const short* P, int* index, const QNRECT& r, int startX, int threshold) const;
    // Whether a profile has the shape of a brace beside a stave (space:
    // beside a gap).
    int SetBraceCondition(const QNRECT& r, short* profile, bool space) const;
    // The bar widths of a system's staves made equal.
    void UnifyBarsWidthInSystem(int first, int last);
    // The hooks of an alternative-ending bracket over the barline r of the
    // stave: 0x80 a bracket from the left ends here, 0x40 one begins here,
    // 0xC0 one passes over (or both), 0 none.
    int LookForAlternativeEndings(const QNRECT& r, const StaveDescr& stave) const;

    // How the staves of a system are aligned for the merge of its gaps.
    struct BarAlign
    {
        int inverseSkew;
        int startOffset;
        int endOffset;
        int mode;   // 1 by skew, 2 by the offsets
    };
    BarAlign barAlign[kMaxStaves] = {};
    // --- Traces of a stave's measures (Traces/) ----------------------------
    // Trace lists: [0] end, [1] start of the latest batch, entries of four
    // values (x, width, height, y) from 4, at most up to 999.  Rectangle
    // lists: the same header, QNRECT entries from 4, at most up to 2999.
    int GetVertTraces(short threshold, const QNRECT* r, const short* projection, short* list) const;
    int GetHorTraces(short threshold, const QNRECT* r, const short* projection, short* list) const;
    // pa[x - ra.left] -= pb[x - rb.left] over the shared columns; 0 apart.
    int SubtractProjections(const QNRECT* ra, short* pa, const QNRECT* rb, const short* pb) const;
    // Inserts r ordered by left, then top (r before equals); 0 when full.
    int InsertNewTrace(const QNRECT* r, short* list, int capacity) const;
    // Drops empty rectangles and orders the rest by left, then top.
    int SortTraces(short* list) const;
    // The latest batches of a, b and c merged in ascending x into out.
    int MergeTraces(short* out, short* a, short* b, short* c) const;
    // Rectangles 1 to 3 (above, band, below) of measure m of the current
    // stave; 0 when the measure does not exist.
    int SetMeasureRectangles(short m, QNRECT* rects, const short (*row)[kBarlineValues]);
    // The measure's traces into buffers 1 to 3, merged into buffer 0.
    int GetTracesInMeasure(short** buffers, QNRECT* rects);
    // Refines the latest batch of buffer 0 over the measure's height: each
    // merged trace widened or narrowed to the columns of the projection
    // (lists 6 and 7 taken out) reaching the threshold, joined with an
    // overlapping predecessor, then replaced by one entry per tall enough
    // vertical run of ink in its columns.
    int GetGlobalTraces(short** buffers, QNRECT* rects);
    // Rectangles 1 to 3 (above, band, below) over the whole current stave
    // triple[1], limited by its neighbours triple[0] and triple[2]; the
    // first and third work cuts get the stave's cuts at its two ends.
    int SetStaveRectangles(StaveDescr* (&triple)[3], StaveVCut* (&cuts)[3], QNRECT* rects);
    // The rectangles of list 6 stretched up to rectangle 1's top, those of
    // list 7 stretched down to rectangle 3's bottom and moved into list 6
    // in order (an empty one, or one finding list 6 full, is skipped).
    int CompactGuitarTraces(short** buffers, QNRECT* rects, int capacity = kNoteTraceListValues);

    // --- String lines of guitar chord frames (Traces/GuitarFrames.cpp) ------
    // Trace list 0 (kGuitarListValues values): value 0 the end index, value
    // 1 the first record of the search, records (x, width, top y, height)
    // from index 4.
    static constexpr int kGuitarListValues = 1004;
    // The string-line candidates in the band above the current stave
    // (triple[1]; rects[1] its band) into traces[0], with traces[4] and
    // traces[5] as projections; 1.
    int GetGuitarFretsInStave(short mode, StaveDescr* (&triple)[3], short** traces, QNRECT* rects);
    // Splits the records of the list from `first` on into single thin lines
    // by the band's column projection (index 0 the band's left); a record
    // without a steep rise is deleted.  A split that would write past
    // `capacity` values keeps the line and gives up the rest of the record.
    int GetGuitarLines(short spacing, short first, const QNRECT* band, short* unused, short* list,
                       const short* projection, int capacity = kGuitarListValues) const;
    // The most frequent distance between neighbouring lines from record
    // `first` on (expected about `expected`); 0 when no distance repeats.
    int GetLineDistance(const short* list, short expected, short first) const;
    // Gaps between the strings of a frame from setting 513; -1 for any.
    static int FretboardStringsNumber();
    // Lines of a frame: [0][0] the count plus one, lines (first, last row
    // or column) from [1]; at most kGuitarLines.
    static constexpr int kGuitarLines = 18;
    using GuitarLines = short[20][2];
    // Chains the string lines of traces[0] (from its value 1) about
    // `spacing` apart into frames, analyses each and appends the accepted
    // frames (left, top, right, bottom) to traces[6]; 1.
    int FindGuitarTraces(short slot, QNRECT* unused, short spacing, short** traces);
    // Analyses the frame candidate (strings about c apart): 0 when it is no
    // frame; else the frame is added to the page's guitar chord manager,
    // the candidate becomes the frame's rectangle and the result is 1 with
    // a barre arch, -1 without.  traces[5] takes projections.
    int GetGuitarTrace(short slot, QNRECT* candidate, short c, short** traces);
    // Regularises a line list: lines too close dropped, one missing where a
    // gap is twice the usual one put back; g the largest gap expected.
    void CheckGuitarTrace(GuitarLines& lines, int g) const;
    // Follows a ring up from its lower arc in the area (size a): outer top,
    // inner top, inner bottom, outer bottom rows into v and outer left,
    // inner left, inner right, outer right columns into h (zero when none);
    // 0.
    int FindOpenCircle(const QNRECT* area, short a, short (&v)[4], short (&h)[4]) const;
    // An arch at least about minLength long in the area: the area becomes
    // the arch's rectangle and 1; -1 when there is none.
    int GetGuitarArc(short unused, QNRECT* area, short minLength) const;
    // String-line searches made (one per system the page pass asks).
    int guitarSearches = 0;

    // --- Hairpins and arcs traced from a seed (Traces/CrescArcTraces.cpp) ----
    // Trace lists: list[0].left the number of traces n, traces in list[1] to
    // list[n].  Each context holds its own two lists of kTraceListSlots.
    static constexpr int kTraceListSlots = 249;
    // A traced line's ends: left x, top and bottom of the black section
    // there, right x, top and bottom there.
    struct CREdges
    {
        short leftX = 0, leftTop = 0, leftBottom = 0;
        short rightX = 0, rightTop = 0, rightBottom = 0;
    };
    void CrescInit() { m_crTrace[0].left = 0; }
    void ArcInit() { m_arcTrace[0].left = 0; }
    QNRECT* CrescTraces() { return m_crTrace; }
    QNRECT* ArcTraces() { return m_arcTrace; }
    // Appends r unless an identical trace is held; the count, -1 when the
    // list is full.
    static int CRTraceInsert(QNRECT* list, const QNRECT* r);
    // The slot of a trace identical to r; 0 for none.
    static int CRTraceFind(const QNRECT* list, const QNRECT* r);
    // The first trace whose left (right) end lies within tol of r's.
    static int CRTraceFindBgn(const QNRECT* list, const QNRECT* r, int tol);
    static int CRTraceFindEnd(const QNRECT* list, const QNRECT* r, int tol);
    static int CRTraceLineFindX(const QNRECT* list, int xa, int xb, int y);
    static int CRTraceCoverFindX(const QNRECT* list, int xa, int xb, int top, int bottom);
    static int CRTracePartCoverFindX(const QNRECT* list, int xa, int xb, int top, int bottom);
    static bool CRRectCmp(const QNRECT* a, const QNRECT* b);
    static void CRRectCpy(QNRECT* to, const QNRECT* from);
    // 2 when [b1, b2] lies within [a1, a2], 1 when they overlap otherwise,
    // 0 when they are disjoint.
    static int CRLinesCover(int a1, int a2, int b1, int b2);
    // Whether r is no trace of list 1 (ends within a resolution unit) nor
    // crossed by one of list 2.
    bool ARCIsNewSign(const QNRECT* list1, const QNRECT* list2, const QNRECT* unused, const QNRECT* r) const;
    // Black sections of column x (rows y1 to y2, y2 excluded): narrows the
    // range to the section holding y1 (or the first below it), or holding
    // y2 - 1 (or the last above it); false when the range holds none.
    bool FRNextUSectionY(short& y1, short& y2, int x) const;
    bool FRNextLSectionY(short& y1, short& y2, int x) const;
    // The black sections of row y between xa and xb (xb excluded), clipped,
    // as pairs into out (at most capacity pairs); their number.
    int CRBlackSectionsX(short* out, int capacity, int xa, int xb, int y) const;
    int CRBlackSectionsY(short* out, int capacity, int y1, int y2, int x) const;
    // Narrows [xa, xb) to the longest black section of row y inside it
    // (clipped; the Ext form keeps the whole run); its length, 0 when there
    // is none (the range unchanged).
    int CRMaxBlackSectionX(short& xa, short& xb, int y) const;
    int CRMaxBlackSectionXExt(short& xa, short& xb, int y) const;
    // Scales from the stave height h at the first cut: 2h^2 / a with the
    // factor a / (2h), and 0.4h / (a / (4h)) with the factor a / (4h); 0
    // (and a factor of 0) for a or h of 0.
    static short CRCalculateRectWidth(short unused, short a, const StaveDescr* stave, float* factor);
    static short ARCCalculateRectWidth(short unused, short a, const StaveDescr* stave, float* factor);
    // The staff line (0 the top line) whose band, the line's y +- tol, the
    // rows top to bottom (bottom excluded) reach; -1 for none.
    static int ARCGetStaveForPoints(const StaveVCut* cut, int top, int bottom, int tol);
    // The same on the current stave at x, with that line's y.
    int ARCGetStaveForPointsExt(int x, int top, int bottom, int tol, int* lineY) const;
    // Row y in half spaces above the bottom line of the stave at x, plus
    // 128; the stave height at x into height, the remainder into rest.
    static int ARCGetRelativePitch(int x, int y, int* height, const PageDescr* descr, int stave, int* rest = nullptr);
    // Whether a staff line of the current stave at (xa + xb) / 2 lies in
    // rows top to bottom (bottom excluded).
    bool ARCMaxIsOnLine(int xa, int xb, int top, int bottom) const;
    // The run of a projection above a around pos: its highest value (-1
    // when values[pos] is not above a), that value's index in peak, the
    // run's first and last index in pos and end.
    static int CRGetPeak(const short* values, int count, int a, int& pos, int& end, int& peak);
    // The next run above a from pos toward the start (up) or the end; its
    // highest value (-1 for none), its index in peak, its ends in from, to.
    static int CRFindNextPeak(const short* values, int count, int a, int pos, bool up, int& peak, int& from, int& to);
    // The run above a nearest to where the search starts: from pos toward
    // the start (up) or from p toward the end; its highest value (-1 for
    // none) with its index in peak, the run's first index into pos and its
    // last into p.
    static int CRFindClosestPeak(const short* values, int end, int a, int& pos, int& p, int& peak, bool up);
    // Follows a thin line from the seed to the left, then to the right,
    // within columns x0 to right and rows y0 to bottom; fits y = slope x +
    // intercept (relative to x0, y0); the Ext form steps over white gaps of
    // at most a resolution unit.  False for fewer than two points.
    bool CRFindEdgesAndLine(int x0, int y0, int right, int bottom, int seedX, int seedY, CREdges& edges,
                            float& slope, float& intercept) const;
    bool CRFindEdgesAndLineExt(int x0, int y0, int right, int bottom, int seedX, int seedY, CREdges& edges,
                               float& slope, float& intercept) const;
    // Whether two traced arms make a hairpin: 1 meeting at the left
    // (crescendo), 2 at the right (decrescendo), 0 neither.  Order 1: the
    // second arm lies above the first; order 0: below.
    static int CRValidateSign(const CREdges& e1, const CREdges& e2, float slope1, float slope2, int a, int b,
                              int order);
    // A hairpin from a seed: traced within A's columns and B's rows; its
    // kind (0 none) and the union of its arms into out.  buffer: a value
    // per row of A.
    int CRIdentifySignByTg(short* buffer, int seedX, int seedY1, int seedY2, const QNRECT& A, const QNRECT& B,
                           QNRECT* out) const;
    // Whether the traced extremes make an arc: 1 an arch opening downward,
    // 2 one opening upward, 0 neither.  apex 1 is the highest section, apex
    // 2 the lowest, of the arc traced between the edges.
    int ARCValidateSign(const CREdges& e, int apex1Top, int apex1Bottom, int apex1X, int apex2Top, int apex2Bottom,
                        int apex2X, int thickness, int space, int tolerance) const;
    // An arc from a seed section (column seedX, rows seedY to startRow):
    // traced within the limit's rows, over the staff lines of the current
    // stave between start's left and right; its kind (1 an arch opening
    // downward, 2 one opening upward, 0 none), the arc into sign and the
    // band between its ends into apex.  buffer, when given, receives the
    // middle row of each traced column from limit.left (-1 where none was
    // traced); it holds limit.right - limit.left values.
    int ARCIdentifySignByTg(short* buffer, int seedX, int seedY, int startRow, const QNRECT& limit,
                            const QNRECT& start, QNRECT* sign, QNRECT* apex) const;
    // Follows the arc from column x (section y1 to y2, y2 excluded) to the
    // right (direction 1) or left (0) off a staff line at lineY: above the
    // line when the arc rises that way, below it when it falls, for at most
    // 8 steps of `step` columns (8 resolution units for a slope of 0).
    // True when a section lies wholly outside lineY +- c before the walk
    // ends or a section reaches maxThickness; x, y1 and y2 then hold it.
    bool ARCGetDisconnectArea(int& x, short& y1, short& y2, int lineY, int c, float slope, int maxThickness,
                              int direction, int step) const;
    // From a section of the arc between the edges (column x, rows y1 to
    // y2, y2 excluded) to the highest (upward) or lowest one, over the
    // horizontal runs through each section's middle; thickness is raised to
    // the tallest section met.  False when a run leaves the arc's columns.
    bool ARCFindExtremeSection(const CREdges& e, int& x, short& y1, short& y2, bool upward, int& thickness) const;

    // --- Ties leaving the side of a chord (Traces/TieTracing.cpp) ------------
    // Note slots: kTieSlots values, one per note of a chord, the low byte the
    // note's staff position code, the high byte its tie flags.  A tie code:
    // the low byte the staff position code of the tie's end, kTieDown when
    // the end is not above the start, kTieFound always, kTieRight or kTieLeft
    // for the direction it was traced in.
    static constexpr int kTieSlots = 8;
    enum : unsigned { kTieFound = 0x100, kTieDown = 0x200, kTieLeft = 0x1000, kTieRight = 0x2000 };
    // The ties leaving r's left edge (traced right) and its right edge
    // (traced left), each attached to its note.
    void FindTies(unsigned short* notes, QNRECT* r, int unused);
    // The code of the curve followed from r's left (direction +1) or right
    // edge from row y, probing rows y - probe, y, y + probe in turn; 0 when
    // it crosses r or leaves its rows.
    int TiesTrace(QNRECT* r, int y, int direction, int probe, int c);
    // Whether the run at (x, y) is a staff line of the current stave.
    bool Check_Tie_Line(QNRECT* r, int x, int y, int c);
    // The length of the run of column x through y inside r's rows, less 1.
    int Thick(QNRECT* r, int x, int y);
    // The rows of the black run at (x, y) from y down inside r; 0 on white.
    int TraceDown(QNRECT* r, int x, int y);
    // Attaches the tie to the slot whose staff position is nearest its end
    // (the later of equals); the distance, 0x7fff for empty slots.
    static int TiesToNote(unsigned short* notes, unsigned short code);
    // The staff position code of row y on the current stave at x (137 on
    // the top line, one less each half space lower) and its remainder.
    int AbsoluteToRelative(int x, int y, int* remainder = nullptr);

    // --- Note traces and rectangle helpers (Notes/NoteTraces.cpp) -------------
    // The rectangle lists above as the note routines read them: [0] end,
    // [3] the current entry, QNRECT entries from 4 in ascending left then
    // top, at most kNoteTraceListValues values.  A marked entry (a trace an
    // accidental used) has its top and bottom negated and its width in the
    // low byte of its third value, the mark in the high byte.  Every read
    // and write stays inside the list whatever its header says.
    static constexpr int kNoteTraceListValues = 3000;
    // True when no trace, shrunk by (d + 2) / 4 on every side, meets r.
    bool InThisStaveTrace(const QNRECT* r, const short* list, short d) const;
    // True when no trace meets r narrowed by u left and right and widened by
    // u at the top and bottom.
    bool NoteNotInATrace(const QNRECT* r, const short* list) const;
    bool NotInATrace(const QNRECT* r, const short* list) const;
    // Takes the current entry out of the list; false when there is none.
    bool RemoveTraceFromList(short* list) const;
    // True when an earlier trace stands beside the current one as a flag's
    // stick would.
    bool CheckIfFlagStick(const short* list, short h, short d) const;
    // Restores the marked entries within 16 d left of x (deleting those
    // whose mark is listed in a or b when del is set); always true.
    bool CorrectTraces(short* list, short d, short x, const short* a, const short* b, bool del) const;
    // Pulls r's top or bottom in where a trace meets it.
    void CorrectTrace(QNRECT* r, const short* list) const;
    // Grows r up (unless mode 1) and down (unless mode 2) by bands of b rows
    // while the ink above or below stays a stroke, then trims it against the
    // lists in trace buffers 1 and 6.
    void CorrectBrokenTrace(int mode, QNRECT* r, int unused1, int unused2, short b, short** traceBuffers) const;
    // Per column x0 <= x < x1 the length of the black vertical run through
    // (x, y), 0 for white; with the largest and smallest of them.
    void GetSampleProjectionYconst(short x0, short x1, short y, short* buffer, short* max, short* min) const;
    void GetSampleProjectionYconstT(short x0, short x1, short y, short* buffer, short* max, short* min, short gap,
                                    short reach) const;
    void GetSkewSampleProjection(QNRECT r, short* buffer, short* max, short* min, short direction) const;
    static short ux_FindVal_max_toleft(const short* profile, short start, short target, short tolerance);
    // Overlap of r2 with r1 in per mille of r1's area; 0 when they do not
    // collide (or r1 has no area).
    static int CheckIfRectColission(const QNRECT* r1, const QNRECT* r2);
    static void RectangleAdd(QNRECT* out, QNRECT a, QNRECT b);
    static bool IsPointInsideRect(int x, int y, const QNRECT* r);

    // --- Flags at a stem end (Notes/RecogFlags.cpp) -------------------------
    // Flags are looked for right of the stem; top: they hang from its top.
    // The number of flags (0 to 5): found by the outline and the flag
    // network (only its answers for one to five flags count), counted by
    // the profile's bumps where they show any, else by the network, and
    // then only where ink joins the stem's end (FlagJoinsStemEnd).
    int CheckForFlag(CRect& stem, bool top, CRect& flag, CLocStaveParams& params) const;
    // Whether ink runs on from the stem's right edge, no wider than `limit`
    // (a staff line's run is wider), over a quarter of a line spacing of the
    // rows at its free end (top: the stem's top): a flag grows out of its
    // stem there; a digit or a rest beside the end stands apart.
    bool FlagJoinsStemEnd(const CRect& stem, bool top, int limit, int spacing) const;
    // The rows of a stem's right-hand profile (one value a row from
    // stem.top) where a line crosses the stem, its ink running on past both
    // edges, are set over `limit`, so that they are read as the stave lines
    // are: filled from the rows about them, never a flag's bump.
    void MaskLinesAcrossStem(const CRect& stem, short* profile, int limit) const;
    // The number of dense bands next to the stem end (0 to 5), without the
    // network.
    int CheckForFlagBeamLike(CRect& stem, bool top, CRect& flag, CLocStaveParams& params) const;
    // Whether the stem recognition counts flags by their bands (hidden
    // setting 520, off by default).
    static bool UseBeamLikeFlags();
    // The flags of a flag-network answer: one to five for its five flag
    // classes, none for anything else.
    static int FlagsOfNetAnswer(int type);
    // The flags of the right-side profile of a stem (n rows, top: the flags
    // hang from its top): its bumps, each rising by a quarter of a line
    // spacing over the valley before it, falling back to half its peak for two rows and
    // wider than a quarter of a spacing, counted away from the notehead
    // (the line spacing at the notehead's end is left out); of bumps more
    // than a spacing apart only the group at the free end counts; at most 5.
    static int CountProfileFlags(const short* profile, int n, bool top, int spacing);
    void NormalizeBuffer(short* values, int n, int limit, bool clean) const;
    int CheckForNFlag(CRect& stem, bool top, CRect& flag, CLocStaveParams& params, const short* profile) const;
    bool LookForNFlag(int& pos, int n, QNRECT& block, const short* profile, CLocStaveParams& params, int stemWidth,
                      bool top) const;
    bool FinalFlagLookingFor(QNRECT& block, int peak, int peakValue, int stemWidth, CLocStaveParams& params,
                             bool top) const;
    bool FindPotentialFlag(const CRect& stem, bool top, CRect& flag, CLocStaveParams& params) const;
    bool GetFlagProjection(const vireo::Rect& probe, const CRect& stem, CLocStaveParams& params) const;
    // Run lengths right of column x (at least from xmin) of rows firstRow
    // to lastRow into out.
    void GetSampleProyectionXConst_xmin(int x, int firstRow, int lastRow, int xmin, short* out) const;
    static int GetNextLocalMax(const short* values, int from, int end, int tolerance);
    static int GetNextLocalMin(const short* values, int from, int end, int tolerance);
    static int CalculateDelta(const short* values, int first, int end);
    static int GetValPos(const short* values, int n, int v);
    static int GetValLen(const short* values, int n);

    // --- Dots next to notes (Notes/RecogDots.cpp) ----------------------------
    // Whether the dot network calls the square of side `size` centred on r a
    // dot; false for a size of 0 or less, a square off the page or no network.
    bool DotVerify(const vireo::Rect& r, int size) const;
    // The part of the blob traced from `run` on `row` up (-1) or down (+1)
    // inside `area`, at most (4d + 3) / 6 rows and columns; closed when the
    // blob ended inside the area, drifts when it runs on as a thin slanting
    // stroke (rows each narrower than a dot spreading wider than one).
    vireo::Rect DotPartFromLine(const vireo::HorLine& run, int row, const vireo::Rect& area, int direction,
                                CLocStaveParams& params, bool& closed, bool& drifts) const;
    // The dot grown from `run`: small, round, not over an excluded rectangle,
    // not running on into a stroke, solid and closed or confirmed by the
    // network; empty otherwise.
    vireo::Rect DotFromLine(const vireo::HorLine& run, int row, const vireo::Rect& area,
                            const vireo::Rect* excluded, int excludedCount, CLocStaveParams& params) const;
    // Whether the dot found beside a stem is the end of one of its flags:
    // right of the stick, within a flag's reach of the stick's end (its top
    // when flagsAtTop), touching a staff line beyond which narrow ink runs
    // on over the blob's columns toward that end.
    bool DotContinuesFlag(const vireo::Rect& dot, const vireo::Rect& stick, bool flagsAtTop,
                          CLocStaveParams& params) const;
    // Whether ink stands on three or more sides just round the dot's box
    // (two pixels to a tenth of a line distance out; rows that a staff line
    // crosses from beyond that strip on one side to beyond it on the other
    // left out): the box is part of a larger sign, such as the foot of a
    // fingering digit beside a head.
    bool DotInkRunsOn(const vireo::Rect& dot, CLocStaveParams& params) const;
    // Whether a blob the geometric finder gave is a dot of its own: the dot
    // network calls it a dot (a square of the stave's height) and no ink
    // runs on round it (DotInkRunsOn).  The test every dot beside a note or
    // a rest passes.
    bool IsFreeDot(const vireo::Rect& dot, CLocStaveParams& params) const;
    // The first dot found probing the area's rows from its middle outwards.
    vireo::Rect IsDotInRect(const vireo::Rect& area, const vireo::Rect* excluded, int excludedCount,
                            CLocStaveParams& params) const;
    // The geometric finder of round blobs sized a to A whose right part
    // stays out of the last b columns: the largest run end of the dot with
    // `out` set, or 0.  `projection` holds a value per row of the area,
    // `runs` two values per row of the area and its height again above and
    // below (runCapacity values in all).
    short IsDotInRect(const QNRECT& area, short* projection, short* runs, int runCapacity, short a, short A, short b,
                      QNRECT* out) const;
    // The runs of one object of `colour` (0 black, 1 white) seeded nearest
    // the middle of r, row by row up to maxHeight + 1 rows either side of
    // the seed: pairs (start, one past the end) from *first to *last into
    // runs (runCapacity values).  0, nothing touched, when r holds none.
    short GetObjectLines(const QNRECT& r, short colour, short maxHeight, short maxRun, short* runs, int runCapacity,
                         short* first, short* last) const;
    // The number of monotonic stretches of a profile, a turn counting only
    // after a stretch longer than minLength.
    static short GetNrMonParts(const short* profile, short n, short minLength);
    // Tests answer for the dot network (the symbol type of a square); unset:
    // the page's network.
    std::function<int(const vireo::Rect&)> dotNetAnswer;

    // --- Accidental shapes by projections (Notes/AccidentalShapes.cpp) ------
    // Confidence in per mille (0: not that sign) that r holds a sharp, a
    // natural or a flat whose staff position is at row y; on acceptance r is
    // copied to *out.  c: half the columns examined (left stroke in 0..c-1,
    // right one in c..2c-1), v: height of the middle band, s: the size
    // (the stave height); profile: at least max(width, height) + 2 values.
    int CheckForSharpInRectangle(QNRECT r, QNRECT* out, short y, short c, short v, short s, short* profile) const;
    int CheckForNaturalInRectangle(QNRECT r, QNRECT* out, short y, short c, short v, short s, short* profile) const;
    int CheckForFlatInRectangle(QNRECT r, QNRECT* out, short y, short s, short* profile) const;
    // The per-mille confidence of each test's points (0 below its threshold).
    static int SharpConfidence(int points);
    static int NaturalConfidence(int points);
    static int FlatConfidence(int points);
    // The first peak near `value`: the highest entry above value - tolerance
    // until an entry falls below that while below it, or the first entry
    // equal to value; -1 for none.  n bounds the scan.
    short ux_FindVal_max(const short* profile, short n, short value, short tolerance) const;
    // The smallest of profile[from .. to - 1]; profile[from] for an empty range.
    short ux_Min(const short* profile, short from, short to) const;
    // True when the first n values fall at most once (one decreasing stretch).
    static bool UX_BadGrow(const short* profile, short n);
    // True when the first n values never increase.
    bool ux_smalling(const short* profile, short n) const;
    // Empty rows (columns) of r, their profile written into the buffer.
    short GetVerticalGap(const QNRECT* r, short* rowProfile) const;
    short GetHorizontalGap(const QNRECT* r, short* columnProfile) const;

    // --- Accidentals in front of notes (Notes/RecogAccidentals.cpp) --------
    // Accidental codes as the score keeps them.
    static constexpr int kNatural = 8, kFlat = 32, kDoubleFlat = 48, kSharp = 128, kDoubleSharp = 192;
    static constexpr int kMaxAccidentalNotes = 16;
    struct ACCSLOT
    {
        int32_t flag = 0;   // first slot: the note is to be examined (again)
        QNRECT rect{};
        short code = 0;
        short cy = 0;
        short score = 0;    // 0: nothing found
    };
    // Candidates of one note: sharp or natural (and the chosen one), flat,
    // double sharp, the sign left of a flat.
    struct ACCDATA
    {
        ACCSLOT slot[4];
    };
    // The accidentals of a stem's notes (at most 16, extra ones ignored):
    // in, the noteheads and their levels (the bottom line 127, one per staff
    // position up); out, each note's accidental rectangle and code (0 none).
    // True when a note has one.  buffer: one value per column or row of the
    // searched boxes (the page width serves).
    bool CheckForAccidentals(QNRECT* notes, int32_t* levels, int count, short* buffer, const StaveDescr* stave) const;
    // The detectors on one note (level in note.right): scores, 0 for none.
    int TryToFindDoubleSharp(const QNRECT& note, int cy, int hs, QNRECT* out, short* buffer,
                             const StaveDescr* stave, const StaveVCut* cut) const;
    int TryToFindFlat(const QNRECT& note, int cy, int hs, QNRECT* out, short* buffer, const StaveDescr* stave,
                      const StaveVCut* cut) const;
    int TryToFindSharpOrNatural(const QNRECT& note, int cy, int hs, QNRECT* out, short* buffer,
                                const StaveDescr* stave, const StaveVCut* cut, short* code) const;
    // The double sharp's score of its points (of 22; 0 below 18).
    static int DoubleSharpScore(int points);
    // Picks the candidate of one note into its first slot; true when it scores.
    bool SelectAccidentalForNote(ACCDATA& data, short* buffer) const;
    // True when a's tallest column is taller than b's.
    bool SelectRectangleForAccWhenEqualPoints(const QNRECT& a, const QNRECT& b, short* buffer) const;

    // The older accidental search over a stave's trace list (no pass calls
    // it; Notes/NoteTraces.cpp).  Flag bits of what it finds:
    static constexpr int kTraceSharp = 0x8000, kTraceNatural = 0x0800, kTraceFlat = 0x2000;
    // Looks left of `note` (at most 2 d) for traces of an accidental's height
    // through the note's middle row, their ends trimmed by CheckEnds: a pair
    // passing SharpCondition or NaturalCondition, else the nearest trace with
    // a flat's bowl at its foot.  The flags of what was found (0 none; bit 0
    // of `flags` relaxes the conditions as they say), its rectangle in out,
    // the traces used marked with `mark` in the list.  buffer: a value per
    // row of the strokes' rectangles.
    int LookForAccidental(const QNRECT& note, short* list, short d, short* buffer, const StaveDescr* stave,
                          QNRECT* out, int flags, int mark) const;
    // A sharp's two strokes (r1 left, r2 right) at line distance d: their
    // rectangle into out and bit kTraceSharp of flags flipped; else false.
    bool SharpCondition(const QNRECT& r1, const QNRECT& r2, short d, int& flags, QNRECT* out) const;
    // A natural's two strokes: their rectangle written over `rect` (which
    // the last test reads first) and kTraceNatural added to flags.
    bool NaturalCondition(const QNRECT& r1, const QNRECT& r2, short d, int& flags, QNRECT* rect) const;
    // Trims a stroke's ends (d the stave's line distance): rows at either
    // end beyond its thin run (u thin rows, under d / 2 + d / 4 pixels within
    // the rectangle widened by d / 4 + d / 8) go, and an end within u of a
    // staff line of the cut at its left moves half u off the line.
    void CheckEnds(QNRECT* r, short* buffer, const StaveDescr* stave) const;

    // --- Articulation marks above and below a stem (Notes/RecogArticulation.cpp)
    // Each search takes the stem's rectangle, s (the stave's total staff-line
    // thickness), w (the solid notehead width) and the rows of the top and
    // bottom staff lines at the stem; it answers the bits of the stem's
    // articulation flags with the rectangles of the marks found (above into
    // *first, below into *second).
    int LookForFermata(const QNRECT& stem, int s, int w, int top, int bottom, QNRECT* first, QNRECT* second) const;
    int LookForAccent(const QNRECT& stem, int s, int w, int top, int bottom, QNRECT* first, QNRECT* second) const;
    int LookForInvAccent(const QNRECT& stem, int s, int w, int top, int bottom, QNRECT* first,
                         QNRECT* second) const;
    // Down-bow into *first, up-bow into *second, both above the notes.
    int LookForBowing(const QNRECT& stem, int s, int w, int top, QNRECT* first, QNRECT* second) const;
    int LookForPortato(const QNRECT& stem, int s, int w, QNRECT* first, QNRECT* second) const;
    // One staccato dot, the one below first.
    int LookForStaccato(const QNRECT& stem, int s, QNRECT* first, QNRECT* second) const;
    // An arc (fermata) or wedge (vertical accent) with its apex at the top
    // (direction 0) or bottom (1); the arms' mean thicknesses (-1 each for
    // a wedge whose arms are not apart).
    bool IsFermataInRect(const QNRECT& r, int s, int w, int direction, QNRECT* out, int* leftThickness,
                         int* rightThickness) const;
    bool IsVAccentInRect(const QNRECT& r, int s, int w, int direction, QNRECT* out, int* leftThickness,
                         int* rightThickness) const;
    // A wedge whose tip points right.
    bool IsAccentInRect(const QNRECT& r, int s, int w, QNRECT* out) const;
    // A bar at least minBar long with two legs hanging down.
    bool IsPiBowingInRect(const QNRECT& r, int minBar, QNRECT* out) const;
    // A short dash; direction 1: below the notes.
    bool IsPortatoInRect(const QNRECT& r, int s, int w, QNRECT* out, int direction) const;
    // Among columns first..last the one along which the black run through
    // `row` reaches furthest down (up); runs of maxRun or more count 0.
    // mode < 0: the first strict maximum, > 0: the last maximum, 0: from the
    // middle outwards.
    int FindBestWayToDown(int first, int last, int row, int mode, int maxRun) const;
    int FindBestWayToUp(int first, int last, int row, int mode, int maxRun) const;
    // Among rows first..last the one along which the run through `column`
    // reaches furthest left (right); mode nonzero: the last maximum, 0: the
    // first strict maximum.
    int FindBestWayToLeft(int column, int first, int last, int mode, int maxRun) const;
    int FindBestWayToRight(int column, int first, int last, int mode, int maxRun) const;

    // --- Open noteheads by projections (Notes/OpenHeads.cpp) -----------------
    // Tilt codes: 0 no open head; W (the rectangle's width) for a hole
    // leaning right, W x 256 for one leaning left.  The buffer takes the
    // hole runs: 4S + 6 values between lines, 12S + 6 on a line (and before
    // them the locators' column profile).
    short IsOpenNoteBetweenLines(const QNRECT* r, short S, short* buffer) const;
    short IsOpenNoteOnTheLine(const QNRECT* r, short S, short* buffer) const;
    // The head beside a stem whose centre row is pos's top, fitted from a
    // window b + 1.5u wide on pos's side of the stem, then tested.
    short LocalizeOpenNoteHead(const QNRECT* pos, short S, short b, short* buffer, const QNRECT* stem,
                               short onLine) const;
    // The candidate fitted to its head's edges, then tested.
    short IsOpenNoteHead(const QNRECT* candidate, short a, short* buffer, short onLine) const;

    // Scratch of the barline detection.
    short barTraces[2 * 99 + 1] = {};
    short barHistogram[2000 + 16] = {};
    short* barColumns = nullptr;   // the column buffer of one GetBarLines
    // Makes the rows of every system agree: columns too few staves share
    // are dropped, missing ones added, rows cut to one length, kinds voted.
    int CorrectBarlineRecognition(PageDescr* page, BarlineTable* table);
    // Turns the corrected rows into one barline per measure column (handed
    // to the page's barline manager) and rewrites the rows in page pixels.
    int ConvertBarlinesToEmf(PageDescr* page, BarlineTable* table, int flags);
    // Whether a measure of the slot's current staff (on its line of the page
    // builder) already ends at the rectangle; the slots are left as found.
    bool IsBarlineInEmf(const vireo::Rect& r, int slot);
    // Every row starts with exactly one barline at its stave's left edge.
    void InitialBarlineCorrection(PageDescr* page, BarlineTable* table);
    // The median of the staff lines' column sums of stave k; the least
    // stage answers the stave's line thickness.
    int CalculateLinesProjectionSumMedian(int k, StaveDescr* stave, short* work) const;
    // Sets the parameters of stave k of the recognition page that the later
    // stages read: its description and page, the initial quarter and half
    // notehead widths a and b and the line-blackness median.
    void SetStaveParams(int k, StaveDescr* stave, TiffStruct* page, int a, int b, int median);

    // --- The page entry of a recognition run (PageEntry.cpp) -------------
    // Recognizes one page into the page builder: true when it was
    // recognized; false otherwise, with the page record's skew non-zero when
    // the page should be turned and tried again.
    bool CallRecognition(RECOGNIZED_PAGE_INFO* page, CProgressInterface* progress);
    // The run tables from the bitonal rows (0 = black, bottom-up), the page
    // description and barline tables, then the page-structure step; its
    // result, 0 on failure.
    int FileConvert(char* bits);
    int CleanUpAndReturn(int r) const { return r; }
    // Every barline of the converted rows, and the gap pieces within two
    // line units of its left, to the page's barline manager (for the image
    // only: the builder has the barlines already).
    void HandBarlinesToManager();
    // The music-symbol passes of the page (PageNotation.cpp): 1 when every
    // pass ran and the page was written into the builder; 0 without staves,
    // without memory, or when the run was cancelled.
    short RecognizePageNotation(PageDescr* descr, short (*table)[36][150][5], RECOGNIZED_PAGE_INFO* page,
                                CProgressInterface* progress);
    // Looks for ossias over every measure and adds them as staves of the
    // page description and the page's score (Ossia.cpp); always 0.
    short RecognizeOssia(PageDescr* descr, short (*table)[36][150][5], RECOGNIZED_PAGE_INFO* page,
                         CProgressInterface* progress);
    // An ossia stave in `search` above the stave triple[1] (line distance d,
    // the search's bottom moved d up): five rows, each more than d / 4 below
    // the last, black over 70 % of the search's width (at least 5d), whose
    // gaps change by at most a fifth.  Its description goes in at k (insert
    // non-zero) or after the last stave, with its right x in the marker;
    // 1 when one was added.  A page description of 36 staves takes none.
    int FindOssias(StaveDescr* (&triple)[3], short** traces, QNRECT* search, short k, short* marker,
                   PageDescr* descr, short insert);
    // The previous and next stave of k by the full rule (ossia staves
    // skipped, broken systems joined); -1 for none.
    static std::pair<int, int> StaveNeighbours(const PageDescr& descr, int k);
    // The reduced rule of the stave-rectangle pass.
    static std::pair<int, int> SystemNeighbours(const PageDescr& descr, int k);
    // Points the page description and the triple at stave k and its
    // neighbours (full rule).
    void SelectStave(PageDescr* descr, int k, StaveDescr* (&triple)[3]) const;

    // --- Clefs (Signs/ClefShapes.cpp, Signs/ClefRecognition.cpp) -----------
    // The shape scores 0..1 of a candidate rectangle from the staff's top
    // to its bottom line: bass, treble and C clef.  A positive score leaves
    // the clef's extent in rect (the bass and treble tests; the C test its
    // top and bottom); a gate's 0 leaves rect as it was.  begin: the clef
    // at a stave's start.  buffer is not needed (the tests keep their
    // projections of their own) and may be null.
    double ClefBass(QNRECT* rect, short* buffer, int begin);
    double ClefViolin(QNRECT* rect, short* buffer, int begin);
    double ClefVoice(QNRECT* rect, short* buffer);
    // The four staff spaces inside rect as rows relative to its top: first
    // and last row of each.
    void ClefFillBoundTable(const QNRECT* rect, short (*spaces)[2]);
    // The clef at the start of stave k (kind 0, 1 to 5 or 10; rect its
    // rectangle when not 0).
    int BegClefRecognize(QNRECT* rect, short** traces, StaveDescr* stave, int k);
    // Clef changes inside a measure of stave k, entered into the clef
    // manager with the in-measure bit; the kind of the right-most one
    // (without that bit), 0 when the measure has none.
    int ClefRecognize(QNRECT* area, short** traces, int k);
    // The candidate searches of one clef family over the column projection
    // `projection` of `area` (begin mode: best score and rectangle into
    // *best / *bestRect, the C clef's kind into *kind; measure mode:
    // accepted clefs entered).
    void ClefBassInMeasure(const QNRECT& area, const short* projection, bool begin, int k, short* trace,
                           double* best, QNRECT* bestRect);
    void ClefViolinInMeasure(const QNRECT& area, const short* projection, bool begin, int k, short* trace,
                             double* best, QNRECT* bestRect);
    void ClefVoiceInMeasure(const QNRECT& area, const short* projection, bool begin, int k, short* trace,
                            double* best, QNRECT* bestRect, int* kind);
    // The two bars of a percussion clef in area; its score (0, 0.5 or 1)
    // with the rectangle between the bars.
    double ClefDrumInMeasure(const QNRECT& area, QNRECT* out);
    // Keeps the better of a candidate and the kept best; a kept best the
    // candidate does not overlap is entered into the clef manager first.
    void ClefCheckToInsert(int k, short* trace, QNRECT* candidate, double score, QNRECT* best, double* bestScore,
                           unsigned char kind, unsigned char* bestKind);
    // Enters a clef: a trace entry for its rectangle, then the clef manager.
    int ClefInsertToStave(int k, short* trace, QNRECT* rect, unsigned char kind);
    // The staff's extents at the measure's left and right edges; the staff
    // height between them.
    int ClefMakeMeasRect(QNRECT* measure, QNRECT* left, QNRECT* right);
    // The staff cut of the current stave at x; false without one.
    bool StaveCutAt(int x, StaveVCut* cut) const;

    // --- Numeric time signatures by projections (Signs/TimeSignatureDigits.cpp)
    // Reads the two numbers of a block spanning the current stave; true for
    // an accepted pair (numerator 1 to 6, 8, 9 or 12 over 2, 4, 8 or 16; a
    // denominator read as 3, 6 or 9 is an 8).  buffer is not needed.
    bool NumTSRecognize(QNRECT* block, short* numerator, short* denominator, short* buffer);
    // The block's halves above and below the middle line, fitted to their
    // ink, and the five line rows averaged over the block's two edges; false
    // without five lines.
    bool NTSGetLevels(QNRECT* block, QNRECT* upper, QNRECT* lower, short lines[5]);
    // The number of one half (lineY: the line through it): 1 to 9, 10 to 19
    // for a 1 and a digit, 0 for none.
    int NTSNumberRecognize(QNRECT* half, short* buffer, short, short lineY, short);
    int NTSDigitRecognize(QNRECT* digit, short* buffer, short, short lineY, short);
    void NTSSplashRect(QNRECT* r, int lineY) const;
    int NTSShrinkRect(QNRECT* r) const;
    void NTSExpandOrShrinkRect(QNRECT* r) const;
    // The time signature right of area (from its right edge) on stave:
    // 2 cut time, 4 common time, numerator * 256 + denominator, 0 none;
    // area holds what was found (changed also when nothing was).  The
    // numbers are read on the current stave of the page description.
    int LookForTimeSignature(QNRECT* area, short* buffer, StaveDescr* stave);
    // Whether a block may be numeric: not one or two thin tall strokes.
    bool IsNumTimeSignature(QNRECT* block, short* buffer, StaveDescr* stave);
    // The systems of the page as the page builder holds them (by the
    // stave descriptions without a builder): first stave and count.
    std::vector<std::pair<int, int>> BuilderSystems(const PageDescr* descr) const;
    // The image walks of the digit tests.
    bool NTSShapeCheck2(const QNRECT& r, int lineY) const;
    // The hole of one half of a digit (y its last row): 0x300 open to the
    // left, 3 open to the right, 0x200 / 2 the left / right stroke thinner,
    // 0 neither, 0xFFFF no hole.
    int NTSICheck3689(const QNRECT& r, int y, bool upperHalf) const;
    int NTSUICheck3689(const QNRECT& r, int* open) const;
    int NTSUICheck5(const QNRECT& r) const;
    int NTSUICheck4(const QNRECT& r, int lineY) const;

    // Whether a time signature stands at the area's left edge: 4 common
    // time, 2 cut time, numerator * 256 + denominator, 0 none.
    int CheckForTimeSignature(QNRECT* area, short* buffer, StaveDescr* stave);
    // Whether the area over a stave (at its cut) holds a common-time C or
    // the crossed C of cut time.
    bool CheckCCommonTimeSignature(QNRECT* area, StaveVCut* cut, short* buffer);
    bool CheckCCutTimeSignature(QNRECT* area, StaveVCut* cut, short* buffer);
    // The check of common (symbol 4) or cut time (2) over the columns
    // [left, right) of a stave, two units wider, from two units above its
    // top line to two below its bottom line (at its cut at the left edge).
    bool CheckTimeSymbol(int symbol, int left, int right, const StaveDescr& stave);
    // The staves of a system whose area of the voted common (4) or cut (2)
    // time fails its check lose their result.
    void VerifyTimeSymbol(int k0, int G, int symbol, const std::vector<bool>& placed, QNRECT (*rects)[9],
                          short* time, PageDescr* descr);

    // --- Key signatures by projections (Signs/KeySignatureProjections.cpp) --
    // The key signature right of the clef in places[0] (atStart 1) or of a
    // measure start: count | 0x100 for sharps, count | 0x200 for flats, 0
    // none (equal counts of both included); places[i - 1] receives accidental
    // i, the slot after the last one the key's right edge.  Only clef codes
    // 1 to 5, 7 and 8 are searched.
    int FindKeySign(int atStart, int clef, QNRECT* places, StaveDescr* (&triple)[3], short** traces);
    // The walk along the key order from places[0] (its top the kind: 16
    // sharps, 1 flats); the number of accidentals found.
    int CheckForKeySign(QNRECT* places, const unsigned char* order, short* profile, StaveDescr* stave, int inMeasure);
    // One accidental at position code in the window *slot: per-mille
    // confidence, 0 none; the slot receives the accidental.
    int CheckForSharp(QNRECT* slot, short code, short* profile, StaveDescr* stave);
    int CheckForFlat(QNRECT* slot, short code, short* profile, StaveDescr* stave);
    int CheckForAccd(short kind, QNRECT* slot, short code, short* profile, StaveDescr* stave);
    // The naturals right of *rect cancelling the current key (as
    // FindKeySign returns it) from one of its positions to its end, read
    // from the stick list of trace buffer 0: how many accidentals they
    // cancel, 0 none; *rect receives their area.
    int FindBackKey(int clef, int key, QNRECT* rect, StaveDescr* (&triple)[3], short** traces);

    // --- Signs at measure starts (Signs/SignChanges.cpp) ---------------------
    // Cancelling naturals, a key change and a time signature at x, the start
    // of a measure of stave k, with the stave's current clef and key in the
    // column's tables; key[k] becomes the change (a key code, -n for n
    // naturals alone, 0 none), time[k] the time signature's code, rects[k][8]
    // the area after what was found.  True when anything was.
    int GetSgnClfChange(int k, int x, short* clef, short* key, short* time, QNRECT (*rects)[9],
                        StaveDescr* (&triple)[3], short** traces);
    // Whether n naturals and the key found after them change the key `old`.
    static bool KeyChangeRecorded(int old, int key, int naturals);
    // The vertical strokes of columns [left, right) within rows [top,
    // bottom) as the stick list FindBackKey reads: element 0 the values in
    // use, entries (left, top, right, bottom) from element 4 in order of x;
    // a stroke is a run of neighbouring columns whose longest black run
    // there reaches `tall`.  The measure's trace list holds no stick's top
    // and bottom, so a measure start's sticks are read with this.
    std::vector<short> StrokeList(int left, int right, int top, int bottom, int tall) const;

    // --- The time signatures' codes for the page builder, and the search
    // for pedal marks and dynamics left unfound by the symbol stages.
    // The same search serves the signatures that open the lines and the
    // changes right of a barline inside a line; it takes a numerator of 1
    // only where more than half of the system's staves read it.
    int TimeSign2ENF(StaveDescr* (&triple)[3], short** traces, QNRECT (*rects)[9], short* key,
                     short* time, PageDescr* descr);
    int LocalizePedalsAndDynamic(RECOGNIZED_PAGE_INFO* page, PageDescr* descr, CProgressInterface* progress);

    // The page under recognition: its images and the page builder.
    RecogImg images;
    CLocScoreCreator* pageBuilder = nullptr;
    // What the pipeline did on its last page, for diagnostics and tests:
    // progress steps taken and cancellation checks made.
    int pipelineSteps = 0;
    int cancelChecks = 0;
    // Asked before each cancellation check of the pipeline with its number
    // (1..12); tests cancel there.
    static void SetCancelCheckHook(std::function<void(int)> hook);

    // The end statistics of a trace side (right nonzero: right ends).
    static void StaveEndStatistics(StaveTrace* trace, bool right, int lineUnit);
    // Trims a trace to at most five line rows.
    static void TrimTraceToFive(StaveTrace* trace);

    CRecogThreadWorker* worker;
    CLocPage locPage;
    short resolution = 0;
    short lineUnit = 1;
    short sixthInch = 0;
    // The column of the handle search of the page under detection (set by
    // GetPageStruct_Simple; the page's middle before).
    short probeCentre = 0;
    HLOCAL lineHandlesHandle = nullptr;
    short* lineHandles = nullptr;
    HLOCAL barlineTableHandle = nullptr;
    short* barlineTable = nullptr;
    short* currentBarRow = nullptr;
    HLOCAL spaceBarTableHandle = nullptr;
    short* spaceBarTable = nullptr;
    TiffStruct pageHeader{};
    TiffStruct* pageHeaderPtr;
    HLOCAL pageDescrHandle = nullptr;
    PageDescr* pageDescr = nullptr;
    HLOCAL staveTracesHandle = nullptr;
    short* staveTraces = nullptr;
    HLOCAL smallProjHandle = nullptr;
    short smallProjSize = 0;
    CRLE crle;
    CStaffCuts staffCuts;
    // The page description with its six-line staves whole: the stave
    // search keeps five lines of a tablature's six (the passes read staves
    // of five); a stave with a full line one spacing below its fifth line
    // (or above its first) gets that line back, at every cut.
    std::unique_ptr<PageDescr> TablatureStaves(const PageDescr& page) const;
    // Where a five-line stave has its sixth line: 1 one spacing below the
    // fifth, -1 one spacing above the first, 0 none (or both).
    int SixthLineOf(const StaveDescr& stave) const;

private:
    // The hairpin and arc trace lists of this context.
    QNRECT m_crTrace[kTraceListSlots + 1]{};
    QNRECT m_arcTrace[kTraceListSlots + 1]{};

    int W() const { return pageHeader.width; }
    int H() const { return pageHeader.height; }
    // The column of the handle search: the page's middle until a page set it.
    int ProbeCentre() const { return probeCentre > 0 ? probeCentre : W() / 2; }
    short* SmallProj();
    // The end statistics of both sides, as the stave search keeps them.
    void UpdateEnds(StaveTrace* trace, bool right) const;
};

} // namespace qn
