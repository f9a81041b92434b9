#include "UI/Console/Controls/ConsoleLooks.h"

#include "UI/Console/Controls/MCButton.h"
#include "UI/Console/Controls/MCCheckBox.h"
#include "UI/Console/Controls/MCScrollBar.h"

#include "UIResources/Theme.h"

#include <QtCore/QString>

namespace qn {

unsigned int ConsoleIcon(int key, int state)
{
    const CTheme* theme = CTheme::Get();
    if (theme == nullptr)
        return 0;
    return static_cast<unsigned int>(
        theme->GetButtonIconId(key, static_cast<CTheme::ButtonState>(state), CTheme::ButtonType::Toolbar, false));
}

void SetConsoleSliderBitmaps(CMCScrollBar& bar)
{
    const CTheme* theme = CTheme::Get();
    if (theme == nullptr)
        return;
    const auto icon = [theme](CTheme::SliderIcon role) {
        return static_cast<unsigned int>(theme->GetSliderIconsId(kConsoleSliderIcons, role));
    };
    bar.SetBitmaps(icon(CTheme::SliderIcon::Track), icon(CTheme::SliderIcon::Thumb),
                   icon(CTheme::SliderIcon::ThumbPressed), icon(CTheme::SliderIcon::ThumbHover),
                   icon(CTheme::SliderIcon::ThumbDisabled));
}

void SetStripCheckBoxBitmaps(CMCCheckBox& box, bool normalWhenDisabled)
{
    const int key = kConsoleCheckBoxIcon;
    // Hover and disabled pictures first: without a normal one they set no
    // sheet, so the box parses its sheet once, at SetBitmaps.
    box.SetOverBitmaps(ConsoleIcon(key, 1), 0, 0);
    box.SetDisableBitmaps(ConsoleIcon(key, normalWhenDisabled ? 0 : 3), 0, 0);
    box.SetBitmaps(ConsoleIcon(key, 0), ConsoleIcon(key, 2), 0, 0, 0, 0);
}

void SetRewindBitmaps(CMCButton& button)
{
    const int key = kConsoleRewindIcon;
    button.SetBitmaps(ConsoleIcon(key, 0), ConsoleIcon(key, 2), 0, 0, 0, 0);
    button.SetOverBitmaps(ConsoleIcon(key, 1), 0, 0);
}

void SetStopBitmaps(CMCButton& button)
{
    const int key = kConsoleStopIcon;
    button.SetBitmaps(ConsoleIcon(key, 3), ConsoleIcon(key, 3), ConsoleIcon(key, 0), ConsoleIcon(key, 2), 0, 0);
    button.SetOverBitmaps(0, ConsoleIcon(key, 1), 0);
}

void SetPlayBitmaps(CMCButton& button)
{
    const int key = kConsolePlayIcon;
    button.SetBitmaps(ConsoleIcon(key, 0), ConsoleIcon(key, 2), ConsoleIcon(key, 1), ConsoleIcon(key, 2),
                      ConsoleIcon(key, 2), ConsoleIcon(key, 2));
    button.SetOverBitmaps(ConsoleIcon(key, 1), 0, 0);
}

QString ConsoleFrameStyleSheet()
{
    const CTheme* theme = CTheme::Get();
    if (theme == nullptr)
        return QString();
    return QStringLiteral("color: %1").arg(theme->GetPaletteColor(CTheme::PaletteRole::Dark).name());
}

QString ConsoleToolButtonStyleSheet()
{
    const CTheme* theme = CTheme::Get();
    return theme != nullptr ? theme->GetGraphicalToolButtonStyleSheet() : QString();
}

} // namespace qn
