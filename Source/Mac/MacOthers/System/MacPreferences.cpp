#include "Mac/MacOthers/System/MacPreferences.h"

#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacOthers/System/SettingsFile.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QMutex>
#include <QtCore/QStringList>

#include <cstring>
#include <map>
#include <utility>

namespace qn {

namespace {

QString FromUtf8(const char* text)
{
    return QString::fromUtf8(text);
}

// The copies kept since the program's user was last told, oldest first,
// and the lock of the keeping and of that list.
QStringList& UntoldCopies()
{
    static QStringList copies;
    return copies;
}

QMutex& KeepingMutex()
{
    static QMutex mutex;
    return mutex;
}

// Settings that no longer read (a damaged byte, a foreign file) would be
// replaced by the few keys of the next write, losing every other setting and
// the recent files.  Before that write the file is copied beside itself,
// once: a copy with the same bytes counts as kept.  False when the copy
// cannot be made; the file must then not be written.
bool KeepDamagedSettings(const QString& path)
{
    const QMutexLocker lock(&KeepingMutex());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;  // nothing there to lose
    QSettings::SettingsMap ignored;
    if (ReadSettingsFile(file, ignored))
        return true;
    // The whole file is kept, however large.
    file.seek(0);
    const QByteArray damaged = file.readAll();
    file.close();

    const QString base = path + QStringLiteral(".damaged");
    QString backup = base;
    for (int n = 1; QFileInfo::exists(backup); ++n) {
        QFile kept(backup);
        if (kept.open(QIODevice::ReadOnly) && kept.readAll() == damaged)
            return true;
        backup = base + QString::number(n);
    }
    QFile copy(backup);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(damaged) != damaged.size() || !copy.flush()) {
        copy.remove();
        qWarning().noquote() << "Settings file" << path << "cannot be read and no copy of it could be kept;"
                             << "it is left as it is and the settings are not saved";
        return false;
    }
    qWarning().noquote() << "Settings file" << path << "cannot be read; kept it as" << backup
                         << "and started a new one";
    UntoldCopies().append(backup);
    return true;
}

// The thread's write batch: how many are open, and per store (organisation
// and application) the settings kept open for its writes, null when the
// file may not be written.
struct WriteBatchState
{
    int depth = 0;
    std::map<std::pair<QString, QString>, std::unique_ptr<QSettings>> open;
};

WriteBatchState& ThreadBatch()
{
    thread_local WriteBatchState state;
    return state;
}

} // namespace

CMacPreferences::WriteBatch::WriteBatch()
{
    ++ThreadBatch().depth;
}

CMacPreferences::WriteBatch::~WriteBatch()
{
    WriteBatchState& state = ThreadBatch();
    if (--state.depth > 0)
        return;
    // Taken out first: a write made while the files are written is one of
    // its own again.
    auto open = std::move(state.open);
    state.open.clear();
    for (auto& each : open)
        if (each.second)
            each.second->sync();
}

QSettings* CMacPreferences::BatchSettings(bool open)
{
    WriteBatchState& state = ThreadBatch();
    if (state.depth == 0)
        return nullptr;
    const auto store = std::make_pair(m_organisation, m_application);
    auto found = state.open.find(store);
    if (found == state.open.end()) {
        if (!open)
            return nullptr;
        auto settings = std::make_unique<QSettings>(Format(), QSettings::UserScope, m_organisation, m_application);
        settings->setFallbacksEnabled(false);
        if (!KeepDamagedSettings(settings->fileName()))
            settings.reset();
        found = state.open.emplace(store, std::move(settings)).first;
    }
    return found->second.get();
}

QStringList CMacPreferences::TakeKeptDamagedCopies()
{
    const QMutexLocker lock(&KeepingMutex());
    QStringList copies;
    copies.swap(UntoldCopies());
    return copies;
}

QSettings::Format CMacPreferences::Format()
{
    static const QSettings::Format format =
        QSettings::registerFormat("qnsettings", ReadSettingsFile, WriteSettingsFile);
    return format;
}

CMacPreferences::CMacPreferences(const char* organisation, const char* application, User user, Host)
    : m_organisation(FromUtf8(organisation)), m_application(FromUtf8(application)), m_user(user)
{
}

CMacPreferences::~CMacPreferences() = default;

void CMacPreferences::Release()
{
    m_settings.reset();
}

bool CMacPreferences::KeepIfDamaged()
{
    if (m_application.isEmpty())
        return true;
    const QSettings settings(Format(), QSettings::UserScope, m_organisation, m_application);
    return KeepDamagedSettings(settings.fileName());
}

bool CMacPreferences::FindDictionary(const char* section)
{
    if (section == nullptr || m_application.isEmpty())
        return false;
    m_settings = std::make_unique<QSettings>(Format(), QSettings::UserScope, m_organisation, m_application);
    m_settings->setFallbacksEnabled(false);
    m_settings->beginGroup(FromUtf8(section));
    return true;
}

QVariant CMacPreferences::GetObject(const char* key) const
{
    if (key == nullptr || !m_settings)
        return QVariant();
    return m_settings->value(FromUtf8(key), QVariant());
}

bool CMacPreferences::SetObject(const char* key, const QVariant& value)
{
    if (key == nullptr || !IsStoredSettingType(value) || !m_settings || !MayWrite())
        return false;
    m_settings->setValue(FromUtf8(key), value);
    return true;
}

bool CMacPreferences::MayWrite() const
{
    return KeepDamagedSettings(m_settings->fileName());
}

QVariant CMacPreferences::ReadValue(const char* section, const char* key)
{
    // Settings opened anew would write the batch's values to the file at
    // once (Qt writes the pending changes of a file on every opening).
    if (QSettings* settings = section != nullptr && key != nullptr ? BatchSettings(false) : nullptr) {
        settings->beginGroup(FromUtf8(section));
        QVariant value = settings->value(FromUtf8(key), QVariant());
        settings->endGroup();
        return value;
    }
    if (!FindDictionary(section))
        return QVariant();
    QVariant value = GetObject(key);
    Release();
    return value;
}

int CMacPreferences::SetValue(const char* section, const char* key, const QVariant& value)
{
    if (ThreadBatch().depth > 0 && section != nullptr && !m_application.isEmpty()) {
        if (key == nullptr || !IsStoredSettingType(value))
            return 0;
        QSettings* settings = BatchSettings(true);
        if (settings == nullptr)
            return 0;
        settings->beginGroup(FromUtf8(section));
        settings->setValue(FromUtf8(key), value);
        settings->endGroup();
        return 1;
    }
    if (!FindDictionary(section))
        return 0;
    const bool stored = SetObject(key, value);
    if (stored)
        m_settings->sync();
    Release();
    return stored ? 1 : 0;
}

int CMacPreferences::GetInt(const char* section, const char* key, int defaultValue)
{
    const QVariant value = ReadValue(section, key);
    if (!value.isValid() || !value.canConvert<int>())
        return defaultValue;
    return value.toInt();
}

long long CMacPreferences::GetInt64(const char* section, const char* key, long long defaultValue)
{
    const QVariant value = ReadValue(section, key);
    if (!value.isValid() || !value.canConvert<qlonglong>())
        return defaultValue;
    return value.toLongLong();
}

CString CMacPreferences::GetString(const char* section, const char* key, const char* defaultValue)
{
    const QVariant value = ReadValue(section, key);
    if (value.userType() != QMetaType::QString)
        return CString(defaultValue);
    // Stored strings are often file names (the recent files): their bytes
    // come back as they were written, UTF-8 or not.
    return CString(FileNameFromQString(value.toString()).constData());
}

int CMacPreferences::GetBinary(const char* section, const char* key, unsigned char** data, unsigned int* length)
{
    if (data == nullptr || length == nullptr)
        return 0;
    const QVariant value = ReadValue(section, key);
    if (value.userType() != QMetaType::QByteArray)
        return 0;
    const QByteArray bytes = value.toByteArray();
    *length = static_cast<unsigned int>(bytes.size());
    *data = nullptr;
    if (!bytes.isEmpty()) {
        *data = new unsigned char[static_cast<size_t>(bytes.size())];
        std::memcpy(*data, bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    return 1;
}

int CMacPreferences::SetInt(const char* section, const char* key, int value)
{
    return SetValue(section, key, QVariant(value));
}

int CMacPreferences::SetInt64(const char* section, const char* key, long long value)
{
    return SetValue(section, key, QVariant(static_cast<qlonglong>(value)));
}

int CMacPreferences::SetString(const char* section, const char* key, const char* text)
{
    if (text == nullptr)
        return 0;
    return SetValue(section, key, QVariant(FileNameToQString(text)));
}

int CMacPreferences::SetBinary(const char* section, const char* key, const unsigned char* data, unsigned int length)
{
    if (data == nullptr || length == 0)
        return 0;
    return SetValue(section, key, QVariant(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(length))));
}

int CMacPreferences::RemoveKey(const char* section, const char* key)
{
    if (key == nullptr || !FindDictionary(section))
        return 0;
    if (!MayWrite()) {
        Release();
        return 0;
    }
    m_settings->remove(FromUtf8(key));
    m_settings->sync();
    Release();
    return 1;
}

int CMacPreferences::RemoveDictionary(const char* section)
{
    if (m_application.isEmpty() || !FindDictionary(section))
        return 0;
    if (!MayWrite()) {
        Release();
        return 0;
    }
    m_settings->remove(QString());
    m_settings->sync();
    Release();
    return 1;
}

void CMacPreferences::Clear()
{
    if (!FindDictionary(""))
        return;
    if (MayWrite())
        m_settings->clear();
    Release();
}

int CMacPreferences::ApplyChanges(const char* section)
{
    if (section == nullptr || m_application.isEmpty() || !m_settings)
        return 0;
    m_settings->sync();
    return 1;
}

} // namespace qn
