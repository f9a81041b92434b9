// The colour theme: the colours of the program's own widgets by role, the
// application palette filled from them, the icon column of each button
// state, the slider pictures, the karaoke view's colour properties, the
// style sheets of the main window's bars, and the button icon table.  One
// theme object exists, light or dark; the application makes it at start.
#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

#include <array>
#include <cstddef>

class QPalette;

namespace qn {

class CTheme
{
public:
    // The colour roles of the theme, every one present in both themes.
    enum class PaletteRole : int {
        Base = 0,
        Text = 1,
        BrightText = 2,
        DisabledText = 3,
        Window = 4,
        Dark = 5,
        AccentBackground = 6,
        AccentText = 7,
        AccentHover = 8,
        SelectedTabText = 9,
        DisabledTabText = 10,
        EvenRow = 11,
        OddRow = 12,
        ButtonFrame = 13,
        ButtonHoverBackground = 14,
        ButtonHoverFrame = 15,
        ButtonPressedBackground = 16,
        ButtonPressedFrame = 17,
        DisabledBase = 18,
        DisabledWindow = 19,
        DisabledDark = 20,
        ToolTipBase = 21,
        ToolTipText = 22,
        Highlight = 23,
        HighlightedText = 24,
        BracketBrace = 25,
        BracketGrandStaff = 26,
        BracketBarline = 27,
    };
    static constexpr std::size_t kRoleCount = 28;

    // The states of a themed button; Pressed also stands for checked.
    enum class ButtonState : int { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };
    // The family of a themed button: it chooses among the picture rows of
    // one key.  Toolbar is also the family of a button made without one.
    enum class ButtonType : int { Toolbar = 0, Palette = 1, TaskWindow = 2 };
    // The eight columns of the icon table.
    enum class IconStyle : int {
        LightNormal = 0,
        LightHover = 1,
        LightPressed = 2,
        LightDisabled = 3,
        DarkNormal = 4,
        DarkHover = 5,
        DarkPressed = 6,
        DarkDisabled = 7,
    };
    // The six pictures of a slider.
    enum class SliderIcon : int {
        Track = 0,
        TrackDisabled = 1,
        Thumb = 2,
        ThumbHover = 3,
        ThumbPressed = 4,
        ThumbDisabled = 5,
    };
    // The three colours of the karaoke view.
    enum class KaraokeViewRole : int { Background = 0, CurrentLyric = 1, LyricText = 2 };

    virtual ~CTheme() = default;
    CTheme(const CTheme&) = delete;
    CTheme& operator=(const CTheme&) = delete;

    // The application's theme; never null (before the application has made
    // one, and after it is gone, a light theme of its own).
    static CTheme* Get();
    // Makes theme the one Get returns (null: back to the built-in light one).
    // The application installs its theme at construction and removes it
    // when it is destroyed.
    static void SetCurrent(CTheme* theme);

    // The colour of a role in the application's theme, as a colour and as
    // a 0x00BBGGRR colour word.
    static QColor GetColor(PaletteRole role);
    static unsigned int GetColorRef(PaletteRole role);
    // The colour of a role in this theme.  A value outside the enumeration
    // is a caller's fault: it asserts in a debug build and gives black.
    QColor GetPaletteColor(PaletteRole role) const;
    // Writes the theme's colours into the active, inactive and disabled
    // groups of the palette; bright text, links and the alternate base keep
    // the palette's own.
    void SetColors(QPalette& palette) const;

    // The icon column a button state shows in this theme; a state outside
    // 0 to 3 shows the normal column.
    virtual IconStyle GetIconStyle(const ButtonState& state) const = 0;
    // The bitmap identifier of one picture of a slider (the mini console's
    // sliders 1175 and 64712, the MIDI console's scroll bars 647969); 0 for
    // any other slider or picture.
    virtual int GetSliderIconsId(int sliderId, const SliderIcon& icon) const = 0;
    // The global property that holds a karaoke colour in this theme; a role
    // outside 0 to 2 gives the background's.
    virtual unsigned int GetPropertyIdForKaraokeRole(const KaraokeViewRole& role) const = 0;
    // The karaoke colour of a role (0x00BBGGRR) while its property holds
    // none: the light theme's black on white with a red current lyric, the
    // dark theme's light grey on near black with an orange one.
    unsigned int GetDefaultKaraokeViewColor(const KaraokeViewRole& role) const;
    // Those defaults by role (background, current lyric, lyric text), which
    // the application also declares as its settings' defaults.
    static constexpr unsigned int kLightKaraokeColors[3] = {0xFFFFFF, 0x0000E0, 0x000000};
    static constexpr unsigned int kDarkKaraokeColors[3] = {0x1E1E1E, 0x3090FF, 0xE0E0E0};
    // The first of the three karaoke colour properties of each theme.
    static constexpr unsigned int kLightKaraokeProperty = 1445;
    static constexpr unsigned int kDarkKaraokeProperty = 8385;
    bool IsDark() const { return GetIconStyle(ButtonState::Normal) == IconStyle::DarkNormal; }

    // The bitmap identifier of a button's picture: the key (the command the
    // button is bound to, or a key of its own), the state, the family and
    // whether the button is a small one (30 x 30).  0 for a key without a
    // row.  Virtual so that tests can see what a button asks for.
    virtual int GetButtonIconId(int key, ButtonState state, ButtonType type, bool small) const;
    // The lookup proper, the same for every theme.  Allocates nothing.
    static int GetButtonIconId(int key, IconStyle column, ButtonType type, bool small);

    // The style sheets of the main window's bars and of a few widgets.
    QString GetStatusBarStyleSheet() const;
    QString GetBlueTabWidgetStyleSheet() const;
    QString GetBlueTabPageStyleSheet() const;
    QString GetBlueTabBarStyleSheet() const;
    QString GetBlueTabBarSeparatorStyleSheet(int width, int height) const;
    QString GetPaletteBarStyleSheet() const;
    QString GetGraphicalToolButtonStyleSheet() const;
    QString GetContextMenuStyleSheet() const;

protected:
    // The table with roles 23 and 24 from the system palette as it is now;
    // the derived theme stores its own constants for the other roles.
    CTheme();
    void SetRole(PaletteRole role, const QColor& colour);

private:
    QString Name(PaletteRole role) const;

    std::array<QColor, kRoleCount> m_colors;
};

class CLightTheme : public CTheme
{
public:
    CLightTheme();
    IconStyle GetIconStyle(const ButtonState& state) const override;
    int GetSliderIconsId(int sliderId, const SliderIcon& icon) const override;
    unsigned int GetPropertyIdForKaraokeRole(const KaraokeViewRole& role) const override;
};

class CDarkTheme : public CTheme
{
public:
    CDarkTheme();
    IconStyle GetIconStyle(const ButtonState& state) const override;
    int GetSliderIconsId(int sliderId, const SliderIcon& icon) const override;
    unsigned int GetPropertyIdForKaraokeRole(const KaraokeViewRole& role) const override;
};

} // namespace qn
