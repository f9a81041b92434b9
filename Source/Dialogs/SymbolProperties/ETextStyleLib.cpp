#include "Dialogs/SymbolProperties/ETextStyleLib.h"

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/IO/DataFile.h"
#include "Mac/MacMFC/IO/FileBeside.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cstring>
#include <exception>

namespace qn {

namespace {

constexpr char kMagic[4] = {'S', 'T', 'S', 'L'};
constexpr char kVersion[4] = {0, 0, 0, 1};
constexpr int kHeader = 8;
constexpr int kRecord = static_cast<int>(sizeof(tagETextStyle));

} // namespace

CETextStyleLib::CETextStyleLib()
{
    KeepFirst(0);
    Load();
}

CETextStyleLib::~CETextStyleLib()
{
    try {
        if (!Save())
            qWarning().noquote() << "The text-style library could not be written:"
                                 << QString::fromStdString(GetLibraryPath());
    } catch (const std::exception& e) {
        qWarning().noquote() << "The text-style library could not be written:" << e.what();
    } catch (...) {
        qWarning().noquote() << "The text-style library could not be written";
    }
}

std::string CETextStyleLib::GetLibraryPath()
{
    return std::string(GetDefaultUserDir(CString("")).GetString()) + kFileName;
}

std::string CETextStyleLib::GetLibraryPathOld()
{
    // The program's own folder, never the current directory.
    const QString folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty())
        return std::string();
    return QDir(folder).filePath(QString::fromLatin1(kFileName)).toStdString();
}

bool CETextStyleLib::Parse(const QByteArray& bytes, CETextStyleMgr& into)
{
    into.KeepFirst(0);
    if (bytes.size() < kHeader || std::memcmp(bytes.constData(), kMagic, 4) != 0 ||
        std::memcmp(bytes.constData() + 4, kVersion, 4) != 0)
        return false;
    int at = kHeader;
    for (; at + kRecord <= bytes.size(); at += kRecord) {
        tagETextStyle style;
        std::memcpy(&style, bytes.constData() + at, sizeof style);
        // Names are read up to their end; a name without one is cut.
        style.name[sizeof style.name - 1] = '\0';
        style.font.lfFaceName[sizeof style.font.lfFaceName - 1] = '\0';
        into.Add(style);
    }
    return at == bytes.size();
}

QByteArray CETextStyleLib::Format(const CETextStyleMgr& styles)
{
    QByteArray bytes(kMagic, 4);
    bytes.append(kVersion, 4);
    for (int i = 0; i < styles.GetSize(); ++i)
        bytes.append(reinterpret_cast<const char*>(&styles.GetAt(i)), kRecord);
    return bytes;
}

bool CETextStyleLib::Load()
{
    m_keepOldFile = false;
    KeepFirst(0);
    const std::string path = GetLibraryPath();
    QByteArray bytes;
    DataFileRead read = ReadDataFile(path.c_str(), bytes, kMaxFileBytes);
    if (read == DataFileRead::kRead) {
        const bool whole = Parse(bytes, *this);
        if (!whole) {
            qWarning().noquote() << "The text-style library does not read whole and is kept for a backup:"
                                 << QString::fromStdString(path);
            m_keepOldFile = true;
        }
        return whole;
    }
    if (read == DataFileRead::kUnreadable) {
        qWarning().noquote() << "The text-style library cannot be read and is kept for a backup:"
                             << QString::fromStdString(path);
        m_keepOldFile = true;
        return false;
    }
    const std::string old = GetLibraryPathOld();
    if (old.empty() || ReadDataFile(old.c_str(), bytes, kMaxFileBytes) != DataFileRead::kRead)
        return false;
    return Parse(bytes, *this);
}

bool CETextStyleLib::Save()
{
    const std::string path = GetLibraryPath();
    if (m_keepOldFile) {
        // The file is rewritten whole: the one that did not read moves
        // aside (a rename, as it may be far too large to copy).
        const QString old = QString::fromStdString(path);
        QFile::remove(old + QStringLiteral(".bak"));
        if (QFile::rename(old, old + QStringLiteral(".bak")))
            m_keepOldFile = false;
    }
    const QByteArray bytes = Format(*this);
    CFileBeside file(path.c_str());
    return file.IsOpen() && file.Write(bytes.constData(), bytes.size()) && file.Commit();
}

int CETextStyleLib::FindName(const char* name) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (std::strcmp(GetAt(i).name, name) == 0)
            return i;
    return -1;
}

} // namespace qn
