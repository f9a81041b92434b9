// The real program on a private X server, driven with X events: a score
// of two staves through three systems; Edit > Staff Spacing..., the system
// spacing typed, OK; saved with Ctrl+S and read again, the first system has
// the new spacing and the others keep theirs.
#include "../score/Chunks/ChunkTestSupport.h"

#include "App/Document/Quillatone4Doc.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

// Last: the X headers define names the score's headers use.
#include "../ProgramRoad.h"

#include <QtCore/QFile>

namespace qn {
namespace spacing_road {

constexpr int kSpacing = 3600;

bool WriteDuo(const QString& path)
{
    test::ChunkScore s(3);
    s.AddStaff();
    const char* names[2][2] = {{"Violin", "Vl."}, {"Cello", "Vc."}};
    for (int staff = 0; staff < 2; ++staff) {
        s.staff(staff)->SetNameDirect(names[staff][0], names[staff][1]);
        for (int system = 0; system < 3; ++system) {
            s.measureOf(staff, system)->SetVisibleDirect(true);
            s.AddNote(s.AddStem(s.AddEvent(s.measureOf(staff, system), 3000), 0), 0x8004 - 2 * staff);
        }
    }
    for (int system = 0; system < 3; ++system)
        s.system(system)->SetFavouriteSystemParamDirect(CSystem::kSystemDistance, kSpacing);
    s.Settle();
    s.score().RearrangePages(&s.part());
    const std::vector<char> bytes = test::SaveBytes(s.score());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

bool HasListRow(const test::StateReport& report, int row)
{
    for (const QString& value : test::ReportValues(report, "dialog list row")) {
        const QStringList parts = value.split(" | ");
        if (parts.size() >= 3 && parts[0] == "listWidget" && parts[1].toInt() == row)
            return true;
    }
    return false;
}

class SpacingRoad : public test::ProgramRoad
{
};

TEST_F(SpacingRoad, ATypedSystemSpacingIsSavedForTheCurrentSystem)
{
    const QString score = Path("Duo.enf");
    ASSERT_TRUE(WriteDuo(score));
    test::StateReport report = StartWithScore(score);
    ASSERT_FALSE(HasFailure());

    ASSERT_TRUE(Menu({"&Edit", "Staff Spacing..."}));
    report = WaitFor([](const test::StateReport& r) { return HasDialog(r, "Spacing") && HasListRow(r, 1); }, 15000);
    ASSERT_TRUE(HasDialog(report, "Spacing")) << "dialogs: " << test::ReportValues(report, "dialog").join(", ").toStdString();
    ASSERT_TRUE(HasListRow(report, 1)) << "a row per staff";

    // The system spacing, 3.9 tenths of an inch, becomes 5.0.
    ASSERT_TRUE(ClickDialogWidget(report, "lineEditSpacing"));
    QThread::msleep(300);
    test::PressKeys(m_display, "Ctrl+A");
    test::TypeText(m_display, "5.0");
    QThread::msleep(800);
    KeepImage(test::GrabWindow(m_display, DefaultRootWindow(m_display)), "spacing-dialog.png");
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    ASSERT_TRUE(ClickDialogWidget(report, "btnOK"));
    report = WaitFor([](const test::StateReport& r) { return !HasDialog(r, "Spacing"); }, 10000);
    ASSERT_FALSE(HasDialog(report, "Spacing"));

    // Saved with Ctrl+S and read again.
    const QByteArray saved = SaveWithCtrlS(score);
    ASSERT_FALSE(saved.isEmpty()) << "Ctrl+S wrote nothing";
    CQuillatone4Doc doc;
    ASSERT_TRUE(test::LoadScore(doc, std::vector<char>(saved.begin(), saved.end())).loaded);
    const CSystemManager* manager = doc.GetScore()->GetPart(0)->GetSystemManager();
    EXPECT_EQ(manager->GetSystemRef(0)->GetFavouriteSystemParam(CSystem::kSystemDistance), 4572);
    EXPECT_EQ(manager->GetSystemRef(1)->GetFavouriteSystemParam(CSystem::kSystemDistance), kSpacing);
    EXPECT_EQ(manager->GetSystemRef(2)->GetFavouriteSystemParam(CSystem::kSystemDistance), kSpacing);
}

} // namespace spacing_road
} // namespace qn
