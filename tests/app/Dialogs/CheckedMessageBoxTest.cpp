// The program's own message box on its real form: the button sets, custom
// labels, icons, the default button and the enabled mask, the check state
// in and out, a box ended from outside and a box run without a fill.

#include "Dialogs/MessageBoxes/CheckedMessageBox.h"
#include "Dialogs/MessageBoxes/ChxMessageBox.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>

#include <functional>
#include <string>

namespace qn {
namespace {

constexpr int kStays = -100;  // the action did not end the box
constexpr int kEndedAfter = 99;

enum class Action { First, Second, Third, Escape, Close };

QPushButton* ButtonOf(CDialog* box, int which)
{
    QWidget* form = box->GetSafeHwnd();
    auto* buttons = form->findChild<QDialogButtonBox*>("buttonBox");
    if (which == 1)
        return buttons->button(QDialogButtonBox::Ok);
    if (which == 2)
        return buttons->button(QDialogButtonBox::Cancel);
    return form->findChild<QPushButton*>("pushButton1");
}

QCheckBox* CheckOf(CDialog* box)
{
    return box->GetSafeHwnd()->findChild<QCheckBox*>("checkBox1");
}

void Do(CDialog* box, Action action)
{
    switch (action) {
    case Action::First: ButtonOf(box, 1)->click(); break;
    case Action::Second: ButtonOf(box, 2)->click(); break;
    case Action::Third: ButtonOf(box, 3)->click(); break;
    case Action::Escape:
        QApplication::setActiveWindow(box->GetSafeHwnd());
        ButtonOf(box, 1)->setFocus();
        QTest::keyClick(ButtonOf(box, 1), Qt::Key_Escape);
        break;
    case Action::Close: box->GetSafeHwnd()->close(); break;
    }
}

// Answers the box with the real form: `act` runs inside its loop; a box
// that is still up afterwards is ended from outside with kEndedAfter.
class FormAnswer
{
public:
    explicit FormAnswer(std::function<void(CDialog*)> act)
        : m_answerer([this, act](const ModalRequest& request) -> QVariant {
              ++asked;
              last = request;
              return QVariant::fromValue(DialogModalAction([act](CDialog* box) {
                  act(box);
                  QCoreApplication::processEvents();
                  if (box->GetQDialog() != nullptr && box->GetSafeHwnd()->isVisible())
                      static_cast<CCheckedMessageBox*>(box)->EndDialog(kEndedAfter);
              }));
          })
    {
    }
    int asked = 0;
    ModalRequest last;

private:
    ScopedModalAnswerer m_answerer;
};

struct SetCase
{
    unsigned int set;
    const char* labels[3];  // the shown buttons' standard texts
    int first, second, third, escape, close;
};

const SetCase kSets[] = {
    {MB_OK, {"OK"}, IDOK, kStays, kStays, kStays, kStays},
    {MB_OKCANCEL, {"OK", "Cancel"}, IDOK, IDCANCEL, kStays, IDCANCEL, IDCANCEL},
    {MB_ABORTRETRYIGNORE, {"Abort", "Retry", "Ignore"}, IDABORT, IDRETRY, IDIGNORE, IDRETRY, IDRETRY},
    // Escape and closing cancel, as the third button does.
    {MB_YESNOCANCEL, {"Yes", "No", "Cancel"}, IDYES, IDNO, IDCANCEL, IDCANCEL, IDCANCEL},
    {MB_YESNO, {"Yes", "No"}, IDYES, IDNO, kStays, IDNO, IDNO},
    {MB_RETRYCANCEL, {"Retry", "Cancel"}, IDRETRY, IDCANCEL, kStays, IDCANCEL, IDCANCEL},
    {6, {"OK"}, IDOK, kStays, kStays, kStays, kStays},
    {10, {"OK"}, IDOK, kStays, kStays, kStays, kStays},
    {15, {"OK"}, IDOK, kStays, kStays, kStays, kStays},
};

TEST(CheckedMessageBox, EachButtonSetShowsItsButtonsAndAnswersByTheTable)
{
    const Action actions[] = {Action::First, Action::Second, Action::Third, Action::Escape, Action::Close};
    for (const SetCase& c : kSets) {
        const int expected[] = {c.first, c.second, c.third, c.escape, c.close};
        for (int a = 0; a < 5; ++a) {
            SCOPED_TRACE("set " + std::to_string(c.set) + ", action " + std::to_string(a));
            std::string shown[3];
            bool visible[3] = {};
            FormAnswer answer([&](CDialog* box) {
                for (int b = 0; b < 3; ++b) {
                    visible[b] = ButtonOf(box, b + 1)->isVisibleTo(box->GetSafeHwnd());
                    shown[b] = ButtonOf(box, b + 1)->text().toStdString();
                }
                CheckOf(box)->setChecked(true);
                Do(box, actions[a]);
            });
            int check = 0;
            const int result = ChxMessageBox("Title", "Text", "Check", c.set | MB_ICONQUESTION, &check);
            EXPECT_EQ(result, expected[a] == kStays ? kEndedAfter : expected[a]);
            // A box that a button or Cancel ended hands back the check box;
            // one ended from outside the state it was given.
            EXPECT_EQ(check, expected[a] == kStays ? 0 : 1);
            for (int b = 0; b < 3; ++b) {
                EXPECT_EQ(visible[b], c.labels[b] != nullptr) << b;
                if (c.labels[b] != nullptr) {
                    EXPECT_EQ(shown[b], c.labels[b]) << b;
                }
            }
        }
    }
}

struct LabelCase
{
    const char* labels[3];
    int visibleButtons;
    int firstGives, lastGives;
};

TEST(CheckedMessageBox, CustomLabelsDecideTheButtonsAndTheirResults)
{
    const LabelCase cases[] = {
        {{"Apply", "Discard", "Stay"}, 3, IDYES, IDCANCEL},
        {{"Keep", "Split", nullptr}, 2, IDYES, IDNO},
        // A first and a third label alone: one button, OK.
        {{"Only", nullptr, "Lost"}, 1, IDOK, IDOK},
    };
    for (const LabelCase& c : cases) {
        for (bool last : {false, true}) {
            SCOPED_TRACE(std::string(c.labels[0]) + (last ? " last" : " first"));
            int visible = 0;
            std::string firstText;
            FormAnswer answer([&](CDialog* box) {
                for (int b = 1; b <= 3; ++b)
                    visible += ButtonOf(box, b)->isVisibleTo(box->GetSafeHwnd()) ? 1 : 0;
                firstText = ButtonOf(box, 1)->text().toStdString();
                ButtonOf(box, last ? c.visibleButtons : 1)->click();
            });
            int check = 0;
            const int result = ChxMessageBoxExt(0, 0, 0, c.labels[0], c.labels[1], c.labels[2], &check);
            EXPECT_EQ(result, last ? c.lastGives : c.firstGives);
            EXPECT_EQ(visible, c.visibleButtons);
            EXPECT_EQ(firstText, c.labels[0]);
            // Labels only: the seam's detail carries the shown ones.
            EXPECT_EQ(answer.last.detail.toList().size(), 2 + c.visibleButtons);
        }
    }
}

TEST(CheckedMessageBox, TheIconIsTheStylesOrTheWarning)
{
    const struct
    {
        unsigned int style;
        QStyle::StandardPixmap icon;
    } cases[] = {
        {MB_ICONERROR, QStyle::SP_MessageBoxCritical},      {MB_ICONQUESTION, QStyle::SP_MessageBoxQuestion},
        {MB_ICONWARNING, QStyle::SP_MessageBoxWarning},     {MB_ICONINFORMATION, QStyle::SP_MessageBoxInformation},
        {0, QStyle::SP_MessageBoxWarning},                  {0x50, QStyle::SP_MessageBoxWarning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        QImage shown;
        QImage wanted;
        FormAnswer answer([&](CDialog* box) {
            const QLabel* icon = box->GetSafeHwnd()->findChild<QLabel*>("label");
            shown = icon->pixmap(Qt::ReturnByValue).toImage();
            const int size = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
            wanted = QApplication::style()->standardIcon(c.icon).pixmap(size, size).toImage();
            ButtonOf(box, 1)->click();
        });
        ChxMessageBox("T", "M", "C", MB_YESNO | c.style, nullptr);
        EXPECT_FALSE(shown.isNull());
        EXPECT_EQ(shown, wanted);
    }
}

TEST(CheckedMessageBox, TheDefaultButtonHoldsOnlyWhenItIsEnabled)
{
    const struct
    {
        int defaultButton;
        unsigned char mask;
        int expectDefault;
    } cases[] = {{2, 7, 2}, {3, 7, 3}, {2, 5, 1}, {3, 6, 1}, {1, 7, 1}, {-1, 7, 1}, {4, 7, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.defaultButton) + "/" + std::to_string(c.mask));
        int isDefault = 0;
        bool focused = false;
        bool enabled[3] = {};
        FormAnswer answer([&](CDialog* box) {
            for (int b = 1; b <= 3; ++b) {
                enabled[b - 1] = ButtonOf(box, b)->isEnabled();
                if (ButtonOf(box, b)->isDefault())
                    isDefault = isDefault == 0 ? b : -1;
            }
            focused = c.expectDefault == 1 || box->GetSafeHwnd()->focusWidget() == ButtonOf(box, c.expectDefault);
            box->GetSafeHwnd()->close();
        });
        MessageBoxA(0, 0, 24601, 24602, 24603, c.defaultButton, c.mask);
        EXPECT_EQ(isDefault, c.expectDefault);
        EXPECT_TRUE(focused);
        EXPECT_EQ(enabled[0], (c.mask & 4) != 0);
        EXPECT_EQ(enabled[1], (c.mask & 2) != 0);
        EXPECT_EQ(enabled[2], (c.mask & 1) != 0);
    }
}

TEST(CheckedMessageBox, ThreeCustomButtonsWithoutACheckBox)
{
    bool checkShown = true;
    std::string third;
    FormAnswer answer([&](CDialog* box) {
        checkShown = CheckOf(box)->isVisibleTo(box->GetSafeHwnd());
        third = ButtonOf(box, 3)->text().toStdString();
        ButtonOf(box, 3)->click();
    });
    EXPECT_EQ(MessageBoxA(CCheckedMessageBox::kApplicationTitleId, 0, 24608, 24604, 24603, 3, 7), IDCANCEL);
    EXPECT_FALSE(checkShown);
    EXPECT_EQ(third, "Cancel");
    EXPECT_EQ(answer.last.caption.toStdString(), "Quillatone Tarvel Edition");
}

TEST(CheckedMessageBox, TheStateGoesInAndComesBack)
{
    // No state: the box opens checked and nothing is written.
    bool openedChecked = false;
    {
        FormAnswer answer([&](CDialog* box) {
            openedChecked = CheckOf(box)->isChecked();
            CheckOf(box)->setChecked(false);
            ButtonOf(box, 1)->click();
        });
        EXPECT_EQ(ChxMessageBox("T", "M", "C", MB_OK, nullptr), IDOK);
    }
    EXPECT_TRUE(openedChecked);
    // A given state is shown and the box's final one written back.
    for (int initial : {0, 1}) {
        FormAnswer answer([&](CDialog* box) {
            openedChecked = CheckOf(box)->isChecked();
            CheckOf(box)->setChecked(initial == 0);
            ButtonOf(box, 2)->click();
        });
        int check = initial;
        EXPECT_EQ(ChxMessageBox(0, 0, 0, MB_YESNO, &check, nullptr), IDNO);
        EXPECT_EQ(openedChecked, initial != 0);
        EXPECT_EQ(check, initial == 0 ? 1 : 0);
        EXPECT_EQ(answer.last.detail.toList().value(1).toInt(), initial);
    }
}

TEST(CheckedMessageBox, ABoxEndedFromOutsideGivesCancelAndTheStateItWasGiven)
{
    CCheckedMessageBox box;
    FormAnswer answer([&](CDialog* shown) {
        EXPECT_EQ(shown, &box);
        CheckOf(shown)->setChecked(true);
        box.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(box.DoMessageBox("T", "M", "C", MB_YESNO, 0), IDCANCEL);
    EXPECT_EQ(box.GetCheck(), 0);
}

TEST(CheckedMessageBox, ABoxRunWithoutAFillShowsNothing)
{
    FormAnswer answer([](CDialog* box) { ButtonOf(box, 1)->click(); });
    CCheckedMessageBox box;
    EXPECT_EQ(box.DoModal(), -1);
    EXPECT_EQ(answer.asked, 0);
    EXPECT_EQ(box.DoMessageBox("T", "M", "C", MB_OK, 0), IDOK);
    // The run used the fill up.
    EXPECT_EQ(box.DoModal(), -1);
    EXPECT_EQ(answer.asked, 1);
}

TEST(CheckedMessageBox, TheMessageKeepsItsLineFeeds)
{
    std::string text;
    FormAnswer answer([&](CDialog* box) {
        text = box->GetSafeHwnd()->findChild<QLabel*>("label2")->text().toStdString();
        ButtonOf(box, 1)->click();
    });
    ChxMessageBox("T", "one\ntwo\n\nthree", "C", MB_OK, nullptr);
    EXPECT_EQ(text, "one\ntwo\n\nthree");
    EXPECT_EQ(CCheckedMessageBox::NumLineSep(CString("one\ntwo\n\nthree")), 3);
}

// The window under the box is deleted while it is up (the main window
// closed): the box goes with it, unanswered, and the check mark stays.
TEST(CheckedMessageBox, ABoxWhoseWindowGoesAwayIsCancelled)
{
    CWnd owner;
    auto* window = new QWidget;
    owner.Attach(window);
    window->show();
    bool shownOverTheWindow = false;
    ScopedModalAnswerer answerer([&](const ModalRequest&) -> QVariant {
        return QVariant::fromValue(DialogModalAction([&](CDialog* box) {
            shownOverTheWindow = box->GetSafeHwnd()->parentWidget() == window;
            CheckOf(box)->setChecked(true);
            delete window;
        }));
    });
    int check = 0;
    EXPECT_EQ(ChxMessageBox(0, 0, 0, MB_YESNO, &check, &owner), IDCANCEL);
    EXPECT_TRUE(shownOverTheWindow);
    EXPECT_EQ(check, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace qn
