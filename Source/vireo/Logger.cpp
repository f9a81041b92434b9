#include "vireo/Logger.h"

namespace vireo {

Logger::Callback Logger::s_logFatal = nullptr;
Logger::Callback Logger::s_logError = nullptr;
Logger::Callback Logger::s_logWarning = nullptr;
Logger::Callback Logger::s_logInfo = nullptr;
Logger::Callback Logger::s_logDebug = nullptr;
Logger::Callback Logger::s_logVerbose = nullptr;

#define QN_VIREO_LOG(name, callback)                                                                       \
    void Logger::name(const char* format, ...)                                                             \
    {                                                                                                      \
        if (callback == nullptr)                                                                           \
            return;                                                                                        \
        va_list args;                                                                                      \
        va_start(args, format);                                                                            \
        callback(format, args);                                                                            \
        va_end(args);                                                                                      \
    }

QN_VIREO_LOG(fatal, s_logFatal)
QN_VIREO_LOG(error, s_logError)
QN_VIREO_LOG(warning, s_logWarning)
QN_VIREO_LOG(info, s_logInfo)
QN_VIREO_LOG(debug, s_logDebug)
QN_VIREO_LOG(verbose, s_logVerbose)

#undef QN_VIREO_LOG

} // namespace vireo
