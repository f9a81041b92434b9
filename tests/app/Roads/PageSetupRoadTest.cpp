// A new score's paper, tempo and title set as a user does, in the real
// program under a private X server with real key presses and clicks: File
// New, Page Setup... (A4 landscape, with a look at the Page Margins dialog
// over it), Tempo... (dotted quarter = 60), OK; Score Header... with a
// title; saved and opened again.
#include "../score/Chunks/ChunkTestSupport.h"
#include "../ProgramRoad.h"
#include "../X11Windows.h"

#include "App/Document/Quillatone4Doc.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>

namespace qn::page_setup_road_test {

using test::ReportValue;
using test::ReportValues;
using test::StateReport;

class PageSetupRoad : public test::ProgramRoad
{
protected:
    // Waits for the dialog titled `title` to take the keyboard.
    StateReport WaitForDialog(const QString& title)
    {
        WaitFor([&](const StateReport& r) { return HasDialog(r, title); });
        return WaitForKeyboardIn(title);
    }

    // Opens a combo box of a dialog by a click and takes the entry that
    // `keys` reach in its list.
    bool ChooseInCombo(const QString& combo, const QString& keys)
    {
        const StateReport report =
            WaitFor([&](const StateReport& r) { return !DialogWidgetPlace(r, combo).isEmpty(); }, 5000);
        if (!ClickDialogWidget(report, combo))
            return false;
        QThread::msleep(400);
        for (const QString& key : keys.split(' '))
            test::PressKeys(m_display, key);
        test::PressKeys(m_display, "Return");
        QThread::msleep(300);
        return true;
    }

    // Clicks a dialog's widget once the report shows it.
    bool Click(const QString& widget)
    {
        const StateReport report =
            WaitFor([&](const StateReport& r) { return !DialogWidgetPlace(r, widget).isEmpty(); }, 5000);
        const bool clicked = ClickDialogWidget(report, widget);
        QThread::msleep(300);
        return clicked;
    }

    // Replaces the text of a dialog's field by a click, Ctrl+A and typing.
    bool Type(const QString& widget, const QString& text)
    {
        if (!Click(widget))
            return false;
        test::PressKeys(m_display, "Ctrl+A");
        test::TypeText(m_display, text);
        QThread::msleep(200);
        return true;
    }

    static bool WaitForFile(const QString& path, int timeoutMs = 15000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!QFileInfo::exists(path) && clock.elapsed() < timeoutMs)
            QThread::msleep(100);
        return QFileInfo::exists(path);
    }
};

TEST_F(PageSetupRoad, ANewScoreTakesItsPaperTempoAndTitleAndKeepsThemSaved)
{
    ASSERT_TRUE(Start({}));
    StateReport report = WaitForValue("window", [](const QString& title) { return title.startsWith(kProgramTitle); });
    const QString mainTitle = ReportValue(report, "window");
    WaitForKeyboardIn(mainTitle);

    const QString newScore = QStringLiteral("New Quillatone Document");
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+N"));
    report = WaitForDialog(newScore);
    ASSERT_EQ(ReportValue(report, "keyboard window").toStdString(), newScore.toStdString());

    // Page Setup...: A4 (the first paper) in landscape (the last orientation).
    const QString setup = QStringLiteral("Document Page Setup");
    ASSERT_TRUE(Click("pageSetupPushButton"));
    report = WaitForDialog(setup);
    ASSERT_TRUE(HasDialog(report, setup)) << ReportValues(report, "dialog").join(", ").toStdString();
    ASSERT_TRUE(ChooseInCombo("comboBoxTypes", "Home"));
    ASSERT_TRUE(ChooseInCombo("comboBoxOrientation", "End"));
    // The Page Margins dialog over it, for the picture; Escape leaves it.
    const QString margins = QStringLiteral("Page Margins");
    ASSERT_TRUE(Click("btnAdd"));
    report = WaitForDialog(margins);
    ASSERT_TRUE(HasDialog(report, margins));
    QThread::msleep(500);
    KeepScreenPicture("page-setup-over-page-margins.png");
    ASSERT_TRUE(test::PressKeys(m_display, "Escape"));
    report = WaitFor([&](const StateReport& r) { return !HasDialog(r, margins); });
    ASSERT_FALSE(HasDialog(report, margins));
    WaitForKeyboardIn(setup);
    // Return from the list of layouts takes OK (the focused Add button
    // would take it for itself).
    ASSERT_TRUE(Click("listWidget"));
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor([&](const StateReport& r) { return !HasDialog(r, setup); });
    ASSERT_FALSE(HasDialog(report, setup)) << "OK did not close the page setup";

    // Tempo...: dotted quarter (the third beat unit), 60.
    const QString tempo = QStringLiteral("Tempo");
    WaitForKeyboardIn(newScore);
    ASSERT_TRUE(Click("tempoPushButton"));
    report = WaitForDialog(tempo);
    ASSERT_TRUE(HasDialog(report, tempo));
    ASSERT_TRUE(ChooseInCombo("comboBox", "Home Down Down"));
    ASSERT_TRUE(Type("spinBox", "60"));
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor([&](const StateReport& r) { return !HasDialog(r, tempo); });
    ASSERT_FALSE(HasDialog(report, tempo));

    // Return from the title field takes OK (a focused push button would
    // take it for itself).
    WaitForKeyboardIn(newScore);
    ASSERT_TRUE(Click("titleLineEdit"));
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor([](const StateReport& r) { return ReportValues(r, "document").size() == 1; });
    ASSERT_EQ(ReportValues(report, "document").size(), 1) << "OK made no score";

    // Score Header...: a title.
    const QString header = QStringLiteral("Header");
    WaitForKeyboardIn(mainTitle);
    ASSERT_TRUE(Menu({"&Edit", "Score &Header..."}));
    report = WaitForDialog(header);
    ASSERT_TRUE(HasDialog(report, header)) << ReportValues(report, "dialog").join(", ").toStdString();
    ASSERT_TRUE(Type("lineEditTitle", "Nocturne"));
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitFor([&](const StateReport& r) { return !HasDialog(r, header); });
    ASSERT_FALSE(HasDialog(report, header));

    // Saved, the file holds the landscape A4 pages, the tempo and the title.
    const QString saved = Path("Nocturne.enf");
    WaitForKeyboardIn(mainTitle);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+S"));
    report = WaitFor([](const StateReport& r) { return HasDialog(r, "Save as"); });
    ASSERT_TRUE(HasDialog(report, "Save as"));
    ASSERT_TRUE(TypeSaveAsFileName(saved));
    ASSERT_TRUE(WaitForFile(saved)) << "nothing written at " << saved.toStdString();
    QThread::msleep(500);
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    CQuillatone4Doc doc;
    ASSERT_TRUE(test::LoadScore(doc, std::vector<char>(bytes.begin(), bytes.end())).loaded);
    CScore* score = doc.GetScore();
    ASSERT_NE(score, nullptr);
    EXPECT_STREQ(score->GetTitle().GetString(), "Nocturne");
    ENF_DURATION unit = kHalf;
    int dots = 0;
    int bpm = 0;
    score->GetDefaultTempo(unit, dots, bpm);
    EXPECT_EQ(unit, kQuarter);
    EXPECT_EQ(dots, 1);
    EXPECT_EQ(bpm, 60);
    const CPageInfoManager& pages = score->GetPart(0)->GetPageTemplates();
    EXPECT_EQ(pages.m_nPaper, 1);
    EXPECT_EQ(pages.m_nOrientation, 1);
    const CPageInfo first = pages.GetPageTemplate(0);
    EXPECT_EQ(first.m_nWidth, 106920);
    EXPECT_EQ(first.m_nHeight, 75600);

    // Opened again by the program, the score shows its landscape page.
    ASSERT_TRUE(Start({saved}));
    report = WaitFor([](const StateReport& r) { return ReportValues(r, "document").size() == 1; });
    ASSERT_EQ(ReportValues(report, "document").size(), 1);
    report = WaitForValue("active", [](const QString& title) { return !title.isEmpty(); });
    QThread::msleep(500);
    KeepScreenPicture("nocturne-reopened.png");
}

} // namespace qn::page_setup_road_test
