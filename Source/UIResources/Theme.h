// The colour theme: the colours and style sheets of the program's own
// widgets, and the icons of the command buttons.  One theme object exists;
// the program's widgets ask it for their sheets when they are built.
#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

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
    unsigned int GetButtonIconId(int command, ButtonState state, ButtonType type, bool large) const;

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

private:
    CTheme() = default;
};

} // namespace qn
