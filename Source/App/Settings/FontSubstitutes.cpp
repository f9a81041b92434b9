#include "App/Settings/FontSubstitutes.h"

#include <QtGui/QFont>

namespace qn {

void InstallFontSubstitutes()
{
    for (const FontSubstitute& substitute : kFontSubstitutes)
        QFont::insertSubstitution(QString::fromLatin1(substitute.family), QString::fromLatin1(substitute.installed));
}

} // namespace qn
