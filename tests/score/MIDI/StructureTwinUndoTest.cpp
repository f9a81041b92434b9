// Edits that move events between measures (a barline deleted or inserted)
// undone and redone with the MIDI twin linked: the spanning symbols hold
// the stems between their markers again, and the twin plays what it played
// before the edit.
#include "ConvertedScore.h"

#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Twin/MidiFermata.h"
#include "MIDI/Twin/MidiRecalculator.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoRubatoChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Editor/Clipboard.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr unsigned kCaptionSlur = 44054;
constexpr unsigned kCaptionBarline = 44117;
constexpr unsigned kCaptionInsertSystem = 44005;
constexpr unsigned kCaptionRemoveSystem = 44002;
constexpr unsigned kCaptionInsertEvent = 44181;
constexpr unsigned kCaptionFileSettings = 44201;

// A tenuto of the percentage on the note's stem, set outside the history.
void SetTenuto(CNoteChunk* note, int percent)
{
    CStemArticulation tenuto;
    tenuto.SetByte(CStemArticulation::kTenuto, 1);
    tenuto.SetByte(CStemArticulation::kTenutoPercent, static_cast<unsigned char>(percent));
    note->GetStem()->SetArticulationDirect(tenuto);
}

CSlurChunkData* SlurOf(ChunkScore& s)
{
    for (CLongChunkData* data : s.staff(0)->GetLongChunks())
        if (auto* slur = dynamic_cast<CSlurChunkData*>(data))
            return slur;
    return nullptr;
}

// Two systems of quarter notes; a slur in the second whose begin marker
// stands at the first note's position but after it in the measure, so that
// it holds only the second note (as a slur inserted from a measure's start
// does).  The barline between the systems deleted (the joined measure has
// the marker before every note: the slur holds four there), or a new one
// inserted in the second system, then undone and redone.
TEST(StructureTwinUndo, ASlurHoldsTheSameStemsAfterABarlineEditIsUndoneAndRedone)
{
    const struct
    {
        const char* name;
        bool join;
    } cases[] = {{"the barline between the systems deleted", true},
                 {"a barline inserted in the slurred system", false}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ConvertedScore c(2);
        for (int system = 0; system < 2; ++system)
            c.Line(c.s.measure(system), {{65, kQuarter}, {71, kQuarter}, {60, kQuarter}});
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        CMeasure* slurred = c.s.measure(1);
        const std::vector<CVerticalEventChunk*> events = slurred->GetVerticalEvents();
        ASSERT_EQ(events.size(), 3U);
        c.s.op().BeginOperation(kCaptionSlur);
        CSlurChunkData* slur = CSlurChunkData::Create(&c.s.op(), slurred, events[0]->GetLogicalPos(), slurred,
                                                      events[1]->GetLogicalPos() + 1);
        c.s.op().FinishOperation();
        ASSERT_NE(slur, nullptr);
        ASSERT_EQ(slur->GetNumSpannedStems(), 1) << "the slur holds the second note";
        ExpectLikeAFreshConversion(c, "before the edit");
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(kCaptionBarline);
            if (each.join)
                c.s.system(0)->GetEndBarline()->Remove(&c.s.op(), false, nullptr);
            else
                c.s.system(1)->DivideSystem(c.s.system(1)->GetCurrentWidth() * 3 / 4, &c.s.op());
            c.s.op().FinishOperation();
        }, false);
        ASSERT_TRUE(c.s.undo().Undo());
        EXPECT_EQ(SlurOf(c.s)->GetNumSpannedStems(), 1) << "after undo";
        ExpectLikeAFreshConversion(c, "after undo");
        ASSERT_TRUE(c.s.undo().Redo());
        ExpectLikeAFreshConversion(c, "after redo");
    }
}

// A stem marked in the second system (staccato, tenuto, accent, mordent)
// moves into the first system's measure when the barline between them is
// deleted, and back when the undo splits them again: its marks go on
// acting on its notes' new twins, as a fresh conversion of the joined
// score plays them.  Before, only its fermata and velocity as modulation
// followed it: the marks held no notes and the joined measure played the
// stem unmarked.
TEST(StructureTwinUndo, AStemsMarksFollowItIntoTheMeasureOfAJoinedSystem)
{
    const struct
    {
        const char* name;
        CStemArticulation::Field field;
        int value;
    } cases[] = {{"staccato", CStemArticulation::kStaccato, 1},
                 {"tenuto", CStemArticulation::kTenuto, 1},
                 {"accent", CStemArticulation::kAccent, 1},
                 {"mordent", CStemArticulation::kMordent, 1}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ConvertedScore c(2);
        c.Line(c.s.measure(0), {{65, kQuarter}, {71, kQuarter}});
        const std::vector<CNoteChunk*> marked = c.Line(c.s.measure(1), {{67, kQuarter}, {72, kQuarter}});
        CStemArticulation set;
        set.SetByte(each.field, each.value);
        marked[0]->GetStem()->SetArticulationDirect(set);
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        ExpectLikeAFreshConversion(c, "before the edit");
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(kCaptionBarline);
            c.s.system(0)->GetEndBarline()->Remove(&c.s.op(), false, nullptr);
            c.s.op().FinishOperation();
            ExpectLikeAFreshConversion(c, "after the barline's deletion");
        });
        ExpectLikeAFreshConversion(c, "after undo and redo");
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after undo");
    }
}

// A fermata on the first note of the second system, after a first system
// that plays as long as its content: the barline between the systems
// deleted, the fermata's tempos stand in the joined measure's tempo
// measure; the undo splits the measure again and they go to the second
// system's, where a fresh conversion has them.  Before, they kept their
// times and so stayed in the first system's measure, past its end.
TEST(StructureTwinUndo, AFermatasTemposGoBackToTheirSystemWhenABarlineDeletionIsUndone)
{
    ConvertedScore c(2);
    // The first system plays as long as its content, shorter than its metre.
    c.s.system(0)->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
    c.Line(c.s.measure(0), {{65, kQuarter}, {71, kQuarter}});
    const std::vector<CNoteChunk*> second = c.Line(c.s.measure(1), {{67, kQuarter}, {72, kQuarter}});
    second[0]->GetStem()->SetFermataValueDirect(50);
    second[0]->GetStem()->SetFermataDirect(1);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    ExpectLikeAFreshConversion(c, "before the edit");
    const auto temposOfSystem = [&c](int system) {
        int count = 0;
        const CMidiSystem* twin = dynamic_cast<CMidiSystem*>(c.s.system(system)->GetCorrespondingMidiObject());
        if (twin != nullptr && twin->GetTempoMeasure() != nullptr)
            for (const CMidiTrackEvent* event : twin->GetTempoMeasure()->GetEvents())
                count += dynamic_cast<const CMidiTempo*>(event) != nullptr ? 1 : 0;
        return count;
    };
    const int before = temposOfSystem(1);
    ASSERT_GT(before, 0) << "the fermata's tempos";
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(kCaptionBarline);
        c.s.system(0)->GetEndBarline()->Remove(&c.s.op(), false, nullptr);
        c.s.op().FinishOperation();
        ExpectLikeAFreshConversion(c, "after the barline's deletion");
    }, false);
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(temposOfSystem(1), before);
    ExpectLikeAFreshConversion(c, "after undo");
}

// A staff's first measure emptied by each road that removes a measure's
// content (the cut of whole measures, a paste replacing them, the removal
// by kind, the clearing that keeps some kinds): the staff's name event goes
// with the content, and is made again, with its twin, since a score read
// from a file is given one where it has none.  Before, the twin played no
// name for the staff while a fresh conversion of the saved score did.
TEST(StructureTwinUndo, EmptyingAStaffsFirstMeasureKeepsTheStaffsNameEvent)
{
    const struct
    {
        const char* name;
        std::function<void(CMeasure*, CScoreOperator*)> empty;
    } cases[] = {
        {"emptied and hidden", [](CMeasure* m, CScoreOperator* op) { m->RemoveChunksAndHide(op, true); }},
        {"every kind removed", [](CMeasure* m, CScoreOperator* op) { m->RemoveAll(op, 0, true); }},
        {"a range removed", [](CMeasure* m, CScoreOperator* op) { m->RemoveAllFromRange(op, 0, 0, 32767, true, false); }},
        {"cleared keeping no kind", [](CMeasure* m, CScoreOperator* op) { m->RemoveChunksExcept(op, {}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConvertedScore t(2);
        t.Line(t.s.measure(0), {{60, kQuarter}, {62, kQuarter}});
        t.s.part().UpdateStaffNameChunks();
        t.Link();
        ExpectLikeAFreshConversion(t, "before");
        const std::vector<char> before = SaveBytes(t.s.score());
        const std::vector<SmfBytes> played = SavedFiles(*t.midi);
        t.s.op().BeginOperation(0);
        c.empty(t.s.measure(0), &t.s.op());
        t.s.op().FinishOperation();
        EXPECT_NE(t.s.measure(0)->GetFirstMidiChunk(CMetaEvChunk::kType, CMidiChunk::kMetaTrackName), nullptr);
        ExpectLikeAFreshConversion(t, "after");
        ASSERT_TRUE(t.s.undo().Undo());
        EXPECT_TRUE(SaveBytes(t.s.score()) == before);
        EXPECT_TRUE(SavedFiles(*t.midi) == played);
        ASSERT_TRUE(t.s.undo().Redo());
        ExpectLikeAFreshConversion(t, "after the redo");
    }
}

// A last system played as long as its content, and empty, has no length:
// it begins where the one before ends.  A system inserted after it and
// undone (with the barline after or not): each track's end goes back into
// its last measure, where it stood before, not into the system before it
// (which, with a repeat, plays the piece in another order).
TEST(StructureTwinUndo, TheEndOfATrackGoesBackIntoALastSystemOfNoLength)
{
    for (const bool keepAfter : {false, true}) {
        SCOPED_TRACE(keepAfter ? "keeping the barline after" : "new barline");
        ConvertedScore c(2);
        c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}});
        c.s.system(1)->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        CMidiTrack* track = c.Track();
        ASSERT_EQ(track->GetLastMeasure()->GetSystem()->GetMeasureDuration(), 0);
        ASSERT_EQ(track->GetEOT()->GetMeasure(), track->GetLastMeasure());
        ExpectUndoRedoWithMidi(
            c,
            [&] {
                c.s.op().BeginOperation(kCaptionInsertSystem);
                c.s.manager().InsertNewSystem(&c.s.op(), 2, keepAfter);
                c.s.op().FinishOperation();
            },
            false);
        ASSERT_TRUE(c.s.undo().Undo());
        EXPECT_EQ(track->GetEOT()->GetMeasure(), track->GetLastMeasure());
        ExpectLikeAFreshConversion(c, "after the undo");
    }
}

// A tempo mark in a first system played as long as its content, and
// empty, acts where that system ends: at the start of the next one, not
// within it (its moment in the empty system lay past the system's end,
// so that the tempo track's moments ran backwards there).  A fermata on the
// next system's first note then holds at its share of the mark, and one on
// the system after reads the same mark whether the first fermata comes or
// goes: the fermata's undo gives the played file back.
TEST(StructureTwinUndo, ATempoMarkInAnEmptySystemOfNoLengthActsWhereTheNextSystemBegins)
{
    ConvertedScore c(3);
    c.s.system(0)->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
    const std::vector<CNoteChunk*> second = c.Line(c.s.measure(1), {{60, kHalf}, {62, kHalf}});
    const std::vector<CNoteChunk*> third = c.Line(c.s.measure(2), {{64, kHalf}, {65, kHalf}});
    c.s.score().SetDefaultTempoDirect(kQuarter, 0, 100);
    CTempoMarkChunk* mark = CTempoMarkChunk::Create(nullptr, c.s.measure(0), 16000, c.s.NewID());
    ASSERT_NE(mark, nullptr);
    mark->SetData(kQuarter, 0, 200, true);
    third[0]->GetStem()->SetFermataValueDirect(50);
    third[0]->GetStem()->SetFermataDirect(1);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    ASSERT_EQ(MeasureTwinOf(c.s.measure(0))->GetSystem()->GetMeasureDuration(), 0);
    const CMidiTempo* tempo = GetCorrespondingMidiTempo(mark);
    ASSERT_NE(tempo, nullptr);
    EXPECT_EQ(tempo->GetAbsTime(), 0);
    EXPECT_EQ(tempo->GetBPM(), 200);
    // The third system's fermata holds at half of the mark.
    const CMidiFermata* last = FermataOf(third[0]->GetStem());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetEffectiveBPM(), 100);
    ExpectLikeAFreshConversion(c, "before the fermata");
    second[0]->GetStem()->SetFermataValueDirect(50);
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44162);  // "Insert fermata"
        second[0]->GetStem()->SetFermata(&c.s.op(), -1);
        c.s.op().FinishOperation();
    });
    ExpectLikeAFreshConversion(c, "with both fermatas");
    EXPECT_EQ(last->GetEffectiveBPM(), 100);
    ASSERT_TRUE(c.s.undo().Undo());
    ExpectLikeAFreshConversion(c, "after the undo");
}

// The texts of the tempo track's name events and the events of its first
// moment, in order ("name café", "tempo", "metre").
std::vector<std::string> TempoTrackStart(CMidi& midi)
{
    std::vector<std::string> events;
    const CMidiMeasure* first = midi.GetTempoTrack()->GetFirstMeasure();
    for (const CMidiTrackEvent* event : first->GetEvents()) {
        if (event->GetTime() != 0)
            break;
        if (const auto* name = dynamic_cast<const CMidiTrackNameText*>(event))
            events.push_back(std::string("name ") + name->GetText().GetString());
        else if (event->GetSubType() == CMidiMetaEvent::kTimeSignature)
            events.emplace_back("metre");
        else if (dynamic_cast<const CMidiTempo*>(event) != nullptr)
            events.emplace_back(event->IsAutomatic() ? "held tempo" : "tempo");
    }
    return events;
}

// The tempo track has no staff: a name event put into it (through the
// event list) is the model's own, in the first system's tempo measure.  The first system taken out and given
// back by undo is converted afresh, which makes no such event: the name
// comes back with the undo, and stands where it stood among the tempo
// events of its moment (a fermata on the first note holds a tempo there).
TEST(StructureTwinUndo, TheTempoTracksNameComesBackWithTheFirstSystem)
{
    const struct
    {
        const char* name;
        bool fermata;
    } cases[] = {{"a first system of plain notes", false}, {"a fermata on the first note", true}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ConvertedScore c(2);
        const std::vector<CNoteChunk*> first = c.Line(c.s.measure(0), {{65, kQuarter}, {71, kQuarter}});
        c.Line(c.s.measure(1), {{60, kQuarter}, {62, kQuarter}});
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        if (each.fermata) {
            first[0]->GetStem()->SetFermataValueDirect(50);
            c.s.op().BeginOperation(44000);
            first[0]->GetStem()->SetFermata(&c.s.op(), 1);
            c.s.op().FinishOperation();
        }
        // The console and the track dialog give this track no name (the
        // score keeps none for it); an event inserted in the event list does.
        c.s.op().BeginOperation(44133);
        ASSERT_NE(CMidiMetaText::OpInsert(&c.s.op(), CMidiMetaEvent::kTrackName, c.midi->GetTempoTrack()->GetFirstMeasure(),
                                          0, CString("caf\xC3\xA9")),
                  nullptr);
        c.s.op().FinishOperation();
        const std::vector<std::string> named = TempoTrackStart(*c.midi);
        ASSERT_NE(std::find(named.begin(), named.end(), "name caf\xC3\xA9"), named.end());
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(kCaptionBarline);
            c.s.system(0)->Remove(&c.s.op());
            c.s.op().FinishOperation();
        });
        ASSERT_TRUE(c.s.undo().Undo());
        EXPECT_EQ(TempoTrackStart(*c.midi), named) << "after the undo";
    }
}

// File Settings (without a track) set the key of the first system in the
// tempo track, and the event list can put a marker there: neither has a
// staff, so both are the model's own events, which no conversion of the
// score makes.  The first system removed and given back by undo keeps
// them, as it keeps the tempo track's name.
TEST(StructureTwinUndo, TheTempoTracksOwnEventsComeBackWithTheFirstSystem)
{
    const struct
    {
        const char* name;
        std::function<void(ConvertedScore&)> put;
        int metaType;
    } cases[] = {{"the key of File Settings",
                  [](ConvertedScore& c) {
                      c.s.op().BeginOperation(kCaptionFileSettings);
                      c.midi->GetPart(0)->GetFirstSystem()->OpChangeKeySignature(&c.s.op(), -2, true);
                      c.s.op().FinishOperation();
                  },
                  CMidiMetaEvent::kKeySignature},
                 {"a marker of the event list",
                  [](ConvertedScore& c) {
                      c.s.op().BeginOperation(kCaptionInsertEvent);
                      ASSERT_NE(CMidiMetaText::OpInsert(&c.s.op(), CMidiMetaEvent::kMarker,
                                                        c.midi->GetTempoTrack()->GetFirstMeasure(), 0, CString("A")),
                                nullptr);
                      c.s.op().FinishOperation();
                  },
                  CMidiMetaEvent::kMarker}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ConvertedScore c(2);
        c.Line(c.s.measure(0), {{65, kQuarter}, {71, kQuarter}});
        c.Line(c.s.measure(1), {{60, kQuarter}, {62, kQuarter}});
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        each.put(c);
        const CMidiMeasure* first = c.midi->GetTempoTrack()->GetFirstMeasure();
        ASSERT_NE(first->GetNextEventForTime(0, CMidiTrackEvent::kMeta, each.metaType), nullptr);
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(kCaptionRemoveSystem);
            c.s.system(0)->Remove(&c.s.op());
            c.s.op().FinishOperation();
        });
        // A second undo, after the redo, gives them back as well.
        const SmfBytes removed = c.Smf(0);
        ASSERT_TRUE(c.s.undo().Undo());
        first = c.midi->GetTempoTrack()->GetFirstMeasure();
        EXPECT_NE(first->GetNextEventForTime(0, CMidiTrackEvent::kMeta, each.metaType), nullptr);
        ASSERT_TRUE(c.s.undo().Redo());
        EXPECT_EQ(c.Smf(0), removed);
    }
}

// A dynamic mark in the second of three systems, after its notes, acts on
// the first note of the third.  The barline between the first two systems
// deleted joins them, and its undo splits them again: the third system's
// notes play at the mark's velocity after the undo, as before the edit.
TEST(StructureTwinUndo, ADynamicMarkActsOnTheNextSystemAgainAfterAJoinIsUndone)
{
    ConvertedScore c(3);
    c.Line(c.s.measure(0), {{65, kQuarter}, {71, kQuarter}});
    c.Line(c.s.measure(1), {{60, kQuarter}});
    c.Line(c.s.measure(2), {{62, kQuarter}, {64, kQuarter}});
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    c.s.op().BeginOperation(44020);
    ASSERT_NE(CDynaSymbolChunk::Create(&c.s.op(), c.s.measure(1), 0, 28000), nullptr);
    c.s.op().FinishOperation();
    ExpectLikeAFreshConversion(c, "before the edit");
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(kCaptionBarline);
        c.s.system(0)->GetEndBarline()->Remove(&c.s.op(), false, nullptr);
        c.s.op().FinishOperation();
    }, false);
    ASSERT_TRUE(c.s.undo().Undo());
    ExpectLikeAFreshConversion(c, "after undo");
    ASSERT_TRUE(c.s.undo().Redo());
    ExpectLikeAFreshConversion(c, "after redo");
}

// A rubato mark of the first staff in the fourth system bends the latest
// tempo mark before it, of either staff, in the first or second system.
// A system inserted after the first gets its
// measures staff by staff, and the second system removed loses them staff
// by staff (a rest of the third staff re-times its measure on the way,
// as the rest's values go back to the defaults first); once the edit is done the rubato bends the
// mark in force, as a fresh conversion plays it, and the undo and redo give
// both files back.  Before, the twin kept what the rubato bent while some
// staff's run of measures broke off at the system (the default tempo).
TEST(StructureTwinUndo, ARubatoBendsTheTempoMarkInForceAfterASystemBeforeItIsInsertedOrRemoved)
{
    const struct
    {
        const char* name;
        // The first staff's mark in the first system and the second staff's
        // in the second, or only the second staff's in the first system.
        bool markBetween;
        int base;          // the tempo the rubato bends after the edit
        std::function<void(ChunkScore&)> edit;
    } cases[] = {
        {"a system inserted, the new barline after it", false, 150,
         [](ChunkScore& s) { ASSERT_NE(s.manager().InsertNewSystem(&s.op(), 1, false), nullptr); }},
        {"a system inserted, keeping the barline after it", false, 150,
         [](ChunkScore& s) { ASSERT_NE(s.manager().InsertNewSystem(&s.op(), 1, true), nullptr); }},
        {"a system inserted before a mark between them", true, 120,
         [](ChunkScore& s) { ASSERT_NE(s.manager().InsertNewSystem(&s.op(), 1, false), nullptr); }},
        {"the system between them removed", false, 150, [](ChunkScore& s) { s.system(1)->Remove(&s.op()); }},
        {"the system between them removed with its mark", true, 150,
         [](ChunkScore& s) { s.system(1)->Remove(&s.op()); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ConvertedScore c(4);
        c.s.AddStaff();
        c.s.AddStaff();
        c.s.score().SetDefaultTempoDirect(kQuarter, 0, 100);
        for (int system = 0; system < 4; ++system) {
            c.Line(c.s.measureOf(0, system), {{60, kQuarter}, {64, kQuarter}, {67, kHalf}});
            c.Line(c.s.measureOf(1, system), {{55, kHalf}, {59, kHalf}});
            if (system != 1)
                c.Line(c.s.measureOf(2, system), {{53, kWhole}});
        }
        ASSERT_NE(c.s.AddRestTo(c.s.AddEvent(c.s.measureOf(2, 1), 0), 0, kWhole), nullptr);
        CDurationChunk* stem = c.s.measureOf(0, 3)->GetVerticalEvents()[1]->GetVoices()[0];
        CTempoRubatoChunk* rubato =
            CTempoRubatoChunk::Create(nullptr, c.s.measureOf(0, 3), stem->GetLogicalPos(), c.s.NewID(), -40.0f);
        ASSERT_NE(rubato, nullptr);
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        {
            CScopedScoreAction action(&c.s.op(), 44082);
            CTempoMarkChunk* mark =
                CTempoMarkChunk::Create(&c.s.op(), c.s.measureOf(each.markBetween ? 0 : 1, 0), 12000, c.s.NewID());
            ASSERT_NE(mark, nullptr);
            mark->ChangeData(&c.s.op(), kQuarter, 0, 150);
            if (each.markBetween) {
                CTempoMarkChunk* between =
                    CTempoMarkChunk::Create(&c.s.op(), c.s.measureOf(1, 1), 4000, c.s.NewID());
                ASSERT_NE(between, nullptr);
                between->ChangeData(&c.s.op(), kQuarter, 0, 120);
            }
        }
        ASSERT_EQ(rubato->GetBaseBPM(), each.markBetween ? 120 : 150) << "the rubato bends another mark";
        ExpectLikeAFreshConversion(c, "before the edit");
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(kCaptionInsertSystem);
            each.edit(c.s);
            c.s.op().FinishOperation();
            EXPECT_EQ(rubato->GetBaseBPM(), each.base) << "the rubato bends another tempo";
            ExpectLikeAFreshConversion(c, "after the edit");
        });
        ExpectLikeAFreshConversion(c, "after the redo");
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after the undo");
    }
}

// A whole note under a long tenuto sounds on through the next system into
// the one after.  The system it passes through removed, the rest of its
// length after that system goes too: the note is laid out again over the
// systems that stay, and no piece of it is left to be struck on its own.
TEST(StructureTwinUndo, ALongSpillIsLaidOutAgainWhenASystemItPassesThroughIsRemoved)
{
    ConvertedScore c(4);
    CNoteChunk* note = c.Line(c.s.measure(0), {{60, kWhole}})[0];
    SetTenuto(note, 127);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    const CMidiNote* piece = Twin(note)->GetNextTiedNote();
    ASSERT_NE(piece, nullptr);
    ASSERT_NE(piece->GetNextTiedNote(), nullptr) << "the spill reaches past the next system";
    ExpectLikeAFreshConversion(c, "before the removal");
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(kCaptionRemoveSystem);
        c.s.manager().GetSystemRef(1)->Remove(&c.s.op());
        c.s.op().FinishOperation();
        ExpectLikeAFreshConversion(c, "after the removal");
    });
    ExpectLikeAFreshConversion(c, "after the redo");
    int struck = 0;
    for (const CMidiMeasure* m = c.Track()->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
        for (const CMidiTrackEvent* event : m->GetEvents())
            if (const auto* each = dynamic_cast<const CMidiNote*>(event); each != nullptr && each->GetPrevTiedNote() == nullptr)
                ++struck;
    EXPECT_EQ(struck, 1) << "only the note is struck";
    ASSERT_TRUE(c.s.undo().Undo());
    ExpectLikeAFreshConversion(c, "after the undo");
}

// A staff in the treble clef, from its second system in the tablature
// clef; a note of the third system, whose clef tells no pitch, plays the
// pitch its twin was given.  The first two systems copied and pasted before
// the third: on the paste's way the note reads the pasted treble clef
// until the pasted tablature clef follows it, and it plays its own pitch
// after the paste as after the paste's redo (whose atoms pass that state
// too).
TEST(StructureTwinUndo, ANoteWhoseClefTellsNoPitchKeepsItsOwnThroughTheRedoOfAPasteBeforeIt)
{
    ConvertedScore c(3);
    c.s.AddClef(c.s.measure(0), 0, kClefTreble);
    c.s.AddClef(c.s.measure(1), 0, kClefTablature);
    c.s.Settle();
    c.Line(c.s.measure(0), {{67, kQuarter}});
    c.Line(c.s.measure(1), {{60, kQuarter}});
    CNoteChunk* note = c.Line(c.s.measure(2), {{64, kQuarter}})[0];
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    ASSERT_FALSE(note->TellsPitch()) << "the tablature clef tells none";
    c.s.op().BeginOperation(kCaptionInsertEvent);
    note->SetMidiPitch(45, &c.s.op());
    c.s.op().FinishOperation();
    ASSERT_EQ(Twin(note)->GetPitch(), 45);
    for (int system = 0; system < 2; ++system)
        c.s.measure(system)->SelectMeasure();
    CClipboard clipboard;
    ASSERT_EQ(clipboard.SelectedToCopy(&c.s.score()), 1);
    clipboard.Copy(&c.s.part(), false, false);
    c.s.part().ClearSelection();
    c.s.part().ToCopy(false);
    ASSERT_FALSE(clipboard.IsEmpty());
    clipboard.SetShowDialog(false);
    clipboard.GetData()->m_bInsert = true;
    clipboard.GetData()->m_bBefore = true;
    ExpectUndoRedoWithMidi(c, [&] {
        clipboard.Paste(&c.s.manager(), 2, &c.s.op(), false);
        EXPECT_EQ(Twin(note)->GetPitch(), 45) << "after the paste";
    });
    EXPECT_EQ(Twin(note)->GetPitch(), 45) << "after the redo";
    EXPECT_FALSE(CMidiRecalculator::IsHeld()) << "the paste's hold ends with it";
    ExpectLikeAFreshConversion(c, "after the redo");
}

// A whole note under a long tenuto sounds on past the end of the score,
// whose last system is empty and played as long as its content: the rest
// of the note hangs in that system of no length.  A system appended after
// it gives the rest a system to sound in and one past the score's end
// for what is left; its undo leaves the note sounding as long as before,
// its rest back in the system of no length.
TEST(StructureTwinUndo, ANoteSoundingPastTheEndOfTheScoreKeepsItsLengthWhenASystemAppendedIsUndone)
{
    ConvertedScore c(2);
    CNoteChunk* note = c.Line(c.s.measure(0), {{60, kWhole}})[0];
    SetTenuto(note, 127);
    c.s.system(1)->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    const CMidiNote* piece = Twin(note)->GetNextTiedNote();
    ASSERT_NE(piece, nullptr) << "the note sounds on past its measure";
    ASSERT_EQ(piece->GetMeasure()->GetSystem()->GetMeasureDuration(), 0);
    ExpectLikeAFreshConversion(c, "before the insertion");
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(kCaptionInsertSystem);
        c.s.manager().InsertNewSystem(&c.s.op(), 2, true);
        c.s.op().FinishOperation();
        ExpectLikeAFreshConversion(c, "after the insertion");
    });
    ExpectLikeAFreshConversion(c, "after the redo");
    ASSERT_TRUE(c.s.undo().Undo());
    ExpectLikeAFreshConversion(c, "after the undo");
}

// A system played as long as its content, and a half note of the lower
// staff tied to the next system's first note.  The upper staff's note made
// a whole note, the system lasts longer than the half: the half ends before
// the barline, and the next system's note is struck on its own, as a fresh
// conversion plays it, though nothing of the lower staff changed; the
// undo ties the two again.
TEST(StructureTwinUndo, ATieOverTheBarlineOfASystemMadeLongerByAnotherStaffSoundsAsAFreshConversion)
{
    ConvertedScore c(2);
    c.s.AddStaff();
    c.s.system(0)->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
    CNoteChunk* upper = c.Line(c.s.measureOf(0, 0), {{60, kHalf}})[0];
    CNoteChunk* half = c.Line(c.s.measureOf(1, 0), {{64, kHalf}})[0];
    CNoteChunk* next = c.Line(c.s.measureOf(1, 1), {{64, kQuarter}})[0];
    ASSERT_NE(half->InsertTie(nullptr, false), nullptr);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    ASSERT_EQ(Twin(half)->GetNextTiedNote(), Twin(next)) << "the half and the next note sound as one";
    ExpectLikeAFreshConversion(c, "before the edit");
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44001);
        upper->GetStem()->SetDuration(&c.s.op(), kWhole);
        c.s.op().FinishOperation();
        EXPECT_EQ(Twin(half)->GetNextTiedNote(), nullptr) << "the half ends before the barline";
        ExpectLikeAFreshConversion(c, "after the edit");
    });
    ExpectLikeAFreshConversion(c, "after the redo");
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Twin(half)->GetNextTiedNote(), Twin(next)) << "after the undo";
    ExpectLikeAFreshConversion(c, "after the undo");
}

} // namespace
} // namespace qn::test
