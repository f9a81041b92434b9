// The page dialogs against another program: the paper sizes the dialogs
// give are those of paperconf (libpaper-utils, in PostScript points; a point
// is 127 page units).
#include "Dialogs/PageSetup/PageTemplateSettings.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>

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

} // namespace qn::page_setup_outside_test
