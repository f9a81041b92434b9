// File > Score Structure... taken as a user does, with real X events on a
// private X server: two one-staff scores, both score parts selected and
// joined, "Apply to New"; the new score saved and read back holds the first
// score's measures and then the second's on one staff.
#include "../score/Chunks/ChunkTestSupport.h"
#include "../score/Structure/StructureTestSupport.h"
#include "../ProgramRoad.h"
#include "TestSupport.h"
#include "../X11Windows.h"

#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>

#include <string>
#include <vector>

namespace qn {
namespace {

// A one-staff score "Violin" of `systems` measures; measure i holds one
// event at `first` + 1000 i.
bool WriteSource(const QString& path, int systems, int first)
{
    test::ChunkScore s(systems);
    for (int i = 0; i < systems; ++i)
        s.AddStem(s.AddEvent(s.measure(i), first + 1000 * i), 0);
    s.staff()->SetNameDirect("Violin", "Vl.");
    s.part().SetNameDirect("Strings");
    s.Settle();
    s.score().RearrangePages(&s.part());
    const std::vector<char> bytes = test::SaveBytes(s.score());
    test::WriteBytes(path, QByteArray(bytes.data(), static_cast<int>(bytes.size())));
    return QFileInfo::exists(path);
}

class ScoreStructureRoad : public test::ProgramRoad
{
};

TEST_F(ScoreStructureRoad, TwoScoresJoinedIntoANewOneFollowEachOtherOnOneStaff)
{
    const QString first = Path("First.enf");
    const QString second = Path("Second.enf");
    ASSERT_TRUE(WriteSource(first, 2, 3000));
    ASSERT_TRUE(WriteSource(second, 1, 5000));
    ASSERT_TRUE(Start({first, second}));
    test::StateReport report =
        WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "document").size() == 2; });
    ASSERT_EQ(2, test::ReportValues(report, "document").size());

    // The menus of a window that has just opened take a moment.
    QThread::msleep(1000);
    bool opened = Menu({"&File", "Score &Structure..."});
    if (!opened) {
        test::PressKeys(m_display, "Escape");
        QThread::msleep(500);
        opened = Menu({"&File", "Score &Structure..."});
    }
    ASSERT_TRUE(opened);
    report = WaitFor([](const test::StateReport& r) { return HasDialog(r, "Score Structure"); });
    ASSERT_TRUE(HasDialog(report, "Score Structure")) << test::ReportValues(report, "dialog").join(", ").toStdString();
    report = WaitFor([](const test::StateReport& r) { return DialogWidgetPlace(r, "paintFrame").size() == 4; }, 5000);
    const QStringList frame = DialogWidgetPlace(report, "paintFrame");
    ASSERT_EQ(4, frame.size());
    // The score parts column: both on rows 0 and 1 once arranged.
    const int width = (frame[2].toInt() + 40) / 4;
    const int x = frame[0].toInt() + width + (width - 40) / 2;
    const int y = frame[1].toInt() + 9;
    test::ClickAt(m_display, x, y);
    QThread::msleep(300);
    test::ClickAt(m_display, x, y + 19, 1, true);
    report = WaitFor([](const test::StateReport& r) { return DialogWidgetPlace(r, "btnJoin").value(0) != "" &&
                                                              test::ReportValues(r, "dialog widget").filter(QRegularExpression("^btnJoin .* \\| 1$")).size() == 1; },
                     5000);
    ASSERT_TRUE(ClickDialogWidget(report, "btnJoin"));
    QThread::msleep(500);
    KeepScreenPicture("score-structure-joined.png");

    // Apply to New: a third document, the sources still open.
    test::PressKeys(m_display, "Return");
    report = WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "document").size() == 3; }, 20000);
    ASSERT_EQ(3, test::ReportValues(report, "document").size())
        << "dialogs: " << test::ReportValues(report, "dialog").join(", ").toStdString()
        << "; messages: " << test::ReportValues(report, "message").join(", ").toStdString();
    QThread::msleep(500);
    KeepScreenPicture("score-structure-new-score.png");

    const QString saved = Path("Joined.enf");
    ASSERT_TRUE(SaveAsByMenu(saved)) << "Save As wrote no file";

    // Read back: one part, one staff, the first score's two measures and
    // then the second's.
    CQuillatone4Doc doc;
    ASSERT_TRUE(test::LoadScore(doc, test::FileBytes(saved)).loaded);
    ASSERT_EQ(1, doc.GetScore()->GetPartCount());
    CSystemManager* manager = doc.GetScore()->GetPart(0)->GetSystemManager();
    ASSERT_EQ(1, manager->GetNumOfStaffs());
    std::vector<std::string> music;
    for (unsigned long i = 0; i < manager->GetNumOfSystems(); ++i)
        music.push_back(test::EventPositions(manager->GetSystemRef(i)->GetMeasure(0)));
    EXPECT_EQ((std::vector<std::string>{"3000", "4000", "5000"}), music);
    EXPECT_EQ(CString("Strings / Strings"), doc.GetScore()->GetPart(0)->GetName());
}

} // namespace
} // namespace qn
