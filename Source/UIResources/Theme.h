// The colour theme of the program.  So far it styles the title line of
// context menus.
#pragma once

#include <QtCore/QString>

namespace qn {

class CTheme
{
public:
    // The current theme.
    static CTheme& Get();

    // Centred bold text on the theme's background, in its text colour.
    QString GetContextMenuStyleSheet() const;

private:
    CTheme() = default;
};

} // namespace qn
