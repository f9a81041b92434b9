#include "Score/Drawing/OrlaneFontRegistration.h"

#include "Score/Drawing/OrlaneCodes.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QFontDatabase>

namespace qn {

bool RegisterMusicFont()
{
    static int s_fontId = -1;
    if (s_fontId < 0)
        s_fontId = QFontDatabase::addApplicationFont(QString::fromLatin1(kOrlaneFontResource));
    if (s_fontId < 0)
        return false;
    return QFontDatabase::applicationFontFamilies(s_fontId).contains(QString::fromLatin1(kOrlaneFamily));
}

} // namespace qn
