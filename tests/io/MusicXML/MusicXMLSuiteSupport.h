// Where the MusicXML test suite kept beside the repository lies: the
// folder named by QN_MUSICXML_SUITE, else "shared/musicxml" beside the
// source tree or beside the folder that holds it (a worktree's).
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QStringList>

namespace qn::test {

inline QDir MusicXMLSuiteFolder()
{
    const QByteArray named = qgetenv("QN_MUSICXML_SUITE");
    if (!named.isEmpty())
        return QDir(QString::fromLocal8Bit(named));
    const QDir source(QString::fromUtf8(QN_SOURCE_DIR));
    for (const char* relative : {"../shared/musicxml", "../../shared/musicxml"}) {
        const QDir candidate(source.absoluteFilePath(QString::fromLatin1(relative)));
        if (candidate.exists())
            return QDir(candidate.canonicalPath());
    }
    return QDir(source.absoluteFilePath(QStringLiteral("../shared/musicxml")));
}

// The suite's files in name order (none when it is not there).
inline QStringList MusicXMLSuiteFiles()
{
    return MusicXMLSuiteFolder().entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
}

} // namespace qn::test
