#include "Mac/MacMFC/IO/FileNames.h"

#include <QtCore/QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qn {

namespace {

// The first and last code point that stand for a byte that is not UTF-8.
constexpr ushort kFirstEscape = 0xDC80;
constexpr ushort kLastEscape = 0xDCFF;
constexpr ushort kEscapeBase = 0xDC00;

bool IsContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF)
{
    return byte >= low && byte <= high;
}

// The length of the well-formed UTF-8 sequence at `s` (no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0.
int SequenceLength(const unsigned char* s, const unsigned char* end)
{
    const unsigned char lead = s[0];
    const long left = end - s;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && IsContinuation(s[1]) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return left >= 3 && IsContinuation(s[1], low, high) && IsContinuation(s[2]) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return left >= 4 && IsContinuation(s[1], low, high) && IsContinuation(s[2]) && IsContinuation(s[3]) ? 4
                                                                                                             : 0;
    }
    return 0;
}

void AppendUtf8(QByteArray& out, uint codePoint)
{
    if (codePoint < 0x80) {
        out.append(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.append(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.append(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.append(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.append(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.append(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.append(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.append(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

} // namespace

QString FileNameToQString(const char* path)
{
    if (path == nullptr)
        return QString();
    const QByteArray bytes(path);
    const QString plain = QString::fromUtf8(bytes);
    if (plain.toUtf8() == bytes)
        return plain;
    QString text;
    text.reserve(bytes.size());
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = s + bytes.size();
    while (s < end) {
        const int length = SequenceLength(s, end);
        if (length == 0) {
            text.append(QChar(static_cast<ushort>(kEscapeBase + *s)));
            ++s;
            continue;
        }
        text.append(QString::fromUtf8(reinterpret_cast<const char*>(s), length));
        s += length;
    }
    return text;
}

QByteArray FileNameFromQString(const QString& path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    for (int i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        const ushort u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < path.size() && path.at(i + 1).isLowSurrogate()) {
            AppendUtf8(bytes, QChar::surrogateToUcs4(c, path.at(i + 1)));
            ++i;
        } else if (u >= kFirstEscape && u <= kLastEscape) {
            bytes.append(static_cast<char>(u - kEscapeBase));
        } else if (c.isSurrogate()) {
            AppendUtf8(bytes, QChar::ReplacementCharacter);
        } else {
            AppendUtf8(bytes, u);
        }
    }
    return bytes;
}

std::string AbsoluteFileName(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return std::string();
    std::string full;
    if (path[0] != '/') {
        char* folder = getcwd(nullptr, 0);
        if (folder == nullptr)
            return std::string();
        full = folder;
        std::free(folder);
        full += '/';
    }
    full += path;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= full.size()) {
        std::size_t slash = full.find('/', start);
        if (slash == std::string::npos)
            slash = full.size();
        const std::string part = full.substr(start, slash - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string clean;
    for (const std::string& part : parts)
        clean += '/' + part;
    if (clean.empty())
        return "/";
    if (full.back() == '/')
        clean += '/';
    return clean;
}

std::string CanonicalFileName(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return std::string();
    char* resolved = realpath(path, nullptr);
    if (resolved == nullptr)
        return AbsoluteFileName(path);
    std::string canonical(resolved);
    std::free(resolved);
    return canonical;
}

bool OpenFileForReading(QFile& file, const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    if (path[0] == ':') {
        file.setFileName(QString::fromUtf8(path));
        return file.open(QIODevice::ReadOnly);
    }
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    const bool folder = fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    if (folder) {
        ::close(fd);
        errno = EISDIR;
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool FileNameExists(const char* path)
{
    struct stat status;
    return path != nullptr && path[0] != '\0' && lstat(path, &status) == 0;
}

} // namespace qn
