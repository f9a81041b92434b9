// The real program on a private X server, driven with X events: a score
// whose systems show two of its three staves; Edit > System Manager, Apply
// To "Score \ Part", the third staff ticked and renamed in its cell, OK;
// saved and read again, every system shows it under its new name.
#include "../score/Chunks/ChunkTestSupport.h"

#include "App/Document/Quillatone4Doc.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

// Last: the X headers define names the score's headers use.
#include "../ProgramRoad.h"

#include <QtCore/QFile>

namespace qn {
namespace {

// Soprano, Alto and Tenor through three systems; Tenor is hidden in all.
bool WriteChoir(const QString& path)
{
    test::ChunkScore s(3);
    s.AddStaff();
    s.AddStaff();
    const char* names[3][2] = {{"Soprano", "S."}, {"Alto", "A."}, {"Tenor", "T."}};
    for (int staff = 0; staff < 3; ++staff) {
        s.staff(staff)->SetNameDirect(names[staff][0], names[staff][1]);
        for (int system = 0; system < 3; ++system) {
            s.measureOf(staff, system)->SetVisibleDirect(staff < 2);
            s.AddNote(s.AddStem(s.AddEvent(s.measureOf(staff, system), 3000), 0), 0x8004 - 2 * staff);
        }
    }
    s.Settle();
    s.score().RearrangePages(&s.part());
    const std::vector<char> bytes = test::SaveBytes(s.score());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

// The place "x y w h" of a row of a dialog's list, and whether it is ticked.
struct Row
{
    QStringList place;
    bool ticked = false;
    QString text;
};

Row ListRow(const test::StateReport& report, int row)
{
    for (const QString& value : test::ReportValues(report, "dialog list row")) {
        const QStringList parts = value.split(" | ");
        if (parts.size() >= 5 && parts[0] == "listWidget" && parts[1].toInt() == row)
            return {parts[3].split(' '), parts[4] == "1", parts[2]};
    }
    return {};
}

class SystemManagerRoad : public test::ProgramRoad
{
protected:
    // Ctrl+S in the main window, then the file read into `doc`.
    void SaveAndRead(const QString& score, CQuillatone4Doc& doc)
    {
        const QByteArray saved = SaveWithCtrlS(score);
        ASSERT_FALSE(saved.isEmpty()) << "Ctrl+S wrote nothing";
        ASSERT_TRUE(test::LoadScore(doc, std::vector<char>(saved.begin(), saved.end())).loaded);
    }
};

TEST_F(SystemManagerRoad, AStaffTickedAndRenamedShowsInEverySystemOfTheSavedScore)
{
    const QString score = Path("Choir.enf");
    ASSERT_TRUE(WriteChoir(score));
    test::StateReport report = StartWithScore(score);
    ASSERT_FALSE(HasFailure());

    ASSERT_TRUE(Menu({"&Edit", "System &Manager..."}));
    // The tip comes first (as long as its box was never ticked); its OK.
    report = WaitFor(
        [](const test::StateReport& r) {
            return test::HasValue(r, "message window") || (HasDialog(r, "System Manager") && !ListRow(r, 2).place.isEmpty());
        },
        15000);
    report = WaitFor([](const test::StateReport& r) { return test::HasValue(r, "message window"); }, 3000);
    if (test::HasValue(report, "message window")) {
        EXPECT_TRUE(test::ReportValue(report, "message").contains("adjacent"))
            << test::ReportValue(report, "message").toStdString();
        ASSERT_TRUE(ClickItem(report, "message button", [](const QString& text) { return text.contains("OK"); }));
    }
    report = WaitFor([](const test::StateReport& r) {
        return HasDialog(r, "System Manager") && !test::HasValue(r, "message window") && !ListRow(r, 2).place.isEmpty();
    });
    ASSERT_TRUE(HasDialog(report, "System Manager"));
    EXPECT_TRUE(ListRow(report, 0).ticked);
    EXPECT_FALSE(ListRow(report, 2).ticked);

    // Apply To: from "All" up two entries to "Score \ Part".
    ASSERT_TRUE(ClickDialogWidget(report, "comboBoxApplyTo"));
    QThread::msleep(400);
    test::PressKeys(m_display, "Up");
    test::PressKeys(m_display, "Up");
    test::PressKeys(m_display, "Return");
    QThread::msleep(400);

    // The third row's check box, at the row's left end.
    Row tenor = ListRow(WaitFor([](const test::StateReport&) { return true; }, 0), 2);
    ASSERT_EQ(tenor.place.size(), 4);
    const int rowY = tenor.place[1].toInt() + tenor.place[3].toInt() / 2;
    const int rowX = tenor.place[0].toInt();
    test::ClickAt(m_display, rowX + 10, rowY);
    report = WaitFor([](const test::StateReport& r) { return ListRow(r, 2).ticked; }, 5000);
    ASSERT_TRUE(ListRow(report, 2).ticked) << "the click did not tick the staff";

    // Its name cell opens the name editor; the new name typed into it.
    const QStringList heading = DialogWidgetPlace(report, "listWidget");
    ASSERT_EQ(heading.size(), 4);
    test::ClickAt(m_display, rowX + 60, rowY);
    report = WaitFor([](const test::StateReport& r) { return !DialogWidgetPlace(r, "popupComboBoxPartName").isEmpty(); },
                     5000);
    ASSERT_FALSE(DialogWidgetPlace(report, "popupComboBoxPartName").isEmpty()) << "no name editor";
    QThread::msleep(300);
    test::PressKeys(m_display, "Ctrl+A");
    test::TypeText(m_display, "Tenor Solo");
    QThread::msleep(300);
    // OK commits the cell; the picture shows the dialog with it.
    ASSERT_TRUE(ClickDialogWidget(report, "btnOK"));
    report = WaitFor([](const test::StateReport& r) { return ListRow(r, 2).text.contains("Tenor Solo"); }, 5000);
    ASSERT_TRUE(ListRow(report, 2).text.contains("Tenor Solo")) << ListRow(report, 2).text.toStdString();
    QThread::msleep(300);
    KeepImage(test::GrabWindow(m_display, DefaultRootWindow(m_display)), "system-manager.png");
    // The second OK applies and closes.
    ASSERT_TRUE(ClickDialogWidget(report, "btnOK"));
    report = WaitFor([](const test::StateReport& r) { return !HasDialog(r, "System Manager"); }, 10000);
    ASSERT_FALSE(HasDialog(report, "System Manager"));

    // Saved with Ctrl+S and read again.
    CQuillatone4Doc doc;
    ASSERT_NO_FATAL_FAILURE(SaveAndRead(score, doc));
    const CSystemManager* manager = doc.GetScore()->GetPart(0)->GetSystemManager();
    ASSERT_EQ(manager->GetNumOfStaffs(), 3);
    const CStaff* renamed = manager->GetStaffRef(2);
    EXPECT_EQ(std::string(renamed->GetName().GetString()), "Tenor Solo");
    for (int system = 0; system < 3; ++system)
        EXPECT_TRUE(renamed->GetMeasure(system)->IsVisible()) << "system " << system;
}

TEST_F(SystemManagerRoad, BracketingOptionsBracesTheSelectedStaves)
{
    const QString score = Path("Choir.enf");
    ASSERT_TRUE(WriteChoir(score));
    test::StateReport report = StartWithScore(score);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(Menu({"&Edit", "&Bracketing", "Bracketing &Options..."}));
    report = WaitFor([](const test::StateReport& r) {
        return HasDialog(r, "Bracketing Options") && !ListRow(r, 1).place.isEmpty();
    });
    ASSERT_TRUE(HasDialog(report, "Bracketing Options"));
    // The first two staves selected (a click, then a Shift click), braced.
    const Row first = ListRow(report, 0);
    const Row second = ListRow(report, 1);
    test::ClickAt(m_display, first.place[0].toInt() + 100, first.place[1].toInt() + first.place[3].toInt() / 2);
    QThread::msleep(200);
    test::ClickAt(m_display, second.place[0].toInt() + 100, second.place[1].toInt() + second.place[3].toInt() / 2, 1,
                  true);
    QThread::msleep(300);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    ASSERT_TRUE(ClickDialogWidget(report, "btnBraceSet"));
    QThread::msleep(500);
    KeepImage(test::GrabWindow(m_display, DefaultRootWindow(m_display)), "bracket-dialog.png");
    ASSERT_TRUE(ClickDialogWidget(report, "btnOK"));
    report = WaitFor([](const test::StateReport& r) { return !HasDialog(r, "Bracketing Options"); }, 10000);
    ASSERT_FALSE(HasDialog(report, "Bracketing Options"));

    CQuillatone4Doc doc;
    ASSERT_NO_FATAL_FAILURE(SaveAndRead(score, doc));
    const CSystemManager* manager = doc.GetScore()->GetPart(0)->GetSystemManager();
    EXPECT_EQ(manager->GetStaffRef(0)->GetBracketing() & 0x0F0u, 0x030u);
    EXPECT_EQ(manager->GetStaffRef(1)->GetBracketing() & 0x0F0u, 0x050u);
    EXPECT_EQ(manager->GetStaffRef(2)->GetBracketing() & 0x0F0u, 0x000u);
}

} // namespace
} // namespace qn
