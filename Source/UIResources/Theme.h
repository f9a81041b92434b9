// The colour theme: the colours and style sheets of the program's own
// widgets, and the icons of the command buttons.  One theme object exists;
// the program's widgets ask it for their sheets when they are built.
#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

class QPalette;

namespace qn {

class CTheme
{
public:
    // States of a command button, each with its own icon.
    enum ButtonState : int { kNormal = 0, kChecked = 1, kHover = 2, kDisabled = 3 };
    // 0 the buttons of the tabbed command bar, 1 the palette buttons.
    enum ButtonType : int { kToolBarButton = 0, kPaletteButton = 1 };
    // Colour roles of the theme.
    enum PaletteRole : int {
        kTabBarBackground = 0,
        kTabText = 1,
        kSelectedTabBackground = 2,
        kSelectedTabText = 3,
        kHoverTabBackground = 4,
        kDisabledTabText = 5,
        kSeparator = 6,
        kPaletteBarBackground = 7,
        kGridEvenRow = 11,
        kGridOddRow = 12,
    };

    // The current theme; never null.
    static CTheme* Get();

    // The bitmap-table identifier of a command's icon for a button state;
    // the images of every state are kept under the command's own identifier,
    // so states without images of their own share the normal one.
    // small: the 30 x 30 variant of the image (none of its own yet).
    virtual unsigned int GetButtonIconId(int command, ButtonState state, ButtonType type, bool small) const;

    // The parts of a tool-box slider, each drawn from an image of its own.
    enum SliderIconRole : int {
        kSliderTrack = 0,
        kSliderTrackDisabled = 1,
        kSliderKnob = 2,
        kSliderKnobHovered = 3,
        kSliderKnobPressed = 4,
        kSliderKnobDisabled = 5,
    };
    // The bitmap-table identifier of a slider part for the slider's
    // command; 0 while the theme holds no slider images (the slider then
    // draws its parts in the theme's colours).
    virtual unsigned int GetSliderIconsId(int command, SliderIconRole role) const;

    QColor GetPaletteColor(PaletteRole role) const;

    // The frame of a separator line: no border, the separator colour, a
    // fixed width and height.
    QString GetBlueTabBarSeparatorStyleSheet(int width, int height) const;
    // "QWidget {background: <colour>;}" for the bar and for its pages.
    QString GetBlueTabBarStyleSheet() const;
    QString GetBlueTabPageStyleSheet() const;
    // The tab widget of the tabbed command bar: pane, tab bar and tab states.
    QString GetBlueTabWidgetStyleSheet() const;
    // "QToolBar { border:none; background: <colour>; }".
    QString GetPaletteBarStyleSheet() const;
    // The title line of context menus: centred bold text on the theme's
    // background, in its text colour.
    QString GetContextMenuStyleSheet() const;

    // Light and dark themes: the colours of Qt's palette.
    virtual ~CTheme() = default;
    // Makes theme the one Get returns (null: back to the built-in light one).
    // The application installs its theme at construction and removes it when
    // it is destroyed.
    static void SetCurrent(CTheme* theme);
    // Colours Qt's palette is filled with; the highlight colours are those
    // the system palette had when the theme was built.
    enum WindowRole : int {
        kBase = 0,
        kText = 1,
        kDisabledText = 3,
        kWindow = 4,
        kDark = 5,
        kDisabledBase = 18,
        kDisabledWindow = 19,
        kDisabledDark = 20,
        kToolTipBase = 21,
        kToolTipText = 22,
        kHighlight = 23,
        kHighlightedText = 24,
    };
    QColor GetWindowColor(WindowRole role) const;
    // Writes the theme's colours into the active, inactive and disabled
    // groups of the palette; bright text, links and the alternate base keep
    // the palette's own.
    void SetColors(QPalette& palette) const;
    virtual bool IsDark() const { return false; }

protected:
    CTheme();

private:
    QColor m_highlight;
    QColor m_highlightedText;
};

// Light and dark themes.
class CLightTheme : public CTheme
{
};

class CDarkTheme : public CTheme
{
public:
    bool IsDark() const override { return true; }
};

} // namespace qn
