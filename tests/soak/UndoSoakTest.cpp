// The long run of random recorded edits undone and redone: many seeds of
// many edits with every kind of edit, with the score's MIDI twin linked (its
// played file is compared after every undo and redo too; QN_UNDO_MIDI=0
// leaves it out).  ctest runs a short form (a few seeds of a few edits, set
// in its command); run build/bin/qn_undo_soak alone for the long one.
// QN_UNDO_SEEDS sets the number of seeds (from QN_UNDO_FIRST_SEED, 1 by
// default; without either, a few later seeds that once failed follow the
// first 24) and QN_UNDO_EDITS the edits of each; QN_UNDO_SEED runs one seed
// with QN_UNDO_EDITS and QN_UNDO_KINDS as in the short run (QN_UNDO_CLASSES=1
// lists the operation classes it made).
#include "../score/Operations/RandomEditHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <vector>

namespace qn {
namespace {

using namespace test;

int EnvOr(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

TEST(RandomUndoSoak, ManySeedsOfManyEdits)
{
    RandomUndoOptions options;
    options.edits = 1000;
    options.loadEvery = 50;
    options.reloadExact = true;
    options.midi = true;
    if (OptionsFromEnvironment(options)) {
        const RandomUndoResult result = RunRandomUndo(options);
        EXPECT_TRUE(result.passed) << result.failure;
        if (EnvOr("QN_UNDO_CLASSES", 0) != 0)
            for (const std::string& name : result.operations)
                std::cout << "class " << name << '\n';
        return;
    }
    const int first = EnvOr("QN_UNDO_FIRST_SEED", 1);
    const int seeds = EnvOr("QN_UNDO_SEEDS", 24);
    std::vector<int> run;
    for (int seed = first; seed < first + seeds; ++seed)
        run.push_back(seed);
    // Without a range asked for, seeds past the first ones that once failed
    // too: a paste of a multi-measure rest system holding tied notes (95,
    // 135, 163), the undo of a barline's deletion (52, 56) and of a staff's
    // insertion (77, 155) that left the twins of notes whose notation tells
    // no pitch playing the pitch read meanwhile; the copy of a pedal mark
    // moved by a respacing after its staff's events (119), an accent on a
    // tied-to note after an edit of the chain's first measure (76), a
    // fermata's tempos after the undo of a barline's deletion (79, 101), a
    // new tuplet on an ossia staff in a system as long as its content (66),
    // a tenuto's continuation left by its note's undo (139), a tied chain
    // moved off a staff whose clef tells no pitch (159), a fermata before a
    // tempo mark re-timed in the action's run (131), a tempo line over a
    // system made longer (184), a tenuto on a note whose tied note was
    // deleted (176), a pedal's copy left on a staff below an unclosed
    // grand staff by the undo of a bracketing (188) and a fermata that read
    // its tempo past another fermata moved by a stem's deletion (91); and
    // syllables typed after presses in tight rows whose event columns
    // overlap (210), on a staff laid out again but not yet painted (212), or
    // under a staff whose notes reach down to the next one (222), a
    // dynamic mark's new volume for the notes before a later mark of its
    // measure (239); and syllables typed after presses on a stem under
    // another event's head, on one of several overlapping heads, under a
    // head inside a neighbour's stem reach, or on a staff's own stem under
    // a ledger head of the staff above (34, 58, 61, 74, 92, 99, 112, 128,
    // 136, 144, 157, 161, 169, 190); and the undo of an accidental on a
    // note whose stem a vertical alignment had joined to an event before a
    // clef (67); a two-note tremolo's strokes made again for the other note
    // of the pair on the instrument they had (42), and a note tied from a
    // trilled note of another voice converted again alone (177), or tied on
    // again while the trill's strokes stayed as they were (126, 198); the
    // tied pieces of a chord held past its barline laid out again in
    // another order than a fresh conversion's (136 again); and the undo of
    // a take written back that left a note whose notation tells no pitch,
    // copied while its twin was gone, without the pitch it played (46), of a
    // system's removal that gave a note drawn on the staff above back with
    // the pitch read there once that staff's measure was emptied (21), and
    // an arpeggio's chord whose note a tie no longer reached, struck but not
    // spread (37); and takes written into a multi-measure rest, whose notes
    // and rests piled up at the end of the rest's one measure (199, 204,
    // 222 again, 384); and a tenuto's spill over a barline onto a note of
    // the same pitch, which stayed or went with a mark of the measure after
    // coming or going (3), or was not laid out again into a system appended
    // behind it (61, 65), a long note's later pieces left to sound on their
    // own once a system it passed through went (102), and a note whose
    // notation tells no pitch that took a clef's reading while a paste
    // inserted a copy of its system before it (114).
    // Syllables typed after presses on heads laid out before the start of
    // a system made narrower than its content (64, 68), under or over a
    // staff on the line of a stem that ends short of the press or is drawn
    // on the neighbour staff (36, 93), halfway along a stem drawn down onto
    // the next staff (110), and on a head of a system laid out past the
    // paper's side (181).
    // The undo of a staff's deletion that gave a note drawn on it back its
    // untold pitch while the restored measures' clef walks still waited
    // (303), and a pedal controller's new value given in its event's
    // dialog that left its twin out of the order of the pedals of its
    // moment (351).
    // A take past the score's end written into the twin's system beyond
    // it, a tremolo stroke's pieces past an overfull measure piling up, and
    // a tremolo between chords left on other notes by the undo of a note's
    // deletion (315).
    // A syllable typed after a press under a staff of a system taller than
    // its page, where the next page's paper covers the staff (342).
    // An accented note moved off the end of a tie, whose loudness stayed on
    // the chain's first note in the measure before (419), and a press on a
    // stem where it crosses the next staff's lines, which is a press on
    // that staff (486): the syllable road presses a stem drawn wholly on
    // another staff's band where it is drawn, and leaves a stem whose press
    // would land on another staff's lines.
    // Two voices' stems of one moment beamed together, put back in the
    // other order by the undo of their system's removal (520), and a
    // syllable typed after a press on a head of a line laid out above its
    // page's top, drawn over the page before (558); a key signature's
    // value written back through the event list, whose event the
    // notation's conversion made anew (762).
    // A controller of the score moved onto its measure's start, listed
    // before the staff's name there until a later undo listed it after
    // (525), and the steps of two tempo lines at one moment made again by
    // the groups of a note's measure run without the tempo measure of its
    // system, which settles them (635).  The redo of a system's removal
    // under an octave line, whose notes' twins must be set up as its atoms
    // run, not held back to its end (738).
    // An arpeggiated chord with a syllable under it, moved into the system
    // before by a barline's deletion and back by its undo, whose arpeggio
    // kept none of the notes' new twins and played the chord unspread (943),
    // and a syllable typed after a press on a ledger head between two
    // staves, where the lower staff's stem reaches up nearer its lines
    // (1368).  A note tied on from a note drawn on the staff below, whose
    // untold pitch a clef edit there did not keep (1420), and two heads of
    // one place split into two voices, left spelled in their old order
    // until a cut's undo spelled their measure again (1437).
    // A syllable typed after the pointer came across a staff's lines where
    // only a long stem of a staff of the line above reached them, which
    // made that staff current and gave it the syllable (1528); a note moved
    // past a clef that tells its pitch, whose undo left it playing the
    // written pitch instead of the one its twin played (1649); a snapping
    // of controllers past their measure's end onto a grid longer than the
    // measure, which moved them on into a new system without end (1658);
    // and syllables typed after presses on heads drawn on the band of the
    // staff above (1730, 1760).  A syllable typed after a press on a head
    // drawn on the band of the staff above from a line's top staff, over a
    // head of the line above's last staff (559), and the undo of an
    // event's deletion that showed again an event hidden with it, laid out
    // on its own line only, which left the later lines' starts where the
    // line without it had put them (1119).
    // The undo of a stem's deletion in a system not locked to its time
    // signature, laid out from that system only, left its twin as long as
    // before the undo, and the systems after it starting late (1550).
    // An ossia note moved past a tuplet's begin marker, which stayed out of
    // the tuplet, so that its system, not locked to its time signature,
    // kept its length and the drum track's clicks their old places (1928),
    // and a new value for a note of an ossia bracketed with the staff
    // above, whose pedal's copies on that staff kept the release at the
    // time the ossia's next event had before (1921); the first of these
    // mends gave back seed 1993 too.
    // A snap of a track moved a note a trill had added, whose new end
    // brought a system: that system's working-out made the trill's notes
    // again and deleted the note the move still held (1667, seen after
    // 1606-1666 in one process, or alone under AddressSanitizer).
    // A tenuto's spill over two barlines whose piece at the first gave way
    // to a note of the same pitch, which left the pieces after it behind:
    // one of no length, in a multi-measure rest system of no length, stayed
    // beside the piece made again with its identifier (2218); and a
    // measure emptied under a note drawn on it from the next staff, by a
    // cut or its staff taken out of the line, which left the note spelled
    // by the clef that went until its save asked for the clef (2369, 2174).
    // A fermata ending where an empty system not held to its metre stood,
    // which kept giving back the tempo of the system after it once a note
    // made the empty system last (1970), and a head added to a trilled
    // chord held on by a tenuto, whose continuations over the barline came
    // in the order the notes had joined the tenuto, the new one first, not
    // in the chord's (1851).
    // A syllable typed after a press on a head of a staff hanging past its
    // page's bottom and side, off every paper beside the next page, which
    // gave the press to that page (2709); and a press under the staff at a
    // moment where two events of the measure stand in one column (2733).
    // A note sounding on past the end of a score whose last system had no
    // length, laid out by the undo of a system appended after it into the
    // systems past the end that the appended one had needed, which cut it
    // short (2888); a tie over the barline of a system played as long as
    // its content, kept when another staff's edit made the system longer
    // than the tied note (3122); and a syllable typed after a press on a
    // head hung on ledger lines far below its staff, nearer the next
    // line's top staff, which is a press on that staff (3235).
    // A tie chain whose last note took the end while the note before it
    // still sounded, kept after the conversion made that note play for no
    // time too (3692).  Two voices of one event on a line, one flat and one
    // sharp, whose stems swapped slots: the spelling stayed as the old
    // order had left it (3906).
    if (std::getenv("QN_UNDO_FIRST_SEED") == nullptr && std::getenv("QN_UNDO_SEEDS") == nullptr)
        for (int seed : {3,   21,  34,  36,  37,  42,  46,  52,  56,  58,  61,  64,  65,  66,  67,  68,  74,  76,
                         77,  79,  91,  92,  93,  95,  99,  101, 102, 110, 112, 114, 119, 126, 128, 131, 135, 136,
                         139, 144, 155, 157, 159, 161, 163, 169, 176, 177, 181, 184, 188, 190, 198, 199, 204, 210,
                         212, 222, 239, 303, 315, 342, 351, 384, 419, 486, 520, 525, 558, 635, 738, 762, 943, 1368,
                         1420, 1437, 1528, 1649, 1658, 1730, 1760, 559, 1119, 1550, 1928, 1921, 1993, 1667,
                         2218, 2369, 2174, 1970, 1851, 2709, 2733, 2888, 3122, 3235, 3692,
                         3906})
            run.push_back(seed);
    int failed = 0;
    for (const int seed : run) {
        options.seed = static_cast<uint32_t>(seed);
        const RandomUndoResult result = RunRandomUndo(options);
        std::cout << "seed " << seed << ": " << (result.passed ? "exact" : "FAILED") << ", " << result.recorded
                  << " edits recorded, " << result.refused << " refused" << std::endl;
        if (!result.passed) {
            ++failed;
            ADD_FAILURE() << result.failure;
        }
    }
    EXPECT_EQ(failed, 0);
}

} // namespace
} // namespace qn
