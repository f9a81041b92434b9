// Staves renamed through the System Manager's Apply and braced through the
// bracketing dialog's operations, exported as MusicXML and read by MuseScore
// 3: it shows the new names.  (The export writes no part groups, so the
// brace does not travel.)
#include "../score/Chunks/ChunkTestSupport.h"

#include "Dialogs/Structure/BracketDlg.h"
#include "IO/MusicXML_Export/ENFtoMusicXML.h"
#include "../io/MusicXML/OtherPrograms.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/BracketingInfo.h"
#include "Score/Structure/Staff.h"
#include "UI/Structure/EMFSystemDlg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace qn {
namespace renamed_staves_test {

TEST(RenamedStavesByMuseScore, MuseScoreShowsTheNamesGivenInTheSystemManager)
{
    const QString mscore = test::FindMuseScore();
    if (mscore.isEmpty())
        GTEST_SKIP() << "MuseScore 3 (mscore3) is not installed";
    test::ChunkScore s(2);
    s.AddStaff();
    for (int staff = 0; staff < 2; ++staff)
        for (int system = 0; system < 2; ++system)
            s.AddNote(s.AddStem(s.AddEvent(s.measureOf(staff, system), 3000), 0), 0x8004 - 4 * staff);
    s.Settle();
    s.LayOutAtFavouriteWidth();
    CScoreContext context(&s.score(), &s.op(), nullptr);
    context.SetZoom(100.0);
    context.Validate_Correct();
    {
        CEMFSystemDlg dialog(nullptr);
        dialog.m_pScoreContext = &context;
        dialog.ReadCurrentPosition(1, 3);  // "Super", "Super System"
        dialog.m_infoMaster.SetPartAbbrName(0, "Fl.", "Flauto dolce");
        dialog.m_infoMaster.SetPartAbbrName(1, "Vc.", "Violoncello");
        dialog.m_bApplyPartNames = 1;
        dialog.ChangeScope();
        ASSERT_EQ(dialog.Apply(0, nullptr), 1);
    }
    CBracketingInfo info(&s.part());
    CBracketDlg brackets(&info);
    brackets.ModifyBrackets(CBracketDlg::kBrace, 0, 1);
    info.SetBracketing(&s.op());
    ASSERT_EQ(std::string(s.staff(1)->GetName().GetString()), "Violoncello");

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString xml = folder.filePath("renamed.xml");
    CENFtoMusicXML exporter(&s.score(), CString(QFile::encodeName(xml).constData()));
    ASSERT_TRUE(exporter.Export(nullptr, 0));
    QStringList written = QDir(folder.path()).entryList({"*.xml"});
    ASSERT_FALSE(written.isEmpty());
    const QString mscx = folder.filePath("renamed.mscx");
    const test::ProgramRun run = test::RunMuseScoreJob(mscore, {{folder.filePath(written.front()), mscx}}, folder.path(), 120);
    ASSERT_TRUE(run.ok) << run.failure;
    QFile read(mscx);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(read.readAll());
    EXPECT_TRUE(text.contains("Flauto dolce")) << "MuseScore's score lacks the first name";
    EXPECT_TRUE(text.contains("Violoncello")) << "MuseScore's score lacks the second name";
}

} // namespace renamed_staves_test
} // namespace qn
