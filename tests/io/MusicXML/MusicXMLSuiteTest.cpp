// Every file of the MusicXML test suite kept beside the repository (read
// only when it is there) goes through the program's import road: it either
// builds a sound score or is refused, never crashing or hanging.
#include "MusicXMLImportTestSupport.h"
#include "MusicXMLSuiteSupport.h"

#include "../../score/Structure/StructureTestSupport.h"
#include "IO/MusicXML_Import/ScoreFromMusicXML.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace qn {
namespace {

TEST(MusicXMLSuite, EveryFileImportsIntoASoundScoreOrIsRefused)
{
    const QDir folder = test::MusicXMLSuiteFolder();
    const QStringList files = test::MusicXMLSuiteFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "no MusicXML suite at " << folder.path().toStdString();
    int imported = 0;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        CSyncProgressScope sync;
        CQuillatone4Doc doc;
        auto* score = new CScore;
        doc.SetScore(score);
        const QByteArray path = QFile::encodeName(folder.absoluteFilePath(name));
        if (CreateScoreFromMusicXML(score, &doc, CString(path.constData()))) {
            ++imported;
            test::ExpectSoundGrid(*score);
        }
    }
    // The suite is partwise throughout: every file is read.
    EXPECT_EQ(imported, files.size());
}

} // namespace
} // namespace qn
