// The jukebox's windows: the playlist dialog's rows, moves, removal of the
// selected row, added files and the pause that reaches the engine only by
// "Play this list"; the floating window's names, Pause and Resume, Space
// on a focused button, and closing that brings the playlist back.
#include "../AppTestSupport.h"
#include "../DialogScript.h"
#include "MIDI/Playback/Jukebox.h"
#include "Dialogs/MidiEvents/JukeboxDialogs.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QSlider>

namespace qn::test {
namespace {

class JukeboxDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CJukeboxFloating::DeleteInstance();
        CJukebox::DeleteInstance();
        m_jukebox = CJukebox::GetInstance(true);
    }
    void TearDown() override
    {
        CJukeboxFloating::DeleteInstance();
        CJukeboxFloating::SetReopenHook({});
        CJukebox::DeleteInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QStringList Rows(CDialog* d)
    {
        QStringList rows;
        auto* list = FormChild<QListWidget>(d, "listWidget");
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text() + (list->item(i)->isSelected() ? "*" : "");
        return rows;
    }
    static void Select(CDialog* d, int row) { FormChild<QListWidget>(d, "listWidget")->setCurrentRow(row); }
    static void Click(CDialog* d, const char* name) { FormChild<QPushButton>(d, name)->click(); }

    CJukebox* m_jukebox = nullptr;
};

TEST_F(JukeboxDialogsTest, ThePlaylistMovesRemovesTheSelectedRowAndAddsFiles)
{
    m_jukebox->Files() = {"/m/A.mid", "/m/B.mid", "/m/C.mid"};
    QStringList first, up, downAtEnd, removed, added;
    int slider = -1;
    CJukeboxDialog dialog(nullptr);
    ScopedModalAnswerer answers([&](const ModalRequest& request) -> QVariant {
        if (request.kind == ModalRequest::Kind::FileDialog)
            return QVariant(QStringList{"/a/b/Song.mid", "NoSlash.enf"});
        return QVariant::fromValue(DialogModalAction([&](CDialog* d) {
            first = Rows(d);
            slider = FormChild<QSlider>(d, "pauseSlider")->value();
            Select(d, 1);
            Click(d, "moveup");
            up = Rows(d);
            Select(d, 2);
            Click(d, "movedown");
            downAtEnd = Rows(d);
            // Two rows of the same name: the selected, later one goes.
            m_jukebox->Files() = {"/x/A.mid", "/y/B.mid", "/x/A.mid", "/z/C.mid"};
            static_cast<CJukeboxDialog*>(d)->RefreshFileList(2);
            m_jukebox->Files()[0] = "/first/A.mid";
            Click(d, "remove");
            removed.clear();
            for (const std::string& path : m_jukebox->Files())
                removed << QString::fromStdString(path);
            Click(d, "add");
            added = Rows(d);
            FormChild<QSlider>(d, "pauseSlider")->setValue(4);
            PressButton(d, QDialogButtonBox::Cancel);
        }));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(first, (QStringList{"A.mid", "B.mid", "C.mid"}));
    EXPECT_EQ(slider, 2) << "the engine's pause";
    EXPECT_EQ(up, (QStringList{"B.mid*", "A.mid", "C.mid"}));
    EXPECT_EQ(downAtEnd, (QStringList{"B.mid", "A.mid", "C.mid*"})) << "the last row stays";
    EXPECT_EQ(removed, (QStringList{"/first/A.mid", "/y/B.mid", "/z/C.mid"}));
    EXPECT_EQ(added, (QStringList{"A.mid", "B.mid", "C.mid", "Song.mid", "NoSlash.enf"}));
    EXPECT_EQ(m_jukebox->GetPauseSeconds(), 2) << "Close Jukebox keeps the engine's pause";
}

TEST_F(JukeboxDialogsTest, PlayThisListHandsThePauseToTheEngine)
{
    CJukeboxDialog dialog(nullptr);
    const int result = RunScriptedDialog(dialog, [](CDialog* d) {
        FormChild<QSlider>(d, "pauseSlider")->setValue(5);
        PressButton(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_jukebox->GetPauseSeconds(), 5);
}

TEST_F(JukeboxDialogsTest, TheFloatingWindowNamesPausesOnSpaceAndClosingReopensTheList)
{
    m_jukebox->Files() = {"/a/One.mid"};
    CJukeboxFloating* floating = CJukeboxFloating::GetInstance(true, nullptr);
    ASSERT_NE(floating, nullptr);
    QWidget* window = floating->GetSafeHwnd();
    auto* current = window->findChild<QLineEdit*>("current");
    auto* next = window->findChild<QLineEdit*>("next");
    auto* pause = window->findChild<QPushButton*>("pause");
    EXPECT_EQ(current->text(), QString("----"));
    floating->OnJukeboxNextFile();
    EXPECT_EQ(current->text(), QString("One.mid"));
    EXPECT_EQ(next->text(), QString("----"));
    // Space on the focused Cancel button pauses and does not close.
    QPushButton* cancel = window->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(cancel, &press);
    QApplication::sendEvent(cancel, &release);
    QCoreApplication::processEvents();
    EXPECT_EQ(pause->text(), QString("Resume"));
    EXPECT_EQ(CJukeboxFloating::GetInstance(false, nullptr), floating);
    pause->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(pause->text(), QString("Pause")) << "pressed again it resumes";
    int reopened = 0;
    CJukeboxFloating::SetReopenHook([&reopened] { ++reopened; });
    cancel->click();
    EXPECT_EQ(CJukeboxFloating::GetInstance(false, nullptr), nullptr);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(reopened, 1) << "the playlist comes back";
}

TEST_F(JukeboxDialogsTest, LoadingShowsAndHidesTheLabel)
{
    CJukeboxFloating* floating = CJukeboxFloating::GetInstance(true, nullptr);
    ASSERT_NE(floating, nullptr);
    floating->ShowWindow(SW_SHOW);
    auto* label = floating->GetSafeHwnd()->findChild<QLabel*>("loadingStatic");
    floating->OnJukeboxLoadingStarted();
    EXPECT_TRUE(label->isVisible());
    floating->OnJukeboxLoadingStopped();
    EXPECT_FALSE(label->isVisible());
}

} // namespace
} // namespace qn::test
