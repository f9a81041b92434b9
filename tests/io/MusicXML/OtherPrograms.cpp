#include "OtherPrograms.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStandardPaths>

namespace qn {
namespace test {

QString FindProgram(const QStringList& names)
{
    for (const QString& name : names) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

QString FindMuseScore()
{
    return FindProgram({QStringLiteral("mscore3"), QStringLiteral("musescore3")});
}

ProgramRun RunProgram(const QString& program, const QStringList& arguments, const QString& folder, int seconds)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // MuseScore wants a runtime folder of its own.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForStarted(30000)) {
        run.failure = program.toStdString() + " did not start: " + process.errorString().toStdString();
        return run;
    }
    if (!process.waitForFinished(seconds * 1000)) {
        process.kill();
        process.waitForFinished(5000);
        run.failure = program.toStdString() + " ran longer than " + std::to_string(seconds) + " s";
        return run;
    }
    run.finished = true;
    run.output = process.readAll().toStdString();
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!run.ok)
        run.failure = program.toStdString() + " exited with " + std::to_string(process.exitCode()) + ": " +
                      run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
    return run;
}

ProgramRun RunMuseScoreJob(const QString& museScore, const std::vector<std::pair<QString, QString>>& conversions,
                           const QString& folder, int seconds)
{
    QJsonArray job;
    for (const auto& conversion : conversions)
        job.append(QJsonObject{{"in", conversion.first}, {"out", conversion.second}});
    const QString jobPath = QDir(folder).filePath(QStringLiteral("job.json"));
    QFile file(jobPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(QJsonDocument(job).toJson()) < 0) {
        ProgramRun run;
        run.failure = "cannot write the conversion job " + jobPath.toStdString();
        return run;
    }
    file.close();
    return RunProgram(museScore, {QStringLiteral("-j"), jobPath}, folder, seconds);
}

QString FindPythonWithMido(const QString& folder)
{
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        const QString program = candidate.startsWith('/') ? candidate : FindProgram({candidate});
        if (program.isEmpty() || !QFile::exists(program))
            continue;
        if (RunProgram(program, {QStringLiteral("-c"), QStringLiteral("import mido")}, folder, 60).ok)
            return program;
    }
    return QString();
}

} // namespace test
} // namespace qn
