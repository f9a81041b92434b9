// A headless X server (Xvfb) for the duration of one test.
#pragma once

#include "AppTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtGui/QImage>

#include <functional>
#include <map>

#include <sys/types.h>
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

// Gives a folder and everything in it to a user (the test runs as root).
inline bool GiveFolderTo(const QString& folder, uid_t uid, gid_t gid)
{
    bool ok = ::chown(QFile::encodeName(folder).constData(), uid, gid) == 0;
    QDirIterator files(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        ok = ::lchown(QFile::encodeName(files.next()).constData(), uid, gid) == 0 && ok;
    return ok;
}

// Starts the program on the display (Qt's X11 platform, output forwarded);
// false when it did not start.  With a user id (`runAs` not negative) it
// runs as that user and group through setpriv, with no other groups, and
// its copy of the settings store is theirs; `extra` then names the home,
// settings and data folders that user may reach and write.
inline bool StartProgramOn(QProcess& program, const QString& display, const QString& executable,
                           const QStringList& arguments = {}, const QProcessEnvironment& extra = {},
                           int runAs = -1)
{
    // The program starts on a copy of the tests' settings store, made to
    // start quietly: what it writes (the tabbed view, recent files) stays
    // with it and changes no later test.
    WriteQuietStartSettings();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString config = env.value("XDG_CONFIG_HOME");
    if (!config.isEmpty()) {
        // Beside the tests' store; for another user where `extra` says (a
        // settings folder in `extra` is otherwise used as it is).
        static int programs = 0;
        const QString own = runAs >= 0 && extra.contains("XDG_CONFIG_HOME")
                                ? extra.value("XDG_CONFIG_HOME")
                                : config + "-program-" + QString::number(++programs);
        QDir(own).removeRecursively();
        QDirIterator files(config, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString from = files.next();
            const QString to = own + from.mid(config.length());
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(from, to);
        }
        QDir().mkpath(own);
        env.insert("XDG_CONFIG_HOME", own);
        if (runAs >= 0 && !GiveFolderTo(own, static_cast<uid_t>(runAs), static_cast<gid_t>(runAs)))
            return false;
    }
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert(extra);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    if (runAs >= 0) {
        const QString id = QString::number(runAs);
        program.start("setpriv", QStringList{"--reuid=" + id, "--regid=" + id, "--clear-groups", "--", executable} +
                                     arguments);
    } else {
        program.start(executable, arguments);
    }
    return program.waitForStarted(10000);
}

// The program's state report (QN_STATE_REPORT) as name: value lines; the
// lines of one name keep their order.
using StateReport = std::multimap<QString, QString>;

inline StateReport ReadStateReport(const QString& path)
{
    StateReport lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        const int colon = line.indexOf(QLatin1String(": "));
        if (colon > 0)
            lines.emplace(line.left(colon), line.mid(colon + 2));
    }
    return lines;
}

// The first value of a name, "<none>" without one.
inline QString ReportValue(const StateReport& report, const QString& name)
{
    const auto found = report.find(name);
    return found != report.end() ? found->second : QString("<none>");
}

// Whether the report names a value under `name` at all (ReportValue gives
// "<none>", not an empty text, for a name it lacks).
inline bool HasValue(const StateReport& report, const QString& name)
{
    return report.count(name) > 0;
}

// Every value of a name, in the report's order.
inline QStringList ReportValues(const StateReport& report, const QString& name)
{
    QStringList values;
    const auto range = report.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
        values << it->second;
    return values;
}

// Field `field` (from 0) of every value of a name, the fields parted by
// " | ", in the report's order.
inline QStringList ReportFields(const StateReport& report, const QString& name, int field)
{
    QStringList fields;
    for (const QString& value : ReportValues(report, name))
        fields << value.section(" | ", field, field);
    return fields;
}

// The picture of the window a live report's program shows now: asked for
// by the request file the program removes once the picture is written
// (a live report paints its window only when asked); a null image when the
// program does not answer in time.
inline QImage AskForPicture(const QString& reportFolder, int timeoutMs = 20000)
{
    const QDir folder(reportFolder);
    const QString wanted = folder.filePath("picture.wanted");
    QFile request(wanted);
    if (!request.open(QIODevice::WriteOnly))
        return {};
    request.close();
    QElapsedTimer clock;
    clock.start();
    while (QFileInfo::exists(wanted) && clock.elapsed() < timeoutMs)
        QThread::msleep(20);
    if (QFileInfo::exists(wanted)) {
        QFile::remove(wanted);
        return {};
    }
    return QImage(folder.filePath("window.png"));
}

// The program the live program runs: this build's, or the one QN_PROGRAM
// names (another build's, to measure it).
inline QString ProgramUnderTest()
{
    const QString other = QString::fromLocal8Bit(qgetenv("QN_PROGRAM"));
    return other.isEmpty() ? QString::fromUtf8(QN_EXECUTABLE) : other;
}

// The program on a display, writing its live state report into a folder
// until the object goes (then it is killed).
class LiveProgram
{
public:
    // With `runAs` (a user id) the program runs as that user, its state
    // report and the folders in `extra` being theirs to write.
    LiveProgram(const QString& display, const QString& reportFolder, const QStringList& arguments = {},
                int runAs = -1, QProcessEnvironment extra = {})
        : m_folder(reportFolder)
    {
        extra.insert("QN_STATE_REPORT", reportFolder);
        extra.insert("QN_STATE_REPORT_LIVE", "1");
        m_started = StartProgramOn(m_program, display, ProgramUnderTest(), arguments, extra, runAs);
    }

    ~LiveProgram()
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished(5000);
        }
    }

    LiveProgram(const LiveProgram&) = delete;
    LiveProgram& operator=(const LiveProgram&) = delete;

    bool Started() const { return m_started; }
    QProcess& Process() { return m_program; }

    // Whether the program still runs.  No event loop watches the process
    // while a test polls the report: its end is looked for here.
    bool Running() { return m_program.state() == QProcess::Running && !m_program.waitForFinished(0); }

    // The report once `until` holds for it, or the last one read when the
    // time runs out or the program ends first.
    StateReport WaitFor(const std::function<bool(const StateReport&)>& until, int timeoutMs = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        StateReport report;
        do {
            report = ReadStateReport(QDir(m_folder).filePath("state.txt"));
            if (until(report))
                break;
            QThread::msleep(100);
        } while (clock.elapsed() < timeoutMs && Running());
        return report;
    }

    // The report once it names a value under `name` for which `has` holds.
    StateReport WaitForValue(const QString& name, const std::function<bool(const QString&)>& has,
                             int timeoutMs = 20000)
    {
        return WaitFor(
            [&](const StateReport& report) {
                for (const QString& value : ReportValues(report, name)) {
                    if (has(value))
                        return true;
                }
                return false;
            },
            timeoutMs);
    }

private:
    QProcess m_program;
    QString m_folder;
    bool m_started = false;
};

} // namespace qn::test
