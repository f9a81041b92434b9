// Imported music as it is drawn: a dense score of our own and every file
// of the MusicXML suite kept beside the repository are imported, laid out
// and drawn, and no note head may stand over a note head of another time
// on its staff, no accidental over another time's note head, and no head,
// accidental or dot beyond its measure's barlines.
//
// QN_PICTURE_DIR=<folder> also writes the dense score's first page there
// (docs/pictures/imported-dense-score.png is made so).
#include "ImportedLayoutSupport.h"
#include "../../io/MusicXML/MusicXMLSuiteSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qn {
namespace {

using namespace test;

std::vector<std::string> FileCollisions(const QString& path)
{
    CQuillatone4Doc doc;
    if (!ImportMusicXMLFile(doc, path))
        return {"not imported"};
    std::vector<std::string> found;
    CScore* score = doc.GetScore();
    for (int p = 0; p < score->GetPartCount(); ++p)
        for (const DrawnMeasure& measure : DrawMeasures(*score->GetPart(p)))
            for (const std::string& line : MeasureCollisions(measure))
                found.push_back(line);
    return found;
}

// Four staves of sixteenth runs with accidentals, a whole-measure rest and
// a last measure of whole notes.
// (QN_PICTURE_FILE=<file.xml> draws that file in its place.)
QString DenseScore()
{
    if (const char* file = std::getenv("QN_PICTURE_FILE"))
        return QString::fromLocal8Bit(file);
    return QDir(QString::fromUtf8(QN_SOURCE_DIR))
        .filePath(QStringLiteral("tests/score/Pagging/fixtures/dense-four-staves.xml"));
}

TEST(ImportedLayout, ADenseScoreHasNoCollisions)
{
    ASSERT_TRUE(RegisterMusicFont());
    const std::vector<std::string> found = FileCollisions(DenseScore());
    for (const std::string& line : found)
        ADD_FAILURE() << line;
    std::printf("collisions in the dense score: %d\n", static_cast<int>(found.size()));
    if (const char* folder = std::getenv("QN_PICTURE_DIR")) {
        CQuillatone4Doc doc;
        ASSERT_TRUE(ImportMusicXMLFile(doc, DenseScore()));
        CETextStyleMgr styles = doc.GetScore()->GetTextStyles();
        CScoreDC dc(&styles);
        const QImage page = PaintFirstPage(*doc.GetScore()->GetPart(0), dc);
        const QString name = QString::fromLocal8Bit(std::getenv("QN_PICTURE_NAME") != nullptr
                                                        ? std::getenv("QN_PICTURE_NAME")
                                                        : "imported-dense-score.png");
        EXPECT_TRUE(CropToInk(page, 12).save(QDir(QString::fromLocal8Bit(folder)).filePath(name), "PNG"));
    }
}

TEST(ImportedLayout, NoCollisionsOverTheSuite)
{
    ASSERT_TRUE(RegisterMusicFont());
    const QDir folder = MusicXMLSuiteFolder();
    const QStringList files = MusicXMLSuiteFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "no MusicXML suite at " << folder.path().toStdString();
    int total = 0;
    for (const QString& name : files) {
        const std::vector<std::string> found = FileCollisions(folder.absoluteFilePath(name));
        total += static_cast<int>(found.size());
        for (const std::string& line : found)
            ADD_FAILURE() << name.toStdString() << ": " << line;
    }
    std::printf("collisions over the suite: %d\n", total);
}

} // namespace
} // namespace qn
