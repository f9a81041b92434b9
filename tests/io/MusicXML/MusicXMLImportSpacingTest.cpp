// The spacing that ends an import skips the walks of a measure whose list a
// move leaves in order: every import gives the same file with the skipping
// as without it, for the repository's MusicXML files, generated pieces (a
// long measure, an overfull one, a piano piece with ties, dynamics and
// hairpins) and, when it lies beside the repository, the MusicXML suite.
#include "MusicXMLSuiteSupport.h"

#include "../../score/Structure/StructureTestSupport.h"
#include "../../support/GeneratedMusicXML.h"
#include "IO/MusicXML_Import/ScoreFromMusicXML.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Structure/PlacementScope.h"
#include "Score/Structure/Score.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

// The saved bytes of the file imported with the placement scopes switched
// on or off (empty when the import refuses the file).
std::vector<char> ImportedBytes(const QString& path, bool scopes)
{
    CPlacementScope::SetEnabled(scopes);
    const CSyncProgressScope sync;
    CQuillatone4Doc doc;
    auto* score = new CScore;
    doc.SetScore(score);
    const QByteArray name = QFile::encodeName(path);
    const bool imported = CreateScoreFromMusicXML(score, &doc, CString(name.constData()));
    CPlacementScope::SetEnabled(true);
    return imported ? test::SaveBytes(*score) : std::vector<char>();
}

void ExpectSameWithAndWithoutScopes(const QString& path)
{
    SCOPED_TRACE(path.toStdString());
    const std::vector<char> walked = ImportedBytes(path, false);
    const std::vector<char> skipped = ImportedBytes(path, true);
    EXPECT_FALSE(walked.empty());
    EXPECT_TRUE(skipped == walked) << test::FirstDifference(skipped, walked);
}

QString SourcePath(const char* relative)
{
    return QDir(QString::fromUtf8(QN_SOURCE_DIR)).absoluteFilePath(QString::fromUtf8(relative));
}

TEST(MusicXMLImportSpacing, RepositoryFilesSaveAlikeWithAndWithoutSkippedWalks)
{
    QStringList files{SourcePath("tests/io/fixtures/small.xml"),
                      SourcePath("tests/score/Pagging/fixtures/dense-four-staves.xml")};
    const QDir fixtures(SourcePath("tests/io/MusicXML/fixtures"));
    for (const QString& name : fixtures.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        files.push_back(fixtures.absoluteFilePath(name));
    ASSERT_GE(files.size(), 10);
    for (const QString& path : files)
        ExpectSameWithAndWithoutScopes(path);
}

TEST(MusicXMLImportSpacing, GeneratedPiecesSaveAlikeWithAndWithoutSkippedWalks)
{
    const struct
    {
        const char* name;
        std::string xml;
    } pieces[] = {
        {"a measure long enough for 600 notes", test::LongMeasure(600, true)},
        {"300 notes piled up in a 4/4 measure", test::LongMeasure(300, false)},
        {"a piano piece of 24 measures", test::PianoPiece(24)},
    };
    const QTemporaryDir dir;
    for (const auto& piece : pieces) {
        SCOPED_TRACE(piece.name);
        const QString path = dir.filePath(QStringLiteral("piece.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(piece.xml.data(), static_cast<qint64>(piece.xml.size()));
        file.close();
        ExpectSameWithAndWithoutScopes(path);
    }
}

TEST(MusicXMLImportSpacing, SuiteFilesSaveAlikeWithAndWithoutSkippedWalks)
{
    const QDir folder = test::MusicXMLSuiteFolder();
    const QStringList files = test::MusicXMLSuiteFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "no MusicXML suite at " << folder.path().toStdString();
    for (const QString& name : files)
        ExpectSameWithAndWithoutScopes(folder.absoluteFilePath(name));
}

} // namespace
} // namespace qn
