// Random recorded edits on a two-staff, three-system score, undone and
// redone step by step against whole saves.  A run is fixed by its seed, its
// number of edits and the kinds of edit it may pick, so that a failure can
// be run again and narrowed (fewer edits, fewer kinds).
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qn {
class CMidiParam;
class COperation;
}

namespace qn::test {

struct RandomUndoOptions
{
    uint32_t seed = 1;
    int edits = 200;                 // recorded edits to make (refused ones do not count)
    std::vector<std::string> kinds;  // names of the kinds it may pick; empty: every kind
    bool interleave = true;          // undo and redo a few steps now and then between edits
    int loadEvery = 25;              // load the save back every so many steps (0: never)
    bool reloadExact = false;        // a save loaded back twice must give the same bytes
    bool midi = false;               // a MIDI twin linked to the score; its played file is compared too
    bool fresh = false;              // with midi: after every edit, undo and redo the twin's played file
                                     // against that of a twin converted afresh from the save
    bool changeCounts = false;       // with midi: after every edit, undo and redo, a MIDI measure whose
                                     // events differ from before has a new change count
    bool recognizedStart = false;    // the score starts as the recognizer leaves it in a file: marked as
                                     // laid out like its scans, with a slur whose extra flag is set
    std::vector<std::string> alsoKinds;  // with every kind: kinds that otherwise run only when named
};

struct RandomUndoResult
{
    bool passed = true;
    int recorded = 0;          // edits that recorded an action
    int refused = 0;           // edits the model refused (nothing recorded)
    std::string failure;       // what differed, with the seed and the steps so far
    std::set<std::string> operations;  // the classes of the operations made (recorded, or undoing them)
};

// The names of every kind of edit a run can make.
std::vector<std::string> AllEditKinds();

// The kinds named by a list such as "note+,slur,tie" (only those) or
// "-slur,-tie" (all but those); "" or "all" for every kind.  Unknown names
// go to `unknown`.
std::vector<std::string> ParseEditKinds(const std::string& list, std::vector<std::string>* unknown = nullptr);

// A new value for the event dialog's parameter, drawn through `uniform`
// (a whole number from low to high): bytes, a text, a length, a time within
// the track's measures, a row of its list or a number in its bounds; what
// it set, as text.
std::string ChooseMidiParamValue(CMidiParam& param, const std::function<int(int, int)>& uniform);

// The class name of an operation ("COpNoteIns"), without its namespace.
std::string OperationClassName(const COperation& operation);

// One run: edits on a fresh score, with checks after every undo and redo.
RandomUndoResult RunRandomUndo(const RandomUndoOptions& options);

// The options of the environment (QN_UNDO_SEED, QN_UNDO_EDITS,
// QN_UNDO_KINDS, QN_UNDO_INTERLEAVE, QN_UNDO_LOAD_EVERY,
// QN_UNDO_RELOAD_EXACT, QN_UNDO_MIDI, QN_UNDO_FRESH, QN_UNDO_CHANGE_COUNTS,
// QN_UNDO_RECOGNIZED, QN_UNDO_ALSO=kinds joined to every kind) over the
// defaults given; true when QN_UNDO_SEED was set.  QN_UNDO_DUMP=prefix writes the
// two saves of a failed comparison to prefix.now.enf and prefix.expected.enf
// (and, when an edit's twin differs from a fresh conversion, the save the
// edit started from to prefix.before.enf); where the played files differ,
// the twin's model and that of a fresh conversion go beside them as text
// (prefix.now.txt or prefix.live.txt, and prefix.fresh.txt).
bool OptionsFromEnvironment(RandomUndoOptions& options);

} // namespace qn::test
