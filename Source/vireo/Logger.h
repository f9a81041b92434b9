// Forwards the library's messages to callbacks the host may install; a level
// without a callback drops its messages.
#pragma once

#include <cstdarg>

namespace vireo {

class Logger
{
public:
    using Callback = void (*)(const char* format, va_list args);

    static void fatal(const char* format, ...);
    static void error(const char* format, ...);
    static void warning(const char* format, ...);
    static void info(const char* format, ...);
    static void debug(const char* format, ...);
    static void verbose(const char* format, ...);

    static void setFatalCallback(Callback c) { s_logFatal = c; }
    static void setErrorCallback(Callback c) { s_logError = c; }
    static void setWarningCallback(Callback c) { s_logWarning = c; }
    static void setInfoCallback(Callback c) { s_logInfo = c; }
    static void setDebugCallback(Callback c) { s_logDebug = c; }
    static void setVerboseCallback(Callback c) { s_logVerbose = c; }

private:
    static Callback s_logFatal;
    static Callback s_logError;
    static Callback s_logWarning;
    static Callback s_logInfo;
    static Callback s_logDebug;
    static Callback s_logVerbose;
};

} // namespace vireo
