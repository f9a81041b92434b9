// The twins of a score's meta and system-message chunks, the repair of
// notes that the markings left overlapping, and the lyrics of a measure as
// the karaoke view reads them.
#include "ConvertedScore.h"

#include "MIDI/Model/MeasureLyrics.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Twin/MidiSlur.h"
#include "MIDI/Model/MidiSysExEvents.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Twin/MidiNoteGroup.h"
#include "MIDI/Model/MidiParams.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Twin/MidiFermata.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoRubatoChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Structure/System.h"
#include "App/Document/Quillatone4Doc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace qn::test {
namespace {

TEST(MidiChunkTwinsTest, SystemMessagesAndMetaEventsOfTheScoreSoundInTheTwin)
{
    ConvertedScore c;
    c.Line(c.s.measure(), {{60, kQuarter}, {62, kQuarter}});
    c.Link();
    const std::vector<unsigned char> bytes{0x7E, 0x7F, 0x09, 0x01, 0xF7};
    // The chunks are found again by their identifiers after the redo, which
    // made them anew.
    uint32_t sysexId = 0;
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44000);
        // At the second beat: 43008 score units a quarter.
        const CSysExEvChunk* made = CSysExEvChunk::Create(&c.s.op(), c.s.measure(), c.s.NewID(),
                                                          CSysExEvChunk::kSystemExclusive, 43008, bytes);
        sysexId = made != nullptr ? made->GetID() : 0;
        c.s.op().FinishOperation();
    });
    auto* sysex = dynamic_cast<CSysExEvChunk*>(c.s.measure()->FindChunkByID(sysexId));
    ASSERT_NE(sysex, nullptr);
    CMidiSysExEvent* twin = SysExTwinOf(sysex);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->GetMeasure(), MeasureTwinOf(c.s.measure()));
    EXPECT_EQ(twin->GetTime(), 120);
    EXPECT_EQ(twin->GetData(), bytes);
    EXPECT_EQ(twin->GetStatus(), CMidiTrackEvent::kSysEx);

    uint32_t textId = 0;
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44000);
        const CMetaEvChunk* made =
            CMetaEvChunk::CreateText(&c.s.op(), c.s.measure(), c.s.NewID(), 1, 0, CString("Andante"));
        textId = made != nullptr ? made->GetID() : 0;
        c.s.op().FinishOperation();
    });
    auto* text = dynamic_cast<CMetaEvChunk*>(c.s.measure()->FindChunkByID(textId));
    ASSERT_NE(text, nullptr);
    CMidiMetaEvent* meta = MetaTwinOf(text);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->GetMetaType(), 1);
    const std::string word = "Andante";
    EXPECT_EQ(meta->GetMetaData(), std::vector<unsigned char>(word.begin(), word.end()));

    // A message inserted on the MIDI side of a linked measure answers its twin.
    CMidiSysExEvent* inserted =
        CMidiSysExEvent::OpInsert(&c.s.op(), MeasureTwinOf(c.s.measure()), 240, bytes);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->GetTime(), 240);
    const std::string model = DumpMidi(*c.midi);
    c.midi->RecalculateAllParts(true);
    EXPECT_EQ(DumpMidi(*c.midi), model);
}

TEST(MidiRepairsTest, RepeatedNotesUnderASlurDoNotOverlap)
{
    ConvertedScore c;
    std::vector<CNoteChunk*> notes;
    for (int i = 0; i < 4; ++i) {
        CVerticalEventChunk* event = c.s.AddEvent(c.s.measure(), 4000 + 6000 * i);
        notes.push_back(c.s.AddNote(c.s.AddStem(event, 0), ConvertedScore::StaffPitchOf(i < 2 ? 60 : 62)));
    }
    c.Link();
    c.s.op().BeginOperation(44000);
    CSlurChunkData* slur = CSlurChunkData::Create(&c.s.op(), c.s.measure(), 1000, c.s.measure(), 31000);
    ASSERT_NE(slur, nullptr);
    slur->ChangeVoice(&c.s.op(), 0);
    c.s.op().FinishOperation();
    slur->SetExtendDurationValue(25, true);
    // Each note would sound a quarter of itself into the next: the first
    // C and the first D, which would run into their own pitch again, are
    // cut where that starts; the second C overlaps a D, which is allowed;
    // the last D ends where the slur does.
    EXPECT_EQ(Played(MeasureTwinOf(c.s.measure())),
              (std::vector<std::string>{"60@0+120", "60@120+150", "62@240+120", "62@360+120"}));
}

// A group that performs nothing itself: it holds the events a test lists as
// added by it, so that a measure with it runs the repairs after its groups.
class RepairProbeGroup : public CMidiNoteGroup
{
public:
    RepairProbeGroup() : CMidiNoteGroup(1, kMidiGroupTrill) {}
    void Add(CMidiTrackEvent* event) { ListAdded(event); }
};

// The sounding notes of a measure, sorted (the order of one moment is not
// what these cases check).
std::vector<std::string> SortedPlayed(const CMidiMeasure* measure)
{
    std::vector<std::string> notes = Played(measure);
    std::sort(notes.begin(), notes.end());
    return notes;
}

// Notes that the groups left overlapping a note of their staff voice and
// pitch: an automatic note gives way to the score's note (moved to its end,
// or gone when nothing of it is left), a score note is never moved for an
// automatic one, and notes of an instrument no staff plays are left alone.
TEST(MidiRepairsTest, AutomaticNotesGiveWayToTheScoresNotesOfTheirPitch)
{
    const struct
    {
        const char* name;
        long time;
        long length;
        int pitch;
        bool ownInstrument;
        std::vector<std::string> played;
    } cases[] = {
        {"over a note's end: moved to it", 60, 120, 60, false, {"60@0+120", "60@120+60", "64@120+120"}},
        {"inside a note: gone", 30, 60, 60, false, {"60@0+120", "64@120+120"}},
        {"before a note: cut where it starts", 60, 120, 64, false, {"60@0+120", "64@120+120", "64@60+60"}},
        {"with a note: gone", 120, 60, 64, false, {"60@0+120", "64@120+120"}},
        {"of an instrument no staff plays: kept", 60, 120, 60, true, {"60@0+120", "60@60+120", "64@120+120"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ConvertedScore c;
        const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), {{60, kQuarter}, {64, kQuarter}});
        c.Link();
        CMidiMeasure* measure = MeasureTwinOf(c.s.measure());
        ASSERT_EQ(SortedPlayed(measure), (std::vector<std::string>{"60@0+120", "64@120+120"}));
        RepairProbeGroup probe;
        auto* added = new CMidiNote(c.midi->GenID(), *Twin(notes[0]));
        added->SetInstrument(row.ownInstrument ? c.midi->CreateInstrumentForChannel(5) : Twin(notes[0])->GetInstrument());
        added->SetPitch(row.pitch);
        added->SetTimes(row.time, row.time);
        measure->InsertEvent(added);
        ASSERT_TRUE(measure->GetTrack()->SetNoteLength(added, row.length));
        probe.Add(added);
        probe.AddMeasureAssociation(measure);
        measure->RecalculateAll(true);
        EXPECT_EQ(SortedPlayed(measure), row.played);
        EXPECT_EQ(MidiModelFaults(*c.midi), "");
    }
}

// Of the tempo events of one moment the last stays and the automatic ones
// before it go; one the user put there stays.
TEST(MidiRepairsTest, OfTheAutomaticTempoEventsOfOneMomentTheLastStays)
{
    ConvertedScore c;
    c.Line(c.s.measure(), {{60, kQuarter}, {64, kQuarter}});
    c.Link();
    CMidiMeasure* tempoMeasure = c.midi->GetPart(0)->GetSystem(0)->GetTempoMeasure();
    ASSERT_NE(tempoMeasure, nullptr);
    RepairProbeGroup probe;
    const struct
    {
        long tempo;
        bool automatic;
    } events[] = {{500000, true}, {600000, false}, {400000, true}, {300000, true}};
    for (const auto& e : events) {
        auto* tempo = new CMidiTempo(c.midi->GenID());
        tempo->SetTempo(e.tempo);
        tempo->SetTimes(240, 240);
        tempoMeasure->InsertEvent(tempo);
        if (e.automatic)
            probe.Add(tempo);
    }
    probe.AddMeasureAssociation(tempoMeasure);
    tempoMeasure->RecalculateAll(true);
    std::vector<long> left;
    for (const CMidiTrackEvent* event : tempoMeasure->GetEvents())
        if (const auto* tempo = dynamic_cast<const CMidiTempo*>(event); tempo != nullptr && tempo->GetTime() == 240)
            left.push_back(tempo->GetTempo());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<long>{300000, 600000}));
    EXPECT_EQ(MidiModelFaults(*c.midi), "");
}

// A tempo mark over a note that holds a fermata: at their moment the
// fermata's slower tempo follows the mark's, as a fresh conversion adds it
// after the score's, so the held note plays slower.  A triplet made of the
// notes before moves both to an earlier moment, the fermata's tempo put
// there before the mark's twin came (and the repair of one moment's tempi
// took it out); they keep that order, through undo and redo.
TEST(MidiRepairsTest, AFermatasTempoFollowsATempoMarkOfItsMomentWhenBothMove)
{
    ConvertedScore c;
    std::vector<CNoteChunk*> notes;
    const std::pair<int, ENF_DURATION> line[] = {{60, kQuarter}, {64, kQuarter}, {67, kHalf}};
    for (int i = 0; i < 3; ++i)
        notes.push_back(c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measure(), 4000 + 8000 * i), 0, line[i].second),
                                    ConvertedScore::StaffPitchOf(line[i].first)));
    CTempoMarkChunk* mark = CTempoMarkChunk::Create(nullptr, c.s.measure(), 20000, c.s.NewID());
    ASSERT_NE(mark, nullptr);
    mark->SetData(kQuarter, 0, 80, true);
    notes[2]->GetStem()->SetFermataValueDirect(50);
    notes[2]->GetStem()->SetFermataDirect(1);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    // The tempi at the held note's moment, in the tempo measure's order.
    const auto tempi = [&] {
        std::vector<long> found;
        const long at = Twin(notes[2]) != nullptr ? Twin(notes[2])->GetTime() : -1;
        for (const CMidiTrackEvent* event : c.midi->GetPart(0)->GetSystem(0)->GetTempoMeasure()->GetEvents())
            if (const auto* tempo = dynamic_cast<const CMidiTempo*>(event); tempo != nullptr && tempo->GetTime() == at)
                found.push_back(tempo->GetBPM());
        return found;
    };
    const std::vector<long> held{80, 40};
    ASSERT_EQ(tempi(), held) << "the mark, then the fermata's half of it";
    ExpectLikeAFreshConversion(c, "with the fermata");
    ExpectUndoRedoWithMidi(c, [&] {
        CScopedScoreAction action(&c.s.op(), 44081);
        CTupletChunkData* tuplet = CTupletChunkData::Create(&c.s.op(), c.s.measure(), 1000, c.s.measure(), 14000);
        ASSERT_NE(tuplet, nullptr);
        tuplet->SetData(&c.s.op(), 3, 2, CString("3"));
    });
    EXPECT_EQ(Twin(notes[2])->GetTime(), 160) << "the triplet moves the held note";
    EXPECT_EQ(tempi(), held) << "after the redo";
    ExpectLikeAFreshConversion(c, "after the redo");
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(tempi(), held) << "after the undo";
}

// A fermata on the last note of the first system plays half the tempo in
// force, and after it the tempo in force where it ends.  A tempo mark of the
// second system stands between its notes; the first of them moved later
// re-times the mark, whose twin, set up after the first system's measures
// in the action's run, asks the fermata to play again.  The action's end
// plays as a fresh conversion (the fermata kept what it played until the
// next action's run), and so do its undo and redo.
TEST(MidiRepairsTest, AFermataBeforeATempoMarkThatAnEventsMoveReTimedPlaysAsAFreshConversion)
{
    const struct
    {
        const char* name;
        int note;  // the place of the second system's first note
        int mark;
        int to;    // where the first note goes
    } cases[] = {{"the mark after the note", 8192, 16384, 29300}, {"the note at the start", 0, 4000, 20000}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ConvertedScore c(2);
        const std::vector<CNoteChunk*> first = c.Line(c.s.measure(0), {{60, kQuarter}, {64, kQuarter}, {67, kHalf}});
        first[2]->GetStem()->SetFermataValueDirect(50);
        first[2]->GetStem()->SetFermataDirect(1);
        CNoteChunk* moved = c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measure(1), each.note), 0, kQuarter),
                                        ConvertedScore::StaffPitchOf(62));
        c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measure(1), 24576), 0, kQuarter), ConvertedScore::StaffPitchOf(65));
        CTempoMarkChunk* mark = CTempoMarkChunk::Create(nullptr, c.s.measure(1), each.mark, c.s.NewID());
        ASSERT_NE(mark, nullptr);
        mark->SetData(kQuarter, 0, 40, true);
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        ExpectLikeAFreshConversion(c, "before the move");
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(44090);
            moved->GetStem()->GetVe()->MoveTo(&c.s.op(), each.to);
            c.s.op().FinishOperation();
            ExpectLikeAFreshConversion(c, "after the move");
        });
        ExpectLikeAFreshConversion(c, "after the redo");
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after the undo");
    }
}

// A fermata reads the tempo in force past the tempi of the fermatas before
// it, walking back measure by measure.  The second system is empty and not
// held to its metre, so it lasts nothing and its tempo mark plays past its
// end, among the third system's events.  The third system's first note,
// under a fermata, moves past the second, from before the mark's moment to
// after it: the
// fourth system's fermata then reads the mark's tempo, not the first one,
// as a fresh conversion does, at once; and so after the undo and the redo.
TEST(MidiRepairsTest, AFermataAfterAnotherThatAnEventsMoveReTimedPlaysAsAFreshConversion)
{
    ConvertedScore c(4);
    c.Line(c.s.measure(0), {{60, kQuarter}, {64, kQuarter}, {67, kHalf}});
    c.s.system(1)->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
    CTempoMarkChunk* mark = CTempoMarkChunk::Create(nullptr, c.s.measure(1), 4096, c.s.NewID());
    ASSERT_NE(mark, nullptr);
    mark->SetData(kQuarter, 0, 40, true);
    const std::vector<CNoteChunk*> third = c.Line(c.s.measure(2), {{62, kQuarter}, {65, kQuarter}, {69, kHalf}});
    third[0]->GetStem()->SetFermataValueDirect(50);
    third[0]->GetStem()->SetFermataDirect(1);
    const std::vector<CNoteChunk*> fourth = c.Line(c.s.measure(3), {{60, kHalf}, {64, kHalf}});
    fourth[0]->GetStem()->SetFermataValueDirect(50);
    fourth[0]->GetStem()->SetFermataDirect(1);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    ExpectLikeAFreshConversion(c, "before the move");
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44090);
        third[0]->GetStem()->GetVe()->MoveTo(&c.s.op(), 12000);
        c.s.op().FinishOperation();
        ExpectLikeAFreshConversion(c, "after the move");
    });
    ExpectLikeAFreshConversion(c, "after the redo");
    ASSERT_TRUE(c.s.undo().Undo());
    ExpectLikeAFreshConversion(c, "after the undo");
}

// A fermata gives back, where it ends, the tempo in force there.  Here it
// stands on the half rest that ends the first system, and the second
// system is empty and not held to its metre, so it lasts nothing: the tempo
// mark at the third system's start stands at the fermata's end, and the
// fermata gives back the mark's tempo.  A note entered into the second
// system (on either staff) makes that system last, the third starts later,
// and the fermata gives back the score's tempo, as a fresh conversion plays
// it, at once; the undo gives the mark's tempo back again, and so does the
// redo the score's.  Before, the fermata kept what it gave back: nothing of
// its own measure had changed, and a rest, which sounds nothing, does not
// call for a new set-up of its measure when the next one changes.
TEST(MidiRepairsTest, AFermataBeforeAnEmptySystemGivesBackTheTempoInForceOnceTheSystemLasts)
{
    for (const int staff : {0, 1}) {
        SCOPED_TRACE("the note on staff " + std::to_string(staff));
        ConvertedScore c(3);
        c.s.AddStaff();
        c.Line(c.s.measure(0), {{60, kQuarter}, {64, kQuarter}});
        CRestChunk* rest = c.s.AddRestTo(c.s.AddEvent(c.s.measure(0), 24576), 0, kHalf);
        ASSERT_NE(rest, nullptr);
        rest->SetFermataValueDirect(50);
        rest->SetFermataDirect(1);
        c.s.system(1)->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
        CTempoMarkChunk* mark = CTempoMarkChunk::Create(nullptr, c.s.measure(2), 1000, c.s.NewID());
        ASSERT_NE(mark, nullptr);
        mark->SetData(kQuarter, 0, 40, true);
        c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measure(2), 4000), 0, kWhole), ConvertedScore::StaffPitchOf(62));
        c.s.score().SetDefaultTempoDirect(kQuarter, 0, 100);
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        // What the conversion left marked plays now, as after any action:
        // then the note's action alone is left to set the fermata up again.
        c.midi->RecalculateAllParts(false);
        // The tempo the fermata gives back where it ends.
        const auto givenBack = [&]() -> long {
            const CMidiFermata* fermata = FermataOf(rest);
            const CMidiTempo* end = fermata != nullptr ? fermata->GetEndTempo() : nullptr;
            return end != nullptr ? end->GetBPM() : -1;
        };
        ASSERT_EQ(givenBack(), 40) << "the empty system lasts nothing";
        ExpectLikeAFreshConversion(c, "before the note");
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(44000);
            ASSERT_NE(c.s.measureOf(staff, 1)->InsertNoteAtPercentPos(&c.s.op(), 65, 0.0, 0x80, 0), nullptr);
            c.s.op().FinishOperation();
            EXPECT_EQ(givenBack(), 100) << "after the note";
            ExpectLikeAFreshConversion(c, "after the note");
        });
        EXPECT_EQ(givenBack(), 100) << "after the redo";
        ExpectLikeAFreshConversion(c, "after the redo");
        ASSERT_TRUE(c.s.undo().Undo());
        EXPECT_EQ(givenBack(), 40) << "after the undo";
        ExpectLikeAFreshConversion(c, "after the undo");
    }
}

// A tempo mark put in the first system: a fermata and a rubato mark of a
// later system (each bends the tempo in force) play their share of the new
// tempo, as a fresh conversion plays them, and of the old one again after
// the undo.  Before, the rubato mark's tempo kept bending the old tempo.
TEST(MidiRepairsTest, TheTempoChangesOfALaterSystemFollowANewTempoMarkBeforeThem)
{
    for (const bool rubato : {false, true}) {
        SCOPED_TRACE(rubato ? "a rubato mark" : "a fermata");
        ConvertedScore c(3);
        for (int system = 0; system < 3; ++system)
            c.Line(c.s.measure(system), {{60, kQuarter}, {64, kQuarter}, {67, kHalf}});
        CDurationChunk* stem = c.s.measure(2)->GetVerticalEvents()[1]->GetVoices()[0];
        if (rubato) {
            ASSERT_NE(CTempoRubatoChunk::Create(nullptr, c.s.measure(2), stem->GetLogicalPos(), c.s.NewID(), -40.0f),
                      nullptr);
        } else {
            stem->SetFermataValueDirect(50);
            stem->SetFermataDirect(1);
        }
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        ExpectLikeAFreshConversion(c, "before the mark");
        ExpectUndoRedoWithMidi(c, [&] {
            {
                CScopedScoreAction action(&c.s.op(), 44082);
                CTempoMarkChunk* mark = CTempoMarkChunk::Create(&c.s.op(), c.s.measure(0), 12000, c.s.NewID());
                ASSERT_NE(mark, nullptr);
                mark->ChangeData(&c.s.op(), kQuarter, 1, 179);
            }
            ExpectLikeAFreshConversion(c, "after the mark");
        });
        ExpectLikeAFreshConversion(c, "after the redo");
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after the undo");
    }
}

// An ossia is not played: a tempo mark put into an ossia measure, before a
// rubato mark of the staff above in an earlier system or earlier in the
// rubato's own system, changes neither what the rubato bends nor the
// performance, live and in a fresh conversion alike, and the undo and redo
// give both files back.  Before, the fresh conversion's rubato bent the
// ossia's tempo while the twin kept the one it was set up with.
TEST(MidiRepairsTest, ATempoMarkInAnOssiaMeasureIsNoBaseOfTheRubatoMarksAfterIt)
{
    const struct
    {
        const char* name;
        int system;
        int position;
    } cases[] = {{"in an earlier system", 0, 12000}, {"earlier in the rubato's system", 2, 4000}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ConvertedScore c(3);
        c.s.AddStaff(kStaffOssiaBelow);
        c.s.score().SetDefaultTempoDirect(kQuarter, 0, 100);
        for (int system = 0; system < 3; ++system)
            c.Line(c.s.measureOf(0, system), {{60, kQuarter}, {64, kQuarter}, {67, kHalf}});
        CDurationChunk* stem = c.s.measureOf(0, 2)->GetVerticalEvents()[1]->GetVoices()[0];
        CTempoRubatoChunk* rubato =
            CTempoRubatoChunk::Create(nullptr, c.s.measureOf(0, 2), stem->GetLogicalPos(), c.s.NewID(), -40.0f);
        ASSERT_NE(rubato, nullptr);
        ASSERT_TRUE(each.system < 2 || each.position < stem->GetLogicalPos()) << "the mark stands after the rubato";
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        ASSERT_EQ(MeasureTwinOf(c.s.measureOf(1, each.system)), nullptr) << "the ossia got a twin";
        ExpectLikeAFreshConversion(c, "before the mark");
        const SmfBytes played = c.Smf(0);
        ExpectUndoRedoWithMidi(
            c,
            [&] {
                {
                    CScopedScoreAction action(&c.s.op(), 44082);
                    CTempoMarkChunk* mark =
                        CTempoMarkChunk::Create(&c.s.op(), c.s.measureOf(1, each.system), each.position, c.s.NewID());
                    ASSERT_NE(mark, nullptr);
                    mark->ChangeData(&c.s.op(), kQuarter, 1, 179);
                }
                EXPECT_EQ(rubato->GetBaseBPM(), 100) << "the rubato bends the ossia's tempo";
                ExpectLikeAFreshConversion(c, "after the mark");
            },
            false);
        EXPECT_EQ(c.Smf(0), played) << "the ossia's tempo mark is played";
        ExpectLikeAFreshConversion(c, "after the redo");
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after the undo");
    }
}

// An ossia measure longer than the staff above it makes its system, which
// is not locked to its metre, as long as itself (the twin's system is as
// long as the score system's content):
// a dot put on or taken off an ossia note, which the twin does not play,
// still moves the systems after it: a crescendo from the first system into
// the next ramps over the new distance and the next system's fermata
// holds where it stands now, as in a fresh conversion, and the undo and
// redo give both files back.  Before, the twin kept the later systems'
// starts, and the groups worked from them.
TEST(MidiRepairsTest, ADotOnAnOssiaNoteMovesTheSystemsAfterIt)
{
    const struct
    {
        const char* name;
        int before;
        int after;
    } cases[] = {{"a dot lengthens the ossia", 0, 1}, {"the ossia's dot taken off", 1, 0}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ConvertedScore c(3);
        c.s.AddStaff(kStaffOssiaBelow);
        c.s.score().SetDefaultTempoDirect(kQuarter, 0, 100);
        for (int system = 0; system < 3; ++system)
            c.Line(c.s.measureOf(0, system), {{60, kQuarter}, {64, kQuarter}, {67, kHalf}});
        const std::vector<CNoteChunk*> ossia =
            c.Line(c.s.measureOf(1, 0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
        CDurationChunk* dotted = ossia[1]->GetStem();
        ASSERT_NE(dotted, nullptr);
        dotted->SetNumDotsDirect(each.before);
        CDurationChunk* held = c.s.measureOf(0, 1)->GetVerticalEvents()[1]->GetVoices()[0];
        held->SetFermataValueDirect(50);
        held->SetFermataDirect(1);
        c.s.system(0)->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        ASSERT_EQ(MeasureTwinOf(c.s.measureOf(1, 0)), nullptr) << "the ossia got a twin";
        c.s.op().BeginOperation(44000);
        ASSERT_NE(CHairpinChunkData::Create(&c.s.op(), c.s.measureOf(0, 0), 0, c.s.measureOf(0, 1), 30000,
                                            kLongChunkCrescendo),
                  nullptr);
        c.s.op().FinishOperation();
        ExpectLikeAFreshConversion(c, "before the dot");
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(CDurationChunk::kCaptionChangeDots);
            dotted->ChangeDots(&c.s.op(), each.after, false);
            c.s.op().FinishOperation();
            ExpectLikeAFreshConversion(c, "after the dot");
        });
        ExpectLikeAFreshConversion(c, "after the redo");
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after the undo");
    }
}

// Two tempo marks at one moment of the score: the twin of the one after
// plays.  A new value for either keeps the twins' order, so that the same
// one plays, as in a fresh conversion of the score; before, the changed
// twin went before the other and the other one played.
TEST(MidiRepairsTest, TempoMarksOfOneMomentKeepTheirOrderWhenOneChanges)
{
    for (const int changed : {0, 1}) {
        SCOPED_TRACE("the tempo mark changed: " + std::to_string(changed));
        ConvertedScore c(2);
        for (int system = 0; system < 2; ++system)
            c.Line(c.s.measure(system), {{60, kQuarter}, {64, kQuarter}, {67, kHalf}});
        std::vector<CTempoMarkChunk*> marks;
        for (const int value : {100, 80}) {
            CTempoMarkChunk* mark = CTempoMarkChunk::Create(nullptr, c.s.measure(1), 16384, c.s.NewID());
            ASSERT_NE(mark, nullptr);
            mark->SetData(kQuarter, 0, value, true);
            marks.push_back(mark);
        }
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        ExpectLikeAFreshConversion(c, "before the change");
        // The twins at the mark's moment, in the tempo measure's order.
        const auto twins = [&] {
            std::vector<CMidiTempo*> found;
            CMidiMeasure* tempoMeasure = c.midi->GetPart(0)->GetSystem(1)->GetTempoMeasure();
            for (CMidiTrackEvent* event : tempoMeasure->GetEvents())
                if (auto* tempo = dynamic_cast<CMidiTempo*>(event); tempo != nullptr && tempo->GetTime() > 0)
                    found.push_back(tempo);
            return found;
        };
        const std::vector<CMidiTempo*> before = twins();
        ASSERT_EQ(before.size(), 2u);
        ASSERT_EQ(before[0]->GetTime(), before[1]->GetTime());
        // Of the two tempi of one moment the second holds: a change of the
        // first leaves the performance, and the file, as they were.
        ExpectUndoRedoWithMidi(
            c,
            [&] {
                CScopedScoreAction action(&c.s.op(), 44149);
                before[static_cast<std::size_t>(changed)]->OpChangeTempo(&c.s.op(), 400000);
            },
            changed == 1);
        EXPECT_EQ(twins(), before);
        ExpectLikeAFreshConversion(c, "after the change");
    }
}

// The sounding notes of a track, measure by measure.
std::vector<std::vector<std::string>> PlayedTrack(const CMidiTrack* track)
{
    std::vector<std::vector<std::string>> measures;
    for (const CMidiMeasure* m = track != nullptr ? track->GetFirstMeasure() : nullptr; m != nullptr;
         m = m->GetNextMeasure())
        measures.push_back(Played(m));
    return measures;
}

// What `read` tells of the first staff's track in a fresh conversion of
// the score's save, as opening the file converts it.
template <typename Read>
auto FromFreshConversion(ChunkScore& s, Read read) -> decltype(read(nullptr))
{
    CQuillatone4Doc doc;
    if (!LoadScore(doc, SaveBytes(s.score())).loaded) {
        ADD_FAILURE() << "the save does not load back";
        return {};
    }
    ConvertAsOpened(doc);
    return read(StaffTrackOf(doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0)));
}

// The sounding notes of a fresh conversion.
std::vector<std::vector<std::string>> FreshlyConverted(ChunkScore& s)
{
    return FromFreshConversion(s, PlayedTrack);
}

TEST(MidiRepairsTest, ANoteEnteredOrDeletedUnderASlurPlaysAsAFreshConversionDoes)
{
    // A slur from the first to the third measure; the edit is in the middle
    // one, away from both ends.
    const struct
    {
        const char* name;
        int voice;
        bool remove;
    } cases[] = {
        {"a note entered in the slur's voice", 0, false},
        {"a note entered in another voice", 1, false},
        {"a note deleted", 0, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ConvertedScore c(3);
        c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}});
        const std::vector<CNoteChunk*> middle = c.Line(c.s.measure(1), {{64, kQuarter}, {65, kQuarter}});
        c.Line(c.s.measure(2), {{67, kQuarter}, {69, kQuarter}});
        c.Link();
        c.s.op().BeginOperation(44000);
        ASSERT_NE(CSlurChunkData::Create(&c.s.op(), c.s.measure(0), 0, c.s.measure(2), 16384), nullptr);
        c.s.op().FinishOperation();
        ASSERT_EQ(PlayedTrack(c.Track()), FreshlyConverted(c.s)) << "before the edit";
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(44001);
            if (row.remove)
                middle[1]->Remove(&c.s.op(), nullptr);
            else
                c.s.measure(1)->InsertNoteAtPercentPos(&c.s.op(), 52, 0.875, 0x80 /* a quarter */, row.voice);
            c.s.op().FinishOperation();
            EXPECT_EQ(PlayedTrack(c.Track()), FreshlyConverted(c.s)) << "after the edit";
        });
        EXPECT_EQ(PlayedTrack(c.Track()), FreshlyConverted(c.s)) << "after undo and redo";
        ASSERT_TRUE(c.s.undo().Undo());
        EXPECT_EQ(PlayedTrack(c.Track()), FreshlyConverted(c.s)) << "after undo";
    }
}

// Under a slur over two measures the first voice runs past the barline;
// in the second voice a half note ending at that barline is tied to a note
// past the slur's end, which then takes another pitch, and untied again:
// the untied half takes the slur's lengthening across the barline, as a
// fresh conversion gives it (it kept its length as the first of a chain).
TEST(MidiRepairsTest, ANoteUntiedUnderASlurPlaysAsAFreshConversionDoes)
{
    ConvertedScore c(3);
    c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}});
    // Quarters and a half: the half runs a quarter past the barline.
    const std::vector<CNoteChunk*> upper =
        c.Line(c.s.measure(1), {{64, kQuarter}, {65, kQuarter}, {67, kQuarter}, {69, kHalf}});
    CStemChunk* lowerStem = c.s.AddStem(upper[2]->GetStem()->GetVe(), 1, kHalf);
    CNoteChunk* half = c.s.AddNote(lowerStem, ConvertedScore::StaffPitchOf(55));
    const std::vector<CNoteChunk*> last = c.Line(c.s.measure(2), {{71, kQuarter}, {72, kQuarter}});
    CNoteChunk* after =
        c.s.AddNote(c.s.AddStem(last[0]->GetStem()->GetVe(), 1, kQuarter), ConvertedScore::StaffPitchOf(55));
    c.Link();
    c.s.op().BeginOperation(44000);
    ASSERT_NE(CSlurChunkData::Create(&c.s.op(), c.s.measure(0), 0, c.s.measure(2), 0), nullptr);
    c.s.op().FinishOperation();
    ASSERT_EQ(PlayedTrack(c.Track()), FreshlyConverted(c.s)) << "before the tie";
    ASSERT_TRUE(half->CanInsertTie());
    c.s.op().BeginOperation(44002);
    ASSERT_NE(half->InsertTie(&c.s.op(), false), nullptr);
    c.s.op().FinishOperation();
    c.s.op().BeginOperation(44002);
    after->SetPitch(&c.s.op(), ConvertedScore::StaffPitchOf(57), true);
    c.s.op().FinishOperation();
    EXPECT_EQ(PlayedTrack(c.Track()), FreshlyConverted(c.s)) << "after the tie";
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44003);
        half->DeleteTie(&c.s.op());
        c.s.op().FinishOperation();
        EXPECT_EQ(PlayedTrack(c.Track()), FreshlyConverted(c.s)) << "after the tie's deletion";
        // Untied, the half is lengthened by the slur across the barline.
        EXPECT_EQ(PlayedTrack(c.Track())[2],
                  (std::vector<std::string>{"71@0+120", "57@0+120", "55@0+60", "69@0+30", "72@120+120"}));
    });
    EXPECT_EQ(PlayedTrack(c.Track()), FreshlyConverted(c.s)) << "after the deletion's undo and redo";
}

// The notes of a track with their loudness, "pitch@time v velocity", in
// playing order.
std::vector<std::string> Loudness(const CMidiTrack* track)
{
    std::vector<std::string> notes;
    for (const CMidiMeasure* m = track != nullptr ? track->GetFirstMeasure() : nullptr; m != nullptr;
         m = m->GetNextMeasure())
        for (const CMidiTrackEvent* event : m->GetEvents())
            if (const auto* note = dynamic_cast<const CMidiNote*>(event))
                notes.push_back(std::to_string(note->GetPitch()) + "@" + std::to_string(note->GetAbsTime()) + " v" +
                                std::to_string(note->GetVelocity()));
    return notes;
}

// The same of a fresh conversion of the score's save.
std::vector<std::string> FreshLoudness(ChunkScore& s)
{
    return FromFreshConversion(s, Loudness);
}

// A crescendo over two measures ramps by the times of its first and last
// notes: a new value in the second measure moves its last note, and the
// first measure's notes take their new loudness at once, as a fresh
// conversion gives it, through undo and redo.
TEST(MidiRepairsTest, ACrescendoRampsAgainWhenANewValueMovesItsLastNote)
{
    ConvertedScore c(2);
    c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
    const std::vector<CNoteChunk*> second = c.Line(c.s.measure(1), {{67, kQuarter}, {69, kQuarter}});
    c.Link();
    c.s.op().BeginOperation(44000);
    ASSERT_NE(CHairpinChunkData::Create(&c.s.op(), c.s.measure(0), 0, c.s.measure(1), 30000, kLongChunkCrescendo),
              nullptr);
    c.s.op().FinishOperation();
    ASSERT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "before the edit";
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44001);
        second[0]->GetStem()->SetDuration(&c.s.op(), kHalf);
        c.s.op().FinishOperation();
        EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after the new value";
    });
    EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after undo and redo";
}

// A crescendo of the first voice over a chord of two voices: the two
// stems trade voices (as a voice reorder of an entry does), so the
// crescendo ramps the stem that came into its voice and leaves the one
// that went, as a fresh conversion plays it, whether the reorder is made,
// undone or redone.
TEST(MidiRepairsTest, ACrescendoOfOneVoiceFollowsTheStemsThatTradeVoices)
{
    ConvertedScore c(2);
    // Both voices start on a quarter; the chord of a half and a quarter
    // follows, within the crescendo.
    CVerticalEventChunk* first = c.s.AddEvent(c.s.measure(0), 0);
    c.s.AddNote(c.s.AddStem(first, 0, kQuarter), ConvertedScore::StaffPitchOf(60));
    c.s.AddNote(c.s.AddStem(first, 1, kQuarter), ConvertedScore::StaffPitchOf(59));
    CVerticalEventChunk* chord = c.s.AddEvent(c.s.measure(0), 8192);
    c.s.AddNote(c.s.AddStem(chord, 0, kHalf), ConvertedScore::StaffPitchOf(62));
    c.s.AddNote(c.s.AddStem(chord, 1, kQuarter), ConvertedScore::StaffPitchOf(64));
    c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measure(0), 24576), 0, kQuarter), ConvertedScore::StaffPitchOf(65));
    c.Line(c.s.measure(1), {{67, kQuarter}, {69, kQuarter}});
    c.Link();
    c.s.op().BeginOperation(44000);
    CHairpinChunkData* hairpin =
        CHairpinChunkData::Create(&c.s.op(), c.s.measure(0), 0, c.s.measure(1), 30000, kLongChunkCrescendo);
    ASSERT_NE(hairpin, nullptr);
    hairpin->ChangeVoice(&c.s.op(), 0);
    c.s.op().FinishOperation();
    ASSERT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "before the reorder";
    ExpectUndoRedoWithMidi(c, [&] {
        const int swapped[4] = {1, 0, 2, 3};
        c.s.op().BeginOperation(44001);
        chord->ApplyVoicePermutation(&c.s.op(), swapped, false);
        c.s.op().FinishOperation();
        EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after the reorder";
    });
    EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after undo and redo";
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after undo";
}

// An accented note tied across the barline: the note it is tied to plays
// at the accent's loudness, as a fresh conversion plays it, when the tie is
// made and when the second measure alone is set up again by a later edit,
// through undo and redo.
TEST(MidiRepairsTest, AnAccentReachesTheNoteTiedToItInTheNextMeasure)
{
    for (const bool laterEdit : {false, true}) {
        SCOPED_TRACE(laterEdit ? "a later note of the second measure made longer" : "the tie made");
        ConvertedScore c(2);
        const std::vector<CNoteChunk*> first =
            c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
        const std::vector<CNoteChunk*> second = c.Line(c.s.measure(1), {{65, kQuarter}, {67, kQuarter}});
        CStemArticulation accent;
        accent.SetByte(CStemArticulation::kAccent, 1);
        accent.SetByte(CStemArticulation::kAccentPercent, 15);
        first[3]->GetStem()->SetArticulationDirect(accent);
        c.Link();
        const auto tie = [&] {
            c.s.op().BeginOperation(44002);
            ASSERT_NE(first[3]->InsertTie(&c.s.op(), false), nullptr);
            c.s.op().FinishOperation();
        };
        if (laterEdit)
            tie();
        ASSERT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "before the edit";
        ExpectUndoRedoWithMidi(c, [&] {
            if (laterEdit) {
                c.s.op().BeginOperation(44001);
                second[1]->GetStem()->SetDuration(&c.s.op(), kHalf);
                c.s.op().FinishOperation();
            } else {
                tie();
            }
            EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after the edit";
        });
        EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after undo and redo";
        ASSERT_TRUE(c.s.undo().Undo());
        EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after undo";
    }
}

// The accent on the note tied to, in the second measure: the whole chain
// plays at its loudness, the note of the first measure included.  An edit
// of the first measure alone (a note of it deleted, another made shorter)
// sets that note up again from the score; it still plays at the accent's
// loudness, as a fresh conversion plays it, through undo and redo.
TEST(MidiRepairsTest, AnAccentOnTheNoteTiedToReachesTheFirstNoteOfTheChainAfterAnEditOfItsMeasure)
{
    for (const bool deletion : {true, false}) {
        SCOPED_TRACE(deletion ? "a note of the first measure deleted" : "a note of the first measure made shorter");
        ConvertedScore c(2);
        const std::vector<CNoteChunk*> first =
            c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
        const std::vector<CNoteChunk*> second = c.Line(c.s.measure(1), {{65, kQuarter}, {67, kQuarter}});
        CStemArticulation accent;
        accent.SetByte(CStemArticulation::kAccent, 1);
        accent.SetByte(CStemArticulation::kAccentPercent, 15);
        second[0]->GetStem()->SetArticulationDirect(accent);
        c.Link();
        c.s.op().BeginOperation(44002);
        ASSERT_NE(first[3]->InsertTie(&c.s.op(), false), nullptr);
        c.s.op().FinishOperation();
        ASSERT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "before the edit";
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(44001);
            if (deletion)
                first[1]->Remove(&c.s.op(), nullptr);
            else
                first[0]->GetStem()->SetDuration(&c.s.op(), kEighth);
            c.s.op().FinishOperation();
            EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after the edit";
        });
        EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after undo and redo";
        ASSERT_TRUE(c.s.undo().Undo());
        EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after undo";
    }
}

// A note held on by a tenuto at the end of a measure, tied to the same
// pitch in the next one: untied, the tenuto's continuation over the
// barline gives way to the same pitch struck there (its end would cut the
// struck note off); tied again (by a new tie, or by the undo of the tie's
// deletion), the tied note carries the note on.  Before, the continuation
// stayed in the second measure, cut out of the chain, and sounded on its
// own beside the tied note.
TEST(MidiRepairsTest, ATenutosContinuationOverTheBarlineGoesWhenTheNoteIsTiedAgain)
{
    for (const bool tiedFirst : {true, false}) {
        SCOPED_TRACE(tiedFirst ? "the tie's deletion undone" : "a tie made");
        ConvertedScore c(2);
        const std::vector<CNoteChunk*> first =
            c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
        c.Line(c.s.measure(1), {{65, kQuarter}, {67, kQuarter}});
        CStemArticulation tenuto;
        tenuto.SetByte(CStemArticulation::kTenuto, 1);
        tenuto.SetByte(CStemArticulation::kTenutoPercent, 30);
        first[3]->GetStem()->SetArticulationDirect(tenuto);
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        const std::vector<std::string> untied = Played(c.Track()->GetFirstMeasure()->GetNextMeasure());
        EXPECT_EQ(untied, (std::vector<std::string>{"65@0+120", "67@120+120"}))
            << "untied, the tenuto's continuation gives way to the struck note";
        const auto tie = [&] {
            c.s.op().BeginOperation(44002);
            ASSERT_NE(first[3]->InsertTie(&c.s.op(), false), nullptr);
            c.s.op().FinishOperation();
        };
        const auto untie = [&] {
            c.s.op().BeginOperation(44003);
            first[3]->DeleteTie(&c.s.op());
            c.s.op().FinishOperation();
        };
        if (tiedFirst)
            tie();
        ExpectLikeAFreshConversion(c, "before the edit");
        ExpectUndoRedoWithMidi(c, [&] {
            tiedFirst ? untie() : tie();
            ExpectLikeAFreshConversion(c, "after the edit");
        });
        ExpectLikeAFreshConversion(c, "after undo and redo");
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after undo");
        EXPECT_EQ(Played(c.Track()->GetFirstMeasure()->GetNextMeasure()), untied) << "after undo";
    }
}

// A chord at the end of a measure held on by a tenuto: each of its notes
// carries on over the barline in a continuation the tenuto lays out.  A
// note added to the chord gets one of its own; the undo takes the note
// away, and its continuation with it (it stayed in the second measure and
// sounded on its own).  The removal of a note of the chord, done and undone,
// plays as a fresh conversion too.
TEST(MidiRepairsTest, ATenutosContinuationOverTheBarlineGoesWithItsNote)
{
    for (const bool adding : {true, false}) {
        SCOPED_TRACE(adding ? "a note added to the chord" : "a note of the chord removed");
        ConvertedScore c(2);
        const std::vector<CNoteChunk*> first =
            c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {67, kQuarter}});
        c.Line(c.s.measure(1), {{65, kQuarter}});
        CStemChunk* last = first[3]->GetStem();
        CNoteChunk* upper = c.s.AddNote(last, ConvertedScore::StaffPitchOf(72));
        CStemArticulation tenuto;
        tenuto.SetByte(CStemArticulation::kTenuto, 1);
        tenuto.SetByte(CStemArticulation::kTenutoPercent, 30);
        last->SetArticulationDirect(tenuto);
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        // What the second measure plays, in the order of pitches (the
        // continuations of one moment end together).
        const auto secondMeasure = [&c] {
            std::vector<std::string> notes = Played(c.Track()->GetFirstMeasure()->GetNextMeasure());
            std::sort(notes.begin(), notes.end());
            return notes;
        };
        const std::vector<std::string> before = secondMeasure();
        ASSERT_EQ(before, (std::vector<std::string>{"65@0+120", "67@0+36", "72@0+36"}))
            << "two continuations and the second measure's note";
        ExpectLikeAFreshConversion(c, "before the edit");
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(44002);
            if (adding)
                ASSERT_NE(CNoteChunk::Create(&c.s.op(), last, ConvertedScore::StaffPitchOf(76)), nullptr);
            else
                ASSERT_TRUE(upper->Remove(&c.s.op(), nullptr));
            c.s.op().FinishOperation();
            ExpectLikeAFreshConversion(c, "after the edit");
        });
        ExpectLikeAFreshConversion(c, "after undo and redo");
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after undo");
        EXPECT_EQ(secondMeasure(), before) << "after undo";
    }
}

// A note at the end of the first measure held on by a tenuto carries on
// over the barline in a continuation at the second measure's start, which
// holds nothing else there.  A head added above it, as the entry adds one
// (made at the lowest pitch, then given its own), makes a chord: the
// continuations of its notes start the second measure in the chord's order,
// the lower first, as a fresh conversion lays them out, with the note
// trilled too or not; the undo and redo give both files back.  Before, the
// tenuto went on taking the new note first, as it had joined, and its
// continuation came before the lower note's once both were laid out again.
TEST(MidiRepairsTest, TheContinuationsOfAChordHeldOnByATenutoFollowTheChordsOrderOnceAHeadIsAdded)
{
    for (const bool trilled : {false, true}) {
        SCOPED_TRACE(trilled ? "trilled" : "not trilled");
        ConvertedScore c(2);
        const std::vector<CNoteChunk*> first =
            c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {67, kQuarter}});
        CStemChunk* last = first[3]->GetStem();
        CStemArticulation tenuto;
        tenuto.SetByte(CStemArticulation::kTenuto, 1);
        tenuto.SetByte(CStemArticulation::kTenutoPercent, 30);
        last->SetArticulationDirect(tenuto);
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        if (trilled) {
            c.s.op().BeginOperation(44000);
            CTrillChunkData* trill = CTrillChunkData::Create(&c.s.op(), c.s.measure(), 19000, c.s.measure(), 31000);
            ASSERT_NE(trill, nullptr);
            trill->ChangeVoice(&c.s.op(), 0);
            c.s.op().FinishOperation();
        }
        c.midi->RecalculateAllParts(false);
        ExpectLikeAFreshConversion(c, "before the head");
        // The pitches that start the second measure, in its order.
        const auto secondStart = [&c] {
            std::vector<int> pitches;
            for (const CMidiTrackEvent* event : c.Track()->GetFirstMeasure()->GetNextMeasure()->GetEvents())
                if (const auto* note = dynamic_cast<const CMidiNote*>(event); note != nullptr && note->GetTime() == 0)
                    pitches.push_back(note->GetPitch());
            return pitches;
        };
        ASSERT_EQ(secondStart(), std::vector<int>{67}) << "the continuation";
        ExpectUndoRedoWithMidi(c, [&] {
            CScoreContext context(nullptr, &c.s.op(), nullptr);
            context.ChangeStem(last, last->GetDuration(), ConvertedScore::StaffPitchOf(72) & ~kPitchOwnStaff, 0,
                               false, false);
            ExpectLikeAFreshConversion(c, "after the head");
            EXPECT_EQ(secondStart(), (std::vector<int>{67, 72})) << "after the head";
        });
        EXPECT_EQ(secondStart(), (std::vector<int>{67, 72})) << "after the redo";
        ExpectLikeAFreshConversion(c, "after the redo");
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after the undo");
    }
}

// A mordent plays its figure on the highest note of its stem.  A head
// added above the note, as the entry adds one (made at the lowest pitch,
// then given its own), is the highest now: the figure moves onto it, as a
// fresh conversion plays it, and comes back to the lower note with the
// undo.  Before, the mordent went on taking the note it had last, which
// had joined it first.
TEST(MidiRepairsTest, AMordentMovesOntoAHeadAddedAboveItsNote)
{
    ConvertedScore c;
    const std::vector<CNoteChunk*> line = c.Line(c.s.measure(0), {{60, kHalf}, {67, kHalf}});
    CStemChunk* stem = line[1]->GetStem();
    CStemArticulation mordent;
    mordent.SetByte(CStemArticulation::kMordent, 1);
    stem->SetArticulationDirect(mordent);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    c.midi->RecalculateAllParts(false);
    const std::vector<std::string> before = Played(MeasureTwinOf(c.s.measure(0)));
    ASSERT_EQ(before, (std::vector<std::string>{"60@0+240", "67@240+30", "69@270+30", "67@300+180"}));
    ExpectUndoRedoWithMidi(c, [&] {
        CScoreContext context(nullptr, &c.s.op(), nullptr);
        context.ChangeStem(stem, stem->GetDuration(), ConvertedScore::StaffPitchOf(72) & ~kPitchOwnStaff, 0, false,
                           false);
        ExpectLikeAFreshConversion(c, "after the head");
        EXPECT_EQ(Played(MeasureTwinOf(c.s.measure(0))),
                  (std::vector<std::string>{"60@0+240", "67@240+240", "72@240+30", "74@270+30", "72@300+180"}));
    });
    ExpectLikeAFreshConversion(c, "after the redo");
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Played(MeasureTwinOf(c.s.measure(0))), before) << "after the undo";
}

// A note held on by a tenuto and tied to the same pitch in a chord after
// it: tied, it plays on as one with that note.  The tied note's head
// deleted, the tie goes and the tenuto holds the first note on past its
// value, as a fresh conversion plays it; the undo and redo give both files
// back.  Before, the first note kept the length of the tie's first half:
// the deleted note's twin left the measure before its groups could have
// the measure played again.
TEST(MidiRepairsTest, ATenutoHoldsItsNoteOnOnceTheNoteItWasTiedToIsDeleted)
{
    ConvertedScore c(1);
    const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(0), {{62, kQuarter}, {62, kQuarter}, {60, kHalf}});
    c.s.AddNote(notes[1]->GetStem(), ConvertedScore::StaffPitchOf(72));
    CStemArticulation tenuto;
    tenuto.SetByte(CStemArticulation::kTenuto, 1);
    tenuto.SetByte(CStemArticulation::kTenutoPercent, 30);
    notes[0]->GetStem()->SetArticulationDirect(tenuto);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    c.s.op().BeginOperation(44002);
    ASSERT_NE(notes[0]->InsertTie(&c.s.op(), false), nullptr);
    c.s.op().FinishOperation();
    ExpectLikeAFreshConversion(c, "tied");
    const long tied = Twin(notes[0])->GetDuration();
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44011);
        ASSERT_TRUE(notes[1]->Remove(&c.s.op(), nullptr));
        c.s.op().FinishOperation();
        ExpectLikeAFreshConversion(c, "after the deletion");
        EXPECT_GT(Twin(notes[0])->GetDuration(), tied) << "the tenuto holds the note on";
    });
    ExpectLikeAFreshConversion(c, "after the redo");
    ASSERT_TRUE(c.s.undo().Undo());
    ExpectLikeAFreshConversion(c, "after the undo");
    EXPECT_EQ(Twin(notes[0])->GetDuration(), tied) << "after the undo";
}

// Slurred notes of a measure whose last note is tied into the next one:
// an edit that sets up only the second measure runs the first measure's
// groups again along the tie chain.  The slur lengthens the notes as the
// score gives them, once: the first measure plays as a fresh conversion
// plays it after the edit, and as before after its undo (the slur
// lengthened the lengthened notes again, and the undo kept the longer ones).
TEST(MidiRepairsTest, ASlurOverATieChainsStartLengthensItsNotesOnceWhenTheChainsEndIsSetUpAgain)
{
    ConvertedScore c(2);
    const std::vector<CNoteChunk*> first =
        c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
    const std::vector<CNoteChunk*> second = c.Line(c.s.measure(1), {{65, kQuarter}, {67, kQuarter}});
    c.Link();
    c.s.op().BeginOperation(44000);
    ASSERT_NE(CSlurChunkData::Create(&c.s.op(), c.s.measure(0), 0, c.s.measure(0), 31000), nullptr);
    c.s.op().FinishOperation();
    c.s.op().BeginOperation(44002);
    ASSERT_NE(first[3]->InsertTie(&c.s.op(), false), nullptr);
    c.s.op().FinishOperation();
    ASSERT_EQ(PlayedTrack(c.Track()), FreshlyConverted(c.s)) << "before the edit";
    const std::vector<std::string> before = Played(c.Track()->GetFirstMeasure());
    for (int i = 0; i < 2; ++i) {
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(44001);
            second[1]->GetStem()->SetDuration(&c.s.op(), i == 0 ? kHalf : kEighth);
            c.s.op().FinishOperation();
            EXPECT_EQ(PlayedTrack(c.Track()), FreshlyConverted(c.s)) << "after the edit";
        });
        EXPECT_EQ(PlayedTrack(c.Track()), FreshlyConverted(c.s)) << "after undo and redo";
    }
    ASSERT_TRUE(c.s.undo().Undo());
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Played(c.Track()->GetFirstMeasure()), before) << "after both undos";
    EXPECT_EQ(PlayedTrack(c.Track()), FreshlyConverted(c.s)) << "after both undos";
}

// An event of the first measure moved later (as a new spacing of the line
// moves it) past a chunk that stands beside it: past a crescendo's begin
// that shares its place it plays in the crescendo, past a dynamic mark at
// the mark's loudness; after the undo it plays as before, as a fresh
// conversion plays each.
TEST(MidiRepairsTest, AnEventMovedPastACrescendosBeginOrADynamicMarkPlaysByIt)
{
    const struct
    {
        const char* name;
        int event;   // which note of the measure moves
        int offset;  // where the chunk stands, from the next event's place
        int moveBy;  // how far past the chunk the event goes
        std::function<bool(ChunkScore&, int)> place;
    } cases[] = {
        {"a crescendo's begin", 2, 0, 1000,
         [](ChunkScore& s, int at) {
             return CHairpinChunkData::Create(&s.op(), s.measure(0), at, s.measure(1), 30000, kLongChunkCrescendo) !=
                    nullptr;
         }},
        {"a dynamic mark", 1, -100, 50,
         [](ChunkScore& s, int at) { return CDynaSymbolChunk::Create(&s.op(), s.measure(0), 6, at) != nullptr; }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ConvertedScore c(2);
        const std::vector<CNoteChunk*> first =
            c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
        c.Line(c.s.measure(1), {{67, kQuarter}, {69, kQuarter}});
        c.Link();
        CVerticalEventChunk* moved = first[static_cast<std::size_t>(each.event)]->GetStem()->GetVe();
        // The crescendo begins where the moved event stands; the mark
        // stands a little before the event after it.
        const int at = (each.offset == 0 ? moved : first[static_cast<std::size_t>(each.event) + 1]->GetStem()->GetVe())
                           ->GetLogicalPos() +
                       each.offset;
        c.s.op().BeginOperation(44000);
        ASSERT_TRUE(each.place(c.s, at));
        c.s.op().FinishOperation();
        ASSERT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "before the move";
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(44001);
            moved->MoveTo(&c.s.op(), at + each.moveBy);
            c.s.op().FinishOperation();
            EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after the move";
        });
        EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after undo and redo";
        ASSERT_TRUE(c.s.undo().Undo());
        EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after undo";
    }
}

// An accent on the note a tie reaches from the measure before gives the
// chain its loudness; moving the accented note's event behind the next one
// leaves the tie reaching nothing, and the note the chain began with plays
// at its own loudness again, as a fresh conversion plays it, though only
// the second measure was edited, through undo and redo.
TEST(MidiRepairsTest, ANoteMovedOffTheEndOfATieTakesItsAccentAwayFromTheChain)
{
    ConvertedScore c(2);
    const std::vector<CNoteChunk*> first =
        c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
    const std::vector<CNoteChunk*> second = c.Line(c.s.measure(1), {{65, kQuarter}, {67, kQuarter}});
    CStemArticulation accent;
    accent.SetByte(CStemArticulation::kAccent, 1);
    accent.SetByte(CStemArticulation::kAccentPercent, 15);
    second[0]->GetStem()->SetArticulationDirect(accent);
    c.Link();
    c.s.op().BeginOperation(44002);
    ASSERT_NE(first[3]->InsertTie(&c.s.op(), false), nullptr);
    c.s.op().FinishOperation();
    ASSERT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "before the move";
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44001);
        second[0]->GetStem()->GetVe()->MoveTo(&c.s.op(), 20000);
        c.s.op().FinishOperation();
        EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after the move";
    });
    EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after undo and redo";
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after undo";
}

// Two crescendos from the same note, one reaching further: the shorter one
// has the last word on the notes they share, whichever was made first.
TEST(MidiRepairsTest, TheShorterOfTwoCrescendosFromOneNoteActsLast)
{
    for (const bool longerFirst : {true, false}) {
        SCOPED_TRACE(longerFirst ? "the longer made first" : "the shorter made first");
        ConvertedScore c(2);
        c.Line(c.s.measure(0), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kQuarter}});
        c.Line(c.s.measure(1), {{67, kQuarter}, {69, kQuarter}});
        c.Link();
        const std::function<void()> longer = [&] {
            CHairpinChunkData::Create(&c.s.op(), c.s.measure(0), 0, c.s.measure(1), 30000, kLongChunkCrescendo);
        };
        const std::function<void()> shorter = [&] {
            CHairpinChunkData::Create(&c.s.op(), c.s.measure(0), 0, c.s.measure(0), 20000, kLongChunkDecrescendo);
        };
        c.s.op().BeginOperation(44000);
        (longerFirst ? longer : shorter)();
        c.s.op().FinishOperation();
        ExpectUndoRedoWithMidi(c, [&] {
            c.s.op().BeginOperation(44001);
            (longerFirst ? shorter : longer)();
            c.s.op().FinishOperation();
            EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after the second crescendo";
        });
        EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after undo and redo";
    }
}

// A trill over one note: the note deleted takes its trill notes along, as
// a fresh conversion of the score without it plays, through undo and redo.
TEST(MidiRepairsTest, ANoteDeletedUnderATrillTakesItsTrillNotesAlong)
{
    ConvertedScore c(2);
    // The trilled half after the trill's begin marker, another half after its end.
    CNoteChunk* trilledNote =
        c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measure(0), 4000), 0, kHalf), ConvertedScore::StaffPitchOf(60));
    c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measure(0), 20000), 0, kHalf), ConvertedScore::StaffPitchOf(62));
    c.Line(c.s.measure(1), {{64, kHalf}, {65, kHalf}});
    c.Link();
    c.s.op().BeginOperation(44000);
    CTrillChunkData* trill = CTrillChunkData::Create(&c.s.op(), c.s.measure(0), 0, c.s.measure(0), 12000);
    ASSERT_NE(trill, nullptr);
    trill->ChangeVoice(&c.s.op(), 0);
    c.s.op().FinishOperation();
    const std::vector<std::string> trilled = Loudness(c.Track());
    ASSERT_GT(trilled.size(), 4u) << "the half note is trilled";
    ASSERT_EQ(trilled, FreshLoudness(c.s));
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44001);
        trilledNote->Remove(&c.s.op(), nullptr);
        c.s.op().FinishOperation();
        EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after the deletion";
        EXPECT_EQ(Loudness(c.Track()).size(), 3u) << "the three notes left, without trill notes";
    });
    EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after undo and redo";
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Loudness(c.Track()), trilled) << "after undo";
}

// A loud half C slurred into a soft quarter C, both trilled: the slur holds
// the half on past the quarter's start, so that the half's trill notes and
// the quarter's meet at the same moments with the same pitches.  Of each
// such pair the half's stays, as in a fresh conversion, however often the
// measure is performed again: here by an edit elsewhere in the measure,
// its undo and its redo.
TEST(MidiRepairsTest, OfTwoTrillsMeetingOnOnePitchTheFirstNotesTrillPlays)
{
    ConvertedScore c;
    std::vector<CNoteChunk*> notes;
    const std::pair<int, ENF_DURATION> line[] = {{60, kHalf}, {60, kQuarter}, {64, kQuarter}};
    for (int i = 0; i < 3; ++i)
        notes.push_back(c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measure(), 4000 + 8000 * i), 0, line[i].second),
                                    ConvertedScore::StaffPitchOf(line[i].first)));
    notes[0]->SetBaseVelocityDirect(100);
    notes[1]->SetBaseVelocityDirect(50);
    c.Link();
    c.s.op().BeginOperation(44000);
    ASSERT_NE(CSlurChunkData::Create(&c.s.op(), c.s.measure(), 0, c.s.measure(), 16000), nullptr);
    CTrillChunkData* trill = CTrillChunkData::Create(&c.s.op(), c.s.measure(), 0, c.s.measure(), 16000);
    ASSERT_NE(trill, nullptr);
    trill->ChangeVoice(&c.s.op(), 0);
    c.s.op().FinishOperation();
    const std::vector<std::string> trilled = Loudness(c.Track());
    ASSERT_EQ(trilled, FreshLoudness(c.s)) << "before the edit";
    ASSERT_NE(std::find(trilled.begin(), trilled.end(), "62@255 v100"), trilled.end())
        << "the half's trill plays on past the quarter's start";
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44001);
        notes[2]->SetPitch(&c.s.op(), ConvertedScore::StaffPitchOf(65), true);
        c.s.op().FinishOperation();
        EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after the edit";
    });
    EXPECT_EQ(Loudness(c.Track()), FreshLoudness(c.s)) << "after undo and redo";
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(Loudness(c.Track()), trilled) << "after undo";
}

// Two measures of halves, C and D, then E and F, linked to the twin; the D.
CNoteChunk* LinkedHalves(ConvertedScore& c)
{
    c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measure(0), 4000), 0, kHalf), ConvertedScore::StaffPitchOf(60));
    CNoteChunk* second =
        c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measure(0), 20000), 0, kHalf), ConvertedScore::StaffPitchOf(62));
    c.Line(c.s.measure(1), {{64, kHalf}, {65, kHalf}});
    c.Link();
    return second;
}

// A slur from the D to the E (which carries the D across the barline), in
// an open action; false when refused.
bool SlurTheSecondHalf(ConvertedScore& c)
{
    CSlurChunkData* slur = CSlurChunkData::Create(&c.s.op(), c.s.measure(0), 16000, c.s.measure(1), 20000);
    if (slur != nullptr)
        slur->ChangeVoice(&c.s.op(), 0);
    return slur != nullptr;
}

// A trill over the D alone, in an open action; false when refused.
bool TrillTheSecondHalf(ConvertedScore& c)
{
    CTrillChunkData* trill = CTrillChunkData::Create(&c.s.op(), c.s.measure(0), 16000, c.s.measure(0), 28000);
    if (trill != nullptr)
        trill->ChangeVoice(&c.s.op(), 0);
    return trill != nullptr;
}

// A trilled half at the third beat under a slur that carries it across the
// barline: its continuation follows the trill notes.  The half made a
// quarter no longer reaches the barline: the continuation goes, as a fresh
// conversion plays it, through undo and redo.
TEST(MidiRepairsTest, ASlurredTrilledNoteNoLongerReachingTheBarlineLeavesNoContinuation)
{
    ConvertedScore c(2);
    CNoteChunk* trilledNote = LinkedHalves(c);
    c.s.op().BeginOperation(44000);
    ASSERT_TRUE(SlurTheSecondHalf(c));
    ASSERT_TRUE(TrillTheSecondHalf(c));
    c.s.op().FinishOperation();
    const std::vector<std::vector<std::string>> across = PlayedTrack(c.Track());
    ASSERT_EQ(across, FreshlyConverted(c.s));
    ASSERT_GT(across[0].size(), 3u) << "the half is trilled";
    ASSERT_EQ(across[1].size(), 3u) << "its continuation sounds in the second measure";
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44001);
        trilledNote->GetStem()->SetDuration(&c.s.op(), kQuarter);
        c.s.op().FinishOperation();
        EXPECT_EQ(PlayedTrack(c.Track()), FreshlyConverted(c.s)) << "after the new value";
        EXPECT_EQ(PlayedTrack(c.Track())[1].size(), 2u) << "no continuation";
    });
    EXPECT_EQ(PlayedTrack(c.Track()), FreshlyConverted(c.s)) << "after undo and redo";
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(PlayedTrack(c.Track()), across) << "after the new value's undo";
}

// A half carried across the barline by a slur, then trilled: the trill
// notes take the continuation after them; the trill taken away again
// leaves the half tied on into its continuation, as before, through undo
// and redo.
TEST(MidiRepairsTest, ATrillTakenFromASlurredNoteLeavesItTiedIntoItsContinuation)
{
    ConvertedScore c(2);
    CNoteChunk* half = LinkedHalves(c);
    c.s.op().BeginOperation(44000);
    ASSERT_TRUE(SlurTheSecondHalf(c));
    c.s.op().FinishOperation();
    const std::vector<std::vector<std::string>> slurred = PlayedTrack(c.Track());
    ASSERT_EQ(slurred, FreshlyConverted(c.s));
    ASSERT_EQ(slurred[1].size(), 3u) << "the half's continuation sounds in the second measure";
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44001);
        ASSERT_TRUE(TrillTheSecondHalf(c));
        c.s.op().FinishOperation();
        EXPECT_EQ(PlayedTrack(c.Track()), FreshlyConverted(c.s)) << "after the trill";
    });
    EXPECT_EQ(PlayedTrack(c.Track()), FreshlyConverted(c.s)) << "after undo and redo";
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(PlayedTrack(c.Track()), slurred) << "after the trill's undo";
    ASSERT_NE(Twin(half), nullptr);
    EXPECT_NE(Twin(half)->GetNextTiedNote(), nullptr) << "the half is tied into its continuation";
}

// Notes past the end of a full measure start at its end and last no time.
// Of two such notes tied together, the first held on by a tenuto: the
// conversion performs the measure before the second note has its twin, so
// the tenuto lays a continuation out for the first; once the tie joins
// them that continuation goes (it sounded alone in the next measure).
TEST(MidiRepairsTest, AContinuationGoesWhenATieJoinsItsNoteToTheNext)
{
    ConvertedScore c(2);
    const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(0), {{60, kWhole}, {62, kQuarter}, {62, kQuarter}});
    c.Line(c.s.measure(1), {{64, kHalf}, {65, kHalf}});
    CStemArticulation tenuto;
    tenuto.SetByte(CStemArticulation::kTenuto, 1);
    tenuto.SetByte(CStemArticulation::kTenutoPercent, 30);
    notes[1]->GetStem()->SetArticulationDirect(tenuto);
    ASSERT_NE(notes[1]->InsertTie(nullptr, false), nullptr);
    c.Link();
    ASSERT_NE(Twin(notes[1]), nullptr);
    EXPECT_EQ(Twin(notes[1])->GetNextTiedNote(), Twin(notes[2]));
    EXPECT_EQ(PlayedTrack(c.Track())[1], (std::vector<std::string>{"64@0+240", "65@240+240"}));
}

// The channel events of a track in playing order: "time:status/subtype"
// (the fixture's staff has no name, a loaded one an empty one).
std::vector<std::string> EventOrder(const CMidiTrack* track)
{
    std::vector<std::string> events;
    for (const CMidiMeasure* m = track != nullptr ? track->GetFirstMeasure() : nullptr; m != nullptr;
         m = m->GetNextMeasure())
        for (const CMidiTrackEvent* event : m->GetEvents())
            if (event->GetStatus() != CMidiTrackEvent::kMeta)
                events.push_back(std::to_string(event->GetAbsTime()) + ":" + std::to_string(event->GetStatus()) + "/" +
                                 std::to_string(event->GetSubType()));
    return events;
}

std::vector<std::string> FreshEventOrder(ChunkScore& s)
{
    return FromFreshConversion(s, EventOrder);
}

// A controller entered where a trill note starts, then the trilled note
// deleted and given back: the trill notes, made again each time, follow
// the controller at their moment, as a fresh conversion plays them (they
// stood before it, by the order the edits came in).
TEST(MidiRepairsTest, TrillNotesFollowTheScoresEventsOfTheirMoment)
{
    ConvertedScore c(2);
    CNoteChunk* trilledNote =
        c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measure(0), 4000), 0, kHalf), ConvertedScore::StaffPitchOf(60));
    c.s.AddNote(c.s.AddStem(c.s.AddEvent(c.s.measure(0), 20000), 0, kHalf), ConvertedScore::StaffPitchOf(62));
    c.Line(c.s.measure(1), {{64, kHalf}, {65, kHalf}});
    c.Link();
    c.s.op().BeginOperation(44000);
    CTrillChunkData* trill = CTrillChunkData::Create(&c.s.op(), c.s.measure(0), 0, c.s.measure(0), 12000);
    ASSERT_NE(trill, nullptr);
    trill->ChangeVoice(&c.s.op(), 0);
    c.s.op().FinishOperation();
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44001);
        // A sixteenth in: where the second trill note starts.
        ASSERT_NE(CControlEvChunk::Create(&c.s.op(), c.s.measure(0), c.s.op().GetNewID(), 10752, 0, 7, 3 << 7),
                  nullptr);
        c.s.op().FinishOperation();
    });
    const std::vector<std::string> played = EventOrder(c.Track());
    ASSERT_NE(std::find(played.begin(), played.end(), "30:176/7"), played.end()) << "the controller plays";
    EXPECT_EQ(played, FreshEventOrder(c.s)) << "after the controller";
    ExpectUndoRedoWithMidi(c, [&] {
        c.s.op().BeginOperation(44002);
        trilledNote->Remove(&c.s.op(), nullptr);
        c.s.op().FinishOperation();
    });
    EXPECT_EQ(EventOrder(c.Track()), FreshEventOrder(c.s)) << "after the deletion's undo and redo";
    ASSERT_TRUE(c.s.undo().Undo());
    EXPECT_EQ(EventOrder(c.Track()), played) << "after the deletion's undo";
}

// A new time typed for the twin of a score's MIDI chunk (a controller, a
// pitch bend) moves the chunk in the score, into the measure of the later
// system when the time lies there: the twin follows the chunk, and what is
// saved plays as the twin does.
TEST(MidiChunkTwinsTest, ANewTimeOfATwinMovesItsChunkAlsoIntoALaterSystem)
{
    struct Case
    {
        const char* what;
        bool controller;
        int system;  // of the new time
        long offset; // ticks into that system
    };
    const Case cases[] = {
        {"controller, same measure", true, 0, 360},
        {"controller, next system", true, 1, 240},
        {"pitch bend, same measure", false, 0, 360},
        {"pitch bend, next system", false, 1, 240},
    };
    // A controller chunk keeps its twin among the controls it drives.
    const auto twinOf = [](CMidiChunk* chunk) -> CMidiTrackEvent* {
        if (auto* control = dynamic_cast<CControlEvChunk*>(chunk))
            return ControlTwinOf(control);
        return EventTwinOf(chunk);
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        ConvertedScore c(2);
        c.Line(c.s.measure(0), {{60, kHalf}, {62, kHalf}});
        c.Line(c.s.measure(1), {{64, kHalf}, {65, kHalf}});
        c.Link();
        c.s.op().BeginOperation(44000);
        CMidiChunk* chunk = nullptr;
        if (each.controller)
            chunk = CControlEvChunk::Create(&c.s.op(), c.s.measure(0), c.s.op().GetNewID(), 10752, 0, 10, 40 << 7);
        else
            chunk = CPitchBendChunk::Create(&c.s.op(), c.s.measure(0), c.s.op().GetNewID(), 10752, 0, 1200);
        c.s.op().FinishOperation();
        ASSERT_NE(chunk, nullptr);
        CMidiTrackEvent* twin = twinOf(chunk);
        ASSERT_NE(twin, nullptr);
        const uint32_t id = chunk->GetID();
        CMidiMeasure* target = MeasureTwinOf(c.s.measure(each.system));
        ASSERT_NE(target, nullptr);
        const long time = target->GetSystem()->GetStartTime() + each.offset;
        EXPECT_EQ(EventOrder(c.Track()), FreshEventOrder(c.s)) << "before the move";
        ExpectUndoRedoWithMidi(c, [&] {
            std::unique_ptr<CMidiParam> param = twin->GetParam(2);
            ASSERT_NE(param, nullptr);
            auto* at = dynamic_cast<CMidiTimeParam*>(param.get());
            ASSERT_NE(at, nullptr);
            at->SetValue(time);
            EXPECT_TRUE(param->UpdateInEvent(&c.s.op()));
        });
        EXPECT_EQ(EventOrder(c.Track()), FreshEventOrder(c.s)) << "after the move";
        CChunk* moved = c.s.measure(each.system)->FindChunkByID(id);
        ASSERT_NE(moved, nullptr) << "the chunk is in the measure of the new time";
        auto* movedChunk = dynamic_cast<CMidiChunk*>(moved);
        ASSERT_NE(movedChunk, nullptr);
        CMidiTrackEvent* movedTwin = twinOf(movedChunk);
        ASSERT_NE(movedTwin, nullptr);
        EXPECT_EQ(movedTwin->GetMeasure(), target);
        EXPECT_EQ(movedTwin->GetAbsTime(), time);
        ASSERT_TRUE(c.s.undo().Undo());
        EXPECT_EQ(EventOrder(c.Track()), FreshEventOrder(c.s)) << "after the undo";
        ASSERT_TRUE(c.s.undo().Redo());
        EXPECT_EQ(EventOrder(c.Track()), FreshEventOrder(c.s)) << "after the redo";
    }
}

TEST(MidiLyricsTest, AMeasureGivesItsLyricsSliceBySlice)
{
    ConvertedScore c;
    const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), {{60, kQuarter}, {62, kHalf}, {64, kQuarter}});
    CVerticalEventChunk* first = notes[0]->GetStem()->GetVe();
    CVerticalEventChunk* second = notes[1]->GetStem()->GetVe();
    first->SetLyricLineDirect(CLyricSyllabe(CString("Ky"), '-', 0), 0);
    first->SetLyricLineDirect(CLyricSyllabe(CString("Glo"), '-', 1), 1);
    second->SetLyricLineDirect(CLyricSyllabe(CString("rie"), ' ', 0), 0);
    c.Link();
    const std::vector<MidiLyricSlice> slices = GetMeasureLyrics(MeasureTwinOf(c.s.measure()));
    ASSERT_EQ(slices.size(), 2u);
    ASSERT_EQ(slices[0].size(), 2u);  // both lines
    EXPECT_EQ(slices[0][0].GetText(), CString("Ky"));
    EXPECT_EQ(slices[0][1].GetText(), CString("Glo"));
    EXPECT_EQ(slices[0][0].GetStart(), 0);
    EXPECT_EQ(slices[0][0].GetDuration(), 120);
    ASSERT_EQ(slices[1].size(), 1u);
    EXPECT_EQ(slices[1][0].GetText(), CString("rie"));
    EXPECT_EQ(slices[1][0].GetStart(), 120);
    EXPECT_EQ(slices[1][0].GetDuration(), 240);
    EXPECT_TRUE(GetMeasureLyrics(nullptr).empty());
}

TEST(MidiLyricsTest, ALinkedSyllableLastsAsLongAsItsEvent)
{
    ConvertedScore c;
    const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), {{60, kQuarter}, {62, kHalf}});
    CVerticalEventChunk* second = notes[1]->GetStem()->GetVe();
    second->SetLyricLineDirect(CLyricSyllabe(CString("rie"), ' ', 0), 0);
    c.Link();
    const CMidiLyricText* lyric = LyricTwinOf(second);
    ASSERT_NE(lyric, nullptr);
    const CMidiSyllabe syllable = lyric->GetSyllabe();
    EXPECT_EQ(syllable.GetText(), CString("rie"));
    EXPECT_EQ(syllable.GetSeparator(), ' ');
    EXPECT_EQ(syllable.GetStart(), 120);
    EXPECT_EQ(syllable.GetDuration(), 240) << "a half note at 120 ticks a quarter";
}

// The syllable goes to the event nearest to the time on either side; an
// empty measure gets an event of its own, a whole rest.  One recorded step:
// its undo gives back the score file and both MIDI files.
TEST(MidiLyricsTest, ASyllableInsertedAtATimeGoesToTheNearestEvent)
{
    ConvertedScore c(2);
    const std::vector<CNoteChunk*> notes = c.Line(c.s.measure(), {{60, kQuarter}, {62, kHalf}, {64, kQuarter}});
    c.Link();
    CMidiMeasure* measure = MeasureTwinOf(c.s.measure());
    ASSERT_NE(measure, nullptr);
    const struct
    {
        long time;
        int note;  // whose event receives the syllable
    } cases[] = {{0, 0}, {100, 1}, {130, 1}, {470, 2}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.time);
        CVerticalEventChunk* target = notes[static_cast<size_t>(row.note)]->GetStem()->GetVe();
        CMidiLyricText* made = nullptr;
        ExpectUndoRedoWithMidi(c, [&] { made = CMidiLyricText::OpInsertToNearestVE(&c.s.op(), measure, row.time, "ky-"); });
        target = notes[static_cast<size_t>(row.note)]->GetStem()->GetVe();
        EXPECT_EQ(target->GetLyric(0).GetText(), CString("ky"));
        EXPECT_EQ(target->GetLyric(0).GetSeparator(), '-');
        EXPECT_NE(LyricTwinOf(target), nullptr);
        ASSERT_TRUE(c.s.undo().Undo());
        EXPECT_EQ(target->GetNumNonEmptyLyric(), 0);
        (void)made;
    }

    CMeasure* empty = c.s.measure(1);
    ASSERT_EQ(empty->GetFirstChunk(CVerticalEventChunk::kType), nullptr);
    CMidiLyricText* made = nullptr;
    ExpectUndoRedoWithMidi(c, [&] {
        made = CMidiLyricText::OpInsertToNearestVE(&c.s.op(), MeasureTwinOf(empty), 0, "Ah ");
    });
    auto* event = dynamic_cast<CVerticalEventChunk*>(empty->GetFirstChunk(CVerticalEventChunk::kType));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetLyric(0).GetText(), CString("Ah"));
    EXPECT_EQ(event->GetLyric(0).GetSeparator(), ' ');
    EXPECT_EQ(event->GetMaxDur(), static_cast<int>(kWhole));
    // The syllable the insertion made went with its undo; the redo made the
    // event's twin again.
    EXPECT_NE(made, nullptr);
    const CMidiLyricText* twin = LyricTwinOf(event);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->GetCorrespondingVE(), event);
}

TEST(MidiLyricsTest, ASyllableInsertedWithoutScoreIsAPlainLyric)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(1, 1);
    CMidiMeasure* measure = part->GetTrack(1)->GetFirstMeasure();
    CMidiLyricText* made = nullptr;
    d.Act([&] { made = CMidiLyricText::OpInsertToNearestVE(&d.op(), measure, 60, "la "); });
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetCorrespondingVE(), nullptr);
    EXPECT_EQ(made->GetTime(), 60);
    EXPECT_EQ(made->GetText(), CString("la "));
    EXPECT_EQ(made->GetSyllabe().GetDuration(), 0) << "a plain syllable carries no length";
}

TEST(MidiLyricsTest, AnUnlinkedMeasureReadsItsLyricEventsUpToItsEnd)
{
    MidiDocument d;
    CMidiPart* part = d.AddPart(1, 1);
    CMidiMeasure* measure = part->GetTrack(1)->GetFirstMeasure();
    const char* words[] = {"la", "li", "lu"};
    const long times[] = {0, 240, 480};  // the last at the measure's end
    for (int i = 0; i < 3; ++i) {
        auto* lyric = d.Add(measure, times[i], new CMidiLyricText(d.midi->GenID()));
        lyric->SetText(CString(words[i]));
    }
    const std::vector<MidiLyricSlice> slices = GetMeasureLyrics(measure);
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_EQ(slices[0][0].GetStart(), 0);
    EXPECT_EQ(slices[1][0].GetStart(), 240);
}

} // namespace
} // namespace qn::test
