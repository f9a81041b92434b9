// Free helpers of the whole program: standard folders, file-name parts,
// folder listings, clipboard text, the font list, opening a file with the
// desktop's default application, integer arithmetic and delimited strings.
// Paths are UTF-8 with "/" as the separator.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <QtCore/QUrl>

#include <functional>
#include <list>
#include <string>
#include <vector>

namespace qn {

class CStringArray;
struct tagLOGFONTA;

// Which standard folder GetDocumentsDir answers; any other value means documents.
enum DocumentDirType : int { kDocumentsDir = 0, kPicturesDir = 1, kMusicDir = 2 };

// Folders.  A non-empty sub is appended after a "/".
CString GetDefaultUserDir(const CString& sub);
CString GetDocumentsDir(int type = kDocumentsDir);
CString GetDocumentsDir(const CString& sub, int type = kDocumentsDir);
// The resource folder "../Resources/" beside the executable, ending in "/".
CString GetResourceDir();
CString GetInstallationDir();
CString GetInstallationDir(const CString& sub);
// The executable's folder with its final "/", then sub as it stands.
CString GetDefaultDir(const CString& sub);
// A name no file has yet in the temporary folder, ending in "." and the
// extension (which is also its prefix); empty when none can be made.
CString TempFilePath(const CString& extension);
// Creates every folder along the path; the result of the last step.
int CreateDirectoryRecursively(const char* path);
// Folder browsing is not offered: 0.
int BrowseFolder(unsigned int titleId, CString& folder);

// File-name parts, split at "/" only.
CString FileFolder(const CString& path, int withSeparator);
CString FileName(const CString& path);
CString Stem(const CString& path);
CString Extension(const CString& path);
// Cuts the text at its last "/" (which becomes a zero byte); that position,
// or 0 without a "/".
int PathRemoveFileSpec(char* path);

// Appends the full path of every file of the folder (not the folders) to the
// list; with recurse also those of the subfolders.  A folder reached twice,
// for instance through a symbolic link back to a parent, is listed once.
void ListFiles(const CString& folder, CStringArray& list, int recurse);

// Clipboard text.  The text read back counts its terminating zero byte.
bool SetClipboardText(const CString& text);
CString GetClipboardText();

// The Latin font families, sorted by byte order.
void FontFill(std::list<CString>& list);
// Font-enumeration callback: appends the face name to the std::list<CString>
// that lParam points to unless it begins with "."; 1.
int EnumFontFamExProc(const tagLOGFONTA* font, const void* metrics, unsigned long type, long long lParam);

// What hands a file or address to the desktop: true once it is on its way,
// false when nothing could be started for it; `failed` is called later, on
// the GUI thread, when what was started ended without showing it (the
// desktop has no program for the kind).  Tests put their own; an empty one
// puts the desktop's own opener (xdg-open) back.
using DesktopOpener = std::function<bool(const QUrl& url, const std::function<void()>& failed)>;
void SetDesktopOpener(DesktopOpener opener);
bool OpenOnDesktop(const QUrl& url, const std::function<void()>& failed = {});

// Opens the file with the desktop's default application; false when no
// program could be started for it, `failed` later as OpenOnDesktop says.
bool Mac_OpenFile(const CString& path, const std::function<void()>& failed = {});

int GCD(int a, int b);
int LCM(int a, int b);
CString convUTF8toASCII(const CString& text);
// The pieces between delimiters; an empty text gives none, a trailing
// delimiter adds no empty piece.
std::vector<std::string> SplitString(const std::string& text, char delimiter);
// The pieces joined; a delimiter goes before a piece only when the text so
// far is not empty.
std::string JoinString(const std::vector<std::string>& pieces, char delimiter);

} // namespace qn
