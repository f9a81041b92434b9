// The light and dark themes: the role table, the palette they fill, icon
// columns, slider pictures, karaoke properties, the style sheets, and the
// button icon table's lookups.
#include "UIResources/BitmapTable.h"
#include "UIResources/Theme.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <set>

namespace qn {
namespace {

using Role = CTheme::PaletteRole;
using State = CTheme::ButtonState;
using Type = CTheme::ButtonType;
using Style = CTheme::IconStyle;

const CLightTheme& Light()
{
    static const CLightTheme theme;
    return theme;
}

const CDarkTheme& Dark()
{
    static const CDarkTheme theme;
    return theme;
}

// The 28 roles in both themes; 0 stands for "the system's".
TEST(ThemeColours, RoleTable)
{
    const struct {
        Role role;
        QRgb light;
        QRgb dark;
    } rows[] = {
        {Role::Base, 0xffffff, 0x1e1e1e},
        {Role::Text, 0x3a393a, 0xdddddd},
        {Role::BrightText, 0xffffff, 0xdddddd},
        {Role::DisabledText, 0x939393, 0x777777},
        {Role::Window, 0xececec, 0x3a3a3a},
        {Role::Dark, 0xcccccc, 0x757575},
        {Role::AccentBackground, 0x0b74c3, 0x494949},
        {Role::AccentText, 0xececec, 0xdddddd},
        {Role::AccentHover, 0x1f5074, 0x424242},
        {Role::SelectedTabText, 0x0b74c3, 0xdddddd},
        {Role::DisabledTabText, 0x78a5d6, 0x777777},
        {Role::EvenRow, 0xffffff, 0x494949},
        {Role::OddRow, 0xececec, 0x3a3a3a},
        {Role::ButtonFrame, 0xd3d3d3, 0x525252},
        {Role::ButtonHoverBackground, 0xcccccc, 0x2e2e2e},
        {Role::ButtonHoverFrame, 0xb3b3b3, 0x525252},
        {Role::ButtonPressedBackground, 0x0b74c3, 0x212121},
        {Role::ButtonPressedFrame, 0x0b74c3, 0x0b74c3},
        {Role::DisabledBase, 0xececec, 0x303030},
        {Role::DisabledWindow, 0xececec, 0x303030},
        {Role::DisabledDark, 0x3a393a, 0x4f4f4f},
        {Role::ToolTipBase, 0xffffc0, 0xffffc0},
        {Role::ToolTipText, 0x3a3a3a, 0x3a3a3a},
        {Role::Highlight, 0, 0},
        {Role::HighlightedText, 0, 0},
        {Role::BracketBrace, 0xffff00, 0x909000},
        {Role::BracketGrandStaff, 0x00ff00, 0x009900},
        {Role::BracketBarline, 0xffffff, 0x999999},
    };
    ASSERT_EQ(std::size(rows), CTheme::kRoleCount);
    // The colour word is 0x00BBGGRR.
    const auto word = [](QRgb rgb) { return ((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >> 16) & 0xff); };
    const QPalette system = QGuiApplication::palette();
    const QColor systemColours[] = {system.color(QPalette::Active, QPalette::Highlight),
                                    system.color(QPalette::Active, QPalette::HighlightedText)};
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.role));
        if (row.light == 0) {
            const QColor expected = systemColours[static_cast<int>(row.role) - 23];
            EXPECT_EQ(Light().GetPaletteColor(row.role), expected);
            EXPECT_EQ(Dark().GetPaletteColor(row.role), expected);
            continue;
        }
        EXPECT_EQ(Light().GetPaletteColor(row.role), QColor(row.light));
        EXPECT_EQ(Dark().GetPaletteColor(row.role), QColor(row.dark));
        // The current theme (light, no application theme installed here).
        EXPECT_EQ(CTheme::GetColor(row.role), QColor(row.light));
        EXPECT_EQ(CTheme::GetColorRef(row.role), word(row.light));
    }
}

TEST(ThemeColours, TheHighlightIsTheSystemsWhenTheThemeIsMade)
{
    const QPalette saved = QGuiApplication::palette();
    QPalette system = saved;
    system.setColor(QPalette::Active, QPalette::Highlight, QColor(0x12, 0x34, 0x56));
    system.setColor(QPalette::Active, QPalette::HighlightedText, QColor(0x65, 0x43, 0x21));
    system.setColor(QPalette::Active, QPalette::Window, QColor(0x11, 0x11, 0x11));
    QGuiApplication::setPalette(system);
    const CDarkTheme dark;
    const CLightTheme light;
    QGuiApplication::setPalette(saved);
    for (const CTheme* theme : {static_cast<const CTheme*>(&light), static_cast<const CTheme*>(&dark)}) {
        EXPECT_EQ(theme->GetPaletteColor(Role::Highlight), QColor(0x12, 0x34, 0x56));
        EXPECT_EQ(theme->GetPaletteColor(Role::HighlightedText), QColor(0x65, 0x43, 0x21));
        EXPECT_NE(theme->GetPaletteColor(Role::Window), QColor(0x11, 0x11, 0x11));
    }
}

#ifdef NDEBUG
TEST(ThemeColours, ARoleOutsideTheEnumerationGivesBlack)
{
    EXPECT_EQ(Light().GetPaletteColor(static_cast<Role>(28)), QColor(0, 0, 0));
    EXPECT_EQ(Dark().GetPaletteColor(static_cast<Role>(-1)), QColor(0, 0, 0));
}
#else
TEST(ThemeColoursDeathTest, ARoleOutsideTheEnumerationAsserts)
{
    EXPECT_DEATH(Light().GetPaletteColor(static_cast<Role>(28)), "outside");
}
#endif

TEST(ThemePalette, RolesTakenFromTheSystemAndTheDisabledToolTip)
{
    QPalette palette;
    const QColor untouched(0x12, 0x34, 0x56);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Highlight, untouched);
    Dark().SetColors(palette);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(palette.color(group, QPalette::Highlight), Dark().GetPaletteColor(Role::Highlight));
        EXPECT_EQ(palette.color(group, QPalette::HighlightedText), Dark().GetPaletteColor(Role::HighlightedText));
        EXPECT_EQ(palette.brush(group, QPalette::Window).style(), Qt::SolidPattern);
    }
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::ToolTipText), QColor(0x3a3a3a));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Text), QColor(0x777777));
}

TEST(ThemeIcons, IconStyleSliderAndKaraokeTables)
{
    const struct {
        int state;
        Style light;
        Style dark;
    } columns[] = {
        {0, Style::LightNormal, Style::DarkNormal},     {1, Style::LightHover, Style::DarkHover},
        {2, Style::LightPressed, Style::DarkPressed},   {3, Style::LightDisabled, Style::DarkDisabled},
        {4, Style::LightNormal, Style::DarkNormal},     {-1, Style::LightNormal, Style::DarkNormal},
    };
    for (const auto& c : columns) {
        EXPECT_EQ(Light().GetIconStyle(static_cast<State>(c.state)), c.light) << c.state;
        EXPECT_EQ(Dark().GetIconStyle(static_cast<State>(c.state)), c.dark) << c.state;
    }
    EXPECT_FALSE(Light().IsDark());
    EXPECT_TRUE(Dark().IsDark());

    const struct {
        int slider;
        int light[6];
        int dark[6];
    } sliders[] = {
        {1175, {668, 669, 670, 671, 64249, 672}, {647952, 647953, 647942, 647944, 647943, 647945}},
        {64712, {64717, 64718, 64713, 64714, 64716, 64715}, {647950, 647951, 647946, 647949, 647947, 647948}},
        {647969, {761, 761, 670, 671, 64249, 672}, {647941, 647941, 647942, 647944, 647943, 647945}},
    };
    for (const auto& s : sliders) {
        for (int i = 0; i < 6; ++i) {
            const auto icon = static_cast<CTheme::SliderIcon>(i);
            EXPECT_EQ(Light().GetSliderIconsId(s.slider, icon), s.light[i]) << s.slider << " " << i;
            EXPECT_EQ(Dark().GetSliderIconsId(s.slider, icon), s.dark[i]) << s.slider << " " << i;
            EXPECT_NE(*g_BitmapList.GetBitmapPath(static_cast<unsigned int>(s.dark[i])), '\0');
        }
    }
    // Outside the sliders and pictures: no picture.
    EXPECT_EQ(Light().GetSliderIconsId(1176, CTheme::SliderIcon::Track), 0);
    EXPECT_EQ(Dark().GetSliderIconsId(1175, static_cast<CTheme::SliderIcon>(6)), 0);

    const struct {
        int role;
        unsigned int light;
        unsigned int dark;
    } karaoke[] = {{0, 1445, 8385}, {1, 1446, 8386}, {2, 1447, 8387}, {3, 1445, 8385}, {-1, 1445, 8385}};
    for (const auto& k : karaoke) {
        const auto role = static_cast<CTheme::KaraokeViewRole>(k.role);
        EXPECT_EQ(Light().GetPropertyIdForKaraokeRole(role), k.light) << k.role;
        EXPECT_EQ(Dark().GetPropertyIdForKaraokeRole(role), k.dark) << k.role;
    }
}

// The lookups the icon table's users rely on, as one table: key, state,
// family, small flag, then the light and the dark picture.
TEST(ButtonIconTable, EdgeCases)
{
    const struct {
        int key;
        int state;
        int type;
        bool small;
        int light;
        int dark;
    } cases[] = {
        {57601, 0, 0, false, 521, 520},
        {57601, 1, 0, false, 521, 520},
        {57601, 2, 0, false, 520, 520},
        {57601, 3, 0, false, 522, 522},
        {16473, 0, 0, true, 64354, 64355},
        {16473, 0, 1, true, 64354, 64355},
        {16473, 0, 2, true, 64354, 64355},
        {16473, 0, 1, false, 41397, 41398},
        {16400, 0, 1, true, 41000, 41001},   // no small row: the command table's
        {32867, 0, 0, false, 553, 552},
        {32867, 0, 2, false, 41721, 41722},
        {32867, 3, 2, false, 64241, 64241},
        {32867, 0, 1, false, 41721, 41722},
        {32867, 0, 5, false, 41721, 41722},
        {16529, 0, 0, false, 585, 584},
        {16529, 0, 1, false, 41569, 41570},
        {1173, 1, 0, false, 655, 647912},
        {1173, 2, 0, false, 652, 647909},
        {32839, 0, 0, false, 629, 64782},
        {32839, 1, 0, false, 631, 64782},
        {647968, 1, 0, false, 64266, 647956},   // the dark columns show the dark pictures
        {647968, 3, 0, false, 64267, 647957},
        {41744, 0, 0, false, 41744, 41744},
        {41744, 3, 2, true, 41744, 41744},
        {0, 0, 0, false, 0, 0},
        {0, 2, 1, true, 0, 0},
        {57601, 7, 0, false, 521, 520},   // a state outside 0 to 3: the normal picture
        {57601, -2, 0, false, 521, 520},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " state " << c.state << " type " << c.type << " small "
                                        << c.small);
        const auto state = static_cast<State>(c.state);
        const auto type = static_cast<Type>(c.type);
        EXPECT_EQ(Light().GetButtonIconId(c.key, state, type, c.small), c.light);
        EXPECT_EQ(Dark().GetButtonIconId(c.key, state, type, c.small), c.dark);
    }
    // Key 0 gives 0 in every column.
    for (int column = 0; column < 8; ++column)
        EXPECT_EQ(CTheme::GetButtonIconId(0, static_cast<Style>(column), Type::Toolbar, column % 2 == 0), 0);
}

// Every picture either table names is a row of the bitmap table, and none
// is 0: asked over every key the generated table holds.
TEST(ButtonIconTable, EveryIdIsABitmapRow)
{
    std::size_t count = 0;
    const CBitmapList::Row* rows = CBitmapList::Rows(&count);
    std::set<int> bitmaps;
    for (std::size_t i = 0; i < count; ++i) {
        if (rows[i].map == CBitmapList::kBitmap)
            bitmaps.insert(rows[i].id);
    }
    // The keys: every identifier the icon rows may be asked for lies in
    // these ranges; a key is counted when some column gives a picture.
    std::set<int> smallKeys;
    std::set<int> commandKeys;
    for (int key = 1; key <= 660000; ++key) {
        for (const bool small : {false, true}) {
            for (int type = 0; type < 3; ++type) {
                for (int column = 0; column < 8; ++column) {
                    const int id = CTheme::GetButtonIconId(key, static_cast<Style>(column), static_cast<Type>(type), small);
                    if (id == 0) {
                        // A key has a picture in every column or in none.
                        if (column > 0)
                            ADD_FAILURE() << key << " column " << column;
                        goto nextKey;
                    }
                    EXPECT_EQ(bitmaps.count(id), 1u) << key << " column " << column << " id " << id;
                    if (small && CTheme::GetButtonIconId(key, static_cast<Style>(column), static_cast<Type>(type), false) != id)
                        smallKeys.insert(key);
                    else
                        commandKeys.insert(key);
                }
            }
        nextKey:;
        }
    }
    EXPECT_EQ(commandKeys.size(), 270u);
    EXPECT_EQ(smallKeys.size(), 85u);
}

// The sheets' exact texts in both themes.
TEST(ThemeStyleSheets, ExactTexts)
{
    EXPECT_EQ(Light().GetStatusBarStyleSheet(), "QStatusBar { background-color: #ececec; }");
    EXPECT_EQ(Dark().GetStatusBarStyleSheet(), "QStatusBar { background-color: #3a3a3a; }");
    EXPECT_EQ(Light().GetPaletteBarStyleSheet(), "QToolBar { border:none; background: #ececec; }");
    EXPECT_EQ(Dark().GetPaletteBarStyleSheet(), "QToolBar { border:none; background: #3a3a3a; }");
    EXPECT_EQ(Light().GetBlueTabPageStyleSheet(), "QWidget {background: #ececec;}");
    EXPECT_EQ(Dark().GetBlueTabPageStyleSheet(), "QWidget {background: #3a3a3a;}");
    EXPECT_EQ(Light().GetBlueTabBarStyleSheet(), "QWidget {background: #0b74c3;}");
    EXPECT_EQ(Dark().GetBlueTabBarStyleSheet(), "QWidget {background: #494949;}");
    EXPECT_EQ(Light().GetBlueTabBarSeparatorStyleSheet(2, 44),
              "QFrame[frameShape=\"5\"] {    border: none;    background: #cccccc;    min-width: 2px;    "
              "max-width: 2px;    min-height: 44px;    max-height: 44px; }");
    EXPECT_EQ(Dark().GetBlueTabBarSeparatorStyleSheet(3, 30),
              "QFrame[frameShape=\"5\"] {    border: none;    background: #757575;    min-width: 3px;    "
              "max-width: 3px;    min-height: 30px;    max-height: 30px; }");
    EXPECT_EQ(Light().GetBlueTabWidgetStyleSheet(),
              "QTabWidget:pane { background: #0b74c3;}\n"
              "QTabWidget::tab-bar { height: 38px; left: 58px;}\n"
              "QTabBar::tab { background: #0b74c3; color: #ececec; border-top-left-radius: 5px; "
              "border-top-right-radius: 5px;\tmin-width: 144px; min-height: 38px;}\n"
              "QTabBar::tab:selected { background: #ececec; color: #0b74c3; }\n"
              "QTabBar::tab:hover:!selected { background: #1f5074;}\n"
              "QTabBar::tab:disabled { background: #0b74c3; color: #78a5d6;}");
    EXPECT_EQ(Dark().GetBlueTabWidgetStyleSheet(),
              "QTabWidget:pane { background: #494949;}\n"
              "QTabWidget::tab-bar { height: 38px; left: 58px;}\n"
              "QTabBar::tab { background: #494949; color: #dddddd; border-top-left-radius: 5px; "
              "border-top-right-radius: 5px;\tmin-width: 144px; min-height: 38px;}\n"
              "QTabBar::tab:selected { background: #3a3a3a; color: #dddddd; }\n"
              "QTabBar::tab:hover:!selected { background: #424242;}\n"
              "QTabBar::tab:disabled { background: #494949; color: #777777;}");
    EXPECT_EQ(Light().GetGraphicalToolButtonStyleSheet(),
              "QToolButton { color: #3a393a; border: 1px solid #d3d3d3; background-color: #ececec;}\n"
              "QToolButton:hover { color: #3a393a; border: 1px solid #b3b3b3; background-color: #cccccc;}\n"
              "QToolButton:checked { color: #ececec; border: 1px solid #0b74c3; background-color: #0b74c3;}\n"
              "QToolButton:pressed { color: #ececec; border: 1px solid #0b74c3; background-color: #0b74c3;}\n"
              "QToolButton:disabled { color: #939393; border: 1px solid #d3d3d3; background-color: #ececec;}\n");
    EXPECT_EQ(Dark().GetGraphicalToolButtonStyleSheet(),
              "QToolButton { color: #dddddd; border: 1px solid #525252; background-color: #3a3a3a;}\n"
              "QToolButton:hover { color: #dddddd; border: 1px solid #525252; background-color: #2e2e2e;}\n"
              "QToolButton:checked { color: #dddddd; border: 1px solid #0b74c3; background-color: #212121;}\n"
              "QToolButton:pressed { color: #dddddd; border: 1px solid #0b74c3; background-color: #212121;}\n"
              "QToolButton:disabled { color: #777777; border: 1px solid #525252; background-color: #3a3a3a;}\n");
    EXPECT_EQ(Light().GetContextMenuStyleSheet(),
              "QLabel { qproperty-alignment: AlignCenter; background: #0b74c3; center; font: bold; color: #ececec; }");
    EXPECT_EQ(Dark().GetContextMenuStyleSheet(),
              "QLabel { qproperty-alignment: AlignCenter; background: #494949; center; font: bold; color: #dddddd; }");
}

// Qt reads every sheet of both themes on the widget it is made for without
// a warning.
TEST(ThemeStyleSheets, QtParsesThemWithoutAWarning)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg)
            warnings << text;
    });
    for (const CTheme* theme : {static_cast<const CTheme*>(&Light()), static_cast<const CTheme*>(&Dark())}) {
        QStatusBar status;
        status.setStyleSheet(theme->GetStatusBarStyleSheet());
        QToolBar bar;
        bar.setStyleSheet(theme->GetPaletteBarStyleSheet());
        QTabWidget tabs;
        tabs.addTab(new QWidget, "Note Editor");
        tabs.setStyleSheet(theme->GetBlueTabWidgetStyleSheet());
        QWidget page;
        page.setStyleSheet(theme->GetBlueTabPageStyleSheet() + theme->GetBlueTabBarStyleSheet());
        QFrame line;
        line.setFrameShape(QFrame::VLine);
        line.setStyleSheet(theme->GetBlueTabBarSeparatorStyleSheet(2, 44));
        QToolButton button;
        button.setStyleSheet(theme->GetGraphicalToolButtonStyleSheet());
        QLabel title("Title");
        title.setStyleSheet(theme->GetContextMenuStyleSheet());
        for (QWidget* widget : std::initializer_list<QWidget*>{&status, &bar, &tabs, &page, &line, &button, &title}) {
            widget->ensurePolished();
            widget->grab();
        }
        EXPECT_EQ(line.width(), 2);
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

} // namespace
} // namespace qn
