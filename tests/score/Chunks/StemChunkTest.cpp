// Stems: note-head sides, direction, stem and flag ends, the record with
// its version gates, hit rectangles and drawing calls, ledger lines, sizes,
// commands, and the drag of the stem end.
#include "ChunkTestSupport.h"

#include "Score/Operations/DurationChunkOperations.h"
#include "Undo/Operation.h"
#include "Score/Pagging/ENFStaff.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

// Pitch words on the own staff of a treble clef.
constexpr int kC4 = 0x87FFE;  // middle C, first ledger line below
constexpr int kD4 = 0x87FFF;
constexpr int kE4 = 0x88000;  // bottom line
constexpr int kMiddleLine = 0x88004;

std::vector<bool> Sides(const CStemChunk& stem)
{
    std::vector<bool> left;
    for (const CNoteChunk* note : stem.GetNotes().GetList())
        left.push_back(note->IsOnLeftSide());
    return left;
}

TEST(StemChunk, HeadsOfSecondsTakeTurnsFromTheStemsBase)
{
    struct Case
    {
        const char* name;
        int height;
        std::vector<int> pitches;
        std::vector<bool> left;  // lowest note first
        bool secondColumn;
    };
    const Case cases[] = {
        {"C-D-E up", 1792, {kC4, kD4, kE4}, {true, false, true}, true},
        {"C-D-E down", -1792, {kC4, kD4, kE4}, {false, true, false}, true},
        {"unison up", 1792, {kE4, kE4}, {true, false}, true},
        {"second down", -1792, {kE4, kE4 + 1}, {true, false}, true},
        {"third up", 1792, {kE4, kE4 + 2}, {true, true}, false},
        {"four seconds up", 1792, {kC4, kD4, kE4, kE4 + 1}, {true, false, true, false}, true},
    };
    for (const Case& c : cases) {
        ChunkScore s;
        CStemChunk* stem = s.AddStem(s.AddEvent(s.measure(), 0), 0);
        stem->SetStemHeightDirect(c.height);
        for (int pitch : c.pitches)
            s.AddNote(stem, pitch);
        EXPECT_EQ(Sides(*stem), c.left) << c.name;
        EXPECT_EQ(stem->HasSecondColumn(), c.secondColumn) << c.name;
    }
}

// A note made on a stem and put on its line waits for its line before its
// heads are laid out (CNoteChunk::Create): the sides, the second column and
// the stems' shifts in the event are those a fresh layout gives, also when
// the note is made on the line it already stands on (its layout is then the
// one the insertion asked for), and for the chord's other stem.
TEST(StemChunk, NotesMadeOnTheirLinesStandAsAFreshLayoutPutsThem)
{
    struct Case
    {
        const char* name;
        std::vector<int> up;    // made in turn on an up stem
        std::vector<int> down;  // then on a down stem of the same event
        std::vector<bool> left;  // the up stem's heads, lowest first
    };
    const Case cases[] = {
        {"C-D-E", {kC4, kD4, kE4}, {}, {true, false, true}},
        {"seconds made top down", {kE4 + 1, kE4, kD4}, {}, {true, false, true}},
        {"a head on the line it is made on", {kC4, 0}, {}, {false, true}},
        {"two voices sharing seconds", {kE4, kE4 + 1}, {kD4, kE4}, {true, false}},
    };
    struct Layout
    {
        std::vector<std::vector<bool>> sides;
        std::vector<bool> secondColumns;
        std::vector<int> shifts;
        bool operator==(const Layout& other) const
        {
            return sides == other.sides && secondColumns == other.secondColumns && shifts == other.shifts;
        }
    };
    for (const Case& c : cases) {
        ChunkScore s;
        CVerticalEventChunk* event = s.AddEvent(s.measure(), 0);
        CStemChunk* up = s.AddStem(event, 0);
        up->SetStemHeightDirect(1792);
        CStemChunk* down = c.down.empty() ? nullptr : s.AddStem(event, 1);
        if (down != nullptr)
            down->SetStemHeightDirect(-1792);
        s.op().BeginOperation(0);
        for (int pitch : c.up)
            ASSERT_NE(CNoteChunk::Create(&s.op(), up, pitch), nullptr) << c.name;
        for (int pitch : c.down)
            ASSERT_NE(CNoteChunk::Create(&s.op(), down, pitch), nullptr) << c.name;
        s.op().FinishOperation();
        const auto layout = [&]() {
            Layout now;
            for (CStemChunk* stem : {up, down})
                if (stem != nullptr) {
                    now.sides.push_back(Sides(*stem));
                    now.secondColumns.push_back(stem->HasSecondColumn());
                    now.shifts.push_back(stem->GetShift());
                }
            return now;
        };
        const Layout made = layout();
        EXPECT_EQ(made.sides.front(), c.left) << c.name;
        for (CStemChunk* stem : {up, down})
            if (stem != nullptr)
                stem->OnNotePitchAccidentalChange();
        EXPECT_TRUE(made == layout()) << c.name;
    }
}

TEST(StemChunk, DirectionEndsAndFlags)
{
    ChunkScore s;
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 0);
    CStemChunk* whole = s.AddStem(event, 0, kWhole);
    s.AddNote(whole, kMiddleLine);
    EXPECT_TRUE(whole->IsStemDown());
    EXPECT_EQ(whole->GetStemHeight(), 0);
    EXPECT_EQ(whole->GetUpEnd(false), kMiddleLine * 256);
    EXPECT_EQ(whole->GetDownEnd(false), kMiddleLine * 256);
    EXPECT_EQ(whole->GetUpFlagEnd(), 0);

    CStemChunk* eighth = s.AddStem(event, 1, kEighth);
    s.AddNote(eighth, kMiddleLine);
    EXPECT_FALSE(eighth->IsStemDown());
    EXPECT_EQ(eighth->GetStemHeight(), 1792);
    EXPECT_EQ(eighth->GetUpEnd(false), kMiddleLine * 256 + 1792);
    EXPECT_EQ(eighth->GetUpFlagEnd(), kMiddleLine * 256 + 1792);
    EXPECT_EQ(eighth->GetDownEnd(false), kMiddleLine * 256);
    EXPECT_TRUE(eighth->HasFlags());
    EXPECT_EQ(eighth->GetEndPitchExNormal(), kMiddleLine * 256 + 1792);

    // Flag blocks of down stems reach 6, 7 and 8 steps from the stem end.
    struct Case
    {
        ENF_DURATION value;
        int fromDownEnd;
    };
    const Case cases[] = {{kEighth, 1536}, {k16th, 1536}, {k32nd, 1792}, {k64th, 1792}, {k128th, 2048},
                          {kQuarter, 0}};
    for (const Case& c : cases) {
        CStemChunk* down = s.AddStem(event, 2, c.value);
        s.AddNote(down, kMiddleLine);
        down->SetStemHeightDirect(-1792);
        const int downEnd = kMiddleLine * 256 - 1792;
        EXPECT_EQ(down->GetDownEnd(false), downEnd);
        EXPECT_EQ(down->GetUpFlagEnd(), c.value == kQuarter ? 0 : downEnd + c.fromDownEnd) << c.value;
        EXPECT_EQ(down->GetDownFlagEnd(), c.value == kQuarter ? 0 : downEnd) << c.value;
        EXPECT_EQ(down->GetUpEnd(true), kMiddleLine * 256);
        EXPECT_EQ(down->GetDownEnd(true), downEnd);
        down->RemoveSelf(true);
    }
    // A stored value outside the range counts as the nearest one.
    CStemChunk odd(99, static_cast<ENF_DURATION>(15), 0);
    EXPECT_EQ(odd.GetStemHeight(), 1792);
    EXPECT_TRUE(odd.HasFlags());
}

TEST(StemChunk, DraggingANoteAcrossTheMiddleLineTurnsTheStem)
{
    ChunkScore s;
    CStemChunk* stem = s.AddStem(s.AddEvent(s.measure(), 0), 1);
    CNoteChunk* note = s.AddNote(stem, 0x88003);
    CEditShapePointPool pool;
    CEditShapePoint* handle = pool.Get(pool.TakeFree());
    handle->Set(0, 0, kMoveVertical, note, CNoteChunk::kHandleNote);

    note->RealizeMoveTo(handle, 0, 0x88004 << 8, nullptr);
    EXPECT_EQ(note->GetPitch(), 0x88004);
    EXPECT_TRUE(stem->IsStemDown());
    EXPECT_EQ(stem->GetDrawPriority(), 1);
    note->RealizeMoveTo(handle, 0, 0x88003 << 8, nullptr);
    EXPECT_FALSE(stem->IsStemDown());
    EXPECT_EQ(stem->GetDrawPriority(), 5);
    // A move on the same side changes nothing of the stem.
    note->RealizeMoveTo(handle, 0, 0x88001 << 8, nullptr);
    EXPECT_FALSE(stem->IsStemDown());
    EXPECT_EQ(stem->GetDrawPriority(), 5);
}

TEST(StemChunk, RecordWithArticulationsHeightAndNotes)
{
    ChunkScore s;
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 0);
    CStemChunk* stem = s.AddStem(event, 0, kEighth);
    CNoteChunk* low = s.AddNote(stem, kE4);
    CNoteChunk* high = s.AddNote(stem, kMiddleLine);
    // Every byte of the set distinct: the record's order shows.
    CStemArticulation set;
    for (int field = 0; field < CStemArticulation::kFields; ++field)
        set.SetByte(static_cast<CStemArticulation::Field>(field), 0x40 + field);
    stem->SetArticulationDirect(set);
    stem->SetStemHeightDirect(-2000);
    stem->SetParamDirect(kStemParamPartialBeam, 0);

    const std::vector<char> own = Record(
        "stem", stem->GetID(),
        Concat({
            U32(event->GetID()), U8(0), U8(0xFF), U16(kEighth), U8(0), U8(1), U8(0), U8(50), U8(0),
            U16(0xFFFF),                                                              // duration chunk
            Bytes({0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49,       // bytes 0 to 9,
                   0x4C, 0x4A, 0x4B, 0x4D, 0x4E}),                                  //   12, 10, 11, 13, 14
            I32(-2000),                                                               // stem height
            U8(0),                                                                    // partial beam (519)
            IdList({low->GetID(), high->GetID()}),                                    // notes, lowest first
            U16(0),                                                                   // no beam or tremolo
        }));
    const std::vector<char> bytes = ChunkBytes(*stem);
    ASSERT_GT(bytes.size(), own.size());
    EXPECT_EQ(std::vector<char>(bytes.begin(), bytes.begin() + static_cast<long>(own.size())), own);
    EXPECT_EQ(bytes.size(), own.size() + ChunkBytes(*low).size() + ChunkBytes(*high).size());

    // Older files: no partial-beam byte before 519 (default 1), no byte 9
    // before 513, no bytes 13 and 14 before 517.
    struct Case
    {
        unsigned short version;
        std::vector<char> articulations;
        bool partialBeamByte;
        int byte9, byte13;
    };
    const Case cases[] = {
        {586, Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 15, 50, 30, 8, 8}), true, 2, 8},
        {518, Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 15, 50, 30, 8, 8}), false, 2, 8},
        {516, Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 15, 50, 30}), false, 2, 0},
        {512, Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 15, 50, 30}), false, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<char> record = Record(
            "stem", 9,
            Concat({U32(5), U8(0), U8(0xFF), U16(kQuarter), U8(0), U8(0), U8(0), U8(50), U8(0), U16(0xFFFF),
                    c.articulations, I32(1792), c.partialBeamByte ? U8(0) : std::vector<char>{}, IdList({}),
                    IdList({})}));
        CStemChunk loaded(9, kQuarter, 0);
        auto loader = Reader(record, c.version);
        LoadRecord(loaded, *loader);
        EXPECT_EQ(loaded.GetParam(kStemParamPartialBeam), c.partialBeamByte ? 0 : 1) << c.version;
        EXPECT_EQ(loaded.GetArticulation().GetByte(CStemArticulation::kSforzato), c.byte9) << c.version;
        EXPECT_EQ(loaded.GetArticulation().GetByte(CStemArticulation::kLowerAccidental), c.byte13) << c.version;
        EXPECT_EQ(loaded.GetParam(kStemParamStaccatoPercent), 50) << c.version;
        EXPECT_EQ(loaded.GetStemHeight(), 1792);
        EXPECT_EQ(loaded.GetArticulation().GetPlacement(CStemArticulation::kStaccato), 1);
    }
}

class StemLayoutTest : public ::testing::Test
{
protected:
    StemLayoutTest()
    {
        // Halfway across the inside width the line leaves after the begin
        // zone it gives the 10668 wide system.
        event = s.AddEvent(s.measure(), 16384);
        eventX = event->GetCurrentPos();
        stem = s.AddStem(event, 0, kQuarter);
        note = s.AddNote(stem, kMiddleLine);
        line.m_nLineDistance = 609;
        eventRect = pool.TakeFree();
        pool.Get(eventRect)->Set(event, eventX, kMiddleLine * 256, eventX, kMiddleLine * 256, eventX);
        pool.Get(eventRect)->m_pStaff = &line;
        event->AddRect(&pool, eventRect);
    }

    CStaffRectPool pool;  // before the score: the chunks forget it when it goes
    ChunkScore s;
    CENFStaff line;
    CVerticalEventChunk* event;
    CStemChunk* stem;
    CNoteChunk* note;
    int eventRect = -1;
    int eventX = 0;
};

TEST_F(StemLayoutTest, RectanglesOfStemAndHeads)
{
    note->SetAccidentalDirect(kAccidentalSharp);
    stem->SetFermataDirect(-1);
    std::vector<int> list;
    stem->CalculateChunkRectangles(&pool, eventRect, 609, 100, list);
    // Stem, head, accidental zone, top articulation area.
    ASSERT_EQ(list.size(), 4u);
    const int headWidth = 609 * 9 / 8;  // 685
    const int stemX = 100 + eventX + headWidth;
    const CStaffRect* stemRect = pool.Get(list[0]);
    EXPECT_EQ(stemRect->m_nLeft, stemX - headWidth);
    // On its side without heads the stem reaches half a head beyond its
    // line, where a click on the drawn line lands.
    EXPECT_EQ(stemRect->m_nRight, stemX + headWidth / 2);
    EXPECT_EQ(stemRect->m_nTop, kMiddleLine * 256 + 1792);
    EXPECT_EQ(stemRect->m_nBottom, kMiddleLine * 256);
    EXPECT_EQ(stemRect->m_nAnchorX, stemX);
    const CStaffRect* head = pool.Get(list[1]);
    EXPECT_EQ(head->GetChunk(), note);
    EXPECT_EQ(head->m_nLeft, stemX - headWidth);
    EXPECT_EQ(head->m_nRight, stemX);
    EXPECT_EQ(head->m_nTop, kMiddleLine * 256 + 256);
    EXPECT_EQ(head->m_nBottom, kMiddleLine * 256 - 256);
    const CStaffRect* accidental = pool.Get(list[2]);
    EXPECT_EQ(accidental->m_nFlags, CStaffRect::kAccidentalZone);
    // The event's arrangement puts a lone accidental a quarter head left
    // of the event (position -1).
    EXPECT_EQ(note->GetAccidentalShift(), -1);
    EXPECT_EQ(accidental->m_nRight, eventX - headWidth / 4);
    EXPECT_EQ(accidental->m_nLeft, eventX - headWidth / 4 - headWidth);
    EXPECT_EQ(accidental->m_nTop, kMiddleLine * 256 + 768);
    const CStaffRect* area = pool.Get(list[3]);
    EXPECT_EQ(area->m_nFlags, CStaffRect::kTopArticulationZone);
    EXPECT_EQ(area->m_nBottom, kMiddleLine * 256 + 1792 + 512);
    EXPECT_EQ(area->m_nTop, kMiddleLine * 256 + 1792 + 1536);
    // The event's rectangle grew to hold the stem.
    EXPECT_EQ(pool.Get(eventRect)->m_nLeft, eventX);
    EXPECT_EQ(pool.Get(eventRect)->m_nRight, stemX + headWidth / 2);
    EXPECT_EQ(pool.Get(eventRect)->m_nTop, kMiddleLine * 256 + 1792);
    // Commands of the hits.
    EXPECT_EQ(stem->GetMainCommand(pool.Get(list[0])), 16403u);
    EXPECT_EQ(stem->GetMainCommand(pool.Get(list[3])), 16439u);  // fermata above
    EXPECT_EQ(note->GetMainCommand(pool.Get(list[2])), 16416u);  // sharp
    EXPECT_EQ(note->GetMainCommand(pool.Get(list[1])), 16403u);  // the stem's
}

TEST_F(StemLayoutTest, DrawingCalls)
{
    s.AddNote(stem, kMiddleLine - 2, kAccidentalFlat);
    stem->SetNumDotsDirect(1);
    stem->Select();
    std::vector<int> list;
    stem->CalculateChunkRectangles(&pool, eventRect, 609, 0, list);
    RecordingDC dc;
    stem->Draw(&dc, nullptr, 0, true);
    const int x = eventX + 685;
    const std::vector<std::string> expected = {
        "colour 1 0",
        "stem " + std::to_string(x) + " 4 " + std::to_string(kMiddleLine - 2) + " " + std::to_string(kMiddleLine) +
            " 1792 0 0 0",
        "articulation " + std::to_string(x - 342) + " " + std::to_string(kMiddleLine + 7 + 3) + " " +
            std::to_string(kMiddleLine - 2 - 3) + " 0",
        "colour 1 0",
        "head " + std::to_string(x) + " " + std::to_string(kMiddleLine - 2) + " 4 1 0",
        // A quarter head (171) left of the event: its accidental position -1.
        "accidental " + std::to_string(eventX - 171) + " " + std::to_string(kMiddleLine - 2) + " 32",
        "restore",
        "colour 1 0",
        "head " + std::to_string(x) + " " + std::to_string(kMiddleLine) + " 4 1 0",
        "restore",
        // Notes on lines put their dots in the space above.
        "dots " + std::to_string(x + 456) + " 1 2 " + std::to_string(kMiddleLine - 1) + " " +
            std::to_string(kMiddleLine + 1),
        "restore",
    };
    EXPECT_EQ(dc.calls, expected);

    // An articulation area draws nothing.
    RecordingDC area;
    CStaffRect zone;
    zone.m_nFlags = CStaffRect::kBottomArticulationZone;
    stem->Draw(&area, &zone, 0, true);
    EXPECT_TRUE(area.calls.empty());
}

TEST_F(StemLayoutTest, LedgerLinesAndSizes)
{
    s.AddNote(stem, kC4);
    s.AddNote(stem, kD4);  // a second: right of the stem
    std::vector<int> list;
    stem->CalculateChunkRectangles(&pool, eventRect, 609, 0, list);
    RecordingDC dc;
    event->DrawLedgerLines(&dc, 0);
    const int x = eventX + 685;
    EXPECT_EQ(dc.calls, std::vector<std::string>{"ledger " + std::to_string(x) + " " + std::to_string(0x8004) + " " +
                                                 std::to_string(0x7FFE) + " " + std::to_string(0x7FFF) + " " +
                                                 std::to_string(0x7FFF) + " 0 32768 32776"});
    EXPECT_EQ(stem->CalculateRightSize(), 8);
    EXPECT_EQ(stem->CalculateLeftSize(), 0);
    note->SetAccidentalDirect(kAccidentalDoubleFlat);
    note->SetAccidentalShift(-2);
    EXPECT_EQ(stem->CalculateLeftSize(), 8);
}

TEST(StemChunk, FiveStepsOfAStemEndDragJoinIntoOneHeightChange)
{
    ChunkScore s;
    CStemChunk* stem = s.AddStem(s.AddEvent(s.measure(), 4000), 0);
    s.AddNote(stem, kMiddleLine);
    CEditShapePointPool pool;
    CStaffRect rect;
    std::vector<int> handles;
    stem->CreateEditShapePoints(&pool, handles, &rect);
    ASSERT_EQ(handles.size(), 1u);
    CEditShapePoint* handle = pool.Get(handles[0]);
    EXPECT_EQ(handle->m_nPitchEx, kMiddleLine * 256 + 1792);

    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        for (int step = 1; step <= 5; ++step)
            stem->RealizeMoveTo(handle, 0, kMiddleLine * 256 + 1792 + step * 256, &s.op());
        // Inside the chord: ignored.
        stem->RealizeMoveTo(handle, 0, kMiddleLine * 256, &s.op());
        s.op().FinishOperation();
    });
    auto* action = dynamic_cast<CMultiOperation*>(s.undo().GetLastOperation());
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(action->GetCount(), 1);
    auto* height = dynamic_cast<COpStemHeight*>(action->GetOperation(0));
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(height->GetOldHeight(), 1792);
    EXPECT_EQ(height->GetNewHeight(), 1792 + 5 * 256);
    // Below the chord the stem turns down with the dragged length.
    stem->RealizeMoveTo(handle, 0, kMiddleLine * 256 - 3000, nullptr);
    EXPECT_TRUE(stem->IsStemDown());
    EXPECT_EQ(stem->GetStemHeight(), -3000);
}

} // namespace
} // namespace qn

namespace qn {
namespace {

using namespace test;

TEST_F(StemLayoutTest, LedgerLinesStartBeyondTheStaffsOwnTopLine)
{
    s.AddNote(stem, 0x8010);
    std::vector<int> list;
    stem->CalculateChunkRectangles(&pool, eventRect, 609, 0, list);
    const int bottom = s.measure()->GetBottomLinePitch();
    for (int lines : {1, 5, 6, 7, 12}) {
        SCOPED_TRACE(std::to_string(lines) + " lines");
        s.measure()->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, lines);
        RecordingDC dc;
        stem->DrawLedgerLines(&dc, 0);
        ASSERT_EQ(dc.calls.size(), 1u);
        // The last two numbers: the bottom and the top line.
        const std::string& call = dc.calls[0];
        const std::string ends = " " + std::to_string(bottom) + " " + std::to_string(bottom + 2 * lines - 2);
        EXPECT_EQ(call.substr(call.size() - ends.size()), ends) << call;
    }
}

// Notes of a staff drawn in the staff above: whether their accidentals
// count is the own staff's matter (none on a percussion staff), the
// letter is the other staff's.
TEST(StemChunk, AccidentalsInForceFollowTheOwnStaffsClef)
{
    struct Case
    {
        const char* name;
        ClefType ownClef;
        int expected;  // the alteration at the note's letter in the staff above
    };
    const Case cases[] = {
        {"own staff treble", kClefTreble, 1},
        {"own staff percussion", kClefPercussion, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        s.AddStaff();
        s.AddClef(s.measureOf(0), 0, kClefTreble);
        s.AddClef(s.measureOf(1), 0, c.ownClef);
        CStemChunk* stem = s.AddStem(s.AddEvent(s.measureOf(1), 1000), 0);
        const int pitch = kPitchStaffAbove | 0x8004;
        s.AddNote(stem, pitch, kAccidentalSharp);
        s.Settle();
        const CClefChunk* above = stem->GetVe()->GetClef(kPitchStaffAbove);
        ASSERT_NE(above, nullptr);
        ASSERT_EQ(above->GetClefType(), kClefTreble);
        CAccidentalModifiers modifiers;
        stem->SetupAccidentalsModifiers(modifiers, kPitchStaffAbove);
        EXPECT_EQ(modifiers.Get(above->GetLetterPitchForStaffPitch(0x8004)), c.expected);
    }
}

} // namespace
} // namespace qn
