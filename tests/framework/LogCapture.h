// Messages that Qt's log receives while a capture lives: the warnings and
// the errors, each in the order logged.
#pragma once

#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

namespace qn::test {

class LogCapture
{
public:
    LogCapture() { m_previous = qInstallMessageHandler(&LogCapture::Handle); }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static QStringList& Warnings()
    {
        static QStringList warnings;
        return warnings;
    }
    static QStringList& Errors()
    {
        static QStringList errors;
        return errors;
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtWarningMsg)
            Warnings().append(message);
        else if (type == QtCriticalMsg || type == QtFatalMsg)
            Errors().append(message);
    }
    QtMessageHandler m_previous;
};

} // namespace qn::test
