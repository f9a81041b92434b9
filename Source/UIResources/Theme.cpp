#include "UIResources/Theme.h"

namespace qn {

CTheme& CTheme::Get()
{
    static CTheme theme;
    return theme;
}

QString CTheme::GetContextMenuStyleSheet() const
{
    return QStringLiteral("QLabel { qproperty-alignment: AlignCenter; font-weight: bold; "
                          "background-color: #ebebeb; color: #202020; padding: 3px; }");
}

} // namespace qn
