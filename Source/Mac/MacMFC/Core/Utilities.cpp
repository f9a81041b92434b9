#include "Mac/MacMFC/Core/Utilities.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/StringArray.h"
#include "Mac/MacMFC/GDI/LogFont.h"
#include "Mac/MacMFC/IO/FileFind.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/WinApi/WinApiClipboard.h"
#include "Mac/MacMFC/WinApi/WinApiFiles.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>
#include <QtGui/QFontDatabase>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace qn {

namespace {

CString WithSub(CString base, const CString& sub)
{
    if (!sub.IsEmpty()) {
        base += "/";
        base += sub;
    }
    return base;
}

CString FirstLocation(QStandardPaths::StandardLocation location)
{
    const QStringList locations = QStandardPaths::standardLocations(location);
    return locations.isEmpty() ? CString() : CString(locations.first());
}

QStandardPaths::StandardLocation DocumentsLocation(int type)
{
    switch (type) {
    case kPicturesDir: return QStandardPaths::PicturesLocation;
    case kMusicDir: return QStandardPaths::MusicLocation;
    default: return QStandardPaths::DocumentsLocation;
    }
}

// The canonical path of a folder, or its absolute clean form when it has none.
QString FolderIdentity(const CString& folder)
{
    return FileNameToQString(CanonicalFileName(folder).c_str());
}

void ListFilesOnce(const CString& folder, CStringArray& list, int recurse, QSet<QString>& visited)
{
    const QString identity = FolderIdentity(folder);
    if (visited.contains(identity))
        return;
    visited.insert(identity);

    CFileFind finder;
    CString pattern = folder;
    // "*" and not "*.*": the search matches names literally, and names
    // without a dot (README, most folders) belong in the listing too.
    pattern += "/*";
    int more = finder.FindFile(pattern);
    std::vector<CString> subfolders;
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDots())
            continue;
        if (finder.IsDirectory())
            subfolders.push_back(finder.GetFilePath());
        else
            list.Add(finder.GetFilePath());
    }
    finder.Close();
    if (!recurse)
        return;
    for (const CString& subfolder : subfolders)
        ListFilesOnce(subfolder, list, recurse, visited);
}

} // namespace

CString GetDefaultUserDir(const CString& sub)
{
    return WithSub(FirstLocation(QStandardPaths::AppDataLocation), sub);
}

CString GetDocumentsDir(int type)
{
    return FirstLocation(DocumentsLocation(type));
}

CString GetDocumentsDir(const CString& sub, int type)
{
    return WithSub(GetDocumentsDir(type), sub);
}

CString GetResourceDir()
{
    return CString(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/"));
}

CString GetInstallationDir()
{
    return CString(QCoreApplication::applicationDirPath());
}

CString GetInstallationDir(const CString& sub)
{
    return WithSub(GetInstallationDir(), sub);
}

CString GetDefaultDir(const CString& sub)
{
    char module[260] = {};
    GetModuleFileName(nullptr, module, sizeof module);
    CString folder = FileFolder(CString(module), 1);
    folder += sub;
    return folder;
}

CString TempFilePath(const CString& extension)
{
    char folder[260] = {};
    if (GetTempPath(sizeof folder, folder) == 0)
        return CString();
    if (GetFileAttributesA(folder) == 0xFFFFFFFFu)
        CreateDirectoryA(folder, nullptr);
    char name[260] = {};
    if (GetTempFileNameA(folder, extension, 0, name) == 0)
        return CString();
    CString path(name);
    path += ".";
    path += extension;
    return path;
}

int CreateDirectoryRecursively(const char* path)
{
    if (path == nullptr)
        return 0;
    const std::string text(path);
    for (size_t i = 0; i < text.size(); ++i) {
        if ((text[i] == '/' || text[i] == '\\') && i > 0)
            CreateDirectoryA(text.substr(0, i).c_str(), nullptr);
    }
    return CreateDirectoryA(path, nullptr);
}

int BrowseFolder(unsigned int, CString&)
{
    return 0;
}

CString FileFolder(const CString& path, int withSeparator)
{
    const int slash = path.ReverseFind('/');
    if (slash < 0)
        return CString();
    return path.Left(withSeparator ? slash + 1 : slash);
}

CString FileName(const CString& path)
{
    const int slash = path.ReverseFind('/');
    return slash < 0 ? path : path.Mid(slash + 1);
}

CString Stem(const CString& path)
{
    const CString name = FileName(path);
    const int dot = name.Find('.');
    return dot < 0 ? name : name.Left(dot);
}

CString Extension(const CString& path)
{
    if (path == "." || path == "..")
        return CString();
    const int dot = path.ReverseFind('.');
    return dot < 0 ? CString() : path.Mid(dot);
}

int PathRemoveFileSpec(char* path)
{
    if (path == nullptr)
        return 0;
    char* slash = std::strrchr(path, '/');
    if (slash == nullptr)
        return 0;
    *slash = '\0';
    return static_cast<int>(slash - path);
}

void ListFiles(const CString& folder, CStringArray& list, int recurse)
{
    QSet<QString> visited;
    ListFilesOnce(folder, list, recurse, visited);
}

bool SetClipboardText(const CString& text)
{
    CWnd* main = AfxGetMainWnd();
    if (!OpenClipboard(main != nullptr ? main->GetSafeHwnd() : nullptr))
        return false;
    EmptyClipboard();
    const size_t size = static_cast<size_t>(text.GetLength()) + 1;
    HLOCAL block = QN_LocalAlloc(2, size);
    bool set = false;
    if (block != nullptr) {
        std::memcpy(QN_LocalLock(block), text.GetString(), size);
        QN_LocalUnlock(block);
        set = SetClipboardData(CF_TEXT, block) != nullptr;
        QN_LocalFree(block);
    }
    CloseClipboard();
    return set;
}

CString GetClipboardText()
{
    CWnd* main = AfxGetMainWnd();
    if (!OpenClipboard(main != nullptr ? main->GetSafeHwnd() : nullptr))
        return CString();
    CString text;
    auto* block = static_cast<HLOCAL>(GetClipboardData(CF_TEXT));
    if (block != nullptr) {
        const auto* data = static_cast<const char*>(QN_LocalLock(block));
        text = CString(data, static_cast<int>(QN_LocalSize(block)));
        QN_LocalUnlock(block);
        QN_LocalFree(block);
    }
    CloseClipboard();
    return text;
}

void FontFill(std::list<CString>& list)
{
    list.clear();
    for (const QString& family : QFontDatabase().families(QFontDatabase::Latin))
        list.emplace_back(family);
    list.sort([](const CString& a, const CString& b) { return std::strcmp(a, b) < 0; });
}

int EnumFontFamExProc(const tagLOGFONTA* font, const void*, unsigned long, long long lParam)
{
    auto* list = reinterpret_cast<std::list<CString>*>(lParam);
    if (font != nullptr && list != nullptr && font->lfFaceName[0] != '.')
        list->emplace_back(font->lfFaceName);
    return 1;
}

namespace {

DesktopOpener& InstalledOpener()
{
    static DesktopOpener opener;
    return opener;
}

// The desktop's own opener: xdg-open, whose exit status tells whether a
// program took the file or address (it starts whether or not there is one).
bool OpenWithXdgOpen(const QUrl& url, const std::function<void()>& failed)
{
    // A local file goes as its path, never as URL text, so that "#", "?" or
    // "%" in a name keep their meaning; a path never passes as an option.
    QString argument = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    if (argument.startsWith(QLatin1Char('-')))
        argument.prepend(QStringLiteral("./"));
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({argument});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(opener, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), opener,
                     [opener, failed](int code, QProcess::ExitStatus status) {
                         if ((status != QProcess::NormalExit || code != 0) && failed)
                             failed();
                         opener->deleteLater();
                     });
    opener->start();
    if (!opener->waitForStarted(10000)) {
        delete opener;
        return false;
    }
    return true;
}

} // namespace

void SetDesktopOpener(DesktopOpener opener)
{
    InstalledOpener() = std::move(opener);
}

bool OpenOnDesktop(const QUrl& url, const std::function<void()>& failed)
{
    const DesktopOpener& opener = InstalledOpener();
    return opener ? opener(url, failed) : OpenWithXdgOpen(url, failed);
}

bool Mac_OpenFile(const CString& path, const std::function<void()>& failed)
{
    return OpenOnDesktop(QUrl::fromLocalFile(FileNameToQString(path)), failed);
}

int GCD(int a, int b)
{
    int larger = std::max(a, b);
    int smaller = std::min(a, b);
    while (smaller != 0) {
        const int rest = larger % smaller;
        larger = smaller;
        smaller = rest;
    }
    return larger;
}

int LCM(int a, int b)
{
    const int divisor = GCD(a, b);
    if (divisor == 0)
        return 0;
    return static_cast<int>(static_cast<unsigned int>(a) * static_cast<unsigned int>(b)) / divisor;
}

CString convUTF8toASCII(const CString& text)
{
    return text;
}

std::vector<std::string> SplitString(const std::string& text, char delimiter)
{
    std::vector<std::string> pieces;
    std::istringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, delimiter))
        pieces.push_back(piece);
    return pieces;
}

std::string JoinString(const std::vector<std::string>& pieces, char delimiter)
{
    std::string joined;
    for (const std::string& piece : pieces) {
        if (!joined.empty())
            joined += delimiter;
        joined += piece;
    }
    return joined;
}

} // namespace qn
