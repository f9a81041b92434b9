// Rests: the record of new and old files and the whole-score round trip,
// sizes per note value, the place of a whole rest, hit rectangles on normal
// and tablature staves, drawing calls, palette commands, dragging the base
// pitch, creation, paste, and deletion undone and redone.
#include "ChunkTestSupport.h"
#include "EnfDamage.h"

#include "Score/Records/ScoreObjectFactory.h"
#include "Score/Operations/DurationChunkOperations.h"
#include "Undo/Operation.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Structure/Staff.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

constexpr int kMiddleLine = 0x88004;

// A rest in the event's voice, made directly.
CRestChunk* AddRest(CVerticalEventChunk* event, int voice, ENF_DURATION value, int dots = 0)
{
    static uint32_t next = 90000;
    auto* rest = new CRestChunk(++next, value, dots);
    rest->SetVoice(voice);
    if (!rest->InsertSelfToVE(event)) {
        delete rest;
        return nullptr;
    }
    return rest;
}

TEST(RestChunk, ANewRestSitsOnTheMiddleLineOfItsOwnStaff)
{
    CRestChunk rest(1, kQuarter, 0);
    EXPECT_EQ(rest.GetType(), 0x72657374u);
    EXPECT_EQ(rest.GetBasePitch(), 0x88004);
    EXPECT_TRUE(rest.IsNotVisiting());
    EXPECT_FALSE(rest.IsVisitingUp());
    EXPECT_FALSE(rest.IsVisitingDown());
    EXPECT_EQ(rest.GetHiPitch(), 0x88004);
    EXPECT_EQ(rest.GetLoPitch(), 0x88004);
    EXPECT_FALSE(rest.CanHaveVelocityMod());
    EXPECT_FALSE(rest.InsertNote(nullptr));
    EXPECT_EQ(rest.CreateNote(5), nullptr);
    EXPECT_EQ(rest.CalculateLeftSize(), 0);

    struct Case
    {
        int pitch;
        bool up, down, own;
    };
    const Case cases[] = {
        {0x208004, true, false, false},  // the staff above
        {0x018004, false, true, false},  // the staff below
        {0x088004, false, false, true},
        {0x008004, false, false, false},  // no band at all: none of the three
    };
    for (const Case& c : cases) {
        rest.SetBasePitchDirect(c.pitch);
        EXPECT_EQ(rest.IsVisitingUp(), c.up) << std::hex << c.pitch;
        EXPECT_EQ(rest.IsVisitingDown(), c.down) << std::hex << c.pitch;
        EXPECT_EQ(rest.IsNotVisiting(), c.own) << std::hex << c.pitch;
    }
}

TEST(RestChunk, SizesPerNoteValue)
{
    // The rows the worked examples name, as the code reads them.
    EXPECT_EQ(CRestChunk::SizeOf(kQuarter).up, 768);
    EXPECT_EQ(CRestChunk::SizeOf(kQuarter).down, 512);
    EXPECT_EQ(CRestChunk::SizeOf(kHalf).down, 0);
    EXPECT_EQ(CRestChunk::SizeOf(k128th).down, 1280);
    EXPECT_EQ(CRestChunk::SizeOf(kWhole).width, 8);
    EXPECT_EQ(CRestChunk::SizeOf(0).width, 2);
    EXPECT_EQ(CRestChunk::SizeOf(12).up, 512);

    for (int value = 0; value <= 11; ++value) {
        const RestSize& size = kRestSizes[value >= 1 && value <= 9 ? value : 0];
        CRestChunk rest(1, static_cast<ENF_DURATION>(value), 0);
        rest.SetBasePitchDirect(0x88002);
        EXPECT_EQ(rest.GetUpEnd(false), 0x88002 * 256 + size.up) << value;
        EXPECT_EQ(rest.GetDownEnd(true), 0x88002 * 256 - size.down) << value;
        EXPECT_EQ(rest.GetWidth(), size.width) << value;
        rest.SetShift(3);
        EXPECT_EQ(rest.CalculateRightSize(), 3 + size.width) << value;
    }
}

// Record: the duration chunk's payload, then the base pitch.
std::vector<char> RestPayload(uint32_t event, int basePitch)
{
    return Concat({
        U32(event),        // vertical event
        U8(1), U8(0xFF),   // voice 1, no permanent voice
        U16(k16th), U8(1), // note value, dots
        U8(2),             // draw priority
        U8(1), U8(60),     // fermata below, fermata value
        U8(0),             // visible
        U16(0xFFFF),       // no recognition area
        I32(basePitch),    // base pitch
    });
}

TEST(RestChunk, RecordOfNewAndOldFiles)
{
    ChunkScore s;
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 0);
    CRestChunk* rest = AddRest(event, 1, k16th, 1);
    rest->SetFermataDirect(1);
    rest->SetFermataValueDirect(60);
    rest->SetBasePitchDirect(0x208003);  // visiting the staff above
    EXPECT_EQ(ChunkBytes(*rest), Record("rest", rest->GetID(), RestPayload(event->GetID(), 0x208003)));

    // The payload has no version gates: the oldest readable files and the
    // newest read the same fields.
    for (unsigned short version : {512, 575, 579, 586}) {
        CRestChunk loaded(77, kQuarter, 0);
        auto loader = Reader(Record("rest", 77, RestPayload(41, 0x018006)), version);
        LoadRecord(loaded, *loader);
        EXPECT_EQ(loaded.GetVEID_Load(), 41u) << version;
        EXPECT_EQ(loaded.GetVoice(), 1) << version;
        EXPECT_EQ(loaded.GetDuration(), k16th) << version;
        EXPECT_EQ(loaded.GetNumDots(), 1) << version;
        EXPECT_EQ(loaded.GetFermata(), 1) << version;
        EXPECT_EQ(loaded.GetFermataValue(), 60) << version;
        EXPECT_EQ(loaded.GetBasePitch(), 0x018006) << version;
        EXPECT_TRUE(loaded.IsVisitingDown()) << version;
    }

    // A record that ends before the base pitch is damage.
    const std::vector<char> full = RestPayload(41, kMiddleLine);
    CRestChunk cut(78, kQuarter, 0);
    auto loader = Reader(Record("rest", 78, std::vector<char>(full.begin(), full.end() - 2)));
    EXPECT_TRUE(DamageOf([&] { LoadRecord(cut, *loader); }).has_value());
}

TEST(RestChunk, TheFactoryMakesRestsAndAScoreWithRestsLoadsAndSavesAgain)
{
    std::unique_ptr<CScoreObject> made = CreateScoreObject(CRestChunk::kType, 12);
    ASSERT_NE(dynamic_cast<CRestChunk*>(made.get()), nullptr);
    EXPECT_EQ(made->GetID(), 12u);

    ChunkScore built;
    CVerticalEventChunk* first = built.AddEvent(built.measure(), 1000);
    CStemChunk* stem = built.AddStem(first, 0, kHalf);
    built.AddNote(stem, 0x88006);
    CRestChunk* lower = AddRest(first, 1, kHalf);
    lower->SetBasePitchDirect(0x88000);
    CVerticalEventChunk* second = built.AddEvent(built.measure(), 17000);
    CRestChunk* whole = AddRest(second, 0, kWhole, 1);
    whole->SetFermataDirect(-1);
    NameStaves(built.score());
    const std::vector<char> bytes = SaveBytes(built.score());

    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, bytes).loaded);
    const std::vector<char> again = SaveBytes(*doc.GetScore());
    CQuillatone4Doc third;
    ASSERT_TRUE(LoadScore(third, again).loaded);
    EXPECT_EQ(SaveBytes(*third.GetScore()), again);

    CMeasure* measure = third.GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetMeasure(0);
    ASSERT_EQ(measure->GetChunks().size(), 3u);  // with the staff-name chunk
    auto* event = dynamic_cast<CVerticalEventChunk*>(measure->GetFirstChunk(CVerticalEventChunk::kType));
    ASSERT_NE(event, nullptr);
    auto* rest = dynamic_cast<CRestChunk*>(event->GetVoiceChunk(1));
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->GetVe(), event);
    EXPECT_EQ(rest->GetBasePitch(), 0x88000);
    auto* lastEvent = dynamic_cast<CVerticalEventChunk*>(measure->GetLastChunk(0));
    ASSERT_NE(lastEvent, nullptr);
    auto* loadedWhole = dynamic_cast<CRestChunk*>(lastEvent->GetVoiceChunk(0));
    ASSERT_NE(loadedWhole, nullptr);
    EXPECT_EQ(loadedWhole->GetDuration(), kWhole);
    EXPECT_EQ(loadedWhole->GetNumDots(), 1);
    EXPECT_EQ(loadedWhole->GetFermata(), -1);
}

class RestLayoutTest : public ::testing::Test
{
protected:
    RestLayoutTest()
    {
        // Halfway across the inside width the line leaves after the begin
        // zone it gives the 10668 wide system.
        event = s.AddEvent(s.measure(), 16384);
        eventX = event->GetCurrentPos();
        line.m_nLineDistance = 609;
        eventRect = pool.TakeFree();
        pool.Get(eventRect)->Set(event, eventX, kMiddleLine * 256, eventX, kMiddleLine * 256, eventX);
        pool.Get(eventRect)->m_pStaff = &line;
        event->AddRect(&pool, eventRect);
    }

    std::vector<int> Layout(CRestChunk* rest, int x = 0)
    {
        std::vector<int> list;
        rest->CalculateChunkRectangles(&pool, eventRect, 609, x, list);
        return list;
    }

    CStaffRectPool pool;  // before the score: the chunks forget it when it goes
    ChunkScore s;
    CENFStaff line;
    CVerticalEventChunk* event;
    int eventRect = -1;
    int eventX = 0;
};

TEST_F(RestLayoutTest, RectangleWidthsPerNoteValue)
{
    const int w = 609 * 9 / 8;  // 685, a head width
    struct Case
    {
        ENF_DURATION value;
        int right;  // from the left edge
    };
    const Case cases[] = {
        {kBreve, w * 6 / 4}, {kHalf, 2 * w}, {kQuarter, w},       {kEighth, w},
        {k16th, w},          {k32nd, w * 6 / 4}, {k64th, w * 6 / 4}, {k128th, w * 6 / 4},
        {static_cast<ENF_DURATION>(11), w / 2},
    };
    for (const Case& c : cases) {
        CRestChunk* rest = AddRest(event, 0, c.value);
        rest->SetShift(2);
        const std::vector<int> list = Layout(rest, 100);
        ASSERT_EQ(list.size(), 1u) << c.value;
        const CStaffRect* rect = pool.Get(list[0]);
        const int left = 100 + eventX + w * 2 / 4;
        EXPECT_EQ(rect->GetChunk(), rest);
        EXPECT_EQ(rect->m_nLeft, left) << c.value;
        EXPECT_EQ(rect->m_nRight, left + c.right) << c.value;
        EXPECT_EQ(rect->m_nTop, rest->GetUpEnd(false)) << c.value;
        EXPECT_EQ(rect->m_nBottom, rest->GetDownEnd(false)) << c.value;
        EXPECT_EQ(rect->m_pStaff, &line);
        rest->RemoveSelf(true);
    }
}

TEST_F(RestLayoutTest, AWholeRestAloneIsCentredOnItsEventAndBesideAnotherVoiceStartsThere)
{
    const int w = 685;
    CRestChunk* whole = AddRest(event, 0, kWhole);
    std::vector<int> list = Layout(whole);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(pool.Get(list[0])->m_nLeft, eventX - w);
    EXPECT_EQ(pool.Get(list[0])->m_nRight, eventX + w);
    // The event's rectangle grew to hold it.
    EXPECT_EQ(pool.Get(eventRect)->m_nLeft, eventX - w);
    EXPECT_EQ(pool.Get(eventRect)->m_nBottom, kMiddleLine * 256);
    EXPECT_EQ(pool.Get(eventRect)->m_nTop, kMiddleLine * 256 + 512);

    AddRest(event, 1, kQuarter);
    list = Layout(whole);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(pool.Get(list[0])->m_nLeft, eventX);
    EXPECT_EQ(pool.Get(list[0])->m_nRight, eventX + 2 * w);
}

TEST_F(RestLayoutTest, FermataZonesAboveAndBelow)
{
    CRestChunk* rest = AddRest(event, 0, kQuarter);
    rest->SetFermataDirect(-1);
    std::vector<int> list = Layout(rest);
    ASSERT_EQ(list.size(), 2u);
    const int up = kMiddleLine * 256 + 768;
    const int down = kMiddleLine * 256 - 512;
    const CStaffRect* above = pool.Get(list[1]);
    EXPECT_EQ(above->m_nFlags, CStaffRect::kTopArticulationZone);
    EXPECT_EQ(above->m_nBottom, up + 512);
    EXPECT_EQ(above->m_nTop, up + 1536);
    EXPECT_EQ(above->m_nLeft, pool.Get(list[0])->m_nLeft);
    EXPECT_EQ(above->m_nRight, pool.Get(list[0])->m_nRight);
    EXPECT_EQ(rest->GetMainCommand(pool.Get(list[1])), 16439u);  // "Fermata"
    EXPECT_EQ(rest->GetMainCommand(pool.Get(list[0])), 16425u);  // "Rest 1/4"

    rest->SetFermataDirect(1);
    list = Layout(rest);
    ASSERT_EQ(list.size(), 2u);
    const CStaffRect* below = pool.Get(list[1]);
    EXPECT_EQ(below->m_nFlags, CStaffRect::kBottomArticulationZone);
    EXPECT_EQ(below->m_nTop, down - 512);
    EXPECT_EQ(below->m_nBottom, down - 1536);
    EXPECT_EQ(rest->GetMainCommand(pool.Get(list[1])), 16439u);
    // A zone the fermata is not on names nothing.
    CStaffRect zone;
    zone.m_nFlags = CStaffRect::kTopArticulationZone;
    EXPECT_EQ(rest->GetMainCommand(&zone), 0u);
}

TEST_F(RestLayoutTest, DrawingCalls)
{
    struct Case
    {
        ENF_DURATION value;
        int dotOffset;  // from the rectangle's right edge
        int dotPitch;
    };
    const Case cases[] = {
        {kBreve, 609 * 3 / 4, kMiddleLine + 1}, {kHalf, 609 * 3 / 4, kMiddleLine + 1},
        {kQuarter, 609 / 2, kMiddleLine + 1},   {k16th, 609 / 2, kMiddleLine + 1},
        {k32nd, 0, kMiddleLine + 3},            {k64th, 609 / 4, kMiddleLine + 3},
        {k128th, 609 / 4, kMiddleLine + 3},
    };
    for (const Case& c : cases) {
        CRestChunk* rest = AddRest(event, 1, c.value, 2);
        const std::vector<int> list = Layout(rest);
        const CStaffRect* rect = pool.Get(list[0]);
        RecordingDC dc;
        rest->Draw(&dc, nullptr, 0, true);
        const std::vector<std::string> expected = {
            "colour 0 1",
            "rest " + std::to_string(rect->m_nLeft) + " " + std::to_string(c.value) + " " +
                std::to_string(kMiddleLine),
            "dots " + std::to_string(rect->m_nRight + c.dotOffset) + " 2 1 " + std::to_string(c.dotPitch),
            "restore",
        };
        EXPECT_EQ(dc.calls, expected) << c.value;
        rest->RemoveSelf(true);
    }

    // Selected, hidden, with a fermata below: the fermata centred on the
    // rectangle between the ends.
    CRestChunk* rest = AddRest(event, 0, kQuarter);
    rest->SetFermataDirect(1);
    rest->SetHiddenDirect(true);
    rest->Select();
    const std::vector<int> list = Layout(rest);
    const CStaffRect* rect = pool.Get(list[0]);
    RecordingDC dc;
    rest->Draw(&dc, nullptr, 0x100, true);
    const std::vector<std::string> expected = {
        "colour " + std::to_string(0x100 | 0x10 | 0x01) + " 0",
        "rest " + std::to_string(rect->m_nLeft) + " 4 " + std::to_string(kMiddleLine),
        "articulation " + std::to_string((rect->m_nLeft + rect->m_nRight) / 2) + " " +
            std::to_string(((kMiddleLine * 256 + 768) >> 8) + 2) + " " +
            std::to_string(((kMiddleLine * 256 - 512) >> 8) - 4) + " 1",
        "restore",
    };
    EXPECT_EQ(dc.calls, expected);

    // A fermata zone, or a rest that was never laid out, draws nothing.
    RecordingDC zoneDC;
    rest->Draw(&zoneDC, pool.Get(list[1]), 0, true);
    EXPECT_TRUE(zoneDC.calls.empty());
    CRestChunk unplaced(5, kQuarter, 0);
    unplaced.Draw(&zoneDC, nullptr, 0, true);
    EXPECT_TRUE(zoneDC.calls.empty());
}

TEST_F(RestLayoutTest, EditHandleAndDragsOfOneActionJoin)
{
    CRestChunk* rest = AddRest(event, 0, kEighth);
    const std::vector<int> list = Layout(rest);
    CEditShapePointPool handles;
    std::vector<int> created;
    rest->CreateEditShapePoints(&handles, created, pool.Get(list[0]));
    ASSERT_EQ(created.size(), 1u);
    CEditShapePoint* handle = handles.Get(created[0]);
    EXPECT_EQ(handle->GetSubIndex(), CRestChunk::kHandleBasePitch);
    EXPECT_EQ(handle->m_nMoveType, kMoveVertical);
    EXPECT_EQ(handle->m_nPitchEx, kMiddleLine << 8);
    EXPECT_EQ(handle->m_nX, (pool.Get(list[0])->m_nLeft + pool.Get(list[0])->m_nRight) / 2);

    s.op().BeginOperation(44000);
    rest->RealizeMoveTo(handle, 0, (kMiddleLine + 1) << 8, &s.op());
    rest->RealizeMoveTo(handle, 0, ((kMiddleLine + 3) << 8) + 100, &s.op());
    s.op().FinishOperation();
    EXPECT_EQ(rest->GetBasePitch(), kMiddleLine + 3);
    auto* action = dynamic_cast<CMultiOperation*>(s.undo().GetLastOperation());
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(action->GetCount(), 1);
    auto* joined = dynamic_cast<COpRestBasePitch*>(action->GetOperation(0));
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->GetOldPitch(), kMiddleLine);
    EXPECT_EQ(joined->GetNewPitch(), kMiddleLine + 3);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(dynamic_cast<CRestChunk*>(event->GetVoiceChunk(0))->GetBasePitch(), kMiddleLine);

    // Another handle kind moves nothing; the selection's pitch change moves
    // the base pitch by the steps.
    CRestChunk* again = dynamic_cast<CRestChunk*>(event->GetVoiceChunk(0));
    CEditShapePoint* other = handles.Get(handles.TakeFree());
    other->Set(0, 0, kMoveVertical, again, 5);
    again->RealizeMoveTo(other, 0, 0, nullptr);
    EXPECT_EQ(again->GetBasePitch(), kMiddleLine);
    again->MassPitchChange(nullptr, -2, 1);
    EXPECT_EQ(again->GetBasePitch(), kMiddleLine - 2);
}

TEST_F(RestLayoutTest, TablatureRestsSpanTheStaffByVoiceAndDrawOnlyOnTheirOwnLine)
{
    CStaff* staff = s.measure()->GetStaff();
    ASSERT_NE(staff, nullptr);
    staff->SetTabulatureDirect(true);
    s.measure()->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
    CRestChunk* first = AddRest(event, 0, kQuarter);
    CRestChunk* second = AddRest(event, 1, kEighth, 1);
    const int half = 9 * 609 / 16;
    const int bottom = 0x8000 * 256;
    const int top = (0x8000 + 2 * 6 - 2) * 256;

    std::vector<int> list = Layout(first, 10);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(pool.Get(list[0])->m_nLeft, 10 + eventX - half);
    EXPECT_EQ(pool.Get(list[0])->m_nRight, 10 + eventX + half);
    EXPECT_EQ(pool.Get(list[0])->m_nBottom, bottom | 0x08000000);
    EXPECT_EQ(pool.Get(list[0])->m_nTop, (top + 1280) | 0x08000000);
    list = Layout(second, 10);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(pool.Get(list[0])->m_nBottom, (bottom - 1280) | 0x08000000);
    EXPECT_EQ(pool.Get(list[0])->m_nTop, top | 0x08000000);

    // No handle to drag on tablature.
    CEditShapePointPool handles;
    std::vector<int> created;
    second->CreateEditShapePoints(&handles, created, pool.Get(list[0]));
    EXPECT_TRUE(created.empty());

    RecordingDC other;
    second->Draw(&other, nullptr, 0, true);
    EXPECT_TRUE(other.calls.empty());
    RecordingDC suppressed;
    suppressed.BeginPainting(nullptr, false, true);
    second->Draw(&suppressed, nullptr, 0x100, true);
    EXPECT_TRUE(suppressed.calls.empty());
    RecordingDC own;
    second->Draw(&own, nullptr, 0x100, true);
    const std::vector<std::string> expected = {
        "colour " + std::to_string(0x100 | 0x10) + " 1",
        "tab rest " + std::to_string(10 + eventX - half) + " 5 1 0",
        "restore",
    };
    EXPECT_EQ(own.calls, expected);
}

TEST(RestChunk, CommandsUnderTheCursor)
{
    struct Case
    {
        int value;
        unsigned command;
    };
    const Case cases[] = {{kBreve, 16422}, {kWhole, 16423}, {kQuarter, 16425}, {k128th, 16430}, {0, 16403},
                          {10, 16403}};
    for (const Case& c : cases)
        EXPECT_EQ(CRestChunk(1, static_cast<ENF_DURATION>(c.value), 0).GetMainCommand(nullptr), c.command)
            << c.value;
    EXPECT_EQ(CRestChunk(1, kQuarter, 0).GetSubCommand1(nullptr), 0u);
    EXPECT_EQ(CRestChunk(1, kQuarter, 1).GetSubCommand1(nullptr), 16432u);  // "Dot"
    EXPECT_EQ(CRestChunk(1, kQuarter, 2).GetSubCommand1(nullptr), 16433u);  // "Double Dot"
    EXPECT_EQ(CRestChunk(1, kQuarter, 3).GetSubCommand1(nullptr), 16432u);
}

TEST(RestChunk, WhichPaletteCommandsApply)
{
    CRestChunk quarter(1, kQuarter, 2);
    CRestChunk plain(2, kQuarter, 0);
    CRestChunk full(3, kQuarter, 6);
    plain.SetFermataDirect(0);
    quarter.SetFermataDirect(-1);
    struct Case
    {
        const char* name;
        CRestChunk* rest;
        unsigned mode;
        unsigned command;
        unsigned flags;
        bool applies;
    };
    const Case cases[] = {
        {"option bit 1", &plain, 0, 12345, 0x2, true},
        {"insert another value", &quarter, 0x10, 16426, 0, true},
        {"insert the same value", &quarter, 0x10, 16425, 0, false},
        {"third dot", &quarter, 0x10, 16432, 0, true},
        {"seventh dot", &full, 0x10, 16433, 0, false},
        {"fermata", &plain, 0x10, 16439, 0, true},
        {"duplet", &plain, 0x10, 16498, 0, true},
        {"custom group", &plain, 0x10, 16503, 0, true},
        {"septuplet", &plain, 0x10, 16561, 0, true},
        {"insert a note", &plain, 0x10, 16403, 0, false},
        {"delete the rest", &plain, 0x40, 0, 0, true},
        {"delete by value", &plain, 0x40, 16428, 0, true},
        {"delete dots", &quarter, 0x40, 16433, 0, true},
        {"delete missing dots", &plain, 0x40, 16432, 0, false},
        {"delete the fermata", &quarter, 0x40, 16439, 0, true},
        {"delete a missing fermata", &plain, 0x40, 16439, 0, false},
        {"any mode", &plain, 0x100000, 16403, 0, true},
        {"mode 0x400", &plain, 0x400, 7, 0, true},
        {"mode 0x100", &plain, 0x100, 7, 0, true},
        {"insert without command", &plain, 0x10010, 0, 0, true},
        {"insert nothing", &plain, 0x10, 0, 0, false},
        {"no mode", &plain, 0, 16424, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rest->IsOperationRealizable(nullptr, c.mode, c.command, c.flags), c.applies) << c.name;
}

TEST(RestChunk, CreatedThroughTheOperatorUndoneAndRedone)
{
    ChunkScore s;
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 4000);
    s.AddStem(event, 0, kQuarter);
    CRestChunk* rest = nullptr;
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        rest = CRestChunk::Create(&s.op(), event, -1, kEighth);
        s.op().FinishOperation();
    });
    ASSERT_NE(rest, nullptr);
    auto* again = dynamic_cast<CRestChunk*>(event->GetVoiceChunk(1));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetDuration(), kEighth);
    EXPECT_EQ(again->GetVoice(), 1);

    // Without an operator there is no identifier; without an undo manager
    // the rest is made directly.
    EXPECT_EQ(CRestChunk::Create(nullptr, event, -1, kHalf), nullptr);
    CScoreOperator direct(nullptr, nullptr, &s.doc.GetIdGenerator());
    CRestChunk* made = CRestChunk::Create(&direct, event, 3, kHalf);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(event->GetVoiceChunk(3), made);
    // The lowest free voice, then a full event takes no more.
    CRestChunk* lowest = CRestChunk::Create(&direct, event, -1, kHalf);
    ASSERT_NE(lowest, nullptr);
    EXPECT_EQ(lowest->GetVoice(), 2);
    EXPECT_EQ(CRestChunk::Create(&direct, event, -1, kHalf), nullptr);
}

TEST(RestChunk, DeletionUndoneRestoresEveryValueAndRedoneDeletesAgain)
{
    ChunkScore s;
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 4000);
    s.AddNote(s.AddStem(event, 0, kQuarter), 0x88002);
    CRestChunk* rest = AddRest(event, 2, k16th, 3);
    rest->SetDrawPriority(nullptr, 7);
    rest->SetFermataDirect(-1);
    rest->SetFermataValueDirect(90);
    rest->SetHiddenDirect(true);
    rest->SetPermanentVoice(2);
    rest->SetBasePitchDirect(0x208001);
    const uint32_t id = rest->GetID();

    s.ExpectUndoAndRedo([&] { EXPECT_TRUE(rest->Remove(&s.op(), nullptr)); });
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), 44047u);  // "Delete rest"
    EXPECT_EQ(event->GetVoiceChunk(2), nullptr);

    ASSERT_TRUE(s.undo().Undo());
    auto* back = dynamic_cast<CRestChunk*>(event->GetVoiceChunk(2));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetID(), id);
    EXPECT_EQ(back->GetNumDots(), 3);
    EXPECT_EQ(back->GetDrawPriority(), 7);
    EXPECT_EQ(back->GetFermata(), -1);
    EXPECT_EQ(back->GetFermataValue(), 90);
    EXPECT_TRUE(back->IsHidden());
    EXPECT_EQ(back->GetPermanentVoice(), 2);
    EXPECT_EQ(back->GetBasePitch(), 0x208001);
    EXPECT_TRUE(back->IsVisitingUp());
}

TEST(RestChunk, ABasePitchChangeOfARestThatIsGoneChangesNothing)
{
    ChunkScore s;
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 4000);
    s.AddStem(event, 0, kQuarter);
    CRestChunk* rest = AddRest(event, 1, kHalf);
    COpRestBasePitch change(rest, 0x88007);
    change.SetDocument(&s.doc);
    rest->RemoveSelf(true);
    change.InvalidatePointers();
    EXPECT_FALSE(change.Execute());
    EXPECT_FALSE(COpRestBasePitch::DoIt(nullptr, 0x88007));
}

TEST(RestChunk, DeletingOnTheFermataZoneRemovesOnlyTheFermata)
{
    ChunkScore s;
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 4000);
    CRestChunk* rest = AddRest(event, 0, kHalf);
    rest->SetFermataDirect(1);
    CStaffRect zone;
    zone.m_nFlags = CStaffRect::kBottomArticulationZone;
    s.ExpectUndoAndRedo([&] { EXPECT_TRUE(rest->Remove(&s.op(), &zone)); });
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), 44042u);  // "Delete articulation"
    EXPECT_EQ(event->GetVoiceChunk(0), rest);
    EXPECT_EQ(rest->GetFermata(), 0);

    // Without recording the rest simply goes.
    rest->Remove(nullptr, nullptr);
    EXPECT_EQ(event->GetVoiceChunk(0), nullptr);
}

TEST(RestChunk, PastedCopyKeepsItsValuesAndIsFoundByTheOldIdentifier)
{
    ChunkScore s(2);
    CVerticalEventChunk* source = s.AddEvent(s.measure(0), 4000);
    CRestChunk* rest = AddRest(source, 0, kEighth, 1);
    rest->SetDrawPriority(nullptr, 4);
    rest->SetFermataDirect(-1);
    rest->SetFermataValueDirect(70);
    rest->SetBasePitchDirect(0x88006);
    CVerticalEventChunk* target = s.AddEvent(s.measure(1), 8000);
    s.AddStem(target, 0, kQuarter);

    CPasteAssociationsMap map;
    CRestChunk* copy = nullptr;
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        copy = rest->PasteCopyOfSelfToVerticalEventChunk(target, -1, &s.op(), &map, nullptr);
        s.op().FinishOperation();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(map.Find(rest->GetID()), copy);
    });
    copy = dynamic_cast<CRestChunk*>(target->GetVoiceChunk(1));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetID(), rest->GetID());
    EXPECT_EQ(copy->GetDuration(), kEighth);
    EXPECT_EQ(copy->GetNumDots(), 1);
    EXPECT_EQ(copy->GetDrawPriority(), 4);
    EXPECT_EQ(copy->GetFermata(), -1);
    EXPECT_EQ(copy->GetFermataValue(), 70);
    EXPECT_EQ(copy->GetBasePitch(), 0x88006);
}

} // namespace
} // namespace qn
