// Random recorded edits undone and redone step by step: every undo gives back
// the bytes saved before its edit, every redo those saved after it.
// QN_UNDO_SEED (with QN_UNDO_EDITS, QN_UNDO_KINDS, QN_UNDO_INTERLEAVE,
// QN_UNDO_LOAD_EVERY) runs one chosen run instead, e.g.
//   QN_UNDO_SEED=7 QN_UNDO_EDITS=40 QN_UNDO_KINDS=note+,slur,move qn_score_tests --gtest_filter='RandomUndo.*'
#include "RandomEditHarness.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// The operation classes the default runs of every kind make (recorded, or
// made by undoing them).  A class that no run makes any more means that an
// edit kind stopped reaching what a user can do.  Three of them are made
// only by the run from the score as the recognizer leaves it, with the
// Re-link dialog's and the System Manager's kinds:
//   COpSlurExtraFlag: the deletion of a slur read from a file that sets its
//     extra flag; no command sets the flag, and a new slur has it clear;
//   COpScoreParam: a score made by the recognizer is marked as laid out
//     like its scans, and the first ruler or Format Score change of its
//     layout clears the mark; a score made any other way never has it;
//   COpLongChunkChangeStaff: the Re-link dialog's Apply (a tie, beam,
//     glissando or two-note tremolo follows its notes onto another staff);
//     the "relink" kind runs only when named, as the System Manager's.
// Left out, as it cannot be made: COpLongChunkKindValue, the abstract base
// of the spanning symbols' kind values (a trill's value and accidental, a
// slur's extra flag).
const char* const kOperationClassesReached[] = {
    "CMultiOperation", "COpAccelBeginEndValues", "COpArcChangePoint", "COpArpeggioChangePitches",
    "COpArpeggioConnect", "COpArpeggioDel", "COpArpeggioIns", "COpArpeggioProperty", "COpBarlineAltRepeatEnd",
    "COpBarlineAltRepeatNum", "COpBarlineParam", "COpBeamPitchEx", "COpChangeTempo", "COpClefChg", "COpClefDel",
    "COpClefIns", "COpClefTabStringPitch", "COpDocumentSettings", "COpDurationChunkChangeVe",
    "COpDurationChunkPermanentVoice", "COpDurationChunkVoice", "COpDynamicsBeginEndPermill",
    "COpDynamicsSymbolVolume", "COpGuitarChordChunkChange", "COpGuitarChordChunkDel", "COpGuitarChordChunkIns",
    "COpHideChunk", "COpHideDurationChunk", "COpHideJumpSymbol", "COpHideKeySignature", "COpHideLongChunk",
    "COpHideMeasure", "COpHideTimeSignature", "COpJumpSymbolDel", "COpJumpSymbolIns", "COpJumpSymbolPos",
    "COpKeySignatureChg", "COpKeySignatureDel", "COpKeySignatureIns", "COpLongChunkAssociate",
    "COpLongChunkBasePitchEx", "COpLongChunkCreate", "COpLongChunkDeassociate", "COpLongChunkDel",
    "COpLongChunkChangeStaff", "COpLongChunkEndCreate", "COpLongChunkEndDel", "COpLongChunkProperty",
    "COpLongChunkUncommonName",
    "COpLongChunkVoice", "COpMeasureChunkChangeMeasure", "COpMeasureChunkDel", "COpMeasureChunkIns",
    "COpMeasureChunkMove", "COpMeasureChunkSetUncommonName", "COpMeasureChunkSimplePosPitch", "COpMeasureCreate",
    "COpMeasureDel", "COpMeasureMakeRepeatLast", "COpMeasureParam", "COpMeasureRecogRect", "COpMidiChunkChg",
    "COpNoteDel", "COpNoteIns", "COpNoteParam", "COpPartClefRecalculation", "COpPartDel", "COpPartIns",
    "COpPartLongSymbolCheck",
    "COpPartName", "COpPartPageTemplates", "COpPartParam", "COpRestBasePitch", "COpScoreDefaultTempo", "COpScoreParam",
    "COpScoreDrumTrack", "COpScoreTextStylesChange", "COpScoreTitleComposer", "COpScoreVoicesChange",
    "COpSimpleMeasureChunkDel", "COpSimpleMeasureChunkIns", "COpSlurExtendDurationValue", "COpSlurExtraFlag",
    "COpStaffBracketing",
    "COpStaffDel", "COpStaffDrumSet", "COpStaffIns", "COpStaffNameAbbr", "COpStaffTemplate",
    "COpStaffVoiceInstr", "COpStemArticulationChg", "COpStemDel", "COpStemHeight", "COpStemIns",
    "COpStemParamChg", "COpSystemDel", "COpSystemFavSysParam", "COpSystemIns", "COpSystemResize",
    "COpSystemPedalCheck", "COpSystemSetMultiRest", "COpSystemValue", "COpTempoMarkData", "COpTempoRubatoData",
    "COpTextChangeData",
    "COpTimeSignatureChg", "COpTimeSignatureDel", "COpTimeSignatureIns", "COpTrillChangeAccdt",
    "COpTrillChangeValue", "COpTupletParam", "COpTupletSetData", "COpVeGrace", "COpVeLyric",
    "COpVeReorderVoices"};

TEST(RandomUndo, EditsUndoAndRedoToTheSavedBytes)
{
    RandomUndoOptions options;
    options.edits = 250;
    options.reloadExact = true;
    if (OptionsFromEnvironment(options)) {
        const RandomUndoResult result = RunRandomUndo(options);
        EXPECT_TRUE(result.passed) << result.failure;
        return;
    }
    std::set<std::string> made;
    bool passed = true;
    // Seed 19 is among them for the kinds the first four leave out since
    // the lyric and slurred-deletion kinds moved the draws: a tempo line's
    // acceleration values and a beam's ends; seed 10 for a tempo symbol's
    // value, and seed 14 for a spanning symbol's uncommon name and a trill's
    // accidental and value, since the chord clicks and the document-settings
    // kind moved the draws again; seed 33 for a trill's accidental and value
    // and a pedal's steps checked again after a visited measure is emptied,
    // since the kinds of arpeggios over two staves, vertical alignment,
    // staff properties and repeats in visited measures moved them again;
    // seed 25 for a pedal's steps checked again, since clicks found a vertical
    // event's column at every height and a stem beside its line; seed 5 for
    // them since transposition joined the mix; seed 7 for a spanning
    // symbol's uncommon name since staves inserted after a model joined it.
    const auto run = [&](uint32_t seed) {
        options.seed = seed;
        const RandomUndoResult result = RunRandomUndo(options);
        EXPECT_TRUE(result.passed) << result.failure;
        EXPECT_EQ(result.recorded, options.edits) << "seed " << seed;
        made.insert(result.operations.begin(), result.operations.end());
        passed = passed && result.passed;
        return result.passed;
    };
    for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u, 7u, 10u, 14u, 19u, 25u, 33u})
        if (!run(seed))
            break;
    // From the score as the recognizer leaves it (its slur with the extra
    // flag, its mark of a layout like the scans), with the Re-link dialog's
    // and the System Manager's kinds among the others: seed 28 names a
    // spanning symbol, seed 79 moves one onto another staff (seed 28 did
    // both before clicks found a vertical event's column at every height;
    // seed 5 since transposition joined the mix).
    options.recognizedStart = true;
    options.alsoKinds = {"relink", "system-manager"};
    for (const uint32_t seed : {28u, 79u, 5u})
        if (passed)
            run(seed);
    if (!passed)
        return;
    for (const char* name : kOperationClassesReached)
        EXPECT_EQ(made.count(name), 1U) << "no run made an operation of class " << name;
}

// Seeds 1 to 3 of 120 edits of the kinds with the score's MIDI twin linked.
// The runs of the options with each seed; the first failure ends them.
void ExpectRunsPass(RandomUndoOptions options, std::initializer_list<uint32_t> seeds)
{
    for (const uint32_t seed : seeds) {
        options.seed = seed;
        const RandomUndoResult result = RunRandomUndo(options);
        EXPECT_TRUE(result.passed) << result.failure;
        EXPECT_EQ(result.recorded, options.edits) << "seed " << seed;
        if (!result.passed)
            break;
    }
}

// The runs of the options with the seeds from first to last pass (some of
// their edits may be refused); the first failure ends them.
void ExpectSeedsPass(RandomUndoOptions options, uint32_t first, uint32_t last)
{
    for (uint32_t seed = first; seed <= last; ++seed) {
        options.seed = seed;
        const RandomUndoResult result = RunRandomUndo(options);
        EXPECT_TRUE(result.passed) << result.failure;
        if (!result.passed)
            break;
    }
}

void ExpectMidiRunsPass(const std::string& kinds)
{
    RandomUndoOptions options;
    options.edits = 120;
    options.midi = true;
    options.kinds = ParseEditKinds(kinds);
    ExpectRunsPass(options, {1u, 2u, 3u});
}

// "Vertical alignment" joining events under a hairpin that begins at the
// later one: after the undo the stem moved back plays under the hairpin
// again (it once kept the loudness of the place the join had put it).
TEST(RandomUndo, EventsJoinedUnderAHairpinPlayAsBeforeAfterTheUndo)
{
    RandomUndoOptions options;
    options.edits = 12;
    options.midi = true;
    options.kinds = ParseEditKinds("span-hairpin,span-words,cmd-align");
    ExpectSeedsPass(options, 1, 12);
}

// The MIDI clipboard's pastes (in all three modes) and cuts, each written
// back into the notation in its action: after every undo and redo the
// score file and the played MIDI file are those saved at that step.
TEST(RandomUndo, TheMidiClipboardsEditsUndoAndRedoToTheSavedFiles)
{
    RandomUndoOptions options;
    options.edits = 40;
    options.midi = true;
    options.kinds = ParseEditKinds("midi-paste,midi-cut");
    ExpectSeedsPass(options, 1, 3);
}

// A MIDI edit written back into the notation makes the MIDI measures of
// the part again: a two-note tremolo elsewhere in the part keeps playing
// its alternation after the undo (its group once lost its notes).
TEST(RandomUndo, TremolosPlayAsBeforeAfterAReconversionIsUndone)
{
    RandomUndoOptions options;
    options.edits = 6;
    options.midi = true;
    options.kinds = ParseEditKinds("entry-tremolo,midi-snap");
    ExpectSeedsPass(options, 1, 12);
}

// A pedal line's steps press, press again and release by their place
// among its steps, and visit the other staves of the part: a staff removal
// undone gives back the pedal's steps in any order, and the staff restored
// beside a pedal gets its visiting steps again.
TEST(RandomUndo, PedalsPlayAsBeforeAfterAStaffRemovalIsUndone)
{
    RandomUndoOptions options;
    options.edits = 6;
    options.midi = true;
    options.kinds = ParseEditKinds("span-pedal,staff-");
    ExpectSeedsPass(options, 1, 13);
}

// Notes pasted where a pedal step stands play in the order a reopened
// score gives them: a measure's events of one moment follow the saved
// order of its chunks, whatever order the copies came in.
TEST(RandomUndo, MidiPastesBesidePedalsPlayAsAFreshConversion)
{
    RandomUndoOptions options;
    options.edits = 8;
    options.midi = true;
    options.fresh = true;
    options.kinds = ParseEditKinds("span-pedal,midi-paste");
    ExpectSeedsPass(options, 1, 12);
}

// A recording written into a staff under a tempo line replaces the events
// the line spans; its undo gives them back, and the line plays over all of
// them again (once it kept only the event that came back first).
TEST(RandomUndo, TempoLinesOverARecordingPlayAsBeforeAfterItsUndo)
{
    RandomUndoOptions options;
    options.edits = 3;
    options.midi = true;
    options.kinds = ParseEditKinds("span-tempo,midi-record");
    ExpectSeedsPass(options, 1, 16);
}

// A staff inserted by the editor's command plays as the reopened score
// does: a reopened score gives every staff its name event (once the new
// staff's track started without one until the score was saved and opened).
TEST(RandomUndo, InsertedStavesPlayAsAFreshConversion)
{
    RandomUndoOptions options;
    options.edits = 4;
    options.midi = true;
    options.fresh = true;
    options.kinds = ParseEditKinds("cmd-staff+");
    ExpectSeedsPass(options, 1, 6);
}

// A staff removal undone puts the staff's measures back one by one before
// their events: each starts at the loudness the one before it ends with, so
// a dynamic mark goes on playing into the later systems.
TEST(RandomUndo, DynamicsPlayOnAfterAStaffRemovalIsUndone)
{
    RandomUndoOptions options;
    options.edits = 6;
    options.midi = true;
    options.kinds = ParseEditKinds("dynamics,staff-");
    ExpectSeedsPass(options, 1, 12);
}

// A fermata plays slower than the tempo in force before it: a tempo mark
// set, changed or taken away before it makes it play from the new tempo,
// as a reopened score plays it.
TEST(RandomUndo, FermatasFollowTheTempoMarksBeforeThem)
{
    RandomUndoOptions options;
    options.edits = 6;
    options.midi = true;
    options.fresh = true;
    options.kinds = ParseEditKinds("tempo-mark,fermata+");
    ExpectSeedsPass(options, 1, 10);
}

// A fermata's tempos live in the tempo track of its system: a barline
// deleted beside it joins its system to the one before, and the undo that
// splits them again gives the fermata back its slower tempo and the tempo
// after it (once only the first came back).
TEST(RandomUndo, FermatasBesideDeletedBarlinesPlayAsBeforeAfterUndo)
{
    RandomUndoOptions options;
    options.edits = 6;
    options.midi = true;
    options.kinds = ParseEditKinds("insert-fermata,delete-barline");
    ExpectSeedsPass(options, 1, 12);
}

// A tempo line's steps in each system follow from where the whole line
// begins and ends: a system inserted inside the line, a part added below
// it, their undo and their redo step every system of the line anew (once
// the systems beside the new or removed one kept the steps of the line's
// old length).
TEST(RandomUndo, TempoLinesAcrossInsertedSystemsPlayAsBeforeAfterUndoAndRedo)
{
    for (const char* kinds : {"span-tempo,cmd-system+", "span-tempo,part+"}) {
        RandomUndoOptions options;
        options.edits = 4;
        options.midi = true;
        options.kinds = ParseEditKinds(kinds);
        ExpectSeedsPass(options, 1, 12);
    }
}

// Tempo lines that meet or follow one another: a line's base is the tempo
// in force where it starts.  The other lines' tempos that stand at that one
// time decide it by who made them, not by the order they were made or
// given back in (once seeds 11 and 23 of three edits played other ramps
// after the history was undone and redone), and a line made, changed or
// taken away earlier marks the lines after it in any system (once seed 24
// kept a later system's ramps from the undone line's base).
TEST(RandomUndo, TempoLinesThatMeetPlayAsBeforeAfterUndoAndRedo)
{
    RandomUndoOptions options;
    options.edits = 10;
    options.midi = true;
    options.fresh = true;
    options.kinds = ParseEditKinds("span-tempo");
    ExpectSeedsPass(options, 1, 24);
}

// A rubato mark bends the tempo of the latest tempo mark before it: a mark
// set, changed or taken away before it, in any system, makes it play from
// the new tempo, and its undo from the old one (once the rubato kept the
// tempo it was set up with, in 13 of these 20 seeds).
TEST(RandomUndo, RubatoMarksFollowTheTempoMarksBeforeThem)
{
    RandomUndoOptions options;
    options.edits = 12;
    options.midi = true;
    options.fresh = true;
    options.kinds = ParseEditKinds("lane-tempo,tempo-mark");
    ExpectSeedsPass(options, 1, 20);
}

// Tempo lines and fermatas among rests, dots and deleted fermatas: each
// plays from the tempo in force where it stands, which earlier lines set,
// in any system and on any staff.  After every edit, undo and redo the
// twin plays as a fresh conversion of the score (once a later system's
// fermata or line kept the tempo in force from before an earlier line's
// edit, a line took its base before the line it starts on had run, a
// fermata's repair dropped lines' steps only beside a fermata, and a
// fermata beginning where two ended held by the order they were made).
TEST(RandomUndo, TempoLinesAndFermatasFollowTheTempoInForceAfterEarlierEdits)
{
    for (const char* kinds : {"span-tempo,fermata+,rest+", "span-tempo,fermata+,dots",
                              "span-tempo,fermata+,delete-fermata"}) {
        SCOPED_TRACE(kinds);
        RandomUndoOptions options;
        options.edits = 20;
        options.midi = true;
        options.fresh = true;
        options.kinds = ParseEditKinds(kinds);
        ExpectSeedsPass(options, 1, 24);
    }
}

struct MidiClipboardRun
{
    const char* kinds;
    uint32_t seed;
};

// Each run of one clipboard edit kind records every edit and undoes and
// redoes to the saved files.
void ExpectMidiClipboardRuns(int edits, std::initializer_list<MidiClipboardRun> runs)
{
    for (const MidiClipboardRun& run : runs) {
        RandomUndoOptions options;
        options.edits = edits;
        options.midi = true;
        options.kinds = ParseEditKinds(run.kinds);
        options.seed = run.seed;
        const RandomUndoResult result = RunRandomUndo(options);
        EXPECT_TRUE(result.passed) << result.failure;
        EXPECT_EQ(result.recorded, options.edits) << run.kinds << " seed " << run.seed;
    }
}

// Pastes into new tracks, each of which brings a new staff, among pastes
// and cuts: after every undo and redo the score file and the played MIDI
// file are those saved at that step.
TEST(RandomUndo, PastesIntoNewTracksOfTheMidiClipboardUndoAndRedoToTheSavedFiles)
{
    ExpectMidiClipboardRuns(30, {{"midi-paste-new,midi-paste,midi-cut", 1},
                                 {"midi-paste-new,midi-paste,midi-cut", 2},
                                 {"midi-paste-new,midi-paste,midi-cut", 3}});
}

// Takes recorded into the staves that pastes into new tracks made: the
// take keeps playback's device and channel of each instrument, and a staff
// made again by a redo gets back the instrument its steps name.
TEST(RandomUndo, TakesIntoStavesOfPastedTracksUndoAndRedoToTheSavedFiles)
{
    ExpectMidiClipboardRuns(6, {{"midi-record,midi-paste-new", 1}, {"midi-record,midi-paste-new", 2},
                                {"midi-record,midi-paste-new", 3}});
}

// Longer runs of the same edits: measures emptied and filled again, a
// replacing paste at the start of the piece (where the default tempo
// stands), notes cut over the last barline.
TEST(RandomUndo, LongerRunsOfTheMidiClipboardsEditsUndoAndRedo)
{
    ExpectMidiClipboardRuns(40, {{"midi-paste", 1}, {"midi-cut", 2}});
}

// Runs of 80 edits of the clipboard's pastes and cuts, among the seeds that
// were run by hand (pastes 1 to 60, cuts 1 to 40 undo and redo to the saved
// files); a few of them stay here.
TEST(RandomUndo, EightyEditsOfTheMidiClipboardUndoAndRedoToTheSavedFiles)
{
    ExpectMidiClipboardRuns(80, {{"midi-paste", 7}, {"midi-cut", 7}, {"midi-cut", 23}});
}

// The values of events edited as the event list writes them back (a row
// of a list, a number within its bounds, a time, a length, a text, bytes):
// after every undo and redo the score file and the played MIDI file are
// those saved at that step (seed 2: a note tied on into a measure that the
// undo of a reconversion left alone plays its chain's pitch again).
TEST(RandomUndo, EventValueEditsOfTheMidiTwinUndoAndRedoToTheSavedFiles)
{
    ExpectMidiRunsPass("midi-value");
}

// Syllables inserted at times of the tracks' measures, onto the nearest
// events of the notation (new whole rests in empty measures), among note
// insertions: after every undo and redo the score file and the played MIDI
// file are those saved at that step.
TEST(RandomUndo, SyllablesInsertedAtATimeUndoAndRedoToTheSavedFiles)
{
    RandomUndoOptions options;
    options.edits = 40;
    options.midi = true;
    options.kinds = ParseEditKinds("midi-lyric,note+");
    ExpectRunsPass(options, {1u, 2u});
}

// The note snapping of the MIDI views: the selected events of a staff's
// track or of the whole part snapped onto the grid of a snap command and
// written back into the notation; after every undo and redo the score file
// and the played MIDI file are those saved at that step.
TEST(RandomUndo, SnappedTracksAndPartsUndoAndRedoToTheSavedFiles)
{
    RandomUndoOptions options;
    options.edits = 60;
    options.midi = true;
    options.kinds = ParseEditKinds("midi-snap");
    ExpectRunsPass(options, {1u, 2u, 3u});
}

// Runs of 80 event-value edits among the seeds run by hand: seed 4 edits a
// default program change's instrument and later moves a voice's last note
// away and back (the automatic program changes at the start keep their
// order), seed 27 gives a staff note's twin the MIDI pitch 0 (a written
// pitch, not a clef that tells none), seed 13 moves a note of no length
// from the very end of the part and has the move refused (the note goes
// back into the last system, which takes no system after it), seeds 35 and
// 43 move a note of no length that ends its measure and have the move
// refused (it goes back to that measure's end, not into the next measure),
// seed 59 gives a note a new length whose reconversion once met a refused
// insertion (the old layout read over a whole note, not over the metre),
// and the cancel left a score note's stored MIDI pitch one off.
TEST(RandomUndo, EightyEventValueEditsUndoAndRedoToTheSavedFiles)
{
    RandomUndoOptions options;
    options.edits = 80;
    options.midi = true;
    options.kinds = ParseEditKinds("midi-value");
    ExpectRunsPass(options, {4u, 13u, 27u, 35u, 43u, 59u});
}

// Pastes whose reconversion meets a note the score refuses, among pastes
// and event-value edits that are written: a refused one records nothing
// and leaves the score file and the played MIDI file as they were, and the
// history around it undoes and redoes to the saved files.
TEST(RandomUndo, ReconversionsThatMeetARefusedNoteLeaveBothFilesAsTheyWere)
{
    RandomUndoOptions options;
    options.edits = 40;
    options.midi = true;
    options.kinds = ParseEditKinds("midi-refused,midi-paste,midi-value");
    ExpectRunsPass(options, {1u, 2u});
}

// The cancel of a note's new time (an event-value edit whose reconversion
// meets a refused note) leaves no tied piece behind in a measure outside
// the reconverted ones (a moved piece once took its whole chain's length),
// and a staff's name stays its own when measures holding more name events
// of its track are made again (the last one converted named the staff).
TEST(RandomUndo, ACancelledNewTimeOfANoteLeavesNoPieceBehind)
{
    RandomUndoOptions options;
    options.edits = 40;
    options.midi = true;
    options.kinds = ParseEditKinds("midi-refused,midi-paste,midi-value");
    ExpectRunsPass(options, {3u});
}

// The MIDI edits among note insertions and deletions, which put notation
// notes on the tablature staff, whose clef tells no pitch: the undo of a
// reconversion brings such a note back with the pitch its twin played.
TEST(RandomUndo, MidiEditsAmongNoteEditsUndoAndRedoToTheSavedFiles)
{
    ExpectMidiRunsPass("midi-value,note+,note-");
    RandomUndoOptions options;
    options.edits = 40;
    options.midi = true;
    options.kinds = ParseEditKinds("midi-paste,midi-cut,note+");
    ExpectRunsPass(options, {1u});
}

// With the score's MIDI twin linked, the note edits: after every undo and
// redo both the score file and the played MIDI file are those saved at
// that step (the notes of the tablature staff, whose clef tells no pitch,
// play their twins' pitches through deletions and MIDI pitch changes).
TEST(RandomUndo, NoteEditsOfTheMidiTwinUndoAndRedoToTheSavedFiles)
{
    ExpectMidiRunsPass("note+,note-,pitch,midi,tie-,insert-tie");
}

// The note edits with dynamic marks among them: a note inserted where no
// event stood plays at the mark in force there, through undo and redo.
TEST(RandomUndo, NoteAndDynamicsEditsOfTheMidiTwinUndoAndRedoToTheSavedFiles)
{
    ExpectMidiRunsPass("note+,note-,pitch,midi,tie-,insert-tie,dynamics");
}

// The note edits with new values and dots among them: the later notes of
// the measure move at once, and a chain tied across voices plays on its
// first note's instrument.
TEST(RandomUndo, NoteValueEditsOfTheMidiTwinUndoAndRedoToTheSavedFiles)
{
    ExpectMidiRunsPass("note+,note-,pitch,midi,tie-,insert-tie,dynamics,value,dots");
}

// Every kind of note edit and marking with the twin linked.  To look for
// more, e.g.
//   QN_UNDO_MIDI=1 QN_UNDO_SEED=3 QN_UNDO_EDITS=80 QN_UNDO_KINDS=<the kinds below>
//   qn_score_tests --gtest_filter='RandomUndo.EditsUndo*'
// (QN_UNDO_DUMP=prefix writes both scores and both played files;
// QN_UNDO_FRESH=1 also compares the twin with a fresh conversion of the
// save after every edit, undo and redo, which names the step where the twin
// first goes wrong).
TEST(RandomUndo, EditsOfTheMidiTwinUndoAndRedoToTheSavedFiles)
{
    // With the score's MIDI twin linked: notes, ties, controllers,
    // dynamics and hairpins, articulations and fermatas; after every undo
    // and redo both the score file and the played MIDI file are those
    // saved at that step.
    ExpectMidiRunsPass("note+,note-,pitch,midi,tie-,insert-tie,controller,dynamics,hairpin,span-hairpin,"
                       "articulation,insert-fermata,delete-fermata,slur,span-trill,lane-velocity,value,dots");
}

// Key signatures, time signatures, clefs and tempo marks set through the
// model and through their tools, among note edits, with the score's MIDI
// twin linked: after every edit, undo and redo the twin's played file is
// that of a twin converted afresh from the save, and each undo and redo
// gives back the saved score file and played file (seed 3 once wrote a
// measure's key after a note of its first moment after an undo; clefs of
// notation on the tablature staff make its notes tell their pitch; two
// tempo marks share a moment).
TEST(RandomUndo, SignatureClefAndTempoEditsOfTheMidiTwinPlayAsAFreshConversion)
{
    RandomUndoOptions options;
    options.edits = 60;
    options.midi = true;
    options.fresh = true;
    options.kinds = ParseEditKinds("key,time,clef,insert-key,insert-time,insert-clef,tempo-mark,note+,note-");
    ExpectRunsPass(options, {1u, 2u, 3u, 4u});
}

// Takes recorded as the document records them (the piano roll armed on a
// staff's track, input at fixed times given to the record state, the
// recording stopped, which snaps the take and writes it into the staff):
// after every undo and redo both the score file and the played MIDI file
// are those saved at that step.
TEST(RandomUndo, RecordedTakesUndoAndRedoToTheSavedFiles)
{
    const struct
    {
        uint32_t seed;
        int edits;
    } runs[] = {{2, 30}, {11, 20}};
    for (const auto& run : runs) {
        RandomUndoOptions options;
        options.edits = run.edits;
        options.midi = true;
        options.kinds = {"midi-record"};
        options.seed = run.seed;
        const RandomUndoResult result = RunRandomUndo(options);
        EXPECT_TRUE(result.passed) << result.failure;
        EXPECT_EQ(result.recorded, options.edits) << "seed " << run.seed;
    }
}

// More seeds of takes: among them, takes into a measure holding a second
// instrument (voice 1, a pedal) whose undo made the measure's events again
// from the notation (seed 4 at its fourth take).
TEST(RandomUndo, MoreRecordedTakesUndoAndRedoToTheSavedFiles)
{
    for (const uint32_t seed : {1u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 12u, 13u, 14u}) {
        RandomUndoOptions options;
        options.edits = 20;
        options.midi = true;
        options.kinds = {"midi-record"};
        options.seed = seed;
        const RandomUndoResult result = RunRandomUndo(options);
        EXPECT_TRUE(result.passed) << result.failure;
        EXPECT_EQ(result.recorded, options.edits) << "seed " << seed;
    }
}

TEST(RandomUndo, TheMouseKindsReachTheirEdits)
{
    // The mouse's kinds find their handles, symbols and lanes on the
    // laid-out score and record steps (a run of one kind ends when it
    // cannot).
    for (const char* kind : {"mouse-drag", "mouse-voice", "lane-velocity", "lane-tempo"}) {
        RandomUndoOptions options;
        options.edits = 20;
        options.seed = 3;
        options.kinds = {kind};
        const RandomUndoResult result = RunRandomUndo(options);
        EXPECT_TRUE(result.passed) << result.failure;
        EXPECT_EQ(result.recorded, options.edits) << kind;
    }
}

TEST(RandomUndo, TheRulerAndScoreCommandKindsReachTheirEdits)
{
    // Ruler drags, the bracketing shortcuts, the System Manager, the
    // relinking, the score commands with their dialogs answered and the
    // document's preferences record steps.
    for (const char* kind : {"ruler", "bracket", "system-manager", "relink", "score-header", "score-format",
                             "score-empty-pages", "score-page-settings", "score-unify", "document-settings"}) {
        RandomUndoOptions options;
        options.edits = 10;
        options.seed = 3;
        options.kinds = {kind};
        const RandomUndoResult result = RunRandomUndo(options);
        EXPECT_TRUE(result.passed) << result.failure;
        EXPECT_EQ(result.recorded, options.edits) << kind;
    }
}

// The System Manager (names turning the tablature staff into a melody
// staff, "Drum" a staff into a percussion one, programs changed, staves
// removed) and the relinking of staves, among note, tie, slur and MIDI
// clipboard edits, with the score's MIDI twin linked: after every undo and
// redo the score file and the played file are those saved at that step
// (the relinked measures' twins once stayed in their old tracks, a name
// event or a tie came back elsewhere in its list, a program change order
// came back changed with a staff, and a note entered on the drum staff by a
// pitch its kit has no place for played it until its redo).
TEST(RandomUndo, TheSystemManagerAndRelinkingUndoAndRedoToTheSavedFiles)
{
    for (const char* kinds : {"system-manager,relink,note+,note-", "system-manager,entry-stem",
                              "relink,midi-paste,midi-cut,event-", "relink,tie+,tie-,slur,note+",
                              "system-manager,relink,pitch,midi,midi-value"}) {
        SCOPED_TRACE(kinds);
        RandomUndoOptions options;
        options.edits = 30;
        options.midi = true;
        options.kinds = ParseEditKinds(kinds);
        ExpectSeedsPass(options, 1, 10);
    }
}

// Runs of each list of kinds, every edit of which must record.
void ExpectEveryEditRecorded(const std::vector<std::vector<std::string>>& runs, int edits, uint32_t seed)
{
    for (const auto& kinds : runs) {
        RandomUndoOptions options;
        options.edits = edits;
        options.seed = seed;
        options.kinds = kinds;
        const RandomUndoResult result = RunRandomUndo(options);
        EXPECT_TRUE(result.passed) << result.failure;
        EXPECT_EQ(result.recorded, options.edits) << kinds.back();
    }
}

TEST(RandomUndo, TheTextKindsReachTheirEdits)
{
    // Texts and syllables typed through the editing context's keys record
    // steps; the edited texts are those typed before.
    ExpectEveryEditRecorded({{"text+"}, {"lyric+"}, {"text+", "text-edit"}}, 20, 5);
}

TEST(RandomUndo, TheGuitarChordClicksReachTheirEdits)
{
    // Chords entered by the chord tool's click, and their roots stepped by
    // clicks on them (the chords made by the first kind in between).
    ExpectEveryEditRecorded({{"guitar-chord-click"}, {"guitar-chord-click", "guitar-chord-step"}}, 20, 5);
}

TEST(RandomUndo, TheLyricToolAndTheDeletionOfSlurredNotesReachTheirEdits)
{
    // Syllables typed through the Lyric tool's click, and the notes under a
    // slur or a dynamic span deleted with it (the spans made by their own
    // kinds in between).
    ExpectEveryEditRecorded(
        {{"lyric-tool"}, {"slur", "hairpin", "slurred-delete"}, {"lyric-tool", "slur", "slurred-delete", "note+"}},
        30, 11);
}

TEST(RandomUndo, SyllablesTypedAfterAPressOnAHeadAStemOrUnderTheStaffAreOneStepEach)
{
    // The Lyric tool's press found by the context's own hit test, the
    // syllable and its end typed as the view hands the keys on; among notes
    // entered and deleted and syllables of the tool's other road.
    ExpectEveryEditRecorded({{"lyric-road"}, {"lyric-road", "note+", "note-", "lyric-tool", "entry-stem"}}, 30, 7);
}

// Edit > Transpose...'s edit (by clef, key or half steps over random runs
// of measures, staves and voices) alone and among the edits that make what
// it moves (notes, ties, slurs, keys and clefs), with the MIDI twin linked:
// every step undoes and redoes to the saved score and played files.
TEST(RandomUndo, TranspositionsUndoAndRedoToTheSavedFiles)
{
    RandomUndoOptions alone;
    alone.edits = 20;
    alone.seed = 4;
    std::vector<std::string> unknown;
    alone.kinds = ParseEditKinds("transpose", &unknown);
    EXPECT_TRUE(unknown.empty()) << "a kind of its own";
    const RandomUndoResult result = RunRandomUndo(alone);
    EXPECT_TRUE(result.passed) << result.failure;
    EXPECT_GE(result.recorded, alone.edits / 2) << "most transpositions of the filled score change something";
    for (const char* kinds : {"transpose,note+,note-,tie+,slur", "transpose,key,clef,insert-clef,note+",
                              "transpose,pitch,value,dots,midi-value"}) {
        SCOPED_TRACE(kinds);
        RandomUndoOptions options;
        options.edits = 30;
        options.midi = true;
        options.kinds = ParseEditKinds(kinds);
        ExpectSeedsPass(options, 1, 4);
    }
}

TEST(RandomUndo, TheTablatureKindsReachTheirEdits)
{
    // Tablature stems deleted through the editing context, alone and mixed
    // with stems and strings entered on the tablature staff.
    const std::vector<std::vector<std::string>> runs = {{"delete-tab-stem"}, {"entry-tab-stem", "delete-tab-stem"}};
    for (const auto& kinds : runs) {
        RandomUndoOptions options;
        // The score has five tablature stems to delete.
        options.edits = kinds.size() == 1 ? 5 : 30;
        options.seed = 3;
        options.kinds = kinds;
        const RandomUndoResult result = RunRandomUndo(options);
        EXPECT_TRUE(result.passed) << result.failure;
        EXPECT_EQ(result.recorded, options.edits) << kinds.front();
    }
}

// Notes entered and deleted under slurs that span measures: after every
// edit, undo and redo the twin plays as a fresh conversion of the save does
// (among them a note untied under a slur, seed 1, and notes lengthened by
// a slur to end with others, seed 3).
TEST(RandomUndo, NoteEditsUnderSlursPlayAsAFreshConversion)
{
    RandomUndoOptions options;
    options.edits = 40;
    options.midi = true;
    options.fresh = true;
    options.reloadExact = true;
    options.kinds = ParseEditKinds("note+,note-,pitch,midi,tie-,insert-tie,dynamics,value,dots,slur");
    ExpectRunsPass(options, {1u, 2u, 3u, 4u});
}

// The note edits among hairpins, against a fresh conversion: a hairpin's
// ramp follows a new value of a note in another of its measures (seed 8),
// and of two hairpins from one note the shorter acts last (seed 10).
TEST(RandomUndo, NoteEditsUnderHairpinsPlayAsAFreshConversion)
{
    RandomUndoOptions options;
    options.edits = 40;
    options.midi = true;
    options.fresh = true;
    options.kinds = ParseEditKinds("note+,note-,pitch,midi,tie-,insert-tie,dynamics,value,dots,hairpin,span-hairpin");
    ExpectRunsPass(options, {8u, 10u});
}

// The note edits among trills, against a fresh conversion: a note deleted
// under a trill takes its trill notes along (seeds 2 and 6).
TEST(RandomUndo, NoteEditsUnderTrillsPlayAsAFreshConversion)
{
    RandomUndoOptions options;
    options.edits = 40;
    options.midi = true;
    options.fresh = true;
    options.kinds = ParseEditKinds("note+,note-,pitch,midi,tie-,insert-tie,dynamics,value,dots,span-trill");
    ExpectRunsPass(options, {2u, 6u});
}

// The note edits among articulations, fermatas and velocities drawn in
// the lane, each against a fresh conversion after every edit, undo and redo.
TEST(RandomUndo, NoteEditsAmongArticulationsFermatasAndLaneVelocitiesPlayAsAFreshConversion)
{
    RandomUndoOptions options;
    options.edits = 40;
    options.midi = true;
    options.fresh = true;
    const std::string notes = "note+,note-,pitch,midi,tie-,insert-tie,dynamics,value,dots,";
    for (const char* kinds : {"articulation", "insert-fermata,delete-fermata", "lane-velocity"}) {
        SCOPED_TRACE(kinds);
        options.kinds = ParseEditKinds(notes + kinds);
        ExpectRunsPass(options, {1u, 2u});
    }
}

// The note edits among controllers, against a fresh conversion: two
// controllers at one time play in the score's order whichever was entered
// first (seeds 1, 7 and 8; seed 9 showed it first at an undo).
TEST(RandomUndo, NoteEditsAmongControllersPlayAsAFreshConversion)
{
    RandomUndoOptions options;
    options.edits = 40;
    options.midi = true;
    options.fresh = true;
    options.kinds = ParseEditKinds("note+,note-,pitch,midi,tie-,insert-tie,dynamics,value,dots,controller");
    ExpectRunsPass(options, {1u, 7u, 8u, 9u});
}

// The note edits among every marking and controller at once, against a
// fresh conversion: notes a trill adds follow the score's own events of
// their moment however often they are made again (seed 9), and the notes
// added for two notes of one moment stand in those notes' order (seed 33).
TEST(RandomUndo, EditsOfEveryMarkingPlayAsAFreshConversion)
{
    RandomUndoOptions options;
    options.edits = 40;
    options.midi = true;
    options.fresh = true;
    options.kinds = ParseEditKinds("note+,note-,pitch,midi,tie-,insert-tie,controller,dynamics,hairpin,span-hairpin,"
                                   "articulation,insert-fermata,delete-fermata,slur,span-trill,lane-velocity,value,"
                                   "dots");
    ExpectRunsPass(options, {1u, 9u});
    options.edits = 24;
    ExpectRunsPass(options, {33u});
}

// Runs of `edits` edits of every marking and controller among the note
// edits, with the twin compared against a fresh conversion.
RandomUndoOptions EveryMarkingAgainstAFreshConversion(int edits)
{
    RandomUndoOptions options;
    options.edits = edits;
    options.midi = true;
    options.fresh = true;
    options.kinds = ParseEditKinds("note+,note-,pitch,midi,tie-,insert-tie,controller,dynamics,hairpin,span-hairpin,"
                                   "articulation,insert-fermata,delete-fermata,slur,span-trill,lane-velocity,value,"
                                   "dots");
    return options;
}

// Longer runs of every marking against a fresh conversion: a trilled note
// that a slur carried across the barline, made shorter again, leaves no
// continuation behind (seeds 25 and 33).
TEST(RandomUndo, LongerRunsOfEveryMarkingPlayAsAFreshConversion)
{
    ExpectRunsPass(EveryMarkingAgainstAFreshConversion(80), {25u, 33u});
}

// More of them: a tenuto note tied to the next at the end of a full measure
// was performed before the tie was made, and its continuation sounded on
// alone; a trill taken away leaves its note tied into its continuation
// (seed 21); a trill over a note made shorter (seed 18).
TEST(RandomUndo, MoreLongerRunsOfEveryMarkingPlayAsAFreshConversion)
{
    ExpectRunsPass(EveryMarkingAgainstAFreshConversion(80), {18u, 21u});
}

// Systems deleted among notation and tablature notes on the tablature
// staff, whose clef tells no pitch: the clef that begins the deleted first
// system goes on in the next, the events of a deleted measure leave while
// their clef still stands, and the staves' names go on in the new first
// system; after every edit, undo and redo the files are those saved and
// the twin plays as a fresh conversion does.
TEST(RandomUndo, SystemDeletionsAmongTablatureEditsPlayAsAFreshConversion)
{
    RandomUndoOptions options;
    options.edits = 60;
    options.midi = true;
    options.fresh = true;
    options.kinds = ParseEditKinds("system-,note+,note-,entry-tab-stem,delete-tab-stem");
    ExpectRunsPass(options, {1u, 2u, 16u, 17u, 19u});
}

// Short runs of one edit with the notes among it, each against what an
// open of the save plays (or, without `fresh`, against the played files
// saved at each step), through every undo and redo.
struct TwinRun
{
    const char* what;
    const char* kinds;
    int edits;
    bool midi;
    bool fresh;
    std::vector<uint32_t> seeds;
};

TEST(RandomUndo, EditsThatRetimeOrRemarkThePieceUndoExactly)
{
    const TwinRun runs[] = {
        // A metre inserted and undone leaves no mark where the metre goes on,
        // and a metre that runs on over later systems leaves those with a
        // signature of their own in theirs (seed 4).
        {"metres", "insert-time,note+", 20, true, true, {1, 2, 4}},
        // A tuplet's numbers and members time the notes again, made or undone.
        {"tuplets", "span-tuplet,tuplet,note+,note-", 20, true, true, {1, 2, 3}},
        // A two-note tremolo times its stems again, made or deleted.
        {"tremolos", "entry-tremolo,delete-tremolo,note+", 20, true, true, {1, 2, 3}},
        // A new key marks the track where it changes the key in force.
        {"keys", "key,note+", 10, true, true, {1, 2, 3}},
        // A fermata's hold follows a new default tempo.
        {"fermatas under a new default tempo", "insert-fermata,default-tempo", 10, true, true, {2, 3, 4}},
        // A multi-measure rest's count moves the end of every track.
        {"multi-measure rests", "multirest+,note+", 10, true, true, {1, 3, 4}},
        // Systems inserted before the first and deleted again: the staves'
        // names go on in the first system that stays, and the default tempo
        // stays first at the start of the piece.
        {"systems before the first", "system-,system+,note+", 30, true, true, {3, 5, 6}},
        // The events of a line merged with the one before get their clefs
        // back with its undo.
        {"merged lines", "line-merge,note+,note-", 20, false, false, {1, 2, 3}},
    };
    for (const TwinRun& run : runs) {
        SCOPED_TRACE(run.what);
        RandomUndoOptions options;
        options.edits = run.edits;
        options.midi = run.midi;
        options.fresh = run.fresh;
        options.reloadExact = true;
        options.kinds = ParseEditKinds(run.kinds);
        for (const uint32_t seed : run.seeds) {
            options.seed = seed;
            const RandomUndoResult result = RunRandomUndo(options);
            EXPECT_TRUE(result.passed) << result.failure;
        }
    }
}

TEST(RandomUndo, KindListsChooseAndExclude)
{
    const std::vector<std::string> all = AllEditKinds();
    EXPECT_EQ(ParseEditKinds(""), all);
    EXPECT_EQ(ParseEditKinds("all"), all);
    EXPECT_EQ(ParseEditKinds("slur, note+"), (std::vector<std::string>{"note+", "slur"}));
    const std::vector<std::string> without = ParseEditKinds("-slur,-tie+");
    EXPECT_EQ(without.size(), all.size() - 2);
    std::vector<std::string> unknown;
    ParseEditKinds("slurr,-nothing", &unknown);
    EXPECT_EQ(unknown, (std::vector<std::string>{"slurr", "nothing"}));
}

// The piano roll's gestures as its handlers commit them (notes moved in time
// and pitch, starts and ends dragged, velocities dragged, notes added by a
// right drag, events deleted, the selection snapped), written back into the
// notation: after every undo and redo the score file and the played MIDI
// file are those saved at that step.
TEST(RandomUndo, PianoRollGesturesUndoAndRedoToTheSavedFiles)
{
    RandomUndoOptions options;
    options.edits = 40;
    options.midi = true;
    options.kinds = ParseEditKinds("roll-drag,roll-velocity,roll-add,roll-delete,roll-snap");
    ExpectRunsPass(options, {1u, 2u});
}

// The piano roll's gestures among notation edits (notes, ties, slurs,
// signatures, systems, tremolos) and real-time takes, whose end snaps the
// take and may round a tremolo note to nothing.  Seed 3 inserts a system
// between the two notes of a tie the roll drew over a barline: the twin
// lays the first note's measure out again at once, as a fresh conversion
// does.
TEST(RandomUndo, PianoRollGesturesAmongNotationEditsAndTakesUndoAndRedoToTheSavedFiles)
{
    RandomUndoOptions options;
    options.edits = 30;
    options.midi = true;
    options.kinds = ParseEditKinds("roll-drag,roll-velocity,roll-add,roll-delete,roll-snap,note+,note-,system+,"
                                   "system-,entry-tremolo,tie+,tie-,slur,key,time,dots,midi-record");
    ExpectSeedsPass(options, 1, 6);
}

// Paste Special's steps (a mode, a new track or none, repetitions) among
// the piano roll's notes and velocities.
TEST(RandomUndo, PasteSpecialAmongPianoRollStepsUndoesAndRedoesToTheSavedFiles)
{
    RandomUndoOptions options;
    options.edits = 30;
    options.midi = true;
    options.kinds = ParseEditKinds("midi-paste-special,roll-add,roll-velocity");
    ExpectRunsPass(options, {1u, 2u});
}

// File Settings among other steps (signatures, key by track or system,
// tempo, now and then a new time base, name set), and among the velocity
// and duration dialog's steps whose longer notes need new systems (seed 22
// of these left a system the score did not have).
TEST(RandomUndo, FileSettingsAmongOtherStepsUndoAndRedoToTheSavedFiles)
{
    RandomUndoOptions options;
    options.edits = 30;
    options.midi = true;
    options.kinds = ParseEditKinds("file-settings,midi-paste-special,note+,roll-add");
    ExpectRunsPass(options, {1u, 2u, 5u});
    options.edits = 16;
    options.kinds = ParseEditKinds("file-settings,midi-dialog-vd,roll-add");
    ExpectRunsPass(options, {22u});
}

// The default mix with the MIDI twin, File Settings or Paste Special
// joined.  File Settings' key for a whole system stands in the tempo track,
// which no conversion of the score writes: seeds 1 and 2 cut or delete that
// system later, and its undo gave the system back without the key.  Seed 5
// of Paste Special redoes a paste of three systems before a note on a
// tablature staff that plays a pitch of its own: the redo's atoms pass a
// state where the pasted treble clef is in force at the note, and the twin
// set up there took the treble clef's pitch for good.
TEST(RandomUndo, TheDefaultMixWithFileSettingsOrPasteSpecialUndoesAndRedoesWithTheTwin)
{
    RandomUndoOptions options;
    options.edits = 250;
    options.reloadExact = true;
    options.midi = true;
    options.alsoKinds = ParseEditKinds("file-settings");
    ExpectRunsPass(options, {1u, 2u});
    options.alsoKinds = ParseEditKinds("midi-paste-special");
    ExpectRunsPass(options, {5u});
}

// The default mix with lines merged, without the twin.  Seed 29 undoes a
// merge whose lower line's measure of a staff went to the same staff of the
// upper line's first system, ahead of a measure that then followed its key;
// the undo's key check began the key at that follower.  Seed 57 merges a
// line whose arpeggio chain runs from a shown staff into a hidden one: the
// shown measure went up, the hidden one went with its system, and the
// deletion of its arpeggio could not record the unlinking of a partner in
// another system, so the undo gave the chain back unlinked.
TEST(RandomUndo, TheDefaultMixWithLineMergesUndoesAndRedoes)
{
    RandomUndoOptions options;
    options.edits = 250;
    options.reloadExact = true;
    options.alsoKinds = ParseEditKinds("line-merge");
    ExpectRunsPass(options, {29u, 31u, 47u, 48u, 56u, 57u});
}

// The same with the twin.  Seed 54 merges a line of a grand staff below a
// line whose lower staves are hidden: a pedal's measure took a staff of the
// upper system whose companion kept no copy of the pedal, and the copies
// stayed where the exchanges left them, so the merged line played the
// pedal on one staff fewer and its undo on one staff fewer again.  Seed 74
// merges into a line whose second system, not locked to its metre, was as
// long as a hidden measure that the merge took away: the system kept its
// old length in the twin, and the systems after it their old starts.
TEST(RandomUndo, TheDefaultMixWithLineMergesUndoesAndRedoesWithTheTwin)
{
    RandomUndoOptions options;
    options.edits = 250;
    options.reloadExact = true;
    options.midi = true;
    options.alsoKinds = ParseEditKinds("line-merge");
    ExpectRunsPass(options, {54u, 74u});
}

// Strokes in the controllers lane (velocities along a line, tempo changes
// set, swept and moved, controller values written along a line, 14-bit
// ones in their upper byte): after every undo and redo the score file and
// the played MIDI file are those saved at that step.
TEST(RandomUndo, ControllersLaneStrokesUndoAndRedoToTheSavedFiles)
{
    RandomUndoOptions options;
    options.edits = 40;
    options.midi = true;
    options.kinds = ParseEditKinds("ctl-velocity,ctl-tempo,ctl-controller,note+");
    ExpectRunsPass(options, {1u, 2u});
}

// The event list's edits in place (a note's time, length, pitch or
// velocity), among notes added and deleted: each one step that undoes and
// redoes to the saved files.
TEST(RandomUndo, EventListEditsUndoAndRedoToTheSavedFiles)
{
    RandomUndoOptions options;
    options.edits = 40;
    options.midi = true;
    options.kinds = ParseEditKinds("event-list-edit,roll-add,roll-delete");
    ExpectRunsPass(options, {1u, 2u, 3u});
    // The edits are made, not all refused or left unchanged.
    options.kinds = ParseEditKinds("event-list-edit");
    options.edits = 12;
    options.seed = 5;
    const RandomUndoResult result = RunRandomUndo(options);
    EXPECT_TRUE(result.passed) << result.failure;
    EXPECT_GE(result.recorded, 6);
}

// Every edit the MIDI views make, among each other and among notes added:
// the piano roll's drags, velocities, added and deleted notes, the lane's
// strokes, the event list's New, edit in place and Delete, the event and
// track dialogs; each one step, and after every undo and redo the score
// file and the played MIDI file are those saved at that step (a step made
// after an undo drops the undone ones: the history holds no redo then).
TEST(RandomUndo, EveryMidiViewEditAmongTheOthersUndoesAndRedoesToTheSavedFiles)
{
    RandomUndoOptions options;
    options.edits = 40;
    options.midi = true;
    options.kinds = ParseEditKinds("roll-drag,roll-velocity,roll-add,roll-delete,ctl-velocity,ctl-tempo,"
                                   "ctl-controller,event-list-new,event-list-edit,event-list-delete,"
                                   "midi-dialog-event,midi-dialog-track,note+");
    ExpectRunsPass(options, {1u, 2u, 3u});
    // The Delete of the selection is made, not refused.
    options.kinds = ParseEditKinds("event-list-delete,roll-add");
    options.edits = 12;
    options.seed = 4;
    const RandomUndoResult result = RunRandomUndo(options);
    EXPECT_TRUE(result.passed) << result.failure;
    EXPECT_EQ(result.recorded, 12);
}

} // namespace
} // namespace qn

namespace qn {
namespace {

// The text styles dialog's choice among texts made, edited and deleted:
// styles deleted, changed and added, the chosen one given to the selected
// texts, each one step that undoes and redoes to the saved bytes.
TEST(RandomUndo, TextStyleChoicesAmongTextsUndoAndRedoToTheSavedFiles)
{
    RandomUndoOptions options;
    options.edits = 30;
    options.kinds = ParseEditKinds("text-styles,text+,text-edit,note+,event-");
    ExpectSeedsPass(options, 1, 6);
}

// The image association dialog's choices among note edits and new pages:
// each one step that undoes and redoes to the saved bytes.
TEST(RandomUndo, ImageAssociationsAmongNotesUndoAndRedoToTheSavedFiles)
{
    RandomUndoOptions options;
    options.edits = 30;
    options.kinds = ParseEditKinds("image-association,note+,event-");
    ExpectSeedsPass(options, 1, 6);
    // The association's own steps are made, not refused.
    options.kinds = ParseEditKinds("image-association");
    options.edits = 12;
    options.seed = 3;
    const RandomUndoResult result = RunRandomUndo(options);
    EXPECT_TRUE(result.passed) << result.failure;
    EXPECT_EQ(result.recorded, 12);
    EXPECT_EQ(result.operations.count("COpImageAssociation"), 1u);
}

// Step-time takes among note edits: each take one step that undoes and
// redoes to the saved files.
TEST(RandomUndo, StepTakesAmongNotesUndoAndRedoToTheSavedFiles)
{
    RandomUndoOptions options;
    options.edits = 20;
    options.midi = true;
    options.kinds = ParseEditKinds("midi-step-record,note+,note-");
    ExpectSeedsPass(options, 1, 4);
}

// The instrument templates dialog's voice tables among notes of several
// voices and staves: each one step that undoes and redoes to the saved bytes.
TEST(RandomUndo, ScoreVoiceTablesAmongNotesUndoAndRedoToTheSavedFiles)
{
    RandomUndoOptions options;
    options.edits = 30;
    options.kinds = ParseEditKinds("score-voices,note+,event-");
    ExpectSeedsPass(options, 1, 6);
}

} // namespace
} // namespace qn

namespace qn {
namespace {

// The MIDI console's strip changes among note edits: each rename and each
// value change made while stopped undoes and redoes to the saved bytes.
TEST(RandomUndo, MidiConsoleStripChangesUndoAndRedoToTheSavedFiles)
{
    RandomUndoOptions options;
    options.edits = 30;
    options.midi = true;
    options.kinds = ParseEditKinds("midi-console-name,midi-console-values,note+,note-");
    ExpectSeedsPass(options, 1, 4);
    // The strips' own steps are made, not refused.
    options.kinds = ParseEditKinds("midi-console-name,midi-console-values");
    options.edits = 12;
    options.seed = 5;
    const RandomUndoResult result = RunRandomUndo(options);
    EXPECT_TRUE(result.passed) << result.failure;
    EXPECT_EQ(result.recorded, 12);
    EXPECT_EQ(result.operations.count("COpStaffVoiceInstr"), 1u);
    // The score keeps no name for its twin's tempo track, so renames of that
    // track are refused: the staves' renames alone are recorded.
    options.kinds = ParseEditKinds("midi-console-name");
    options.edits = 16;
    options.seed = 3;
    const RandomUndoResult names = RunRandomUndo(options);
    EXPECT_TRUE(names.passed) << names.failure;
    EXPECT_EQ(names.operations.count("COpMidiEventIns"), 0u);
    EXPECT_EQ(names.operations.count("COpMidiTextChg"), 0u);
    EXPECT_EQ(names.operations.count("COpStaffNameAbbr"), 1u);
    // With a drum plan laid and taken back: the drum strip's percussion
    // instrument, which no staff keeps, has its values given back by an
    // atom of its own, and its track's renames are refused.
    options.kinds = ParseEditKinds("drum-plan,midi-console-name,midi-console-values");
    options.edits = 20;
    ExpectSeedsPass(options, 1, 4);
    options.seed = 1;
    const RandomUndoResult drums = RunRandomUndo(options);
    EXPECT_TRUE(drums.passed) << drums.failure;
    EXPECT_EQ(drums.operations.count("COpMidiInstrumentMixChg"), 1u);
}

// The file settings' division among note edits and the console's changes:
// each change of the division undoes and redoes to the saved files.
TEST(RandomUndo, DivisionChangesAmongNoteEditsUndoAndRedoToTheSavedFiles)
{
    RandomUndoOptions options;
    options.edits = 24;
    options.midi = true;
    options.kinds = ParseEditKinds("midi-division,note+,note-,midi-console-values");
    ExpectSeedsPass(options, 1, 4);
    options.kinds = ParseEditKinds("midi-division");
    options.edits = 8;
    options.seed = 2;
    const RandomUndoResult result = RunRandomUndo(options);
    EXPECT_TRUE(result.passed) << result.failure;
    EXPECT_EQ(result.operations.count("COpMidiDivisionChg"), 1u);
}

// The Spacing dialog's steps (a staff's distances, the system spacing or the
// top offset, for the system, from it on or for the whole part) among
// staves and systems added and removed undo and redo to the saved bytes;
// the steps themselves are made, not refused.
TEST(RandomUndo, SpacingChangesUndoAndRedoToTheSavedBytes)
{
    RandomUndoOptions options;
    options.edits = 40;
    options.reloadExact = true;
    options.kinds = ParseEditKinds("spacing,staff+,staff-,system+,system-,note+");
    ExpectSeedsPass(options, 1, 4);
    // With the MIDI twin linked the played file comes back too.
    options.midi = true;
    ExpectSeedsPass(options, 1, 3);
    options.midi = false;
    options.kinds = ParseEditKinds("spacing");
    options.edits = 12;
    options.seed = 5;
    const RandomUndoResult result = RunRandomUndo(options);
    EXPECT_TRUE(result.passed) << result.failure;
    EXPECT_EQ(result.recorded, 12);
}

} // namespace
} // namespace qn

namespace qn {
namespace {

// The MIDI dialogs' steps among note edits (velocities and durations, a
// system's measure properties, a track renamed or transposed, an event's
// value): each undoes and redoes to the saved score and played MIDI files.
// Seeds 3 and 5 of measure properties set a time signature and a tempo at
// one system's start in both orders.
TEST(RandomUndo, MidiDialogStepsUndoAndRedoToTheSavedFiles)
{
    RandomUndoOptions options;
    options.edits = 30;
    options.midi = true;
    options.kinds = ParseEditKinds("midi-dialog-vd,midi-dialog-track,midi-dialog-event,note+,note-");
    ExpectSeedsPass(options, 1, 4);
    options.kinds = ParseEditKinds("midi-dialog-system,note+,note-");
    ExpectSeedsPass(options, 1, 6);
    // Seeds 2 and 3 edit events of a staff's track that stay in their
    // measure (the track's end, a program): the measure is written back
    // once, its notes not doubled.
    options.kinds = ParseEditKinds("midi-dialog-event,note+");
    ExpectSeedsPass(options, 2, 3);
    // The dialogs' own steps are made, not refused.
    options.kinds = ParseEditKinds("midi-dialog-vd,midi-dialog-system,midi-dialog-track,midi-dialog-event");
    options.edits = 16;
    options.seed = 5;
    const RandomUndoResult result = RunRandomUndo(options);
    EXPECT_TRUE(result.passed) << result.failure;
    EXPECT_EQ(result.recorded, 16);
}

// The event list's New with each kind a staff's track offers (controllers,
// a program, pressures, a pitch bend, every meta event), and the event
// dialog's changes to those events and to notes: each undoes and redoes to
// the saved score and played MIDI files, and a save loaded back plays the
// same.
TEST(RandomUndo, NewEventsOfEveryKindUndoAndRedoToTheSavedFiles)
{
    RandomUndoOptions options;
    options.edits = 40;
    options.midi = true;
    options.reloadExact = true;
    options.kinds = ParseEditKinds("event-list-new,midi-dialog-event");
    ExpectSeedsPass(options, 1, 4);
}

// The MIDI model's operation classes that the MIDI views' and dialogs' kinds
// make on a score's twin, in their named mix.  (An event's own value atoms
// are not among them: an edit of a staff's track is written into the
// notation, and its measures are made again from it in the same step.)
TEST(RandomUndo, TheMidiKindsMakeTheMidiOperationClasses)
{
    static const char* const kMidiOperationClassesReached[] = {
        "COpImageAssociation", "COpMidiDivisionChg", "COpMidiEventDel", "COpMidiEventDurationChg",
        "COpMidiEventIns", "COpMidiEventInstrChg", "COpMidiEventTimeChg", "COpMidiEventTimeDurationChg",
        "COpMidiInstrumentMixChg", "COpMidiInstrumentPlaceChg", "COpMidiKeySignatureChg", "COpMidiMeasuresFromScore",
        "COpMidiNoteChg"};
    RandomUndoOptions options;
    options.edits = 40;
    options.midi = true;
    options.kinds = ParseEditKinds("file-settings,image-association,midi-console-values,midi-paste,midi-record,"
                                   "midi-dialog-event,event-list-new,midi-dialog-track,midi-division");
    std::set<std::string> made;
    for (const uint32_t seed : {1u, 2u, 3u}) {
        options.seed = seed;
        const RandomUndoResult result = RunRandomUndo(options);
        ASSERT_TRUE(result.passed) << result.failure;
        made.insert(result.operations.begin(), result.operations.end());
    }
    options.kinds = ParseEditKinds("midi-console-values");
    options.seed = 1;
    const RandomUndoResult console = RunRandomUndo(options);
    ASSERT_TRUE(console.passed) << console.failure;
    made.insert(console.operations.begin(), console.operations.end());
    for (const char* name : kMidiOperationClassesReached)
        EXPECT_EQ(made.count(name), 1U) << "no run made an operation of class " << name;
}

// "Document Preferences" on its Playback page (played as written or locked,
// swing) among note edits: the played file follows the settings' undo and
// redo as it followed their confirm.
TEST(RandomUndo, PlaybackSettingsAmongNoteEditsUndoAndRedoToThePlayedFile)
{
    RandomUndoOptions options;
    options.edits = 30;
    options.midi = true;
    options.kinds = ParseEditKinds("document-playback,note+,note-");
    ExpectSeedsPass(options, 1, 4);
}

} // namespace
} // namespace qn

namespace qn {
namespace {

// Every kind with the MIDI twin, and the MIDI views' named kinds: after
// every edit, undo and redo, a MIDI measure whose events are not those it
// held at the step before has a new change count (views keep what they
// show of a measure whose count stayed).
TEST(RandomUndo, AMidiMeasureWhoseEventsChangedHasANewChangeCount)
{
    RandomUndoOptions options;
    options.edits = 20;
    options.midi = true;
    options.changeCounts = true;
    ExpectSeedsPass(options, 1, 6);
    options.edits = 40;
    options.kinds = ParseEditKinds("ctl-velocity,ctl-tempo,ctl-controller,event-list-edit,roll-drag,roll-velocity,"
                                   "roll-add,roll-delete,note+,note-,pitch,tie+,midi-cut,midi-paste");
    ExpectSeedsPass(options, 1, 3);
}

} // namespace
} // namespace qn
