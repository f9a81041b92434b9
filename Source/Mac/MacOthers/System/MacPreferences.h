// The persistent key-value store behind the profile and registry functions:
// Qt settings under an organisation and an application name, opened for one
// operation at a time and written through at once (or once for a batch of
// writes, see WriteBatch).
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <memory>

namespace qn {

// qn::CMacPreferences opens Qt settings for one operation at a time and writes through at once.
// Settings use a format of our own registered with QSettings::registerFormat, a Qt data stream of the
// key map, so integers, strings and byte arrays keep their types on disk. The file is read by a reader
// of our own (Mac/MacOthers/System/SettingsFile.h) that takes only those kinds of value and checks
// every count and length against the bytes left. A settings file that does not read is copied beside
// itself as <file>.damaged (with a warning in the log) at start or before the next write replaces it,
// whichever comes first, and the program starts with defaults and tells the user once, naming the kept
// copy.
class CMacPreferences
{
public:
    enum User { kCurrentUser = 0, kAnyUser = 1 };
    enum Host { kCurrentHost = 0, kAnyHost = 1 };

    CMacPreferences(const char* organisation, const char* application, User user = kCurrentUser,
                    Host host = kAnyHost);
    ~CMacPreferences();
    CMacPreferences(const CMacPreferences&) = delete;
    CMacPreferences& operator=(const CMacPreferences&) = delete;

    // While one lives, the values this thread stores (SetInt, SetString ...)
    // go into one open settings object per file, written to the disk once,
    // when the outermost batch ends: a dialog's several settings written
    // one after the other cost one write of the file instead of one each.
    // This thread's reads see the values at once; a removal, a clear or
    // another thread's access writes the file as before (with the batch's
    // values so far).
    class WriteBatch
    {
    public:
        WriteBatch();
        ~WriteBatch();
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;
    };

    // The settings format of every store: values keep their Qt types on disk.
    static QSettings::Format Format();
    // The copies of damaged settings files kept beside them (see MayWrite)
    // since the last call, which the user has yet to be told of.
    static QStringList TakeKeptDamagedCopies();

    // Keeps the store's file beside itself when it does not read (see
    // MayWrite), before anything writes over it; false when no copy of a
    // damaged file could be kept.
    bool KeepIfDamaged();

    bool FindDictionary(const char* section);
    void Release();

    QVariant GetObject(const char* key) const;
    // False for a value of a kind the store does not keep (see SettingsFile.h).
    bool SetObject(const char* key, const QVariant& value);

    int GetInt(const char* section, const char* key, int defaultValue);
    long long GetInt64(const char* section, const char* key, long long defaultValue);
    CString GetString(const char* section, const char* key, const char* defaultValue);
    int GetBinary(const char* section, const char* key, unsigned char** data, unsigned int* length);

    int SetInt(const char* section, const char* key, int value);
    int SetInt64(const char* section, const char* key, long long value);
    int SetString(const char* section, const char* key, const char* text);
    int SetBinary(const char* section, const char* key, const unsigned char* data, unsigned int length);

    int RemoveKey(const char* section, const char* key);
    int RemoveDictionary(const char* section);
    void Clear();
    int ApplyChanges(const char* section);

private:
    // Opens the section, stores one value and writes it through (at the end
    // of the thread's write batch while there is one).
    int SetValue(const char* section, const char* key, const QVariant& value);
    // Opens the section and reads one value; invalid when absent.
    QVariant ReadValue(const char* section, const char* key);
    // Before a change of the open settings: a file that cannot be read is
    // kept beside as "<file>.damaged" first; false when it could not be kept.
    bool MayWrite() const;
    // The settings the thread's write batch keeps open for this store's
    // file, opened (and the file kept when damaged) at the batch's first
    // write (`open`); null without a batch, before its first write when not
    // `open`, and when the file may not be written.
    QSettings* BatchSettings(bool open);

    QString m_organisation;
    QString m_application;
    User m_user;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace qn
