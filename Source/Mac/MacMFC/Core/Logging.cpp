#include "Mac/MacMFC/Core/Logging.h"

#include "Mac/MacMFC/Core/ProgramCommandLine.h"
#include "Mac/MacMFC/Core/Utilities.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

namespace qn {

namespace {

struct ModulePattern
{
    std::string pattern;
    int level = 0;
};

struct LogState
{
    std::mutex mutex;
    LoggingSettings settings;
    std::vector<ModulePattern> modules;
    int fd = -1;
};

LogState& State()
{
    static LogState* state = new LogState;  // outlives every static destructor that may log
    return *state;
}

std::vector<ModulePattern> ParseModules(const std::string& vmodule)
{
    std::vector<ModulePattern> modules;
    std::size_t start = 0;
    while (start <= vmodule.size()) {
        std::size_t end = vmodule.find(',', start);
        if (end == std::string::npos)
            end = vmodule.size();
        const std::string entry = vmodule.substr(start, end - start);
        const std::size_t equals = entry.rfind('=');
        if (equals != std::string::npos && equals > 0) {
            char* rest = nullptr;
            const long level = std::strtol(entry.c_str() + equals + 1, &rest, 10);
            if (rest != entry.c_str() + equals + 1 && *rest == '\0')
                modules.push_back({entry.substr(0, equals), static_cast<int>(level)});
        }
        start = end + 1;
    }
    return modules;
}

// Opens the log file for appending; -1 unless it is a regular file.  With
// deleteOld the old file goes first and the new one is created exclusively,
// so that nothing put in its place meanwhile is written through.
int OpenLogFile(const std::string& path, bool deleteOld)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode))
            return -1;
        if (deleteOld && unlink(path.c_str()) != 0)
            return -1;
    }
    int flags = O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    if (deleteOld)
        flags |= O_EXCL;
    const int fd = open(path.c_str(), flags, 0644);
    if (fd < 0)
        return -1;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

const char* SeverityName(LogSeverity severity)
{
    switch (severity) {
    case LogSeverity::Verbose: return "VERBOSE";
    case LogSeverity::Info: return "INFO";
    case LogSeverity::Warning: return "WARNING";
    case LogSeverity::Error: return "ERROR";
    case LogSeverity::Fatal: return "FATAL";
    }
    return "INFO";
}

int SyslogPriority(LogSeverity severity)
{
    switch (severity) {
    case LogSeverity::Verbose: return LOG_DEBUG;
    case LogSeverity::Info: return LOG_INFO;
    case LogSeverity::Warning: return LOG_WARNING;
    case LogSeverity::Error: return LOG_ERR;
    case LogSeverity::Fatal: return LOG_CRIT;
    }
    return LOG_INFO;
}

const char* BaseName(const char* file)
{
    const char* slash = std::strrchr(file, '/');
    return slash != nullptr ? slash + 1 : file;
}

void WriteAll(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        written += static_cast<std::size_t>(n);
    }
}

std::string AbsolutePath(const std::string& path)
{
    const QString text = QString::fromLocal8Bit(path.c_str());
    return QDir::isAbsolutePath(text) ? path : QDir::current().absoluteFilePath(text).toLocal8Bit().toStdString();
}

} // namespace

std::string InitLogging(int argc, const char* const* argv)
{
    const ProgramCommandLine commandLine = ParseProgramCommandLine(argc, argv);
    LoggingSettings settings;
    if (commandLine.HasSwitch("log-file")) {
        std::string path = commandLine.SwitchValue("log-file");
        if (path.empty())
            path = std::string(GetDefaultUserDir(CString("Quillatone.log")));
        settings.destinations |= kLogToFile;
        settings.logFile = AbsolutePath(path);
        settings.deleteOldLogFile = true;
    }
    if (commandLine.HasSwitch("v"))
        settings.verbosity = std::atoi(commandLine.SwitchValue("v").c_str());
    settings.vmodule = commandLine.SwitchValue("vmodule");
    InitLogging(settings);
    return settings.logFile;
}

bool InitLogging(const LoggingSettings& settings)
{
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.fd >= 0)
        close(state.fd);
    state.fd = -1;
    state.settings = settings;
    state.modules = ParseModules(settings.vmodule);
    if (settings.destinations & kLogToSystemDebugLog)
        openlog("Quillatone", LOG_PID, LOG_USER);
    if ((settings.destinations & kLogToFile) == 0 || settings.logFile.empty())
        return true;
    state.fd = OpenLogFile(settings.logFile, settings.deleteOldLogFile);
    if (state.fd < 0) {
        const std::string warning = "Quillatone: cannot open the log file " + settings.logFile + "\n";
        WriteAll(STDERR_FILENO, warning);
        return false;
    }
    return true;
}

void ShutdownLogging()
{
    InitLogging(LoggingSettings());
}

LoggingSettings CurrentLoggingSettings()
{
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.settings;
}

bool IsLogFileOpen()
{
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.fd >= 0;
}

int VerboseLevelFor(const char* file)
{
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (file != nullptr && !state.modules.empty()) {
        std::string module = BaseName(file);
        const std::size_t dot = module.rfind('.');
        if (dot != std::string::npos)
            module.erase(dot);
        for (const ModulePattern& entry : state.modules) {
            const bool wholePath = entry.pattern.find('/') != std::string::npos;
            if (fnmatch(entry.pattern.c_str(), wholePath ? file : module.c_str(), 0) == 0)
                return entry.level;
        }
    }
    return state.settings.verbosity;
}

LogMessage::LogMessage(const char* file, int line, LogSeverity severity, int verboseLevel)
    : m_file(file != nullptr ? file : ""), m_line(line), m_severity(severity), m_verboseLevel(verboseLevel)
{
}

LogMessage::~LogMessage()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const long millis =
        static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local {};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d%02d/%02d%02d%02d.%03ld", local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec, millis);
    std::string severity = SeverityName(m_severity);
    if (m_severity == LogSeverity::Verbose)
        severity += std::to_string(m_verboseLevel);
    const std::string body = m_stream.str();
    const std::string text = "[" + std::to_string(getpid()) + ":" + stamp + ":" + severity + ":" + BaseName(m_file) +
                             "(" + std::to_string(m_line) + ")] " + body + "\n";

    LogState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        const unsigned destinations = state.settings.destinations;
        if (destinations & kLogToSystemDebugLog)
            syslog(SyslogPriority(m_severity), "%s(%d) %s", BaseName(m_file), m_line, body.c_str());
        if (destinations & kLogToStderr)
            WriteAll(STDERR_FILENO, text);
        if ((destinations & kLogToFile) && state.fd >= 0) {
            if (state.settings.lockLogFile)
                flock(state.fd, LOCK_EX);
            WriteAll(state.fd, text);
            if (state.settings.lockLogFile)
                flock(state.fd, LOCK_UN);
        }
    }
    if (m_severity == LogSeverity::Fatal)
        std::abort();
}

} // namespace qn
