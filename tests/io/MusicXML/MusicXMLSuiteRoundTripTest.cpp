// Every file of the MusicXML test suite beside the repository goes through
// import, export and import again: the notes of the two scores agree in
// place, written pitch and length (ScoreNotes.h), and each step stays
// within a time limit.  What the import leaves out by design and what
// therefore cannot come back is listed per file below with its reason.
#include "MusicXMLImportTestSupport.h"
#include "MusicXMLSuiteSupport.h"
#include "MusicXmlExportTestSupport.h"
#include "ScoreNotes.h"

#include "IO/MusicXML_Import/ScoreFromMusicXML.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace qn {
namespace {

using test::CompareNotes;
using test::NotesOf;
using test::ScoreNote;

// Import, export and the second import each take less than this per file
// (a debug build under the sanitizers included).
constexpr qint64 kStepLimitMs = 10000;

// The fields that must come back unchanged.
constexpr unsigned kRoundTripFields = test::kNoteStaff | test::kNoteMeasure | test::kNoteOnset |
                                      test::kNoteStart | test::kNoteDuration | test::kNotePitch |
                                      test::kNoteGrace | test::kNoteTied;

// Differences that follow from what the import does not read, per file:
// the exact lines CompareNotes gives and why.
struct ExpectedLoss
{
    const char* file;
    const char* reason;
    std::vector<std::string> lines;
};

const std::vector<ExpectedLoss>& ExpectedLosses()
{
    static const std::vector<ExpectedLoss> losses = {
        {"24a-GraceNotes.xml",
         "A beamed grace note is written with slash \"no\"; the slashed beamed pair comes back as "
         "appoggiaturas, which the model times from their main note instead of before it.",
         {
          "missing at staff 0 measure 1 onset 9677/10752 start 52685/10752: pitch 74 duration 1/4 grace",
          "missing at staff 0 measure 1 onset 9677/10752 start 52685/10752: pitch 76 duration 1/4 grace",
          "extra at staff 0 measure 1 onset 1 start 5: pitch 76 duration 1/4 grace",
          "extra at staff 0 measure 1 onset 5/4 start 21/4: pitch 74 duration 1/4 grace",
         }},
        {"33i-Ties-NotEnded.xml",
         "The file ties its first note to the third, over a measure between: the export writes a tie only "
         "between two notes of which the second goes on where the first ends, as the performance joins "
         "them, so that tie is left out.",
         {
          "changed at staff 0 measure 0 onset 0 start 0: pitch 72 duration 4 tied -> pitch 72 duration 4",
          "changed at staff 0 measure 2 onset 0 start 8: pitch 72 duration 4 tied -> pitch 72 duration 4",
         }},
        {"34b-Colors.xml",
         "The export writes staff-lines only for tablature and percussion staves: the three-line measure "
         "under a percussion clef of a pitched staff comes back with five lines, so its unpitched note "
         "lands on another place and drum.",
         {
          "changed at staff 0 measure 10 onset 3/2 start 135/2: pitch 45 duration 3/2 -> pitch 38 duration 3/2",
         }},
        {"43h-MultiStaff-Chords.xml",
         "A stem draws notes on its own staff and its two neighbours only: a chord over three staves "
         "keeps its outer notes on the nearest staff, and the export and the second import share them out "
         "differently.",
         {
          "missing at staff 0 measure 0 onset 1/2 start 1/2: pitch 67 duration 1/2",
          "missing at staff 0 measure 0 onset 1/2 start 1/2: pitch 72 duration 1/2",
          "extra at staff 2 measure 0 onset 1/2 start 1/2: pitch 67 duration 1/2",
          "extra at staff 2 measure 0 onset 1/2 start 1/2: pitch 72 duration 1/2",
         }},
    };
    return losses;
}

std::vector<std::string> ExpectedLinesFor(const std::string& file)
{
    for (const ExpectedLoss& loss : ExpectedLosses())
        if (file == loss.file)
            return loss.lines;
    return {};
}

// A score imported into a document of its own through the program's road.
struct Imported
{
    CQuillatone4Doc doc;
    bool read = false;
    qint64 ms = 0;
};

std::unique_ptr<Imported> ImportFile(const QString& path)
{
    auto result = std::make_unique<Imported>();
    CSyncProgressScope sync;
    auto* score = new CScore;
    result->doc.SetScore(score);
    QElapsedTimer timer;
    timer.start();
    result->read = CreateScoreFromMusicXML(score, &result->doc, CString(QFile::encodeName(path).constData()));
    result->ms = timer.elapsed();
    return result;
}

int StaffCount(const CScore& score)
{
    int count = 0;
    for (int p = 0; p < score.GetPartCount(); ++p)
        count += score.GetPart(p)->GetSystemManager()->GetNumOfStaffs();
    return count;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

class MusicXMLSuiteRoundTrip : public ::testing::TestWithParam<std::string>
{
};

TEST_P(MusicXMLSuiteRoundTrip, KeepsEveryNote)
{
    const QString name = QString::fromStdString(GetParam());
    const QString source = test::MusicXMLSuiteFolder().absoluteFilePath(name);
    std::unique_ptr<Imported> first = ImportFile(source);
    ASSERT_TRUE(first->read);
    EXPECT_LT(first->ms, kStepLimitMs) << "import";
    CScore& score = *first->doc.GetScore();
    const std::vector<ScoreNote> before = NotesOf(score);

    // The program's export road writes one file per score part.
    test::ScopedExportClock clock;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // QN_KEEP_EXPORTS names a folder that keeps the exports for a look.
    const QString keep = QString::fromLocal8Bit(qgetenv("QN_KEEP_EXPORTS"));
    dir.setAutoRemove(keep.isEmpty());
    const QString target = keep.isEmpty() ? dir.filePath(QStringLiteral("export.xml"))
                                          : QDir(keep).filePath(QFileInfo(name).completeBaseName() + ".xml");
    QElapsedTimer timer;
    timer.start();
    {
        CSyncProgressScope sync;
        ASSERT_TRUE(first->doc.SaveAsMusicXML(QFile::encodeName(target).constData()));
    }
    EXPECT_LT(timer.elapsed(), kStepLimitMs) << "export";

    // Each part's file read again; its staves follow the earlier parts'.
    std::vector<ScoreNote> after;
    int staffOffset = 0;
    for (int p = 0; p < score.GetPartCount(); ++p) {
        const QString written =
            score.GetPartCount() < 2
                ? target
                : QString::fromUtf8(CENFtoMusicXML::ConstructMuliPartFilePath(
                                        CString(QFile::encodeName(target).constData()), p)
                                        .GetString());
        ASSERT_TRUE(QFileInfo::exists(written)) << written.toStdString();
        std::unique_ptr<Imported> again = ImportFile(written);
        ASSERT_TRUE(again->read) << written.toStdString();
        EXPECT_LT(again->ms, kStepLimitMs) << "second import";
        for (ScoreNote note : NotesOf(*again->doc.GetScore())) {
            note.staff += staffOffset;
            after.push_back(note);
        }
        staffOffset += StaffCount(*again->doc.GetScore());
    }
    std::sort(after.begin(), after.end(), [](const ScoreNote& a, const ScoreNote& b) {
        return std::make_tuple(a.staff, a.measure, a.onset, a.pitch) <
               std::make_tuple(b.staff, b.measure, b.onset, b.pitch);
    });
    const std::vector<std::string> differences = CompareNotes(before, after, kRoundTripFields);
    EXPECT_EQ(differences, ExpectedLinesFor(name.toStdString()))
        << before.size() << " notes before, " << after.size() << " after; differences:" << Lines(differences);
}

std::vector<std::string> SuiteFileNames()
{
    std::vector<std::string> names;
    for (const QString& file : test::MusicXMLSuiteFiles())
        names.push_back(file.toStdString());
    return names;
}

// Test names: the file name without extension, other characters than
// letters and digits made underscores.
std::string FileTestName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string text = QFileInfo(QString::fromStdString(info.param)).completeBaseName().toStdString();
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return text;
}

INSTANTIATE_TEST_SUITE_P(File, MusicXMLSuiteRoundTrip, ::testing::ValuesIn(SuiteFileNames()), FileTestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MusicXMLSuiteRoundTrip);

// A pickup read by the import goes out as a pickup: the first measure
// marked implicit and of its own length, the second starting right after it.
TEST(MusicXMLSuiteRoundTripPickup, APickupReadByTheImportIsWrittenAsOne)
{
    const QString source =
        test::MusicXMLSuiteFolder().absoluteFilePath(QStringLiteral("46d-PickupMeasure-ImplicitMeasures.xml"));
    if (!QFileInfo::exists(source))
        GTEST_SKIP() << "no MusicXML suite at " << test::MusicXMLSuiteFolder().path().toStdString();
    std::unique_ptr<Imported> imported = ImportFile(source);
    ASSERT_TRUE(imported->read);
    test::ScopedExportClock clock;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("pickup.xml"));
    {
        CSyncProgressScope sync;
        ASSERT_TRUE(imported->doc.SaveAsMusicXML(QFile::encodeName(target).constData()));
    }
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string text = file.readAll().toStdString();
    const size_t first = text.find("<measure ");
    ASSERT_NE(first, std::string::npos);
    const std::string opening = text.substr(first, text.find('>', first) - first);
    EXPECT_NE(opening.find("implicit=\"yes\""), std::string::npos) << opening;
    EXPECT_EQ(test::Occurrences(text, "implicit=\"yes\""), 1) << "only the first measure is a pickup";
    // Its notes come back at the start of the second measure's time.
    std::unique_ptr<Imported> again = ImportFile(target);
    ASSERT_TRUE(again->read);
    const std::vector<ScoreNote> before = NotesOf(*imported->doc.GetScore());
    const std::vector<ScoreNote> after = NotesOf(*again->doc.GetScore());
    EXPECT_EQ(CompareNotes(before, after, kRoundTripFields), std::vector<std::string>{});
}

// Every file the table names is in the suite and its lines are expected at
// all (an empty entry would hide nothing and only confuse).
TEST(MusicXMLSuiteRoundTripTable, NamesSuiteFilesOnly)
{
    const QStringList files = test::MusicXMLSuiteFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "no MusicXML suite at " << test::MusicXMLSuiteFolder().path().toStdString();
    for (const ExpectedLoss& loss : ExpectedLosses()) {
        EXPECT_TRUE(files.contains(QString::fromUtf8(loss.file))) << loss.file;
        EXPECT_FALSE(loss.lines.empty()) << loss.file;
        EXPECT_NE(std::string(loss.reason), "") << loss.file;
    }
}

} // namespace
} // namespace qn
