// A headless X server (Xvfb) for the duration of one test.
#pragma once

#include "AppTestSupport.h"

#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <unistd.h>

namespace qn::test {

class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_server.setProgram("Xvfb");
        m_server.setArguments({"-displayfd", QString::number(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start();
        ::close(fds[1]);
        if (!m_server.waitForStarted(5000)) {
            ::close(fds[0]);
            return;
        }
        char buffer[16] = {};
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer - 1);
        ::close(fds[0]);
        if (n > 0)
            m_name = QString(":%1").arg(QString::fromLatin1(buffer).trimmed());
    }

    ~VirtualDisplay()
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }

    QString Name() const { return m_name; }

private:
    QProcess m_server;
    QString m_name;
};

// Starts the program on the display (Qt's X11 platform, output forwarded);
// false when it did not start.
inline bool StartProgramOn(QProcess& program, const QString& display, const QString& executable,
                           const QStringList& arguments = {}, const QProcessEnvironment& extra = {})
{
    // The program shares the tests' settings store: it starts quietly.
    WriteQuietStartSettings();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert(extra);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(executable, arguments);
    return program.waitForStarted(10000);
}

} // namespace qn::test
