// Message boxes shown for real (no answerer installed) over a window that
// goes away while they are up, as the main window does when the program is
// closed under a question.

#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <gtest/gtest.h>

#include "ModalBoxes.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

namespace qn {
namespace {

using test::WhenABoxIsUp;

TEST(MessageBoxLifetime, ABoxWhoseWindowGoesAwayEndsWithoutAnAnswer)
{
    const struct
    {
        const char* name;
        unsigned int type;
        int expected;
    } cases[] = {
        // Silence is never read as "No": where Cancel is offered it is the answer.
        {"yes, no, cancel", MB_YESNOCANCEL, IDCANCEL},
        {"ok, cancel", MB_OKCANCEL, IDCANCEL},
        {"yes, no", MB_YESNO, 0},
        {"ok", MB_OK, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* window = new QWidget;
        window->show();
        bool shownOverTheWindow = false;
        WhenABoxIsUp([&](QMessageBox* box) {
            shownOverTheWindow = box->parentWidget() == window;
            delete window;
        });
        EXPECT_EQ(MessageBoxA(window, "Save changes?", "Quillatone", c.type | MB_ICONQUESTION), c.expected);
        EXPECT_TRUE(shownOverTheWindow);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST(MessageBoxLifetime, ABoxAnsweredGivesTheButtonAndLeavesItsWindow)
{
    QWidget window;
    window.show();
    WhenABoxIsUp([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    EXPECT_EQ(MessageBoxA(&window, "Save changes?", "Quillatone", MB_YESNOCANCEL), IDNO);
    EXPECT_TRUE(window.findChildren<QMessageBox*>().isEmpty());
}

} // namespace
} // namespace qn
