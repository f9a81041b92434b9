#include "UIResources/Theme.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QBrush>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

#include <algorithm>
#include <cassert>
#include <iterator>

namespace qn {

namespace {

using Role = CTheme::PaletteRole;

CTheme*& CurrentTheme()
{
    static CTheme* current = nullptr;
    return current;
}

// The colours of the roles each theme keeps as its own (all but the system's
// highlight colours, 23 and 24): role, light, dark.
struct RoleColour {
    Role role;
    QRgb light;
    QRgb dark;
};

constexpr RoleColour kRoleColours[] = {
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
    {Role::BracketBrace, 0xffff00, 0x909000},
    {Role::BracketGrandStaff, 0x00ff00, 0x009900},
    {Role::BracketBarline, 0xffffff, 0x999999},
};
static_assert(std::size(kRoleColours) == CTheme::kRoleCount - 2, "every role but the system's two");

// The palette's roles the theme fills in the active and inactive groups,
// and from which role in the disabled group.  The tool-tip and highlight
// colours are the same in every group.
struct PaletteEntry {
    QPalette::ColorRole role;
    Role enabled;
    Role disabled;
};

constexpr PaletteEntry kPaletteEntries[] = {
    {QPalette::Base, Role::Base, Role::DisabledBase},
    {QPalette::Window, Role::Window, Role::DisabledWindow},
    {QPalette::Button, Role::Window, Role::DisabledWindow},
    {QPalette::WindowText, Role::Text, Role::DisabledText},
    {QPalette::Text, Role::Text, Role::DisabledText},
    {QPalette::ButtonText, Role::Text, Role::DisabledText},
    {QPalette::PlaceholderText, Role::Text, Role::DisabledText},
    {QPalette::Light, Role::Window, Role::DisabledWindow},
    {QPalette::Midlight, Role::Window, Role::DisabledWindow},
    {QPalette::Mid, Role::Window, Role::DisabledWindow},
    {QPalette::Dark, Role::Dark, Role::DisabledDark},
    {QPalette::Shadow, Role::Dark, Role::DisabledDark},
    {QPalette::ToolTipBase, Role::ToolTipBase, Role::ToolTipBase},
    {QPalette::ToolTipText, Role::ToolTipText, Role::ToolTipText},
    {QPalette::Highlight, Role::Highlight, Role::Highlight},
    {QPalette::HighlightedText, Role::HighlightedText, Role::HighlightedText},
};

// The six pictures of each slider in each theme.
struct SliderRow {
    unsigned int slider;
    std::array<int, 6> light;
    std::array<int, 6> dark;
};

constexpr SliderRow kSliderRows[] = {
    {1175, {668, 669, 670, 671, 64249, 672}, {647952, 647953, 647942, 647944, 647943, 647945}},
    {64712, {64717, 64718, 64713, 64714, 64716, 64715}, {647950, 647951, 647946, 647949, 647947, 647948}},
    {647969, {761, 761, 670, 671, 64249, 672}, {647941, 647941, 647942, 647944, 647943, 647945}},
};

int SliderIconsId(bool dark, int sliderId, CTheme::SliderIcon icon)
{
    const auto index = static_cast<unsigned int>(icon);
    if (index >= 6)
        return 0;
    for (const SliderRow& row : kSliderRows) {
        if (row.slider == static_cast<unsigned int>(sliderId))
            return (dark ? row.dark : row.light)[index];
    }
    return 0;
}

// Light: the state's own column 0 to 3; dark: the same plus 4.  Any other
// state shows the normal column.
CTheme::IconStyle IconStyleOf(CTheme::ButtonState state, int first)
{
    const int value = static_cast<int>(state);
    return static_cast<CTheme::IconStyle>(first + (value >= 1 && value <= 3 ? value : 0));
}

// The karaoke colour properties: background, current lyric, lyric text.
unsigned int KaraokeProperty(CTheme::KaraokeViewRole role, unsigned int background)
{
    const int value = static_cast<int>(role);
    return background + static_cast<unsigned int>(value >= 1 && value <= 2 ? value : 0);
}

// One row of the button icon table: a key and the pictures of its columns.
struct IconRow {
    int key;
    std::array<int, 8> ids;
};

#include "UIResources/ButtonIconRows.inc"

constexpr bool Ascending(const IconRow* begin, const IconRow* end)
{
    for (const IconRow* row = begin; row + 1 < end; ++row) {
        if (row[1].key < row[0].key)
            return false;
    }
    return true;
}
static_assert(Ascending(std::begin(kSmallButtonRows), std::end(kSmallButtonRows)), "sorted by key");
static_assert(Ascending(std::begin(kCommandRows), std::end(kCommandRows)), "sorted by key");
static_assert(std::size(kSmallButtonRows) == 85, "85 small-button keys");
static_assert(std::size(kCommandRows) == 276, "276 command rows");

struct KeyLess {
    bool operator()(const IconRow& row, int key) const { return row.key < key; }
    bool operator()(int key, const IconRow& row) const { return key < row.key; }
};

} // namespace

// --- CTheme ---------------------------------------------------------------

CTheme::CTheme()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    const QPalette system = QGuiApplication::palette();
    m_colors[static_cast<std::size_t>(Role::Highlight)] = system.color(QPalette::Active, QPalette::Highlight);
    m_colors[static_cast<std::size_t>(Role::HighlightedText)] =
        system.color(QPalette::Active, QPalette::HighlightedText);
}

void CTheme::SetRole(PaletteRole role, const QColor& colour)
{
    m_colors[static_cast<std::size_t>(role)] = colour;
}

CTheme* CTheme::Get()
{
    if (CTheme* current = CurrentTheme())
        return current;
    static CLightTheme theme;
    return &theme;
}

void CTheme::SetCurrent(CTheme* theme)
{
    CurrentTheme() = theme;
}

QColor CTheme::GetColor(PaletteRole role)
{
    return Get()->GetPaletteColor(role);
}

unsigned int CTheme::GetColorRef(PaletteRole role)
{
    // The framework's colour word: 0x00BBGGRR.
    const QColor colour = GetColor(role);
    return static_cast<unsigned int>(colour.red()) | (static_cast<unsigned int>(colour.green()) << 8) |
           (static_cast<unsigned int>(colour.blue()) << 16);
}

QColor CTheme::GetPaletteColor(PaletteRole role) const
{
    const auto index = static_cast<std::size_t>(role);
    assert(index < kRoleCount && "a colour role outside the theme's");
    if (index >= kRoleCount)
        return QColor(0, 0, 0);
    return m_colors[index];
}

void CTheme::SetColors(QPalette& palette) const
{
    for (const PaletteEntry& entry : kPaletteEntries) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const Role from = group == QPalette::Disabled ? entry.disabled : entry.enabled;
            palette.setBrush(group, entry.role, QBrush(GetPaletteColor(from), Qt::SolidPattern));
        }
    }
}

int CTheme::GetButtonIconId(int key, ButtonState state, ButtonType type, bool small) const
{
    return GetButtonIconId(key, GetIconStyle(state), type, small);
}

int CTheme::GetButtonIconId(int key, IconStyle column, ButtonType type, bool small)
{
    const auto at = static_cast<std::size_t>(column);
    if (at >= 8)
        return 0;
    if (small) {
        const auto found = std::equal_range(std::begin(kSmallButtonRows), std::end(kSmallButtonRows), key, KeyLess());
        if (found.first != found.second)
            return found.first->ids[at];
    }
    const auto rows = std::equal_range(std::begin(kCommandRows), std::end(kCommandRows), key, KeyLess());
    const std::ptrdiff_t count = rows.second - rows.first;
    if (count == 0)
        return 0;
    // A family takes its own row, or the key's last when the key has fewer.
    const std::ptrdiff_t family = std::max(0, static_cast<int>(type));
    return rows.first[std::min(family, count - 1)].ids[at];
}

QString CTheme::Name(PaletteRole role) const
{
    return GetPaletteColor(role).name();
}

QString CTheme::GetStatusBarStyleSheet() const
{
    return QStringLiteral("QStatusBar { background-color: #ececec; }")
        .replace(QStringLiteral("#ececec"), Name(Role::Window));
}

QString CTheme::GetPaletteBarStyleSheet() const
{
    return QStringLiteral("QToolBar { border:none; background: #ececec; }")
        .replace(QStringLiteral("#ececec"), Name(Role::Window));
}

QString CTheme::GetBlueTabPageStyleSheet() const
{
    return QStringLiteral("QWidget {background: %1;}").arg(Name(Role::Window));
}

QString CTheme::GetBlueTabBarStyleSheet() const
{
    return QStringLiteral("QWidget {background: %1;}").arg(Name(Role::AccentBackground));
}

QString CTheme::GetBlueTabBarSeparatorStyleSheet(int width, int height) const
{
    return QStringLiteral("QFrame[frameShape=\"5\"] {    border: none;    background: %1;    min-width: %2px;    "
                          "max-width: %2px;    min-height: %3px;    max-height: %3px; }")
        .arg(Name(Role::Dark))
        .arg(width)
        .arg(height);
}

QString CTheme::GetBlueTabWidgetStyleSheet() const
{
    QString sheet = QStringLiteral(
        "QTabWidget:pane { background: #0b74c3;}\n"
        "QTabWidget::tab-bar { height: 38px; left: 58px;}\n"
        "QTabBar::tab { background: #0b74c3; color: #00ff40; border-top-left-radius: 5px; "
        "border-top-right-radius: 5px;\tmin-width: 144px; min-height: 38px;}\n"
        "QTabBar::tab:selected { background: #ececec; color: #ff0505; }\n"
        "QTabBar::tab:hover:!selected { background: #1f5074;}\n"
        "QTabBar::tab:disabled { background: #0b74c3; color: #78a5d6;}");
    // In this order: a colour put in may be a literal still to come.
    const struct {
        const char* literal;
        Role role;
    } replacements[] = {
        {"#ececec", Role::Window},      {"#0b74c3", Role::AccentBackground}, {"#1f5074", Role::AccentHover},
        {"#00ff40", Role::AccentText}, {"#ff0505", Role::SelectedTabText},  {"#78a5d6", Role::DisabledTabText},
    };
    for (const auto& replacement : replacements)
        sheet.replace(QLatin1String(replacement.literal), Name(replacement.role));
    return sheet;
}

QString CTheme::GetGraphicalToolButtonStyleSheet() const
{
    const QString rule = QStringLiteral("QToolButton%1 { color: %2; border: 1px solid %3; background-color: %4;}\n");
    const struct {
        const char* state;
        Role text;
        Role border;
        Role background;
    } rules[] = {
        {"", Role::Text, Role::ButtonFrame, Role::Window},
        {":hover", Role::Text, Role::ButtonHoverFrame, Role::ButtonHoverBackground},
        {":checked", Role::AccentText, Role::ButtonPressedFrame, Role::ButtonPressedBackground},
        {":pressed", Role::AccentText, Role::ButtonPressedFrame, Role::ButtonPressedBackground},
        {":disabled", Role::DisabledText, Role::ButtonFrame, Role::Window},
    };
    QString sheet;
    for (const auto& r : rules)
        sheet += rule.arg(QLatin1String(r.state), Name(r.text), Name(r.border), Name(r.background));
    return sheet;
}

QString CTheme::GetContextMenuStyleSheet() const
{
    return QStringLiteral("QLabel { qproperty-alignment: AlignCenter; background: %1; center; font: bold; color: %2; }")
        .arg(Name(Role::AccentBackground), Name(Role::AccentText));
}

// --- CLightTheme, CDarkTheme ------------------------------------------------

CLightTheme::CLightTheme()
{
    for (const RoleColour& colour : kRoleColours)
        SetRole(colour.role, QColor(colour.light));
}

CTheme::IconStyle CLightTheme::GetIconStyle(const ButtonState& state) const
{
    return IconStyleOf(state, static_cast<int>(IconStyle::LightNormal));
}

int CLightTheme::GetSliderIconsId(int sliderId, const SliderIcon& icon) const
{
    return SliderIconsId(false, sliderId, icon);
}

unsigned int CTheme::GetDefaultKaraokeViewColor(const KaraokeViewRole& role) const
{
    const int value = static_cast<int>(role);
    const int index = value >= 1 && value <= 2 ? value : 0;
    return IsDark() ? kDarkKaraokeColors[index] : kLightKaraokeColors[index];
}

unsigned int CLightTheme::GetPropertyIdForKaraokeRole(const KaraokeViewRole& role) const
{
    return KaraokeProperty(role, kLightKaraokeProperty);
}

CDarkTheme::CDarkTheme()
{
    for (const RoleColour& colour : kRoleColours)
        SetRole(colour.role, QColor(colour.dark));
}

CTheme::IconStyle CDarkTheme::GetIconStyle(const ButtonState& state) const
{
    return IconStyleOf(state, static_cast<int>(IconStyle::DarkNormal));
}

int CDarkTheme::GetSliderIconsId(int sliderId, const SliderIcon& icon) const
{
    return SliderIconsId(true, sliderId, icon);
}

unsigned int CDarkTheme::GetPropertyIdForKaraokeRole(const KaraokeViewRole& role) const
{
    return KaraokeProperty(role, kDarkKaraokeProperty);
}

} // namespace qn
