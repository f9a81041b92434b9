#include "Mac/MacMFC/GDI/MusicFontText.h"

namespace qn {

namespace {
constexpr char16_t kMusicFontBase = 0xF000;
}

QString OrlaneCodeToQString(unsigned char code)
{
    return QString(QChar(static_cast<char16_t>(kMusicFontBase + code)));
}

QString OrlaneTextToQString(const char* text, int count)
{
    QString result;
    if (text == nullptr || count <= 0)
        return result;
    result.reserve(count);
    for (int i = 0; i < count; ++i)
        result.append(QChar(static_cast<char16_t>(kMusicFontBase + static_cast<unsigned char>(text[i]))));
    return result;
}

} // namespace qn
