// What the application object makes when it is built: the colour theme that
// fills Qt's palette, the two clipboards and the window icon.
#include "../AppTestSupport.h"

#include "MIDI/Model/MidiClipboard.h"
#include "Score/Editor/Clipboard.h"
#include "UIResources/Theme.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>

namespace qn {
namespace {

using test::App;

TEST(ApplicationTheme, IsTheCurrentThemeAndFilledTheApplicationPalette)
{
    CTheme* theme = App()->GetTheme();
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(CTheme::Get(), theme);
    const QPalette palette = QGuiApplication::palette();
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Window), theme->GetPaletteColor(CTheme::PaletteRole::Window));
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Text), theme->GetPaletteColor(CTheme::PaletteRole::Text));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Text), theme->GetPaletteColor(CTheme::PaletteRole::DisabledText));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::ToolTipBase), QColor(0xff, 0xff, 0xc0));
}

// The colours each theme puts into each group of a palette; the roles it
// leaves alone keep the palette's own colour.
TEST(ApplicationTheme, SetColorsTable)
{
    const QColor untouched(0x12, 0x34, 0x56);
    struct Case
    {
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
        QRgb light;   // 0: untouched
        QRgb dark;
    };
    const Case cases[] = {
        {QPalette::Active, QPalette::Base, 0xffffff, 0x1e1e1e},
        {QPalette::Active, QPalette::Window, 0xececec, 0x3a3a3a},
        {QPalette::Inactive, QPalette::Button, 0xececec, 0x3a3a3a},
        {QPalette::Active, QPalette::WindowText, 0x3a393a, 0xdddddd},
        {QPalette::Inactive, QPalette::PlaceholderText, 0x3a393a, 0xdddddd},
        {QPalette::Active, QPalette::Mid, 0xececec, 0x3a3a3a},
        {QPalette::Inactive, QPalette::Shadow, 0xcccccc, 0x757575},
        {QPalette::Disabled, QPalette::ButtonText, 0x939393, 0x777777},
        {QPalette::Disabled, QPalette::Base, 0xececec, 0x303030},
        {QPalette::Disabled, QPalette::Midlight, 0xececec, 0x303030},
        {QPalette::Disabled, QPalette::Dark, 0x3a393a, 0x4f4f4f},
        // Tool tips look the same in every group and both themes.
        {QPalette::Disabled, QPalette::ToolTipText, 0x3a3a3a, 0x3a3a3a},
        {QPalette::Inactive, QPalette::ToolTipBase, 0xffffc0, 0xffffc0},
        {QPalette::Active, QPalette::BrightText, 0, 0},
        {QPalette::Active, QPalette::Link, 0, 0},
        {QPalette::Disabled, QPalette::LinkVisited, 0, 0},
        {QPalette::Inactive, QPalette::AlternateBase, 0, 0},
    };
    const CLightTheme light;
    const CDarkTheme dark;
    for (const CTheme* theme : {static_cast<const CTheme*>(&light), static_cast<const CTheme*>(&dark)}) {
        QPalette palette(untouched, untouched);
        for (const QPalette::ColorRole role : {QPalette::BrightText, QPalette::Link, QPalette::LinkVisited,
                                               QPalette::AlternateBase})
            palette.setColor(role, untouched);
        theme->SetColors(palette);
        for (const Case& c : cases) {
            const QRgb expected = theme->IsDark() ? c.dark : c.light;
            EXPECT_EQ(palette.color(c.group, c.role), expected == 0 ? untouched : QColor(expected))
                << "dark " << theme->IsDark() << " group " << c.group << " role " << c.role;
        }
    }
}

TEST(ApplicationTheme, HighlightsAreTheSystemsAsTheThemeWasBuilt)
{
    const QPalette before = QGuiApplication::palette();
    const CDarkTheme dark;
    QPalette palette;
    dark.SetColors(palette);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(palette.color(group, QPalette::Highlight), before.color(QPalette::Active, QPalette::Highlight));
        EXPECT_EQ(palette.color(group, QPalette::HighlightedText),
                  before.color(QPalette::Active, QPalette::HighlightedText));
    }
}

TEST(ApplicationClipboards, BothExistAndANewOneIsEmpty)
{
    ASSERT_NE(App()->GetClipboard(), nullptr);
    ASSERT_NE(App()->GetMidiClipboard(), nullptr);

    // The application's clipboards hold what earlier tests of this process
    // copied; one made as the application makes its own starts empty and
    // asks before it is used.
    CClipboard clipboard;
    EXPECT_TRUE(clipboard.IsEmpty());
    EXPECT_TRUE(clipboard.GetShowDialog());
    clipboard.SetShowDialog(false);
    EXPECT_FALSE(clipboard.GetShowDialog());
    clipboard.Kill();
    EXPECT_TRUE(clipboard.IsEmpty());
    CMidiClipboard midi;
    EXPECT_TRUE(midi.IsEmpty());
}

TEST(ApplicationImages, WindowIconIsBuiltIn)
{
    EXPECT_FALSE(QPixmap(QString::fromLatin1(CQuillatone4App::kWindowLogo)).isNull());
    EXPECT_FALSE(App()->windowIcon().isNull());
}

} // namespace
} // namespace qn
