// The question with a "do not ask again" box, shown for real (no answerer
// installed) over the active window.

#include "Dialogs/MessageBoxes/ChxMessageBox.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <gtest/gtest.h>

#include "ModalBoxes.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

namespace qn {
namespace {

using test::WhenABoxIsUp;

// The window under the box is deleted while it is up (the main window
// closed): the box goes with it, unanswered, and the check mark stays.
TEST(ChxMessageBox, ABoxWhoseWindowGoesAwayIsCancelled)
{
    auto* window = new QWidget;
    window->show();
    QApplication::setActiveWindow(window);
    bool shownOverTheWindow = false;
    WhenABoxIsUp([&](QMessageBox* box) {
        shownOverTheWindow = box->parentWidget() == window;
        box->checkBox()->setChecked(true);
        delete window;
    });
    int check = 0;
    EXPECT_EQ(ChxMessageBoxExt(0, 0, 0, 0, 0, MB_ICONQUESTION, &check, 1), IDCANCEL);
    EXPECT_TRUE(shownOverTheWindow);
    EXPECT_EQ(check, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ChxMessageBox, TheSecondButtonAndTheCheckMarkAreTheAnswer)
{
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    WhenABoxIsUp([](QMessageBox* box) {
        box->checkBox()->setChecked(true);
        box->buttons().at(1)->click();
    });
    int check = 0;
    EXPECT_EQ(ChxMessageBoxExt(0, 0, 0, 0, 0, MB_ICONQUESTION, &check, 1), IDNO);
    EXPECT_EQ(check, 1);
}

} // namespace
} // namespace qn
