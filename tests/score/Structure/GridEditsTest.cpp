// Edits of the grid as a whole: multi-measure rests turned back into bars,
// scaling, staves and measures deleted with everything undo needs, and new
// staves made after a model staff.  Every change is checked through whole
// saves before it, after its undo and after its redo; the same change
// through an operator without history must leave the same score.
#include "../Chunks/ChunkTestSupport.h"
#include "../Pagging/ContextStaffSupport.h"

#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Operations/StaffValueOperations.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Settings/Voices.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

namespace qn {
namespace {

using namespace test;

constexpr uint32_t kRest = 0x72657374;  // 'rest'

// The rest of voice 0 of the measure's only vertical event.
const CDurationChunk* WholeRestOf(const CMeasure* measure)
{
    const CMeasureChunk* first = measure->GetFirstChunk(CVerticalEventChunk::kType);
    if (first == nullptr || measure->GetNextChunk(first, CVerticalEventChunk::kType) != nullptr)
        return nullptr;
    const auto* event = static_cast<const CVerticalEventChunk*>(first);
    const CDurationChunk* rest = event->GetVoiceChunk(0);
    return rest != nullptr && rest->GetType() == kRest ? rest : nullptr;
}

// ---------------------------------------------------------------------------
// Multi-measure rests

// Two staves, two systems; the first stands for three bars and its end
// barline is a double one, the first staff holds a note in the second.
void BuildMultiRest(ChunkScore& s)
{
    s.AddStaff();
    s.manager().InsertNewSystem(1, CSystem::kDefaultWidth, 1);
    s.manager().GetSystemRef(0)->SetMultiRest(3);
    s.manager().GetSystemRef(0)->GetEndBarline()->SetPropertyDirect(kBarlineParamType, kBarlineDouble);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 8000), 0), 0x8004);
    s.Settle();
}

TEST(GridEditsTest, AMultiRestOfThreeBecomesThreeBarsWithWholeRests)
{
    ChunkScore s;
    BuildMultiRest(s);
    const uint32_t n = s.doc.GetIdGenerator().m_nLastID;
    const uint32_t endBarline = s.manager().GetSystemRef(0)->GetEndBarline()->GetID();
    s.ExpectUndoAndRedo([&] { s.manager().ConvertMultiRestsToMeasures(&s.op()); });

    ASSERT_EQ(s.manager().GetNumOfSystems(), 4u);
    for (unsigned long i = 0; i < 3; ++i) {
        SCOPED_TRACE("system " + std::to_string(i));
        const CSystem* system = s.manager().GetSystemRef(i);
        EXPECT_EQ(system->GetMultiRest(), 0);
        EXPECT_EQ(system->GetNumber(), static_cast<int>(i) + s.manager().GetFirstMeasureNumber());
        for (int staff = 0; staff < 2; ++staff) {
            const CMeasure* measure = system->GetMeasureRef(staff);
            EXPECT_TRUE(measure->IsVisible());
            const CDurationChunk* rest = WholeRestOf(measure);
            ASSERT_NE(rest, nullptr) << "staff " << staff;
            EXPECT_EQ(rest->GetDuration(), kWhole);
            EXPECT_EQ(rest->GetVe()->GetLogicalPos(), 16384);
        }
    }
    // The double barline still ends the run of bars; the bar after it
    // keeps its note and gets no rest.
    EXPECT_EQ(s.manager().GetSystemRef(2)->GetEndBarline()->GetID(), endBarline);
    EXPECT_EQ(s.manager().GetSystemRef(2)->GetEndBarline()->GetBarlineType(), kBarlineDouble);
    EXPECT_EQ(WholeRestOf(s.manager().GetSystemRef(3)->GetMeasureRef(0)), nullptr);
    // Identifiers: the first inserted system n+1 with its barline n+2 and
    // its measures n+3, n+4.
    const CSystem* inserted = s.manager().FindSystemByID(n + 1);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->GetMeasureRef(0)->GetID(), n + 3);
    EXPECT_EQ(inserted->GetMeasureRef(1)->GetID(), n + 4);
}

// A system is found by its identifier whatever was looked for before (the
// search starts at the system found last), and an identifier of none is
// not.
TEST(GridEditsTest, ASystemIsFoundByItsIdentifierInAnyOrderOfLookups)
{
    ChunkScore s(7);
    CSystemManager& manager = s.manager();
    const auto expectAll = [&](const std::vector<unsigned long>& order) {
        for (const unsigned long index : order) {
            CSystem* system = manager.GetSystemRef(index);
            EXPECT_EQ(manager.FindSystemByID(system->GetID()), system) << "system " << index;
            EXPECT_EQ(manager.FindSystemByID(0xFFFFFFF0u), nullptr) << "after system " << index;
        }
    };
    expectAll({0, 1, 2, 3, 4, 5, 6});
    expectAll({6, 5, 4, 3, 2, 1, 0});
    expectAll({0, 6, 3, 1, 5, 2, 4, 4, 0});
}

TEST(GridEditsTest, MultiRestConversionWithoutHistoryMakesTheSameScore)
{
    ExpectSameWithoutHistory(BuildMultiRest, [](ChunkScore& s, CScoreOperator& op) {
        s.manager().ConvertMultiRestsToMeasures(&op);
    });
}

TEST(GridEditsTest, AWholeMeasureRestIsTimedAtHalfTheMeasure)
{
    ChunkScore s;
    CTimeSignatureChunk* signature =
        CTimeSignatureChunk::InsertTimeSignature(nullptr, s.manager().GetFirstSystem(), s.NewID());
    signature->SetNumDenom(nullptr, 3, 4, true);
    s.op().BeginOperation(0);
    const CDurationChunk* rest = s.measure()->InsertWholeMeasureRest(&s.op());
    s.op().FinishOperation();
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->GetVe()->GetLogicalPos(), 16384);
    // Timed, the lone rest starts the measure: a rest of voice 0 at that
    // time is refused, one of voice 1 joins the event.
    ASSERT_EQ(rest->GetVe()->GetTimePos(), 0);
    s.op().BeginOperation(0);
    EXPECT_EQ(s.measure()->InsertRestAtPercentPos(&s.op(), 0.0, 0x100, 0), nullptr);
    const CDurationChunk* second = s.measure()->InsertRestAtPercentPos(&s.op(), 0.0, 0x80 | 0x40, 1);
    s.op().FinishOperation();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetVe(), rest->GetVe());
    EXPECT_EQ(second->GetDuration(), kQuarter);
    EXPECT_EQ(second->GetNumDots(), 1);
}

struct DurationFlagsCase
{
    int flags;
    int value;
    int dots;
};

TEST(GridEditsTest, DurationFlagsGiveNoteValueAndDots)
{
    const DurationFlagsCase cases[] = {
        {0x400, kBreve, 0},       {0x200, kWhole, 0},        {0x80 | 0x40, kQuarter, 1},
        {0x80 | 0x40 | 0x20, kQuarter, 2}, {0x80 | 0x20, kQuarter, 0}, {0x4, k128th, 0},
        {0x3, kQuarter, 0},       {0, kQuarter, 0},          {0x8 | 0x4 | 0x2 | 0x1, k64th, 1},
    };
    for (const DurationFlagsCase& c : cases) {
        int value = 0;
        int dots = -1;
        CMeasure::DecodeDurationFlags(c.flags, value, dots);
        EXPECT_EQ(value, c.value) << std::hex << c.flags;
        EXPECT_EQ(dots, c.dots) << std::hex << c.flags;
    }
}

TEST(GridEditsTest, SettingAMultiRestRemovesTheNotesAsOneEdit)
{
    ChunkScore s(2);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 8000), 0), 0x8004);
    s.Settle();
    s.ExpectUndoAndRedo([&] { s.manager().GetFirstSystem()->SetMultiRest(&s.op(), 4); });
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CSystem::kCaptionMultiRest);
    EXPECT_EQ(s.measure(0)->GetFirstChunk(CVerticalEventChunk::kType), nullptr);
    EXPECT_EQ(s.manager().GetSystemRef(1)->GetNumber(), s.manager().GetFirstMeasureNumber() + 4);
    // Back to no multi-measure rest: nothing else is removed.
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 8000), 0), 0x8004);
    s.ExpectUndoAndRedo([&] { s.manager().GetFirstSystem()->SetMultiRest(&s.op(), 0); });
    EXPECT_NE(s.measure(0)->GetFirstChunk(CVerticalEventChunk::kType), nullptr);
}

// ---------------------------------------------------------------------------
// Scaling

struct GridScaleCase
{
    int value;
    int percent;
    int expected;
};

TEST(GridEditsTest, ScalingTruncatesAndNeverOverflows)
{
    const GridScaleCase cases[] = {
        {10667, 50, 5333}, {2286, 50, 1143},        {609, 50, 304},           {-7, 50, -3},
        {609, 100, 609},   {2000000000, 200, INT_MAX}, {2000000000, -200, INT_MIN}, {INT_MIN, 100, INT_MIN},
    };
    for (const GridScaleCase& c : cases)
        EXPECT_EQ(ScaleByPercent(c.value, c.percent), c.expected) << c.value << " x " << c.percent << "%";
}

TEST(GridEditsTest, ScalingASystemScalesItsLayoutAndItsMeasuresAsOneEdit)
{
    ChunkScore s;
    s.AddStaff();
    CSystem* system = s.manager().GetFirstSystem();
    system->SetFavouriteWidth(10667);
    for (int param = CSystem::kSystemDistance; param <= CSystem::kTopOffset; ++param)
        system->SetFavouriteSystemParamDirect(param, 100 * (param + 1) + 1);
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(0);
        system->Scale(&s.op(), 50);
        s.op().FinishOperation();
    });
    EXPECT_EQ(system->GetFavouriteWidth(), 5333);
    EXPECT_EQ(system->GetFavouriteSystemParam(CSystem::kSystemDistance), 50);
    EXPECT_EQ(system->GetFavouriteSystemParam(CSystem::kTopOffset), 250);
    EXPECT_EQ(system->GetFavouriteSystemParam(CSystem::kLockToTimeSignature), 1);
    for (int staff = 0; staff < 2; ++staff) {
        const CMeasure* measure = system->GetMeasureRef(staff);
        EXPECT_EQ(measure->GetFavouriteMeasureParam(CMeasure::kTopDistance), 1143);
        EXPECT_EQ(measure->GetFavouriteMeasureParam(CMeasure::kBottomDistance), 1143);
        EXPECT_EQ(measure->GetFavouriteMeasureParam(CMeasure::kLineDistance), 304);
    }
    // Without an operator the change is direct and nothing is recorded.
    const unsigned int recorded = s.undo().GetUndoStackLength();
    system->Scale(nullptr, 200);
    EXPECT_EQ(system->GetFavouriteWidth(), 10666);
    EXPECT_EQ(s.measure()->GetFavouriteMeasureParam(CMeasure::kLineDistance), 608);
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
}

// ---------------------------------------------------------------------------
// Staves deleted as edits

// Three staves: a top ossia, an ordinary staff with everything a staff
// keeps of its own, and a plain ordinary staff below.
void BuildStaves(ChunkScore& s)
{
    CVoices voices = s.score().GetVoices();
    voices.m_nCount = 4;
    voices.m_aVoices[2].nProgram = 40;
    s.score().SetVoices(&voices);
    s.manager().InsertNewSystem(1, CSystem::kDefaultWidth, 1);
    CStaff* staff = s.AddStaff();
    s.AddStaff();
    staff->SetNameDirect("Violin", "Vl.");
    staff->SetTemplateIndexDirect(2);
    staff->SetBracketingDirect(0x301);
    for (int voice = 0; voice < CStaff::kVoices; ++voice) {
        CMidiInstrument* instrument = StaffInstrument(staff, voice);
        instrument->SetChannel(voice + 3);
        instrument->SetBasicInstrument(41 + voice);
        instrument->SetStoredTransposition(-2);
        instrument->SetVolume(90 - voice);
        instrument->SetPan(20 + voice);
        instrument->SetMuteFlag(voice == 1);
        instrument->SetSoloFlag(voice == 2);
        instrument->SetLock(true);
        instrument->SetDevice(1);
    }
    CDrumSet drums = staff->GetDrumSet();
    drums.SetWithSwap(3, 12, 81);
    staff->SetDrumSetDirect(drums);
    CMeasure* measure = s.measureOf(1, 1);
    s.AddNote(s.AddStem(s.AddEvent(measure, 8000), 0), 0x8004);
    measure->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, 700);
    // Its top ossia.
    CStaff* ossia = s.manager().InsertNewStaff(s.NewID(), kStaffOssiaAbove, 1);
    s.manager().InsertNewMeasuresToStaff(1, nullptr, &s.doc.GetIdGenerator());
    ossia->SetBracketingDirect(0x5);
    s.Settle();
}

TEST(GridEditsTest, ADeletedStaffComesBackWithEverythingItKept)
{
    ChunkScore s;
    BuildStaves(s);
    CStaff* staff = s.manager().GetStaffRef(2);
    const uint32_t id = staff->GetID();
    s.ExpectUndoAndRedo([&] { EXPECT_TRUE(staff->Remove(&s.op())); });
    EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CStaff::kCaptionDeleteStaff);
    // The ossia above it went with it.
    ASSERT_EQ(s.manager().GetNumOfStaffs(), 2);
    EXPECT_EQ(s.manager().FindStaffByID(id), nullptr);
    ASSERT_TRUE(s.undo().Undo());
    const CStaff* back = s.manager().FindStaffByID(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetIndex(), 2);
    EXPECT_EQ(back->GetName(), "Violin");
    EXPECT_EQ(back->GetTemplateIndex(), 2);
    EXPECT_EQ(s.manager().GetStaffRef(1)->GetKind(), kStaffOssiaAbove);
}

TEST(GridEditsTest, AStaffDeletedWithoutHistoryLeavesTheSameScore)
{
    ExpectSameWithoutHistory(BuildStaves, [](ChunkScore& s, CScoreOperator& op) {
        EXPECT_TRUE(s.manager().GetStaffRef(2)->Remove(&op));
    });
}

TEST(GridEditsTest, ThePartsLastStaffIsNotDeleted)
{
    ChunkScore s;
    CStaff* only = s.manager().GetStaffRef(0);
    const std::vector<char> before = SaveBytes(s.score());
    EXPECT_FALSE(only->Remove(&s.op()));
    // Nor an ordinary staff whose ossia staves are all the others.
    s.manager().InsertNewStaff(s.NewID(), kStaffOssiaBelow, 1);
    s.manager().InsertNewMeasuresToStaff(1, nullptr, &s.doc.GetIdGenerator());
    const std::vector<char> withOssia = SaveBytes(s.score());
    EXPECT_FALSE(only->Remove(&s.op()));
    EXPECT_EQ(SaveBytes(s.score()), withOssia);
    EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
    EXPECT_NE(before, withOssia);
}

TEST(GridEditsTest, ReducingAPartToOneStaffIsUndoneWhole)
{
    ChunkScore s;
    BuildStaves(s);
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(0);
        EXPECT_TRUE(s.manager().RemoveAllButOne(&s.op()));
        s.op().FinishOperation();
    });
}

// What is kept is one empty bar: no notes, no spanning symbols, no time
// signature and no selection are left over from the removed score.
TEST(GridEditsTest, ReducingAPartLeavesOneEmptyBar)
{
    ChunkScore s(3);
    s.AddStaff();
    for (int system = 0; system < 3; ++system)
        for (int position : {0, 8192})
            s.AddNote(s.AddStem(s.AddEvent(s.measure(system), position), 0), 0x80000 | 32772);
    CTimeSignatureChunk::InsertTimeSignature(nullptr, s.system(0), s.NewID())->SetNumDenom(nullptr, 3, 4, true);
    s.Settle();
    s.op().BeginOperation(44000);
    ASSERT_NE(CSlurChunkData::Create(&s.op(), s.measure(0), 0, s.measure(1), 8192), nullptr);
    s.op().FinishOperation();
    s.measure(0)->SelectMeasure();
    s.measureOf(1, 0)->SelectMeasure();
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(0);
        EXPECT_TRUE(s.manager().RemoveAllButOne(&s.op()));
        s.op().FinishOperation();
    });
    ASSERT_EQ(s.manager().GetNumOfStaffs(), 1);
    ASSERT_EQ(s.manager().GetNumOfSystems(), 1);
    const CMeasure* kept = s.measure(0);
    EXPECT_EQ(kept->GetFirstChunk(CVerticalEventChunk::kType), nullptr);
    EXPECT_TRUE(s.staff(0)->GetLongChunks().empty());
    const CTimeSignatureChunk* time = s.system(0)->GetTimeSignature();
    EXPECT_FALSE(time != nullptr && time->IsFirst(s.system(0)));
    EXPECT_FALSE(kept->IsMeasureSelected());
}

// The first measure of the line the editing context stands on, found again
// after the layout changed under the context.
TEST(GridEditsTest, TheFirstMeasureOnTheContextsStaff)
{
    ChunkScore s(6);
    s.LayOutAtLineWidth(s.manager().GetFirstSystem()->GetFavouriteWidth() * 2);
    EXPECT_EQ(s.manager().GetFirstMeasureOnCurrentStaff(nullptr), nullptr);
    CScoreContext context(&s.score(), &s.op(), nullptr);
    context.SetZoom(100.0);
    ASSERT_TRUE(MakeStaffCurrent(context, s.staff(0), s.measure(3)));
    const CMeasure* first = s.manager().GetFirstMeasureOnCurrentStaff(&context);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, s.measure(0));
    EXPECT_EQ(first, context.GetCurrentStaff()->GetFirstMeasure());
    // All six bars on one line now: the context's line is found again.
    s.LayOutAtLineWidth(s.manager().GetFirstSystem()->GetFavouriteWidth() * 8);
    EXPECT_EQ(s.manager().GetFirstMeasureOnCurrentStaff(&context), s.measure(0));
}

// One table for the staff's value atoms: each changes one value and is
// undone through whole saves.
struct StaffValueCase
{
    const char* name;
    std::function<void(CStaff&, CScoreOperator&)> change;
    std::function<void(const CStaff&)> check;
};

TEST(GridEditsTest, TheStaffsValuesChangeUndoably)
{
    const StaffValueCase cases[] = {
        {"name",
         [](CStaff& staff, CScoreOperator& op) { op.ExecuteAtom(new COpStaffNameAbbr(&staff, "Oboe", "Ob.")); },
         [](const CStaff& staff) {
             EXPECT_EQ(staff.GetName(), "Oboe");
             EXPECT_EQ(staff.GetAbbreviation(), "Ob.");
         }},
        {"template", [](CStaff& staff, CScoreOperator& op) { staff.SetTemplateIndex(&op, 3); },
         [](const CStaff& staff) { EXPECT_EQ(staff.GetTemplateIndex(), 3); }},
        {"program",
         [](CStaff& staff, CScoreOperator& op) { staff.SetInstrumentNumber(&op, 1, 12); },
         [](const CStaff& staff) {
             EXPECT_EQ(StaffInstrument(&const_cast<CStaff&>(staff), 1)->GetBasicInstrument(), 12);
         }},
        {"template's program", [](CStaff& staff, CScoreOperator& op) { staff.SetInstrumentNumber(&op, 0, 40); },
         [](const CStaff& staff) {
             EXPECT_FALSE(StaffInstrument(&const_cast<CStaff&>(staff), 0)->HasSpecialInstrument());
         }},
        {"drum set",
         [](CStaff& staff, CScoreOperator& op) {
             CDrumSet drums = staff.GetDrumSet();
             drums.SetWithSwap(5, 0, 77);
             staff.SetDrumSet(&op, drums);
         },
         [](const CStaff& staff) { EXPECT_EQ(staff.GetDrumSet().GetEntry(5, 0), 77); }},
    };
    for (const StaffValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        CVoices voices = s.score().GetVoices();
        voices.m_nCount = 4;
        voices.m_aVoices[2].nProgram = 40;
        s.score().SetVoices(&voices);
        CStaff& staff = *s.manager().GetStaffRef(0);
        staff.SetTemplateIndexDirect(2);
        StaffInstrument(&staff, 0)->SetBasicInstrument(5);
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(0);
            c.change(staff, s.op());
            s.op().FinishOperation();
        });
        c.check(staff);
    }
}

TEST(GridEditsTest, ATemplateIndexOutsideTheVoicesIsIgnored)
{
    ChunkScore s;
    CVoices voices = s.score().GetVoices();
    voices.m_nCount = 2;
    s.score().SetVoices(&voices);
    CStaff& staff = *s.manager().GetStaffRef(0);
    staff.SetTemplateIndexDirect(1);
    for (int index : {-1, 2, 300}) {
        s.op().BeginOperation(0);
        EXPECT_TRUE(s.op().ExecuteAtom(new COpStaffTemplate(&staff, index)));
        s.op().FinishOperation();
        EXPECT_EQ(staff.GetTemplateIndex(), 1) << index;
    }
}

// ---------------------------------------------------------------------------
// Measures deleted as edits carry their key and clef on

TEST(GridEditsTest, ADeletedBarHandsItsKeyAndClefChangeToTheNextBar)
{
    ChunkScore s(3);
    CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure(0));
    key->Set(nullptr, 3, CKeySignatureChunk::kFlats, true);
    CClefChunk* treble = CClefChunk::InsertClef(nullptr, s.measure(0), 0, s.NewID());
    treble->SetClefType(nullptr, kClefTreble);
    CClefChunk* bass = CClefChunk::InsertClef(nullptr, s.measure(0), 20000, s.NewID());
    bass->SetClefType(nullptr, kClefBass);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 8000), 0), 0x8004);
    s.Settle();
    ASSERT_EQ(s.measure(1)->GetBeginingClef(), bass);
    ASSERT_EQ(s.measure(1)->GetKeySignature(), key);

    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(0);
        s.manager().GetFirstSystem()->Remove(&s.op());
        s.op().FinishOperation();
    });
    ASSERT_EQ(s.manager().GetNumOfSystems(), 2u);
    const CMeasure* first = s.measure(0);
    const CKeySignatureChunk* carried = first->GetKeySignature();
    ASSERT_NE(carried, nullptr);
    EXPECT_TRUE(carried->IsFirst(first));
    EXPECT_EQ(carried->GetAccidentalCount(), 3);
    EXPECT_EQ(carried->GetAccidentalKind(), CKeySignatureChunk::kFlats);
    EXPECT_TRUE(carried->GetShowChange());
    EXPECT_EQ(s.measure(1)->GetKeySignature(), carried);
    const CMeasureChunk* clef = first->GetFirstChunk(CClefChunk::kType);
    ASSERT_NE(clef, nullptr);
    EXPECT_EQ(clef->GetLogicalPos(), 0);
    EXPECT_EQ(static_cast<const CClefChunk*>(clef)->GetClefType(), kClefBass);
}

TEST(GridEditsTest, ABarDeletedWithoutHistoryCarriesTheSameKey)
{
    const auto build = [](ChunkScore& s) {
        s.manager().InsertNewSystem(1, CSystem::kDefaultWidth, 1);
        CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure(0));
        key->Set(nullptr, 2, CKeySignatureChunk::kSharps, false);
        s.Settle();
    };
    ExpectSameWithoutHistory(build, [](ChunkScore& s, CScoreOperator& op) {
        s.manager().GetFirstSystem()->Remove(&op);
    });
}

TEST(GridEditsTest, ANextBarWithItsOwnKeyKeepsIt)
{
    ChunkScore s(2);
    CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure(0))
        ->Set(nullptr, 3, CKeySignatureChunk::kFlats, false);
    CKeySignatureChunk* own = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure(1));
    own->Set(nullptr, 1, CKeySignatureChunk::kSharps, false);
    s.Settle();
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(0);
        s.manager().GetFirstSystem()->Remove(&s.op());
        s.op().FinishOperation();
    });
    EXPECT_EQ(s.measure(0)->GetKeySignature(), own);
    EXPECT_EQ(own->GetAccidentalCount(), 1);
}

// ---------------------------------------------------------------------------
// New staves after a model staff

TEST(GridEditsTest, ANewStaffTakesTheModelsMeasuresAndFirstClef)
{
    ChunkScore s(2);
    CStaff* model = s.manager().GetStaffRef(0);
    for (int i = 0; i < 2; ++i) {
        CMeasure* measure = s.measure(i);
        measure->SetFavouriteMeasureParamDirect(CMeasure::kTopDistance, 3000 + i);
        measure->SetFavouriteMeasureParamDirect(CMeasure::kBottomDistance, 2000 + i);
        measure->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, 609);
        measure->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 4);
        measure->SetFavouriteMeasureParamDirect(CMeasure::kHiddenLines, 0x3);
    }
    s.measure(1)->SetRepeatLastMeasureDirect(true);
    CClefChunk::InsertClef(nullptr, s.measure(0), 0, s.NewID())->SetClefType(nullptr, kClefAlto);
    s.Settle();

    struct Case
    {
        STAFF_TYPE kind;
        int top;
        int line;
    };
    for (const Case c : {Case{kStaffNormal, 3000, 609}, Case{kStaffOssiaBelow, 750, 456}}) {
        SCOPED_TRACE(c.kind);
        uint32_t id = 0;
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(0);
            id = s.op().GetNewID();
            s.op().ExecuteAtom(new COpStaffIns(&s.part(), 1, id, c.kind));
            EXPECT_NE(s.manager().CreateMeasuresForNewStaff(&s.op(), id, model), nullptr);
            s.op().FinishOperation();
        });
        const CStaff* staff = s.manager().FindStaffByID(id);
        ASSERT_NE(staff, nullptr);
        const CMeasure* first = staff->GetMeasure(0);
        EXPECT_EQ(first->GetFavouriteMeasureParam(CMeasure::kTopDistance), c.top);
        EXPECT_EQ(first->GetFavouriteMeasureParam(CMeasure::kLineDistance), c.line);
        EXPECT_EQ(first->GetFavouriteMeasureParam(CMeasure::kLineCount), 4);
        // The hidden-line mask is not copied.
        EXPECT_EQ(first->GetFavouriteMeasureParam(CMeasure::kHiddenLines), 0);
        EXPECT_TRUE(first->IsVisible());
        EXPECT_FALSE(first->IsRepeatLast());
        EXPECT_TRUE(staff->GetMeasure(1)->IsRepeatLast());
        const CMeasureChunk* clef = first->GetFirstChunk(CClefChunk::kType);
        ASSERT_NE(clef, nullptr);
        EXPECT_EQ(static_cast<const CClefChunk*>(clef)->GetClefType(), kClefAlto);
        ASSERT_TRUE(s.undo().Undo());
    }
}

// ---------------------------------------------------------------------------
// Ossia staves around an ordinary staff

TEST(GridEditsTest, OssiaStavesAreFoundAroundTheirStaff)
{
    ChunkScore s;
    CSystemManager& manager = s.manager();
    // Top ossias A and B, the staff N, its bottom ossia C, an ordinary M.
    const STAFF_TYPE kinds[] = {kStaffOssiaAbove, kStaffOssiaAbove, kStaffOssiaBelow, kStaffNormal};
    const int at[] = {0, 1, 3, 4};
    for (int i = 0; i < 4; ++i)
        manager.InsertNewStaff(s.NewID(), kinds[i], static_cast<unsigned long>(at[i]));
    for (int i = 0; i < manager.GetNumOfStaffs(); ++i)
        manager.GetStaffRef(i)->CreateEmptyMeasures();
    ExpectSoundGrid(s.score());
    CStaff* a = manager.GetStaffRef(0);
    CStaff* b = manager.GetStaffRef(1);
    CStaff* n = manager.GetStaffRef(2);
    CStaff* c = manager.GetStaffRef(3);
    CStaff* m = manager.GetStaffRef(4);
    EXPECT_EQ(n->GetTopOssiasCount(), 2);
    EXPECT_EQ(n->GetTopOssia(0), a);
    EXPECT_EQ(n->GetTopOssia(1), b);
    EXPECT_EQ(n->GetTopOssia(2), nullptr);
    EXPECT_EQ(n->GetBottomOssiasCount(), 1);
    EXPECT_EQ(n->GetBottomOssia(0), c);
    EXPECT_EQ(n->GetBottomOssia(1), nullptr);
    EXPECT_EQ(m->GetTopOssiasCount(), 0);
    EXPECT_EQ(a->GetTopOssiasCount(), -1);
    EXPECT_EQ(c->GetBottomOssiasCount(), -1);
    EXPECT_EQ(a->GetTopOssia(0), nullptr);
    EXPECT_EQ(n->GetNumberNoOssia(), 0);
    EXPECT_EQ(m->GetNumberNoOssia(), 1);
    EXPECT_EQ(b->GetNumberNoOssia(), -1);
    // New measures start hidden.
    EXPECT_FALSE(a->HasShouldBeVisibleMeasure());
    EXPECT_TRUE(n->HasShouldBeVisibleMeasure());
}

TEST(GridEditsTest, AMissingOssiaIsCreatedNextToItsStaff)
{
    ChunkScore s(2);
    CSystemManager& manager = s.manager();
    CStaff* above = manager.InsertNewStaff(s.NewID(), kStaffOssiaAbove, 0);
    above->CreateEmptyMeasures();
    CStaff* staff = manager.GetStaffRef(1);
    CMeasure* model = staff->GetMeasure(0);
    model->SetFavouriteMeasureParamDirect(CMeasure::kTopDistance, 3000);
    model->SetFavouriteMeasureParamDirect(CMeasure::kBottomDistance, 2500);
    model->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, 700);

    EXPECT_EQ(staff->GetCreateTopOssia(&s.op(), 0, staff), above);
    EXPECT_EQ(staff->GetCreateTopOssia(&s.op(), 2, staff), nullptr);
    EXPECT_EQ(above->GetCreateTopOssia(&s.op(), 0, staff), nullptr);
    EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
    CStaff* top = nullptr;
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(0);
        top = staff->GetCreateTopOssia(&s.op(), 1, staff);
        s.op().FinishOperation();
    });
    top = manager.GetStaffRef(1);
    EXPECT_EQ(top->GetKind(), kStaffOssiaAbove);
    EXPECT_EQ(staff->GetIndex(), 2);
    EXPECT_EQ(staff->GetTopOssia(1), top);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(top->GetMeasure(i)->GetFavouriteMeasureParam(CMeasure::kTopDistance), 3000);
        EXPECT_EQ(top->GetMeasure(i)->GetFavouriteMeasureParam(CMeasure::kLineDistance), 700);
    }
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(0);
        EXPECT_NE(staff->GetCreateBottomOssia(&s.op(), 0, staff), nullptr);
        s.op().FinishOperation();
    });
    EXPECT_EQ(manager.GetStaffRef(3)->GetKind(), kStaffOssiaBelow);
    EXPECT_EQ(staff->GetBottomOssia(0), manager.GetStaffRef(3));
}

TEST(GridEditsTest, APercussionClefMakesAPercussionStaff)
{
    ChunkScore s;
    s.AddStaff();
    EXPECT_FALSE(s.manager().HasAnyPercussionStaff());
    CClefChunk::InsertClef(nullptr, s.measureOf(1), 0, s.NewID())->SetClefType(nullptr, kClefPercussion);
    s.Settle();
    EXPECT_FALSE(s.manager().GetStaffRef(0)->IsPercussionStaff());
    EXPECT_TRUE(s.manager().GetStaffRef(1)->IsPercussionStaff());
    EXPECT_TRUE(s.manager().HasAnyPercussionStaff());
}

TEST(GridEditsTest, AnImporterFillsTheSystemsRowsAsItsRecordWould)
{
    CSystem system(50);
    EXPECT_FALSE(system.HasTimeSignatureID());
    system.SetLoadPartID(1);
    system.AddMeasureID(11);
    system.AddMeasureID(12);
    system.SetBegBarlineID(21);
    system.SetEndBarlineID(22);
    ASSERT_EQ(system.GetNumOfMeasures(), 2);
    EXPECT_EQ(system.GetMeasureRef(0), nullptr);
    system.SetTimeSignatureID(31);
    EXPECT_TRUE(system.HasTimeSignatureID());
    auto* measure = new CMeasure(12);  // the system owns it once connected
    measure->SetParentsID(7, 50);
    system.ConnectSelfTo(measure);
    EXPECT_EQ(system.GetMeasureRef(1), measure);
    EXPECT_EQ(system.GetMeasureRef(0), nullptr);
    system.SetTimeSignatureID(0);
    EXPECT_FALSE(system.HasTimeSignatureID());
}

} // namespace
} // namespace qn
