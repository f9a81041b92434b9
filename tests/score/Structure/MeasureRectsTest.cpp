// The measure on a laid-out line: the hit rectangles of its beginning
// clef, key and time signature, courtesy signatures and barlines, its
// staff lines and multi-measure rest, and the sizes of its texts.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/StaffRect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

constexpr unsigned kShowClefs = 8254;
constexpr unsigned kShowErrors = 8252;
constexpr int kLineDistance = 609;

CENFSystemReferenceData Reference()
{
    CENFSystemReferenceData reference;
    reference.m_nClefStart = 100;
    reference.m_nClefEnd = 1000;
    reference.m_nKeyEnd = 2000;
    reference.m_nTimeEnd = 3000;
    reference.m_nBeginZone = 50;
    reference.m_nEndTimePart = 700;
    reference.m_nEndKeyPart = 1500;
    return reference;
}

// The rectangles a measure registers, as (chunk type, left, flags).
struct Registered
{
    uint32_t type;
    int left;
    unsigned flags;
    bool operator==(const Registered& other) const
    {
        return type == other.type && left == other.left && flags == other.flags;
    }
};

std::ostream& operator<<(std::ostream& out, const Registered& each)
{
    return out << std::hex << each.type << std::dec << " at " << each.left << " flags " << each.flags;
}

std::vector<Registered> Rects(CStaffRectPool& pool, const std::vector<int>& indexes, uint32_t type = 0)
{
    std::vector<Registered> found;
    for (int index : indexes) {
        const CStaffRect* rect = pool.Get(index);
        if (rect != nullptr && rect->GetChunk() != nullptr && (type == 0 || rect->GetChunk()->GetType() == type))
            found.push_back({rect->GetChunk()->GetType(), rect->m_nLeft, rect->m_nFlags});
    }
    return found;
}

std::vector<Registered> ChunkRects(CMeasure* measure, bool lineStart, bool lineEnd, uint32_t type)
{
    CStaffRectPool pool;
    std::vector<int> chunks;
    std::vector<int> lyrics;
    measure->CalculateChunksRectangles(&pool, 10000, kLineDistance, chunks, lyrics, lineStart, lineEnd, Reference());
    EXPECT_EQ(measure->GetXOffset(), 10000);
    return Rects(pool, chunks, type);
}

// A staff whose clef begins in the first system and runs on.
class ClefScore : public ChunkScore
{
public:
    ClefScore() : ChunkScore(2)
    {
        clef = CClefChunk::InsertClef(nullptr, measure(0), 0, NewID());
        Settle();
    }
    CClefChunk* clef;
};

TEST(MeasureRects, TheBeginningClefFollowsTheShowClefsSetting)
{
    const struct
    {
        int showClefs;
        int system;
        bool lineStart;
        std::vector<Registered> expected;
    } cases[] = {
        {0, 0, true, {{CClefChunk::kType, 10100, 0x1}}},
        {1, 0, true, {{CClefChunk::kType, 10100, 0x1}}},
        {0, 1, true, {{CClefChunk::kType, 10100, 0x81}}},  // carried from the first system
        {1, 1, true, {}},
        {0, 1, false, {}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE("show clefs " + std::to_string(each.showClefs) + ", system " + std::to_string(each.system) +
                     (each.lineStart ? ", line start" : ""));
        ClefScore s;
        ScopedDocProperties properties({{kShowClefs, each.showClefs}});
        ASSERT_NE(s.clef, nullptr);
        ASSERT_EQ(s.measure(each.system)->GetBeginingClef(), s.clef);
        EXPECT_EQ(ChunkRects(s.measure(each.system), each.lineStart, false, CClefChunk::kType), each.expected);
    }
}

TEST(MeasureRects, HiddenSymbolsTakeRectanglesOnlyWhenShown)
{
    ClefScore s;
    s.clef->SetHidden(nullptr, true);
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    palettes->SetShowHidden(false);
    EXPECT_TRUE(ChunkRects(s.measure(0), true, false, CClefChunk::kType).empty());
    palettes->SetShowHidden(true);
    EXPECT_EQ(ChunkRects(s.measure(0), true, false, CClefChunk::kType).size(), 1u);
    palettes->SetShowHidden(false);
}

TEST(MeasureRects, AContinuedKeyRegistersOnlyAtALineStart)
{
    ChunkScore s(2);
    CKeySignatureChunk* key = s.measure(0)->SetKeySignature(nullptr, 2, CKeySignatureChunk::kSharps, false);
    ASSERT_NE(key, nullptr);
    s.Settle();
    ASSERT_EQ(s.measure(1)->GetKeySignature(), key);
    EXPECT_EQ(ChunkRects(s.measure(0), false, false, CKeySignatureChunk::kType).size(), 1u);
    EXPECT_TRUE(ChunkRects(s.measure(1), false, false, CKeySignatureChunk::kType).empty());
    const std::vector<Registered> atStart = ChunkRects(s.measure(1), true, false, CKeySignatureChunk::kType);
    ASSERT_EQ(atStart.size(), 1u);
    EXPECT_EQ(atStart[0].left, 11000);
}

TEST(MeasureRects, ATimeSignatureRegistersInItsFirstSystemAndAsCourtesy)
{
    ChunkScore s(3);
    CTimeSignatureChunk* first = s.manager().GetSystemRef(0)->SetTimeSignature(nullptr, 3, 4);
    CTimeSignatureChunk* change = s.manager().GetSystemRef(2)->SetTimeSignature(nullptr, 2, 4);
    ASSERT_TRUE(first && change && first != change);
    ASSERT_EQ(s.manager().GetSystemRef(1)->GetTimeSignature(), first);
    const int width = s.manager().GetSystemRef(1)->GetCurrentWidth();
    EXPECT_EQ(ChunkRects(s.measure(0), true, false, CTimeSignatureChunk::kType),
              (std::vector<Registered>{{CTimeSignatureChunk::kType, 12000, 0}}));
    EXPECT_TRUE(ChunkRects(s.measure(1), true, false, CTimeSignatureChunk::kType).empty());
    // At the end of a line the next system's new signature is announced.
    EXPECT_EQ(ChunkRects(s.measure(1), false, true, CTimeSignatureChunk::kType),
              (std::vector<Registered>{{CTimeSignatureChunk::kType, 10000 + width - 700, 0}}));
}

struct BarlineRect
{
    int left;
    int right;
    int anchor;
    unsigned flags;
};

std::vector<BarlineRect> BarlineRects(CMeasure* measure, bool beginning, bool lineStart, bool lineEnd)
{
    CStaffRectPool pool;
    std::vector<int> chunks;
    std::vector<int> barlines;
    measure->CalculateBarlineRect(&pool, beginning, 10000, kLineDistance, chunks, barlines, true, lineStart, lineEnd,
                                  Reference());
    std::vector<BarlineRect> found;
    for (int index : barlines) {
        const CStaffRect* rect = pool.Get(index);
        EXPECT_EQ(rect->m_nTop, 0x8800900);
        EXPECT_EQ(rect->m_nBottom, 0x87FFF00);
        found.push_back({rect->m_nLeft, rect->m_nRight, rect->m_nAnchorX, rect->m_nFlags});
    }
    return found;
}

TEST(MeasureRects, BarlineRectanglesStartAtTheLineOrCentreOnTheBarline)
{
    ChunkScore s(2);
    const std::vector<BarlineRect> begin = BarlineRects(s.measure(0), true, true, false);
    ASSERT_EQ(begin.size(), 1u);
    EXPECT_EQ(begin[0].left, 10000);
    EXPECT_EQ(begin[0].right, 10000 + 50 + kLineDistance);
    EXPECT_EQ(begin[0].flags, 0x24u);
    for (bool last : {false, true}) {
        const std::vector<BarlineRect> end = BarlineRects(s.measure(0), false, false, last);
        ASSERT_EQ(end.size(), 1u);
        EXPECT_EQ(end[0].left, 10000 - kLineDistance);
        EXPECT_EQ(end[0].right, 10000 + kLineDistance);
        EXPECT_EQ(end[0].anchor, 10000);
        EXPECT_EQ(end[0].flags, last ? 0x28u : 0x20u);
    }
}

TEST(MeasureRects, ARepeatBarlineAtALineStartAddsItsRepeatPart)
{
    const struct
    {
        int type;
        bool repeatPart;
    } cases[] = {{kBarlineSingle, false},        {kBarlineBeginRepeat, true},
                 {kBarlineEndRepeat, false},     {kBarlineDoubleRepeat, true},
                 {kBarlineBeginRepeatAfterDouble, true}, {kBarlineBeginRepeatAfterFinal, true}};
    for (const auto& each : cases) {
        ChunkScore s(2);
        s.manager().GetSystemRef(1)->GetBegBarline()->SetPropertyDirect(kBarlineParamType, each.type);
        const std::vector<BarlineRect> rects = BarlineRects(s.measure(1), true, true, false);
        ASSERT_EQ(rects.size(), each.repeatPart ? 2u : 1u) << "type " << each.type;
        if (each.repeatPart) {
            EXPECT_EQ(rects[1].left, 13000 - kLineDistance);
            EXPECT_EQ(rects[1].right, 13000 + kLineDistance);
            EXPECT_EQ(rects[1].anchor, 13000);
            EXPECT_EQ(rects[1].flags, 0x60u);
        }
        // Inside a line no repeat part is added.
        EXPECT_EQ(BarlineRects(s.measure(1), true, false, false).size(), 1u);
    }
}

TEST(MeasureRects, AHiddenBarlineTakesNoRectangle)
{
    ChunkScore s(2);
    s.manager().GetSystemRef(0)->GetEndBarline()->SetPropertyDirect(kBarlineParamHidden, 1);
    EXPECT_TRUE(BarlineRects(s.measure(0), false, false, true).empty());
    CEMFPalettes::GetInstance()->SetShowHidden(true);
    EXPECT_EQ(BarlineRects(s.measure(0), false, false, true).size(), 1u);
    CEMFPalettes::GetInstance()->SetShowHidden(false);
}

TEST(MeasureDraw, StaffLinesShowSelectionAndErrorsOnScreenOnly)
{
    const struct
    {
        bool errors;
        int showErrors;
        bool selected;
        bool printing;
        bool selectedColour;
        bool errorShade;
    } cases[] = {
        {true, 1, false, false, false, true},  {true, 1, false, true, false, false},
        {true, 0, false, false, false, false}, {false, 1, false, false, false, false},
        {false, 0, true, false, true, false},  {false, 0, true, true, false, false},
    };
    for (const auto& each : cases) {
        ChunkScore s;
        ScopedDocProperties properties({{kShowErrors, each.showErrors}});
        CMeasure* measure = s.measure();
        measure->SetHasErrorsDirect(each.errors);
        if (each.selected)
            measure->HighlightMeasure();
        RecordingDC dc;
        measure->Draw(&dc, each.printing ? 0x80u : 0u, nullptr, true);
        const std::string expected = "staff lines 5 32768 0 " + std::to_string(measure->GetCurrentWidth()) + " 0 " +
                                     (each.selectedColour ? "1 " : "0 ") + (each.errorShade ? "1 " : "0 ") + "1";
        EXPECT_EQ(dc.calls, std::vector<std::string>{expected});
    }
}

TEST(MeasureDraw, AMultiMeasureRestIsCentredInTheInside)
{
    ChunkScore s;
    CSystem* system = s.manager().GetSystemRef(0);
    system->SetMultiRest(4);
    system->SetZones(1000, 400);
    RecordingDC dc;
    s.measure()->Draw(&dc, 0, nullptr, false);
    ASSERT_EQ(dc.calls.size(), 2u);
    EXPECT_EQ(dc.calls[1], "multi rest " + std::to_string(1000 + (system->GetCurrentWidth() - 1400) / 2) + " 4");
}

TEST(MeasureTexts, SizesAndTheLyricLineCountAreRecalculated)
{
    ChunkScore s;
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 8000);
    s.AddNote(s.AddStem(event, 0), 0x8004);
    event->SetLyricLineDirect(CLyricSyllabe(CString("la"), ' ', 0), 0);
    event->SetLyricLineDirect(CLyricSyllabe(CString("lalala"), ' ', 1), 1);
    CTextChunk* text = InAction(s, [&] { return CTextChunk::Create(&s.op(), s.measure(), 4000); });
    ASSERT_NE(text, nullptr);
    text->SetDataDirect(CTextData(CString("Allegro"), 0));
    s.measure()->RecalculateTextsSizes(nullptr);
    EXPECT_EQ(s.measure()->GetNumLyricLines(), 2);
    EXPECT_GT(text->GetWidth(), 0);
    EXPECT_GT(event->GetLyricWidth(0), 0);
    EXPECT_GT(event->GetLyricWidth(1), event->GetLyricWidth(0));
}

} // namespace
} // namespace qn
