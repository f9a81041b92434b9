// Where a vertical event may stand and what moves with it, its hit
// rectangles and edit handles, and its drawing through the recording
// drawing context.
#include "ChunkTestSupport.h"
#include "../Structure/StructureTestSupport.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/VisitingVe.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/StaffRect.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace qn {
namespace {

using namespace test;

// A measure whose note head is 400 logical units wide: a line distance of
// 800 (heads of 900) on an inside width of 73728 between the zones the
// line gave the system.
void UseHeadWidth400(ChunkScore& built)
{
    for (int staff = 0; staff < built.manager().GetNumOfStaffs(); ++staff)
        built.measureOf(staff)->SetCurrentLineDistance(800);
    CSystem* system = built.manager().GetSystemRef(0);
    system->SetFavouriteWidth(73728 + system->GetBeginZone() + system->GetEndingZone());
    ASSERT_EQ(built.measure()->GetNoteheadWidthInLogicalUnits_Current(), 400);
}

struct RangeCase
{
    int asked;
    bool allowed;
    int offered;
};

// Neighbours at 1000 and 3000, heads 400 wide, no accidentals: the gap is
// 400 + 100 and the event at 2000 may stand from 1500 to 2500.
TEST(VerticalEventPlacement, TheEventStaysAGapAwayFromItsNeighbours)
{
    ChunkScore built;
    UseHeadWidth400(built);
    CMeasure* measure = built.measure();
    built.AddEvent(measure, 1000);
    CVerticalEventChunk* event = built.AddEvent(measure, 2000);
    built.AddEvent(measure, 3000);

    const RangeCase cases[] = {
        {2200, true, 2200}, {1500, true, 1500}, {2500, true, 2500}, {2800, false, 2500},
        {2501, false, 2500}, {1499, false, 1500}, {0, false, 1500}, {-300, false, 1500},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE("asked " + std::to_string(c.asked));
        int offered = -1;
        EXPECT_EQ(event->CanBeMovedTo(c.asked, &offered), c.allowed);
        EXPECT_EQ(offered, c.offered);
        // Without a place to offer the answer is the same.
        EXPECT_EQ(event->CanBeMovedTo(c.asked, nullptr), c.allowed);
    }
}

TEST(VerticalEventPlacement, AClefChangeLimitsAMoveToItsSide)
{
    ChunkScore built;
    UseHeadWidth400(built);
    CMeasure* measure = built.measure();
    CVerticalEventChunk* before = built.AddEvent(measure, 1000);
    ASSERT_NE(CClefChunk::InsertClef(nullptr, measure, 2000, built.NewID()), nullptr);
    CVerticalEventChunk* after = built.AddEvent(measure, 4000);

    int offered = -1;
    // To the right: the clef at 2000 less the gap of 500.
    EXPECT_FALSE(before->CanBeMovedTo(3000, &offered));
    EXPECT_EQ(offered, 1500);
    EXPECT_TRUE(before->CanBeMovedTo(1400, &offered));
    EXPECT_EQ(offered, 1400);
    // To the left: the clef at 2000 plus the gap.
    EXPECT_FALSE(after->CanBeMovedTo(2200, &offered));
    EXPECT_EQ(offered, 2500);
    EXPECT_TRUE(after->CanBeMovedTo(2600, &offered));
}

TEST(VerticalEventPlacement, AnEventAloneMayStandAnywhereFromOne)
{
    ChunkScore built;
    UseHeadWidth400(built);
    CVerticalEventChunk* event = built.AddEvent(built.measure(), 5000);
    int offered = -1;
    EXPECT_TRUE(event->CanBeMovedTo(1, &offered));
    EXPECT_EQ(offered, 1);
    EXPECT_TRUE(event->CanBeMovedTo(32000, &offered));
    EXPECT_EQ(offered, 32000);
    EXPECT_FALSE(event->CanBeMovedTo(0, &offered));
    EXPECT_EQ(offered, 1);
}

TEST(VerticalEventPlacement, TheLeftSizeOfAnAccidentalWidensTheGap)
{
    ChunkScore built;
    UseHeadWidth400(built);
    CMeasure* measure = built.measure();
    built.AddEvent(measure, 1000);
    CVerticalEventChunk* event = built.AddEvent(measure, 3000);
    built.AddNote(built.AddStem(event, 0), 0x88004, kAccidentalSharp);
    built.Settle();
    const int left = event->CalculateLeftSize();
    ASSERT_GT(left, 0);
    EXPECT_EQ(event->CalculateRightSize(), std::max(0, event->GetVoiceChunk(0)->CalculateRightSize()));
    int offered = -1;
    EXPECT_FALSE(event->CanBeMovedTo(1000, &offered));
    EXPECT_EQ(offered, 1000 + 500 + left * 400 / 4);
}

TEST(VerticalEventPlacement, MovingTheEventMovesItsVisitingEventAlongAndUndoBringsBothBack)
{
    ChunkScore built;
    built.AddStaff();
    CMeasure* upper = built.measureOf(0);
    CMeasure* lower = built.measureOf(1);
    built.AddEvent(upper, 8000);
    CVerticalEventChunk* event = built.AddEvent(lower, 12000);
    built.AddNote(built.AddStem(event, 0), 0x208004);  // drawn on the staff above
    built.Settle();
    CVisitingVe* visiting = event->GetVisitingVeAbove();
    ASSERT_NE(visiting, nullptr);
    EXPECT_EQ(visiting->GetMeasure(), upper);
    EXPECT_EQ(visiting->GetLogicalPos(), 12000);
    // After the upper staff's event at 8000.
    EXPECT_EQ(upper->GetChunks().back(), visiting);

    built.op().BeginOperation(44044);
    event->MoveTo(&built.op(), 4000);
    built.op().FinishOperation();
    EXPECT_EQ(event->GetLogicalPos(), 4000);
    EXPECT_EQ(visiting->GetLogicalPos(), 4000);
    EXPECT_EQ(upper->GetChunks().front(), visiting) << "the staff above stays sorted";

    ASSERT_TRUE(built.undo().Undo());
    EXPECT_EQ(event->GetLogicalPos(), 12000);
    EXPECT_EQ(event->GetVisitingVeAbove(), visiting);
    EXPECT_EQ(visiting->GetLogicalPos(), 12000);
    EXPECT_EQ(upper->GetChunks().back(), visiting);
}

TEST(VerticalEventPlacement, TheEventRectangleSpansTheBandsAndIsAtLeastAHeadWide)
{
    ChunkScore built;
    CMeasure* measure = built.measure();
    CVerticalEventChunk* normal = built.AddEvent(measure, 16384);
    CVerticalEventChunk* grace = built.AddEvent(measure, 24000);
    grace->SetGraceTypeDirect(kGraceAppoggiatura);
    CStaffRectPool pool;
    for (CVerticalEventChunk* event : {normal, grace}) {
        SCOPED_TRACE(event == normal ? "normal" : "grace");
        std::vector<int> list;
        event->CalculateChunkRectangles(&pool, 100, 800, list, 0);
        ASSERT_EQ(list.size(), 1u);
        const CStaffRect* rect = pool.Get(list[0]);
        EXPECT_EQ(rect->GetChunk(), event);
        const int x = 100 + event->GetCurrentPos();
        EXPECT_EQ(rect->m_nLeft, x - 1);
        EXPECT_EQ(rect->m_nRight, x - 1 + (event == normal ? 900 : 450));
        // The foot of the staff below stays the bottom: one lower would be
        // a height of no staff band.
        EXPECT_EQ(rect->m_nBottom, 0x1000000);
        EXPECT_EQ(rect->m_nTop, 0x20FFFF00 + 1);
        EXPECT_EQ(rect->m_nAnchorX, x);
    }
}

TEST(VerticalEventPlacement, TheRectangleGrowsWithItsVoicesAndLastComesLast)
{
    ChunkScore built;
    CVerticalEventChunk* event = built.AddEvent(built.measure(), 16384);
    built.AddNote(built.AddStem(event, 0), 0x88004);
    built.Settle();
    CStaffRectPool pool;
    std::vector<int> list;
    event->CalculateChunkRectangles(&pool, 0, 800, list, 0);
    ASSERT_GE(list.size(), 3u);  // the stem, its note, the event
    EXPECT_EQ(pool.Get(list.back())->GetChunk(), event);
    EXPECT_EQ(pool.Get(list.front())->GetChunk(), event->GetVoiceChunk(0));
    // A hidden voice gives no rectangle.
    event->GetVoiceChunk(0)->SetHiddenDirect(true);
    std::vector<int> hidden;
    event->CalculateChunkRectangles(&pool, 0, 800, hidden, 0);
    EXPECT_EQ(hidden.size(), 1u);
}

TEST(VerticalEventPlacement, EditHandlesAtTheAnchorAndALyricHandleOnlyWithLyrics)
{
    ChunkScore built;
    CVerticalEventChunk* event = built.AddEvent(built.measure(), 16384);
    CStaffRectPool rects;
    std::vector<int> list;
    event->CalculateChunkRectangles(&rects, 0, 800, list, 0);
    CENFStaff line;
    CStaffRect* rect = rects.Get(list.back());
    rect->m_pStaff = &line;

    CEditShapePointPool pool;
    std::vector<int> handles;
    event->CreateEditShapePoints(&pool, handles, rect);
    ASSERT_EQ(handles.size(), 2u);
    const int pitches[] = {0x801200, 0x7FF600};
    for (std::size_t i = 0; i < 2; ++i) {
        const CEditShapePoint* handle = pool.Get(handles[i]);
        EXPECT_EQ(handle->m_nX, rect->m_nAnchorX);
        EXPECT_EQ(handle->m_nPitchEx, pitches[i]);
        EXPECT_EQ(handle->m_nMoveType, kMoveHorizontal);
        EXPECT_EQ(handle->GetSubIndex(), 1);
        EXPECT_EQ(handle->GetChunk(), event);
    }

    std::vector<int> lyric;
    event->CreateLyricEditShapePoints(&pool, lyric, rect);
    EXPECT_TRUE(lyric.empty());
    line.m_bHasLyric = true;
    line.m_nLyricBasePos = 0x7F0000;
    event->CreateLyricEditShapePoints(&pool, lyric, rect);
    ASSERT_EQ(lyric.size(), 1u);
    const CEditShapePoint* handle = pool.Get(lyric[0]);
    EXPECT_EQ(handle->m_nX, 0);
    EXPECT_EQ(handle->m_nPitchEx, 0x7F0000);
    EXPECT_EQ(handle->m_nMoveType, kMoveVertical);
    EXPECT_EQ(handle->GetSubIndex(), 8);
}

TEST(VerticalEventPlacement, TheVoicesDrawInSlotOrderAndBitTwoAddsBitFour)
{
    ChunkScore built;
    CVerticalEventChunk* event = built.AddEvent(built.measure(), 16384);
    built.AddNote(built.AddStem(event, 2), 0x88002);
    built.AddNote(built.AddStem(event, 0), 0x88006);
    built.Settle();
    CStaffRectPool pool;
    std::vector<int> list;
    event->CalculateChunkRectangles(&pool, 0, 800, list, 0);

    RecordingDC dc;
    event->Draw(&dc, nullptr, 0x2, false);
    EXPECT_TRUE(dc.calls.empty()) << "nothing without the draw flag";
    event->Draw(&dc, nullptr, 0x2, true);
    std::vector<std::string> colours;
    for (const std::string& call : dc.calls)
        if (call.rfind("colour", 0) == 0)
            colours.push_back(call);
    ASSERT_GE(colours.size(), 2u);
    EXPECT_EQ(colours.front(), "colour 6 0");
    EXPECT_EQ(colours.back(), "colour 6 2");
    dc.calls.clear();
    event->Draw(&dc, nullptr, 0x1, true);
    ASSERT_FALSE(dc.calls.empty());
    EXPECT_EQ(dc.calls.front(), "colour 1 0");
}

// A damaged file gives notes any pitch word and events any position: the
// rectangle's edges and the offered places stay within the int range
// (where they wrapped around before), the event's own bands inside its
// rectangle.
TEST(VerticalEventPlacement, PitchesAndPositionsAtTheEndsOfTheIntRangeStayInRange)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    {
        ChunkScore built;
        CVerticalEventChunk* event = built.AddEvent(built.measure(), 16384);
        CStemChunk* stem = built.AddStem(event, 0);
        built.AddNote(stem, kMax - 4);
        built.AddNote(stem, std::numeric_limits<int>::min() + 4);
        built.Settle();
        CStaffRectPool pool;
        std::vector<int> list;
        event->CalculateChunkRectangles(&pool, kMax - 8, 800, list, 0);
        ASSERT_FALSE(list.empty());
        const CStaffRect* rect = pool.Get(list.back());
        ASSERT_EQ(rect->GetChunk(), event);
        EXPECT_GE(rect->m_nTop, 0x20FFFF00) << "the top wrapped around";
        EXPECT_LE(rect->m_nBottom, 0x1000000) << "the bottom wrapped around";
        EXPECT_GE(rect->m_nRight, rect->m_nLeft) << "the right edge wrapped around";
    }
    {
        ChunkScore built;
        UseHeadWidth400(built);
        CMeasure* measure = built.measure();
        built.AddEvent(measure, kMax - 600);
        CVerticalEventChunk* event = built.AddEvent(measure, kMax - 300);
        built.AddEvent(measure, kMax - 10);
        for (const int asked : {1, kMax - 301, kMax}) {
            SCOPED_TRACE("asked " + std::to_string(asked));
            int offered = 0;
            EXPECT_FALSE(event->CanBeMovedTo(asked, &offered));
            EXPECT_GE(offered, 1) << "the offered place wrapped around";
        }
    }
}

// The events of a score file whose pitch and octave words are far outside
// any staff (the sanitizer build checks the arithmetic on the way).
std::vector<char> ChunkFixtureBytes(const char* name)
{
    QFile file(QDir(QString::fromUtf8(QN_SOURCE_DIR)).filePath(QStringLiteral("tests/score/Chunks/fixtures/") +
                                                             QString::fromUtf8(name)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::vector<char>(bytes.begin(), bytes.end());
}

TEST(VerticalEventPlacement, EventsOfAbsurdPitchWordsKeepTheirRectanglesAndPlacesInRange)
{
    CSyncProgressScope sync;
    std::vector<char> bytes = ChunkFixtureBytes("enf-stem-overflow-orig.enf");
    ASSERT_FALSE(bytes.empty());
    CQuillatone4Doc doc;
    ASSERT_TRUE(test::LoadScore(doc, std::move(bytes)).loaded);
    const CScore* score = doc.GetScore();
    ASSERT_NE(score, nullptr);
    int events = 0;
    for (int p = 0; p < score->GetPartCount(); ++p) {
        const CSystemManager* manager = score->GetPart(p)->GetSystemManager();
        for (unsigned long s = 0; s < manager->GetNumOfSystems(); ++s) {
            const CSystem* system = manager->GetSystemRef(s);
            for (int m = 0; m < system->GetNumOfMeasures(); ++m) {
                const CMeasure* measure = system->GetMeasureRef(m);
                for (CMeasureChunk* chunk : measure->GetChunks()) {
                    if (chunk->GetType() != CVerticalEventChunk::kType)
                        continue;
                    auto* event = static_cast<CVerticalEventChunk*>(chunk);
                    ++events;
                    SCOPED_TRACE("event at " + std::to_string(event->GetLogicalPos()));
                    CStaffRectPool pool;
                    std::vector<int> list;
                    event->CalculateChunkRectangles(&pool, 1000, 800, list, 0);
                    ASSERT_FALSE(list.empty());
                    const CStaffRect* rect = pool.Get(list.back());
                    EXPECT_GE(rect->m_nTop, 0x20FFFF00);
                    EXPECT_LE(rect->m_nBottom, 0x1000000);
                    EXPECT_GE(rect->m_nRight, rect->m_nLeft);
                    for (const int asked : {1, event->GetLogicalPos(), std::numeric_limits<int>::max()}) {
                        int offered = 0;
                        event->CanBeMovedTo(asked, &offered);
                        EXPECT_GE(offered, 1);
                    }
                }
            }
        }
    }
    EXPECT_GT(events, 0);
}

} // namespace
} // namespace qn
