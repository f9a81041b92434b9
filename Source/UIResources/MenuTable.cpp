#include "UIResources/MenuTable.h"

#include "Mac/MacMFC/Core/String.h"

#include <QtCore/QObject>

namespace qn {

namespace {

using Node = CMenu::MenuNode;
using Nodes = std::vector<Node>;

// The identifier whose string is the product-and-edition name.
constexpr unsigned int kProductNameId = 128;

Node Item(const QString& text, unsigned int commandId)
{
    return Node::MakeItem(commandId, text);
}

Node Separator()
{
    return Node::MakeSeparator();
}

Node Menu(const QString& text, Nodes children)
{
    return Node::MakePopup(text, std::move(children));
}

// A sub-menu filled from the popup table in its place, under the popup's title.
Node PopupOf(unsigned int popupId)
{
    return Node::MakePopupOf(popupId);
}

Nodes operator+(Nodes first, const Nodes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// --- Menus that several bars share -----------------------------------------

Node NewSubMenu()
{
    return Menu(QObject::tr("&New"), {
        Item(QObject::tr("New E&NF..."), 57600),
        Item(QObject::tr("New &MIDI"), 32923),
    });
}

Node ScanSubMenu()
{
    return Menu(QObject::tr("&Scan Music"), {
        Item(QObject::tr("&Acquire..."), 32867),
        Item(QObject::tr("&Select Scanner..."), 32868),
        Menu(QObject::tr("Choose &Interface"), {
            Item(QObject::tr("&Quillatone's"), 32949),
            Item(QObject::tr("&Your Scanner's"), 32950),
        }),
    });
}

Node TileSubMenu()
{
    return Menu(QObject::tr("&Tile"), {
        Item(QObject::tr("&Horizontally"), 57651),
        Item(QObject::tr("&Vertically"), 57652),
        Item(QObject::tr("&Smart"), 57649),
    });
}

Node ShortPlaybackMenu()
{
    return Menu(QObject::tr("Playback"), {
        Item(QObject::tr("Playback &Setup..."), 22433),
        Item(QObject::tr("MIDI Panic"), 22444),
        Separator(),
        Item(QObject::tr("Jukebox..."), 22445),
    });
}

// The last menu of every bar; the factory-settings item's caption differs
// between the main window's bar and the others.
Node HelpMenu(const QString& factorySettings, const QString& about)
{
    return Menu(QObject::tr("&Help"), {
        Item(QObject::tr("Quick-keys Map PDF"), 64773),
        Item(QObject::tr("Quillatone User Guide"), 335),
        Item(QObject::tr("Check for &Updates..."), 336),
        Separator(),
        Item(factorySettings, 64526),
        Item(about, 57664),
    });
}

// The end of every "File" menu: the place of the recent-file list and Quit.
Nodes FileMenuEnd()
{
    return {
        Item(QObject::tr("Recent ENF Files"), 57616),
        Separator(),
        Item(QObject::tr("Quit Quillatone"), 57665),
    };
}

// --- The bars ----------------------------------------------------------------

// The main window's own bar, shown while no document window is open.
Nodes MainWindowBar(const QString& about)
{
    return {
        Menu(QObject::tr("&File"), Nodes{
            NewSubMenu(),
            Item(QObject::tr("&Open..."), 57601),
            Item(QObject::tr("Task Window..."), 32899),
            Separator(),
            ScanSubMenu(),
            Item(QObject::tr("&Recognize..."), 32863),
            Separator(),
        } + FileMenuEnd()),
        Menu(QObject::tr("&Edit"), {
            Item(QObject::tr("Program Preferences..."), 35023),
        }),
        ShortPlaybackMenu(),
        HelpMenu(QObject::tr("Reset to Factory Settings..."), about),
    };
}

// The bar of score document windows.
Nodes ScoreBar(const QString& about)
{
    Node file = Menu(QObject::tr("&File"), Nodes{
        NewSubMenu(),
        Item(QObject::tr("&Open..."), 57601),
        Item(QObject::tr("&Close"), 57602),
        Item(QObject::tr("&Save"), 57603),
        Item(QObject::tr("Save &As..."), 57604),
        Item(QObject::tr("Save as MP3..."), 64719),
        Item(QObject::tr("Task Window..."), 32899),
        Separator(),
        ScanSubMenu(),
        Item(QObject::tr("&Recognize..."), 32863),
        Separator(),
        Separator(),
    } + FileMenuEnd());

    Node edit = Menu(QObject::tr("&Edit"), {
        Item(QObject::tr("&Undo"), 57643),
        Item(QObject::tr("&Redo"), 57644),
        Separator(),
        Item(QObject::tr("Cu&t"), 57635),
        Item(QObject::tr("&Copy"), 57634),
        Item(QObject::tr("&Paste"), 57637),
        Item(QObject::tr("Paste &Replace"), 57639),
        Item(QObject::tr("&Delete"), 57632),
        Item(QObject::tr("Select &All"), 57642),
        Separator(),
        Item(QObject::tr("Score Properties..."), 32821),
        Item(QObject::tr("&Format Score..."), 32947),
        Item(QObject::tr("Staff Spacing..."), 35025),
        Item(QObject::tr("Part &Linking..."), 32939),
        Separator(),
        Menu(QObject::tr("&Bracketing"), {
            Item(QObject::tr("&None"), 32951),
            Item(QObject::tr("&Brace"), 32952),
            Item(QObject::tr("&Grand Staff"), 32953),
        }),
        Item(QObject::tr("Add empty pages..."), 906),
        Item(QObject::tr("&Unify Signatures...\tU"), 32853),
        Separator(),
        Item(QObject::tr("Restore Defa&ult Voices"), 32892),
        Item(QObject::tr("Score &Header..."), 32888),
        Item(QObject::tr("Default &Tempo..."), 32889),
        Item(QObject::tr("Automatic Drum Track..."), 33174),
        Separator(),
        Menu(QObject::tr("Edit &Mode"), {
            Item(QObject::tr("&Zoom"), 375),
            Item(QObject::tr("S&elect\tO"), 32855),
            Item(QObject::tr("&Insert\tC"), 32834),
            Item(QObject::tr("Delete by &Group\tX"), 32836),
            Item(QObject::tr("&Properties\tEsc"), 33186),
            Item(QObject::tr("&Hand\tShift+H"), 33207),
            Item(QObject::tr("Nudge mode\tShift"), 32957),
            Separator(),
            Item(QObject::tr("Auto-Spacing"), 63505),
            Item(QObject::tr("Auto-Beaming"), 63506),
        }),
        Menu(QObject::tr("&Special"), {
            Item(QObject::tr("Apply Auto-Spacing\tShift+A"), 63545),
            Item(QObject::tr("Apply Auto-Beaming"), 63546),
            Separator(),
            Item(QObject::tr("&Beam Notes\tB"), 32776),
            Item(QObject::tr("Change Half-beam Direction\tF"), 63547),
            Item(QObject::tr("&Vertical Alignment\tY"), 32901),
            Item(QObject::tr("Split Voices\tH"), 32936),
            Item(QObject::tr("&Flip Stem\tS"), 32837),
            Item(QObject::tr("&Delete Selected Articulations\tG"), 32900),
            Item(QObject::tr("&Swap Stems\tL"), 63502),
        }),
        Separator(),
        Item(QObject::tr("Document Preferences..."), 35024),
        Item(QObject::tr("Program Preferences..."), 35023),
    });

    Node view = Menu(QObject::tr("&View"), {
        Menu(QObject::tr("Show"), {
            Item(QObject::tr("Active Staff"), 32918),
            Item(QObject::tr("Error Measures"), 32960),
            Menu(QObject::tr("Part Names"), {
                Item(QObject::tr("1st System Abbreviations"), 63585),
                Item(QObject::tr("Part Names and Abbreviations"), 63580),
                Item(QObject::tr("Part Names Only"), 63581),
                Item(QObject::tr("Part Abbreviations Only"), 63582),
                Item(QObject::tr("Part Numbers"), 63583),
                Item(QObject::tr("Do Not Show"), 63584),
            }),
            Item(QObject::tr("Measure Numbers"), 63591),
            Item(QObject::tr("Margins"), 64310),
        }),
        Separator(),
        Item(QObject::tr("&Associate Image Files..."), 32814),
        Item(QObject::tr("Image &Information..."), 32815),
        Menu(QObject::tr("View Mode"), {
            Item(QObject::tr("Horizontal"), 904),
            Item(QObject::tr("Vertical"), 905),
            Item(QObject::tr("Facing"), 903),
            Item(QObject::tr("Long View"), 902),
        }),
        Separator(),
        Item(QObject::tr("&Next Page"), 32808),
        Item(QObject::tr("&Previous Page"), 32807),
        Item(QObject::tr("&Go To..."), 32876),
        Separator(),
        PopupOf(63577),
        Separator(),
        Item(QObject::tr("&Overview"), 33133),
        Item(QObject::tr("&Piano Roll"), 33131),
        Item(QObject::tr("&Event List"), 33132),
    });

    Node playback = Menu(QObject::tr("&Playback"), {
        Item(QObject::tr("Set Play &Range..."), 32881),
        Separator(),
        Item(QObject::tr("Play-Pause\tSpace"), 32869),
        Item(QObject::tr("Stop"), 32870),
        Item(QObject::tr("Rewind\t,"), 32871),
        Separator(),
        Item(QObject::tr("Playback Console..."), 32872),
        Item(QObject::tr("Floating &Mini-Console..."), 32935),
        Separator(),
        Item(QObject::tr("Playback &Setup..."), 22433),
        Item(QObject::tr("Percussion Map..."), 22446),
        Item(QObject::tr("MIDI Panic"), 22444),
        Separator(),
        Item(QObject::tr("Jukebox..."), 22445),
        Separator(),
        Item(QObject::tr("Ra&ndomizer"), 32800),
        Item(QObject::tr("S&wing"), 32794),
        Item(QObject::tr("Play as written"), 32770),
        Separator(),
        Item(QObject::tr("&Velocity"), 32988),
        Item(QObject::tr("&Reset Velocity"), 32991),
        Menu(QObject::tr("&Normalize Velocity"), {
            Item(QObject::tr("&20%"), 33140),
            Item(QObject::tr("&40%"), 33141),
            Item(QObject::tr("&60%"), 33142),
            Item(QObject::tr("&80%"), 33143),
        }),
        Item(QObject::tr("Ru&bato"), 32989),
        Item(QObject::tr("R&eset Rubato"), 32992),
    });

    Node window = Menu(QObject::tr("&Window"), {
        Item(QObject::tr("Task Window..."), 32899),
        Separator(),
        Menu(QObject::tr("Scan View Window"), {
            Item(QObject::tr("&Show"), 288),
            Separator(),
            Item(QObject::tr("&Image View"), 64776),
            Item(QObject::tr("&Enf View"), 64777),
            Separator(),
            Item(QObject::tr("Zoom &Normal"), 285),
            Item(QObject::tr("Zoom &50%"), 286),
            Item(QObject::tr("Zoom &25%"), 287),
        }),
        Menu(QObject::tr("View Panes"), {
            Item(QObject::tr("View TIFF and ENF"), 33218),
            Item(QObject::tr("View ENF only"), 33219),
            Item(QObject::tr("View TIFF only"), 33220),
        }),
        Menu(QObject::tr("Split screen"), {
            Item(QObject::tr("Horizontal"), 852),
            Item(QObject::tr("Vertical"), 853),
        }),
        Separator(),
        Item(QObject::tr("&Cascade"), 57650),
        TileSubMenu(),
        Item(QObject::tr("Tabbed View"), 64309),
    });

    return {file, edit, view, playback, window, HelpMenu(QObject::tr("Revert to Factory Settings..."), about)};
}

// --- The popups --------------------------------------------------------------

Node LineWidthPopup()
{
    return Menu(QObject::tr("&Line Width"), {
        Item(QObject::tr("1"), 950),
        Item(QObject::tr("2"), 951),
        Item(QObject::tr("3"), 952),
        Item(QObject::tr("4"), 953),
        Item(QObject::tr("5"), 954),
        Item(QObject::tr("7"), 955),
        Item(QObject::tr("10"), 956),
        Item(QObject::tr("15"), 957),
        Item(QObject::tr("20"), 958),
        Item(QObject::tr("30"), 959),
        Item(QObject::tr("50"), 960),
    });
}

// The score view's context menu; the view shows its own title instead.
Node ScorePropertiesPopup()
{
    return Menu(QObject::tr("001"), {
        Item(QObject::tr("Line/Staff Spacing..."), 35025),
        Item(QObject::tr("Staff Properties"), 35027),
        Menu(QObject::tr("&Bracketing"), {
            Item(QObject::tr("None"), 32951),
            Item(QObject::tr("Brace"), 32952),
            Item(QObject::tr("Grand Staff"), 32953),
        }),
        Item(QObject::tr("Part &Linking..."), 32939),
        Separator(),
        Item(QObject::tr("Add empty pages..."), 906),
        Menu(QObject::tr("System"), {
            Item(QObject::tr("Insert above"), 32827),
            Item(QObject::tr("Insert below"), 32830),
            Item(QObject::tr("Remove"), 32833),
        }),
        Menu(QObject::tr("Staff / Part"), {
            Item(QObject::tr("Insert above"), 64774),
            Item(QObject::tr("Insert below"), 64775),
            Item(QObject::tr("Remove"), 32921),
        }),
        Menu(QObject::tr("Ossia"), {
            Item(QObject::tr("Insert above"), 33213),
            Item(QObject::tr("Insert below"), 33214),
            Item(QObject::tr("Remove"), 33215),
        }),
        Separator(),
        Item(QObject::tr("Go To..."), 32876),
    });
}

// The palettes by their shortcut keys F2 to F8, not by command.
Node PalettesPopup()
{
    return Menu(QObject::tr("&Palettes"), {
        Item(QObject::tr("&Notes\tF2"), 16384),
        Item(QObject::tr("&Articulations\tF3"), 16387),
        Item(QObject::tr("&Clefs and signatures\tF4"), 16386),
        Item(QObject::tr("&Barlines && Repeats\tF5"), 16385),
        Item(QObject::tr("&Tempo\tF6"), 16389),
        Item(QObject::tr("Text and Too&ls\tF7"), 16390),
        Item(QObject::tr("&Dynamics\tF8"), 16388),
        Separator(),
        Item(QObject::tr("Sh&ow All"), 32897),
        Item(QObject::tr("&Hide All"), 32898),
        Item(QObject::tr("R&eset"), 32877),
        Item(QObject::tr("Rec&ycle"), 99),
    });
}

Node ZoomPopup()
{
    return Menu(QObject::tr("&Zoom"), {
        Item(QObject::tr("8%"), 40270),
        Item(QObject::tr("10%"), 40271),
        Item(QObject::tr("12%"), 40272),
        Item(QObject::tr("14%"), 40273),
        Item(QObject::tr("16%"), 40274),
        Item(QObject::tr("20%"), 40275),
        Item(QObject::tr("25%"), 40276),
        Item(QObject::tr("33%"), 40277),
        Item(QObject::tr("50%"), 40278),
        Item(QObject::tr("100%"), 40279),
        Item(QObject::tr("200%"), 40280),
        Item(QObject::tr("400%"), 40281),
        Item(QObject::tr("800%"), 40282),
        Item(QObject::tr("1600%"), 40283),
        Item(QObject::tr("Fit page width"), 40284),
        Item(QObject::tr("Fit page height"), 40285),
    });
}

Node PaletteStatesPopup()
{
    return Menu(QObject::tr("Reset Palettes"), {
        Item(QObject::tr("Default"), 64313),
        Item(QObject::tr("State 1"), 64314),
        Item(QObject::tr("State 2"), 64315),
        Item(QObject::tr("State 3"), 64316),
        Item(QObject::tr("State 4"), 64317),
        Item(QObject::tr("State 5"), 64318),
        Item(QObject::tr("State 6"), 64319),
        Item(QObject::tr("State 7"), 64320),
        Item(QObject::tr("State 8"), 64321),
        Item(QObject::tr("State 9"), 64322),
        Item(QObject::tr("State 10"), 64323),
        Separator(),
        Item(QObject::tr("&Save current state..."), 64311),
        Item(QObject::tr("&Manage states..."), 64312),
    });
}

Node VoicesPopup()
{
    return Menu(QObject::tr("&Set Voice"), {
        Item(QObject::tr("Voice 1"), 64754),
        Item(QObject::tr("Voice 2"), 64755),
        Item(QObject::tr("Voice 3"), 64756),
        Item(QObject::tr("Voice 4"), 64757),
    });
}

Node SymbolLocatorPopup()
{
    return Menu(QObject::tr("&Symbol Locator"), {
        Item(QObject::tr("Add New Images..."), 64268),
        Item(QObject::tr("Open..."), 64269),
        Item(QObject::tr("Remove..."), 64270),
        Separator(),
        Item(QObject::tr("Sync Now"), 64271),
        Separator(),
        Menu(QObject::tr("Local Database"), {
            Item(QObject::tr("Clean Up...\tCtrl+N"), 64272),
            Item(QObject::tr("Delete..."), 64273),
        }),
        Item(QObject::tr("Help"), 64275),
    });
}

} // namespace

MenuBarTable BuildMenuBarTable()
{
    // The one composed caption: the product name stays as it is in every
    // language.
    const QString about =
        QObject::tr("&About ") + QString(CString::LoadString_(kProductNameId)) + QStringLiteral(" ...");
    return {
        {128, MainWindowBar(about)},
        {129, ScoreBar(about)},
    };
}

PopupTable BuildPopupTable()
{
    return {
        {847, LineWidthPopup()},
        {22502, ScorePropertiesPopup()},
        {63576, PalettesPopup()},
        {63577, ZoomPopup()},
        {64332, PaletteStatesPopup()},
        {64754, VoicesPopup()},
        {64758, SymbolLocatorPopup()},
    };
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

std::vector<CMenu*> CreateMenuCollection(unsigned int menuBarId)
{
    const MenuBarTable& bars = MenuBars();
    const auto found = bars.find(menuBarId);
    if (found == bars.end())
        return {};
    std::vector<CMenu*> menus;
    menus.reserve(found->second.size());
    for (const Node& node : found->second) {
        auto* menu = new CMenu(nullptr);
        const auto* popupId = std::get_if<unsigned int>(&node.action);
        if (popupId != nullptr && *popupId != 0)
            menu->LoadMenu(*popupId);
        else
            menu->LoadMenu(node);
        menus.push_back(menu);
    }
    return menus;
}

std::optional<CMenu::MenuNode> CreateMenuNode(unsigned int menuId)
{
    const PopupTable& popups = Popups();
    const auto found = popups.find(menuId);
    if (found == popups.end())
        return std::nullopt;
    return found->second;
}

} // namespace qn
