// The page dialogs against other programs: the paper sizes the dialogs give
// are those of paperconf (libpaper-utils, in PostScript points; a point is
// 127 page units), and MuseScore 3 reads our MusicXML export of a landscape
// A4 score with its page size and margins.
#include "../score/Chunks/ChunkTestSupport.h"
#include "../io/MusicXML/OtherPrograms.h"

#include "Dialogs/PageSetup/PageTemplateSettings.h"
#include "IO/MusicXML_Export/ENFtoMusicXML.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <cmath>

namespace qn::page_setup_outside_test {

TEST(PageSetupOutside, ThePaperSizesOfTheMarginsDialogAreThoseOfPaperconf)
{
    const struct
    {
        const char* name;
        int paper;
    } papers[] = {{"a4", 1}, {"letter", 0}, {"legal", 2}};
    for (const auto& p : papers) {
        SCOPED_TRACE(p.name);
        QProcess process;
        process.start("paperconf", {"-p", p.name, "-s"});
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            GTEST_SKIP() << "paperconf (libpaper-utils) is not installed";
        const QStringList points = QString::fromLatin1(process.readAllStandardOutput()).simplified().split(' ');
        ASSERT_EQ(points.size(), 2);
        const long width = std::lround(points[0].toDouble() * 127);
        const long height = std::lround(points[1].toDouble() * 127);
        for (int orientation : {0, 1}) {
            CPageTemplateSettings dialog;
            dialog.m_PageInfo.m_nPaper = p.paper;
            dialog.m_PageInfo.m_nOrientation = orientation;
            dialog.SetAutoHeightWidth();
            EXPECT_EQ(dialog.m_PageInfo.m_nWidth, orientation == 0 ? width : height) << orientation;
            EXPECT_EQ(dialog.m_PageInfo.m_nHeight, orientation == 0 ? height : width) << orientation;
            EXPECT_EQ(dialog.VerifyTypeOfPage(), orientation == 0 ? p.paper : 3) << "portrait sizes only";
        }
    }
}

// A value of MuseScore's style in its score file, in inches; NaN when none.
double StyleValue(const QString& mscx, const char* name)
{
    const QRegularExpression pattern(QStringLiteral("<%1>([0-9.]+)</%1>").arg(QLatin1String(name)));
    const QRegularExpressionMatch match = pattern.match(mscx);
    return match.hasMatch() ? match.captured(1).toDouble() : std::nan("");
}

TEST(PageSetupOutside, MuseScoreReadsTheLandscapeA4PageAndItsMargins)
{
    const QString mscore = test::FindMuseScore();
    if (mscore.isEmpty())
        GTEST_SKIP() << "MuseScore 3 (mscore3) is not installed";
    test::ChunkScore s(2);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 3000), 0), 0x8004);
    // A4 landscape with margins of 20 mm left and right, 15 mm top and bottom.
    CPageInfo page;
    page.m_nPaper = 1;
    page.m_nOrientation = 1;
    page.m_nWidth = 106920;
    page.m_nHeight = 75600;
    page.m_nLeft = page.m_nRight = 7200;
    page.m_nTop = page.m_nBottom = 5400;
    CPageInfoManager templates;
    templates.m_nMode = 1;
    templates.m_nPaper = 1;
    templates.m_nOrientation = 1;
    templates.SetPageAtPosition(kPageLooseLeaf, page);
    s.part().SetPageTemplatesDirect(templates);
    s.score().RearrangePages(nullptr);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString xml = folder.filePath("landscape.xml");
    CENFtoMusicXML exporter(&s.score(), CString(QFile::encodeName(xml).constData()));
    ASSERT_TRUE(exporter.Export(nullptr, 0));
    const QStringList written = QDir(folder.path()).entryList({"*.xml"});
    ASSERT_FALSE(written.isEmpty());
    const QString mscx = folder.filePath("landscape.mscx");
    const test::ProgramRun run =
        test::RunMuseScoreJob(mscore, {{folder.filePath(written.front()), mscx}}, folder.path(), 120);
    ASSERT_TRUE(run.ok) << run.failure;
    QFile read(mscx);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(read.readAll());
    constexpr double kMillimetresPerInch = 25.4;
    EXPECT_NEAR(StyleValue(text, "pageWidth"), 297 / kMillimetresPerInch, 0.01);
    EXPECT_NEAR(StyleValue(text, "pageHeight"), 210 / kMillimetresPerInch, 0.01);
    EXPECT_NEAR(StyleValue(text, "pageOddLeftMargin"), 20 / kMillimetresPerInch, 0.01);
    EXPECT_NEAR(StyleValue(text, "pageOddTopMargin"), 15 / kMillimetresPerInch, 0.01);
    EXPECT_NEAR(StyleValue(text, "pageOddBottomMargin"), 15 / kMillimetresPerInch, 0.01);
}

} // namespace qn::page_setup_outside_test
