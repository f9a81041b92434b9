// The MusicXML export's times on scores edited through the score operator:
// voices of unequal length, a voice reaching past its bar line (cut there,
// the note tied on where its voice is free in the next measure, from the
// measure's start behind whatever the voices before it wrote), tuplets,
// grace notes before a chord, a pickup, whole-measure rests, a bar that a
// barline splits, and the instruments a part declares.  Each export is read back by the tests' own
// reader and, where MuseScore 3 is installed, by MuseScore: both must find
// the notes the case writes, at the same onsets.
#include "MusicXMLImportTestSupport.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "MusicXmlNoteReader.h"
#include "OtherPrograms.h"
#include "ScoreNotes.h"

#include "../../score/Chunks/ChunkTestSupport.h"
#include "IO/MusicXML_Export/ENFtoMusicXML.h"
#include "IO/MusicXML_Import/ScoreFromMusicXML.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "MIDI/Model/MidiInstrument.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qn::test {
namespace {

// Captions of the actions, as the editor's commands give them.
constexpr unsigned kTimingCaptionInsertNote = 44009;
constexpr unsigned kTimingCaptionInsertRest = 44013;
constexpr unsigned kTimingCaptionTime = 44068;
constexpr unsigned kTimingCaptionClef = 44070;
constexpr unsigned kTimingCaptionTuplet = 44081;
constexpr unsigned kTimingCaptionStaves = 44113;

// The staff pitch a note is made on before its MIDI pitch places it, as
// the measure's own insertion does.
constexpr int kTimingPlaceholderPitch = 0x88000;

// The duration flags of a value (breve 1 to 64th 8) with dots.
int TimingDurationFlags(int value, int dots = 0)
{
    int bit = 0x400 >> (value - kBreve);
    int flags = bit;
    for (int i = 0; i < dots; ++i)
        flags |= bit >>= 1;
    return flags;
}

// ---------------------------------------------------------------------------
// Editing, one action at a time as a user makes them

void TimingNoteAt(ChunkScore& s, CMeasure* measure, int midi, double fraction, int value, int voice)
{
    s.op().BeginOperation(kTimingCaptionInsertNote);
    const CNoteBaseChunk* made =
        measure->InsertNoteAtPercentPos(&s.op(), midi, fraction, TimingDurationFlags(value), voice);
    s.op().FinishOperation();
    if (made == nullptr)
        ADD_FAILURE() << "no note " << midi << " at " << fraction << " in voice " << voice;
}

void TimingRestAt(ChunkScore& s, CMeasure* measure, double fraction, int value, int voice)
{
    s.op().BeginOperation(kTimingCaptionInsertRest);
    const CDurationChunk* made = measure->InsertRestAtPercentPos(&s.op(), fraction, TimingDurationFlags(value), voice);
    s.op().FinishOperation();
    if (made == nullptr)
        ADD_FAILURE() << "no rest at " << fraction << " in voice " << voice;
}

// A grace note of the kind in a new event at the logical position, made
// the way note entry makes one: the event, its grace kind, a stem in voice
// 0 and the note on it.
void TimingGraceAt(ChunkScore& s, CMeasure* measure, int position, GraceType kind, ENF_DURATION value, int midi)
{
    CScoreOperator& op = s.op();
    op.BeginOperation(kTimingCaptionInsertNote);
    CVerticalEventChunk* event = CVerticalEventChunk::Create(&op, measure, position);
    CStemChunk* stem = nullptr;
    if (event != nullptr) {
        event->SetGrace(&op, kind);
        stem = dynamic_cast<CStemChunk*>(CStemChunk::Create(&op, event, 0, value));
    }
    if (CNoteChunk* note = stem != nullptr ? CNoteChunk::Create(&op, stem, kTimingPlaceholderPitch) : nullptr)
        note->SetMidiPitch(midi, &op);
    else
        ADD_FAILURE() << "no grace note " << midi << " at " << position;
    op.FinishOperation();
}

// A tuplet of voice 1 over the events between the logical positions,
// `actual` in the time of `normal`, holding `members` stems; then the
// staff's spanning symbols checked and the measure timed again, as the MIDI
// import does after making one.
void TimingTuplet(ChunkScore& s, CMeasure* measure, int from, int to, int actual, int normal, int members)
{
    s.op().BeginOperation(kTimingCaptionTuplet);
    CTupletChunkData* tuplet = CTupletChunkData::Create(&s.op(), measure, from, measure, to);
    if (tuplet != nullptr) {
        tuplet->ChangeVoice(&s.op(), 0);
        tuplet->SetData(&s.op(), actual, normal, CTupletChunkData::GetStringFor(normal, actual));
    }
    s.op().FinishOperation();
    measure->GetStaff()->CheckLongSymbols();
    measure->SetupTimePositions(false);
    if (tuplet == nullptr || tuplet->GetNumOfStems() != members)
        ADD_FAILURE() << "the " << actual << ":" << normal << " tuplet holds "
                      << (tuplet != nullptr ? tuplet->GetNumOfStems() : 0) << " stems, not " << members;
}

// The clef of each staff, the time signature from the first system on, and
// every measure shown, as the editor's commands make them.
void TimingBegin(ChunkScore& s, int beats, int beatType, const std::vector<ClefType>& clefs = {kClefTreble})
{
    CScoreOperator& op = s.op();
    for (size_t staff = 0; staff < clefs.size(); ++staff) {
        CMeasure* first = s.measureOf(static_cast<int>(staff), 0);
        op.BeginOperation(kTimingCaptionClef);
        CClefChunk* clef = first->GetZeroClef();
        if (clef == nullptr)
            clef = CClefChunk::InsertClef(&op, first, 0, op.GetNewID());
        if (clef != nullptr)
            clef->SetClefType(&op, clefs[staff]);
        op.FinishOperation();
    }
    op.BeginOperation(kTimingCaptionTime);
    CTimeSignatureChunk* time = CTimeSignatureChunk::InsertTimeSignature(&op, s.system(0), op.GetNewID());
    if (time != nullptr)
        time->SetNumDenom(&op, beats, beatType, true);
    op.FinishOperation();
    s.manager().SetupTimePositions();
    for (int system = 0; system < static_cast<int>(s.manager().GetNumOfSystems()); ++system)
        for (int staff = 0; staff < s.manager().GetNumOfStaffs(); ++staff)
            if (!s.measureOf(staff, system)->IsVisible())
                s.measureOf(staff, system)->Show(&op, true);
}

// The clefs and signatures in force brought up to date and the pages laid
// out, as after loading.
void TimingFinish(ChunkScore& s)
{
    s.Settle();
    s.LayOutAtFavouriteWidth();
}

// Two staves of one part, a grand staff (treble and bass); the second staff
// is appended by the score tests' direct builder, as no operator path
// appends one to a part.
void TimingGrandStaff(ChunkScore& s)
{
    CStaff* lower = s.AddStaff();
    s.op().BeginOperation(kTimingCaptionStaves);
    s.staff(0)->SetBracketing(&s.op(), 0x300);  // first member of a grand staff
    lower->SetBracketing(&s.op(), 0x500);        // its last member
    s.op().FinishOperation();
    TimingBegin(s, 4, 4, {kClefTreble, kClefBass});
}

// ---------------------------------------------------------------------------
// The scores

// A quarter in voice 1 on each beat of a 4/4 measure.
void TimingFourQuarters(ChunkScore& s, CMeasure* measure, const std::vector<int>& pitches)
{
    for (size_t i = 0; i < pitches.size(); ++i)
        TimingNoteAt(s, measure, pitches[i], 0.25 * static_cast<double>(i), kQuarter, 0);
}

// 4/4: voice 1 a half C5 and a half D5, voice 2 a quarter G4 and a quarter
// A4 (ending at the middle); then four quarters in voice 1.
void BuildTimingSecondVoiceShorter(ChunkScore& s)
{
    TimingBegin(s, 4, 4);
    CMeasure* m0 = s.measure(0);
    TimingNoteAt(s, m0, 72, 0.0, kHalf, 0);
    TimingNoteAt(s, m0, 67, 0.0, kQuarter, 1);
    TimingNoteAt(s, m0, 69, 0.25, kQuarter, 1);
    TimingNoteAt(s, m0, 74, 0.5, kHalf, 0);
    TimingFourQuarters(s, s.measure(1), {76, 77, 79, 81});
    TimingFinish(s);
}

// The same with the short voice first: voice 1 two quarters, voice 2 two
// halves.
void BuildTimingFirstVoiceShorter(ChunkScore& s)
{
    TimingBegin(s, 4, 4);
    CMeasure* m0 = s.measure(0);
    TimingNoteAt(s, m0, 72, 0.0, kQuarter, 0);
    TimingNoteAt(s, m0, 67, 0.0, kHalf, 1);
    TimingNoteAt(s, m0, 74, 0.25, kQuarter, 0);
    TimingNoteAt(s, m0, 69, 0.5, kHalf, 1);
    TimingFourQuarters(s, s.measure(1), {76, 77, 79, 81});
    TimingFinish(s);
}

// 4/4 in voice 1: a quarter C5, a half D5 and a half E5 that reaches a
// quarter past the bar line.
void TimingOverfullMeasure(ChunkScore& s)
{
    CMeasure* m0 = s.measure(0);
    TimingNoteAt(s, m0, 72, 0.0, kQuarter, 0);
    TimingNoteAt(s, m0, 74, 0.25, kHalf, 0);
    TimingNoteAt(s, m0, 76, 0.75, kHalf, 0);
}

// The next measure: voice 2 a half G4 from its start, voice 1 a half C5
// after it (voice 1 is free for the first half).
void BuildTimingOverfullVoiceFreeAfter(ChunkScore& s)
{
    TimingBegin(s, 4, 4);
    TimingOverfullMeasure(s);
    CMeasure* m1 = s.measure(1);
    TimingNoteAt(s, m1, 67, 0.0, kHalf, 1);
    TimingNoteAt(s, m1, 72, 0.5, kHalf, 0);
    TimingFinish(s);
}

// Voice 1 a quarter C5, a quarter D5 and a whole E5 from the middle, two
// quarters past the bar line; the next measure's voice 1 plays again after
// a quarter (voice 2's G4): a quarter C5 and a half D5.
void BuildTimingOverfullVoiceFreeForLess(ChunkScore& s)
{
    TimingBegin(s, 4, 4);
    CMeasure* m0 = s.measure(0);
    TimingNoteAt(s, m0, 72, 0.0, kQuarter, 0);
    TimingNoteAt(s, m0, 74, 0.25, kQuarter, 0);
    TimingNoteAt(s, m0, 76, 0.5, kWhole, 0);
    CMeasure* m1 = s.measure(1);
    TimingNoteAt(s, m1, 67, 0.0, kQuarter, 1);
    TimingNoteAt(s, m1, 72, 0.25, kQuarter, 0);
    TimingNoteAt(s, m1, 74, 0.5, kHalf, 0);
    TimingFinish(s);
}

// The overfull measure, then voice 1 plays from the next measure's start:
// four quarters.
void BuildTimingOverfullVoiceBusyAfter(ChunkScore& s)
{
    TimingBegin(s, 4, 4);
    TimingOverfullMeasure(s);
    TimingFourQuarters(s, s.measure(1), {72, 74, 76, 77});
    TimingFinish(s);
}

// 4/4: a quarter C5, a triplet of eighths D5 E5 F5, a quintuplet of
// sixteenths G4 A4 B4 C5 D5, a quarter E5.  Each tuplet is made right after
// its notes.  (A quintuplet's times are not on the model's grid: its
// members start a unit or two early there.)
void BuildTimingTuplets(ChunkScore& s)
{
    TimingBegin(s, 4, 4);
    CMeasure* m0 = s.measure(0);
    TimingNoteAt(s, m0, 72, 0.0, kQuarter, 0);
    const int triplet[] = {74, 76, 77};
    for (int i = 0; i < 3; ++i)
        TimingNoteAt(s, m0, triplet[i], 0.25 + i / 12.0, kEighth, 0);
    TimingTuplet(s, m0, 8000, 14500, 3, 2, 3);
    const int quintuplet[] = {67, 69, 71, 72, 74};
    for (int i = 0; i < 5; ++i)
        TimingNoteAt(s, m0, quintuplet[i], 0.5 + i / 20.0, k16th, 0);
    TimingTuplet(s, m0, 16000, 23500, 5, 4, 5);
    TimingNoteAt(s, m0, 76, 0.75, kQuarter, 0);
    TimingFinish(s);
}

// 4/4: a quarter C5; an acciaccatura B4 and an appoggiatura D5 before a
// chord C5 E5 G5 on the second beat; a half F5.
void BuildTimingGracesBeforeChord(ChunkScore& s)
{
    TimingBegin(s, 4, 4);
    CMeasure* m0 = s.measure(0);
    TimingNoteAt(s, m0, 72, 0.0, kQuarter, 0);
    for (int pitch : {72, 76, 79})
        TimingNoteAt(s, m0, pitch, 0.25, kQuarter, 0);
    TimingNoteAt(s, m0, 77, 0.5, kHalf, 0);
    // The grace events after the plain notes: a plain note put in at a
    // fraction joins whatever event stands at its time.
    TimingGraceAt(s, m0, 7900, kGraceAcciaccatura, kEighth, 71);
    TimingGraceAt(s, m0, 8050, kGraceAppoggiatura, k16th, 74);
    TimingFinish(s);
}

// 3/4: a quarter G4 alone (a pickup), three quarters C5 D5 E5, then a whole
// rest alone in its voice.
void BuildTimingPickup(ChunkScore& s)
{
    TimingBegin(s, 3, 4);
    TimingNoteAt(s, s.measure(0), 67, 0.0, kQuarter, 0);
    for (int i = 0; i < 3; ++i)
        TimingNoteAt(s, s.measure(1), 72 + 2 * i, i / 3.0, kQuarter, 0);
    TimingRestAt(s, s.measure(2), 0.0, kWhole, 0);
    TimingFinish(s);
}

// 3/4 on four staves, each a part of its own: a quarter G4, a quarter C4,
// an eighth E4 alone, and a quarter D4 with an eighth F4 after it (a pickup
// most staves hold a quarter of); then three quarters C5 D5 E5 on the
// first.
void BuildTimingPickupOfMostStaves(ChunkScore& s)
{
    // The staves are appended by the direct builder: no operator path
    // appends one to a part.
    for (int i = 0; i < 3; ++i)
        s.AddStaff();
    TimingBegin(s, 3, 4, {kClefTreble, kClefTreble, kClefTreble, kClefTreble});
    TimingNoteAt(s, s.measureOf(0, 0), 67, 0.0, kQuarter, 0);
    TimingNoteAt(s, s.measureOf(1, 0), 60, 0.0, kQuarter, 0);
    TimingNoteAt(s, s.measureOf(2, 0), 64, 0.0, kEighth, 0);
    TimingNoteAt(s, s.measureOf(3, 0), 62, 0.0, kQuarter, 0);
    TimingNoteAt(s, s.measureOf(3, 0), 65, 1.0 / 3, kEighth, 0);
    for (int i = 0; i < 3; ++i)
        TimingNoteAt(s, s.measureOf(0, 1), 72 + 2 * i, i / 3.0, kQuarter, 0);
    TimingFinish(s);
}

// 4/4 over three systems: four quarters, then a bar a begin-repeat barline
// splits into three quarters and one, both systems playing as long as
// their contents.
void BuildTimingSplitBar(ChunkScore& s)
{
    TimingBegin(s, 4, 4);
    TimingFourQuarters(s, s.measure(0), {60, 62, 64, 65});
    for (int i = 0; i < 3; ++i)
        TimingNoteAt(s, s.measure(1), 67 + i, i / 4.0, kQuarter, 0);
    TimingNoteAt(s, s.measure(2), 72, 0.0, kQuarter, 0);
    s.op().BeginOperation(kTimingCaptionStaves);
    s.system(1)->GetEndBarline()->SetPropertyDirect(kBarlineParamType, kBarlineBeginRepeat);
    for (int i = 1; i <= 2; ++i)
        s.system(i)->SetFavouriteSystemParam(&s.op(), CSystem::kLockToTimeSignature, 0);
    s.op().FinishOperation();
    TimingFinish(s);
}

// The split bar above, then a bar of four quarters.
void BuildTimingSplitBarThenBar(ChunkScore& s)
{
    BuildTimingSplitBar(s);
    TimingFourQuarters(s, s.measure(3), {74, 76, 77, 79});
    TimingFinish(s);
}

// 4/4 over four systems, each a line of its own: four quarters; a bar the
// line's end splits into three quarters and one (the barline between them
// plain), both systems playing as long as their contents; four quarters.
void BuildTimingBarCarriedToNextLine(ChunkScore& s)
{
    TimingBegin(s, 4, 4);
    TimingFourQuarters(s, s.measure(0), {60, 62, 64, 65});
    for (int i = 0; i < 3; ++i)
        TimingNoteAt(s, s.measure(1), 67 + i, i / 4.0, kQuarter, 0);
    TimingNoteAt(s, s.measure(2), 72, 0.0, kQuarter, 0);
    TimingFourQuarters(s, s.measure(3), {74, 76, 77, 79});
    s.op().BeginOperation(kTimingCaptionStaves);
    for (int i = 1; i <= 2; ++i)
        s.system(i)->SetFavouriteSystemParam(&s.op(), CSystem::kLockToTimeSignature, 0);
    s.op().FinishOperation();
    TimingFinish(s);
}

// The split bar above with its two parts in one line (the lines three
// systems wide).
void BuildTimingSplitBarInALine(ChunkScore& s)
{
    BuildTimingSplitBar(s);
    s.LayOutAtLineWidth(3 * s.system(0)->GetFavouriteWidth());
}

// The same, then a bar of four quarters.
void BuildTimingSplitBarInALineThenBar(ChunkScore& s)
{
    BuildTimingSplitBarThenBar(s);
    s.LayOutAtLineWidth(4 * s.system(0)->GetFavouriteWidth());
}

// 2/4 over four systems: two quarters; then a bar a double barline splits,
// its first part a quarter (the last bar of an introduction), its second a
// quarter under a new 4/4 (the pickup of the movement that follows), both
// systems playing as long as their contents; then a 4/4 bar of four
// quarters.
void BuildTimingSplitBarNewTime(ChunkScore& s)
{
    TimingBegin(s, 2, 4);
    TimingNoteAt(s, s.measure(0), 60, 0.0, kQuarter, 0);
    TimingNoteAt(s, s.measure(0), 62, 0.5, kQuarter, 0);
    TimingNoteAt(s, s.measure(1), 64, 0.0, kQuarter, 0);
    CScoreOperator& op = s.op();
    op.BeginOperation(kTimingCaptionTime);
    CTimeSignatureChunk* time = CTimeSignatureChunk::InsertTimeSignature(&op, s.system(2), op.GetNewID());
    if (time != nullptr)
        time->SetNumDenom(&op, 4, 4, true);
    op.FinishOperation();
    s.manager().SetupTimePositions();
    TimingNoteAt(s, s.measure(2), 65, 0.0, kQuarter, 0);
    TimingFourQuarters(s, s.measure(3), {67, 69, 71, 72});
    op.BeginOperation(kTimingCaptionStaves);
    s.system(1)->GetEndBarline()->SetPropertyDirect(kBarlineParamType, kBarlineDouble);
    for (int i = 1; i <= 2; ++i)
        s.system(i)->SetFavouriteSystemParam(&op, CSystem::kLockToTimeSignature, 0);
    op.FinishOperation();
    TimingFinish(s);
}

// The same with the four systems in one line.
void BuildTimingSplitBarNewTimeInALine(ChunkScore& s)
{
    BuildTimingSplitBarNewTime(s);
    s.LayOutAtLineWidth(4 * s.system(0)->GetFavouriteWidth());
}

// A piano grand staff, 4/4: the upper staff a whole C5 over a second voice
// of two quarters G4 A4, written last and ending at the middle, then a
// whole E5; the lower staff four quarters C3 E3 G3 C4 from the measure's
// start, then nothing.  Every voice plays the piano.
// The grand staff's first upper measure: a whole C5 over a second voice of
// two quarters G4 A4, written last and ending at the middle.
void TimingGrandStaffUpperMeasure(ChunkScore& s)
{
    CMeasure* upper = s.measureOf(0, 0);
    TimingNoteAt(s, upper, 72, 0.0, kWhole, 0);
    TimingNoteAt(s, upper, 67, 0.0, kQuarter, 1);
    TimingNoteAt(s, upper, 69, 0.25, kQuarter, 1);
}

// Both voices of the upper staff and the lower staff's first play the
// piano.  Programs are set on the instrument objects directly: no operator
// path changes them.
void TimingGrandStaffOnThePiano(ChunkScore& s)
{
    for (int voice = 0; voice < 2; ++voice)
        StaffInstrument(s.staff(0), voice)->SetBasicInstrument(0);
    StaffInstrument(s.staff(1), 0)->SetBasicInstrument(0);
}

void BuildTimingGrandStaffOneInstrument(ChunkScore& s)
{
    TimingGrandStaff(s);
    TimingGrandStaffUpperMeasure(s);
    TimingFourQuarters(s, s.measureOf(1, 0), {48, 52, 55, 60});
    TimingNoteAt(s, s.measureOf(0, 1), 76, 0.0, kWhole, 0);
    TimingGrandStaffOnThePiano(s);
    TimingFinish(s);
}

// A piano grand staff, 4/4.  The upper staff: a whole C5 over a second
// voice of two quarters G4 A4, then a whole E5 over a lone quarter G4: the
// second voice, written last, ends before the first.  The lower staff: a
// quarter C3, a half E3 and a half G3 that reaches a quarter past the bar
// line; then a second voice's half G2 and a half C3 from the middle: the G3
// is tied on at the start of the second measure, behind the upper staff's
// short voice.
void BuildTimingGrandStaffCarryBehindAShortVoice(ChunkScore& s)
{
    TimingGrandStaff(s);
    TimingGrandStaffUpperMeasure(s);
    CMeasure* lower = s.measureOf(1, 0);
    TimingNoteAt(s, lower, 48, 0.0, kQuarter, 0);
    TimingNoteAt(s, lower, 52, 0.25, kHalf, 0);
    TimingNoteAt(s, lower, 55, 0.75, kHalf, 0);
    CMeasure* nextUpper = s.measureOf(0, 1);
    TimingNoteAt(s, nextUpper, 76, 0.0, kWhole, 0);
    TimingNoteAt(s, nextUpper, 67, 0.0, kQuarter, 1);
    CMeasure* nextLower = s.measureOf(1, 1);
    TimingNoteAt(s, nextLower, 43, 0.0, kHalf, 1);
    TimingNoteAt(s, nextLower, 48, 0.5, kHalf, 0);
    TimingGrandStaffOnThePiano(s);
    TimingFinish(s);
}

// One staff, 4/4, both voices reaching past the bar line: voice 1 a
// quarter C5, a half D5 and a half E5 (a quarter past); voice 2 a half G4
// and a whole A4 (a half past).  In the next measure a third voice plays
// E4, F4 and G4 from its start, voices 1 and 2 a half C5 and a half B4 from
// the middle: each cut note is tied on from the measure's start.
void BuildTimingTwoVoicesPastTheBarLine(ChunkScore& s)
{
    TimingBegin(s, 4, 4);
    TimingOverfullMeasure(s);
    CMeasure* m0 = s.measure(0);
    TimingNoteAt(s, m0, 67, 0.0, kHalf, 1);
    TimingNoteAt(s, m0, 69, 0.5, kWhole, 1);
    CMeasure* m1 = s.measure(1);
    TimingNoteAt(s, m1, 64, 0.0, kQuarter, 2);
    TimingNoteAt(s, m1, 65, 0.25, kQuarter, 2);
    TimingNoteAt(s, m1, 67, 0.5, kHalf, 2);
    TimingNoteAt(s, m1, 72, 0.5, kHalf, 0);
    TimingNoteAt(s, m1, 71, 0.5, kHalf, 1);
    TimingFinish(s);
}

// One staff, 4/4: voice 1 a half C5 and a half E5 on the piano, voice 2 a
// whole G4 on the violin.
void BuildTimingTwoInstruments(ChunkScore& s)
{
    TimingBegin(s, 4, 4);
    CMeasure* m0 = s.measure(0);
    TimingNoteAt(s, m0, 72, 0.0, kHalf, 0);
    TimingNoteAt(s, m0, 67, 0.0, kWhole, 1);
    TimingNoteAt(s, m0, 76, 0.5, kHalf, 0);
    // Directly, as above.
    StaffInstrument(s.staff(0), 0)->SetBasicInstrument(0);
    StaffInstrument(s.staff(0), 1)->SetBasicInstrument(40);
    TimingFinish(s);
}

// ---------------------------------------------------------------------------
// The cases

QuarterTime TimingQ(long long num, long long den = 1)
{
    return QuarterTime::Of(num, den);
}

ScoreNote TimingNote(int staff, int measure, QuarterTime onset, int pitch, QuarterTime duration, bool tied = false)
{
    ScoreNote note;
    note.staff = staff;
    note.measure = measure;
    note.onset = onset;
    note.duration = duration;
    note.pitch = pitch;
    note.tiedToNext = tied;
    return note;
}

ScoreNote TimingGrace(int staff, int measure, QuarterTime onset, int pitch)
{
    ScoreNote note = TimingNote(staff, measure, onset, pitch, TimingQ(0));
    note.grace = true;
    return note;
}

// Where a note is and what it plays: compared in every case.
constexpr unsigned kTimingPlace = kNoteStaff | kNoteMeasure | kNoteOnset | kNotePitch | kNoteGrace;

struct TimingCase
{
    const char* name;
    int systems;
    void (*build)(ChunkScore&);
    std::vector<ScoreNote> notes;  // as the file must give them
    unsigned compared;             // the fields of the notes compared
    std::vector<QuarterTime> lengths;  // how long each measure is written
    bool pickup;                       // the first measure marked implicit
    std::set<std::pair<int, int>> measureRests;       // (staff, measure) written as a whole-measure rest
    std::vector<std::pair<int, std::string>> graces;  // pitch and slash of each grace note, in file order
    int instruments;                                  // score-instrument elements
    std::map<int, std::string> named;  // voice -> the instrument its notes name; empty: no note names one
    std::set<int> laterImplicit = {};  // measures after the first (0-based) marked implicit
    std::vector<std::string> numbers = {};  // each measure's number; empty: not compared
};

const std::vector<TimingCase>& TimingCases()
{
    const QuarterTime q = TimingQ(1);
    const QuarterTime h = TimingQ(2);
    const QuarterTime w = TimingQ(4);
    const std::vector<QuarterTime> twoBars = {w, w};
    static const std::vector<TimingCase> cases = {
        {"the second voice ends at the middle, the next measure starts at its beginning", 2,
         BuildTimingSecondVoiceShorter,
         {TimingNote(0, 0, TimingQ(0), 72, h), TimingNote(0, 0, TimingQ(2), 74, h),
          TimingNote(0, 0, TimingQ(0), 67, q), TimingNote(0, 0, TimingQ(1), 69, q),
          TimingNote(0, 1, TimingQ(0), 76, q), TimingNote(0, 1, TimingQ(1), 77, q),
          TimingNote(0, 1, TimingQ(2), 79, q), TimingNote(0, 1, TimingQ(3), 81, q)},
         kTimingPlace | kNoteDuration, twoBars, false, {}, {}, 1, {}},
        {"the first voice ends at the middle, the next measure starts at its beginning", 2,
         BuildTimingFirstVoiceShorter,
         {TimingNote(0, 0, TimingQ(0), 72, q), TimingNote(0, 0, TimingQ(1), 74, q),
          TimingNote(0, 0, TimingQ(0), 67, h), TimingNote(0, 0, TimingQ(2), 69, h),
          TimingNote(0, 1, TimingQ(0), 76, q), TimingNote(0, 1, TimingQ(1), 77, q),
          TimingNote(0, 1, TimingQ(2), 79, q), TimingNote(0, 1, TimingQ(3), 81, q)},
         kTimingPlace | kNoteDuration, twoBars, false, {}, {}, 1, {}},
        {"a note past the bar line is cut there and tied on where its voice is free", 2,
         BuildTimingOverfullVoiceFreeAfter,
         {TimingNote(0, 0, TimingQ(0), 72, q), TimingNote(0, 0, TimingQ(1), 74, h),
          TimingNote(0, 0, TimingQ(3), 76, q, true), TimingNote(0, 1, TimingQ(0), 76, q),
          TimingNote(0, 1, TimingQ(0), 67, h), TimingNote(0, 1, TimingQ(2), 72, h)},
         kTimingPlace | kNoteDuration | kNoteTied, twoBars, false, {}, {}, 1, {}},
        {"the tied rest of a cut note ends where its voice plays again", 2, BuildTimingOverfullVoiceFreeForLess,
         {TimingNote(0, 0, TimingQ(0), 72, q), TimingNote(0, 0, TimingQ(1), 74, q),
          TimingNote(0, 0, TimingQ(2), 76, h, true), TimingNote(0, 1, TimingQ(0), 76, q),
          TimingNote(0, 1, TimingQ(0), 67, q), TimingNote(0, 1, TimingQ(1), 72, q),
          TimingNote(0, 1, TimingQ(2), 74, h)},
         kTimingPlace | kNoteDuration | kNoteTied, twoBars, false, {}, {}, 1, {}},
        {"a note past the bar line is only shortened when its voice plays on at once", 2,
         BuildTimingOverfullVoiceBusyAfter,
         {TimingNote(0, 0, TimingQ(0), 72, q), TimingNote(0, 0, TimingQ(1), 74, h),
          TimingNote(0, 0, TimingQ(3), 76, q), TimingNote(0, 1, TimingQ(0), 72, q),
          TimingNote(0, 1, TimingQ(1), 74, q), TimingNote(0, 1, TimingQ(2), 76, q),
          TimingNote(0, 1, TimingQ(3), 77, q)},
         kTimingPlace | kNoteDuration | kNoteTied, twoBars, false, {}, {}, 1, {}},
        {"a triplet and a quintuplet start at exact fractions of the beat", 1, BuildTimingTuplets,
         {TimingNote(0, 0, TimingQ(0), 72, q), TimingNote(0, 0, TimingQ(1), 74, TimingQ(1, 3)),
          TimingNote(0, 0, TimingQ(4, 3), 76, TimingQ(1, 3)), TimingNote(0, 0, TimingQ(5, 3), 77, TimingQ(1, 3)),
          TimingNote(0, 0, TimingQ(2), 67, TimingQ(1, 5)), TimingNote(0, 0, TimingQ(11, 5), 69, TimingQ(1, 5)),
          TimingNote(0, 0, TimingQ(12, 5), 71, TimingQ(1, 5)), TimingNote(0, 0, TimingQ(13, 5), 72, TimingQ(1, 5)),
          TimingNote(0, 0, TimingQ(14, 5), 74, TimingQ(1, 5)), TimingNote(0, 0, TimingQ(3), 76, q)},
         kTimingPlace | kNoteDuration, {w}, false, {}, {}, 1, {}},
        {"grace notes stand before their chord, which keeps its beat", 1, BuildTimingGracesBeforeChord,
         {TimingNote(0, 0, TimingQ(0), 72, q), TimingGrace(0, 0, TimingQ(1), 71), TimingGrace(0, 0, TimingQ(1), 74),
          TimingNote(0, 0, TimingQ(1), 72, q), TimingNote(0, 0, TimingQ(1), 76, q),
          TimingNote(0, 0, TimingQ(1), 79, q), TimingNote(0, 0, TimingQ(2), 77, h)},
         kTimingPlace, {w}, false, {}, {{71, "yes"}, {74, "no"}}, 1, {}},
        {"a short first measure is a pickup of its own length, the next starts right after it", 3,
         BuildTimingPickup,
         {TimingNote(0, 0, TimingQ(0), 67, q), TimingNote(0, 1, TimingQ(0), 72, q),
          TimingNote(0, 1, TimingQ(1), 74, q), TimingNote(0, 1, TimingQ(2), 76, q)},
         kTimingPlace | kNoteDuration, {q, TimingQ(3), TimingQ(3)}, true, {{0, 2}}, {}, 1, {}},
        {"a pickup is as long as most staves hold: one holding less leads to the bar line, one holding more "
         "is cut there",
         2, BuildTimingPickupOfMostStaves,
         {TimingNote(0, 0, TimingQ(0), 67, q), TimingNote(1, 0, TimingQ(0), 60, q),
          TimingNote(2, 0, TimingQ(1, 2), 64, TimingQ(1, 2)), TimingNote(3, 0, TimingQ(0), 62, q),
          TimingNote(0, 1, TimingQ(0), 72, q), TimingNote(0, 1, TimingQ(1), 74, q),
          TimingNote(0, 1, TimingQ(2), 76, q)},
         kTimingPlace | kNoteDuration, {q, TimingQ(3)}, true, {{1, 1}, {2, 1}, {3, 1}}, {}, 4, {}},
        {"a bar a repeat barline splits inside a line is one measure", 3, BuildTimingSplitBarInALine,
         {TimingNote(0, 0, TimingQ(0), 60, q), TimingNote(0, 0, TimingQ(1), 62, q), TimingNote(0, 0, TimingQ(2), 64, q),
          TimingNote(0, 0, TimingQ(3), 65, q), TimingNote(0, 1, TimingQ(0), 67, q), TimingNote(0, 1, TimingQ(1), 68, q),
          TimingNote(0, 1, TimingQ(2), 69, q), TimingNote(0, 1, TimingQ(3), 72, q)},
         kTimingPlace | kNoteDuration, {w, w}, false, {}, {}, 1, {}, {}, {"1", "2"}},
        {"the bars after a split bar inside a line keep their numbers", 4, BuildTimingSplitBarInALineThenBar,
         {TimingNote(0, 0, TimingQ(0), 60, q), TimingNote(0, 0, TimingQ(1), 62, q), TimingNote(0, 0, TimingQ(2), 64, q),
          TimingNote(0, 0, TimingQ(3), 65, q), TimingNote(0, 1, TimingQ(0), 67, q), TimingNote(0, 1, TimingQ(1), 68, q),
          TimingNote(0, 1, TimingQ(2), 69, q), TimingNote(0, 1, TimingQ(3), 72, q), TimingNote(0, 2, TimingQ(0), 74, q),
          TimingNote(0, 2, TimingQ(1), 76, q), TimingNote(0, 2, TimingQ(2), 77, q), TimingNote(0, 2, TimingQ(3), 79, q)},
         kTimingPlace | kNoteDuration, {w, w, w}, false, {}, {}, 1, {}, {}, {"1", "2", "3"}},
        {"a bar a repeat barline splits at a line's start is written as its two parts", 3, BuildTimingSplitBar,
         {TimingNote(0, 0, TimingQ(0), 60, q), TimingNote(0, 0, TimingQ(1), 62, q), TimingNote(0, 0, TimingQ(2), 64, q),
          TimingNote(0, 0, TimingQ(3), 65, q), TimingNote(0, 1, TimingQ(0), 67, q), TimingNote(0, 1, TimingQ(1), 68, q),
          TimingNote(0, 1, TimingQ(2), 69, q), TimingNote(0, 2, TimingQ(0), 72, q)},
         kTimingPlace | kNoteDuration, {w, TimingQ(3), q}, false, {}, {}, 1, {}, {2}, {"1", "2", "X1"}},
        {"the bars after a bar split at a line's start keep their numbers", 4, BuildTimingSplitBarThenBar,
         {TimingNote(0, 0, TimingQ(0), 60, q), TimingNote(0, 0, TimingQ(1), 62, q), TimingNote(0, 0, TimingQ(2), 64, q),
          TimingNote(0, 0, TimingQ(3), 65, q), TimingNote(0, 1, TimingQ(0), 67, q), TimingNote(0, 1, TimingQ(1), 68, q),
          TimingNote(0, 1, TimingQ(2), 69, q), TimingNote(0, 2, TimingQ(0), 72, q), TimingNote(0, 3, TimingQ(0), 74, q),
          TimingNote(0, 3, TimingQ(1), 76, q), TimingNote(0, 3, TimingQ(2), 77, q), TimingNote(0, 3, TimingQ(3), 79, q)},
         kTimingPlace | kNoteDuration, {w, TimingQ(3), q, w}, false, {}, {}, 1, {}, {2}, {"1", "2", "X1", "3"}},
        {"a bar split by a plain barline at a line's end is one measure", 4, BuildTimingBarCarriedToNextLine,
         {TimingNote(0, 0, TimingQ(0), 60, q), TimingNote(0, 0, TimingQ(1), 62, q), TimingNote(0, 0, TimingQ(2), 64, q),
          TimingNote(0, 0, TimingQ(3), 65, q), TimingNote(0, 1, TimingQ(0), 67, q), TimingNote(0, 1, TimingQ(1), 68, q),
          TimingNote(0, 1, TimingQ(2), 69, q), TimingNote(0, 1, TimingQ(3), 72, q), TimingNote(0, 2, TimingQ(0), 74, q),
          TimingNote(0, 2, TimingQ(1), 76, q), TimingNote(0, 2, TimingQ(2), 77, q), TimingNote(0, 2, TimingQ(3), 79, q)},
         kTimingPlace | kNoteDuration, {w, w, w}, false, {}, {}, 1, {}, {}, {"1", "2", "3"}},
        {"a bar split where a new time signature begins inside a line is one measure, the time in its middle",
         4, BuildTimingSplitBarNewTimeInALine,
         {TimingNote(0, 0, TimingQ(0), 60, q), TimingNote(0, 0, TimingQ(1), 62, q), TimingNote(0, 1, TimingQ(0), 64, q),
          TimingNote(0, 1, TimingQ(1), 65, q), TimingNote(0, 2, TimingQ(0), 67, q), TimingNote(0, 2, TimingQ(1), 69, q),
          TimingNote(0, 2, TimingQ(2), 71, q), TimingNote(0, 2, TimingQ(3), 72, q)},
         kTimingPlace | kNoteDuration, {h, h, w}, false, {}, {}, 1, {}, {}, {"1", "2", "3"}},
        {"a bar split where a new time signature begins at a line's start is its two parts, the second counting "
         "no bar",
         4, BuildTimingSplitBarNewTime,
         {TimingNote(0, 0, TimingQ(0), 60, q), TimingNote(0, 0, TimingQ(1), 62, q), TimingNote(0, 1, TimingQ(0), 64, q),
          TimingNote(0, 2, TimingQ(0), 65, q), TimingNote(0, 3, TimingQ(0), 67, q), TimingNote(0, 3, TimingQ(1), 69, q),
          TimingNote(0, 3, TimingQ(2), 71, q), TimingNote(0, 3, TimingQ(3), 72, q)},
         kTimingPlace | kNoteDuration, {h, q, q, w}, false, {}, {}, 1, {}, {2}, {"1", "2", "X1", "3"}},
        {"a grand staff of one instrument declares it once and no note names it", 2,
         BuildTimingGrandStaffOneInstrument,
         {TimingNote(0, 0, TimingQ(0), 72, w), TimingNote(0, 0, TimingQ(0), 67, q), TimingNote(0, 0, TimingQ(1), 69, q),
          TimingNote(1, 0, TimingQ(0), 48, q), TimingNote(1, 0, TimingQ(1), 52, q),
          TimingNote(1, 0, TimingQ(2), 55, q), TimingNote(1, 0, TimingQ(3), 60, q),
          TimingNote(0, 1, TimingQ(0), 76, w)},
         kTimingPlace | kNoteDuration, twoBars, false, {{1, 1}}, {}, 1, {}},
        {"a note tied on over the bar line starts with its measure behind a voice that ended before the others",
         2, BuildTimingGrandStaffCarryBehindAShortVoice,
         {TimingNote(0, 0, TimingQ(0), 72, w), TimingNote(0, 0, TimingQ(0), 67, q), TimingNote(0, 0, TimingQ(1), 69, q),
          TimingNote(1, 0, TimingQ(0), 48, q), TimingNote(1, 0, TimingQ(1), 52, h),
          TimingNote(1, 0, TimingQ(3), 55, q, true), TimingNote(0, 1, TimingQ(0), 76, w),
          TimingNote(0, 1, TimingQ(0), 67, q), TimingNote(1, 1, TimingQ(0), 55, q),
          TimingNote(1, 1, TimingQ(0), 43, h), TimingNote(1, 1, TimingQ(2), 48, h)},
         kTimingPlace | kNoteDuration | kNoteTied, twoBars, false, {}, {}, 1, {}},
        {"two voices past the bar line are each tied on from the next measure's start", 2,
         BuildTimingTwoVoicesPastTheBarLine,
         {TimingNote(0, 0, TimingQ(0), 72, q), TimingNote(0, 0, TimingQ(1), 74, h),
          TimingNote(0, 0, TimingQ(3), 76, q, true), TimingNote(0, 0, TimingQ(0), 67, h),
          TimingNote(0, 0, TimingQ(2), 69, h, true), TimingNote(0, 1, TimingQ(0), 76, q),
          TimingNote(0, 1, TimingQ(0), 69, h), TimingNote(0, 1, TimingQ(0), 64, q),
          TimingNote(0, 1, TimingQ(1), 65, q), TimingNote(0, 1, TimingQ(2), 67, h),
          TimingNote(0, 1, TimingQ(2), 72, h), TimingNote(0, 1, TimingQ(2), 71, h)},
         kTimingPlace | kNoteDuration | kNoteTied, twoBars, false, {}, {}, 1, {}},
        {"a staff of two instruments declares both and each note names its own", 1, BuildTimingTwoInstruments,
         {TimingNote(0, 0, TimingQ(0), 72, h), TimingNote(0, 0, TimingQ(2), 76, h),
          TimingNote(0, 0, TimingQ(0), 67, w)},
         kTimingPlace | kNoteDuration, {w}, false, {}, {}, 2, {{1, "P1-S0V0"}, {2, "P1-S0V1"}}},
    };
    return cases;
}

// ---------------------------------------------------------------------------
// What a file writes besides its notes' times

struct TimingWrittenNote
{
    int part = 0;
    int staff = 1;  // within its part
    int measure = 0;
    int voice = 0;
    int pitch = -1;  // -1 for a rest or an unpitched note
    bool grace = false;
    std::string slash;      // of the grace element
    bool duration = false;  // a duration element is written
    bool measureRest = false;
    std::string instrument;  // the id the note names
};

struct TimingFileFacts
{
    std::vector<std::string> divisions;  // every divisions element's text
    std::vector<std::string> durations;  // every duration element's text (notes, backup, forward)
    std::vector<std::string> declared;   // score-instrument ids
    std::vector<std::vector<QuarterTime>> lengths;  // per part, how far each measure's content reaches
    std::vector<std::vector<bool>> implicit;        // per part, each measure's implicit mark
    std::vector<std::vector<std::string>> numbers;  // per part, each measure's number
    std::vector<std::vector<bool>> newSystem;       // per part, each measure's print new-system="yes"
    std::vector<int> staffBase;                     // per part, its first staff across parts
    std::vector<TimingWrittenNote> notes;           // in file order
    std::string error;

    int StaffOf(const TimingWrittenNote& note) const
    {
        return staffBase[static_cast<size_t>(note.part)] + note.staff - 1;
    }
};

int TimingKeyNumber(const std::string& step, long long alter, long long octave)
{
    static const char kSteps[] = "CDEFGAB";
    static const int kSemitones[] = {0, 2, 4, 5, 7, 9, 11};
    const char* found = step.size() == 1 ? std::strchr(kSteps, step[0]) : nullptr;
    const int semitone = found != nullptr && *found != 0 ? kSemitones[found - kSteps] : 0;
    return static_cast<int>((octave + 1) * 12 + semitone + alter);
}

TimingFileFacts ReadTimingFacts(const QString& path)
{
    TimingFileFacts facts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        facts.error = "cannot open " + path.toStdString();
        return facts;
    }
    QXmlStreamReader xml(&file);
    enum class In { kNothing, kNote, kBackup, kForward };
    In in = In::kNothing;
    long long divisions = 1;
    int part = -1;
    int partStaves = 1;
    int staffBase = 0;
    int measure = -1;
    QuarterTime position;
    QuarterTime extent;
    TimingWrittenNote note;
    bool chord = false;
    long long noteDuration = 0;
    long long move = 0;
    std::string step;
    long long alter = 0;
    long long octave = 4;
    bool pitched = false;
    const auto text = [&xml] { return xml.readElementText().trimmed().toStdString(); };
    const auto number = [](const std::string& value, long long fallback) {
        bool ok = false;
        const long long n = QString::fromStdString(value).toLongLong(&ok);
        return ok ? n : fallback;
    };
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString();
            if (name == "part") {
                ++part;
                partStaves = 1;
                divisions = 1;
                measure = -1;
                facts.lengths.emplace_back();
                facts.implicit.emplace_back();
                facts.numbers.emplace_back();
                facts.newSystem.emplace_back();
                facts.staffBase.push_back(staffBase);
            } else if (name == "measure") {
                ++measure;
                position = extent = QuarterTime();
                const bool implicit = xml.attributes().value(QLatin1String("implicit")) == QLatin1String("yes");
                facts.implicit.back().push_back(implicit);
                facts.numbers.back().push_back(xml.attributes().value(QLatin1String("number")).toString().toStdString());
                facts.newSystem.back().push_back(false);
            } else if (name == "print") {
                if (!facts.newSystem.empty() && !facts.newSystem.back().empty())
                    facts.newSystem.back().back() =
                        xml.attributes().value(QLatin1String("new-system")) == QLatin1String("yes");
            } else if (name == "score-instrument") {
                facts.declared.push_back(xml.attributes().value(QLatin1String("id")).toString().toStdString());
            } else if (name == "divisions") {
                facts.divisions.push_back(text());
                divisions = std::max(1LL, number(facts.divisions.back(), 1));
            } else if (name == "staves") {
                partStaves = std::max(partStaves, static_cast<int>(number(text(), 1)));
            } else if (name == "note") {
                in = In::kNote;
                note = TimingWrittenNote();
                note.part = part;
                note.measure = measure;
                chord = pitched = false;
                noteDuration = 0;
                step.clear();
                alter = 0;
                octave = 4;
            } else if (name == "backup" || name == "forward") {
                in = name == "backup" ? In::kBackup : In::kForward;
                move = 0;
            } else if (name == "duration") {
                facts.durations.push_back(text());
                const long long value = number(facts.durations.back(), 0);
                if (in == In::kNote) {
                    note.duration = true;
                    noteDuration = value;
                } else {
                    move = value;
                }
            } else if (in == In::kNote) {
                if (name == "chord") {
                    chord = true;
                } else if (name == "grace") {
                    note.grace = true;
                    note.slash = xml.attributes().value(QLatin1String("slash")).toString().toStdString();
                } else if (name == "rest") {
                    note.measureRest = xml.attributes().value(QLatin1String("measure")) == QLatin1String("yes");
                } else if (name == "pitch") {
                    pitched = true;
                } else if (name == "step") {
                    step = text();
                } else if (name == "alter") {
                    alter = number(text(), 0);
                } else if (name == "octave") {
                    octave = number(text(), 4);
                } else if (name == "voice") {
                    note.voice = static_cast<int>(number(text(), 0));
                } else if (name == "staff") {
                    note.staff = static_cast<int>(number(text(), 1));
                } else if (name == "instrument") {
                    note.instrument = xml.attributes().value(QLatin1String("id")).toString().toStdString();
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QString name = xml.name().toString();
            if (name == "note") {
                if (pitched)
                    note.pitch = TimingKeyNumber(step, alter, octave);
                if (!chord && !note.grace)
                    position = position + QuarterTime::Of(noteDuration, divisions);
                extent = std::max(extent, position);
                facts.notes.push_back(note);
                in = In::kNothing;
            } else if (name == "backup" || name == "forward") {
                position = position + QuarterTime::Of(in == In::kBackup ? -move : move, divisions);
                extent = std::max(extent, position);
                in = In::kNothing;
            } else if (name == "measure") {
                facts.lengths.back().push_back(extent);
            } else if (name == "part") {
                staffBase += partStaves;
            }
        }
    }
    if (xml.hasError())
        facts.error = "not well-formed: " + xml.errorString().toStdString();
    return facts;
}

// Whether the text is a whole number, at least `least`.
bool TimingIsWhole(const std::string& value, long long least)
{
    bool ok = false;
    const long long n = QString::fromStdString(value).toLongLong(&ok);
    return ok && n >= least;
}

// What every file must hold: whole divisions and durations, grace notes
// without a duration, each grace note written before a note of its onset,
// and the measures of the lengths the case gives, the first a pickup only
// where it is one.
void ExpectTimingLayout(const TimingCase& c, const TimingFileFacts& facts, const MusicXmlReading& reading)
{
    EXPECT_FALSE(facts.divisions.empty());
    for (const std::string& value : facts.divisions)
        EXPECT_TRUE(TimingIsWhole(value, 1)) << "divisions " << value;
    for (const std::string& value : facts.durations)
        EXPECT_TRUE(TimingIsWhole(value, 0)) << "duration " << value;
    for (const TimingWrittenNote& note : facts.notes) {
        if (note.grace) {
            EXPECT_FALSE(note.duration) << "grace note " << note.pitch << " with a duration";
        }
    }
    for (size_t i = 0; i < reading.notes.size(); ++i) {
        const ScoreNote& grace = reading.notes[i];
        if (!grace.grace)
            continue;
        bool before = false;
        for (size_t j = 0; j < reading.notes.size(); ++j) {
            const ScoreNote& led = reading.notes[j];
            if (!led.grace && led.staff == grace.staff && led.measure == grace.measure && led.onset == grace.onset &&
                reading.chords[j] > reading.chords[i])
                before = true;
        }
        EXPECT_TRUE(before) << "grace note " << grace.ToString() << " is not written before a note of its onset";
    }
    ASSERT_FALSE(facts.lengths.empty());
    for (size_t p = 0; p < facts.lengths.size(); ++p) {
        SCOPED_TRACE("part " + std::to_string(p + 1));
        std::vector<std::string> written;
        for (const QuarterTime& length : facts.lengths[p])
            written.push_back(length.ToString());
        std::vector<std::string> expected;
        for (const QuarterTime& length : c.lengths)
            expected.push_back(length.ToString());
        EXPECT_EQ(written, expected) << "measure lengths";
        ASSERT_FALSE(facts.implicit[p].empty());
        EXPECT_EQ(facts.implicit[p].front(), c.pickup) << "the first measure's implicit mark";
        for (size_t m = 1; m < facts.implicit[p].size(); ++m)
            EXPECT_EQ(facts.implicit[p][m], c.laterImplicit.count(static_cast<int>(m)) != 0)
                << "measure " << m + 1 << "'s implicit mark";
    }
}

// The notes against the case's, one line per difference.
void ExpectTimingNotes(const TimingCase& c, const MusicXmlReading& reading)
{
    const std::vector<std::string> differences = CompareNotes(c.notes, reading.notes, c.compared);
    EXPECT_TRUE(differences.empty()) << ::testing::PrintToString(differences);
}

// The pitches of the grace notes in the order written.
std::vector<int> TimingGraceOrder(const MusicXmlReading& reading)
{
    std::vector<std::pair<int, int>> graces;  // chord number, pitch
    for (size_t i = 0; i < reading.notes.size(); ++i)
        if (reading.notes[i].grace)
            graces.emplace_back(reading.chords[i], reading.notes[i].pitch);
    std::stable_sort(graces.begin(), graces.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
    std::vector<int> pitches;
    for (const auto& grace : graces)
        pitches.push_back(grace.second);
    return pitches;
}

std::vector<int> TimingExpectedGraceOrder(const TimingCase& c)
{
    std::vector<int> pitches;
    for (const auto& grace : c.graces)
        pitches.push_back(grace.first);
    return pitches;
}

// Builds the case's score and exports it as the document's export command
// does (rectangles rebuilt, then the file).
// A score of so many systems made by the builder, exported to the path.
bool ExportTimingScore(int systems, void (*build)(ChunkScore&), const QString& path)
{
    ChunkScore s(systems);
    build(s);
    s.score().CreateAllChunkRectangles();
    CENFtoMusicXML exporter(&s.score(), CString(QFile::encodeName(path).constData()));
    return exporter.Export(nullptr, 0);
}

bool ExportTimingCase(const TimingCase& c, const QString& path)
{
    return ExportTimingScore(c.systems, c.build, path);
}

// The lines MuseScore printed in a job besides those that name each
// conversion and its success.
std::vector<std::string> TimingMuseScoreMessages(const std::string& output)
{
    std::vector<std::string> messages;
    size_t from = 0;
    while (from < output.size()) {
        size_t end = output.find('\n', from);
        if (end == std::string::npos)
            end = output.size();
        std::string line = output.substr(from, end - from);
        from = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty() && line.compare(0, 9, "convert <") != 0 && line.compare(0, 5, "\tto <") != 0 &&
            line != "... success!")
            messages.push_back(line);
    }
    return messages;
}

// What MuseScore prints of a case's file besides its conversion.  It keeps
// one instrument a staff at a time: a second one playing from the same
// time in another voice of the staff it refuses (and reads that voice's
// notes on the first).
const std::map<std::string, std::vector<std::string>>& TimingMuseScoreSays()
{
    static const std::map<std::string, std::vector<std::string>> says = {
        {"a staff of two instruments declares both and each note names its own",
         {"instr 'P1-S0V1', tick 0/2 (0): element already exists"}},
    };
    return says;
}

QString TimingFileName(size_t index, const char* suffix)
{
    return QStringLiteral("timing-%1%2").arg(index + 1).arg(QLatin1String(suffix));
}

TEST(ExportTiming, EachCaseReadsBackWithItsNotesAtTheirOnsets)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::vector<TimingCase>& cases = TimingCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const TimingCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(TimingFileName(i, ".xml"));
        ASSERT_TRUE(ExportTimingCase(c, path));
        MusicXmlReading reading;
        std::string error;
        ASSERT_TRUE(ReadMusicXmlNotesFromFile(path, reading, error)) << error;
        ExpectTimingNotes(c, reading);
        EXPECT_EQ(TimingGraceOrder(reading), TimingExpectedGraceOrder(c));

        const TimingFileFacts facts = ReadTimingFacts(path);
        ASSERT_TRUE(facts.error.empty()) << facts.error;
        ExpectTimingLayout(c, facts, reading);
        // (MuseScore writes its own numbers: a part of a bar that counts no
        // bar of its own as "X1".)
        for (size_t p = 0; p < facts.numbers.size() && !c.numbers.empty(); ++p)
            EXPECT_EQ(facts.numbers[p], c.numbers) << "part " << p + 1 << "'s measure numbers";

        std::set<std::pair<int, int>> measureRests;
        std::vector<std::pair<int, std::string>> graces;
        std::map<int, std::set<std::string>> named;
        bool anyNamed = false;
        for (const TimingWrittenNote& note : facts.notes) {
            if (note.measureRest)
                measureRests.insert({facts.StaffOf(note), note.measure});
            if (note.grace)
                graces.emplace_back(note.pitch, note.slash);
            if (note.pitch >= 0)
                named[note.voice].insert(note.instrument);
            anyNamed = anyNamed || !note.instrument.empty();
        }
        EXPECT_EQ(measureRests, c.measureRests) << "(staff, measure) of the whole-measure rests";
        EXPECT_EQ(graces, c.graces) << "pitch and slash of the grace notes";
        EXPECT_EQ(static_cast<int>(facts.declared.size()), c.instruments) << ::testing::PrintToString(facts.declared);
        if (c.named.empty()) {
            EXPECT_FALSE(anyNamed) << "a note names an instrument of a part that plays one";
        } else {
            std::map<int, std::set<std::string>> expected;
            for (const auto& [voice, id] : c.named) {
                expected[voice].insert(id);
                EXPECT_NE(std::find(facts.declared.begin(), facts.declared.end(), id), facts.declared.end())
                    << id << " is named but not declared";
            }
            EXPECT_EQ(named, expected) << "voice -> the instruments its notes name";
        }
    }
}

// A bar the line's end splits is one measure in the line where it begins;
// the next line's break moves to the measure after it.  (It was written as
// two measures, the second counting no bar, and a reader that counts
// measures put every later note one bar late.)
TEST(ExportTiming, TheLineBreakInsideABarGoesToTheMeasureAfterIt)
{
    // The bar's second part begins a page, the bar after it stands in the
    // same line.
    ChunkScore s(4);
    BuildTimingBarCarriedToNextLine(s);
    s.system(2)->GetBegBarline()->SetPropertyDirect(kBarlineParamBreak, 1);
    s.system(3)->GetBegBarline()->SetPropertyDirect(kBarlineParamBreak, 2);
    s.LayOutAtFavouriteWidth();
    std::vector<int> lineStarts;
    for (int i = 0; i < 4; ++i) {
        CENFSystem* line = s.part().FindSystem(s.system(i));
        if (line != nullptr && line->GetFirstSystem() == s.system(i))
            lineStarts.push_back(i);
    }
    ASSERT_EQ(lineStarts, (std::vector<int>{0, 1, 2})) << "the layout this test needs";
    s.score().CreateAllChunkRectangles();

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("carried.xml"));
    CENFtoMusicXML exporter(&s.score(), CString(QFile::encodeName(path).constData()));
    ASSERT_TRUE(exporter.Export(nullptr, 0));
    const TimingFileFacts facts = ReadTimingFacts(path);
    ASSERT_TRUE(facts.error.empty()) << facts.error;
    ASSERT_EQ(facts.numbers.size(), 1u);
    EXPECT_EQ(facts.numbers[0], (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(facts.newSystem[0], (std::vector<bool>{false, true, true})) << "the measures that begin a line";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_EQ(text.count(QLatin1String("new-page=\"yes\"")), 1);
    EXPECT_LT(text.indexOf(QLatin1String("<measure number=\"3\"")), text.indexOf(QLatin1String("new-page=\"yes\"")))
        << "the page break is written at the measure after the split bar";
}

TEST(ExportTiming, MuseScoreReadsEachCaseWithTheSameNotesAtTheSameOnsets)
{
    const QString museScore = FindMuseScore();
    if (museScore.isEmpty())
        GTEST_SKIP() << "MuseScore 3 (mscore3) is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::vector<TimingCase>& cases = TimingCases();
    std::vector<std::pair<QString, QString>> conversions;
    for (size_t i = 0; i < cases.size(); ++i) {
        const QString path = folder.filePath(TimingFileName(i, ".xml"));
        ASSERT_TRUE(ExportTimingCase(cases[i], path)) << cases[i].name;
        conversions.emplace_back(path, folder.filePath(TimingFileName(i, "-musescore.musicxml")));
    }
    // One run for every case: MuseScore starts once.
    const ProgramRun run = RunMuseScoreJob(museScore, conversions, folder.path(), 180);
    ASSERT_TRUE(run.ok) << run.failure;
    // A file MuseScore finds invalid it says so of ("importMusicXml() file
    // '...' is not a valid MusicXML file"), and reads on.
    std::vector<std::string> says;
    std::string files;
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto known = TimingMuseScoreSays().find(cases[i].name);
        if (known != TimingMuseScoreSays().end())
            says.insert(says.end(), known->second.begin(), known->second.end());
        files += "  " + TimingFileName(i, ".xml").toStdString() + ": " + cases[i].name + "\n";
    }
    EXPECT_EQ(TimingMuseScoreMessages(run.output), says) << "what MuseScore printed besides its conversions, of\n"
                                                          << files;
    for (size_t i = 0; i < cases.size(); ++i) {
        const TimingCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const QString read = conversions[i].second;
        MusicXmlReading reading;
        std::string error;
        ASSERT_TRUE(ReadMusicXmlNotesFromFile(read, reading, error)) << error;
        ExpectTimingNotes(c, reading);
        EXPECT_EQ(TimingGraceOrder(reading), TimingExpectedGraceOrder(c));
        const TimingFileFacts facts = ReadTimingFacts(read);
        ASSERT_TRUE(facts.error.empty()) << facts.error;
        ExpectTimingLayout(c, facts, reading);
    }
}

// What one measure of a file writes at its own level, in order: "note"
// for a note or rest that takes time (not a chord's further heads), and
// "barline <location> <bar-style> <repeat direction>" for a barline.
std::vector<std::string> TimingMeasureOutline(const QString& path, int measureIndex)
{
    std::vector<std::string> outline;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {"cannot open " + path.toStdString()};
    QXmlStreamReader xml(&file);
    int measure = -1;
    int depth = 0;  // within the measure
    std::string barline;
    bool chord = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        const QString name = xml.name().toString();
        if (token == QXmlStreamReader::StartElement) {
            if (name == "measure") {
                ++measure;
                depth = 0;
                continue;
            }
            ++depth;
            if (measure != measureIndex)
                continue;
            if (depth == 1 && name == "barline")
                barline = "barline " + xml.attributes().value("location").toString().toStdString();
            else if (depth == 1 && name == "note")
                chord = false;
            else if (depth == 2 && name == "chord")
                chord = true;
            else if (depth == 2 && name == "bar-style") {
                barline += " " + xml.readElementText().toStdString();
                --depth;  // the text read took the element's end
            } else if (depth == 2 && name == "repeat")
                barline += " " + xml.attributes().value("direction").toString().toStdString();
        } else if (token == QXmlStreamReader::EndElement) {
            if (name == "measure")
                continue;
            if (measure == measureIndex && depth == 1 && name == "barline")
                outline.push_back(barline);
            else if (measure == measureIndex && depth == 1 && name == "note" && !chord)
                outline.push_back("note");
            --depth;
        }
    }
    return outline;
}

// The time signatures a file writes: "<measure index> <beats>/<beat-type>",
// " hidden" added for one written with print-object="no".
std::vector<std::string> TimingTimeSignatures(const QString& path)
{
    std::vector<std::string> times;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {"cannot open " + path.toStdString()};
    QXmlStreamReader xml(&file);
    int measure = -1;
    bool hidden = false;
    std::string beats;
    std::string beatType;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        const QString name = xml.name().toString();
        if (token == QXmlStreamReader::StartElement) {
            if (name == "measure")
                ++measure;
            else if (name == "time")
                hidden = xml.attributes().value("print-object") == QLatin1String("no");
            else if (name == "beats")
                beats = xml.readElementText().toStdString();
            else if (name == "beat-type")
                beatType = xml.readElementText().toStdString();
        } else if (token == QXmlStreamReader::EndElement && name == "time") {
            times.push_back(std::to_string(measure) + " " + beats + "/" + beatType + (hidden ? " hidden" : ""));
        }
    }
    return times;
}

// A bar that a begin repeat splits inside a line: one measure whose
// barline stands between the first part's notes and the second's, showing
// the repeat; the import reads the bar back as one, every note at its
// beat.  (Before, each part was a measure of its own, the second marked
// implicit, and a reader that counts measures put every later note one
// bar late.)
class ExportTimingSplitBar : public MusicXMLImportFixture
{
protected:
    bool ImportFile(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        return Import(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    }

    // The times the measure plans for its events, in order.
    static std::vector<uint32_t> PlannedTimes(const CMeasure* measure)
    {
        std::vector<CMeasure::PlannedStart> starts;
        measure->PlanTimePositions(starts);
        std::vector<uint32_t> times;
        for (const CMeasure::PlannedStart& start : starts)
            times.push_back(start.time);
        return times;
    }
};

TEST_F(ExportTimingSplitBar, TheBarlineStandsInTheMiddleAndTheImportReadsOneBar)
{
    const QString path = m_dir.filePath(QStringLiteral("split.xml"));
    ASSERT_TRUE(ExportTimingScore(3, BuildTimingSplitBarInALine, path));
    const std::vector<std::string> expected = {"note", "note", "note", "barline middle heavy-light forward", "note"};
    EXPECT_EQ(TimingMeasureOutline(path, 1), expected);
    EXPECT_EQ(TimingMeasureOutline(path, 2), std::vector<std::string>()) << "a third measure is written";

    ASSERT_TRUE(ImportFile(path));
    ASSERT_EQ(Manager()->GetNumOfSystems(), 2u);
    constexpr uint32_t kQuarterTime = kWholeNoteTime / 4;
    EXPECT_EQ(PlannedTimes(MeasureAt(0, 1)),
              (std::vector<uint32_t>{0, kQuarterTime, 2 * kQuarterTime, 3 * kQuarterTime}));
    EXPECT_EQ(Stems(MeasureAt(0, 1)).size(), 4u);
}

// A bar split where a new time signature begins, inside a line: one
// measure, the double barline and the new time in its middle; the import
// reads the bar back as one under the time it began in, the new time from
// the next bar on, so every later bar keeps its length.
TEST_F(ExportTimingSplitBar, ANewTimeInTheMiddleBeginsWithTheNextBarOnImport)
{
    const QString path = m_dir.filePath(QStringLiteral("split-time.xml"));
    ASSERT_TRUE(ExportTimingScore(4, BuildTimingSplitBarNewTimeInALine, path));
    const std::vector<std::string> expected = {"note", "barline middle light-light", "note"};
    EXPECT_EQ(TimingMeasureOutline(path, 1), expected);
    // The new time where the edition prints it, and again at the next
    // bar's start for readers that take a time only there.
    EXPECT_EQ(TimingTimeSignatures(path), (std::vector<std::string>{"0 2/4", "1 4/4", "2 4/4 hidden"}));

    ASSERT_TRUE(ImportFile(path));
    ASSERT_EQ(Manager()->GetNumOfSystems(), 3u);
    std::vector<std::pair<int, int>> times;
    for (unsigned long i = 0; i < 3; ++i) {
        const CTimeSignatureChunk* time = Manager()->GetSystemRef(i)->GetTimeSignature();
        ASSERT_NE(time, nullptr) << "system " << i;
        times.emplace_back(time->GetNumerator(), time->GetDenominator());
    }
    EXPECT_EQ(times, (std::vector<std::pair<int, int>>{{2, 4}, {2, 4}, {4, 4}}));
    constexpr uint32_t kQuarterTime = kWholeNoteTime / 4;
    EXPECT_EQ(PlannedTimes(MeasureAt(0, 1)), (std::vector<uint32_t>{0, kQuarterTime}));
}

// MuseScore 3 takes a time signature only at a measure's start: it reads
// the split bar's new time from the hidden restatement at the next bar, so
// the bars after the split keep their metre there too.  (Written in the
// middle only, the time was lost and every later bar read as 2/4.)
TEST_F(ExportTimingSplitBar, MuseScoreReadsTheNewTimeFromTheNextBar)
{
    const QString museScore = FindMuseScore();
    if (museScore.isEmpty())
        GTEST_SKIP() << "MuseScore 3 (mscore3) is not installed";
    const QString path = m_dir.filePath(QStringLiteral("split-time.xml"));
    ASSERT_TRUE(ExportTimingScore(4, BuildTimingSplitBarNewTimeInALine, path));
    const QString read = m_dir.filePath(QStringLiteral("split-time-musescore.musicxml"));
    const ProgramRun run = RunMuseScoreJob(museScore, {{path, read}}, m_dir.path(), 180);
    ASSERT_TRUE(run.ok) << run.failure;
    EXPECT_EQ(TimingMuseScoreMessages(run.output), std::vector<std::string>());
    std::vector<std::string> times = TimingTimeSignatures(read);
    for (std::string& time : times) {
        const size_t hidden = time.find(" hidden");
        if (hidden != std::string::npos)
            time.resize(hidden);
    }
    EXPECT_EQ(times, (std::vector<std::string>{"0 2/4", "2 4/4"}));
}

// 4/4 in voice 1: five quarters C5 D5 E5 F5 G5, the last starting at the
// bar line, made directly as a recognized page leaves them (the editor
// refuses a note past the bar).
void BuildTimingNotePastTheBarLine(ChunkScore& s)
{
    TimingBegin(s, 4, 4);
    CMeasure* m0 = s.measure(0);
    int position = 100;
    for (int pitch : {72, 74, 76, 77, 79}) {
        CStemChunk* stem = s.AddStem(s.AddEvent(m0, position), 0, kQuarter);
        s.AddNote(stem, 0x8004)->SetMidiPitch(pitch, nullptr);
        position += 600;
    }
    TimingFinish(s);
}

// 4/4: five quarters C5 D5 E5 F5 G5 in voice 1, the G at the bar line; the
// next measure's voice 1 plays four quarters from its start.
void BuildTimingPastTheBarLineVoiceBusy(ChunkScore& s)
{
    TimingBegin(s, 4, 4);
    CMeasure* m0 = s.measure(0);
    int position = 100;
    for (int pitch : {72, 74, 76, 77, 79}) {
        CStemChunk* stem = s.AddStem(s.AddEvent(m0, position), 0, kQuarter);
        s.AddNote(stem, 0x8004)->SetMidiPitch(pitch, nullptr);
        position += 600;
    }
    TimingFourQuarters(s, s.measure(1), {60, 62, 64, 65});
    TimingFinish(s);
}

// A note past the bar line whose voice plays on at once in the next measure
// is written there at its time in a voice of the staff that is silent then.
TEST(ExportTiming, ANotePastTheBarLineWhoseVoiceIsBusyGoesToAFreeVoiceOfTheNextMeasure)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("busy.xml"));
    ASSERT_TRUE(ExportTimingScore(2, BuildTimingPastTheBarLineVoiceBusy, path));
    MusicXmlReading reading;
    std::string error;
    ASSERT_TRUE(ReadMusicXmlNotesFromFile(path, reading, error)) << error;
    std::vector<std::string> notes;
    for (const ScoreNote& note : reading.notes)
        notes.push_back(std::to_string(note.pitch) + " in " + std::to_string(note.measure) + " at " +
                        note.onset.ToString());
    EXPECT_EQ(notes, (std::vector<std::string>{"72 in 0 at 0", "74 in 0 at 1", "76 in 0 at 2", "77 in 0 at 3",
                                               "60 in 1 at 0", "79 in 1 at 0", "62 in 1 at 1", "64 in 1 at 2",
                                               "65 in 1 at 3"}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    EXPECT_EQ(xml.count("<voice>2</voice>"), 1);
    // MuseScore 3 reads the same notes at the same times.
    const QString mscore = FindMuseScore();
    if (mscore.isEmpty())
        GTEST_SKIP() << "MuseScore 3 (mscore3) is not installed";
    const QString theirs = folder.filePath(QStringLiteral("busy-theirs.musicxml"));
    const ProgramRun run = RunMuseScoreJob(mscore, {{path, theirs}}, folder.path(), 120);
    ASSERT_TRUE(run.ok) << run.failure;
    MusicXmlReading their;
    ASSERT_TRUE(ReadMusicXmlNotesFromFile(theirs, their, error)) << error;
    EXPECT_TRUE(CompareNotes(reading.notes, their.notes, kNoteMeasure | kNoteOnset | kNotePitch | kNoteDuration).empty());
}

// An overfull measure (five quarters in 4/4, the last starting at the bar
// line) is written whole, as long as its notes: every note at its onset,
// as another program reads the file and as our import does.
TEST(ExportTiming, AnOverfullMeasureIsWrittenWholeAndReadBackWithEveryNote)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("overfull.xml"));
    ASSERT_TRUE(ExportTimingScore(1, BuildTimingNotePastTheBarLine, path));
    MusicXmlReading reading;
    std::string error;
    ASSERT_TRUE(ReadMusicXmlNotesFromFile(path, reading, error)) << error;
    std::vector<std::string> notes;
    for (const ScoreNote& note : reading.notes)
        notes.push_back(std::to_string(note.pitch) + " at " + note.onset.ToString());
    EXPECT_EQ(notes, (std::vector<std::string>{"72 at 0", "74 at 1", "76 at 2", "77 at 3", "79 at 4"}));
    EXPECT_EQ(reading.measures, 1);

    CSyncProgressScope sync;
    CQuillatone4Doc doc;
    auto* score = new CScore;
    doc.SetScore(score);
    ASSERT_TRUE(CreateScoreFromMusicXML(score, &doc, CString(QFile::encodeName(path).constData())));
    std::vector<int> pitches;
    for (const ScoreNote& note : NotesOf(*score))
        pitches.push_back(note.pitch);
    EXPECT_EQ(pitches, (std::vector<int>{72, 74, 76, 77, 79}));
}

// Before a measure whose voice is free at its start, the overfull one keeps
// its length and the note past its bar line is written at its time in the
// next measure: every later note keeps its time.
TEST(ExportTiming, ANotePastTheBarLineGoesOnInTheNextMeasureWhereItsVoiceIsFree)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("carried.xml"));
    ASSERT_TRUE(ExportTimingScore(2, BuildTimingNotePastTheBarLine, path));
    MusicXmlReading reading;
    std::string error;
    ASSERT_TRUE(ReadMusicXmlNotesFromFile(path, reading, error)) << error;
    std::vector<std::string> notes;
    for (const ScoreNote& note : reading.notes)
        notes.push_back(std::to_string(note.pitch) + " in " + std::to_string(note.measure) + " at " +
                        note.onset.ToString());
    EXPECT_EQ(notes, (std::vector<std::string>{"72 in 0 at 0", "74 in 0 at 1", "76 in 0 at 2", "77 in 0 at 3",
                                               "79 in 1 at 0"}));
    EXPECT_EQ(reading.measures, 2);
}

// What a bar line keeps the export from writing whole is never dropped
// unsaid: the export lists, by measure, staff and voice, the notes it cut
// short with nothing tied on, and logs each.  A note tied on into the next
// measure loses nothing; a measure that holds notes starting at its bar
// line or past it is written long enough for them.
TEST(ExportTiming, WhatABarLineLeavesOutIsListedByMeasureStaffAndVoice)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case
    {
        const char* name;
        int systems;
        void (*build)(ChunkScore&);
        std::vector<std::array<int, 7>> leftOut;  // measure, staff, voice, notes, rests, shortened, lost quarters x 4
    };
    const Case cases[] = {
        {"a fifth quarter at the bar line lengthens the measure", 1, BuildTimingNotePastTheBarLine, {}},
        {"a half reaching a quarter past, its voice playing on at once, is cut short", 2,
         BuildTimingOverfullVoiceBusyAfter, {{0, 0, 0, 0, 0, 1, 4}}},
        {"a half tied on where its voice is free loses nothing", 2, BuildTimingOverfullVoiceFreeAfter, {}},
        {"a quarter at the bar line whose voice plays on at once goes to another voice", 2,
         BuildTimingPastTheBarLineVoiceBusy, {}},
        {"a full measure", 2, BuildTimingSecondVoiceShorter, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(c.systems);
        c.build(s);
        s.score().CreateAllChunkRectangles();
        const QString path = folder.filePath(QStringLiteral("left-out.xml"));
        CENFtoMusicXML exporter(&s.score(), CString(QFile::encodeName(path).constData()));
        ASSERT_TRUE(exporter.Export(nullptr, 0));
        std::vector<std::array<int, 7>> listed;
        for (const CMusicXmlLeftOut& out : exporter.GetLeftOut())
            listed.push_back({out.measure, out.staff, out.voice, out.notes, out.rests, out.shortened,
                              out.lostDivisions * 4 / exporter.GetDivisions()});
        EXPECT_EQ(listed, c.leftOut);
    }
}

} // namespace
} // namespace qn::test
