// Key signatures, time signatures, clefs and tempo marks set, changed and
// removed through the score operator: the live MIDI twin writes the same
// Standard MIDI Files as a twin converted afresh from the score's save, and
// the edit is one recorded step whose undo and redo give back both the
// score file and the twin's files.
#include "ConvertedScore.h"

#include "MIDI/Files/MidiFileWriter.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "App/Document/Quillatone4Doc.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qn::test {
namespace {

constexpr unsigned kCaptionKey = CKeySignatureChunk::kCaptionChangeKeySignature;
constexpr unsigned kCaptionTime = 44068;
constexpr unsigned kCaptionClef = 44000;
constexpr int kMidMeasure = 16384;
constexpr int kQuarterFlag = 0x80;  // the duration flag of a quarter note

CKeySignatureChunk* KeyOf(CMeasure* measure)
{
    return measure != nullptr ? measure->GetKeySignature() : nullptr;
}

CClefChunk* ClefIn(CMeasure* measure)
{
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (auto* clef = dynamic_cast<CClefChunk*>(chunk))
            return clef;
    return nullptr;
}

CTempoMarkChunk* TempoMarkIn(CMeasure* measure)
{
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (auto* mark = dynamic_cast<CTempoMarkChunk*>(chunk))
            return mark;
    return nullptr;
}

// A tempo mark in the middle of the second measure: recorded with an
// operator, made directly without one.
void PlaceTempoMark(ChunkScore& s, CScoreOperator* op, ENF_DURATION unit, int dots, int value)
{
    CTempoMarkChunk* mark =
        CTempoMarkChunk::Create(op, s.measure(1), kMidMeasure, op != nullptr ? op->GetNewID() : s.NewID());
    ASSERT_NE(mark, nullptr);
    if (op != nullptr)
        mark->ChangeData(op, unit, dots, value);
    else
        mark->SetData(unit, dots, value, true);
}

// One action of the caption around the change.
void Recorded(ChunkScore& s, unsigned caption, const std::function<void()>& change)
{
    s.op().BeginOperation(caption);
    change();
    s.op().FinishOperation();
}

// The key of the system's measure set as one action.
void SetKey(ChunkScore& s, int system, int count, unsigned char kind, bool confine)
{
    Recorded(s, kCaptionKey, [&] { s.measure(system)->SetKeySignature(&s.op(), count, kind, confine); });
}

struct SignatureCase
{
    const char* name;
    // Made before the twin is linked (the score as opened); may be empty.
    std::function<void(ChunkScore&)> before;
    // The recorded edit.
    std::function<void(ChunkScore&)> edit;
};

// Three systems of one staff, a line of notes on F, B and C in each measure
// (a key, a clef or a metre changes what they play).
void WriteNotes(ConvertedScore& c)
{
    for (int system = 0; system < 3; ++system)
        c.Line(c.s.measure(system), {{65, kQuarter}, {71, kQuarter}, {60, kHalf}});
}

TEST(SignatureTwinTest, EditsThroughTheOperatorLeaveTheTwinAsAFreshConversionMakesIt)
{
    const SignatureCase cases[] = {
        {"two sharps set in the second measure", nullptr,
         [](ChunkScore& s) { SetKey(s, 1, 2, CKeySignatureChunk::kSharps, false); }},
        {"one flat set in the first measure", nullptr,
         [](ChunkScore& s) { SetKey(s, 0, 1, CKeySignatureChunk::kFlats, false); }},
        {"two sharps confined to the second measure", nullptr,
         [](ChunkScore& s) { SetKey(s, 1, 2, CKeySignatureChunk::kSharps, true); }},
        {"two sharps changed to three flats",
         [](ChunkScore& s) { s.measure(1)->SetKeySignature(nullptr, 2, CKeySignatureChunk::kSharps, false); },
         [](ChunkScore& s) {
             Recorded(s, kCaptionKey, [&] { KeyOf(s.measure(1))->Set(&s.op(), 3, CKeySignatureChunk::kFlats, false); });
         }},
        {"a later key changed to the key before it",
         [](ChunkScore& s) {
             s.measure(0)->SetKeySignature(nullptr, 1, CKeySignatureChunk::kSharps, false);
             s.measure(2)->SetKeySignature(nullptr, 3, CKeySignatureChunk::kSharps, false);
         },
         [](ChunkScore& s) {
             Recorded(s, kCaptionKey,
                      [&] { KeyOf(s.measure(2))->Set(&s.op(), 1, CKeySignatureChunk::kSharps, false); });
         }},
        {"two sharps removed",
         [](ChunkScore& s) { s.measure(1)->SetKeySignature(nullptr, 2, CKeySignatureChunk::kSharps, false); },
         [](ChunkScore& s) { KeyOf(s.measure(1))->Remove(&s.op(), nullptr); }},
        {"the first key removed, a later one kept",
         [](ChunkScore& s) {
             s.measure(0)->SetKeySignature(nullptr, 4, CKeySignatureChunk::kFlats, false);
             s.measure(2)->SetKeySignature(nullptr, 1, CKeySignatureChunk::kSharps, false);
         },
         [](ChunkScore& s) { KeyOf(s.measure(0))->Remove(&s.op(), nullptr); }},
        {"a note entered at the start of a measure that changes key",
         [](ChunkScore& s) { s.measure(1)->SetKeySignature(nullptr, 2, CKeySignatureChunk::kSharps, false); },
         [](ChunkScore& s) {
             Recorded(s, 44000, [&] { s.measure(1)->InsertNoteAtPercentPos(&s.op(), 67, 0.0, kQuarterFlag, 1); });
         }},
        {"a note deleted at the start of a measure that changes key",
         [](ChunkScore& s) { s.measure(1)->SetKeySignature(nullptr, 2, CKeySignatureChunk::kSharps, false); },
         [](ChunkScore& s) {
             CVerticalEventChunk* first = s.measure(1)->GetVerticalEvents().front();
             first->GetVoices()[0]->GetFirstNote()->Remove(&s.op(), nullptr);
         }},
        {"three-four set in the second system", nullptr,
         [](ChunkScore& s) { Recorded(s, kCaptionTime, [&] { s.system(1)->SetTimeSignature(&s.op(), 3, 4); }); }},
        {"three-four changed to six-eight",
         [](ChunkScore& s) { s.system(1)->SetTimeSignature(nullptr, 3, 4); },
         [](ChunkScore& s) { Recorded(s, kCaptionTime, [&] { s.system(1)->SetTimeSignature(&s.op(), 6, 8); }); }},
        {"three-four removed",
         [](ChunkScore& s) { s.system(1)->SetTimeSignature(nullptr, 3, 4); },
         [](ChunkScore& s) { s.system(1)->GetTimeSignature()->Remove(&s.op(), nullptr); }},
        {"a bass clef set at the start of the second measure", nullptr,
         [](ChunkScore& s) { Recorded(s, kCaptionClef, [&] { s.measure(1)->SetBeginingClef(&s.op(), kClefBass); }); }},
        {"an alto clef inserted in the middle of the second measure", nullptr,
         [](ChunkScore& s) {
             Recorded(s, kCaptionClef, [&] {
                 if (CClefChunk* clef = CClefChunk::InsertClef(&s.op(), s.measure(1), kMidMeasure, s.op().GetNewID()))
                     clef->SetClefType(&s.op(), kClefAlto);
             });
         }},
        {"a bass clef changed to a tenor clef",
         [](ChunkScore& s) { s.measure(1)->SetBeginingClef(nullptr, kClefBass); },
         [](ChunkScore& s) {
             Recorded(s, kCaptionClef, [&] { ClefIn(s.measure(1))->SetClefType(&s.op(), kClefTenor); });
         }},
        {"a bass clef removed",
         [](ChunkScore& s) { s.measure(1)->SetBeginingClef(nullptr, kClefBass); },
         [](ChunkScore& s) { ClefIn(s.measure(1))->Remove(&s.op(), nullptr); }},
        {"a tempo mark inserted in the second measure", nullptr,
         [](ChunkScore& s) {
             Recorded(s, CTempoMarkChunk::kCaptionProperties, [&] { PlaceTempoMark(s, &s.op(), kQuarter, 1, 72); });
         }},
        {"a tempo mark's value changed",
         [](ChunkScore& s) { PlaceTempoMark(s, nullptr, kQuarter, 0, 100); },
         [](ChunkScore& s) {
             Recorded(s, CTempoMarkChunk::kCaptionProperties,
                      [&] { TempoMarkIn(s.measure(1))->ChangeData(&s.op(), kHalf, 0, 60); });
         }},
        {"a second tempo mark at the moment of the first",
         [](ChunkScore& s) { PlaceTempoMark(s, nullptr, kQuarter, 0, 100); },
         [](ChunkScore& s) {
             Recorded(s, CTempoMarkChunk::kCaptionProperties, [&] { PlaceTempoMark(s, &s.op(), kQuarter, 0, 60); });
         }},
        {"a tempo mark removed",
         [](ChunkScore& s) { PlaceTempoMark(s, nullptr, kQuarter, 0, 100); },
         [](ChunkScore& s) { TempoMarkIn(s.measure(1))->Remove(&s.op(), nullptr); }},
    };
    for (const SignatureCase& each : cases) {
        SCOPED_TRACE(each.name);
        ConvertedScore c(3);
        WriteNotes(c);
        if (each.before)
            each.before(c.s);
        // The staff's name event, as loading the file gives it one.
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        ExpectLikeAFreshConversion(c, "before the edit");
        ExpectUndoRedoWithMidi(c, [&] {
            each.edit(c.s);
            ExpectLikeAFreshConversion(c, "after the edit");
        });
        ExpectLikeAFreshConversion(c, "after undo and redo");
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after undo");
    }
}

// The key event itself: two sharps set in the second measure put a key of
// +2 at the start of its twin; removed, the twin has none left.
TEST(SignatureTwinTest, AKeySetAndRemovedThroughTheOperatorComesAndGoesInTheTwin)
{
    ConvertedScore c(3);
    WriteNotes(c);
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    const auto keyOf = [&](int system) -> const CMidiMetaKeySignature* {
        const CMidiMeasure* twin = MeasureTwinOf(c.s.measure(system));
        for (const CMidiTrackEvent* event : twin->GetEvents())
            if (const auto* key = dynamic_cast<const CMidiMetaKeySignature*>(event))
                return key;
        return nullptr;
    };
    ASSERT_EQ(keyOf(1), nullptr);
    SetKey(c.s, 1, 2, CKeySignatureChunk::kSharps, false);
    ASSERT_NE(keyOf(1), nullptr);
    EXPECT_EQ(keyOf(1)->GetKey(), 2);
    EXPECT_EQ(keyOf(1)->GetTime(), 0);
    EXPECT_EQ(keyOf(2), nullptr) << "the key goes on into the third measure without a mark";
    KeyOf(c.s.measure(1))->Remove(&c.s.op(), nullptr);
    EXPECT_EQ(keyOf(1), nullptr);
    EXPECT_EQ(keyOf(2), nullptr);
}

// A clef of notation set on a six-line tablature staff, at its start or
// within a measure: the tablature notes played from their strings and
// frets go on playing those pitches, and undo gives back the score file
// and the twin's files.
TEST(SignatureTwinTest, AClefSetOnATablatureStaffUndoesToTheSavedFiles)
{
    const struct
    {
        const char* name;
        int position;
        ClefType type;
    } cases[] = {{"an alto clef at the start", 0, kClefAlto},
                 {"a bass clef in the middle", kMidMeasure, kClefBass},
                 {"a treble clef near the end", 28000, kClefTreble}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ConvertedScore c(2);
        c.AddTablatureStaff(2);
        for (int system = 0; system < 2; ++system) {
            CTabulatureStemChunk* stem = c.s.AddTabStem(c.s.AddEvent(c.s.measureOf(1, system), 3000), 0);
            c.s.AddTabNote(stem, 0, 3);
            c.s.AddTabNote(stem, 2, 2);
            c.s.AddTabNote(c.s.AddTabStem(c.s.AddEvent(c.s.measureOf(1, system), 20000), 0), 4, 0);
        }
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        // A note of notation entered on the tablature staff, whose clef
        // tells no pitch: it plays the pitch it was entered with.
        Recorded(c.s, 44000, [&] {
            c.s.measureOf(1, 0)->InsertNoteAtPercentPos(&c.s.op(), 55, 0.625, kQuarterFlag, 0);
        });
        ExpectLikeAFreshConversion(c, "before the clef");
        ExpectUndoRedoWithMidi(
            c,
            [&] {
                Recorded(c.s, kCaptionClef, [&] {
                    CMeasure* measure = c.s.measureOf(1, 0);
                    if (each.position == 0) {
                        measure->SetBeginingClef(&c.s.op(), each.type);
                    } else if (CClefChunk* clef =
                                   CClefChunk::InsertClef(&c.s.op(), measure, each.position, c.s.op().GetNewID())) {
                        clef->SetClefType(&c.s.op(), each.type);
                    }
                });
            },
            false);
        ExpectLikeAFreshConversion(c, "after undo and redo");
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after undo");
    }
}

namespace qn::test {
namespace {

// The meta events at the start of the system's tempo-track measure, in
// order: "tempo", "time", "key" ("default" for the piece's default tempo).
std::string StartMetas(CMidi& midi, CMidiSystem* system)
{
    std::string order;
    for (const CMidiTrackEvent* event : system->GetTempoMeasure()->GetEvents()) {
        if (event->GetTime() > 0)
            break;
        if (event->GetStatus() != CMidiTrackEvent::kMeta)
            continue;
        const int kind = event->GetSubType();
        const char* name = event == midi.GetDefaultTempoEvent()      ? "default"
                           : kind == CMidiMetaEvent::kTempo          ? "tempo"
                           : kind == CMidiMetaEvent::kTimeSignature  ? "time"
                           : kind == CMidiMetaEvent::kKeySignature   ? "key"
                                                                     : "other";
        order += order.empty() ? name : std::string(" ") + name;
    }
    return order;
}

// A system's metre, key and tempo set at its start in the tempo track (as
// the measure properties and File Settings set them), in every order: the
// start holds them in one order (the default tempo, the metre, the key,
// then the tempo), which a recalculation of the measure keeps and which
// undo gives back, so that later steps' undo finds the played file again.
TEST(SignatureTwinTest, ASystemsMetreKeyAndTempoStandInOneOrderWhateverOrderTheyWereSetIn)
{
    enum Step { kTime, kKey, kTempo };
    const std::vector<std::vector<Step>> orders = {{kTime, kKey, kTempo}, {kTime, kTempo, kKey},
                                                   {kKey, kTime, kTempo}, {kKey, kTempo, kTime},
                                                   {kTempo, kTime, kKey}, {kTempo, kKey, kTime}};
    const struct
    {
        int system;
        const char* expected;
    } places[] = {{0, "default time key"}, {1, "time key tempo"}};
    for (const auto& place : places)
        for (const std::vector<Step>& order : orders) {
            SCOPED_TRACE("system " + std::to_string(place.system) + ", order " + std::to_string(order[0]) +
                         std::to_string(order[1]) + std::to_string(order[2]));
            ConvertedScore c(3);
            WriteNotes(c);
            c.s.part().UpdateStaffNameChunks();
            CMidi& midi = c.Link();
            CMidiSystem* system = MeasureTwinOf(c.s.measure(place.system))->GetSystem();
            ExpectUndoRedoWithMidi(c, [&] {
                Recorded(c.s, 44069, [&] {
                    for (const Step step : order) {
                        if (step == kTime)
                            system->OpChangeTimeSignature(&c.s.op(), 3, 8);
                        else if (step == kKey)
                            system->OpChangeKeySignature(&c.s.op(), -2, false);
                        else
                            system->OpChangeTempoOnMeasureStart(&c.s.op(), CMidiTempo::BPMToMidiTempo(72));
                    }
                });
                EXPECT_EQ(StartMetas(midi, system), place.expected);
            });
            EXPECT_EQ(StartMetas(midi, system), place.expected) << "after redo";
            system->GetTempoMeasure()->RecalculateAll(true);
            EXPECT_EQ(StartMetas(midi, system), place.expected) << "after a recalculation";
        }
}

// A system played as long as its time signature, or only as long as what
// its measures hold (the barline dialog's playback choice), changed through
// the operator: the twin plays the system and the ones after it as a fresh
// conversion does at once, and undo and redo give back both files.
TEST(SignatureTwinTest, ASystemUnlockedFromItsTimeSignaturePlaysAsLongAsItsContent)
{
    for (const int system : {1, 2}) {
        for (const bool lockedBefore : {true, false}) {
            SCOPED_TRACE("system " + std::to_string(system) + (lockedBefore ? " unlocked" : " locked"));
            ConvertedScore c(3);
            // Half a measure in the system of the change, full measures
            // elsewhere.
            for (int each = 0; each < 3; ++each)
                if (each == system)
                    c.Line(c.s.measure(each), {{65, kQuarter}, {71, kQuarter}});
                else
                    c.Line(c.s.measure(each), {{65, kQuarter}, {71, kQuarter}, {60, kHalf}});
            c.s.system(system)->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, lockedBefore ? 1 : 0);
            c.s.part().UpdateStaffNameChunks();
            c.Link();
            ExpectLikeAFreshConversion(c, "before the change");
            ExpectUndoRedoWithMidi(c, [&] {
                Recorded(c.s, kCaptionTime, [&] {
                    c.s.system(system)->SetFavouriteSystemParam(&c.s.op(), CSystem::kLockToTimeSignature,
                                                                lockedBefore ? 0 : 1);
                });
                ExpectLikeAFreshConversion(c, "after the change");
            });
            ExpectLikeAFreshConversion(c, "after undo and redo");
            ASSERT_TRUE(c.s.undo().Undo());
            ExpectLikeAFreshConversion(c, "after undo");
        }
    }
}

// In a system played only as long as its content, a note made shorter
// shortens the system: the systems after it start earlier and every track
// ends where the last system ends now, as a fresh conversion plays it; a
// deleted last system takes the end of track back to the system before
// it.  Undo and redo give back both files.
TEST(SignatureTwinTest, AnUnlockedSystemShortenedByAnEditMovesTheEndOfTrack)
{
    const struct
    {
        const char* name;
        int unlocked;        // the system played as long as its content
        int removedSystem;   // -1: the unlocked system's last note is made a quarter instead
    } cases[] = {{"the last note of the middle system shortened", 1, -1},
                 {"the last note of the last system shortened", 2, -1},
                 {"the last system, after an unlocked one", 1, 2},
                 {"the unlocked last system", 2, 2}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ConvertedScore c(3);
        c.s.AddStaff();
        std::vector<CNoteChunk*> unlockedNotes;
        for (int system = 0; system < 3; ++system) {
            std::vector<CNoteChunk*> notes =
                c.Line(c.s.measure(system), {{65, kQuarter}, {71, kQuarter}, {60, kHalf}});
            c.Line(c.s.measureOf(1, system), {{67, kHalf}});
            if (system == each.unlocked)
                unlockedNotes = notes;
        }
        c.s.system(each.unlocked)->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        ExpectLikeAFreshConversion(c, "before the edit");
        ExpectUndoRedoWithMidi(c, [&] {
            Recorded(c.s, 44002, [&] {
                if (each.removedSystem >= 0)
                    c.s.manager().GetSystemRef(static_cast<unsigned long>(each.removedSystem))->Remove(&c.s.op());
                else
                    unlockedNotes.back()->GetStem()->SetDuration(&c.s.op(), kQuarter);
            });
            ExpectLikeAFreshConversion(c, "after the edit");
            for (int staff = 0; staff < 2; ++staff) {
                const CMidiTrack* track = c.Track(staff);
                ASSERT_NE(track, nullptr);
                ASSERT_NE(track->GetEOT(), nullptr) << "staff " << staff << " keeps its end of track";
                EXPECT_EQ(track->GetEOT()->GetMeasure(), track->GetLastMeasure()) << "staff " << staff;
            }
        });
        ExpectLikeAFreshConversion(c, "after undo and redo");
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after undo");
    }
}

// A system played as long as its content and left empty has no length: it
// ends where it starts, after a system with a key of its own.  Its own key
// signature is still its own (not the one before it): a key set
// again, or the system made a multi-measure rest, keeps one key event in
// its twin (not one more each time the key is converted), as a fresh
// conversion makes it, and undo and redo give back both files.
TEST(SignatureTwinTest, AnEmptyUnlockedSystemKeepsOneKeyEventOfItsOwn)
{
    const struct
    {
        const char* name;
        std::function<void(ChunkScore&)> edit;
        bool sounds;  // the edit changes the played file (a rest of no length plays as long as before)
    } cases[] = {
        {"the key changed", [](ChunkScore& s) { SetKey(s, 1, 3, CKeySignatureChunk::kFlats, false); }, true},
        {"the system made a multi-measure rest",
         [](ChunkScore& s) { Recorded(s, CSystem::kCaptionMultiRest, [&] { s.system(1)->SetMultiRest(&s.op(), 4); }); },
         false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ConvertedScore c(2);
        c.Line(c.s.measure(0), {{65, kQuarter}, {71, kQuarter}, {60, kHalf}});
        c.s.measure(0)->SetKeySignature(nullptr, 1, CKeySignatureChunk::kSharps, false);
        c.s.measure(1)->SetKeySignature(nullptr, 2, CKeySignatureChunk::kFlats, false);
        c.s.system(1)->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        const auto keysOfSecond = [&c] {
            int count = 0;
            for (const CMidiTrackEvent* event : MeasureTwinOf(c.s.measure(1))->GetEvents())
                count += dynamic_cast<const CMidiMetaKeySignature*>(event) != nullptr ? 1 : 0;
            return count;
        };
        ASSERT_NE(c.s.system(1)->GetCorrespondingMidiObject(), nullptr);
        EXPECT_EQ(keysOfSecond(), 1) << "as opened";
        ExpectLikeAFreshConversion(c, "as opened");
        ExpectUndoRedoWithMidi(c, [&] {
            each.edit(c.s);
            EXPECT_EQ(keysOfSecond(), 1) << "after the edit";
            ExpectLikeAFreshConversion(c, "after the edit");
        }, each.sounds);
        EXPECT_EQ(keysOfSecond(), 1) << "after undo and redo";
        ExpectLikeAFreshConversion(c, "after undo and redo");
        ASSERT_TRUE(c.s.undo().Undo());
        EXPECT_EQ(keysOfSecond(), 1) << "after undo";
        ExpectLikeAFreshConversion(c, "after undo");
    }
}

// A system of 2/8 after one of 4/4, a multi-measure rest over each, a
// note written into the second meanwhile, the third system set to 2/4,
// and the second's rest taken away: the system plays one measure of its
// own metre again, and the systems after it start where a fresh
// conversion starts them, before any layout sets the system's times up
// again.  Undo and redo give back both files.
TEST(SignatureTwinTest, AMultiMeasureRestTakenAwayGivesTheSystemItsOwnLength)
{
    ConvertedScore c(3);
    for (int each = 0; each < 3; ++each)
        c.Line(c.s.measure(each), {{65, kQuarter}, {71, kQuarter}, {60, kHalf}});
    c.s.part().UpdateStaffNameChunks();
    c.Link();
    Recorded(c.s, kCaptionTime, [&] { c.s.system(1)->SetTimeSignature(&c.s.op(), 2, 8); });
    Recorded(c.s, 44000, [&] { c.s.system(0)->SetMultiRest(&c.s.op(), 5); });
    Recorded(c.s, 44000, [&] { c.s.system(1)->SetMultiRest(&c.s.op(), 8); });
    Recorded(c.s, kCaptionTime, [&] { c.s.system(2)->SetTimeSignature(&c.s.op(), 2, 4); });
    Recorded(c.s, 44000, [&] {
        ASSERT_NE(c.s.measure(1)->InsertNoteAtPercentPos(&c.s.op(), 72, 0.125, 0x100, 1), nullptr);
    });
    ExpectLikeAFreshConversion(c, "with the rests");
    ExpectUndoRedoWithMidi(c, [&] {
        Recorded(c.s, 44000, [&] { c.s.measure(1)->RemoveMultiMeasureRest(&c.s.op()); });
        ExpectLikeAFreshConversion(c, "after the rest's removal");
    });
    ExpectLikeAFreshConversion(c, "after undo and redo");
}

} // namespace
} // namespace qn::test

// Two empty unlocked systems between two of notes, the first of them with a
// key of its own that the second and the last go on with: a change that
// converts the last measure again finds that key in force where the empty
// systems end, and adds none but the change's own.
TEST(SignatureTwinTest, AKeyOfAnEmptySystemGoesOnPastTheEmptySystemsAfterIt)
{
    const struct
    {
        const char* name;
        std::function<void(ChunkScore&)> edit;
    } cases[] = {
        {"the last key changed", [](ChunkScore& s) { SetKey(s, 3, 3, CKeySignatureChunk::kFlats, false); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ConvertedScore c(4);
        c.Line(c.s.measure(0), {{65, kQuarter}, {71, kQuarter}, {60, kHalf}});
        c.Line(c.s.measure(3), {{65, kQuarter}, {71, kQuarter}, {60, kHalf}});
        c.s.measure(0)->SetKeySignature(nullptr, 1, CKeySignatureChunk::kSharps, false);
        c.s.measure(1)->SetKeySignature(nullptr, 2, CKeySignatureChunk::kFlats, false);
        for (int system : {1, 2})
            c.s.system(system)->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
        c.s.part().UpdateStaffNameChunks();
        c.Link();
        ExpectLikeAFreshConversion(c, "as opened");
        ExpectUndoRedoWithMidi(c, [&] {
            each.edit(c.s);
            ExpectLikeAFreshConversion(c, "after the edit");
        }, false);
        ExpectLikeAFreshConversion(c, "after undo and redo");
        ASSERT_TRUE(c.s.undo().Undo());
        ExpectLikeAFreshConversion(c, "after undo");
    }
}

} // namespace
} // namespace qn::test
