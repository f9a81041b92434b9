// A score built from two scores joined on one staff, exported as MusicXML
// and read by MuseScore 3: one part, the first score's measures and then
// the second's.
#include "../score/Chunks/ChunkTestSupport.h"

#include "../io/MusicXML/OtherPrograms.h"
#include "App/Document/Quillatone4Doc.h"
#include "App/ScoreStructure/ScoreStructure4.h"
#include "IO/MusicXML_Export/ENFtoMusicXML.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Score/Structure/Score.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qn {
namespace {

TEST(ScoreStructureByMuseScore, TheJoinedScoreIsOnePartWithBothScoresMeasuresInOrder)
{
    const QString mscore = test::FindMuseScore();
    if (mscore.isEmpty())
        GTEST_SKIP() << "MuseScore 3 (mscore3) is not installed";
    CSyncProgressScope sync;
    // Two measures of one pitch, then one measure of another.
    test::ChunkScore a(2);
    test::ChunkScore b(1);
    for (int i = 0; i < 2; ++i)
        a.AddNote(a.AddStem(a.AddEvent(a.measure(i), 3000), 0), 0x8002);
    b.AddNote(b.AddStem(b.AddEvent(b.measure(0), 3000), 0), 0x8006);
    a.Settle();
    b.Settle();

    CScrStrucPart staff;
    staff.m_docs = {&a.doc, &b.doc};
    staff.m_partIndexes = {0, 0};
    staff.m_staffIndexes = {0, 0};
    CScrStrucScorePart scorePart;
    scorePart.m_strName = "Joined";
    scorePart.m_docs = {&a.doc, &b.doc};
    scorePart.m_partIndexes = {0, 0};
    scorePart.m_parts = {staff};
    CScrStrucDoc planned;
    planned.m_scoreParts = {scorePart};
    CScoreStructure4 builder;
    builder.SetPlanned(planned);
    CQuillatone4Doc made;
    made.SetScore(new CScore);
    made.GetScore()->CreateScoreEmpty(&made);
    ASSERT_EQ(1, builder.CreateDocument(&made));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString xml = folder.filePath("joined.xml");
    CENFtoMusicXML exporter(made.GetScore(), CString(QFile::encodeName(xml).constData()));
    ASSERT_TRUE(exporter.Export(nullptr, 0));
    const QStringList written = QDir(folder.path()).entryList({"*.xml"});
    ASSERT_FALSE(written.isEmpty());
    const QString mscx = folder.filePath("joined.mscx");
    const test::ProgramRun run =
        test::RunMuseScoreJob(mscore, {{folder.filePath(written.front()), mscx}}, folder.path(), 120);
    ASSERT_TRUE(run.ok) << run.failure;
    QFile read(mscx);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(read.readAll());
    EXPECT_EQ(1, text.count("<Part>") + text.count("<Part ")) << "one part";
    std::vector<int> pitches;
    QRegularExpressionMatchIterator it = QRegularExpression("<pitch>(\\d+)</pitch>").globalMatch(text);
    while (it.hasNext())
        pitches.push_back(it.next().captured(1).toInt());
    ASSERT_EQ(3u, pitches.size());
    EXPECT_EQ(pitches[0], pitches[1]) << "the first score's two measures";
    EXPECT_NE(pitches[1], pitches[2]) << "then the second score's";
    EXPECT_EQ(3, text.count("<Measure>") + text.count("<Measure "));
}

} // namespace
} // namespace qn
