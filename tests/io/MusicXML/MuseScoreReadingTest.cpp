// Our import of every file of the MusicXML test suite beside the repository
// against MuseScore 3's reading of the same file.  MuseScore converts the
// whole suite once per run (one process, a time limit) into its own
// normalized MusicXML; a small reader of our own tests (MusicXmlNoteReader)
// reads that, and our import reads the original.  The notes of both
// readings are compared exactly by staff, measure, onset and written pitch;
// grace notes, which the two programs place by different conventions, by
// pitch and order.  Where the readings differ by design (what our import
// does not read, or reads otherwise) or by a known MuseScore peculiarity,
// the table below lists the differences note by note with the reason.
#include "MusicXMLSuiteSupport.h"
#include "MusicXmlNoteReader.h"
#include "OtherPrograms.h"
#include "ScoreNotes.h"

#include "IO/MusicXML_Import/ScoreFromMusicXML.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace test {
namespace {

// MuseScore's whole conversion of the suite takes seconds; a hung process
// is stopped after this.
constexpr int kMuseScoreTimeLimitSeconds = 180;

// What one file's readings are expected to differ in, and why.
struct ExpectedDifferences
{
    const char* file;
    std::vector<std::string> lines;  // CompareNotes lines, MuseScore's reading first
    const char* reason;
};

// Files MuseScore does not convert into a readable document.
const std::set<std::string> kMuseScoreFails = {
    // MuseScore writes an element without a name for the arpeggio ("< default-x=...").
    "32d-Arpeggio.xml",
};

// clang-format off
// Reasons marked OPEN are differences not explained yet: possible faults
// of our import, listed so that they are seen rather than hidden.
const std::vector<ExpectedDifferences> kExpected = {
    {"01f-Pitches-ParenthesizedMicrotoneAccidentals.xml",
     {
      "changed at staff 0 measure 0 onset 0: pitch 61 -> pitch 62",
      "changed at staff 0 measure 0 onset 1: pitch 61 -> pitch 62",
      "changed at staff 0 measure 0 onset 2: pitch 61 -> pitch 62",
      "changed at staff 0 measure 0 onset 3: pitch 61 -> pitch 62",
      "changed at staff 0 measure 2 onset 0: pitch 60 -> pitch 62",
      "changed at staff 0 measure 2 onset 1: pitch 60 -> pitch 62",
      "changed at staff 0 measure 2 onset 2: pitch 60 -> pitch 62",
      "changed at staff 0 measure 2 onset 3: pitch 60 -> pitch 62",
      "changed at staff 0 measure 3 onset 0: pitch 62 -> pitch 60",
      "changed at staff 0 measure 3 onset 1: pitch 62 -> pitch 60",
      "changed at staff 0 measure 3 onset 2: pitch 62 -> pitch 60",
      "changed at staff 0 measure 3 onset 3: pitch 62 -> pitch 60",
     },
     "Microtone alters (-0.5, 1.5): our import reads no alter and the quarter-tone accidentals are not in its accidental table, so each note keeps its natural step; MuseScore rejects the fractional alters and writes other steps."},
    {"12a-Clefs.xml",
     {
      "changed at staff 0 measure 4 onset 0: pitch 60 -> pitch 38",
      "changed at staff 0 measure 14 onset 0: pitch 60 -> pitch 0",
      "changed at staff 0 measure 15 onset 0: pitch 60 -> pitch 0",
     },
     "Clefs outside our clef table are not inserted; a percussion clef sounds the drum set's key (38) and a tablature clef in force (TAB, then sign none) gives no pitch (0)."},
    {"23a-Tuplets.xml",
     {
      "extra at staff 0 measure 0 onset 66/7: pitch 79",
      "missing at staff 0 measure 0 onset 2263/240: pitch 79",
      "extra at staff 0 measure 0 onset 69/7: pitch 77",
      "missing at staff 0 measure 0 onset 1183/120: pitch 77",
      "extra at staff 0 measure 0 onset 72/7: pitch 76",
      "missing at staff 0 measure 0 onset 823/80: pitch 76",
      "extra at staff 0 measure 0 onset 75/7: pitch 74",
      "missing at staff 0 measure 0 onset 643/60: pitch 74",
      "extra at staff 0 measure 0 onset 78/7: pitch 72",
      "missing at staff 0 measure 0 onset 535/48: pitch 72",
      "extra at staff 0 measure 0 onset 81/7: pitch 71",
      "missing at staff 0 measure 0 onset 463/40: pitch 71",
      "extra at staff 0 measure 0 onset 12: pitch 69",
      "missing at staff 0 measure 0 onset 2881/240: pitch 69",
      "extra at staff 0 measure 0 onset 37/3: pitch 67",
      "missing at staff 0 measure 0 onset 987/80: pitch 67",
      "extra at staff 0 measure 0 onset 38/3: pitch 65",
      "missing at staff 0 measure 0 onset 3041/240: pitch 65",
      "extra at staff 0 measure 0 onset 13: pitch 64",
      "missing at staff 0 measure 0 onset 3121/240: pitch 64",
      "extra at staff 0 measure 0 onset 40/3: pitch 62",
      "missing at staff 0 measure 0 onset 1067/80: pitch 62",
      "extra at staff 0 measure 0 onset 41/3: pitch 60",
      "missing at staff 0 measure 0 onset 3281/240: pitch 60",
     },
     "MuseScore's writing rounds the onsets of the 7- and 11-tuplets to its divisions; ours are the file's exact onsets."},
    {"23b-Tuplets-Styles.xml",
     {
      "missing at staff 0 measure 3 onset 127/80: pitch 72",
      "extra at staff 0 measure 3 onset 4879/3072: pitch 72",
      "missing at staff 0 measure 3 onset 67/40: pitch 72",
      "extra at staff 0 measure 3 onset 2575/1536: pitch 72",
      "missing at staff 0 measure 3 onset 141/80: pitch 72",
      "extra at staff 0 measure 3 onset 1807/1024: pitch 72",
      "missing at staff 0 measure 3 onset 37/20: pitch 72",
      "extra at staff 0 measure 3 onset 1423/768: pitch 72",
      "missing at staff 0 measure 3 onset 31/16: pitch 72",
      "extra at staff 0 measure 3 onset 5963/3072: pitch 72",
      "missing at staff 0 measure 3 onset 81/40: pitch 72",
      "extra at staff 0 measure 3 onset 1039/512: pitch 72",
      "missing at staff 0 measure 3 onset 169/80: pitch 72",
      "extra at staff 0 measure 3 onset 6505/3072: pitch 72",
      "missing at staff 0 measure 3 onset 11/5: pitch 72",
      "extra at staff 0 measure 3 onset 847/384: pitch 72",
      "missing at staff 0 measure 3 onset 183/80: pitch 72",
      "extra at staff 0 measure 3 onset 2349/1024: pitch 72",
      "missing at staff 0 measure 3 onset 19/8: pitch 72",
      "extra at staff 0 measure 3 onset 3659/1536: pitch 72",
      "missing at staff 0 measure 3 onset 197/80: pitch 72",
      "extra at staff 0 measure 3 onset 7589/3072: pitch 72",
      "missing at staff 0 measure 3 onset 51/20: pitch 72",
      "extra at staff 0 measure 3 onset 655/256: pitch 72",
      "missing at staff 0 measure 3 onset 211/80: pitch 72",
      "extra at staff 0 measure 3 onset 8131/3072: pitch 72",
      "missing at staff 0 measure 3 onset 109/40: pitch 72",
      "extra at staff 0 measure 3 onset 4201/1536: pitch 72",
      "missing at staff 0 measure 3 onset 45/16: pitch 72",
      "extra at staff 0 measure 3 onset 2891/1024: pitch 72",
      "missing at staff 0 measure 3 onset 29/10: pitch 72",
      "extra at staff 0 measure 3 onset 559/192: pitch 72",
      "missing at staff 0 measure 3 onset 239/80: pitch 72",
      "extra at staff 0 measure 3 onset 9215/3072: pitch 72",
      "missing at staff 0 measure 3 onset 279/80: pitch 72",
      "extra at staff 0 measure 3 onset 10751/3072: pitch 72",
     },
     "Tuplets of 17 and other odd counts: neither program's time grid holds the exact onsets; MuseScore rounds to its divisions, the model to its ticks (172032 a whole note)."},
    {"24e-GraceNote-StaffChange.xml",
     {
      "grace missing at staff 0 measure 0 onset 0: pitch 79",
      "grace missing at staff 0 measure 0 onset 1: pitch 79",
      "grace missing at staff 0 measure 0 onset 2: pitch 81",
      "grace extra at staff 1 measure 0 onset 0: pitch 79",
      "grace extra at staff 1 measure 0 onset 1: pitch 79",
      "grace extra at staff 1 measure 0 onset 2: pitch 81",
     },
     "MuseScore moves the grace notes written on staff 2 to the staff of their main note; our import keeps them on the staff the file names."},
    {"34b-Colors.xml",
     {
      "changed at staff 0 measure 1 onset 6: pitch -2 -> pitch 60",
      "changed at staff 0 measure 10 onset 3/2: pitch 12 -> pitch 45",
     },
     "Unpitched notes without a display position sit on C4 (treble, measure 1) or sound the drum set's key (percussion clef on 3 lines, measure 10) in ours, where MuseScore writes out-of-range pitches (-2, 12)."},
    {"34c-Font-Size.xml",
     {
      "changed at staff 0 measure 1 onset 6: pitch 12 -> pitch 38",
     },
     "The unpitched note without a display position under the percussion clef sounds the drum set's key (38) in ours, where MuseScore writes an out-of-range pitch (12)."},
    {"41c-StaffGroups.xml",
     {
      "changed at staff 17 measure 0 onset 0: pitch 76 -> pitch 74",
     },
     "Staff 17 is a percussion staff: the model gives the drum set's key (74) for the display position E5, MuseScore's writing the display step and octave."},
    {"43d-MultiStaff-StaffChange.xml",
     {
      "missing at staff 0 measure 1 onset 1: pitch 48",
      "missing at staff 0 measure 1 onset 1: pitch 52",
      "missing at staff 0 measure 1 onset 1: pitch 55",
      "missing at staff 0 measure 1 onset 3/2: pitch 55",
      "extra at staff 1 measure 1 onset 1: pitch 48",
      "extra at staff 1 measure 1 onset 1: pitch 52",
      "extra at staff 1 measure 1 onset 1: pitch 55",
      "extra at staff 1 measure 1 onset 3/2: pitch 55",
     },
     "A voice moving between staves leaves no rest on the staff it left, and the model counts each staff's voice onsets from its durations: the notes after such a gap move earlier."},
    {"43h-MultiStaff-Chords.xml",
     {
      "extra at staff 0 measure 0 onset 0: pitch 48",
      "extra at staff 0 measure 0 onset 0: pitch 55",
      "extra at staff 0 measure 0 onset 0: pitch 67",
      "extra at staff 0 measure 0 onset 0: pitch 72",
      "extra at staff 0 measure 0 onset 1/2: pitch 67",
      "extra at staff 0 measure 0 onset 1/2: pitch 72",
      "missing at staff 0 measure 0 onset 1: pitch 48",
      "missing at staff 0 measure 0 onset 1: pitch 55",
      "missing at staff 0 measure 0 onset 1: pitch 60",
      "missing at staff 0 measure 0 onset 1: pitch 64",
      "missing at staff 0 measure 0 onset 1: pitch 67",
      "missing at staff 0 measure 0 onset 1: pitch 72",
      "extra at staff 0 measure 1 onset 0: pitch 67",
      "extra at staff 0 measure 1 onset 0: pitch 72",
      "extra at staff 0 measure 1 onset 1/2: pitch 67",
      "extra at staff 0 measure 1 onset 1/2: pitch 72",
      "missing at staff 0 measure 1 onset 1: pitch 48",
      "missing at staff 0 measure 1 onset 1: pitch 55",
      "missing at staff 0 measure 1 onset 1: pitch 60",
      "missing at staff 0 measure 1 onset 1: pitch 64",
      "extra at staff 0 measure 2 onset 0: pitch 67",
      "extra at staff 0 measure 2 onset 0: pitch 72",
      "extra at staff 0 measure 2 onset 1/2: pitch 67",
      "extra at staff 0 measure 2 onset 1/2: pitch 72",
      "missing at staff 0 measure 2 onset 1: pitch 48",
      "missing at staff 0 measure 2 onset 1: pitch 55",
      "missing at staff 0 measure 2 onset 1: pitch 60",
      "missing at staff 0 measure 2 onset 1: pitch 64",
      "extra at staff 0 measure 3 onset 0: pitch 67",
      "extra at staff 0 measure 3 onset 0: pitch 72",
      "extra at staff 0 measure 3 onset 1: pitch 67",
      "extra at staff 0 measure 3 onset 1: pitch 72",
      "extra at staff 1 measure 0 onset 0: pitch 60",
      "extra at staff 1 measure 0 onset 0: pitch 64",
      "extra at staff 1 measure 0 onset 1/2: pitch 60",
      "extra at staff 1 measure 0 onset 1/2: pitch 64",
      "extra at staff 1 measure 0 onset 1: pitch 60",
      "extra at staff 1 measure 0 onset 1: pitch 64",
      "extra at staff 1 measure 1 onset 0: pitch 48",
      "extra at staff 1 measure 1 onset 0: pitch 55",
      "extra at staff 1 measure 1 onset 0: pitch 60",
      "extra at staff 1 measure 1 onset 0: pitch 64",
      "extra at staff 1 measure 1 onset 1/2: pitch 48",
      "extra at staff 1 measure 1 onset 1/2: pitch 55",
      "extra at staff 1 measure 1 onset 1/2: pitch 60",
      "extra at staff 1 measure 1 onset 1/2: pitch 64",
      "extra at staff 1 measure 1 onset 1: pitch 48",
      "extra at staff 1 measure 1 onset 1: pitch 55",
      "extra at staff 1 measure 1 onset 1: pitch 60",
      "extra at staff 1 measure 1 onset 1: pitch 64",
      "extra at staff 1 measure 2 onset 0: pitch 48",
      "extra at staff 1 measure 2 onset 0: pitch 55",
      "extra at staff 1 measure 2 onset 0: pitch 60",
      "extra at staff 1 measure 2 onset 0: pitch 64",
      "extra at staff 1 measure 2 onset 1/2: pitch 48",
      "extra at staff 1 measure 2 onset 1/2: pitch 55",
      "extra at staff 1 measure 2 onset 1/2: pitch 60",
      "extra at staff 1 measure 2 onset 1/2: pitch 64",
      "extra at staff 1 measure 2 onset 1: pitch 48",
      "extra at staff 1 measure 2 onset 1: pitch 55",
      "extra at staff 1 measure 2 onset 1: pitch 60",
      "extra at staff 1 measure 2 onset 1: pitch 64",
      "missing at staff 1 measure 3 onset 0: pitch 67",
      "missing at staff 1 measure 3 onset 0: pitch 72",
      "extra at staff 1 measure 3 onset 1/2: pitch 48",
      "extra at staff 1 measure 3 onset 1/2: pitch 52",
      "extra at staff 1 measure 3 onset 1/2: pitch 55",
      "extra at staff 1 measure 3 onset 1/2: pitch 60",
      "missing at staff 1 measure 3 onset 1: pitch 67",
      "missing at staff 1 measure 3 onset 1: pitch 72",
      "extra at staff 1 measure 3 onset 3/2: pitch 48",
      "extra at staff 1 measure 3 onset 3/2: pitch 52",
      "extra at staff 1 measure 3 onset 3/2: pitch 55",
      "extra at staff 1 measure 3 onset 3/2: pitch 60",
      "missing at staff 2 measure 0 onset 0: pitch 48",
      "missing at staff 2 measure 0 onset 0: pitch 55",
      "missing at staff 2 measure 0 onset 0: pitch 60",
      "missing at staff 2 measure 0 onset 0: pitch 64",
      "missing at staff 2 measure 0 onset 0: pitch 67",
      "missing at staff 2 measure 0 onset 0: pitch 72",
      "missing at staff 2 measure 0 onset 1/2: pitch 60",
      "missing at staff 2 measure 0 onset 1/2: pitch 64",
      "missing at staff 2 measure 0 onset 1/2: pitch 67",
      "missing at staff 2 measure 0 onset 1/2: pitch 72",
      "extra at staff 2 measure 0 onset 1: pitch 48",
      "extra at staff 2 measure 0 onset 1: pitch 55",
      "extra at staff 2 measure 0 onset 1: pitch 67",
      "extra at staff 2 measure 0 onset 1: pitch 72",
      "missing at staff 2 measure 1 onset 0: pitch 48",
      "missing at staff 2 measure 1 onset 0: pitch 55",
      "missing at staff 2 measure 1 onset 0: pitch 60",
      "missing at staff 2 measure 1 onset 0: pitch 64",
      "missing at staff 2 measure 1 onset 0: pitch 67",
      "missing at staff 2 measure 1 onset 0: pitch 72",
      "missing at staff 2 measure 1 onset 1/2: pitch 48",
      "missing at staff 2 measure 1 onset 1/2: pitch 55",
      "missing at staff 2 measure 1 onset 1/2: pitch 60",
      "missing at staff 2 measure 1 onset 1/2: pitch 64",
      "missing at staff 2 measure 1 onset 1/2: pitch 67",
      "missing at staff 2 measure 1 onset 1/2: pitch 72",
      "missing at staff 2 measure 2 onset 0: pitch 48",
      "missing at staff 2 measure 2 onset 0: pitch 55",
      "missing at staff 2 measure 2 onset 0: pitch 60",
      "missing at staff 2 measure 2 onset 0: pitch 64",
      "missing at staff 2 measure 2 onset 0: pitch 67",
      "missing at staff 2 measure 2 onset 0: pitch 72",
      "missing at staff 2 measure 2 onset 1/2: pitch 48",
      "missing at staff 2 measure 2 onset 1/2: pitch 55",
      "missing at staff 2 measure 2 onset 1/2: pitch 60",
      "missing at staff 2 measure 2 onset 1/2: pitch 64",
      "missing at staff 2 measure 2 onset 1/2: pitch 67",
      "missing at staff 2 measure 2 onset 1/2: pitch 72",
      "missing at staff 2 measure 3 onset 1/2: pitch 48",
      "missing at staff 2 measure 3 onset 1/2: pitch 52",
      "missing at staff 2 measure 3 onset 1/2: pitch 55",
      "missing at staff 2 measure 3 onset 1/2: pitch 60",
      "missing at staff 2 measure 3 onset 3/2: pitch 48",
      "missing at staff 2 measure 3 onset 3/2: pitch 52",
      "missing at staff 2 measure 3 onset 3/2: pitch 55",
      "missing at staff 2 measure 3 onset 3/2: pitch 60",
     },
     "MuseScore writes each chord that spans the three staves wholly on one staff (the bass staff, the top one for a bar's third chord, the middle one in measure 4), where ours draws each note on the staff the file names as far as its stem reaches: a stem draws on its own staff and its two neighbours, so a note two staves away sits on the nearest one (the top staff's notes of a chord begun on the bass staff, and the reverse), and a beamed chord stands on its beam's staff (measures 1, 2 and 4: the bass notes on the middle staff).  Ours keeps every chord at the onset the file gives, also on a staff whose own stems start after a gap (MusicXMLImportLegalFiles.ChordsOverTwoStavesKeepTheirOnsetsWhicheverStaffTheyStartOn)."},
    {"71e-TabStaves.xml",
     {
      "changed at staff 0 measure 0 onset 0: pitch 55 -> pitch 67",
      "changed at staff 0 measure 0 onset 1: pitch 76 -> pitch 88",
      "changed at staff 0 measure 0 onset 2: pitch 60 -> pitch 72",
      "changed at staff 0 measure 0 onset 3: pitch 52 -> pitch 64",
      "changed at staff 0 measure 1 onset 0: pitch 44 -> pitch 56",
      "changed at staff 0 measure 1 onset 0: pitch 54 -> pitch 66",
      "changed at staff 0 measure 1 onset 0: pitch 55 -> pitch 67",
      "changed at staff 0 measure 1 onset 1: pitch 50 -> pitch 62",
      "changed at staff 0 measure 1 onset 2: pitch 56 -> pitch 68",
      "changed at staff 0 measure 1 onset 3: pitch 64 -> pitch 76",
      "changed at staff 1 measure 0 onset 0: pitch 63 -> pitch 75",
      "changed at staff 1 measure 0 onset 1: pitch 56 -> pitch 68",
      "changed at staff 1 measure 0 onset 2: pitch 48 -> pitch 60",
      "changed at staff 1 measure 1 onset 0: pitch 66 -> pitch 78",
      "changed at staff 1 measure 1 onset 1: pitch 55 -> pitch 67",
      "changed at staff 1 measure 1 onset 2: pitch 55 -> pitch 67",
      "changed at staff 1 measure 1 onset 3: pitch 42 -> pitch 54",
      "changed at staff 2 measure 0 onset 0: pitch 58 -> pitch 72",
      "changed at staff 2 measure 0 onset 1: pitch 47 -> pitch 59",
      "changed at staff 2 measure 0 onset 3/2: pitch 57 -> pitch 70",
      "changed at staff 2 measure 1 onset 0: pitch 68 -> pitch 80",
      "changed at staff 2 measure 1 onset 1: pitch 62 -> pitch 76",
      "changed at staff 2 measure 1 onset 2: pitch 44 -> pitch 58",
      "changed at staff 2 measure 1 onset 3: pitch 50 -> pitch 62",
      "changed at staff 3 measure 0 onset 0: pitch 59 -> pitch 71",
      "changed at staff 3 measure 0 onset 1/2: pitch 38 -> pitch 52",
      "changed at staff 3 measure 0 onset 1/2: pitch 43 -> pitch 57",
      "changed at staff 3 measure 0 onset 1/2: pitch 45 -> pitch 57",
      "changed at staff 3 measure 0 onset 1/2: pitch 45 -> pitch 57",
      "changed at staff 3 measure 0 onset 1/2: pitch 50 -> pitch 62",
      "changed at staff 3 measure 1 onset 0: pitch 62 -> pitch 76",
      "changed at staff 3 measure 1 onset 1: pitch 50 -> pitch 62",
      "changed at staff 3 measure 1 onset 2: pitch 45 -> pitch 57",
      "changed at staff 3 measure 1 onset 3: pitch 38 -> pitch 52",
      "changed at staff 4 measure 0 onset 0: pitch 43 -> pitch 55",
      "changed at staff 4 measure 0 onset 1: pitch 28 -> pitch 40",
      "changed at staff 4 measure 0 onset 2: pitch 38 -> pitch 50",
      "changed at staff 4 measure 0 onset 3: pitch 46 -> pitch 58",
      "changed at staff 4 measure 1 onset 0: pitch 33 -> pitch 45",
      "changed at staff 4 measure 1 onset 1: pitch 33 -> pitch 45",
      "changed at staff 4 measure 1 onset 2: pitch 33 -> pitch 45",
      "changed at staff 4 measure 1 onset 3: pitch 33 -> pitch 45",
      "changed at staff 5 measure 0 onset 0: pitch 63 -> pitch 58",
      "changed at staff 5 measure 0 onset 1: pitch 50 -> pitch 45",
      "changed at staff 5 measure 0 onset 2: pitch 62 -> pitch 59",
      "changed at staff 5 measure 1 onset 0: pitch 55 -> pitch 50",
      "changed at staff 5 measure 1 onset 1: pitch 67 -> pitch 40",
      "changed at staff 5 measure 1 onset 2: pitch 67 -> pitch 40",
      "changed at staff 5 measure 1 onset 3: pitch 67 -> pitch 40",
      "changed at staff 6 measure 0 onset 0: pitch 61 -> pitch 71",
      "changed at staff 6 measure 0 onset 1: pitch 49 -> pitch 58",
      "changed at staff 6 measure 0 onset 2: pitch 69 -> pitch 78",
      "changed at staff 6 measure 0 onset 3: pitch 64 -> pitch 74",
      "changed at staff 6 measure 1 onset 0: pitch 62 -> pitch 71",
      "changed at staff 6 measure 1 onset 1: pitch 53 -> pitch 62",
      "changed at staff 6 measure 1 onset 2: pitch 43 -> pitch 52",
      "changed at staff 6 measure 1 onset 3: pitch 48 -> pitch 57",
      "changed at staff 7 measure 0 onset 0: pitch 88 -> pitch 69",
      "changed at staff 7 measure 0 onset 1: pitch 71 -> pitch 59",
      "changed at staff 7 measure 0 onset 2: pitch 60 -> pitch 50",
      "changed at staff 7 measure 0 onset 3: pitch 64 -> pitch 45",
      "changed at staff 7 measure 1 onset 0: pitch 60 -> pitch 50",
      "changed at staff 7 measure 1 onset 1: pitch 60 -> pitch 50",
      "changed at staff 7 measure 1 onset 2: pitch 60 -> pitch 50",
      "changed at staff 7 measure 1 onset 3: pitch 60 -> pitch 50",
     },
     "Tablature notes sound by string and fret under the model's standard tuning (staff-tuning is not read), an octave above the written pitch."},
    {"73a-Percussion.xml",
     {
      "changed at staff 1 measure 0 onset 0: pitch 76 -> pitch 74",
      "changed at staff 1 measure 0 onset 3: pitch 72 -> pitch 51",
      "changed at staff 1 measure 1 onset 0: pitch 74 -> pitch 53",
      "changed at staff 2 measure 0 onset 0: pitch 65 -> pitch 51",
      "changed at staff 2 measure 0 onset 3: pitch 65 -> pitch 51",
      "changed at staff 2 measure 1 onset 0: pitch 64 -> pitch 49",
     },
     "Percussion notes: the model gives the drum set's key for a display position, MuseScore's writing its display step and octave."},
};
// clang-format on

constexpr unsigned kCompared = kNoteStaff | kNoteMeasure | kNoteOnset | kNotePitch;

// Grace notes of one staff's measure in their order: each grace chord (the
// notes written at one place) gets its rank as its onset, so that the two
// readings' grace notes pair by staff, measure, order and pitch.
std::vector<ScoreNote> RankGraces(std::vector<std::pair<ScoreNote, int>> graces)
{
    std::stable_sort(graces.begin(), graces.end(), [](const auto& a, const auto& b) {
        if (a.first.staff != b.first.staff)
            return a.first.staff < b.first.staff;
        if (a.first.measure != b.first.measure)
            return a.first.measure < b.first.measure;
        if (a.first.onset != b.first.onset)
            return a.first.onset < b.first.onset;
        return a.second < b.second;
    });
    std::vector<ScoreNote> ranked;
    int rank = 0;
    for (std::size_t i = 0; i < graces.size(); ++i) {
        const ScoreNote& note = graces[i].first;
        if (i > 0) {
            const ScoreNote& before = graces[i - 1].first;
            if (before.staff != note.staff || before.measure != note.measure)
                rank = 0;
            else if (before.onset != note.onset || graces[i - 1].second != graces[i].second)
                ++rank;
        }
        ScoreNote key = note;
        key.onset = QuarterTime::Of(rank, 1);
        ranked.push_back(key);
    }
    return ranked;
}

// Our grace notes in their order: per staff and measure the grace events by
// their place in the measure (the model's time positions of grace events
// follow conventions of their own), each event's notes ranked together.
std::vector<ScoreNote> OurGracesInOrder(const CScore& score)
{
    std::vector<ScoreNote> graces;
    int staffIndex = 0;
    for (int p = 0; p < score.GetPartCount(); ++p) {
        const CSystemManager* manager = score.GetPart(p) != nullptr ? score.GetPart(p)->GetSystemManager() : nullptr;
        if (manager == nullptr)
            continue;
        for (int s = 0; s < manager->GetNumOfStaffs(); ++s, ++staffIndex) {
            const CStaff* staff = manager->GetStaffRef(s);
            for (int m = 0; staff != nullptr && m < staff->GetNumOfMeasures(); ++m) {
                const CMeasure* measure = staff->GetMeasure(m);
                if (measure == nullptr)
                    continue;
                std::vector<const CVerticalEventChunk*> events;
                for (const CMeasureChunk* chunk : measure->GetChunks())
                    if (chunk->GetType() == CVerticalEventChunk::kType &&
                        static_cast<const CVerticalEventChunk*>(chunk)->GetGraceType() != kGraceNone)
                        events.push_back(static_cast<const CVerticalEventChunk*>(chunk));
                std::stable_sort(events.begin(), events.end(), [](const auto* a, const auto* b) {
                    return a->GetLogicalPos() < b->GetLogicalPos();
                });
                int rank = 0;
                for (const CVerticalEventChunk* event : events) {
                    bool any = false;
                    for (const CDurationChunk* chunk : event->GetVoices()) {
                        if (chunk == nullptr || chunk->GetType() != CStemChunk::kType)
                            continue;
                        for (const CNoteChunk* head : static_cast<const CStemChunk*>(chunk)->GetNotes().GetList()) {
                            ScoreNote note;
                            note.staff = staffIndex;
                            note.measure = m;
                            note.onset = QuarterTime::Of(rank, 1);
                            note.pitch = head->GetMidiPitch(false);
                            note.grace = true;
                            graces.push_back(note);
                            any = true;
                        }
                    }
                    rank += any ? 1 : 0;
                }
            }
        }
    }
    return graces;
}

// The differences between MuseScore's reading and ours: one line per note
// as CompareNotes gives them, grace notes marked "grace" with their order
// in place of their onset.
std::vector<std::string> CompareReadings(const MusicXmlReading& theirs, const CScore& score)
{
    const std::vector<ScoreNote> ours = NotesOf(score);
    std::vector<ScoreNote> theirNotes;
    std::vector<ScoreNote> ourNotes;
    std::vector<std::pair<ScoreNote, int>> theirGraces;
    for (std::size_t i = 0; i < theirs.notes.size(); ++i) {
        if (theirs.notes[i].grace)
            theirGraces.emplace_back(theirs.notes[i], theirs.chords[i]);
        else
            theirNotes.push_back(theirs.notes[i]);
    }
    for (const ScoreNote& note : ours)
        if (!note.grace)
            ourNotes.push_back(note);
    std::vector<std::string> lines = CompareNotes(theirNotes, ourNotes, kCompared);
    for (const std::string& line : CompareNotes(RankGraces(theirGraces), OurGracesInOrder(score), kCompared))
        lines.push_back("grace " + line);
    return lines;
}

std::string Listed(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "    \"" + line + "\",\n";
    return text.empty() ? "    (none)\n" : text;
}

class MuseScoreReading : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_files = MusicXMLSuiteFiles();
        if (s_files.isEmpty()) {
            s_skip = "no MusicXML suite at " + MusicXMLSuiteFolder().path().toStdString();
            return;
        }
        const QString program = FindMuseScore();
        if (program.isEmpty()) {
            s_skip = "MuseScore 3 (mscore3) is not installed";
            return;
        }
        s_dir = new QTemporaryDir;
        if (!s_dir->isValid()) {
            s_skip = "no temporary folder";
            return;
        }
        // One job for the whole suite: MuseScore starts once.
        std::vector<std::pair<QString, QString>> conversions;
        const QDir suite = MusicXMLSuiteFolder();
        for (const QString& name : s_files)
            conversions.emplace_back(suite.absoluteFilePath(name), ConvertedPath(name));
        const ProgramRun run = RunMuseScoreJob(program, conversions, s_dir->path(), kMuseScoreTimeLimitSeconds);
        if (!run.finished) {
            s_failure = run.failure;
            return;
        }
        s_log = run.output;
    }

    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        if (!s_skip.empty())
            GTEST_SKIP() << s_skip;
        ASSERT_TRUE(s_failure.empty()) << s_failure;
    }

    static QString ConvertedPath(const QString& name)
    {
        return s_dir->filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".musicxml"));
    }

    static QStringList s_files;
    static QTemporaryDir* s_dir;
    static std::string s_skip;
    static std::string s_failure;
    static std::string s_log;
};

QStringList MuseScoreReading::s_files;
QTemporaryDir* MuseScoreReading::s_dir = nullptr;
std::string MuseScoreReading::s_skip;
std::string MuseScoreReading::s_failure;
std::string MuseScoreReading::s_log;

TEST_F(MuseScoreReading, EveryFileReadsAsMuseScoreReadsItUpToTheListedDifferences)
{
    std::map<std::string, const ExpectedDifferences*> expected;
    for (const ExpectedDifferences& entry : kExpected)
        expected[entry.file] = &entry;
    int compared = 0;
    for (const QString& name : s_files) {
        const std::string file = name.toStdString();
        SCOPED_TRACE(file);
        // MuseScore fails a file when it writes nothing or a document that
        // is not well-formed.
        MusicXmlReading theirs;
        std::string error = "no file written";
        const bool converted = QFile::exists(ConvertedPath(name)) &&
                               ReadMusicXmlNotesFromFile(ConvertedPath(name), theirs, error);
        EXPECT_EQ(converted, kMuseScoreFails.count(file) == 0)
            << (converted ? "MuseScore reads a file listed as failing" : "MuseScore fails it: " + error);
        if (!converted)
            continue;
        CSyncProgressScope sync;
        CQuillatone4Doc doc;
        auto* score = new CScore;
        doc.SetScore(score);
        const QByteArray path = QFile::encodeName(MusicXMLSuiteFolder().absoluteFilePath(name));
        if (!CreateScoreFromMusicXML(score, &doc, CString(path.constData()))) {
            ADD_FAILURE() << "our import refuses the file";
            continue;
        }
        ++compared;
        const std::vector<std::string> lines = CompareReadings(theirs, *score);
        const auto entry = expected.find(file);
        const std::vector<std::string> wanted = entry != expected.end() ? entry->second->lines
                                                                       : std::vector<std::string>();
        EXPECT_EQ(lines, wanted) << "differences (MuseScore's reading -> ours):\n"
                                 << Listed(lines) << "listed:\n"
                                 << Listed(wanted);
    }
    EXPECT_EQ(compared + static_cast<int>(kMuseScoreFails.size()), s_files.size());
}

// The table speaks of suite files only, once each, always with a reason.
TEST_F(MuseScoreReading, TheTableOfDifferencesNamesSuiteFilesOnce)
{
    std::set<std::string> seen;
    for (const ExpectedDifferences& entry : kExpected) {
        SCOPED_TRACE(entry.file);
        EXPECT_TRUE(s_files.contains(QString::fromUtf8(entry.file)));
        EXPECT_TRUE(seen.insert(entry.file).second) << "listed twice";
        EXPECT_FALSE(entry.lines.empty());
        EXPECT_GT(std::string(entry.reason).size(), 10u);
    }
    for (const std::string& file : kMuseScoreFails)
        EXPECT_TRUE(s_files.contains(QString::fromStdString(file))) << file;
}

} // namespace
} // namespace test
} // namespace qn
