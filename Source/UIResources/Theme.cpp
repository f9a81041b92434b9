#include "UIResources/Theme.h"

#include <QtGui/QBrush>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

#include <array>

namespace qn {

namespace {

QString Name(const QColor& colour)
{
    return colour.name(QColor::HexRgb);
}

CTheme*& CurrentTheme()
{
    static CTheme* current = nullptr;
    return current;
}

struct WindowColour {
    CTheme::WindowRole role;
    QRgb light;
    QRgb dark;
};

constexpr std::array<WindowColour, 10> kWindowColours = {{
    {CTheme::kBase, 0xffffff, 0x1e1e1e},
    {CTheme::kText, 0x3a393a, 0xdddddd},
    {CTheme::kDisabledText, 0x939393, 0x777777},
    {CTheme::kWindow, 0xececec, 0x3a3a3a},
    {CTheme::kDark, 0xcccccc, 0x757575},
    {CTheme::kDisabledBase, 0xececec, 0x303030},
    {CTheme::kDisabledWindow, 0xececec, 0x303030},
    {CTheme::kDisabledDark, 0x3a393a, 0x4f4f4f},
    {CTheme::kToolTipBase, 0xffffc0, 0xffffc0},
    {CTheme::kToolTipText, 0x3a3a3a, 0x3a3a3a},
}};

// The palette's roles the theme fills: with which colour in the active and
// inactive groups, and with which in the disabled group.  Bright text, links
// and the alternate base keep the palette's own.
struct PaletteEntry {
    QPalette::ColorRole role;
    CTheme::WindowRole enabled;
    CTheme::WindowRole disabled;
};

constexpr PaletteEntry kPaletteEntries[] = {
    {QPalette::Base, CTheme::kBase, CTheme::kDisabledBase},
    {QPalette::Window, CTheme::kWindow, CTheme::kDisabledWindow},
    {QPalette::Button, CTheme::kWindow, CTheme::kDisabledWindow},
    {QPalette::WindowText, CTheme::kText, CTheme::kDisabledText},
    {QPalette::Text, CTheme::kText, CTheme::kDisabledText},
    {QPalette::ButtonText, CTheme::kText, CTheme::kDisabledText},
    {QPalette::PlaceholderText, CTheme::kText, CTheme::kDisabledText},
    {QPalette::Light, CTheme::kWindow, CTheme::kDisabledWindow},
    {QPalette::Midlight, CTheme::kWindow, CTheme::kDisabledWindow},
    {QPalette::Mid, CTheme::kWindow, CTheme::kDisabledWindow},
    {QPalette::Dark, CTheme::kDark, CTheme::kDisabledDark},
    {QPalette::Shadow, CTheme::kDark, CTheme::kDisabledDark},
    {QPalette::ToolTipBase, CTheme::kToolTipBase, CTheme::kToolTipBase},
    {QPalette::ToolTipText, CTheme::kToolTipText, CTheme::kToolTipText},
    {QPalette::Highlight, CTheme::kHighlight, CTheme::kHighlight},
    {QPalette::HighlightedText, CTheme::kHighlightedText, CTheme::kHighlightedText},
};

class CBuiltInTheme : public CTheme
{
};

} // namespace

CTheme::CTheme()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    const QPalette system = QGuiApplication::palette();
    m_highlight = system.color(QPalette::Active, QPalette::Highlight);
    m_highlightedText = system.color(QPalette::Active, QPalette::HighlightedText);
}

CTheme* CTheme::Get()
{
    if (CTheme* current = CurrentTheme())
        return current;
    static CBuiltInTheme theme;
    return &theme;
}

void CTheme::SetCurrent(CTheme* theme)
{
    CurrentTheme() = theme;
}

QColor CTheme::GetWindowColor(WindowRole role) const
{
    if (role == kHighlight)
        return m_highlight;
    if (role == kHighlightedText)
        return m_highlightedText;
    for (const WindowColour& colour : kWindowColours) {
        if (colour.role == role)
            return QColor(IsDark() ? colour.dark : colour.light);
    }
    return QColor(0, 0, 0);
}

void CTheme::SetColors(QPalette& palette) const
{
    for (const PaletteEntry& entry : kPaletteEntries) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const WindowRole from = group == QPalette::Disabled ? entry.disabled : entry.enabled;
            palette.setBrush(group, entry.role, QBrush(GetWindowColor(from), Qt::SolidPattern));
        }
    }
}

unsigned int CTheme::GetButtonIconId(int command, ButtonState, ButtonType, bool) const
{
    return command > 0 ? static_cast<unsigned int>(command) : 0;
}

unsigned int CTheme::GetSliderIconsId(int, SliderIconRole) const
{
    return 0;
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
