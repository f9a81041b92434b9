// The menu tables: every menu bar and popup as listed, their life (built once,
// constant, copies independent) and what loading them into Qt menus shows.
#include "../TestApp.h"

#include "Mac/MacMFC/Window/Menu.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "UIResources/MenuTable.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTranslator>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qn {
namespace {

using Node = CMenu::MenuNode;

// One line per node, two blanks deeper per level: an item as its caption and
// command, a separator as "-", a sub-menu as its caption and a colon above its
// entries, a sub-menu filled from a popup as "@" and the popup's identifier.
void Render(const Node& node, int depth, std::string& out)
{
    const std::string pad(static_cast<size_t>(2 * depth), ' ');
    const std::string caption = '"' + node.text.toStdString() + '"';
    const auto* id = std::get_if<unsigned int>(&node.action);
    switch (node.type) {
    case Node::Separator:
        out += pad + "-\n";
        return;
    case Node::Popup:
        if (id != nullptr && *id != 0) {
            out += pad + "@" + std::to_string(*id) + "\n";
            return;
        }
        out += pad + caption + ":\n";
        for (const Node& child : node.children)
            Render(child, depth + 1, out);
        return;
    case Node::Item:
        out += pad + caption + " " + (id != nullptr ? std::to_string(*id) : std::string("callable")) + "\n";
        return;
    }
    out += pad + "?\n";
}

std::string Rendered(const std::vector<Node>& nodes)
{
    std::string out;
    for (const Node& node : nodes)
        Render(node, 0, out);
    // Tabs between caption and shortcut hint show as "\t".
    std::string escaped;
    for (char c : out)
        escaped += c == '\t' ? std::string("\\t") : std::string(1, c);
    return escaped;
}

enum Kind { Bar, Popup };

struct ListedMenu
{
    Kind kind;
    unsigned int id;
    const char* listing;  // starts with a line break
};

TEST(MenuTables, BarsAndPopupsAsListed)
{
    const ListedMenu cases[] = {
        {Bar, 128, R"(
"&File":
  "&New":
    "New E&NF..." 57600
    "New &MIDI" 32923
  "Score &Structure..." 33230
  "&Open..." 57601
  "Task Window..." 32899
  -
  "&Scan Music":
    "&Acquire..." 32867
    "&Select Scanner..." 32868
    "Choose &Interface":
      "&Quillatone's" 32949
      "&Your Scanner's" 32950
  "&Recognize..." 32863
  -
  "Recent ENF Files" 57616
  -
  "Quit Quillatone" 57665
"&Edit":
  "Program Preferences..." 35023
"Playback":
  "Playback &Setup..." 22433
  "Audio Units &Chain..." 22475
  "&Metronome Settings..." 22474
  "MIDI Panic" 22444
  -
  "Jukebox..." 22445
  "Record into &Track..." 33231
"&Help":
  "Quick-keys Map PDF" 64773
  "Quillatone User Guide" 335
  "Check for &Updates..." 336
  -
  "Reset to Factory Settings..." 64526
  "&About Quillatone Tarvel Edition ..." 57664
)"},
        {Bar, 129, R"(
"&File":
  "&New":
    "New E&NF..." 57600
    "New &MIDI" 32923
  "Score &Structure..." 33230
  "&Open..." 57601
  "&Close" 57602
  "&Save" 57603
  "Save &As..." 57604
  "Save as MP3..." 64719
  "Save as WAV..." 34112
  "Save as AIFF..." 34113
  "Task Window..." 32899
  -
  "&Scan Music":
    "&Acquire..." 32867
    "&Select Scanner..." 32868
    "Choose &Interface":
      "&Quillatone's" 32949
      "&Your Scanner's" 32950
  "&Recognize..." 32863
  -
  -
  "Recent ENF Files" 57616
  -
  "Quit Quillatone" 57665
"&Edit":
  "&Undo" 57643
  "&Redo" 57644
  -
  "Cu&t" 57635
  "&Copy" 57634
  "&Paste" 57637
  "Paste &Replace" 57639
  "&Delete" 57632
  "Select &All" 57642
  -
  "Score Properties..." 32821
  "&Format Score..." 32947
  "Pa&ge Setup..." 33190
  "Staff Spacing..." 35025
  "System &Manager..." 32819
  "Part &Linking..." 32939
  -
  "&Bracketing":
    "&None" 32951
    "&Brace" 32952
    "&Grand Staff" 32953
    "Bracketing &Options..." 32945
  "Add empty pages..." 906
  "&Unify Signatures...\tU" 32853
  "&Transpose..." 32851
  -
  "Restore Defa&ult Voices" 32892
  "Instrument Te&mplates..." 36501
  "Score &Header..." 32888
  "Te&xt Styles..." 36500
  "Default &Tempo..." 32889
  "Automatic Drum Track..." 33174
  -
  "Edit &Mode":
    "&Zoom" 375
    "S&elect\tO" 32855
    "&Insert\tC" 32834
    "Delete by &Group\tX" 32836
    "&Properties\tEsc" 33186
    "&Hand\tShift+H" 33207
    "Nudge mode\tShift" 32957
    -
    "Auto-Spacing" 63505
    "Auto-Beaming" 63506
  "&Special":
    "Apply Auto-Spacing\tShift+A" 63545
    "Apply Auto-Beaming" 63546
    -
    "&Beam Notes\tB" 32776
    "Change Half-beam Direction\tF" 63547
    "&Vertical Alignment\tY" 32901
    "Split Voices\tH" 32936
    "&Flip Stem\tS" 32837
    "&Delete Selected Articulations\tG" 32900
    "&Swap Stems\tL" 63502
  -
  "Document Preferences..." 35024
  "Program Preferences..." 35023
"&View":
  "Show":
    "Active Staff" 32918
    "Error Measures" 32960
    "Part Names":
      "1st System Abbreviations" 63585
      "Part Names and Abbreviations" 63580
      "Part Names Only" 63581
      "Part Abbreviations Only" 63582
      "Part Numbers" 63583
      "Do Not Show" 63584
    "Measure Numbers" 63591
    "Margins" 64310
  -
  "&Associate Image Files..." 32814
  "Image &Information..." 32815
  "View Mode":
    "Horizontal" 904
    "Vertical" 905
    "Facing" 903
    "Long View" 902
  -
  "&Next Page" 32808
  "&Previous Page" 32807
  "&Go To..." 32876
  -
  @63577
  -
  "&Overview" 33133
  "&Karaoke" 33134
  "&Piano Roll" 33131
  "&Event List" 33132
"&Playback":
  "Set Play &Range..." 32881
  -
  "Play-Pause\tSpace" 32869
  "Stop" 32870
  "Rewind\t," 32871
  -
  "Playback Console..." 32872
  "Floating &Mini-Console..." 32935
  -
  "Playback &Setup..." 22433
  "Audio Units &Chain..." 22475
  "&Metronome Settings..." 22474
  "Percussion Map..." 22446
  "MIDI Panic" 22444
  -
  "Jukebox..." 22445
  "Record into &Track..." 33231
  -
  "Ra&ndomizer" 32800
  "S&wing" 32794
  "Play as written" 32770
  -
  "&Velocity" 32988
  "&Reset Velocity" 32991
  "&Normalize Velocity":
    "&20%" 33140
    "&40%" 33141
    "&60%" 33142
    "&80%" 33143
  "Ru&bato" 32989
  "R&eset Rubato" 32992
"&Window":
  "Task Window..." 32899
  -
  "Scan View Window":
    "&Show" 288
    -
    "&Image View" 64776
    "&Enf View" 64777
    -
    "Zoom &Normal" 285
    "Zoom &50%" 286
    "Zoom &25%" 287
  "View Panes":
    "View TIFF and ENF" 33218
    "View ENF only" 33219
    "View TIFF only" 33220
  "Split screen":
    "Horizontal" 852
    "Vertical" 853
    "Overlay" 854
  -
  "&Cascade" 57650
  "&Tile":
    "&Horizontally" 57651
    "&Vertically" 57652
    "&Smart" 57649
  "Tabbed View" 64309
"&Help":
  "Quick-keys Map PDF" 64773
  "Quillatone User Guide" 335
  "Check for &Updates..." 336
  -
  "Revert to Factory Settings..." 64526
  "&About Quillatone Tarvel Edition ..." 57664
)"},
        {Bar, 130, R"(
"&File":
  "&New":
    "New E&NF..." 57600
    "New &MIDI" 32923
  "Score &Structure..." 33230
  "&Open..." 57601
  "&Close" 57602
  "&Save" 57603
  "Save &As..." 57604
  "Save as PDF..." 34106
  "Task Window..." 32899
  -
  "&Scan Music":
    "&Acquire..." 32867
    "&Select Scanner..." 32868
    "Choose &Interface":
      "&Quillatone's" 32949
      "&Your Scanner's" 32950
  "&Recognize..." 32863
  -
  "&Print..." 57607
  -
  "Recent ENF Files" 57616
  -
  "Quit Quillatone" 57665
"&Edit":
  "&Undo" 57643
  "&Redo" 57644
  -
  "Cu&t" 57635
  "&Copy" 57634
  "&Paste" 57637
  "&Delete" 57632
  "Select &All" 57642
  -
  "&Crop" 32805
  "&Invert" 32771
  "&Rotate":
    "&Left" 142
    "&Right" 143
    "&Any..." 141
  "Delete Pa&ge" 365
  -
  "&Selection" 371
  "&Line" 372
  "&Brush" 373
  "&Deskew" 374
  -
  "Selection &Mode":
    "&Opaque" 32801
    "&Transparent" 32797
  "&Pen Color":
    "&Black" 32798
    "&White" 32802
  -
  "Convert To B/W" 34107
"&View":
  "Image &Information..." 32815
  -
  "&Next Page" 32808
  "&Previous Page" 32807
  -
  "&Zoom":
    "8%" 40270
    "10%" 40271
    "12%" 40272
    "14%" 40273
    "16%" 40274
    "20%" 40275
    "25%" 40276
    "33%" 40277
    "50%" 40278
    "100%" 40279
    "200%" 40280
    "400%" 40281
"&Window":
  "Task Window..." 32899
  -
  "&Cascade" 57650
  "&Tile":
    "&Horizontally" 57651
    "&Vertically" 57652
    "&Smart" 57649
  "Tabbed View" 64309
"Playback":
  "Playback &Setup..." 22433
  "Audio Units &Chain..." 22475
  "&Metronome Settings..." 22474
  "MIDI Panic" 22444
  -
  "Jukebox..." 22445
  "Record into &Track..." 33231
"&Help":
  "Quick-keys Map PDF" 64773
  "Quillatone User Guide" 335
  "Check for &Updates..." 336
  -
  "Revert to Factory Settings..." 64526
  "&About Quillatone Tarvel Edition ..." 57664
)"},
        {Bar, 271, R"(
"&File":
  "&New":
    "New E&NF..." 57600
    "New &MIDI" 32923
  "Score &Structure..." 33230
  "&Open..." 57601
  "&Close" 57602
  "&Save" 57603
  "Save &As..." 57604
  "Save as MP3..." 64719
  "Save as WAV..." 34112
  "Save as AIFF..." 34113
  "Task Window..." 32899
  -
  "Recent ENF Files" 57616
  -
  "Quit Quillatone" 57665
"&View":
  "Sync&hronize" 22400
  -
  "&Overview" 33133
  "&Karaoke" 33134
  "&Piano Roll" 33131
  "&Event List" 33132
"&Options":
  "&Colors":
    "&Background..." 57406
    "&Current lyric..." 57407
    "&Lyric text..." 57408
  "&Text size":
    "Lar&gest" 57394
    "&Larger" 57395
    "&Medium" 57396
    "&Smaller" 57397
    "Sm&allest" 57398
  "&Ball frequency":
    "Quarter" 57399
    "Eighth" 57400
    "Sixteenth" 57401
  "&Scrolling":
    "&Lyrics..." 57403
    "&Ball" 57404
  "Show &dashes" 57402
"Playback":
  "Set Play &Range..." 32881
  -
  "&Play\tSpace" 32869
  "&Stop" 32870
  "&Rewind\t," 32871
  -
  "&Playback console..." 32872
  "Floating &Mini-Console..." 32935
  "Playback &Setup..." 22433
  "Audio Units &Chain..." 22475
  "&Metronome Settings..." 22474
  "MIDI Panic" 22444
  -
  "Jukebox..." 22445
  "Record into &Track..." 33231
"&Window":
  "Task Window..." 32899
  -
  "&Cascade" 57650
  "&Tile":
    "&Horizontally" 57651
    "&Vertically" 57652
    "&Smart" 57649
  "Tabbed View" 64309
"&Help":
  "Quick-keys Map PDF" 64773
  "Quillatone User Guide" 335
  "Check for &Updates..." 336
  -
  "Revert to Factory Settings..." 64526
  "&About Quillatone Tarvel Edition ..." 57664
)"},
        {Bar, 20483, R"(
"&File":
  "&New":
    "New E&NF..." 57600
    "New &MIDI" 32923
  "Score &Structure..." 33230
  "&Open..." 57601
  "&Close" 57602
  "&Save" 57603
  "Save &As..." 57604
  "Save as MP3..." 64719
  "Save as WAV..." 34112
  "Save as AIFF..." 34113
  "Task Window..." 32899
  -
  "Recent ENF Files" 57616
  -
  "Quit Quillatone" 57665
"&Edit":
  "&Undo" 57643
  "&Redo" 57644
  -
  "S&elect..." 22458
  "Select A&ll" 57642
  "Cu&t" 57635
  "&Copy" 57634
  "&Paste" 57637
  "Paste &Special..." 22457
  "&Delete" 57632
  "Delete &Track" 22460
  -
  "&Velocity/Duration..." 22465
  "Durations":
    "Tick Number" 22416
    "Measure:Beat:Tick" 22417
  "Velocities":
    "Value 0-127" 22414
    "Percent" 22415
  -
  "Convert MIDI to &ENF..." 33232
  -
  "Pro&gram Change..." 22464
  "Create &Automatic Drum Track Pattern" 22466
"&View":
  "Sync&hronize" 22400
  "Show Actual Playback" 33216
"&Options":
  "&Snap to":
    "Nothing" 22401
    "Whole" 22402
    "Half" 22403
    "Quarter" 22406
    "Eighth" 22404
    "Eighth Triplet" 22405
    "Sixteenth" 22407
    "Sixteenth Triplet" 22408
    "32nd" 22409
    "32nd Triplet" 22410
  "&File Settings..." 22418
  "T&rack..." 22419
  "S&huttle on" 32924
"Playback":
  "Set Play &Range..." 32881
  -
  "&Play\tSpace" 32869
  "&Stop" 32870
  "Rewind\t," 32871
  -
  "&Solo" 22455
  -
  "Play&back console..." 32872
  "Floating &Mini-Console..." 32935
  "Playback &Setup..." 22433
  "Audio Units &Chain..." 22475
  "&Metronome Settings..." 22474
  "MIDI Panic" 22444
  -
  "Jukebox..." 22445
  "Record into &Track..." 33231
"&Window":
  "Task Window..." 32899
  -
  "&Cascade" 57650
  "&Tile":
    "&Horizontally" 57651
    "&Vertically" 57652
    "&Smart" 57649
  "Tabbed View" 64309
"&Help":
  "Quick-keys Map PDF" 64773
  "Quillatone User Guide" 335
  "Check for &Updates..." 336
  -
  "Revert to Factory Settings..." 64526
  "&About Quillatone Tarvel Edition ..." 57664
)"},
        {Bar, 20752, R"(
"&File":
  "&New":
    "New E&NF..." 57600
    "New &MIDI" 32923
  "Score &Structure..." 33230
  "&Open..." 57601
  "&Close" 57602
  "&Save" 57603
  "Save &As..." 57604
  "Save as MP3..." 64719
  "Save as WAV..." 34112
  "Save as AIFF..." 34113
  "Task Window..." 32899
  -
  "Recent ENF Files" 57616
  -
  "Quit Quillatone" 57665
"&Edit":
  "&Undo" 57643
  "&Redo" 57644
  -
  "S&elect..." 22458
  "Select A&ll" 57642
  "Cu&t" 57635
  "&Copy" 57634
  "&Paste" 57637
  "Paste &Special..." 22457
  "&Delete" 57632
  "Delete &Track" 22460
  -
  "&Velocity/Duration..." 22465
  "Durations":
    "Tick Number" 22416
    "Measure:Beat:Tick" 22417
  "Velocities":
    "Value 0-127" 22414
    "Percent" 22415
  -
  "Convert MIDI to &ENF..." 33232
  -
  "Create &Automatic Drum Track Pattern" 22466
"&View":
  "Sync&hronize" 22400
  "Show Actual Playback" 33216
  -
  "&Overview" 33133
  "&Karaoke" 33134
  "&Piano Roll" 33131
  "&Event List" 33132
"&Options":
  "Snap to":
    "Nothing" 22401
    "Whole" 22402
    "Half" 22403
    "Quarter" 22406
    "Eighth" 22404
    "Eighth Triplet" 22405
    "Sixteenth" 22407
    "Sixteenth Triplet" 22408
    "32nd" 22409
    "32nd Triplet" 22410
  "&File Settings..." 22418
  "T&rack..." 22419
"&Window":
  "Task Window..." 32899
  -
  "&Cascade" 57650
  "&Tile":
    "&Horizontally" 57651
    "&Vertically" 57652
    "&Smart" 57649
  "Tabbed View" 64309
"&Help":
  "Quick-keys Map PDF" 64773
  "Quillatone User Guide" 335
  "Check for &Updates..." 336
  -
  "Revert to Factory Settings..." 64526
  "&About Quillatone Tarvel Edition ..." 57664
)"},
        {Bar, 20753, R"(
"&File":
  "&New":
    "New E&NF..." 57600
    "New &MIDI" 32923
  "Score &Structure..." 33230
  "&Open..." 57601
  "&Close" 57602
  "&Save" 57603
  "Save &As..." 57604
  "Save as MP3..." 64719
  "Save as WAV..." 34112
  "Save as AIFF..." 34113
  "Task Window..." 32899
  -
  "Recent ENF Files" 57616
  -
  "Quit Quillatone" 57665
"&Edit":
  "&Undo" 57643
  "&Redo" 57644
  -
  "S&elect..." 22458
  "Select A&ll" 57642
  "Cu&t" 57635
  "&Copy" 57634
  "&Paste" 57637
  "Paste &Special..." 22457
  "&Delete" 57632
  "Delete &Track" 22460
  -
  "&Velocity/Duration..." 22465
  "Durations":
    "Tick Number" 22416
    "Measure:Beat:Tick" 22417
  "Velocities":
    "Value 0-127" 22414
    "Percent" 22415
  -
  "Convert MIDI to &ENF..." 33232
  -
  "Pro&gram Change..." 22464
  "Create &Automatic Drum Track Pattern" 22466
"&View":
  "Show &Track 0" 32940
  "Sync&hronize" 22400
  "Show Actual Playback" 33216
  -
  "&Karaoke" 33134
"&Options":
  "&Snap to":
    "Nothing" 22401
    "Whole" 22402
    "Half" 22403
    "Quarter" 22406
    "Eighth" 22404
    "Eighth Triplet" 22405
    "Sixteenth" 22407
    "Sixteenth Triplet" 22408
    "32nd" 22409
    "32nd Triplet" 22410
  "&File Settings..." 22418
  "S&huttle on" 32924
"&Playback":
  "Set Play &Range..." 32881
  -
  "&Play\tSpace" 32869
  "&Stop" 32870
  "&Rewind\t," 32871
  -
  "&Playback console..." 32872
  "Floating &Mini-Console..." 32935
  "Playback &Setup..." 22433
  "Audio Units &Chain..." 22475
  "&Metronome Settings..." 22474
  "MIDI Panic" 22444
  -
  "Jukebox..." 22445
  "Record into &Track..." 33231
"&Window":
  "Task Window..." 32899
  -
  "&Cascade" 57650
  "&Tile":
    "&Horizontally" 57651
    "&Vertically" 57652
    "&Smart" 57649
  "Tabbed View" 64309
"&Help":
  "Quick-keys Map PDF" 64773
  "Quillatone User Guide" 335
  "Check for &Updates..." 336
  -
  "Revert to Factory Settings..." 64526
  "&About Quillatone Tarvel Edition ..." 57664
)"},
        {Popup, 847, R"(
"&Line Width":
  "1" 950
  "2" 951
  "3" 952
  "4" 953
  "5" 954
  "7" 955
  "10" 956
  "15" 957
  "20" 958
  "30" 959
  "50" 960
)"},
        {Popup, 22502, R"(
"001":
  "Line/Staff Spacing..." 35025
  "Staff Properties" 35027
  "&Bracketing":
    "None" 32951
    "Brace" 32952
    "Grand Staff" 32953
  "Part &Linking..." 32939
  -
  "Add empty pages..." 906
  "System":
    "Insert above" 32827
    "Insert below" 32830
    "Remove" 32833
  "Staff / Part":
    "Insert above" 64774
    "Insert below" 64775
    "Remove" 32921
  "Ossia":
    "Insert above" 33213
    "Insert below" 33214
    "Remove" 33215
  -
  "Go To..." 32876
)"},
        {Popup, 63576, R"(
"&Palettes":
  "&Notes\tF2" 16384
  "&Articulations\tF3" 16387
  "&Clefs and signatures\tF4" 16386
  "&Barlines && Repeats\tF5" 16385
  "&Tempo\tF6" 16389
  "Text and Too&ls\tF7" 16390
  "&Dynamics\tF8" 16388
  -
  "Sh&ow All" 32897
  "&Hide All" 32898
  "R&eset" 32877
  "Rec&ycle" 99
)"},
        {Popup, 63577, R"(
"&Zoom":
  "8%" 40270
  "10%" 40271
  "12%" 40272
  "14%" 40273
  "16%" 40274
  "20%" 40275
  "25%" 40276
  "33%" 40277
  "50%" 40278
  "100%" 40279
  "200%" 40280
  "400%" 40281
  "800%" 40282
  "1600%" 40283
  "Fit page width" 40284
  "Fit page height" 40285
)"},
        {Popup, 64332, R"(
"Reset Palettes":
  "Default" 64313
  "State 1" 64314
  "State 2" 64315
  "State 3" 64316
  "State 4" 64317
  "State 5" 64318
  "State 6" 64319
  "State 7" 64320
  "State 8" 64321
  "State 9" 64322
  "State 10" 64323
  -
  "&Save current state..." 64311
  "&Manage states..." 64312
)"},
        {Popup, 64754, R"(
"&Set Voice":
  "Voice 1" 64754
  "Voice 2" 64755
  "Voice 3" 64756
  "Voice 4" 64757
)"},
        {Popup, 64758, R"(
"&Symbol Locator":
  "Add New Images..." 64268
  "Open..." 64269
  "Remove..." 64270
  -
  "Sync Now" 64271
  -
  "Local Database":
    "Clean Up...\tCtrl+N" 64272
    "Delete..." 64273
  "Help" 64275
)"},
    };
    for (const ListedMenu& c : cases) {
        std::vector<Node> nodes;
        if (c.kind == Bar) {
            const auto found = MenuBars().find(c.id);
            ASSERT_NE(found, MenuBars().end()) << "bar " << c.id;
            nodes = found->second;
        } else {
            const std::optional<Node> popup = CreateMenuNode(c.id);
            ASSERT_TRUE(popup) << "popup " << c.id;
            nodes.push_back(*popup);
        }
        EXPECT_EQ(Rendered(nodes), std::string(c.listing + 1)) << (c.kind == Bar ? "bar " : "popup ") << c.id;
    }
    EXPECT_EQ(Popups().size(), std::size(cases) - 7) << "seven popups, no others";
    EXPECT_EQ(MenuBars().size(), 7u);
}

// Every node of the tables names a command or a popup, never a callable; a
// separator or a menu holding its own entries carries no identifier.
void ExpectOnlyIdentifiers(const Node& node, const std::string& where)
{
    const auto* id = std::get_if<unsigned int>(&node.action);
    ASSERT_NE(id, nullptr) << where << " holds a callable";
    switch (node.type) {
    case Node::Separator:
        EXPECT_EQ(*id, 0u) << where;
        EXPECT_TRUE(node.text.isEmpty()) << where;
        break;
    case Node::Item:
        EXPECT_NE(*id, 0u) << where << " " << node.text.toStdString();
        EXPECT_FALSE(node.text.isEmpty()) << where;
        break;
    case Node::Popup:
        if (*id == 0)
            EXPECT_FALSE(node.text.isEmpty()) << where;
        else
            EXPECT_TRUE(node.children.empty()) << where;
        break;
    }
    if (node.type != Node::Popup)
        EXPECT_TRUE(node.children.empty()) << where;
    for (const Node& child : node.children)
        ExpectOnlyIdentifiers(child, where + " > " + node.text.toStdString());
}

TEST(MenuTables, TopLevelMenusHoldTheirOwnEntriesAndNodesNameOnlyIdentifiers)
{
    for (const auto& [bar, menus] : MenuBars()) {
        ASSERT_FALSE(menus.empty()) << bar;
        for (const Node& menu : menus) {
            EXPECT_EQ(menu.type, Node::Popup) << bar;
            EXPECT_EQ(std::get<unsigned int>(menu.action), 0u) << "bar " << bar << " names a popup at its top";
            ExpectOnlyIdentifiers(menu, "bar " + std::to_string(bar));
        }
    }
    for (const auto& [id, popup] : Popups()) {
        EXPECT_EQ(popup.type, Node::Popup) << id;
        EXPECT_EQ(std::get<unsigned int>(popup.action), 0u) << id;
        ExpectOnlyIdentifiers(popup, "popup " + std::to_string(id));
    }
}

TEST(MenuTables, UnknownIdentifiersGiveNothing)
{
    EXPECT_TRUE(CreateMenuCollection(999).empty());
    EXPECT_TRUE(CreateMenuCollection(0).empty());
    EXPECT_FALSE(CreateMenuNode(380)) << "the magnifier's popup is not in the table";
    EXPECT_FALSE(CreateMenuNode(999));
    EXPECT_FALSE(CreateMenuNode(128)) << "bars and popups are separate tables";

    CMenu magnifier;
    EXPECT_FALSE(magnifier.LoadMenu(380));
    EXPECT_EQ(magnifier.GetMenuItemCount(), 0);
}

// Counts how often one source text is translated in the tables' context.
class CountingTranslator : public QTranslator
{
public:
    explicit CountingTranslator(const char* source) : m_source(source) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) == "QObject" && m_source == source)
            ++count;
        return QString();
    }
    mutable std::atomic<int> count{0};

private:
    std::string m_source;
};

TEST(MenuTables, BuiltOnceFromTwoThreads)
{
    // "&Line Width" titles one popup; "Quit Quillatone" ends each bar's "File" menu.
    CountingTranslator popupTitle("&Line Width");
    CountingTranslator barItem("Quit Quillatone");
    QCoreApplication::installTranslator(&popupTitle);
    QCoreApplication::installTranslator(&barItem);
    const PopupTable* popups[2] = {};
    const MenuBarTable* bars[2] = {};
    std::string lineWidths[2];
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < 2; ++i) {
            threads.emplace_back([&, i] {
                popups[i] = &Popups();
                bars[i] = &MenuBars();
                lineWidths[i] = Rendered({*CreateMenuNode(847)});
            });
        }
        for (std::thread& thread : threads)
            thread.join();
    }
    // A later call builds nothing.
    const std::optional<Node> again = CreateMenuNode(847);
    QCoreApplication::removeTranslator(&popupTitle);
    QCoreApplication::removeTranslator(&barItem);

    EXPECT_EQ(popups[0], popups[1]);
    EXPECT_EQ(bars[0], bars[1]);
    EXPECT_EQ(lineWidths[0], lineWidths[1]);
    EXPECT_EQ(Rendered({*again}), lineWidths[0]);
    EXPECT_LE(popupTitle.count.load(), 1) << "the popup table is built at most once";
    EXPECT_LE(barItem.count.load(), static_cast<int>(MenuBars().size())) << "the bar table is built at most once";
}

// In a process that has not built the tables yet: two threads ask for both
// tables at once, and every text is translated as often as one build asks.
// Ends the process with 0 when so, else with 1 and the counts.
void BuildFirstFromTwoThreadsAndExit()
{
    CountingTranslator popupTitle("&Line Width");
    CountingTranslator barItem("Quit Quillatone");
    QCoreApplication::installTranslator(&popupTitle);
    QCoreApplication::installTranslator(&barItem);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&ready] {
            ++ready;
            while (ready.load() < 2) {
            }
            (void)CreateMenuNode(847);
            (void)MenuBars();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    (void)CreateMenuCollection(999);
    (void)CreateMenuNode(999);
    QCoreApplication::removeTranslator(&popupTitle);
    QCoreApplication::removeTranslator(&barItem);
    // One "&Line Width" popup; one "Quit Quillatone" in each bar.
    const int bars = static_cast<int>(MenuBars().size());
    const bool once = popupTitle.count.load() == 1 && barItem.count.load() == bars;
    std::fprintf(stderr, "popup title %d, bar item %d of %d bars: %s\n", popupTitle.count.load(),
                 barItem.count.load(), bars, once ? "built once" : "built again");
    std::fflush(stderr);
    std::_Exit(once ? 0 : 1);
}

TEST(MenuTablesFirstBuild, TwoThreadsBuildEachTableOnce)
{
    // The test program has built the tables by now: the check runs in a
    // fresh run of the program, for this test alone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(BuildFirstFromTwoThreadsAndExit(), ::testing::ExitedWithCode(0), "built once");
}

// Translates the texts it knows in the tables' context.
class GermanTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        static const std::map<std::string, QString> texts = {
            {"&About ", QString::fromUtf8("\xC3\x9C&ber ")},
            {"Quillatone Tarvel Edition", "Quillatone Reise-Ausgabe"},
            {" ...", " \xE2\x80\xA6"},
            {"&Help", "&Hilfe"},
            {"&Zoom", "&Vergr\xC3\xB6\xC3\x9F" "erung"},
        };
        if (QByteArray(context) != "QObject")
            return QString();
        const auto found = texts.find(source);
        return found == texts.end() ? QString() : found->second;
    }
};

TEST(MenuTables, TextsComeInTheLanguageOfTheirBuild)
{
    (void)MenuBars();
    (void)Popups();
    GermanTranslator german;
    QCoreApplication::installTranslator(&german);
    const MenuBarTable germanBars = BuildMenuBarTable();
    const PopupTable germanPopups = BuildPopupTable();
    const std::optional<Node> laterZoom = CreateMenuNode(63577);
    const std::string laterBar = Rendered(MenuBars().at(129));
    QCoreApplication::removeTranslator(&german);

    for (unsigned int bar : {128u, 129u}) {
        const Node& help = germanBars.at(bar).back();
        EXPECT_EQ(help.text, "&Hilfe") << bar;
        EXPECT_EQ(help.children.back().text, QString::fromUtf8("\xC3\x9C&ber Quillatone Tarvel Edition ..."))
            << "only the about word is translated; bar " << bar;
    }
    EXPECT_EQ(germanPopups.at(63577).text, QString::fromUtf8("&Vergr\xC3\xB6\xC3\x9F" "erung"));

    // The program's tables keep the language they were built in.
    EXPECT_EQ(laterZoom->text, "&Zoom");
    EXPECT_EQ(laterBar, Rendered(MenuBars().at(129)));
    EXPECT_EQ(MenuBars().at(129).back().text, "&Help");
}

TEST(MenuTables, CopiesAreIndependentOfTheTable)
{
    std::optional<Node> copy = CreateMenuNode(64754);
    ASSERT_TRUE(copy);
    const std::string before = Rendered({*copy});
    copy->text = "changed";
    copy->children.front().text = "changed";
    copy->children.front().action = 1u;
    copy->children.pop_back();
    EXPECT_EQ(Rendered({*CreateMenuNode(64754)}), before);
    EXPECT_EQ(Rendered({Popups().at(64754)}), before);
    EXPECT_EQ(std::get<unsigned int>(Popups().at(64754).children.front().action), 64754u)
        << "popup 64754 and the command of its first entry share a number";
}

// Menus of a collection, owned by the test.
std::vector<std::unique_ptr<CMenu>> Collection(unsigned int bar)
{
    std::vector<std::unique_ptr<CMenu>> owned;
    for (CMenu* menu : CreateMenuCollection(bar))
        owned.emplace_back(menu);
    return owned;
}

QNQtAction* RegisteredAction(unsigned int nID)
{
    QNQtActionManager& registry = QNQtActionManager::Get();
    if (registry.GetAction(nID) == nullptr)
        registry.RegisterAction<CWinApp>(nID, [](CWinApp*) {});
    return registry.GetAction(nID);
}

TEST(MenuCollections, OneMenuPerTopLevelMenuInBarOrder)
{
    struct Case
    {
        unsigned int bar;
        std::vector<const char*> titles;
    };
    const Case cases[] = {
        {128, {"&File", "&Edit", "Playback", "&Help"}},
        {129, {"&File", "&Edit", "&View", "&Playback", "&Window", "&Help"}},
        {130, {"&File", "&Edit", "&View", "&Window", "Playback", "&Help"}},
        {271, {"&File", "&View", "&Options", "Playback", "&Window", "&Help"}},
        {20483, {"&File", "&Edit", "&View", "&Options", "Playback", "&Window", "&Help"}},
        {20752, {"&File", "&Edit", "&View", "&Options", "&Window", "&Help"}},
        {20753, {"&File", "&Edit", "&View", "&Options", "&Playback", "&Window", "&Help"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::unique_ptr<CMenu>> menus = Collection(c.bar);
        ASSERT_EQ(menus.size(), c.titles.size()) << c.bar;
        for (size_t i = 0; i < menus.size(); ++i) {
            EXPECT_EQ(menus[i]->title(), c.titles[i]) << c.bar;
            EXPECT_EQ(menus[i]->parent(), nullptr) << "the caller owns the menus";
            EXPECT_EQ(static_cast<size_t>(menus[i]->GetMenuItemCount()), MenuBars().at(c.bar)[i].children.size())
                << c.bar << " " << c.titles[i];
        }
    }

    // Two collections are separate menus.
    const std::vector<std::unique_ptr<CMenu>> first = Collection(128);
    const std::vector<std::unique_ptr<CMenu>> second = Collection(128);
    EXPECT_NE(first[0].get(), second[0].get());
}

TEST(MenuCollections, ZoomSubMenuComesFromItsPopupAndUnhandledCommandsShowNotImpl)
{
    const std::vector<std::unique_ptr<CMenu>> menus = Collection(129);
    ASSERT_EQ(menus.size(), 6u);
    const CMenu& view = *menus[2];
    QMenu* zoom = nullptr;
    for (QAction* item : view.actions()) {
        if (item->menu() != nullptr && item->menu()->title() == "&Zoom")
            zoom = item->menu();
    }
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->actions().size(), 16);

    // Nothing in this program handles the quick-keys map (64773).
    const std::vector<std::unique_ptr<CMenu>> main = Collection(128);
    const QList<QAction*> help = main.back()->actions();
    ASSERT_EQ(help.size(), 6);
    EXPECT_EQ(QNQtActionManager::Get().GetAction(64773), nullptr);
    EXPECT_EQ(help[0]->text(), "NotImpl");
    help[0]->trigger();  // does nothing
}

TEST(MenuCollections, TheCaptionOfTheMenuLoadedLastIsShown)
{
    struct Case
    {
        unsigned int command;
        std::function<std::vector<std::unique_ptr<CMenu>>()> load;
        const char* caption;
    };
    const auto popup = [](unsigned int id) {
        std::vector<std::unique_ptr<CMenu>> menus;
        menus.push_back(std::make_unique<CMenu>());
        menus.back()->LoadMenu(id);
        return menus;
    };
    const Case cases[] = {
        {64526, [] { return Collection(128); }, "Reset to Factory Settings..."},
        {64526, [] { return Collection(129); }, "Revert to Factory Settings..."},
        {64526, [] { return Collection(128); }, "Reset to Factory Settings..."},
        {32876, [] { return Collection(129); }, "&Go To..."},
        {32876, [&] { return popup(22502); }, "Go To..."},
        {35025, [] { return Collection(129); }, "Staff Spacing..."},
        {35025, [&] { return popup(22502); }, "Line/Staff Spacing..."},
        {32951, [] { return Collection(129); }, "&None"},
        {32951, [&] { return popup(22502); }, "None"},
        {32951, [] { return Collection(129); }, "&None"},
        {32869, [] { return Collection(129); }, "Play-Pause\tSpace"},
        {57642, [] { return Collection(129); }, "Select &All"},
    };
    std::vector<std::unique_ptr<CMenu>> keep;  // menus loaded before stay open
    for (const Case& c : cases) {
        QNQtAction* action = RegisteredAction(c.command);
        for (std::unique_ptr<CMenu>& menu : c.load())
            keep.push_back(std::move(menu));
        EXPECT_EQ(action->text(), c.caption) << c.command;
    }
}

} // namespace
} // namespace qn
