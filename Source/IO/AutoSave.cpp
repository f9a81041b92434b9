#include "IO/AutoSave.h"

#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesManager.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Score/Operations/ScoreDocumentLink.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace qn {

CString CAutoSave::actfilename;
std::unique_ptr<bool> CAutoSave::sRetrieveAnswer;

namespace {

constexpr int kFileNumbers = 10000;
constexpr unsigned kRetrieveQuestion = 36;  // "%s ended abnormally. ..."

// Copies that could not be opened in this run: they stay, and are not
// offered again until the next start.
std::set<QString>& Unopenable()
{
    static std::set<QString> paths;
    return paths;
}

CAutoSave::RetrieveOpener& Opener()
{
    // Nothing opens a document until the application's File New road is
    // installed; the copy then stays in the folder.
    static CAutoSave::RetrieveOpener opener;
    return opener;
}

QString ToQ(const CString& text)
{
    return QString::fromUtf8(text.GetString());
}

CString FromQ(const QString& text)
{
    return CString(text.toUtf8().constData());
}

bool IsOwnEntry(const QString& path, bool directory)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    const bool kind = directory ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
    return kind && info.st_uid == ::geteuid();
}

// Makes the folder (mode 0700) when missing; true when it is then a
// directory of the user's own and not a link.
bool PrepareOwnFolder(const QString& folder)
{
    QDir().mkpath(QFileInfo(folder).path());
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    return IsOwnEntry(folder, true);
}

bool IsCopyName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^recover[0-9]{4}\\.enf$"));
    return pattern.match(name).hasMatch();
}

// A copy of ours: the name, a regular file (not a link) of the user's own.
bool IsOwnCopy(const QString& path)
{
    return IsCopyName(QFileInfo(path).fileName()) && IsOwnEntry(path, false);
}

QString LockPath(const QString& copy)
{
    return copy + QStringLiteral(".lock");
}

// The copies that no running instance holds, by name.
QStringList FreeCopies()
{
    QStringList copies;
    const QString folder = ToQ(CAutoSave::GetAutoSaveDir());
    if (folder.isEmpty())
        return copies;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QString path = folder + name;
        if (!IsOwnCopy(path))
            continue;
        QLockFile lock(LockPath(path));
        lock.setStaleLockTime(0);
        if (lock.tryLock(0))
            copies.append(path);
    }
    return copies;
}

int ReadSetting(unsigned id, int fallback)
{
    return CGProperties::GetInt(id, fallback);
}

void WriteLastFileNumber(int number)
{
    IPropertiesOwner* owner = CGProperties::getInstance();
    const CPropertiesManager* hidden = owner != nullptr ? owner->GetHiddenPropertiesManager() : nullptr;
    if (hidden != nullptr && hidden->GetItem(CAutoSave::kLastFileNumberSetting) != nullptr)
        owner->SetHiddenPropertyValue_int(CAutoSave::kLastFileNumberSetting, number);
}

CString CopyName(int number)
{
    CString name;
    name.Format("recover%04d.enf", number);
    return name;
}

} // namespace

CAutoSave::CAutoSave()
{
    const int stored = CGProperties::GetHiddenInt(kLastFileNumberSetting, 0);
    int number = ((stored % kFileNumbers) + kFileNumbers + 1) % kFileNumbers;
    const QString folder = ToQ(GetAutoSaveDir());
    if (!folder.isEmpty()) {
        // A number whose copy (or lock) is still there belongs to a copy
        // not yet recovered, or to another instance.
        for (int tries = 0; tries < kFileNumbers; ++tries) {
            const QString path = folder + ToQ(CopyName(number));
            if (!QFileInfo::exists(path) && !QFileInfo::exists(LockPath(path)))
                break;
            number = (number + 1) % kFileNumbers;
        }
    }
    m_nFileNumber = number;
    m_fileName = CopyName(number);
    WriteLastFileNumber(number);
}

CAutoSave::~CAutoSave()
{
    Delete();
}

CString CAutoSave::GetAutoSaveDir()
{
    const QByteArray temp = qgetenv("TEMP");
    if (!temp.isEmpty()) {
        const QString folder = QFile::decodeName(temp) + QStringLiteral("/Autosave");
        if (PrepareOwnFolder(folder))
            return FromQ(folder + QLatin1Char('/'));
    }
    const QString folder = ToQ(GetDefaultUserDir(CString("Autosave")));
    if (!folder.isEmpty() && PrepareOwnFolder(folder))
        return FromQ(folder + QLatin1Char('/'));
    return CString();
}

CString CAutoSave::CreateFullFileName() const
{
    const CString folder = GetAutoSaveDir();
    return folder.IsEmpty() ? CString() : folder + m_fileName;
}

CString CAutoSave::CreateAllFilesMask()
{
    const CString folder = GetAutoSaveDir();
    return folder.IsEmpty() ? CString() : folder + "*.*";
}

void CAutoSave::AutoSave()
{
    const CString path = CreateFullFileName();
    if (path.IsEmpty() || m_pDocument == nullptr)
        return;
    if (!m_pLock) {
        auto lock = std::make_unique<QLockFile>(LockPath(ToQ(path)));
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            return;
        m_pLock = std::move(lock);
    }
    // A file of that name that is not a copy of ours (a link, a directory)
    // is never written through.
    if (QFileInfo::exists(ToQ(path)) && !IsOwnCopy(ToQ(path)))
        return;
    SaveDocumentCopy(m_pDocument, path.GetString());
}

void CAutoSave::ActionAutoSave()
{
    const int interval = std::max(1, ReadSetting(kActionsSetting, 30));
    m_nActionCounter = (m_nActionCounter + 1) % interval;
    const int rule = ReadSetting(kSaveRuleSetting, kByMinutes);
    if (m_nActionCounter == 0 && (rule == kByActions || rule == kWhicheverFirst))
        AutoSave();
}

void CAutoSave::TimerAutoSave()
{
    const int interval = std::max(1, ReadSetting(kMinutesSetting, 5));
    m_nTimerCounter = (m_nTimerCounter + 1) % interval;
    const int rule = ReadSetting(kSaveRuleSetting, kByMinutes);
    if (m_nTimerCounter == 0 && (rule == kByMinutes || rule == kWhicheverFirst))
        AutoSave();
}

void CAutoSave::Delete()
{
    const CString path = CreateFullFileName();
    if (!path.IsEmpty() && IsOwnCopy(ToQ(path)))
        QFile::remove(ToQ(path));
    m_pLock.reset();
}

void CAutoSave::Delete(const CString& path)
{
    if (IsOwnCopy(ToQ(path)))
        QFile::remove(ToQ(path));
}

bool CAutoSave::IsAnythingToRetrieve()
{
    for (const QString& copy : FreeCopies())
        if (Unopenable().count(copy) == 0)
            return true;
    return false;
}

void CAutoSave::Retrieve()
{
    QString copy;
    for (const QString& candidate : FreeCopies())
        if (Unopenable().count(candidate) == 0) {
            copy = candidate;
            break;
        }
    if (copy.isEmpty())
        return;
    // Held while the copy is offered and opened.
    QLockFile lock(LockPath(copy));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return;
    actfilename = FromQ(copy);
    if (!sRetrieveAnswer) {
        CString question;
        question.Format(kRetrieveQuestion, QCoreApplication::applicationName().toUtf8().constData());
        sRetrieveAnswer = std::make_unique<bool>(AfxMessageBox(question.GetString(), MB_YESNO) == IDYES);
    }
    if (!*sRetrieveAnswer) {
        Delete(actfilename);
        return;
    }
    const RetrieveOpener& opener = Opener();
    if (opener && opener(actfilename)) {
        Delete(actfilename);
        return;
    }
    // It stays for the next start; the next copy is offered now.
    Unopenable().insert(copy);
    RetrievingFinished();
}

void CAutoSave::RetrievingFinished()
{
    PostTask([] { Retrieve(); });
}

void CAutoSave::SetRetrieveOpener(RetrieveOpener opener)
{
    Opener() = std::move(opener);
}

void CAutoSave::ResetRetrieval()
{
    sRetrieveAnswer.reset();
    actfilename = CString();
    Unopenable().clear();
}

} // namespace qn
