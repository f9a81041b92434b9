// The dialogs a start shows: the about box, which closes itself when
// start-up opened it, and the task window of tiles.
#include "../AppTestSupport.h"
#include "Dialogs/About/AboutDlg.h"
#include "Dialogs/Base/TaskDlg.h"

#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "UIResources/Theme.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <string>
#include <vector>

namespace qn::test {
namespace {

// Runs the dialog for real; the step runs once its modal loop runs.
int RunWith(CDialog& dialog, const std::function<void(CDialog*)>& step)
{
    // The step drives this dialog; a dialog it opens in turn is cancelled.
    const QString name = QString::fromUtf8(dialog.GetRuntimeClass()->m_lpszClassName);
    ScopedModalAnswerer answerer([step, name](const ModalRequest& request) -> QVariant {
        if (request.kind != ModalRequest::Kind::Dialog)
            return QVariant(IDOK);
        if (request.text != name)
            return QVariant(IDCANCEL);
        return QVariant::fromValue(DialogModalAction(step));
    });
    return dialog.DoModal();
}

TEST(StartDialogs, TheAboutBoxOfStartUpClosesByItsTimerOnly)
{
    // (auto close, timer that fires) -> ended by it.
    const struct
    {
        int autoClose;
        unsigned int timer;
        bool ends;
    } cases[] = {{1, 19, true}, {1, 7, false}, {0, 7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timer);
        CAboutDlg about(c.autoClose);
        bool endedByTimer = false;
        const int result = RunWith(about, [&](CDialog* dialog) {
            QWidget* window = dialog->GetQDialog();
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->windowTitle(), QStringLiteral("About Quillatone Tarvel Edition"));
            auto* version = window->findChild<QLabel*>(QStringLiteral("versionLabel"));
            ASSERT_NE(version, nullptr);
            EXPECT_EQ(version->text(), QStringLiteral("Version 11.3.76"));
            dialog->OnTimer(c.timer);
            endedByTimer = window->isHidden() || static_cast<CAboutDlg*>(dialog)->GetEndCode() == IDOK;
            if (!endedByTimer)
                dialog->EndDialog(IDCANCEL);
        });
        EXPECT_EQ(endedByTimer, c.ends);
        EXPECT_EQ(result, c.ends ? IDOK : IDCANCEL);
    }
}

TEST(StartDialogs, TheAboutBoxAsksForItsSoundAsItOpens)
{
    std::vector<std::string> asked;
    CAboutDlg::SetSoundPlayer([&](const QString& resource) { asked.push_back(resource.toStdString()); });
    for (int autoClose : {0, 1}) {
        CAboutDlg about(autoClose);
        std::size_t askedWhenShown = 0;
        RunWith(about, [&](CDialog* dialog) {
            askedWhenShown = asked.size();
            dialog->EndDialog(IDOK);
        });
        EXPECT_EQ(askedWhenShown, static_cast<std::size_t>(autoClose + 1)) << "once, before the box is up";
    }
    CAboutDlg::SetSoundPlayer({});
    EXPECT_EQ(asked, (std::vector<std::string>{":/About.wav", ":/About.wav"}));
    // The sound is one the program carries.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/About.wav")));
}

TEST(StartDialogs, ABannerIsChosenByTheLanguagesShortName)
{
    EXPECT_EQ(CAboutDlg::BannerName(QStringLiteral("eng")), QStringLiteral("Quillatone_Tarvel_banner_eng.png"));
    // Any other language has no banner: the box shows without a picture.
    CAboutDlg about(0);
    EXPECT_TRUE(about.LoadLogo(CAboutDlg::BannerName(QString()).toUtf8().constData()).isNull());
}

class TaskWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WriteQuietStartSettings();
        InstallMainWindow(m_frame);
        TakeStandInCalls();
    }
    void TearDown() override
    {
        DeleteMainWindow();
        TakeStandInCalls();
    }

    static CQNToolBtn* Tile(CDialog* dialog, const char* name)
    {
        return dialog->GetQDialog()->findChild<CQNToolBtn*>(QLatin1String(name));
    }
    static QLabel* Info(CDialog* dialog) { return dialog->GetQDialog()->findChild<QLabel*>("labelInfo"); }

    CMainFrame* m_frame = new CMainFrame;
};

TEST_F(TaskWindowTest, EachTileStandsForItsCommand)
{
    CTaskDlg task;
    RunWith(task, [](CDialog* dialog) {
        for (const CTaskDlg::Tile& tile : CTaskDlg::kTiles) {
            CQNToolBtn* button = Tile(dialog, tile.name);
            ASSERT_NE(button, nullptr) << tile.name;
            EXPECT_EQ(button->GetCommandID(), tile.command) << tile.name;
            EXPECT_EQ(button->size(), QSize(70, 70));
        }
        dialog->EndDialog(IDCANCEL);
    });
    EXPECT_EQ(CTaskDlg::GetDisplayed(), nullptr);
}

TEST_F(TaskWindowTest, TheTilesWearTheTaskWindowsPicturesAndTheTitleBarItsOwn)
{
    CTaskDlg task;
    int distinct = 0;
    RunWith(task, [&](CDialog* dialog) {
        for (const CTaskDlg::Tile& tile : CTaskDlg::kTiles) {
            SCOPED_TRACE(tile.name);
            CQNToolBtn* button = Tile(dialog, tile.name);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->GetButtonType(), static_cast<int>(CTheme::ButtonType::TaskWindow));
            const QImage shown = button->icon().pixmap(70, 70).toImage();
            EXPECT_FALSE(shown.isNull());
            // Where the tool bar has pictures of its own for the command, a
            // tool bar button of it shows other ones.
            using Style = CTheme::IconStyle;
            if (CTheme::GetButtonIconId(static_cast<int>(tile.command), Style::LightNormal,
                                        CTheme::ButtonType::Toolbar, false) ==
                CTheme::GetButtonIconId(static_cast<int>(tile.command), Style::LightNormal,
                                        CTheme::ButtonType::TaskWindow, false))
                continue;
            CQNToolBtn toolbar;
            toolbar.setFixedSize(70, 70);
            toolbar.SetID(tile.command);
            EXPECT_NE(shown, toolbar.icon().pixmap(70, 70).toImage());
            ++distinct;
        }
        auto* close = dialog->GetQDialog()->findChild<CQNToolBtn*>("btnClose");
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->styleSheet().contains("Task_CloseWindow_up.svg")) << close->styleSheet().toStdString();
        EXPECT_TRUE(close->styleSheet().contains("Task_CloseWindow_over.svg"));
        QWidget* titleBar = dialog->GetQDialog()->findChild<QWidget*>("titleBarBackgroundWidget");
        ASSERT_NE(titleBar, nullptr);
        EXPECT_TRUE(titleBar->isAncestorOf(close));
        EXPECT_GE(titleBar->height(), 77);
        EXPECT_LE(titleBar->height(), 110);
        EXPECT_TRUE(dialog->GetQDialog()->windowFlags().testFlag(Qt::FramelessWindowHint));
        close->click();
    });
    EXPECT_GE(distinct, 3) << "scan, recognition and new score have tool bar pictures too";
    EXPECT_EQ(CTaskDlg::GetDisplayed(), nullptr);
}

TEST_F(TaskWindowTest, ATileRunsItsCommandThenTheWindowEndsWithZero)
{
    CTaskDlg task;
    const int result = RunWith(task, [](CDialog* dialog) {
        EXPECT_EQ(CTaskDlg::GetDisplayed(), dialog);
        Tile(dialog, "btnRecognition")->click();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(TakeStandInCalls(), std::vector<std::string>{"CQuillatone4App::OnRecognition"});
    EXPECT_EQ(CTaskDlg::GetDisplayed(), nullptr);
}

TEST_F(TaskWindowTest, HoveringATileShowsItsTaskAndLeavingTheKeyOfTheWindow)
{
    CTaskDlg task;
    RunWith(task, [](CDialog* dialog) {
        auto& window = static_cast<CTaskDlg&>(*dialog);
        EXPECT_EQ(window.GetDefaultDescription(), QStringLiteral("Open at any time with Ctrl+Shift+T"));
        EXPECT_EQ(Info(dialog)->text(), window.GetDefaultDescription());
        CQNToolBtn* tile = Tile(dialog, "btnViewMidi");
        QEvent enter(QEvent::HoverEnter);
        QCoreApplication::sendEvent(tile, &enter);
        EXPECT_EQ(Info(dialog)->text(), QStringLiteral("Open MIDI file"));
        QEvent leave(QEvent::HoverLeave);
        QCoreApplication::sendEvent(tile, &leave);
        EXPECT_EQ(Info(dialog)->text(), window.GetDefaultDescription());
        dialog->EndDialog(IDCANCEL);
    });
}

TEST_F(TaskWindowTest, ClosingFromOutsideCancelsTheWindowOnScreenOnly)
{
    // None on screen: nothing to close.
    CTaskDlg::CloseTaskDlg();
    CTaskDlg task;
    const int result = RunWith(task, [](CDialog*) { CTaskDlg::CloseTaskDlg(); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(CTaskDlg::GetDisplayed(), nullptr);
}

} // namespace
} // namespace qn::test
