// The program's log: streaming statements with a severity, the source file
// and line.  By default the log goes to the system log and standard error;
// the switch "log-file" adds a file.  The switches "v" and "vmodule" set
// verbose levels, for the whole program and per source file.
//
//   QN_LOG(Warning) << "cannot read " << path;
//   QN_VLOG(2) << "layout of page " << page;
#pragma once

#include <sstream>
#include <string>

namespace qn {

enum LogDestination : unsigned {
    kLogToFile = 1,
    kLogToSystemDebugLog = 2,
    kLogToStderr = 4,
};

enum class LogSeverity : int { Verbose = -1, Info = 0, Warning = 1, Error = 2, Fatal = 3 };

// Main sets the environment, the organisation and application names (the settings are kept under
// them), makes the user directory, sets the log up from the command line
// (Mac/MacMFC/Core/Logging.h: QN_LOG(severity) and QN_VLOG(level) statements with severity,
// file and line; by default to the system log and standard error; "--log-file" adds a file,
// "Quillatone.log" in the user directory when its value is empty, deleted at every start and written
// only when it is a regular file, never through a link; "--v" and "--vmodule" set verbose levels),
// records the GUI thread, builds qn::CQuillatone4App (which is at once the QApplication, the
// framework's thread object and the owner of the application's settings; its constructor makes the
// score and MIDI clipboards, sets the window icon and installs the colour theme, light or dark as the
// system's palette is, which fills Qt's palette and becomes the one qn::CTheme::Get returns), and
// calls InitApplication, InitInstance and Run.
struct LoggingSettings
{
    unsigned destinations = kLogToSystemDebugLog | kLogToStderr;
    std::string logFile;
    // Each write holds an exclusive lock on the file (other processes may share it).
    bool lockLogFile = true;
    // The file is deleted first (a fresh log) instead of appended to.
    bool deleteOldLogFile = false;
    // "v": statements up to this verbose level are written everywhere.
    int verbosity = 0;
    // "vmodule": "pattern=level" entries separated by commas.  A pattern
    // with a "/" matches the whole source path, else the file name without
    // its extension; "*" and "?" are wildcards.
    std::string vmodule;
};

// Sets the log up from the command line (switches "log-file", "v",
// "vmodule") and returns the full path of the log file, "" without one.  An
// empty "log-file" names "Quillatone.log" in the user directory.  The file
// is deleted at every start; it is written only when it is (or becomes) a
// regular file: a link, a folder or a device is never written through.
std::string InitLogging(int argc, const char* const* argv);
// Sets the log up from settings; false when the file destination was asked
// for and cannot be opened (the other destinations work on).
bool InitLogging(const LoggingSettings& settings);
// Closes the log file and goes back to the default destinations.
void ShutdownLogging();
LoggingSettings CurrentLoggingSettings();
bool IsLogFileOpen();

// The verbose level in force for a source file.
int VerboseLevelFor(const char* file);
inline bool IsVerboseOn(const char* file, int level)
{
    return level <= VerboseLevelFor(file);
}

// One statement; written to every destination when it ends.  A fatal one
// ends the process after being written.
class LogMessage
{
public:
    LogMessage(const char* file, int line, LogSeverity severity, int verboseLevel = 0);
    ~LogMessage();
    LogMessage(const LogMessage&) = delete;
    LogMessage& operator=(const LogMessage&) = delete;

    std::ostream& stream() { return m_stream; }

private:
    const char* m_file;
    int m_line;
    LogSeverity m_severity;
    int m_verboseLevel;
    std::ostringstream m_stream;
};

} // namespace qn

#define QN_LOG(severity) ::qn::LogMessage(__FILE__, __LINE__, ::qn::LogSeverity::severity).stream()
#define QN_VLOG(level)                                                                    \
    switch (0)                                                                            \
    case 0:                                                                               \
    default:                                                                              \
        if (!::qn::IsVerboseOn(__FILE__, (level))) {                                      \
        } else                                                                            \
            ::qn::LogMessage(__FILE__, __LINE__, ::qn::LogSeverity::Verbose, (level)).stream()
