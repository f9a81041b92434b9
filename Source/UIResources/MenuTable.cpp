#include "UIResources/MenuTable.h"

#include "UIResources/StringTable.h"

#include <QtCore/QCoreApplication>

#include <cstddef>

namespace qn {

namespace {

using Node = MenuNode;
using Nodes = std::vector<Node>;

// The tables are rows, one per menu node, in menu order.  A row's depth says
// where it hangs: each row at depth d + 1 after a Menu row at depth d is one of
// that menu's entries.
enum class RowKind : unsigned char
{
    Item,       // a command: id is its identifier
    Separator,  // a separator
    Menu,       // a sub-menu whose entries follow
    PopupOf,    // a sub-menu filled from popup id of the popup table
    Shared,     // the rows of shared block id, at this row's depth
    Caption,    // the item with command id of the shared block just before reads text instead
    About,      // the about item (command id), whose caption is composed
};

struct MenuRow
{
    int depth;
    RowKind kind;
    unsigned int id;
    const char* text;  // untranslated; translated in the context "QObject"
};

struct MenuRows
{
    const MenuRow* rows;
    size_t count;
};

template <size_t N>
constexpr MenuRows RowsOf(const MenuRow (&rows)[N])
{
    return {rows, N};
}

// Shared blocks, by their place in kSharedBlocks.
enum SharedBlock : unsigned int
{
    kNewMenuBlock,
    kScanMenuBlock,
    kTileMenuBlock,
    kShortPlaybackMenuBlock,
    kHelpMenuBlock,
    kFileMenuEndBlock,
    kShortWindowMenuBlock,
    kTransportPlaybackMenuBlock,
    kDocumentFileStartBlock,
    kPlaybackEndBlock,
    kTransportPlaybackItemsBlock,
    kMidiFileMenuBlock,
    kMidiEditStartBlock,
    kMidiEditMenuBlock,
    kSnapItemsBlock,
    kMidiSyncItemsBlock,
    kSnapMenuBlock,
};

// --- Menus that several bars share -----------------------------------------

// The first entry of every "File" menu.
constexpr MenuRow kNewMenu[] = {
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&New")},
    {1, RowKind::Item, 57600, QT_TRANSLATE_NOOP("QObject", "New E&NF...")},
    {1, RowKind::Item, 32923, QT_TRANSLATE_NOOP("QObject", "New &MIDI")},
    {0, RowKind::Item, 33230, QT_TRANSLATE_NOOP("QObject", "Score &Structure...")},
};

// Scanning, in the "File" menus of the main window, score and image bars.
constexpr MenuRow kScanMenu[] = {
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Scan Music")},
    {1, RowKind::Item, 32867, QT_TRANSLATE_NOOP("QObject", "&Acquire...")},
    {1, RowKind::Item, 32868, QT_TRANSLATE_NOOP("QObject", "&Select Scanner...")},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "Choose &Interface")},
    {2, RowKind::Item, 32949, QT_TRANSLATE_NOOP("QObject", "&Quillatone's")},
    {2, RowKind::Item, 32950, QT_TRANSLATE_NOOP("QObject", "&Your Scanner's")},
};

// Window tiling, in every long "Window" menu.
constexpr MenuRow kTileMenu[] = {
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Tile")},
    {1, RowKind::Item, 57651, QT_TRANSLATE_NOOP("QObject", "&Horizontally")},
    {1, RowKind::Item, 57652, QT_TRANSLATE_NOOP("QObject", "&Vertically")},
    {1, RowKind::Item, 57649, QT_TRANSLATE_NOOP("QObject", "&Smart")},
};

// The end of every playback menu.
constexpr MenuRow kPlaybackEnd[] = {
    {0, RowKind::Item, 22433, QT_TRANSLATE_NOOP("QObject", "Playback &Setup...")},
    {0, RowKind::Item, 22475, QT_TRANSLATE_NOOP("QObject", "Audio Units &Chain...")},
    {0, RowKind::Item, 22474, QT_TRANSLATE_NOOP("QObject", "&Metronome Settings...")},
    {0, RowKind::Item, 22444, QT_TRANSLATE_NOOP("QObject", "MIDI Panic")},
    {0, RowKind::Separator, 0, ""},
    {0, RowKind::Item, 22445, QT_TRANSLATE_NOOP("QObject", "Jukebox...")},
    {0, RowKind::Item, 33231, QT_TRANSLATE_NOOP("QObject", "Record into &Track...")},
};

// The playback menu of the bars without a transport.
constexpr MenuRow kShortPlaybackMenu[] = {
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "Playback")},
    {1, RowKind::Shared, kPlaybackEndBlock, nullptr},
};

// The last menu of every bar; the main window's bar renames its factory-settings item.
constexpr MenuRow kHelpMenu[] = {
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Help")},
    {1, RowKind::Item, 64773, QT_TRANSLATE_NOOP("QObject", "Quick-keys Map PDF")},
    {1, RowKind::Item, 335, QT_TRANSLATE_NOOP("QObject", "Quillatone User Guide")},
    {1, RowKind::Item, 336, QT_TRANSLATE_NOOP("QObject", "Check for &Updates...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 64526, QT_TRANSLATE_NOOP("QObject", "Revert to Factory Settings...")},
    {1, RowKind::About, 57664, nullptr},
};

// The end of every "File" menu: the place of the recent-file list and Quit.
constexpr MenuRow kFileMenuEnd[] = {
    {0, RowKind::Item, 57616, QT_TRANSLATE_NOOP("QObject", "Recent ENF Files")},
    {0, RowKind::Separator, 0, ""},
    {0, RowKind::Item, 57665, QT_TRANSLATE_NOOP("QObject", "Quit Quillatone")},
};

// The start of the "File" menu of the document windows' bars.
constexpr MenuRow kDocumentFileStart[] = {
    {0, RowKind::Shared, kNewMenuBlock, nullptr},
    {0, RowKind::Item, 57601, QT_TRANSLATE_NOOP("QObject", "&Open...")},
    {0, RowKind::Item, 57602, QT_TRANSLATE_NOOP("QObject", "&Close")},
    {0, RowKind::Item, 57603, QT_TRANSLATE_NOOP("QObject", "&Save")},
    {0, RowKind::Item, 57604, QT_TRANSLATE_NOOP("QObject", "Save &As...")},
};

// The "Window" menu of the bars other than the score's.
constexpr MenuRow kShortWindowMenu[] = {
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Window")},
    {1, RowKind::Item, 32899, QT_TRANSLATE_NOOP("QObject", "Task Window...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 57650, QT_TRANSLATE_NOOP("QObject", "&Cascade")},
    {1, RowKind::Shared, kTileMenuBlock, nullptr},
    {1, RowKind::Item, 64309, QT_TRANSLATE_NOOP("QObject", "Tabbed View")},
};

// The entries of the playback menu of the bars with a transport.
constexpr MenuRow kTransportPlaybackItems[] = {
    {0, RowKind::Item, 32881, QT_TRANSLATE_NOOP("QObject", "Set Play &Range...")},
    {0, RowKind::Separator, 0, ""},
    {0, RowKind::Item, 32869, QT_TRANSLATE_NOOP("QObject", "&Play\tSpace")},
    {0, RowKind::Item, 32870, QT_TRANSLATE_NOOP("QObject", "&Stop")},
    {0, RowKind::Item, 32871, QT_TRANSLATE_NOOP("QObject", "&Rewind\t,")},
    {0, RowKind::Separator, 0, ""},
    {0, RowKind::Item, 32872, QT_TRANSLATE_NOOP("QObject", "&Playback console...")},
    {0, RowKind::Item, 32935, QT_TRANSLATE_NOOP("QObject", "Floating &Mini-Console...")},
    {0, RowKind::Shared, kPlaybackEndBlock, nullptr},
};

// The playback menu of the bars with a transport (the MIDI views' bar
// captions it "&Playback").
constexpr MenuRow kTransportPlaybackMenu[] = {
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "Playback")},
    {1, RowKind::Shared, kTransportPlaybackItemsBlock, nullptr},
};

// The "File" menu of the MIDI bars.
constexpr MenuRow kMidiFileMenu[] = {
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&File")},
    {1, RowKind::Shared, kDocumentFileStartBlock, nullptr},
    {1, RowKind::Item, 64719, QT_TRANSLATE_NOOP("QObject", "Save as MP3...")},
    {1, RowKind::Item, 34112, QT_TRANSLATE_NOOP("QObject", "Save as WAV...")},
    {1, RowKind::Item, 34113, QT_TRANSLATE_NOOP("QObject", "Save as AIFF...")},
    {1, RowKind::Item, 32899, QT_TRANSLATE_NOOP("QObject", "Task Window...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Shared, kFileMenuEndBlock, nullptr},
};

// The "Edit" menu of the MIDI bars up to its last separator.
constexpr MenuRow kMidiEditStart[] = {
    {0, RowKind::Item, 57643, QT_TRANSLATE_NOOP("QObject", "&Undo")},
    {0, RowKind::Item, 57644, QT_TRANSLATE_NOOP("QObject", "&Redo")},
    {0, RowKind::Separator, 0, ""},
    {0, RowKind::Item, 22458, QT_TRANSLATE_NOOP("QObject", "S&elect...")},
    {0, RowKind::Item, 57642, QT_TRANSLATE_NOOP("QObject", "Select A&ll")},
    {0, RowKind::Item, 57635, QT_TRANSLATE_NOOP("QObject", "Cu&t")},
    {0, RowKind::Item, 57634, QT_TRANSLATE_NOOP("QObject", "&Copy")},
    {0, RowKind::Item, 57637, QT_TRANSLATE_NOOP("QObject", "&Paste")},
    {0, RowKind::Item, 22457, QT_TRANSLATE_NOOP("QObject", "Paste &Special...")},
    {0, RowKind::Item, 57632, QT_TRANSLATE_NOOP("QObject", "&Delete")},
    {0, RowKind::Item, 22460, QT_TRANSLATE_NOOP("QObject", "Delete &Track")},
    {0, RowKind::Separator, 0, ""},
    {0, RowKind::Item, 22465, QT_TRANSLATE_NOOP("QObject", "&Velocity/Duration...")},
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "Durations")},
    {1, RowKind::Item, 22416, QT_TRANSLATE_NOOP("QObject", "Tick Number")},
    {1, RowKind::Item, 22417, QT_TRANSLATE_NOOP("QObject", "Measure:Beat:Tick")},
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "Velocities")},
    {1, RowKind::Item, 22414, QT_TRANSLATE_NOOP("QObject", "Value 0-127")},
    {1, RowKind::Item, 22415, QT_TRANSLATE_NOOP("QObject", "Percent")},
    {0, RowKind::Separator, 0, ""},
    {0, RowKind::Item, 33232, QT_TRANSLATE_NOOP("QObject", "Convert MIDI to &ENF...")},
    {0, RowKind::Separator, 0, ""},
};

// The "Edit" menu of the MIDI bars with a program change.
constexpr MenuRow kMidiEditMenu[] = {
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Edit")},
    {1, RowKind::Shared, kMidiEditStartBlock, nullptr},
    {1, RowKind::Item, 22464, QT_TRANSLATE_NOOP("QObject", "Pro&gram Change...")},
    {1, RowKind::Item, 22466, QT_TRANSLATE_NOOP("QObject", "Create &Automatic Drum Track Pattern")},
};

// What every MIDI bar's "View" menu offers.
constexpr MenuRow kMidiSyncItems[] = {
    {0, RowKind::Item, 22400, QT_TRANSLATE_NOOP("QObject", "Sync&hronize")},
    {0, RowKind::Item, 33216, QT_TRANSLATE_NOOP("QObject", "Show Actual Playback")},
};

// The snap values of the MIDI bars' "Options" menus; the quarter stands
// before the eighths.
constexpr MenuRow kSnapItems[] = {
    {0, RowKind::Item, 22401, QT_TRANSLATE_NOOP("QObject", "Nothing")},
    {0, RowKind::Item, 22402, QT_TRANSLATE_NOOP("QObject", "Whole")},
    {0, RowKind::Item, 22403, QT_TRANSLATE_NOOP("QObject", "Half")},
    {0, RowKind::Item, 22406, QT_TRANSLATE_NOOP("QObject", "Quarter")},
    {0, RowKind::Item, 22404, QT_TRANSLATE_NOOP("QObject", "Eighth")},
    {0, RowKind::Item, 22405, QT_TRANSLATE_NOOP("QObject", "Eighth Triplet")},
    {0, RowKind::Item, 22407, QT_TRANSLATE_NOOP("QObject", "Sixteenth")},
    {0, RowKind::Item, 22408, QT_TRANSLATE_NOOP("QObject", "Sixteenth Triplet")},
    {0, RowKind::Item, 22409, QT_TRANSLATE_NOOP("QObject", "32nd")},
    {0, RowKind::Item, 22410, QT_TRANSLATE_NOOP("QObject", "32nd Triplet")},
};

// The snap sub-menu of the bars that caption it "&Snap to".
constexpr MenuRow kSnapMenu[] = {
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Snap to")},
    {1, RowKind::Shared, kSnapItemsBlock, nullptr},
};

constexpr MenuRows kSharedBlocks[] = {
    RowsOf(kNewMenu),     RowsOf(kScanMenu),  RowsOf(kTileMenu),
    RowsOf(kShortPlaybackMenu), RowsOf(kHelpMenu), RowsOf(kFileMenuEnd),
    RowsOf(kShortWindowMenu), RowsOf(kTransportPlaybackMenu), RowsOf(kDocumentFileStart),
    RowsOf(kPlaybackEnd), RowsOf(kTransportPlaybackItems), RowsOf(kMidiFileMenu),
    RowsOf(kMidiEditStart), RowsOf(kMidiEditMenu), RowsOf(kSnapItems), RowsOf(kMidiSyncItems),
    RowsOf(kSnapMenu),
};

// --- The bars ----------------------------------------------------------------

// The main window's own bar, shown while no document window is open.
constexpr MenuRow kMainWindowBar[] = {
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&File")},
    {1, RowKind::Shared, kNewMenuBlock, nullptr},
    {1, RowKind::Item, 57601, QT_TRANSLATE_NOOP("QObject", "&Open...")},
    {1, RowKind::Item, 32899, QT_TRANSLATE_NOOP("QObject", "Task Window...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Shared, kScanMenuBlock, nullptr},
    {1, RowKind::Item, 32863, QT_TRANSLATE_NOOP("QObject", "&Recognize...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Shared, kFileMenuEndBlock, nullptr},
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Edit")},
    {1, RowKind::Item, 35023, QT_TRANSLATE_NOOP("QObject", "Program Preferences...")},
    {0, RowKind::Shared, kShortPlaybackMenuBlock, nullptr},
    {0, RowKind::Shared, kHelpMenuBlock, nullptr},
    {0, RowKind::Caption, 64526, QT_TRANSLATE_NOOP("QObject", "Reset to Factory Settings...")},
};

// The bar of score document windows.
constexpr MenuRow kScoreBar[] = {
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&File")},
    {1, RowKind::Shared, kDocumentFileStartBlock, nullptr},
    {1, RowKind::Item, 64719, QT_TRANSLATE_NOOP("QObject", "Save as MP3...")},
    {1, RowKind::Item, 34112, QT_TRANSLATE_NOOP("QObject", "Save as WAV...")},
    {1, RowKind::Item, 34113, QT_TRANSLATE_NOOP("QObject", "Save as AIFF...")},
    {1, RowKind::Item, 32899, QT_TRANSLATE_NOOP("QObject", "Task Window...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Shared, kScanMenuBlock, nullptr},
    {1, RowKind::Item, 32863, QT_TRANSLATE_NOOP("QObject", "&Recognize...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Shared, kFileMenuEndBlock, nullptr},
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Edit")},
    {1, RowKind::Item, 57643, QT_TRANSLATE_NOOP("QObject", "&Undo")},
    {1, RowKind::Item, 57644, QT_TRANSLATE_NOOP("QObject", "&Redo")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 57635, QT_TRANSLATE_NOOP("QObject", "Cu&t")},
    {1, RowKind::Item, 57634, QT_TRANSLATE_NOOP("QObject", "&Copy")},
    {1, RowKind::Item, 57637, QT_TRANSLATE_NOOP("QObject", "&Paste")},
    {1, RowKind::Item, 57639, QT_TRANSLATE_NOOP("QObject", "Paste &Replace")},
    {1, RowKind::Item, 57632, QT_TRANSLATE_NOOP("QObject", "&Delete")},
    {1, RowKind::Item, 57642, QT_TRANSLATE_NOOP("QObject", "Select &All")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 32821, QT_TRANSLATE_NOOP("QObject", "Score Properties...")},
    {1, RowKind::Item, 32947, QT_TRANSLATE_NOOP("QObject", "&Format Score...")},
    {1, RowKind::Item, 33190, QT_TRANSLATE_NOOP("QObject", "Pa&ge Setup...")},
    {1, RowKind::Item, 35025, QT_TRANSLATE_NOOP("QObject", "Staff Spacing...")},
    {1, RowKind::Item, 32819, QT_TRANSLATE_NOOP("QObject", "System &Manager...")},
    {1, RowKind::Item, 32939, QT_TRANSLATE_NOOP("QObject", "Part &Linking...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Bracketing")},
    {2, RowKind::Item, 32951, QT_TRANSLATE_NOOP("QObject", "&None")},
    {2, RowKind::Item, 32952, QT_TRANSLATE_NOOP("QObject", "&Brace")},
    {2, RowKind::Item, 32953, QT_TRANSLATE_NOOP("QObject", "&Grand Staff")},
    {2, RowKind::Item, 32945, QT_TRANSLATE_NOOP("QObject", "Bracketing &Options...")},
    {1, RowKind::Item, 906, QT_TRANSLATE_NOOP("QObject", "Add empty pages...")},
    {1, RowKind::Item, 32853, QT_TRANSLATE_NOOP("QObject", "&Unify Signatures...\tU")},
    {1, RowKind::Item, 32851, QT_TRANSLATE_NOOP("QObject", "&Transpose...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 32892, QT_TRANSLATE_NOOP("QObject", "Restore Defa&ult Voices")},
    {1, RowKind::Item, 36501, QT_TRANSLATE_NOOP("QObject", "Instrument Te&mplates...")},
    {1, RowKind::Item, 32888, QT_TRANSLATE_NOOP("QObject", "Score &Header...")},
    {1, RowKind::Item, 36500, QT_TRANSLATE_NOOP("QObject", "Te&xt Styles...")},
    {1, RowKind::Item, 32889, QT_TRANSLATE_NOOP("QObject", "Default &Tempo...")},
    {1, RowKind::Item, 33174, QT_TRANSLATE_NOOP("QObject", "Automatic Drum Track...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "Edit &Mode")},
    {2, RowKind::Item, 375, QT_TRANSLATE_NOOP("QObject", "&Zoom")},
    {2, RowKind::Item, 32855, QT_TRANSLATE_NOOP("QObject", "S&elect\tO")},
    {2, RowKind::Item, 32834, QT_TRANSLATE_NOOP("QObject", "&Insert\tC")},
    {2, RowKind::Item, 32836, QT_TRANSLATE_NOOP("QObject", "Delete by &Group\tX")},
    {2, RowKind::Item, 33186, QT_TRANSLATE_NOOP("QObject", "&Properties\tEsc")},
    {2, RowKind::Item, 33207, QT_TRANSLATE_NOOP("QObject", "&Hand\tShift+H")},
    {2, RowKind::Item, 32957, QT_TRANSLATE_NOOP("QObject", "Nudge mode\tShift")},
    {2, RowKind::Separator, 0, ""},
    {2, RowKind::Item, 63505, QT_TRANSLATE_NOOP("QObject", "Auto-Spacing")},
    {2, RowKind::Item, 63506, QT_TRANSLATE_NOOP("QObject", "Auto-Beaming")},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Special")},
    {2, RowKind::Item, 63545, QT_TRANSLATE_NOOP("QObject", "Apply Auto-Spacing\tShift+A")},
    {2, RowKind::Item, 63546, QT_TRANSLATE_NOOP("QObject", "Apply Auto-Beaming")},
    {2, RowKind::Separator, 0, ""},
    {2, RowKind::Item, 32776, QT_TRANSLATE_NOOP("QObject", "&Beam Notes\tB")},
    {2, RowKind::Item, 63547, QT_TRANSLATE_NOOP("QObject", "Change Half-beam Direction\tF")},
    {2, RowKind::Item, 32901, QT_TRANSLATE_NOOP("QObject", "&Vertical Alignment\tY")},
    {2, RowKind::Item, 32936, QT_TRANSLATE_NOOP("QObject", "Split Voices\tH")},
    {2, RowKind::Item, 32837, QT_TRANSLATE_NOOP("QObject", "&Flip Stem\tS")},
    {2, RowKind::Item, 32900, QT_TRANSLATE_NOOP("QObject", "&Delete Selected Articulations\tG")},
    {2, RowKind::Item, 63502, QT_TRANSLATE_NOOP("QObject", "&Swap Stems\tL")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 35024, QT_TRANSLATE_NOOP("QObject", "Document Preferences...")},
    {1, RowKind::Item, 35023, QT_TRANSLATE_NOOP("QObject", "Program Preferences...")},
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&View")},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "Show")},
    {2, RowKind::Item, 32918, QT_TRANSLATE_NOOP("QObject", "Active Staff")},
    {2, RowKind::Item, 32960, QT_TRANSLATE_NOOP("QObject", "Error Measures")},
    {2, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "Part Names")},
    {3, RowKind::Item, 63585, QT_TRANSLATE_NOOP("QObject", "1st System Abbreviations")},
    {3, RowKind::Item, 63580, QT_TRANSLATE_NOOP("QObject", "Part Names and Abbreviations")},
    {3, RowKind::Item, 63581, QT_TRANSLATE_NOOP("QObject", "Part Names Only")},
    {3, RowKind::Item, 63582, QT_TRANSLATE_NOOP("QObject", "Part Abbreviations Only")},
    {3, RowKind::Item, 63583, QT_TRANSLATE_NOOP("QObject", "Part Numbers")},
    {3, RowKind::Item, 63584, QT_TRANSLATE_NOOP("QObject", "Do Not Show")},
    {2, RowKind::Item, 63591, QT_TRANSLATE_NOOP("QObject", "Measure Numbers")},
    {2, RowKind::Item, 64310, QT_TRANSLATE_NOOP("QObject", "Margins")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 32814, QT_TRANSLATE_NOOP("QObject", "&Associate Image Files...")},
    {1, RowKind::Item, 32815, QT_TRANSLATE_NOOP("QObject", "Image &Information...")},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "View Mode")},
    {2, RowKind::Item, 904, QT_TRANSLATE_NOOP("QObject", "Horizontal")},
    {2, RowKind::Item, 905, QT_TRANSLATE_NOOP("QObject", "Vertical")},
    {2, RowKind::Item, 903, QT_TRANSLATE_NOOP("QObject", "Facing")},
    {2, RowKind::Item, 902, QT_TRANSLATE_NOOP("QObject", "Long View")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 32808, QT_TRANSLATE_NOOP("QObject", "&Next Page")},
    {1, RowKind::Item, 32807, QT_TRANSLATE_NOOP("QObject", "&Previous Page")},
    {1, RowKind::Item, 32876, QT_TRANSLATE_NOOP("QObject", "&Go To...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::PopupOf, 63577, nullptr},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 33133, QT_TRANSLATE_NOOP("QObject", "&Overview")},
    {1, RowKind::Item, 33134, QT_TRANSLATE_NOOP("QObject", "&Karaoke")},
    {1, RowKind::Item, 33131, QT_TRANSLATE_NOOP("QObject", "&Piano Roll")},
    {1, RowKind::Item, 33132, QT_TRANSLATE_NOOP("QObject", "&Event List")},
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Playback")},
    {1, RowKind::Item, 32881, QT_TRANSLATE_NOOP("QObject", "Set Play &Range...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 32869, QT_TRANSLATE_NOOP("QObject", "Play-Pause\tSpace")},
    {1, RowKind::Item, 32870, QT_TRANSLATE_NOOP("QObject", "Stop")},
    {1, RowKind::Item, 32871, QT_TRANSLATE_NOOP("QObject", "Rewind\t,")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 32872, QT_TRANSLATE_NOOP("QObject", "Playback Console...")},
    {1, RowKind::Item, 32935, QT_TRANSLATE_NOOP("QObject", "Floating &Mini-Console...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 22433, QT_TRANSLATE_NOOP("QObject", "Playback &Setup...")},
    {1, RowKind::Item, 22475, QT_TRANSLATE_NOOP("QObject", "Audio Units &Chain...")},
    {1, RowKind::Item, 22474, QT_TRANSLATE_NOOP("QObject", "&Metronome Settings...")},
    {1, RowKind::Item, 22446, QT_TRANSLATE_NOOP("QObject", "Percussion Map...")},
    {1, RowKind::Item, 22444, QT_TRANSLATE_NOOP("QObject", "MIDI Panic")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 22445, QT_TRANSLATE_NOOP("QObject", "Jukebox...")},
    {1, RowKind::Item, 33231, QT_TRANSLATE_NOOP("QObject", "Record into &Track...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 32800, QT_TRANSLATE_NOOP("QObject", "Ra&ndomizer")},
    {1, RowKind::Item, 32794, QT_TRANSLATE_NOOP("QObject", "S&wing")},
    {1, RowKind::Item, 32770, QT_TRANSLATE_NOOP("QObject", "Play as written")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 32988, QT_TRANSLATE_NOOP("QObject", "&Velocity")},
    {1, RowKind::Item, 32991, QT_TRANSLATE_NOOP("QObject", "&Reset Velocity")},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Normalize Velocity")},
    {2, RowKind::Item, 33140, QT_TRANSLATE_NOOP("QObject", "&20%")},
    {2, RowKind::Item, 33141, QT_TRANSLATE_NOOP("QObject", "&40%")},
    {2, RowKind::Item, 33142, QT_TRANSLATE_NOOP("QObject", "&60%")},
    {2, RowKind::Item, 33143, QT_TRANSLATE_NOOP("QObject", "&80%")},
    {1, RowKind::Item, 32989, QT_TRANSLATE_NOOP("QObject", "Ru&bato")},
    {1, RowKind::Item, 32992, QT_TRANSLATE_NOOP("QObject", "R&eset Rubato")},
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Window")},
    {1, RowKind::Item, 32899, QT_TRANSLATE_NOOP("QObject", "Task Window...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "Scan View Window")},
    {2, RowKind::Item, 288, QT_TRANSLATE_NOOP("QObject", "&Show")},
    {2, RowKind::Separator, 0, ""},
    {2, RowKind::Item, 64776, QT_TRANSLATE_NOOP("QObject", "&Image View")},
    {2, RowKind::Item, 64777, QT_TRANSLATE_NOOP("QObject", "&Enf View")},
    {2, RowKind::Separator, 0, ""},
    {2, RowKind::Item, 285, QT_TRANSLATE_NOOP("QObject", "Zoom &Normal")},
    {2, RowKind::Item, 286, QT_TRANSLATE_NOOP("QObject", "Zoom &50%")},
    {2, RowKind::Item, 287, QT_TRANSLATE_NOOP("QObject", "Zoom &25%")},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "View Panes")},
    {2, RowKind::Item, 33218, QT_TRANSLATE_NOOP("QObject", "View TIFF and ENF")},
    {2, RowKind::Item, 33219, QT_TRANSLATE_NOOP("QObject", "View ENF only")},
    {2, RowKind::Item, 33220, QT_TRANSLATE_NOOP("QObject", "View TIFF only")},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "Split screen")},
    {2, RowKind::Item, 852, QT_TRANSLATE_NOOP("QObject", "Horizontal")},
    {2, RowKind::Item, 853, QT_TRANSLATE_NOOP("QObject", "Vertical")},
    {2, RowKind::Item, 854, QT_TRANSLATE_NOOP("QObject", "Overlay")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 57650, QT_TRANSLATE_NOOP("QObject", "&Cascade")},
    {1, RowKind::Shared, kTileMenuBlock, nullptr},
    {1, RowKind::Item, 64309, QT_TRANSLATE_NOOP("QObject", "Tabbed View")},
    {0, RowKind::Shared, kHelpMenuBlock, nullptr},
};

// --- The popups --------------------------------------------------------------

// The line widths of the image editor; there is no width 6.
constexpr MenuRow kLineWidthPopup[] = {
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Line Width")},
    {1, RowKind::Item, 950, QT_TRANSLATE_NOOP("QObject", "1")},
    {1, RowKind::Item, 951, QT_TRANSLATE_NOOP("QObject", "2")},
    {1, RowKind::Item, 952, QT_TRANSLATE_NOOP("QObject", "3")},
    {1, RowKind::Item, 953, QT_TRANSLATE_NOOP("QObject", "4")},
    {1, RowKind::Item, 954, QT_TRANSLATE_NOOP("QObject", "5")},
    {1, RowKind::Item, 955, QT_TRANSLATE_NOOP("QObject", "7")},
    {1, RowKind::Item, 956, QT_TRANSLATE_NOOP("QObject", "10")},
    {1, RowKind::Item, 957, QT_TRANSLATE_NOOP("QObject", "15")},
    {1, RowKind::Item, 958, QT_TRANSLATE_NOOP("QObject", "20")},
    {1, RowKind::Item, 959, QT_TRANSLATE_NOOP("QObject", "30")},
    {1, RowKind::Item, 960, QT_TRANSLATE_NOOP("QObject", "50")},
};

// The score view's context menu; the view shows its own title instead.
constexpr MenuRow kScorePropertiesPopup[] = {
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "001")},
    {1, RowKind::Item, 35025, QT_TRANSLATE_NOOP("QObject", "Line/Staff Spacing...")},
    {1, RowKind::Item, 35027, QT_TRANSLATE_NOOP("QObject", "Staff Properties")},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Bracketing")},
    {2, RowKind::Item, 32951, QT_TRANSLATE_NOOP("QObject", "None")},
    {2, RowKind::Item, 32952, QT_TRANSLATE_NOOP("QObject", "Brace")},
    {2, RowKind::Item, 32953, QT_TRANSLATE_NOOP("QObject", "Grand Staff")},
    {1, RowKind::Item, 32939, QT_TRANSLATE_NOOP("QObject", "Part &Linking...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 906, QT_TRANSLATE_NOOP("QObject", "Add empty pages...")},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "System")},
    {2, RowKind::Item, 32827, QT_TRANSLATE_NOOP("QObject", "Insert above")},
    {2, RowKind::Item, 32830, QT_TRANSLATE_NOOP("QObject", "Insert below")},
    {2, RowKind::Item, 32833, QT_TRANSLATE_NOOP("QObject", "Remove")},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "Staff / Part")},
    {2, RowKind::Item, 64774, QT_TRANSLATE_NOOP("QObject", "Insert above")},
    {2, RowKind::Item, 64775, QT_TRANSLATE_NOOP("QObject", "Insert below")},
    {2, RowKind::Item, 32921, QT_TRANSLATE_NOOP("QObject", "Remove")},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "Ossia")},
    {2, RowKind::Item, 33213, QT_TRANSLATE_NOOP("QObject", "Insert above")},
    {2, RowKind::Item, 33214, QT_TRANSLATE_NOOP("QObject", "Insert below")},
    {2, RowKind::Item, 33215, QT_TRANSLATE_NOOP("QObject", "Remove")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 32876, QT_TRANSLATE_NOOP("QObject", "Go To...")},
};

// The palettes by their shortcut keys F2 to F8, not by command.
constexpr MenuRow kPalettesPopup[] = {
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Palettes")},
    {1, RowKind::Item, 16384, QT_TRANSLATE_NOOP("QObject", "&Notes\tF2")},
    {1, RowKind::Item, 16387, QT_TRANSLATE_NOOP("QObject", "&Articulations\tF3")},
    {1, RowKind::Item, 16386, QT_TRANSLATE_NOOP("QObject", "&Clefs and signatures\tF4")},
    {1, RowKind::Item, 16385, QT_TRANSLATE_NOOP("QObject", "&Barlines && Repeats\tF5")},
    {1, RowKind::Item, 16389, QT_TRANSLATE_NOOP("QObject", "&Tempo\tF6")},
    {1, RowKind::Item, 16390, QT_TRANSLATE_NOOP("QObject", "Text and Too&ls\tF7")},
    {1, RowKind::Item, 16388, QT_TRANSLATE_NOOP("QObject", "&Dynamics\tF8")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 32897, QT_TRANSLATE_NOOP("QObject", "Sh&ow All")},
    {1, RowKind::Item, 32898, QT_TRANSLATE_NOOP("QObject", "&Hide All")},
    {1, RowKind::Item, 32877, QT_TRANSLATE_NOOP("QObject", "R&eset")},
    {1, RowKind::Item, 99, QT_TRANSLATE_NOOP("QObject", "Rec&ycle")},
};

// The zoom factors: the status bar's zoom button and the score bar's zoom sub-menu.
constexpr MenuRow kZoomPopup[] = {
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Zoom")},
    {1, RowKind::Item, 40270, QT_TRANSLATE_NOOP("QObject", "8%")},
    {1, RowKind::Item, 40271, QT_TRANSLATE_NOOP("QObject", "10%")},
    {1, RowKind::Item, 40272, QT_TRANSLATE_NOOP("QObject", "12%")},
    {1, RowKind::Item, 40273, QT_TRANSLATE_NOOP("QObject", "14%")},
    {1, RowKind::Item, 40274, QT_TRANSLATE_NOOP("QObject", "16%")},
    {1, RowKind::Item, 40275, QT_TRANSLATE_NOOP("QObject", "20%")},
    {1, RowKind::Item, 40276, QT_TRANSLATE_NOOP("QObject", "25%")},
    {1, RowKind::Item, 40277, QT_TRANSLATE_NOOP("QObject", "33%")},
    {1, RowKind::Item, 40278, QT_TRANSLATE_NOOP("QObject", "50%")},
    {1, RowKind::Item, 40279, QT_TRANSLATE_NOOP("QObject", "100%")},
    {1, RowKind::Item, 40280, QT_TRANSLATE_NOOP("QObject", "200%")},
    {1, RowKind::Item, 40281, QT_TRANSLATE_NOOP("QObject", "400%")},
    {1, RowKind::Item, 40282, QT_TRANSLATE_NOOP("QObject", "800%")},
    {1, RowKind::Item, 40283, QT_TRANSLATE_NOOP("QObject", "1600%")},
    {1, RowKind::Item, 40284, QT_TRANSLATE_NOOP("QObject", "Fit page width")},
    {1, RowKind::Item, 40285, QT_TRANSLATE_NOOP("QObject", "Fit page height")},
};

// The saved palette states.
constexpr MenuRow kPaletteStatesPopup[] = {
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "Reset Palettes")},
    {1, RowKind::Item, 64313, QT_TRANSLATE_NOOP("QObject", "Default")},
    {1, RowKind::Item, 64314, QT_TRANSLATE_NOOP("QObject", "State 1")},
    {1, RowKind::Item, 64315, QT_TRANSLATE_NOOP("QObject", "State 2")},
    {1, RowKind::Item, 64316, QT_TRANSLATE_NOOP("QObject", "State 3")},
    {1, RowKind::Item, 64317, QT_TRANSLATE_NOOP("QObject", "State 4")},
    {1, RowKind::Item, 64318, QT_TRANSLATE_NOOP("QObject", "State 5")},
    {1, RowKind::Item, 64319, QT_TRANSLATE_NOOP("QObject", "State 6")},
    {1, RowKind::Item, 64320, QT_TRANSLATE_NOOP("QObject", "State 7")},
    {1, RowKind::Item, 64321, QT_TRANSLATE_NOOP("QObject", "State 8")},
    {1, RowKind::Item, 64322, QT_TRANSLATE_NOOP("QObject", "State 9")},
    {1, RowKind::Item, 64323, QT_TRANSLATE_NOOP("QObject", "State 10")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 64311, QT_TRANSLATE_NOOP("QObject", "&Save current state...")},
    {1, RowKind::Item, 64312, QT_TRANSLATE_NOOP("QObject", "&Manage states...")},
};

// The four voices.
constexpr MenuRow kVoicesPopup[] = {
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Set Voice")},
    {1, RowKind::Item, 64754, QT_TRANSLATE_NOOP("QObject", "Voice 1")},
    {1, RowKind::Item, 64755, QT_TRANSLATE_NOOP("QObject", "Voice 2")},
    {1, RowKind::Item, 64756, QT_TRANSLATE_NOOP("QObject", "Voice 3")},
    {1, RowKind::Item, 64757, QT_TRANSLATE_NOOP("QObject", "Voice 4")},
};

// The symbol locator.
constexpr MenuRow kSymbolLocatorPopup[] = {
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Symbol Locator")},
    {1, RowKind::Item, 64268, QT_TRANSLATE_NOOP("QObject", "Add New Images...")},
    {1, RowKind::Item, 64269, QT_TRANSLATE_NOOP("QObject", "Open...")},
    {1, RowKind::Item, 64270, QT_TRANSLATE_NOOP("QObject", "Remove...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 64271, QT_TRANSLATE_NOOP("QObject", "Sync Now")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "Local Database")},
    {2, RowKind::Item, 64272, QT_TRANSLATE_NOOP("QObject", "Clean Up...\tCtrl+N")},
    {2, RowKind::Item, 64273, QT_TRANSLATE_NOOP("QObject", "Delete...")},
    {1, RowKind::Item, 64275, QT_TRANSLATE_NOOP("QObject", "Help")},
};

// The bar of image document windows (the image editor).
constexpr MenuRow kImageBar[] = {
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&File")},
    {1, RowKind::Shared, kDocumentFileStartBlock, nullptr},
    {1, RowKind::Item, 34106, QT_TRANSLATE_NOOP("QObject", "Save as PDF...")},
    {1, RowKind::Item, 32899, QT_TRANSLATE_NOOP("QObject", "Task Window...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Shared, kScanMenuBlock, nullptr},
    {1, RowKind::Item, 32863, QT_TRANSLATE_NOOP("QObject", "&Recognize...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 57607, QT_TRANSLATE_NOOP("QObject", "&Print...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Shared, kFileMenuEndBlock, nullptr},
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Edit")},
    {1, RowKind::Item, 57643, QT_TRANSLATE_NOOP("QObject", "&Undo")},
    {1, RowKind::Item, 57644, QT_TRANSLATE_NOOP("QObject", "&Redo")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 57635, QT_TRANSLATE_NOOP("QObject", "Cu&t")},
    {1, RowKind::Item, 57634, QT_TRANSLATE_NOOP("QObject", "&Copy")},
    {1, RowKind::Item, 57637, QT_TRANSLATE_NOOP("QObject", "&Paste")},
    {1, RowKind::Item, 57632, QT_TRANSLATE_NOOP("QObject", "&Delete")},
    {1, RowKind::Item, 57642, QT_TRANSLATE_NOOP("QObject", "Select &All")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 32805, QT_TRANSLATE_NOOP("QObject", "&Crop")},
    {1, RowKind::Item, 32771, QT_TRANSLATE_NOOP("QObject", "&Invert")},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Rotate")},
    {2, RowKind::Item, 142, QT_TRANSLATE_NOOP("QObject", "&Left")},
    {2, RowKind::Item, 143, QT_TRANSLATE_NOOP("QObject", "&Right")},
    {2, RowKind::Item, 141, QT_TRANSLATE_NOOP("QObject", "&Any...")},
    {1, RowKind::Item, 365, QT_TRANSLATE_NOOP("QObject", "Delete Pa&ge")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 371, QT_TRANSLATE_NOOP("QObject", "&Selection")},
    {1, RowKind::Item, 372, QT_TRANSLATE_NOOP("QObject", "&Line")},
    {1, RowKind::Item, 373, QT_TRANSLATE_NOOP("QObject", "&Brush")},
    {1, RowKind::Item, 374, QT_TRANSLATE_NOOP("QObject", "&Deskew")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "Selection &Mode")},
    {2, RowKind::Item, 32801, QT_TRANSLATE_NOOP("QObject", "&Opaque")},
    {2, RowKind::Item, 32797, QT_TRANSLATE_NOOP("QObject", "&Transparent")},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Pen Color")},
    {2, RowKind::Item, 32798, QT_TRANSLATE_NOOP("QObject", "&Black")},
    {2, RowKind::Item, 32802, QT_TRANSLATE_NOOP("QObject", "&White")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 34107, QT_TRANSLATE_NOOP("QObject", "Convert To B/W")},
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&View")},
    {1, RowKind::Item, 32815, QT_TRANSLATE_NOOP("QObject", "Image &Information...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 32808, QT_TRANSLATE_NOOP("QObject", "&Next Page")},
    {1, RowKind::Item, 32807, QT_TRANSLATE_NOOP("QObject", "&Previous Page")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Zoom")},
    {2, RowKind::Item, 40270, QT_TRANSLATE_NOOP("QObject", "8%")},
    {2, RowKind::Item, 40271, QT_TRANSLATE_NOOP("QObject", "10%")},
    {2, RowKind::Item, 40272, QT_TRANSLATE_NOOP("QObject", "12%")},
    {2, RowKind::Item, 40273, QT_TRANSLATE_NOOP("QObject", "14%")},
    {2, RowKind::Item, 40274, QT_TRANSLATE_NOOP("QObject", "16%")},
    {2, RowKind::Item, 40275, QT_TRANSLATE_NOOP("QObject", "20%")},
    {2, RowKind::Item, 40276, QT_TRANSLATE_NOOP("QObject", "25%")},
    {2, RowKind::Item, 40277, QT_TRANSLATE_NOOP("QObject", "33%")},
    {2, RowKind::Item, 40278, QT_TRANSLATE_NOOP("QObject", "50%")},
    {2, RowKind::Item, 40279, QT_TRANSLATE_NOOP("QObject", "100%")},
    {2, RowKind::Item, 40280, QT_TRANSLATE_NOOP("QObject", "200%")},
    {2, RowKind::Item, 40281, QT_TRANSLATE_NOOP("QObject", "400%")},
    {0, RowKind::Shared, kShortWindowMenuBlock, nullptr},
    {0, RowKind::Shared, kShortPlaybackMenuBlock, nullptr},
    {0, RowKind::Shared, kHelpMenuBlock, nullptr},
};

// The bar of karaoke windows.
constexpr MenuRow kKaraokeBar[] = {
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&File")},
    {1, RowKind::Shared, kDocumentFileStartBlock, nullptr},
    {1, RowKind::Item, 64719, QT_TRANSLATE_NOOP("QObject", "Save as MP3...")},
    {1, RowKind::Item, 34112, QT_TRANSLATE_NOOP("QObject", "Save as WAV...")},
    {1, RowKind::Item, 34113, QT_TRANSLATE_NOOP("QObject", "Save as AIFF...")},
    {1, RowKind::Item, 32899, QT_TRANSLATE_NOOP("QObject", "Task Window...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Shared, kFileMenuEndBlock, nullptr},
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&View")},
    {1, RowKind::Item, 22400, QT_TRANSLATE_NOOP("QObject", "Sync&hronize")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 33133, QT_TRANSLATE_NOOP("QObject", "&Overview")},
    {1, RowKind::Item, 33134, QT_TRANSLATE_NOOP("QObject", "&Karaoke")},
    {1, RowKind::Item, 33131, QT_TRANSLATE_NOOP("QObject", "&Piano Roll")},
    {1, RowKind::Item, 33132, QT_TRANSLATE_NOOP("QObject", "&Event List")},
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Options")},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Colors")},
    {2, RowKind::Item, 57406, QT_TRANSLATE_NOOP("QObject", "&Background...")},
    {2, RowKind::Item, 57407, QT_TRANSLATE_NOOP("QObject", "&Current lyric...")},
    {2, RowKind::Item, 57408, QT_TRANSLATE_NOOP("QObject", "&Lyric text...")},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Text size")},
    {2, RowKind::Item, 57394, QT_TRANSLATE_NOOP("QObject", "Lar&gest")},
    {2, RowKind::Item, 57395, QT_TRANSLATE_NOOP("QObject", "&Larger")},
    {2, RowKind::Item, 57396, QT_TRANSLATE_NOOP("QObject", "&Medium")},
    {2, RowKind::Item, 57397, QT_TRANSLATE_NOOP("QObject", "&Smaller")},
    {2, RowKind::Item, 57398, QT_TRANSLATE_NOOP("QObject", "Sm&allest")},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Ball frequency")},
    {2, RowKind::Item, 57399, QT_TRANSLATE_NOOP("QObject", "Quarter")},
    {2, RowKind::Item, 57400, QT_TRANSLATE_NOOP("QObject", "Eighth")},
    {2, RowKind::Item, 57401, QT_TRANSLATE_NOOP("QObject", "Sixteenth")},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Scrolling")},
    {2, RowKind::Item, 57403, QT_TRANSLATE_NOOP("QObject", "&Lyrics...")},
    {2, RowKind::Item, 57404, QT_TRANSLATE_NOOP("QObject", "&Ball")},
    {1, RowKind::Item, 57402, QT_TRANSLATE_NOOP("QObject", "Show &dashes")},
    {0, RowKind::Shared, kTransportPlaybackMenuBlock, nullptr},
    {0, RowKind::Shared, kShortWindowMenuBlock, nullptr},
    {0, RowKind::Shared, kHelpMenuBlock, nullptr},
};

// The bar of the MIDI views: overview, piano roll and event list.
constexpr MenuRow kMidiViewsBar[] = {
    {0, RowKind::Shared, kMidiFileMenuBlock, nullptr},
    {0, RowKind::Shared, kMidiEditMenuBlock, nullptr},
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&View")},
    {1, RowKind::Item, 32940, QT_TRANSLATE_NOOP("QObject", "Show &Track 0")},
    {1, RowKind::Shared, kMidiSyncItemsBlock, nullptr},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 33134, QT_TRANSLATE_NOOP("QObject", "&Karaoke")},
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Options")},
    {1, RowKind::Shared, kSnapMenuBlock, nullptr},
    {1, RowKind::Item, 22418, QT_TRANSLATE_NOOP("QObject", "&File Settings...")},
    {1, RowKind::Item, 32924, QT_TRANSLATE_NOOP("QObject", "S&huttle on")},
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Playback")},
    {1, RowKind::Shared, kTransportPlaybackItemsBlock, nullptr},
    {0, RowKind::Shared, kShortWindowMenuBlock, nullptr},
    {0, RowKind::Shared, kHelpMenuBlock, nullptr},
};

// A MIDI bar that no window installs, with a track dialog and a solo.
constexpr MenuRow kMidiTrackBar[] = {
    {0, RowKind::Shared, kMidiFileMenuBlock, nullptr},
    {0, RowKind::Shared, kMidiEditMenuBlock, nullptr},
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&View")},
    {1, RowKind::Shared, kMidiSyncItemsBlock, nullptr},
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Options")},
    {1, RowKind::Shared, kSnapMenuBlock, nullptr},
    {1, RowKind::Item, 22418, QT_TRANSLATE_NOOP("QObject", "&File Settings...")},
    {1, RowKind::Item, 22419, QT_TRANSLATE_NOOP("QObject", "T&rack...")},
    {1, RowKind::Item, 32924, QT_TRANSLATE_NOOP("QObject", "S&huttle on")},
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "Playback")},
    {1, RowKind::Item, 32881, QT_TRANSLATE_NOOP("QObject", "Set Play &Range...")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 32869, QT_TRANSLATE_NOOP("QObject", "&Play\tSpace")},
    {1, RowKind::Item, 32870, QT_TRANSLATE_NOOP("QObject", "&Stop")},
    {1, RowKind::Item, 32871, QT_TRANSLATE_NOOP("QObject", "Rewind\t,")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 22455, QT_TRANSLATE_NOOP("QObject", "&Solo")},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 32872, QT_TRANSLATE_NOOP("QObject", "Play&back console...")},
    {1, RowKind::Item, 32935, QT_TRANSLATE_NOOP("QObject", "Floating &Mini-Console...")},
    {1, RowKind::Shared, kPlaybackEndBlock, nullptr},
    {0, RowKind::Shared, kShortWindowMenuBlock, nullptr},
    {0, RowKind::Shared, kHelpMenuBlock, nullptr},
};

// A MIDI bar that no window installs, without a playback menu.
constexpr MenuRow kMidiDocumentBar[] = {
    {0, RowKind::Shared, kMidiFileMenuBlock, nullptr},
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Edit")},
    {1, RowKind::Shared, kMidiEditStartBlock, nullptr},
    {1, RowKind::Item, 22466, QT_TRANSLATE_NOOP("QObject", "Create &Automatic Drum Track Pattern")},
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&View")},
    {1, RowKind::Shared, kMidiSyncItemsBlock, nullptr},
    {1, RowKind::Separator, 0, ""},
    {1, RowKind::Item, 33133, QT_TRANSLATE_NOOP("QObject", "&Overview")},
    {1, RowKind::Item, 33134, QT_TRANSLATE_NOOP("QObject", "&Karaoke")},
    {1, RowKind::Item, 33131, QT_TRANSLATE_NOOP("QObject", "&Piano Roll")},
    {1, RowKind::Item, 33132, QT_TRANSLATE_NOOP("QObject", "&Event List")},
    {0, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "&Options")},
    {1, RowKind::Menu, 0, QT_TRANSLATE_NOOP("QObject", "Snap to")},
    {2, RowKind::Shared, kSnapItemsBlock, nullptr},
    {1, RowKind::Item, 22418, QT_TRANSLATE_NOOP("QObject", "&File Settings...")},
    {1, RowKind::Item, 22419, QT_TRANSLATE_NOOP("QObject", "T&rack...")},
    {0, RowKind::Shared, kShortWindowMenuBlock, nullptr},
    {0, RowKind::Shared, kHelpMenuBlock, nullptr},
};

struct TableEntry
{
    unsigned int id;
    MenuRows rows;
};

constexpr TableEntry kMenuBars[] = {
    {128, RowsOf(kMainWindowBar)},
    {129, RowsOf(kScoreBar)},
    {130, RowsOf(kImageBar)},
    {271, RowsOf(kKaraokeBar)},
    {20483, RowsOf(kMidiTrackBar)},
    {20752, RowsOf(kMidiDocumentBar)},
    {20753, RowsOf(kMidiViewsBar)},
};

constexpr TableEntry kPopups[] = {
    {847, RowsOf(kLineWidthPopup)},
    {22502, RowsOf(kScorePropertiesPopup)},
    {63576, RowsOf(kPalettesPopup)},
    {63577, RowsOf(kZoomPopup)},
    {64332, RowsOf(kPaletteStatesPopup)},
    {64754, RowsOf(kVoicesPopup)},
    {64758, RowsOf(kSymbolLocatorPopup)},
};

// --- From rows to node trees ---------------------------------------------------

QString Translated(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

// A row with its shared blocks spliced in: its depth counted from the table's
// top and its caption translated.
struct PlacedRow
{
    int depth;
    RowKind kind;
    unsigned int id;
    QString text;
};

void Place(MenuRows rows, int baseDepth, const QString& about, std::vector<PlacedRow>& placed)
{
    for (size_t i = 0; i < rows.count; ++i) {
        const MenuRow& row = rows.rows[i];
        const int depth = baseDepth + row.depth;
        switch (row.kind) {
        case RowKind::Shared: {
            const size_t first = placed.size();
            Place(kSharedBlocks[row.id], depth, about, placed);
            // The captions this place gives some of the block's items.
            for (; i + 1 < rows.count && rows.rows[i + 1].kind == RowKind::Caption; ++i) {
                const MenuRow& caption = rows.rows[i + 1];
                for (size_t p = first; p < placed.size(); ++p) {
                    if (placed[p].kind == RowKind::Item && placed[p].id == caption.id)
                        placed[p].text = Translated(caption.text);
                }
            }
            break;
        }
        case RowKind::Caption:
            break;  // only after a shared block
        case RowKind::About:
            placed.push_back({depth, RowKind::Item, row.id, about});
            break;
        case RowKind::PopupOf:
            placed.push_back({depth, row.kind, row.id, QString()});
            break;
        case RowKind::Item:
        case RowKind::Separator:
        case RowKind::Menu:
            placed.push_back({depth, row.kind, row.id, Translated(row.text)});
            break;
        }
    }
}

// The nodes at one depth from position `next` on, each menu with its entries.
Nodes Tree(const std::vector<PlacedRow>& placed, size_t& next, int depth)
{
    Nodes nodes;
    while (next < placed.size() && placed[next].depth == depth) {
        const PlacedRow& row = placed[next++];
        switch (row.kind) {
        case RowKind::Item:
            nodes.push_back(Node::MakeItem(row.id, row.text));
            break;
        case RowKind::Separator: {
            Node separator = Node::MakeSeparator();
            separator.text = row.text;
            nodes.push_back(std::move(separator));
            break;
        }
        case RowKind::Menu: {
            Nodes children = Tree(placed, next, depth + 1);
            nodes.push_back(Node::MakePopup(row.text, std::move(children)));
            break;
        }
        case RowKind::PopupOf:
            nodes.push_back(Node::MakePopupOf(row.id));
            break;
        default:
            break;
        }
    }
    return nodes;
}

Nodes TopLevelNodes(MenuRows rows, const QString& about)
{
    std::vector<PlacedRow> placed;
    Place(rows, 0, about, placed);
    size_t next = 0;
    return Tree(placed, next, 0);
}

} // namespace

MenuBarTable BuildMenuBarTable()
{
    // The one composed caption: the product name stays as it is in every
    // language.
    const QString about =
        Translated(QT_TRANSLATE_NOOP("QObject", "&About ")) + QString::fromUtf8(kProductName) +
        QStringLiteral(" ...");
    MenuBarTable table;
    for (const TableEntry& bar : kMenuBars)
        table.emplace(bar.id, TopLevelNodes(bar.rows, about));
    return table;
}

PopupTable BuildPopupTable()
{
    PopupTable table;
    for (const TableEntry& popup : kPopups) {
        Nodes nodes = TopLevelNodes(popup.rows, QString());
        if (!nodes.empty())
            table.emplace(popup.id, std::move(nodes.front()));
    }
    return table;
}

const MenuBarTable& MenuBars()
{
    static const MenuBarTable table = BuildMenuBarTable();
    return table;
}

const PopupTable& Popups()
{
    static const PopupTable table = BuildPopupTable();
    return table;
}

std::optional<MenuNode> CreateMenuNode(unsigned int menuId)
{
    const PopupTable& popups = Popups();
    const auto found = popups.find(menuId);
    if (found == popups.end())
        return std::nullopt;
    return found->second;
}

} // namespace qn
