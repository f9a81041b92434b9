// The measure's clean-up after recognition: joining the vertical events
// that recognition split (setting 525), dropping the empty ones, compacting
// the lyric lines, and finding the note head of a recognized tie arc (two
// arcs on one chord note spread over the chord).  The page scores are built
// directly, as the score builder does.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Structure/ArcheInfo.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Spanning/TupletChunkData.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// A chord stem in a new event at the position with one note per head
// rectangle (page 0), the notes from the top down.
struct RecognizedStem
{
    CVerticalEventChunk* event;
    CStemChunk* stem;
    std::vector<CNoteChunk*> notes;
};

RecognizedStem AddRecognized(ChunkScore& s, CMeasure* measure, int position, const std::vector<CRect>& heads,
                             int top = 0x8008)
{
    RecognizedStem made{s.AddEvent(measure, position), nullptr, {}};
    made.stem = s.AddStem(made.event, 0);
    int pitch = top;
    for (const CRect& head : heads) {
        CNoteChunk* note = s.AddNote(made.stem, pitch--);
        note->SetRecogRect(CRecogRect(0, head));
        made.notes.push_back(note);
    }
    return made;
}

// A head 40 wide from x.
CRect Head(int x, int top = 100)
{
    return CRect(x, top, x + 40, top + 20);
}

std::vector<CVerticalEventChunk*> Events(const CMeasure* measure)
{
    std::vector<CVerticalEventChunk*> events;
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
            events.push_back(event);
    return events;
}

// The properties with setting 525 at the value (none: no setting at all).
class JoinSetting
{
public:
    explicit JoinSetting(int value) : m_global(&m_owner)
    {
        m_owner.InitializeHiddenProperties(false);
        m_owner.CreateItem_int(CMeasure::kSettingRecogJoin, false, value);
    }

private:
    IPropertiesOwner m_owner;
    ScopedGlobalOwner m_global;
};

// ---------------------------------------------------------------------------
// The join distance

TEST(MeasureRecogCleanup, TheJoinDistanceIsAShareOfTheHeadWidthRounded)
{
    struct Case
    {
        int setting;
        double width;
        int threshold;
    };
    const std::vector<Case> cases = {
        {-1, 40.0, -1}, {-7, 40.0, -1}, {0, 40.0, 0},   {1, 40.0, 5},   {2, 40.0, 10},     {3, 40.0, 20},
        {4, 40.0, 30},  {5, 40.0, 40},  {9, 40.0, 40},  {1, 44.0, 6},   {1, 43.9, 5},      {2, 609.0, 152},
        {1, 0.0, 0},    {5, 1e12, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("setting " + std::to_string(c.setting) + " width " + std::to_string(c.width));
        EXPECT_EQ(CMeasure::RecogJoinThreshold(c.setting, c.width), c.threshold);
    }
}

TEST(MeasureRecogCleanup, TheAverageHeadWidthCountsOnlyRecognizedHeadsOfOrdinaryEvents)
{
    ChunkScore s;
    CMeasure* measure = s.measure();
    // The score's line distance (609) is in other units than the page's
    // pixels: without a recognized head there is no width.
    EXPECT_DOUBLE_EQ(measure->CalcRecogNoteheadWidth(), 0.0) << "no chunks";
    s.AddStem(s.AddEvent(measure, 1000), 0);
    EXPECT_DOUBLE_EQ(measure->CalcRecogNoteheadWidth(), 0.0) << "no recognized head";
    AddRecognized(s, measure, 2000, {CRect(0, 0, 30, 20), CRect(0, 20, 50, 40)});
    RecognizedStem grace = AddRecognized(s, measure, 3000, {CRect(0, 0, 10, 10)});
    grace.event->SetGraceTypeDirect(1);
    EXPECT_DOUBLE_EQ(measure->CalcRecogNoteheadWidth(), 40.0);
}

// ---------------------------------------------------------------------------
// Joining events

struct JoinCase
{
    const char* name;
    int setting;     // setting 525
    int lines;       // the measure's line count
    int secondLeft;  // left edge of the second head (the first spans 100..140)
    int events;      // events left
};

TEST(MeasureRecogCleanup, CloseEventsAreJoinedWithinTheSettingsDistance)
{
    const std::vector<JoinCase> cases = {
        {"5 apart at share 1/8 of 40", 1, 5, 145, 1},
        {"6 apart", 1, 5, 146, 2},
        {"overlapping", 1, 5, 120, 1},
        {"setting 0, touching", 0, 5, 140, 1},
        {"setting 0, 1 apart", 0, 5, 141, 2},
        {"setting 5, 40 apart", 5, 5, 180, 1},
        {"setting -1 joins nothing", -1, 5, 120, 2},
        {"six lines are never joined", 1, 6, 120, 2},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.name);
        JoinSetting setting(c.setting);
        ChunkScore s;
        CMeasure* measure = s.measure();
        measure->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, c.lines);
        RecognizedStem first = AddRecognized(s, measure, 4000, {Head(100)});
        RecognizedStem second = AddRecognized(s, measure, 9000, {Head(c.secondLeft, 140)});
        s.Settle();
        measure->PostRecogRecalculation(&s.op());
        ASSERT_EQ(Events(measure).size(), static_cast<std::size_t>(c.events));
        EXPECT_EQ(Events(measure)[0], first.event);
        if (c.events == 1) {
            EXPECT_EQ(second.stem->GetVe(), first.event);
            EXPECT_EQ(first.event->GetVoicesCount(false), 2);
        }
    }
}

// Two voices of one moment stand side by side only where their heads would
// meet: a unison or a second.  An event whose heads stand beside those
// before it (reaching back over them by less than a quarter of a head) and a third
// or more away from each of them is the next moment, however close.
TEST(MeasureRecogCleanup, AnEventBesideTheHeadsBeforeItJoinsOnlyWithinAStepOfThem)
{
    struct Case
    {
        const char* name;
        int secondLeft;  // the first head spans 100..140
        int steps;       // the second head's pitch above the first's
        int events;      // events left
    };
    const std::vector<Case> cases = {
        {"touching, unison", 140, 0, 1},          {"touching, a second", 140, 1, 1},
        {"touching, a second below", 140, -1, 1}, {"touching, a third", 140, 2, 2},
        {"reaching back 9, a fifth", 131, 4, 2},  {"reaching back 10, a fifth", 130, 4, 1},
        {"reaching back half a head, a fourth", 120, 3, 1},
        {"under it, a tenth", 100, 9, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JoinSetting setting(1);
        ChunkScore s;
        CMeasure* measure = s.measure();
        RecognizedStem first = AddRecognized(s, measure, 4000, {Head(100)});
        RecognizedStem second = AddRecognized(s, measure, 9000, {Head(c.secondLeft, 80)}, 0x8008 + c.steps);
        s.Settle();
        measure->PostRecogRecalculation(&s.op());
        ASSERT_EQ(Events(measure).size(), static_cast<std::size_t>(c.events));
        EXPECT_EQ(second.stem->GetVe() == first.event, c.events == 1);
    }
}

// A measure of rests only (an accompaniment's eighth and quarter rest
// before a pickup): rests side by side stay one after the other.
TEST(MeasureRecogCleanup, RestsOfAMeasureWithoutHeadsAreJoinedOnlyWhereTheyMeet)
{
    JoinSetting setting(2);
    ChunkScore s;
    CMeasure* measure = s.measure();
    CRestChunk* eighth = s.AddRestTo(s.AddEvent(measure, 3000), 0, kEighth);
    eighth->SetRecogRect(CRecogRect(0, CRect(439, 100, 460, 140)));
    CRestChunk* quarter = s.AddRestTo(s.AddEvent(measure, 9000), 0, kQuarter);
    quarter->SetRecogRect(CRecogRect(0, CRect(489, 90, 512, 150)));
    CRestChunk* below = s.AddRestTo(s.AddEvent(measure, 9500), 0, kQuarter);
    below->SetRecogRect(CRecogRect(0, CRect(495, 160, 518, 220)));
    s.Settle();
    measure->PostRecogRecalculation(&s.op());
    ASSERT_EQ(Events(measure).size(), 2u);
    EXPECT_NE(eighth->GetVe(), quarter->GetVe());
    EXPECT_EQ(below->GetVe(), quarter->GetVe()) << "the rests one above the other are one event";
}

TEST(MeasureRecogCleanup, WithoutSettingsTheEighthOfTheHeadWidthApplies)
{
    ScopedGlobalOwner none(nullptr);
    ChunkScore s;
    CMeasure* measure = s.measure();
    AddRecognized(s, measure, 4000, {Head(100)});
    AddRecognized(s, measure, 9000, {Head(145, 140)});
    AddRecognized(s, measure, 14000, {Head(191, 160)});  // 6 after the joined extent
    measure->PostRecogRecalculation(&s.op());
    EXPECT_EQ(Events(measure).size(), 2u);
}

TEST(MeasureRecogCleanup, AChainOfCloseEventsJoinsIntoTheFirstStepByStep)
{
    JoinSetting setting(1);
    ChunkScore s;
    CMeasure* measure = s.measure();
    RecognizedStem a = AddRecognized(s, measure, 2000, {Head(100)});
    RecognizedStem b = AddRecognized(s, measure, 6000, {Head(143, 130)});
    // 5 after b's right edge, 45 after a's: joined only because b was.
    RecognizedStem c = AddRecognized(s, measure, 10000, {Head(188, 160)});
    a.event->SetLyricLineDirect(CLyricSyllabe(CString("la"), '-', 0), 0);
    b.event->SetLyricLineDirect(CLyricSyllabe(CString("ment"), ' ', 0), 0);
    c.event->SetLyricLineDirect(CLyricSyllabe(CString("o"), ' ', 1), 1);
    s.Settle();
    measure->PostRecogRecalculation(&s.op());

    ASSERT_EQ(Events(measure), std::vector<CVerticalEventChunk*>{a.event});
    EXPECT_EQ(b.stem->GetVe(), a.event);
    EXPECT_EQ(c.stem->GetVe(), a.event);
    EXPECT_EQ(a.event->FindStem(b.stem), 1);
    EXPECT_EQ(a.event->FindStem(c.stem), 2);
    // The receiver ranks its voices again by their recognized left edges.
    EXPECT_EQ(a.stem->GetDrawPriority(), 10);
    EXPECT_EQ(b.stem->GetDrawPriority(), 11);
    EXPECT_EQ(c.stem->GetDrawPriority(), 12);
    EXPECT_EQ(a.event->GetLyric(0).GetText(), CString("lament"));
    // With two syllables on the event, line 1 keeps its own.
    EXPECT_EQ(a.event->GetLyric(1).GetText(), CString("o"));
    EXPECT_EQ(measure->GetNumLyricLines(), 2);
}

TEST(MeasureRecogCleanup, GraceEventsEmptyEventsAndFullEventsAreNotJoined)
{
    JoinSetting setting(5);
    ChunkScore s;
    CMeasure* measure = s.measure();
    RecognizedStem grace = AddRecognized(s, measure, 1000, {Head(60)});
    grace.event->SetGraceTypeDirect(1);
    RecognizedStem first = AddRecognized(s, measure, 2000, {Head(100)});
    for (int voice = 1; voice < 4; ++voice)
        s.AddRestTo(first.event, voice);
    CVerticalEventChunk* empty = s.AddEvent(measure, 3000);
    RecognizedStem full = AddRecognized(s, measure, 4000, {Head(110, 140)});
    s.Settle();
    measure->PostRecogJoinVEs(40, &s.op());
    // The grace event stays, the empty one goes, the fifth voice does not fit.
    EXPECT_EQ(Events(measure), (std::vector<CVerticalEventChunk*>{grace.event, first.event, full.event}));
    EXPECT_EQ(full.stem->GetVe(), full.event);
    (void)empty;
}

TEST(MeasureRecogCleanup, EventsWithoutVoicesAreRemovedWithoutARecord)
{
    ChunkScore s;
    CMeasure* measure = s.measure();
    s.AddEvent(measure, 1000);
    RecognizedStem kept = AddRecognized(s, measure, 2000, {Head(100)});
    s.AddEvent(measure, 3000);
    const unsigned int recorded = s.undo().GetUndoStackLength();
    measure->PostRecogRemoveEmptyVEs();
    EXPECT_EQ(Events(measure), std::vector<CVerticalEventChunk*>{kept.event});
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
}

// ---------------------------------------------------------------------------
// Lyric lines

struct LyricCase
{
    const char* name;
    std::vector<std::vector<std::string>> before;  // per event, per line ("" empty)
    std::vector<std::vector<std::string>> after;
};

TEST(MeasureRecogCleanup, LyricLinesCloseUpAndLoneSyllablesGoToTheFirstLine)
{
    const std::vector<LyricCase> cases = {
        {"line 1 empty everywhere: line 2 moves up", {{"a", "", "c"}, {"d", "", "f"}}, {{"a", "c"}, {"d", "f"}}},
        {"one syllable each, some on line 1", {{"", "x"}, {"y"}, {"", "", "z"}}, {{"x"}, {"y"}, {"z"}}},
        {"two lines used in one event stay", {{"a", "b"}, {"", "c"}}, {{"a", "b"}, {"", "c"}}},
        {"an empty middle line closes, then lone syllables go up", {{"a", "", ""}, {"", "", "q"}}, {{"a"}, {"q"}}},
        {"no lyrics", {{}, {}}, {{}, {}}},
    };
    for (const LyricCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        CMeasure* measure = s.measure();
        std::vector<CVerticalEventChunk*> events;
        for (std::size_t e = 0; e < c.before.size(); ++e) {
            RecognizedStem made = AddRecognized(s, measure, 1000 + 4000 * static_cast<int>(e), {Head(1000 * static_cast<int>(e))});
            for (std::size_t line = 0; line < c.before[e].size(); ++line)
                if (!c.before[e][line].empty())
                    made.event->SetLyricLineDirect(
                        CLyricSyllabe(CString(c.before[e][line].c_str()), ' ', static_cast<int>(line)),
                        static_cast<int>(line));
            events.push_back(made.event);
        }
        measure->PostRecogOptimizeLyric();
        std::size_t widest = 0;
        for (std::size_t e = 0; e < events.size(); ++e) {
            SCOPED_TRACE("event " + std::to_string(e));
            ASSERT_EQ(events[e]->GetNumLyricLines(), static_cast<int>(c.after[e].size()));
            for (std::size_t line = 0; line < c.after[e].size(); ++line)
                EXPECT_EQ(events[e]->GetLyric(static_cast<int>(line)).GetText(),
                          CString(c.after[e][line].c_str()));
            widest = std::max(widest, c.after[e].size());
        }
        EXPECT_EQ(measure->GetNumLyricLines(), static_cast<int>(widest));
    }
}

TEST(MeasureRecogCleanup, WithJoiningOffTheLyricsAndTimesAreStillSetUp)
{
    JoinSetting setting(-1);
    ChunkScore s;
    CMeasure* measure = s.measure();
    RecognizedStem a = AddRecognized(s, measure, 2000, {Head(100)});
    RecognizedStem b = AddRecognized(s, measure, 6000, {Head(100, 130)});
    a.event->SetLyricLineDirect(CLyricSyllabe(CString("x"), ' ', 1), 1);
    a.event->SetTimePos(777);
    b.event->SetTimePos(777);
    s.Settle();
    measure->PostRecogRecalculation(&s.op());
    EXPECT_EQ(Events(measure).size(), 2u);
    EXPECT_EQ(a.event->GetNumLyricLines(), 1);
    EXPECT_EQ(a.event->GetLyric(0).GetText(), CString("x"));
    EXPECT_EQ(a.event->GetTimePos(), 0);
    EXPECT_NE(b.event->GetTimePos(), 777);
}

// ---------------------------------------------------------------------------
// Note heads for tie arcs

TEST(MeasureRecogCleanup, AHeadCarriesAnArcEndNearItWeightedAwayFromTheCurve)
{
    // Head 20 x 10 at 100..120, 100..110: centre (110, 105).
    ChunkScore s;
    RecognizedStem made = AddRecognized(s, s.measure(), 1000, {CRect(100, 100, 120, 110)});
    const CNoteChunk* note = made.notes[0];
    struct Case
    {
        const char* name;
        CPoint end;
        bool turnedUp;
        bool start;
        bool carries;
        int distance;
    };
    const std::vector<Case> cases = {
        {"start right of the head", {125, 104}, false, true, true, 15 * 15 + 2 * 2},
        {"start below the centre of an arch", {125, 109}, false, true, true, 15 * 15 + 4 * 4},
        {"start above the centre of a bowl", {125, 101}, true, true, true, 15 * 15 + 4 * 4},
        {"start below the centre of a bowl: doubled", {125, 109}, true, true, true, 15 * 15 + 8 * 8},
        {"start at the left limit", {40, 105}, false, true, false, INT_MAX},
        {"start just inside it", {41, 105}, false, true, true, 69 * 69},
        {"end at the right limit", {180, 105}, false, false, false, INT_MAX},
        {"end just inside it", {179, 105}, false, false, true, 69 * 69},
        {"arch: too far above", {110, 87}, false, true, false, INT_MAX},
        {"arch: highest", {110, 88}, false, true, true, 34 * 34},
        {"arch: too far below", {110, 116}, false, true, false, INT_MAX},
        {"bowl: too far above", {110, 94}, true, true, false, INT_MAX},
        {"bowl: lowest", {110, 122}, true, true, true, 34 * 34},
        {"just near enough", {221, 105}, false, true, true, 111 * 111},
        {"too far within the window", {222, 105}, false, true, false, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPoint other{c.end.x + 200, c.end.y};
        const CArcheInfo arc = c.start ? CArcheInfo(c.end, other, c.turnedUp) : CArcheInfo(other, c.end, c.turnedUp);
        int distance = 0;
        EXPECT_EQ(note->Recog_IsNoteHeadForTie(arc, c.start, distance), c.carries);
        EXPECT_EQ(distance, c.distance);
    }
}

// A two-note chord: top head centre (110, 105), bottom (110, 125).
class ChordForTies : public ChunkScore
{
public:
    ChordForTies()
    {
        chord = AddRecognized(*this, measure(), 2000, {CRect(100, 100, 120, 110), CRect(100, 120, 120, 130)});
    }
    CNoteChunk* top() { return chord.notes[0]; }
    CNoteChunk* bottom() { return chord.notes[1]; }
    RecognizedStem chord;
    // Arches starting right of the chord: the first and the third only fit
    // the top note; the second fits both but is nearer to the top.
    CArcheInfo first{CPoint(125, 104), CPoint(300, 104), false};
    CArcheInfo second{CPoint(125, 109), CPoint(300, 109), false};
    CArcheInfo third{CPoint(124, 104), CPoint(300, 104), false};
};

TEST(MeasureRecogCleanup, TwoArcsOnOneChordNoteAreSpreadOverTheChord)
{
    ChordForTies s;
    int distance = 0;
    EXPECT_EQ(s.measure()->Recog_FindNoteHeadForTie(s.second, true, false, distance, nullptr), s.top());
    EXPECT_EQ(distance, 15 * 15 + 4 * 4);

    const std::vector<CArcheInfo*> othersOfSecond = {&s.first};
    EXPECT_EQ(s.measure()->Recog_FindNoteHeadForTie(s.second, true, true, distance, &othersOfSecond), s.bottom());
    EXPECT_EQ(distance, 15 * 15 + 32 * 32);
    // The first keeps the top note: the pair (top, bottom) is the only one.
    const std::vector<CArcheInfo*> othersOfFirst = {&s.second};
    EXPECT_EQ(s.measure()->Recog_FindNoteHeadForTie(s.first, true, true, distance, &othersOfFirst), s.top());
    EXPECT_EQ(distance, 15 * 15 + 2 * 2);
}

TEST(MeasureRecogCleanup, ThreeArcsOnOneNoteAndListsWithoutACompetitorLeaveTheNote)
{
    ChordForTies s;
    int distance = 0;
    const std::vector<CArcheInfo*> two = {&s.first, &s.third};
    EXPECT_EQ(s.measure()->Recog_FindNoteHeadForTie(s.second, true, true, distance, &two), s.top());
    EXPECT_EQ(distance, 15 * 15 + 4 * 4);
    const std::vector<CArcheInfo*> none;
    EXPECT_EQ(s.measure()->Recog_FindNoteHeadForTie(s.second, true, true, distance, &none), s.top());
    // The arc itself in its list competes with nobody.
    const std::vector<CArcheInfo*> itself = {&s.second, nullptr};
    EXPECT_EQ(s.measure()->Recog_FindNoteHeadForTie(s.second, true, true, distance, &itself), s.top());
    // An arc elsewhere does not compete.
    CArcheInfo far(CPoint(900, 900), CPoint(950, 900), false);
    const std::vector<CArcheInfo*> elsewhere = {&far};
    EXPECT_EQ(s.measure()->Recog_FindNoteHeadForTie(s.second, true, true, distance, &elsewhere), s.top());
}

TEST(MeasureRecogCleanup, AnArcWithoutAHeadFindsNothing)
{
    ChordForTies s;
    CArcheInfo far(CPoint(900, 900), CPoint(950, 900), false);
    const std::vector<CArcheInfo*> others = {&s.first};
    int distance = 0;
    EXPECT_EQ(s.measure()->Recog_FindNoteHeadForTie(far, true, true, distance, &others), nullptr);
    EXPECT_EQ(distance, INT_MAX);
    ChunkScore empty;
    EXPECT_EQ(empty.measure()->Recog_FindNoteHeadForTie(far, false, true, distance, nullptr), nullptr);
    EXPECT_EQ(distance, INT_MAX);
}

TEST(MeasureRecogCleanup, TheNeighbouringSystemsAreSearchedNextFirstOnEqualDistances)
{
    // The same head in the measures of systems 0, 1 and 2 of the staff.
    ChunkScore s(3);
    std::vector<CNoteChunk*> heads;
    for (int system = 0; system < 3; ++system)
        heads.push_back(AddRecognized(s, s.measure(system), 2000, {CRect(100, 100, 120, 110)}).notes[0]);
    const CArcheInfo arc(CPoint(125, 104), CPoint(300, 104), false);
    int distance = 0;
    EXPECT_EQ(s.measure(1)->Recog_FindNoteHeadForTie(arc, true, false, distance, nullptr), heads[1]);
    EXPECT_EQ(s.measure(1)->Recog_FindNoteHeadForTie(arc, true, true, distance, nullptr), heads[2]);
    EXPECT_EQ(distance, 229);
    // A nearer head in the previous system wins over the next one.
    const CArcheInfo nearer(CPoint(123, 105), CPoint(300, 105), false);
    heads[0]->SetRecogRect(CRecogRect(0, CRect(102, 100, 122, 110)));
    EXPECT_EQ(s.measure(1)->Recog_FindNoteHeadForTie(nearer, true, true, distance, nullptr), heads[0]);
    EXPECT_EQ(distance, 11 * 11);
    // The last system has no next one.
    EXPECT_EQ(s.measure(2)->Recog_FindNoteHeadForTie(arc, true, true, distance, nullptr), heads[1]);
}

// Two voices strike one pitch together, a held note and a shorter one, and
// the recognized tie leaves the shorter.  A tie joins a note to the one that
// follows it: it moves to the note that lasts until the tied note begins, or
// into the next measure to the one held longest, and undo gives the tie back
// to the first note.
TEST(MeasureRecogCleanup, ATieFromUnisonHeadsLeavesTheNoteHeldUntilTheTiedOne)
{
    struct Case
    {
        const char* name;
        ENF_DURATION held, struck;  // the two values on the pitch, voices 0 and 1
        bool nextMeasure;           // the tied note opens the next measure, else it follows the struck one
        bool fromHeld;              // the tie leaves the held note afterwards
    };
    const Case cases[] = {
        {"a whole and a quarter into the next measure", kWhole, kQuarter, true, true},
        {"a half and a quarter, tied to the next beat", kHalf, kQuarter, false, false},
        {"a half and a quarter, tied to the third beat", kHalf, kQuarter, false, true},
    };
    const int pitch = 0x8004;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(2);
        CMeasure* m = s.measure(0);
        CVerticalEventChunk* event = s.AddEvent(m, 100);
        CNoteChunk* held = s.AddNote(s.AddStem(event, 0, c.held), pitch);
        CNoteChunk* struck = s.AddNote(s.AddStem(event, 1, c.struck), pitch);
        CNoteChunk* target = nullptr;
        if (c.nextMeasure) {
            target = s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 100), 0, kWhole), pitch);
        } else {
            // The next beat's note in the struck voice; on the third beat,
            // after a quarter of another pitch.
            CVerticalEventChunk* second = s.AddEvent(m, 700);
            CNoteChunk* next = s.AddNote(s.AddStem(second, 1, kQuarter), c.fromHeld ? pitch - 2 : pitch);
            target = next;
            if (c.fromHeld)
                target = s.AddNote(s.AddStem(s.AddEvent(m, 1300), 1, kHalf), pitch);
        }
        // The recognized tie leaves the note that the held one is not.
        CNoteChunk* from = c.nextMeasure || c.fromHeld ? struck : held;
        ASSERT_NE(from->TieWith(nullptr, target, false, false), nullptr);
        s.Settle();
        s.measure(0)->SetupTimePositions(false);
        s.measure(1)->SetupTimePositions(false);
        const std::vector<char> before = SaveBytes(s.score());
        s.op().BeginOperation(0);
        s.staff()->PostRecog_ManageTies(&s.op());
        s.op().FinishOperation();
        CNoteChunk* expected = c.fromHeld ? held : struck;
        CNoteChunk* other = c.fromHeld ? struck : held;
        ASSERT_NE(expected->GetTie(1), nullptr);
        EXPECT_EQ(expected->GetTie(1)->GetLastNote(), target);
        EXPECT_EQ(other->GetTie(1), nullptr);
        EXPECT_EQ(target->GetTie(0), expected->GetTie(1));
        if (from != expected) {
            ASSERT_TRUE(s.undo().Undo());
            const std::vector<char> after = SaveBytes(s.score());
            EXPECT_TRUE(after == before) << FirstDifference(before, after);
        }
    }
}

TEST(MeasureRecogCleanup, TheSystemCleansEveryMeasure)
{
    JoinSetting setting(1);
    ChunkScore s;
    s.AddStaff();
    for (int staff = 0; staff < 2; ++staff) {
        AddRecognized(s, s.measureOf(staff), 2000, {Head(100)});
        AddRecognized(s, s.measureOf(staff), 6000, {Head(140, 130)});
    }
    s.Settle();
    s.manager().GetSystemRef(0)->PostRecogRecalculation(&s.op());
    EXPECT_EQ(Events(s.measureOf(0)).size(), 1u);
    EXPECT_EQ(Events(s.measureOf(1)).size(), 1u);
}

} // namespace
} // namespace qn

namespace qn {
namespace {

// Beamed groups of three eighths (or six, two triplets under one beam) in
// one voice of a measure of the time signature, the first `marked` of them
// triplets as the page prints them.
struct TripletCase
{
    const char* name;
    int beats, beatType;
    int groups;
    int marked;
    bool implied;  // the other groups become triplets
    bool quarterAfter = false;  // a quarter after the groups
    int stems = 3;              // the stems of each group
};

TEST(MeasureRecogCleanup, TripletsPrintedOnceAreImpliedInTheGroupsThatFollow)
{
    const TripletCase cases[] = {
        {"4/4, the first of four groups marked", 4, 4, 4, 1, true},
        {"2/4, no group marked", 2, 4, 2, 0, true},
        {"12/8: groups of three are the beats", 12, 8, 4, 0, false},
        {"4/4 of four groups, all marked", 4, 4, 4, 4, false},
        {"3/4 of three groups", 3, 4, 3, 0, true},
        {"4/4 of four groups and a quarter: their third leaves it overfull", 4, 4, 4, 0, false, true},
        {"4/4, two groups of six", 4, 4, 2, 0, true, false, 6},
        {"2/4, one group of six", 2, 4, 1, 0, true, false, 6},
        {"3/4 of one group of six: plain eighths that fit", 3, 4, 1, 0, false, false, 6},
        {"4/4, two groups of four: no triplets", 4, 4, 2, 0, false, true, 4},
    };
    for (const TripletCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        CTimeSignatureChunk* time = CTimeSignatureChunk::InsertTimeSignature(nullptr, s.system(0), s.NewID());
        time->Set(c.beats, c.beatType, false);
        CMeasure* m = s.measure(0);
        std::vector<std::vector<CStemChunk*>> groups;
        int position = 100;
        for (int g = 0; g < c.groups; ++g) {
            CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, s.staff());
            groups.emplace_back();
            for (int i = 0; i < c.stems; ++i) {
                CStemChunk* stem = s.AddStem(s.AddEvent(m, position), 0, kEighth);
                s.AddNote(stem, 0x8004);
                beam->AssociateDirect(stem);
                groups.back().push_back(stem);
                position += 600;
            }
        }
        if (c.quarterAfter)
            s.AddNote(s.AddStem(s.AddEvent(m, position), 0, kQuarter), 0x8004);
        for (int g = 0; g < c.marked; ++g) {
            s.op().BeginOperation(0);
            CTupletChunkData* tuplet = CTupletChunkData::Create(&s.op(), m, groups[g].front()->GetVe()->GetLogicalPos() - 1,
                                                                m, groups[g].back()->GetVe()->GetLogicalPos() + 1);
            ASSERT_NE(tuplet, nullptr);
            tuplet->ChangeVoice(&s.op(), 0);
            tuplet->SetData(&s.op(), 3, 2, CTupletChunkData::GetStringFor(2, 3));
            s.op().FinishOperation();
        }
        s.staff()->CheckLongSymbols();
        m->SetupTimePositions(false);
        EXPECT_EQ(m->PostRecogImpliedTriplets(&s.op()), c.implied);
        for (int g = 0; g < c.groups; ++g)
            for (const CStemChunk* stem : groups[g])
                EXPECT_EQ(stem->GetTupletCount(), g < c.marked || c.implied ? 1 : 0) << "group " << g;
        // Each triplet holds three stems: a group of six two of them.
        if (c.implied && c.stems == 6)
            for (const std::vector<CStemChunk*>& group : groups) {
                EXPECT_EQ(group[0]->GetTuplet(0), group[2]->GetTuplet(0));
                EXPECT_EQ(group[3]->GetTuplet(0), group[5]->GetTuplet(0));
                EXPECT_NE(group[2]->GetTuplet(0), group[3]->GetTuplet(0));
            }
        if (c.implied)
            EXPECT_EQ(m->GetContentTimeWidth(), static_cast<uint32_t>(time->GetTimeDuration()));
    }
}

// The triplets of a measure go on in the next, where a value within one of
// its groups was misread (the middle eighth of its last group read dotted):
// the groups are no exact fit of plain ones, but with the measure before in
// triplets they all become triplets when that leaves the bar less than half
// an eighth over.
TEST(MeasureRecogCleanup, ImpliedTripletsGoOnFromTheMeasureBeforeOverAMisreadValue)
{
    struct Case
    {
        const char* name;
        bool before;       // the measure before holds triplet groups
        bool quarterAfter; // a quarter after the groups
        bool implied;
    };
    const Case cases[] = {
        {"after a measure of triplets", true, false, true},
        {"after a measure without triplets", false, false, false},
        {"after triplets, with a quarter too many", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(2);
        CTimeSignatureChunk* time = CTimeSignatureChunk::InsertTimeSignature(nullptr, s.system(0), s.NewID());
        time->Set(4, 4, false);
        // Four groups of three eighths in each measure.
        std::vector<std::vector<std::vector<CStemChunk*>>> groups(2);
        for (int measure = 0; measure < 2; ++measure) {
            CMeasure* m = s.measure(measure);
            int position = 100;
            for (int g = 0; g < 4; ++g) {
                CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, s.staff());
                groups[measure].emplace_back();
                for (int i = 0; i < 3; ++i) {
                    const int dots = measure == 1 && g == 3 && i == 1 ? 1 : 0;
                    CStemChunk* stem = s.AddStem(s.AddEvent(m, position), 0, kEighth, dots);
                    s.AddNote(stem, 0x8004);
                    beam->AssociateDirect(stem);
                    groups[measure].back().push_back(stem);
                    position += 600;
                }
            }
            if (measure == 1 && c.quarterAfter)
                s.AddNote(s.AddStem(s.AddEvent(m, position), 0, kQuarter), 0x8004);
        }
        s.staff()->CheckLongSymbols();
        for (int measure = 0; measure < 2; ++measure)
            s.measure(measure)->SetupTimePositions(false);
        if (c.before)
            ASSERT_TRUE(s.measure(0)->PostRecogImpliedTriplets(&s.op()));
        CMeasure* m = s.measure(1);
        EXPECT_EQ(m->PostRecogImpliedTriplets(&s.op()), c.implied);
        for (const std::vector<CStemChunk*>& group : groups[1])
            for (const CStemChunk* stem : group)
                EXPECT_EQ(stem->GetTupletCount(), c.implied ? 1 : 0);
    }
}

// Beamed groups of three eighths in 4/4 whose first heads a second voice's
// quarters share: the groups' voice waits at the events of the quarters
// after the second voice's first beat, so its values alone leave it short
// of its time on the page.  Beside triplets of the second voice (printed,
// or implied by that voice's own values) the groups are triplets too and
// the bar ends with its fourth beat; beside four plain quarters they are
// left as they are read.
TEST(MeasureRecogCleanup, ImpliedTripletsGoOnInAVoiceThatWaitsForAnother)
{
    struct Case
    {
        const char* name;
        bool firstBeatGroup;  // the second voice opens with three beamed eighths, else a quarter
        bool printed;         // that group carries its 3
        int inTriplets;       // eighths of the first voice in triplets afterwards
    };
    const Case cases[] = {
        {"beside a printed triplet", true, true, 9},
        {"beside a group its own voice's values make a triplet", true, false, 9},
        {"beside four quarters", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        CTimeSignatureChunk* time = CTimeSignatureChunk::InsertTimeSignature(nullptr, s.system(0), s.NewID());
        time->Set(4, 4, false);
        CMeasure* m = s.measure(0);
        int position = 100;
        std::vector<CStemChunk*> opening;
        if (c.firstBeatGroup) {
            CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, s.staff());
            for (int i = 0; i < 3; ++i) {
                CStemChunk* stem = s.AddStem(s.AddEvent(m, position), 1, kEighth);
                s.AddNote(stem, 0x8000);
                beam->AssociateDirect(stem);
                opening.push_back(stem);
                position += 600;
            }
        } else {
            s.AddNote(s.AddStem(s.AddEvent(m, position), 1, kQuarter), 0x8000);
            position += 1800;
        }
        std::vector<CStemChunk*> eighths;
        for (int g = 0; g < 3; ++g) {
            CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, s.staff());
            for (int i = 0; i < 3; ++i) {
                CVerticalEventChunk* event = s.AddEvent(m, position);
                CStemChunk* stem = s.AddStem(event, 0, kEighth);
                s.AddNote(stem, 0x8004);
                beam->AssociateDirect(stem);
                eighths.push_back(stem);
                if (i == 0)
                    s.AddNote(s.AddStem(event, 1, kQuarter), 0x8004);
                position += 600;
            }
        }
        if (c.printed) {
            s.op().BeginOperation(0);
            CTupletChunkData* tuplet = CTupletChunkData::Create(&s.op(), m, opening.front()->GetVe()->GetLogicalPos() - 1,
                                                                m, opening.back()->GetVe()->GetLogicalPos() + 1);
            ASSERT_NE(tuplet, nullptr);
            tuplet->ChangeVoice(&s.op(), 1);
            tuplet->SetData(&s.op(), 3, 2, CTupletChunkData::GetStringFor(2, 3));
            s.op().FinishOperation();
        }
        s.staff()->CheckLongSymbols();
        m->SetupTimePositions(false);
        m->PostRecogImpliedTriplets(&s.op());
        int inTriplets = 0;
        for (const CStemChunk* stem : eighths)
            inTriplets += stem->GetTupletCount() != 0 ? 1 : 0;
        EXPECT_EQ(inTriplets, c.inTriplets);
        if (c.inTriplets == 0)
            continue;
        for (const CStemChunk* stem : opening)
            EXPECT_EQ(stem->GetTupletCount(), 1);
        std::vector<CMeasure::PlannedStart> starts;
        EXPECT_EQ(m->PlanTimePositions(starts), static_cast<uint32_t>(time->GetTimeDuration()));
    }
}

// A beamed group of sixteenths in 6/8 whose first head a dotted quarter of
// another voice shares, both read with the dot beside that head.  The dot
// is the quarter's where the group, begun on the beat, ends on the next
// beat only without it; a group that needs the dot to end on the beat, a
// quarter of another pitch or one without a dot leave it where it is read.
TEST(MeasureRecogCleanup, TheDotOfAHeadABeamedGroupSharesIsTheLongerNotes)
{
    struct Case
    {
        const char* name;
        std::vector<ENF_DURATION> group;  // the beamed values, the first read with a dot
        int quarterPitch;
        int quarterDots;
        int firstDotsAfter;
    };
    const Case cases[] = {
        {"six sixteenths on the quarter's head", {k16th, k16th, k16th, k16th, k16th, k16th}, 0x8004, 1, 0},
        {"a dotted sixteenth, a thirty-second and four sixteenths", {k16th, k32nd, k16th, k16th, k16th, k16th}, 0x8004,
         1, 1},
        {"the quarter on another head", {k16th, k16th, k16th, k16th, k16th, k16th}, 0x8000, 1, 1},
        {"the quarter without a dot", {k16th, k16th, k16th, k16th, k16th, k16th}, 0x8004, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        CTimeSignatureChunk* time = CTimeSignatureChunk::InsertTimeSignature(nullptr, s.system(0), s.NewID());
        time->Set(6, 8, false);
        CMeasure* m = s.measure(0);
        CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, s.staff());
        int position = 100;
        CStemChunk* first = nullptr;
        for (std::size_t i = 0; i < c.group.size(); ++i) {
            CVerticalEventChunk* event = s.AddEvent(m, position);
            CStemChunk* stem = s.AddStem(event, 0, c.group[i], i == 0 ? 1 : 0);
            s.AddNote(stem, 0x8004);
            beam->AssociateDirect(stem);
            if (i == 0) {
                first = stem;
                s.AddNote(s.AddStem(event, 1, kQuarter, c.quarterDots), c.quarterPitch);
            }
            position += 600;
        }
        s.AddNote(s.AddStem(s.AddEvent(m, position), 0, kQuarter, 1), 0x8004);
        s.staff()->CheckLongSymbols();
        m->SetupTimePositions(false);
        const bool changed = m->PostRecogSharedHeadDots(&s.op());
        EXPECT_EQ(first->GetNumDots(), c.firstDotsAfter);
        EXPECT_EQ(changed, c.firstDotsAfter == 0);
    }
}

// A bar of 4/4 whose last beat and a half hold, in the upper voice, three
// beamed eighths whose first head a dotted quarter of the lower voice
// shares, after a half and an eighth rest in each voice; the page prints one
// dot beside that head, read for both.  The group begins off the beat, but
// it runs past the bar's end by exactly the dot: the dot is the quarter's.
// Where the eighths end inside the bar, the quarter is on another head, or
// the eighth alone is read dotted, the dots stay as read.
TEST(MeasureRecogCleanup, TheDotOfAHeadABeamedGroupRunningPastTheBarSharesIsTheLongerNotes)
{
    struct Case
    {
        const char* name;
        int eighths;        // the beamed eighths from the shared head
        int quarterPitch;
        int quarterDots;    // as read
        int eighthDotsAfter;
    };
    const Case cases[] = {
        {"three eighths on the dotted quarter's head", 3, 0x8004, 1, 0},
        {"two eighths, ending inside the bar", 2, 0x8004, 1, 1},
        {"the dotted quarter on another head", 3, 0x8000, 1, 1},
        {"the quarter read without the dot", 3, 0x8004, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        CTimeSignatureChunk* time = CTimeSignatureChunk::InsertTimeSignature(nullptr, s.system(0), s.NewID());
        time->Set(4, 4, false);
        CMeasure* m = s.measure(0);
        CVerticalEventChunk* opening = s.AddEvent(m, 100);
        s.AddNote(s.AddStem(opening, 0, kHalf), 0x8006);
        s.AddNote(s.AddStem(opening, 1, kHalf), 0x8000);
        CVerticalEventChunk* rests = s.AddEvent(m, 700);
        s.AddRestTo(rests, 0, kEighth);
        s.AddRestTo(rests, 1, kEighth);
        CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, s.staff());
        int position = 1300;
        CStemChunk* first = nullptr;
        CStemChunk* quarter = nullptr;
        for (int i = 0; i < c.eighths; ++i) {
            CVerticalEventChunk* event = s.AddEvent(m, position);
            CStemChunk* stem = s.AddStem(event, 0, kEighth, i == 0 ? 1 : 0);
            s.AddNote(stem, 0x8004);
            beam->AssociateDirect(stem);
            if (i == 0) {
                first = stem;
                quarter = s.AddStem(event, 1, kQuarter, c.quarterDots);
                s.AddNote(quarter, c.quarterPitch);
            }
            position += 600;
        }
        s.staff()->CheckLongSymbols();
        m->SetupTimePositions(false);
        const bool moves = c.eighthDotsAfter == 0;
        const auto change = [&] {
            s.op().BeginOperation(0);
            EXPECT_EQ(m->PostRecogSharedHeadDots(&s.op()), moves);
            s.op().FinishOperation();
        };
        if (moves)
            s.ExpectUndoAndRedo(change);
        else
            change();
        EXPECT_EQ(first->GetNumDots(), c.eighthDotsAfter);
        EXPECT_EQ(quarter->GetNumDots(), c.quarterDots);
        if (moves)
            EXPECT_EQ(m->GetContentTimeWidth(), static_cast<uint32_t>(time->GetTimeDuration()));
    }
}

// One voice of a measure written as tokens: a value (4, 8, 16; "r" before
// it a rest), "[" before it beginning a beam and "]" after it ending one,
// "t" before a note putting it in a printed triplet (3 in the time of 2)
// with the notes marked so next to it.
struct VoiceLine
{
    std::vector<CDurationChunk*> chunks;
    std::vector<bool> printed;
};

VoiceLine WriteVoice(ChunkScore& s, CMeasure* m, const std::string& line)
{
    VoiceLine made;
    std::vector<CDurationChunk*> triplet;
    CBeamChunkData* beam = nullptr;
    int position = 100;
    std::size_t from = 0;
    while (from < line.size()) {
        std::size_t to = line.find(' ', from);
        if (to == std::string::npos)
            to = line.size();
        std::string token = line.substr(from, to - from);
        from = to + 1;
        if (token.empty())
            continue;
        const bool printed = token[0] == 't';
        if (printed)
            token.erase(0, 1);
        const bool begins = token[0] == '[';
        if (begins)
            token.erase(0, 1);
        const bool rest = token[0] == 'r';
        if (rest)
            token.erase(0, 1);
        const bool ends = token.back() == ']';
        if (ends)
            token.pop_back();
        const ENF_DURATION value = token == "4" ? kQuarter : token == "8" ? kEighth : k16th;
        CVerticalEventChunk* event = s.AddEvent(m, position);
        position += 600;
        CDurationChunk* chunk = nullptr;
        if (rest) {
            chunk = s.AddRestTo(event, 0, value);
        } else {
            CStemChunk* stem = s.AddStem(event, 0, value);
            s.AddNote(stem, 0x8004);
            chunk = stem;
        }
        if (begins)
            beam = CBeamChunkData::CreateBeam(nullptr, s.staff());
        if (beam != nullptr && !rest)
            beam->AssociateDirect(static_cast<CStemChunk*>(chunk));
        if (ends)
            beam = nullptr;
        made.chunks.push_back(chunk);
        made.printed.push_back(printed);
        if (printed)
            triplet.push_back(chunk);
        const bool more = from < line.size() && line[from] == 't';
        if (!triplet.empty() && (!printed || !more)) {
            s.op().BeginOperation(0);
            CTupletChunkData* tuplet = CTupletChunkData::Create(&s.op(), m, triplet.front()->GetVe()->GetLogicalPos() - 1,
                                                                m, triplet.back()->GetVe()->GetLogicalPos() + 1);
            EXPECT_NE(tuplet, nullptr);
            if (tuplet != nullptr) {
                tuplet->ChangeVoice(&s.op(), 0);
                tuplet->SetData(&s.op(), 3, 2, CTupletChunkData::GetStringFor(2, 3));
            }
            s.op().FinishOperation();
            triplet.clear();
        }
    }
    s.staff()->CheckLongSymbols();
    m->SetupTimePositions(false);
    return made;
}

// A group of triplets the page leaves unmarked may begin or end with a rest
// outside its beam, or be a run of equal values within a longer beam; in
// compound time only groups shorter than the time's unit are triplets.  The
// bar's time decides: the voice overfills it by exactly the groups' third.
TEST(MeasureRecogCleanup, ImpliedTripletsBeginWithARestOrRunWithinALongerBeam)
{
    struct Case
    {
        const char* name;
        int beats, beatType;
        const char* line;
        int inTriplets;  // chunks of the voice in triplets afterwards
    };
    const Case cases[] = {
        {"4/4, sextuplets of sixteenths each begun by a rest", 4, 4,
         "r16 [16 16 16 16 16] r16 [16 16 16 16 16] r16 [16 16 16 16 16] r16 [16 16 16 16 16]", 24},
        {"2/4, eighth triplets begun by a rest", 2, 4, "r8 [8 8] r8 [8 8]", 6},
        {"2/4, eighth triplets ended by a rest", 2, 4, "[8 8] r8 [8 8] r8", 6},
        {"2/4, a rest of another value joins no group", 2, 4, "r16 [8 8] r16 [8 8]", 0},
        {"3/4, runs of three sixteenths beamed to eighths", 3, 4,
         "[8 16 16 16] [16 16 16 8] [16 16 16 16 16 16]", 12},
        {"2/4, twelve sixteenths under one beam", 2, 4, "[16 16 16 16 16 16 16 16 16 16 16 16]", 12},
        {"4/4, runs of two sixteenths make no triplets", 4, 4, "[8 16 16] [8 16 16] [8 16 16] [8 16 16] 4", 0},
        {"6/8, sixteenth triplets after a printed one, one begun by a rest", 6, 8,
         "8 4 r16 [16 16] [16 16 16] t[16 t16 t16]", 9},
        {"6/8, groups of three eighths are the beats", 6, 8, "[8 8 8] [8 8 8] [8 8 8]", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        CTimeSignatureChunk* time = CTimeSignatureChunk::InsertTimeSignature(nullptr, s.system(0), s.NewID());
        time->Set(c.beats, c.beatType, false);
        CMeasure* m = s.measure(0);
        const VoiceLine voice = WriteVoice(s, m, c.line);
        int printed = 0;
        for (bool p : voice.printed)
            printed += p ? 1 : 0;
        EXPECT_EQ(m->PostRecogImpliedTriplets(&s.op()), c.inTriplets > printed);
        int inTriplets = 0;
        for (const CDurationChunk* chunk : voice.chunks)
            inTriplets += chunk->GetTupletCount() != 0 ? 1 : 0;
        EXPECT_EQ(inTriplets, c.inTriplets);
        if (c.inTriplets > printed)
            EXPECT_EQ(m->GetContentTimeWidth(), static_cast<uint32_t>(time->GetTimeDuration()));
    }
}

// A printed triplet that leaves its voice short of the bar, where its notes
// as written fill the bar exactly, took a number that belonged to another
// stave's group: it is taken away.  One whose range took in part of a
// beamed group, or a note outside its groups, is set over the whole groups
// it touches where they fill the bar.  A triplet whose voice fits, or that
// mends nothing, stays.
TEST(MeasureRecogCleanup, ATripletOffItsBarIsTakenAwayOrSetOverItsWholeGroups)
{
    struct Case
    {
        const char* name;
        int beats, beatType;
        const char* line;
        const char* after;  // each chunk in a tuplet afterwards (1) or not (0)
    };
    const Case cases[] = {
        {"6/8, the second group of eighths marked", 6, 8, "[8 8 8] t[8 t8 t8]", "000000"},
        {"2/4, a triplet and a quarter that fit", 2, 4, "t[8 t8 t8] 4", "1110"},
        {"4/4, short with the triplet and without it", 4, 4, "t[8 t8 t8] 4", "1110"},
        {"4/4, a triplet over six eighths read a note late", 4, 4, "[8 t8 t8] t[8 t8 t8] t4 r4", "11111100"},
        {"4/4, over part of a group of four whose notes fit without it", 4, 4, "[8 t8 t8 t8] 4 4", "000000"},
        {"4/4, read a note late where the groups do not fit either", 4, 4, "[8 t8 t8] t[8 t8 t8] t4 4 4",
         "011111100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        CTimeSignatureChunk* time = CTimeSignatureChunk::InsertTimeSignature(nullptr, s.system(0), s.NewID());
        time->Set(c.beats, c.beatType, false);
        CMeasure* m = s.measure(0);
        const VoiceLine voice = WriteVoice(s, m, c.line);
        std::string before, after;
        for (std::size_t i = 0; i < voice.chunks.size(); ++i)
            before += voice.printed[i] ? '1' : '0';
        const bool changed = before != c.after;
        EXPECT_EQ(m->PostRecogFitTupletsToTheBar(&s.op()), changed);
        for (const CDurationChunk* chunk : voice.chunks)
            after += chunk->GetTupletCount() == 1 ? '1' : chunk->GetTupletCount() == 0 ? '0' : '?';
        EXPECT_EQ(after, c.after);
        if (changed)
            EXPECT_EQ(m->GetContentTimeWidth(), static_cast<uint32_t>(time->GetTimeDuration()));
    }
}

} // namespace
} // namespace qn
