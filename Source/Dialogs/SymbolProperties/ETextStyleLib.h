// The user's text-style library: the text styles kept for every score, in
// "Quillato.tsl" beside the user directory (the user directory's path with
// the file name appended directly).  The object reads the file when it is
// made and writes it back when it goes.
//
// File: "STSL", the version bytes 00 00 00 01, then the 356-byte style
// records in library order (integers little-endian) to the end of the
// file.  An older library in the program's own folder is read (never
// written) when there is none at the library path.
#pragma once

#include "Score/Settings/ETextStyleMgr.h"

#include <QtCore/QByteArray>

#include <string>

namespace qn {

class CETextStyleLib : public CETextStyleMgr
{
public:
    // No library holds more: a larger file is not read.
    static constexpr long long kMaxFileBytes = 1024LL * 1024;
    static constexpr const char* kFileName = "Quillato.tsl";

    // An empty table, then Load.
    CETextStyleLib();
    // Save; a failure is logged.
    ~CETextStyleLib();
    CETextStyleLib(const CETextStyleLib&) = delete;
    CETextStyleLib& operator=(const CETextStyleLib&) = delete;

    // True when the file ended exactly after a whole record.  A file that
    // exists but does not read whole is kept as ".bak" before the next
    // Save replaces it.
    bool Load();
    // Writes the library beside the file and renames it over; true when the
    // whole file was written.
    bool Save();
    // The first style of exactly that name, or -1.
    int FindName(const char* name) const;

    // The records of a library file's bytes into a table (emptied first);
    // false unless they are a whole library.  And the bytes of a table.
    static bool Parse(const QByteArray& bytes, CETextStyleMgr& into);
    static QByteArray Format(const CETextStyleMgr& styles);

    static std::string GetLibraryPath();
    static std::string GetLibraryPathOld();

private:
    bool m_keepOldFile = false;
};

} // namespace qn
