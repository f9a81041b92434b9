// Time positions of a measure's vertical events, grace notes, events
// spread by time, and the rhythm check.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/StaffCheckBatch.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// What one voice of an event holds.
struct Voice
{
    int voice;
    ENF_DURATION value;
    bool rest = false;
    int dots = 0;
};

class MeasureTimeTest : public ::testing::Test
{
protected:
    CMeasure* Measure(int staff = 0) { return doc.manager().GetFirstSystem()->GetMeasureRef(staff); }
    CSystem* System() { return doc.manager().GetFirstSystem(); }

    void SetSignature(int numerator, int denominator)
    {
        signature = std::make_unique<CTimeSignatureChunk>(numerator, denominator);
        System()->SetTimeSignatureDirect(signature.get());
    }

    // An event at the next position with the voices, optionally a grace event.
    CVerticalEventChunk* Event(const std::vector<Voice>& voices, int grace = kGraceNone, int staff = 0)
    {
        position += 100;
        CVerticalEventChunk* event = doc.AddEvent(Measure(staff), position);
        event->SetGraceTypeDirect(grace);
        for (const Voice& v : voices) {
            if (!v.rest) {
                doc.AddStem(event, v.voice, v.value, v.dots);
                continue;
            }
            auto* rest = new CRestChunk(doc.NewID(), v.value, v.dots);
            rest->SetVoice(v.voice);
            if (!rest->InsertSelfToVE(event))
                delete rest;
        }
        return event;
    }

    std::vector<int> Times(const std::vector<CVerticalEventChunk*>& events)
    {
        Measure()->SetupTimePositions(false);
        std::vector<int> times;
        for (const CVerticalEventChunk* event : events)
            times.push_back(event->GetTimePos());
        return times;
    }

    ~MeasureTimeTest() override { System()->SetTimeSignatureDirect(nullptr); }

    ChunkScore doc;
    std::unique_ptr<CTimeSignatureChunk> signature;
    int position = 0;
};

TEST_F(MeasureTimeTest, QuartersFollowEachOtherAndFillTheMeasure)
{
    SetSignature(4, 4);
    std::vector<CVerticalEventChunk*> events;
    for (int i = 0; i < 4; ++i)
        events.push_back(Event({{0, kQuarter}}));
    EXPECT_EQ(Times(events), (std::vector<int>{0, 43008, 86016, 129024}));
    EXPECT_EQ(Measure()->GetContentTimeWidth(), 172032u);
    EXPECT_EQ(System()->GetFullTime(), 172032);
    EXPECT_FALSE(Measure()->HasErrors());
}

TEST_F(MeasureTimeTest, AWholeRestCountsForTheMeasureLengthAtMost)
{
    SetSignature(3, 4);
    const std::vector<CVerticalEventChunk*> events{Event({{0, kWhole, true}})};
    EXPECT_EQ(Times(events), (std::vector<int>{0}));
    EXPECT_EQ(Measure()->GetContentTimeWidth(), 129024u);
    // Without a time signature it counts whole.
    System()->SetTimeSignatureDirect(nullptr);
    EXPECT_EQ(Times(events), (std::vector<int>{0}));
    EXPECT_EQ(Measure()->GetContentTimeWidth(), 172032u);
}

struct ReferenceCase
{
    const char* name;
    std::vector<Voice> first;
    std::vector<Voice> second;
    std::vector<int> times;
};

class ReferenceEvent : public MeasureTimeTest, public ::testing::WithParamInterface<ReferenceCase>
{
};

TEST_P(ReferenceEvent, PlacesTheNextEvent)
{
    const ReferenceCase& c = GetParam();
    const std::vector<CVerticalEventChunk*> events{Event(c.first), Event(c.second)};
    EXPECT_EQ(Times(events), c.times);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceEvent,
    ::testing::Values(
        // Voice 2 has not started yet: it begins at the earliest end among
        // the reference event's voices.
        ReferenceCase{"ALoneVoiceStartsAtTheEarliestEnd", {{0, kHalf}, {1, kQuarter}}, {{2, kQuarter}}, {0, 43008}},
        ReferenceCase{"AStemIsTheReference", {{0, kHalf}}, {{1, kQuarter}}, {0, 86016}},
        ReferenceCase{"AHalfRestIsNeverTheReference", {{0, kHalf, true}}, {{1, kQuarter}}, {0, 0}},
        ReferenceCase{"AQuarterRestIsTheReference", {{0, kQuarter, true}}, {{1, kQuarter}}, {0, 43008}},
        // An event of long rests only starts at its highest voice's cursor.
        ReferenceCase{"LongRestsStartAtTheirOwnCursor", {{0, kQuarter}, {1, kHalf}}, {{1, kHalf, true}}, {0, 86016}}),
    qn::test::CaseName<ReferenceCase>);

// An acciaccatura lasts two fifths of its note value: an eighth 8601.
TEST_F(MeasureTimeTest, AcciaccaturasSitJustBeforeTheirMainNote)
{
    SetSignature(4, 4);
    Event({{0, kQuarter}});
    Event({{0, kQuarter}});
    CVerticalEventChunk* first = Event({{0, kEighth}}, kGraceAcciaccatura);
    CVerticalEventChunk* second = Event({{0, kEighth}}, kGraceAcciaccatura);
    CVerticalEventChunk* main = Event({{0, kQuarter}});
    EXPECT_EQ(Times({first, second, main}), (std::vector<int>{86016 - 8601, 86016 - 8601, 86016}));
    EXPECT_EQ(main->GetAppoggiaturaShift(), 0);
}

TEST_F(MeasureTimeTest, AnAcciaccaturaBeforeTheFirstNoteHasNoTime)
{
    CVerticalEventChunk* grace = Event({{0, kEighth}}, kGraceAcciaccatura);
    CVerticalEventChunk* main = Event({{0, kQuarter}});
    EXPECT_EQ(Times({grace, main}), (std::vector<int>{-1, 0}));
}

TEST_F(MeasureTimeTest, AnAppoggiaturaSoundsOnTheBeatAndDelaysItsMainNote)
{
    SetSignature(4, 4);
    Event({{0, kQuarter}});
    CVerticalEventChunk* grace = Event({{0, k16th}}, kGraceAppoggiatura);
    CVerticalEventChunk* main = Event({{0, kQuarter}});
    EXPECT_EQ(Times({grace, main}), (std::vector<int>{43008, 53760}));
    EXPECT_EQ(main->GetAppoggiaturaShift(), 10752);
    // The rhythm is judged from where the main note stood before.
    Event({{0, kHalf}});
    Measure()->SetupTimePositions(false);
    EXPECT_FALSE(Measure()->HasErrors());
    // An appoggiatura without a voice 0 delays nothing.
    CVerticalEventChunk* empty = Event({{1, k16th}}, kGraceAppoggiatura);
    CVerticalEventChunk* last = Event({{1, kQuarter}});
    Measure()->SetupTimePositions(false);
    EXPECT_EQ(empty->GetTimePos(), -1);
    EXPECT_EQ(last->GetAppoggiaturaShift(), 0);
}

TEST_F(MeasureTimeTest, EventsAreSpreadOverTheMeasureByTime)
{
    SetSignature(4, 4);
    CVerticalEventChunk* first = Event({{0, kHalf, false, 1}});
    CVerticalEventChunk* second = Event({{0, kEighth}});
    CVerticalEventChunk* third = Event({{0, kEighth}});
    Measure()->ArrangeVerticalEvents();
    EXPECT_EQ(third->GetTimePos(), 150528);
    EXPECT_EQ(first->GetLogicalPos(), 0);
    EXPECT_EQ(second->GetLogicalPos(), 24576);
    EXPECT_EQ(third->GetLogicalPos(), 28672);
}

TEST_F(MeasureTimeTest, AMeasureWithoutLengthKeepsItsPositions)
{
    CVerticalEventChunk* first = Event({});
    CVerticalEventChunk* second = Event({});
    Measure()->ArrangeVerticalEvents();
    EXPECT_EQ(Measure()->GetContentTimeWidth(), 0u);
    EXPECT_EQ(first->GetLogicalPos(), 100);
    EXPECT_EQ(second->GetLogicalPos(), 200);
}

// ---------------------------------------------------------------------------
// The rhythm check

struct LengthCase
{
    const char* name;
    int numerator, denominator;
    bool error;
};

class LockedLength : public MeasureTimeTest, public ::testing::WithParamInterface<LengthCase>
{
};

TEST_P(LockedLength, IsCheckedWithATolerance)
{
    const LengthCase& c = GetParam();
    SetSignature(c.numerator, c.denominator);
    for (int i = 0; i < 4; ++i)
        Event({{0, kQuarter}});
    Measure()->SetupTimePositions(false);
    EXPECT_EQ(Measure()->HasErrors(), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LockedLength,
    ::testing::Values(LengthCase{"FourQuartersIn4_4", 4, 4, false},
                      LengthCase{"FourQuartersIn3_4", 3, 4, true},
                      // Signatures whose lengths are 172028 and 172027.
                      LengthCase{"FourUnitsShortIsAccepted", 43007, 43008, false},
                      LengthCase{"FiveUnitsShortIsNot", 34406, 34407, true}),
    qn::test::CaseName<LengthCase>);

TEST_F(MeasureTimeTest, AGapInAVoiceIsAnErrorButALoneShortRestResynchronises)
{
    SetSignature(4, 4);
    Event({{0, kQuarter}});
    CVerticalEventChunk* late = Event({{0, kEighth}});
    Measure()->SetupTimePositions(false);
    late->SetTimePos(150528);  // a gap after the quarter
    EXPECT_TRUE(Measure()->CheckForErrors(nullptr));
    late->SetTimePos(43009);
    EXPECT_TRUE(Measure()->CheckForErrors(nullptr));  // one unit is enough

    ChunkScore other;
    signature = std::make_unique<CTimeSignatureChunk>(4, 4);
    CMeasure* measure = other.manager().GetFirstSystem()->GetMeasureRef(0);
    other.manager().GetFirstSystem()->SetTimeSignatureDirect(signature.get());
    other.AddStem(other.AddEvent(measure, 100), 0, kQuarter);
    CVerticalEventChunk* restEvent = other.AddEvent(measure, 200);
    auto* rest = new CRestChunk(other.NewID(), kEighth, 0);
    ASSERT_TRUE(rest->InsertSelfToVE(restEvent));
    measure->SetupTimePositions(false);
    restEvent->SetTimePos(150528);
    EXPECT_FALSE(measure->CheckForErrors(nullptr));
    other.manager().GetFirstSystem()->SetTimeSignatureDirect(nullptr);
    System()->SetTimeSignatureDirect(nullptr);
}

TEST_F(MeasureTimeTest, AMeasureOfOneWholeRestIsNeverInError)
{
    SetSignature(3, 8);
    Event({{0, kWhole, true}});
    Measure()->SetupTimePositions(false);
    EXPECT_FALSE(Measure()->HasErrors());
}

TEST_F(MeasureTimeTest, AnUnlockedSystemMarksAllItsMeasures)
{
    SetSignature(4, 4);
    doc.manager().InsertNewStaff(0u, kStaffNormal, 1);
    doc.manager().InsertNewMeasuresToStaff(1, nullptr, nullptr);
    System()->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
    for (int i = 0; i < 4; ++i)
        Event({{0, kQuarter}});
    for (int i = 0; i < 3; ++i)
        Event({{0, kQuarter}}, kGraceNone, 1);
    System()->SetupTimePositions();
    System()->SetupTimePositions();
    EXPECT_EQ(System()->GetFullTime(), 172032);
    EXPECT_TRUE(Measure(0)->HasErrors());
    EXPECT_TRUE(Measure(1)->HasErrors());
    EXPECT_TRUE(System()->HasErrorsOver(1));
    EXPECT_FALSE(System()->HasErrorsOver(0));
    // A measure above in error makes the one below wrong at once; alone,
    // the short measure only disagrees with its system.
    bool systemWide = false;
    EXPECT_TRUE(Measure(1)->CheckForErrors(&systemWide));
    Measure(0)->SetHasErrorsDirect(false);
    EXPECT_FALSE(Measure(1)->CheckForErrors(&systemWide));
    EXPECT_TRUE(systemWide);
    // Locked, only the short measure is wrong.
    System()->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 1);
    System()->SetupTimePositions();
    EXPECT_FALSE(Measure(0)->HasErrors());
    EXPECT_TRUE(Measure(1)->HasErrors());
}

TEST_F(MeasureTimeTest, AFirstMeasureShorterThanItsBarIsAPickupOfWhatMostStavesHold)
{
    constexpr int kQuarterTime = 43008;
    struct Case
    {
        const char* name;
        std::vector<int> eighths;  // each staff holds in the first measure
        int pickup;                 // in eighths
    };
    const Case cases[] = {
        {"every staff a quarter", {2, 2, 2}, 2},
        {"one staff holds more, one less", {2, 3, 2, 1}, 2},
        {"two lengths as common: the shorter", {3, 2}, 2},
        {"an empty staff has no say", {3, 0}, 3},
        {"a staff fills the bar: no pickup", {6, 2}, 0},
        {"nothing at all: no pickup", {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore score(2);
        std::unique_ptr<CTimeSignatureChunk> time = std::make_unique<CTimeSignatureChunk>(3, 4);
        CSystem* first = score.manager().GetFirstSystem();
        first->SetTimeSignatureDirect(time.get());
        score.system(1)->SetTimeSignatureDirect(time.get());
        for (size_t staff = 1; staff < c.eighths.size(); ++staff)
            score.AddStaff();
        for (size_t staff = 0; staff < c.eighths.size(); ++staff)
            for (int i = 0; i < c.eighths[staff]; ++i)
                score.AddStem(score.AddEvent(score.measureOf(static_cast<int>(staff), 0), 100 + 100 * i), 0,
                              kEighth);
        EXPECT_EQ(first->GetPickupTime(), static_cast<uint32_t>(c.pickup * kQuarterTime / 2));
        // Only the first system of a part can be a pickup.
        EXPECT_EQ(score.system(1)->GetPickupTime(), 0u);
        first->SetTimeSignatureDirect(nullptr);
        score.system(1)->SetTimeSignatureDirect(nullptr);
    }
}

TEST_F(MeasureTimeTest, OssiaAndRepeatedMeasuresAreNeverInError)
{
    SetSignature(4, 4);
    Event({{0, kQuarter}});
    Measure()->SetRepeatLastMeasureDirect(true);
    Measure()->SetupTimePositions(false);
    EXPECT_FALSE(Measure()->HasErrors());
    Measure()->SetRepeatLastMeasureDirect(false);
    doc.manager().GetStaffRef(0)->SetKind(kStaffOssiaAbove);
    Measure()->SetupTimePositions(false);
    EXPECT_FALSE(Measure()->HasErrors());
    doc.manager().GetStaffRef(0)->SetKind(kStaffNormal);
    System()->SetMultiRest(2);
    Measure()->SetupTimePositions(false);
    EXPECT_FALSE(Measure()->HasErrors());
}

// ---------------------------------------------------------------------------
// Between time and position

class MeasurePositionTest : public MeasureTimeTest
{
protected:
    // Events at the positions with the times given by hand.
    std::vector<CVerticalEventChunk*> Events(const std::vector<std::pair<int, int>>& placed)
    {
        std::vector<CVerticalEventChunk*> events;
        for (const auto& p : placed)
            events.push_back(doc.AddEvent(Measure(), p.first));
        for (std::size_t i = 0; i < placed.size(); ++i)
            events[i]->SetTimePos(placed[i].second);
        return events;
    }
};

TEST_F(MeasurePositionTest, AnEmptyMeasureIsLinear)
{
    SetSignature(4, 4);
    EXPECT_EQ(Measure()->GetLogPosForTimePos(0), 0);
    EXPECT_EQ(Measure()->GetLogPosForTimePos(86016), 16384);
    EXPECT_EQ(Measure()->GetLogPosForTimePos(172032), 32768);
    EXPECT_EQ(Measure()->GetLogPosForTimePosDirect(129024), 24576);
    EXPECT_EQ(Measure()->GetTimePosForLogPosDirect(24576), 129024);
    EXPECT_EQ(Measure()->GetTimeWidth(), 172032);
}

TEST_F(MeasurePositionTest, TimesBetweenEventsAreInterpolated)
{
    SetSignature(4, 4);
    Events({{4000, 0}, {20000, 86016}});
    EXPECT_EQ(Measure()->GetLogPosForTimePos(43008), 12000);
    EXPECT_EQ(Measure()->GetLogPosForTimePos(129024), 26384);
    EXPECT_EQ(Measure()->GetLogPosForTimePos(86016), 20000);
    EXPECT_EQ(Measure()->GetXPosForTimePos(43008), 12000);
}

TEST_F(MeasurePositionTest, EventsSharingATimeGiveTheirMiddleOrTheFirst)
{
    SetSignature(4, 4);
    Events({{1000, 43008}, {1500, 43008}});
    EXPECT_EQ(Measure()->GetLogPosForTimePos(43008), 1250);
    EXPECT_EQ(Measure()->GetXPosForTimePos(43008), 1000);
}

TEST_F(MeasurePositionTest, AFirstEventAtTimeZeroPlacesSymbolsAtZero)
{
    Events({{500, 0}});
    EXPECT_EQ(Measure()->GetXPosForTimePos(0), 0);
}

struct PercentCase
{
    const char* name;
    int numerator, denominator;  // 0: no time signature
    double fraction;
    int time;
};

class PercentTime : public MeasurePositionTest, public ::testing::WithParamInterface<PercentCase>
{
};

TEST_P(PercentTime, FindsTheEventAtTheRoundedUpTime)
{
    const PercentCase& c = GetParam();
    if (c.numerator != 0)
        SetSignature(c.numerator, c.denominator);
    const std::vector<CVerticalEventChunk*> events = Events({{100, c.time - 1}, {200, c.time}, {300, c.time}});
    EXPECT_EQ(Measure()->FindVEforPercentTime(c.fraction, false), events[1]);
    EXPECT_EQ(Measure()->FindVEforPercentTime(c.fraction, true), events[2]);
}

INSTANTIATE_TEST_SUITE_P(Cases, PercentTime,
                         ::testing::Values(PercentCase{"HalfOf3_4", 3, 4, 0.5, 64512},
                                           PercentCase{"HalfWithoutSignature", 0, 0, 0.5, 86016},
                                           PercentCase{"ATenthIsRoundedUp", 4, 4, 0.1, 17204},
                                           PercentCase{"AHairAboveThreeFifthsOf5_4IsTheWholeTime", 5, 4,
                                                       (120.0 / 600.0) * (384.0 / 128.0), 129024}),
                         qn::test::CaseName<PercentCase>);

TEST_F(MeasurePositionTest, EventsAreFoundByPositionAndTheNearestEarlierWinsATie)
{
    const std::vector<CVerticalEventChunk*> events = Events({{100, 0}, {300, 43008}, {500, 86016}});
    events[1]->SetGraceTypeDirect(kGraceAcciaccatura);
    EXPECT_EQ(Measure()->FindClosestVerticalEvent(200, 0), events[0]);
    EXPECT_EQ(Measure()->FindClosestVerticalEvent(200, 1), events[1]);
    EXPECT_EQ(Measure()->FindClosestVerticalEvent(200, -1), events[0]);
    EXPECT_EQ(Measure()->FindVEforLogical(300, false, false), events[1]);
    EXPECT_EQ(Measure()->FindVEforLogical(300, true, false), nullptr);
    EXPECT_EQ(Measure()->FindVEforTime(86016, true), events[2]);
    EXPECT_EQ(Measure()->FindVEforTime(1, false), nullptr);
}

TEST_F(MeasurePositionTest, AFullRestIsALoneWholeRest)
{
    CVerticalEventChunk* event = Event({{1, kWhole, true}});
    EXPECT_EQ(Measure()->GetFullRest(), event->GetVoiceChunk(1));
    Event({{0, kQuarter}});
    EXPECT_EQ(Measure()->GetFullRest(), nullptr);

    ChunkScore other;
    auto* half = new CRestChunk(other.NewID(), kHalf, 0);
    ASSERT_TRUE(half->InsertSelfToVE(other.AddEvent(other.measure(), 0)));
    EXPECT_EQ(other.measure()->GetFullRest(), nullptr);
}

TEST_F(MeasurePositionTest, EventsMoveUndoablyToTheReferenceMeasuresPositions)
{
    SetSignature(4, 4);
    std::vector<CVerticalEventChunk*> events;
    for (int i = 0; i < 4; ++i)
        events.push_back(Event({{0, kQuarter}}));
    // With no reference events, times map linearly onto the measure.
    ChunkScore empty;
    const CMeasure* reference = empty.measure();
    doc.ExpectUndoAndRedo([&] {
        doc.op().BeginOperation(0);
        Measure()->SetupLogicalPositions(&doc.op(), reference);
        doc.op().FinishOperation();
    });
    EXPECT_EQ(events[1]->GetLogicalPos(), 8192);
    EXPECT_EQ(events[3]->GetLogicalPos(), 24576);
}

TEST_F(MeasurePositionTest, ANoteheadIsNineEighthsOfALineDistance)
{
    System()->SetFavouriteWidth(10668);
    // 609 x 9 / 8 = 685 page units of a 10668 wide measure; the current
    // one of the inside the line's zones leave, truncated.
    EXPECT_EQ(Measure()->GetNoteheadWidthInLogicalUnits_Favourite(), 2104);
    const int inside = 10668 - System()->GetBeginZone() - System()->GetEndingZone();
    ASSERT_GT(System()->GetBeginZone(), 0);
    EXPECT_EQ(Measure()->GetNoteheadWidthInLogicalUnits_Current(), 685 * 32768 / inside);
    System()->SetZones(0, 0);
    EXPECT_EQ(Measure()->GetNoteheadWidthInLogicalUnits_Current(), 2104);
    System()->SetZones(6000, 5000);  // nothing left inside
    EXPECT_EQ(Measure()->GetNoteheadWidthInLogicalUnits_Current(), 0);
}

} // namespace
} // namespace qn


namespace qn {
namespace {

TEST_F(MeasureTimeTest, ABeamedGroupOfAppoggiaturasSoundsOneAfterTheOther)
{
    SetSignature(4, 4);
    Event({{0, kQuarter}});
    std::vector<CVerticalEventChunk*> graces;
    for (int i = 0; i < 3; ++i)
        graces.push_back(Event({{0, k16th}}, kGraceAppoggiatura));
    CVerticalEventChunk* main = Event({{0, kQuarter}});
    CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, Measure()->GetStaff());
    ASSERT_NE(beam, nullptr);
    for (CVerticalEventChunk* grace : graces)
        beam->AssociateDirect(grace->GetVoiceChunk(0));
    EXPECT_EQ(Times({graces[0], graces[1], graces[2], main}), (std::vector<int>{43008, 53760, 64512, 75264}));
    EXPECT_EQ(main->GetAppoggiaturaShift(), 32256);
}

} // namespace
} // namespace qn


namespace qn {
namespace {

using namespace test;

// The rhythm errors of the first system's measures, staff by staff.
std::string ErrorsOf(CScore& score)
{
    std::string errors;
    const CSystem* system = score.GetPart(0)->GetSystemManager()->GetFirstSystem();
    for (int staff = 0; staff < system->GetNumOfMeasures(); ++staff)
        errors += system->GetMeasureRef(staff)->HasErrors() ? '1' : '0';
    return errors;
}

struct TwoStavesCase
{
    const char* name;
    int upperQuarters, lowerQuarters;
    const char* errors;
};

class UnlockedTwoStaves : public ::testing::TestWithParam<TwoStavesCase>
{
};

// Without a time signature every measure of the system must last as long
// as its longest: filed in one batch, as an import files them, the staves
// are checked against the full time of both, as a reload of the save
// checks them, whichever staff is the longer.
TEST_P(UnlockedTwoStaves, AreCheckedAgainstTheLongerAfterABatchAsAfterAReload)
{
    const TwoStavesCase& c = GetParam();
    ChunkScore s;
    s.AddStaff();
    {
        const CStaffCheckBatch batch(&s.manager());
        for (int i = 0; i < c.upperQuarters; ++i)
            s.AddStem(s.AddEvent(s.measureOf(0), 100 * (i + 1)), 0, kQuarter);
        for (int i = 0; i < c.lowerQuarters; ++i)
            s.AddStem(s.AddEvent(s.measureOf(1), 100 * (i + 1)), 0, kQuarter);
    }
    EXPECT_EQ(ErrorsOf(s.score()), c.errors) << "after the batch";
    CQuillatone4Doc reloaded;
    ASSERT_TRUE(LoadScore(reloaded, SaveBytes(s.score())).loaded);
    EXPECT_EQ(ErrorsOf(*reloaded.GetScore()), c.errors) << "after a reload";
}

INSTANTIATE_TEST_SUITE_P(Cases, UnlockedTwoStaves,
                         ::testing::Values(TwoStavesCase{"TheUpperShorter", 1, 2, "11"},
                                           TwoStavesCase{"TheLowerShorter", 2, 1, "11"},
                                           TwoStavesCase{"BothAsLong", 2, 2, "00"}),
                         qn::test::CaseName<TwoStavesCase>);

} // namespace
} // namespace qn
