#include "UIResources/Theme.h"

namespace qn {

namespace {

QString Name(const QColor& colour)
{
    return colour.name(QColor::HexRgb);
}

} // namespace

CTheme* CTheme::Get()
{
    static CTheme theme;
    return &theme;
}

unsigned int CTheme::GetButtonIconId(int command, ButtonState, ButtonType, bool) const
{
    return command > 0 ? static_cast<unsigned int>(command) : 0;
}

QColor CTheme::GetPaletteColor(PaletteRole role) const
{
    switch (role) {
    case kTabBarBackground: return QColor(0x0b, 0x74, 0xc3);
    case kTabText: return QColor(0xff, 0xff, 0xff);
    case kSelectedTabBackground: return QColor(0xec, 0xec, 0xec);
    case kSelectedTabText: return QColor(0x0b, 0x3d, 0x6b);
    case kHoverTabBackground: return QColor(0x1f, 0x50, 0x74);
    case kDisabledTabText: return QColor(0x78, 0xa5, 0xd6);
    case kSeparator: return QColor(0x9c, 0xb8, 0xd0);
    case kPaletteBarBackground: return QColor(0xec, 0xec, 0xec);
    case kGridEvenRow: return QColor(0xf4, 0xf4, 0xf4);
    case kGridOddRow: return QColor(0xe4, 0xe8, 0xec);
    }
    return QColor(0, 0, 0);
}

QString CTheme::GetBlueTabBarSeparatorStyleSheet(int width, int height) const
{
    return QStringLiteral("QFrame { border: none; background: %1; min-width: %2px; max-width: %2px; "
                          "min-height: %3px; max-height: %3px; }")
        .arg(Name(GetPaletteColor(kSeparator)))
        .arg(width)
        .arg(height);
}

QString CTheme::GetBlueTabBarStyleSheet() const
{
    return QStringLiteral("QWidget {background: %1;}").arg(Name(GetPaletteColor(kTabBarBackground)));
}

QString CTheme::GetBlueTabPageStyleSheet() const
{
    return QStringLiteral("QWidget {background: %1;}").arg(Name(GetPaletteColor(kSelectedTabBackground)));
}

QString CTheme::GetBlueTabWidgetStyleSheet() const
{
    const QString background = Name(GetPaletteColor(kTabBarBackground));
    return QStringLiteral(
               "QTabWidget::pane { background: %1; }\n"
               "QTabWidget::tab-bar { height: 38px; left: 58px; }\n"
               "QTabBar::tab { background: %1; color: %2; border-top-left-radius: 5px; "
               "border-top-right-radius: 5px; min-width: 144px; min-height: 38px; }\n"
               "QTabBar::tab:selected { background: %3; color: %4; }\n"
               "QTabBar::tab:!selected:hover { background: %5; }\n"
               "QTabBar::tab:disabled { background: %1; color: %6; }\n")
        .arg(background, Name(GetPaletteColor(kTabText)), Name(GetPaletteColor(kSelectedTabBackground)),
             Name(GetPaletteColor(kSelectedTabText)), Name(GetPaletteColor(kHoverTabBackground)),
             Name(GetPaletteColor(kDisabledTabText)));
}

QString CTheme::GetPaletteBarStyleSheet() const
{
    return QStringLiteral("QToolBar { border:none; background: %1; }")
        .arg(Name(GetPaletteColor(kPaletteBarBackground)));
}

QString CTheme::GetContextMenuStyleSheet() const
{
    return QStringLiteral("QLabel { qproperty-alignment: AlignCenter; font-weight: bold; "
                          "background-color: #ebebeb; color: #202020; padding: 3px; }");
}

} // namespace qn
