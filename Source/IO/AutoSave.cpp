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

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qn {

CString CAutoSave::actfilename;

namespace {

constexpr int kFileNumbers = 10000;
constexpr unsigned kRetrieveQuestion = 36;  // "%s ended abnormally. ..."

// Copies offered in this run: each is offered once, and one that could not
// be opened (it stays) waits for the next start.
std::set<std::string>& Offered()
{
    static std::set<std::string> paths;
    return paths;
}

// The copy being opened by Retrieve, with its lock, until the document
// that holds it takes both (AdoptRetrievedCopy).
struct PendingCopy
{
    std::string path;
    std::unique_ptr<CAutoSave::CopyLock> lock;
};

PendingCopy& Pending()
{
    static PendingCopy pending;
    return pending;
}

CAutoSave::RetrieveOpener& Opener()
{
    // Nothing opens a document until the application's File New road is
    // installed; the copy then stays in the folder.
    static CAutoSave::RetrieveOpener opener;
    return opener;
}

// Every path here is bytes, as the file system keeps it: TEMP need not be
// UTF-8.
bool IsOwnEntry(const std::string& path, bool directory)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    const bool kind = directory ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
    return kind && info.st_uid == ::geteuid();
}

// Makes the folder (mode 0700) and, as far as they are missing, the folders
// above it; true when it is then a directory of the user's own and not a link.
bool PrepareOwnFolder(const std::string& folder)
{
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        ::mkdir(folder.substr(0, slash).c_str(), 0777);
    ::mkdir(folder.c_str(), 0700);
    return IsOwnEntry(folder, true);
}

bool IsCopyName(const std::string& name)
{
    static const std::string kPrefix = "recover";
    static const std::string kSuffix = ".enf";
    if (name.size() != kPrefix.size() + 4 + kSuffix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0 ||
        name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<long>(kPrefix.size()),
                       name.begin() + static_cast<long>(kPrefix.size() + 4), [](char c) { return c >= '0' && c <= '9'; });
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The number of a copy's name (IsCopyName holds).
int NumberOfCopyName(const std::string& name)
{
    return std::atoi(name.substr(7, 4).c_str());
}

// A copy of ours: the name, a regular file (not a link) of the user's own.
bool IsOwnCopy(const std::string& path)
{
    return IsCopyName(NameOf(path)) && IsOwnEntry(path, false);
}

std::string LockPath(const std::string& copy)
{
    return copy + ".lock";
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The copies, by name, in the folder.
std::vector<std::string> CopiesInFolder(const std::string& folder)
{
    std::vector<std::string> copies;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return copies;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string path = folder + entry->d_name;
        if (IsOwnCopy(path))
            copies.push_back(path);
    }
    ::closedir(dir);
    std::sort(copies.begin(), copies.end());
    return copies;
}

std::string FolderBytes()
{
    return std::string(CAutoSave::GetAutoSaveDir().GetString());
}

// Copies not held by a running instance and not yet offered in this run.
std::vector<std::string> CopiesToOffer()
{
    std::vector<std::string> copies;
    const std::string folder = FolderBytes();
    if (folder.empty())
        return copies;
    for (const std::string& path : CopiesInFolder(folder)) {
        if (Offered().count(path) != 0)
            continue;
        if (CAutoSave::CopyLock(path).IsHeld())
            copies.push_back(path);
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

CAutoSave::CopyLock::CopyLock(const std::string& copy) : m_path(LockPath(copy))
{
    // The lock is the system's own on an open file: it goes with the
    // process that held it, so a crash leaves no lock behind.
    m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

CAutoSave::CopyLock::~CopyLock()
{
    if (m_fd < 0)
        return;
    ::unlink(m_path.c_str());
    ::close(m_fd);
}

CAutoSave::CAutoSave()
{
    const int stored = CGProperties::GetHiddenInt(kLastFileNumberSetting, 0);
    int number = ((stored % kFileNumbers) + kFileNumbers + 1) % kFileNumbers;
    const std::string folder = FolderBytes();
    if (!folder.empty()) {
        // A number whose copy (or lock) is still there belongs to a copy
        // not yet recovered, or to another instance.
        for (int tries = 0; tries < kFileNumbers; ++tries) {
            const std::string path = folder + CopyName(number).GetString();
            if (!Exists(path) && !Exists(LockPath(path)))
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
    const char* temp = std::getenv("TEMP");
    if (temp != nullptr && temp[0] != '\0') {
        const std::string folder = std::string(temp) + "/Autosave";
        if (PrepareOwnFolder(folder))
            return CString((folder + '/').c_str());
    }
    const std::string folder(GetDefaultUserDir(CString("Autosave")).GetString());
    if (!folder.empty() && PrepareOwnFolder(folder))
        return CString((folder + '/').c_str());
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
    const CString full = CreateFullFileName();
    if (full.IsEmpty() || m_pDocument == nullptr)
        return;
    if (!m_pLock && !ReserveCopy())
        return;
    const std::string path(CreateFullFileName().GetString());
    // A file of that name that is not a copy of ours (a link, a directory)
    // is never written through.
    if (Exists(path) && !IsOwnCopy(path))
        return;
    SaveDocumentCopy(m_pDocument, path.c_str());
}

bool CAutoSave::ReserveCopy()
{
    const std::string folder = FolderBytes();
    if (folder.empty())
        return false;
    int number = m_nFileNumber;
    for (int tries = 0; tries < kFileNumbers; ++tries, number = (number + 1) % kFileNumbers) {
        const std::string path = folder + CopyName(number).GetString();
        // A copy already there is another run's, not yet recovered, or
        // another instance's: it is never written over.
        if (Exists(path))
            continue;
        auto lock = std::make_unique<CopyLock>(path);
        if (!lock->IsHeld() || Exists(path))
            continue;
        m_pLock = std::move(lock);
        if (number != m_nFileNumber) {
            m_nFileNumber = number;
            m_fileName = CopyName(number);
            WriteLastFileNumber(number);
        }
        return true;
    }
    return false;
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
    // Only a copy this document holds is its own: a file of the same name
    // that it never wrote belongs to another run or instance.
    if (!m_pLock)
        return;
    const CString path = CreateFullFileName();
    if (!path.IsEmpty() && IsOwnCopy(path.GetString()))
        ::unlink(path.GetString());
    m_pLock.reset();
}

bool CAutoSave::AdoptRetrievedCopy(const CString& path)
{
    PendingCopy& pending = Pending();
    const std::string copy(path.GetString());
    if (!pending.lock || pending.path != copy || FolderOf(copy) != FolderBytes())
        return false;
    // The copy this document had before holds nothing the recovered work
    // needs.
    Delete();
    m_nFileNumber = NumberOfCopyName(NameOf(copy));
    m_fileName = CString(NameOf(copy).c_str());
    m_pLock = std::move(pending.lock);
    pending.path.clear();
    return true;
}

void CAutoSave::Delete(const CString& path)
{
    if (IsOwnCopy(path.GetString()))
        ::unlink(path.GetString());
}

bool CAutoSave::IsAnythingToRetrieve()
{
    return !CopiesToOffer().empty();
}

void CAutoSave::Retrieve()
{
    const std::vector<std::string> copies = CopiesToOffer();
    if (copies.empty())
        return;
    const std::string copy = copies.front();
    // Held while the copy is offered and opened, then by the document that
    // holds the recovered work.
    auto lock = std::make_unique<CopyLock>(copy);
    if (!lock->IsHeld())
        return;
    Offered().insert(copy);
    actfilename = CString(copy.c_str());
    CString question;
    question.Format(kRetrieveQuestion, QCoreApplication::applicationName().toUtf8().constData());
    if (AfxMessageBox(question.GetString(), MB_YESNO) != IDYES) {
        Delete(actfilename);
        RetrievingFinished();
        return;
    }
    const RetrieveOpener& opener = Opener();
    Pending() = PendingCopy{copy, std::move(lock)};
    const bool opened = opener && opener(actfilename);
    const bool adopted = !Pending().lock;
    Pending() = PendingCopy{};
    if (!opened) {
        // It stays for the next start; the next copy is offered now.
        RetrievingFinished();
        return;
    }
    // The recovered document keeps the copy until its work is saved or it
    // is closed, so that a second crash loses nothing; one that did not
    // take it over has the work, and the copy goes.  The next copy is
    // offered once that document has shown.
    if (!adopted)
        Delete(actfilename);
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
    actfilename = CString();
    Offered().clear();
}

} // namespace qn
