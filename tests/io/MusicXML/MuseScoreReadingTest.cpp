// Our import of every file of the MusicXML test suite beside the repository
// against MuseScore 3's reading of the same file.  MuseScore converts the
// whole suite once per run (one process, a time limit) into its own
// normalized MusicXML; a small reader of our own tests (MusicXmlNoteReader)
// reads that, and our import reads the original.  The notes of both
// readings are compared exactly by staff, measure, onset and written pitch;
// grace notes, which the two programs place by different conventions, by
// pitch and order.  Where the readings differ by design (what our import
// does not read, or reads otherwise) or by a known MuseScore peculiarity,
// the table below lists the differences note by note with the reason.
#include "MusicXMLSuiteSupport.h"
#include "MusicXmlNoteReader.h"
#include "ScoreNotes.h"

#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Quillatone4Doc.h"
#include "Score/Structure/Score.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qn {
namespace test {
namespace {

// MuseScore's whole conversion of the suite takes seconds; a hung process
// is stopped after this.
constexpr int kMuseScoreTimeLimitMs = 180000;

QString MuseScoreProgram()
{
    for (const char* name : {"mscore3", "musescore3"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

// What one file's readings are expected to differ in, and why.
struct ExpectedDifferences
{
    const char* file;
    std::vector<std::string> lines;  // CompareNotes lines, MuseScore's reading first
    const char* reason;
};

// Files MuseScore does not convert at all.
const std::set<std::string> kMuseScoreFails = {};

// clang-format off
const std::vector<ExpectedDifferences> kExpected = {
};
// clang-format on

constexpr unsigned kCompared = kNoteStaff | kNoteMeasure | kNoteOnset | kNotePitch;

// Grace notes of one staff's measure in their order: each grace chord (the
// notes written at one place) gets its rank as its onset, so that the two
// readings' grace notes pair by staff, measure, order and pitch.
std::vector<ScoreNote> RankGraces(std::vector<std::pair<ScoreNote, int>> graces)
{
    std::stable_sort(graces.begin(), graces.end(), [](const auto& a, const auto& b) {
        if (a.first.staff != b.first.staff)
            return a.first.staff < b.first.staff;
        if (a.first.measure != b.first.measure)
            return a.first.measure < b.first.measure;
        if (a.first.onset != b.first.onset)
            return a.first.onset < b.first.onset;
        return a.second < b.second;
    });
    std::vector<ScoreNote> ranked;
    int rank = 0;
    for (std::size_t i = 0; i < graces.size(); ++i) {
        const ScoreNote& note = graces[i].first;
        if (i > 0) {
            const ScoreNote& before = graces[i - 1].first;
            if (before.staff != note.staff || before.measure != note.measure)
                rank = 0;
            else if (before.onset != note.onset || graces[i - 1].second != graces[i].second)
                ++rank;
        }
        ScoreNote key = note;
        key.onset = QuarterTime::Of(rank, 1);
        ranked.push_back(key);
    }
    return ranked;
}

// The differences between MuseScore's reading and ours: one line per note
// as CompareNotes gives them, grace notes marked "grace" with their order
// in place of their onset.
std::vector<std::string> CompareReadings(const MusicXmlReading& theirs, const std::vector<ScoreNote>& ours)
{
    std::vector<ScoreNote> theirNotes;
    std::vector<ScoreNote> ourNotes;
    std::vector<std::pair<ScoreNote, int>> theirGraces;
    std::vector<std::pair<ScoreNote, int>> ourGraces;
    for (std::size_t i = 0; i < theirs.notes.size(); ++i) {
        if (theirs.notes[i].grace)
            theirGraces.emplace_back(theirs.notes[i], theirs.chords[i]);
        else
            theirNotes.push_back(theirs.notes[i]);
    }
    for (const ScoreNote& note : ours) {
        if (note.grace)
            ourGraces.emplace_back(note, 0);
        else
            ourNotes.push_back(note);
    }
    std::vector<std::string> lines = CompareNotes(theirNotes, ourNotes, kCompared);
    for (const std::string& line : CompareNotes(RankGraces(theirGraces), RankGraces(ourGraces), kCompared))
        lines.push_back("grace " + line);
    return lines;
}

std::string Listed(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "    \"" + line + "\",\n";
    return text.empty() ? "    (none)\n" : text;
}

class MuseScoreReading : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_files = MusicXMLSuiteFiles();
        if (s_files.isEmpty()) {
            s_skip = "no MusicXML suite at " + MusicXMLSuiteFolder().path().toStdString();
            return;
        }
        const QString program = MuseScoreProgram();
        if (program.isEmpty()) {
            s_skip = "MuseScore 3 (mscore3) is not installed";
            return;
        }
        s_dir = new QTemporaryDir;
        if (!s_dir->isValid()) {
            s_skip = "no temporary folder";
            return;
        }
        // One job for the whole suite: MuseScore starts once.
        QJsonArray jobs;
        const QDir suite = MusicXMLSuiteFolder();
        for (const QString& name : s_files)
            jobs.append(QJsonObject{{"in", suite.absoluteFilePath(name)}, {"out", ConvertedPath(name)}});
        const QString jobPath = s_dir->filePath(QStringLiteral("job.json"));
        QFile job(jobPath);
        if (!job.open(QIODevice::WriteOnly) || job.write(QJsonDocument(jobs).toJson()) < 0) {
            s_skip = "cannot write the conversion job";
            return;
        }
        job.close();
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, {QStringLiteral("-j"), jobPath});
        if (!process.waitForStarted(30000)) {
            s_failure = "MuseScore does not start: " + process.errorString().toStdString();
            return;
        }
        if (!process.waitForFinished(kMuseScoreTimeLimitMs)) {
            process.kill();
            process.waitForFinished(5000);
            s_failure = "MuseScore did not finish the suite in time";
            return;
        }
        s_log = process.readAll().toStdString();
    }

    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        if (!s_skip.empty())
            GTEST_SKIP() << s_skip;
        ASSERT_TRUE(s_failure.empty()) << s_failure;
    }

    static QString ConvertedPath(const QString& name)
    {
        return s_dir->filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".musicxml"));
    }

    static QStringList s_files;
    static QTemporaryDir* s_dir;
    static std::string s_skip;
    static std::string s_failure;
    static std::string s_log;
};

QStringList MuseScoreReading::s_files;
QTemporaryDir* MuseScoreReading::s_dir = nullptr;
std::string MuseScoreReading::s_skip;
std::string MuseScoreReading::s_failure;
std::string MuseScoreReading::s_log;

TEST_F(MuseScoreReading, EveryFileReadsAsMuseScoreReadsItUpToTheListedDifferences)
{
    std::map<std::string, const ExpectedDifferences*> expected;
    for (const ExpectedDifferences& entry : kExpected)
        expected[entry.file] = &entry;
    int compared = 0;
    for (const QString& name : s_files) {
        const std::string file = name.toStdString();
        SCOPED_TRACE(file);
        const bool converted = QFile::exists(ConvertedPath(name));
        EXPECT_EQ(converted, kMuseScoreFails.count(file) == 0)
            << (converted ? "MuseScore converts a file listed as failing" : "MuseScore does not convert it");
        if (!converted)
            continue;
        MusicXmlReading theirs;
        std::string error;
        if (!ReadMusicXmlNotesFromFile(ConvertedPath(name), theirs, error)) {
            ADD_FAILURE() << "MuseScore's writing is not readable: " << error;
            continue;
        }
        CSyncProgressScope sync;
        CQuillatone4Doc doc;
        auto* score = new CScore;
        doc.SetScore(score);
        const QByteArray path = QFile::encodeName(MusicXMLSuiteFolder().absoluteFilePath(name));
        if (!score->CreateScoreFromMusicXML(&doc, CString(path.constData()))) {
            ADD_FAILURE() << "our import refuses the file";
            continue;
        }
        ++compared;
        const std::vector<std::string> lines = CompareReadings(theirs, NotesOf(*score));
        const auto entry = expected.find(file);
        const std::vector<std::string> wanted = entry != expected.end() ? entry->second->lines
                                                                       : std::vector<std::string>();
        EXPECT_EQ(lines, wanted) << "differences (MuseScore's reading -> ours):\n"
                                 << Listed(lines) << "listed:\n"
                                 << Listed(wanted);
    }
    EXPECT_EQ(compared + static_cast<int>(kMuseScoreFails.size()), s_files.size());
}

// The table speaks of suite files only, once each, always with a reason.
TEST_F(MuseScoreReading, TheTableOfDifferencesNamesSuiteFilesOnce)
{
    std::set<std::string> seen;
    for (const ExpectedDifferences& entry : kExpected) {
        SCOPED_TRACE(entry.file);
        EXPECT_TRUE(s_files.contains(QString::fromUtf8(entry.file)));
        EXPECT_TRUE(seen.insert(entry.file).second) << "listed twice";
        EXPECT_FALSE(entry.lines.empty());
        EXPECT_GT(std::string(entry.reason).size(), 10u);
    }
    for (const std::string& file : kMuseScoreFails)
        EXPECT_TRUE(s_files.contains(QString::fromStdString(file))) << file;
}

} // namespace
} // namespace test
} // namespace qn
