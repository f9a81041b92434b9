// The page as the music recognition talks about it: 16-bit points, the
// vertical cut of a stave (its line rows at one x) with its pitch levels,
// the stave descriptions of a page and the cut of a stave at any x.  The
// layouts are shared with every recognition stage after the staff
// detection and must not change: 15 ints per cut, 24 head values and 9 cuts
// per stave, 36 staves per page.
#pragma once

#include "Mac/MacMFC/Core/VireoUtil.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace qn {

// The page description (Recognition/Raster/PageDescr.h: qn::tagQNPOINT, qn::StaveVCut with its pitch levels,
// qn::StaveDescr, qn::PageDescr of 36 staves, qn::CStaffCuts)
struct tagQNPOINT
{
    int16_t x;
    int16_t y;
};

constexpr int kMaxStaves = 36;
constexpr int kMaxCuts = 9;
constexpr int kMaxCutLines = 12;

// The y of a stave's lines at one x.  Level 0 is the top line, level 2k line
// k, odd levels lie between lines; levels outside the stave repeat the
// stave's own line pattern.
struct StaveVCut
{
    int32_t x;
    int32_t lineCount;
    int32_t lineY[kMaxCutLines];
    int32_t extra;

    int GetLine(int i) const;
    int GetLevel(int a) const;
    int GetNearestLevel(int y) const;
    // First line not above yTop and last line not below yBottom (at least
    // two lines): first in the low, last in the high 32 bits.
    int64_t GetLinesBoundaries(int yTop, int yBottom) const;
};

struct StaveDescr
{
    int32_t beginFlags;
    int32_t endFlags;
    int32_t barState;
    int32_t bracketFlags;
    int32_t beginMismatch;
    int32_t braceFlags;
    int32_t barData;
    int32_t lineThickness;
    int32_t lineSpacing;
    int32_t verticalDrift;
    int32_t startX;
    int32_t endX;
    int32_t spaceBarFrom;
    int32_t spaceBarTo;
    int32_t spaceBarKind;
    int32_t marginReserved1;
    int32_t marginReserved2;
    int32_t marginStart;
    int32_t marginEnd;
    int32_t cutCount;
    int32_t brokenFlags;
    int32_t stageValue1;
    int32_t stageValue2;
    int32_t ossia;
    StaveVCut cuts[kMaxCuts];
};

struct PageDescr
{
    int32_t staveCount;
    int32_t previousStave;
    int32_t currentStave;
    int32_t nextStave;
    int32_t skew;
    StaveDescr* staveCursor;
    StaveDescr staves[kMaxStaves];
};

static_assert(sizeof(StaveVCut) == 15 * 4, "a cut is 15 ints");
static_assert(offsetof(StaveDescr, cuts) == 24 * 4, "a stave's head is 24 ints");
static_assert(sizeof(StaveDescr) == 24 * 4 + 9 * 15 * 4, "a stave is its head and 9 cuts");

// Begin flags of a stave (the system search).
enum : int32_t {
    kBeginLine = 0x02,      // a vertical line at least 2.5 spacings long at the beginning
    kBeginJoinNext = 0x04,  // the system continues with the next stave
    kBeginJoinPrev = 0x08,  // the stave continues the system of the previous one
};
// End flags.
enum : int32_t {
    kEndBarline = 0x02,
    kEndJoinNext = 0x04,
    kEndJoinPrev = 0x08,
    kEndCompleted = 0x10,
};
// Broken-system flags.
enum : int32_t {
    kBrokenLeft = 0x01,
    kBrokenLeftFirst = 0x02,
    kBrokenLeftLast = 0x04,
    kBrokenRight = 0x10,
    kBrokenRightFirst = 0x20,
    kBrokenRightLast = 0x40,
};

// The cut of a stave at any x, from the stave's stored cuts.
class CStaffCuts
{
public:
    explicit CStaffCuts(PageDescr*& pageDescr) : m_pageDescr(pageDescr) {}

    // Fills the cut at cut->x: the first or last stored cut whole at or
    // beyond the stave's ends (result 0), else interpolated between the two
    // stored cuts around x in 64-bit arithmetic (result 1).
    static int GetStaveCutForDescr(StaveVCut* cut, const StaveDescr* stave);
    // The same for the stave at the page description's currentStave.
    int GetStaveCut(StaveVCut* cut) const;

private:
    PageDescr*& m_pageDescr;
};

} // namespace qn
