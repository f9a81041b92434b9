// The CD writer's dialogs: the message box with its keep-showing check box
// and continue mode, the ready-made boxes, and the two-page properties
// dialog.  The dialogs run their real modal loops through the modal seam.
#include "Mac/MacMFC/Controls/QNCDMsgDlg.h"
#include "Mac/MacMFC/Controls/QNCDPropDlg.h"

#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "UIResources/StringTable.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <vector>

namespace qn {
namespace {

constexpr unsigned int kSomeStringId = 61697;   // "%1 was not found."

// Records every modal request; message boxes get messageAnswer, dialogs run
// with the action.
class Recorder
{
public:
    explicit Recorder(DialogModalAction action = {}, int messageAnswer = IDOK)
        : m_scope([this, action, messageAnswer](const ModalRequest& request) -> QVariant {
              requests.push_back(request);
              if (request.kind == ModalRequest::Kind::MessageBox)
                  return messageAnswer;
              if (request.kind == ModalRequest::Kind::Dialog && action)
                  return QVariant::fromValue(action);
              return QVariant();
          })
    {
    }

    int Count(ModalRequest::Kind kind) const
    {
        int count = 0;
        for (const ModalRequest& request : requests)
            count += request.kind == kind ? 1 : 0;
        return count;
    }

    std::vector<ModalRequest> requests;

private:
    ScopedModalAnswerer m_scope;
};

template <typename T>
T* Control(CDialog* dialog, int nID)
{
    return qobject_cast<T*>(::qn::GetDlgItem(dialog->GetSafeHwnd(), nID));
}

QCheckBox* CheckBox(CDialog* d) { return Control<QCheckBox>(d, CQNCDMsgDlg::kCheckBoxId); }
QPushButton* OkButton(CDialog* d) { return Control<QPushButton>(d, IDOK); }
QPushButton* ContinueButton(CDialog* d) { return Control<QPushButton>(d, CQNCDMsgDlg::kContinueId); }
QPushButton* CancelButton(CDialog* d) { return Control<QPushButton>(d, CQNCDMsgDlg::kCancelId); }

// What the running dialog showed.
struct Seen
{
    QString title;
    QString message;
    bool checkBox = false;
    bool ok = false;
    bool continueButton = false;
    bool cancel = false;
};

Seen Look(CDialog* d)
{
    Seen seen;
    seen.title = d->GetQDialog()->windowTitle();
    seen.message = Control<QLabel>(d, CQNCDMsgDlg::kMessageId)->text();
    seen.checkBox = CheckBox(d)->isVisible();
    seen.ok = OkButton(d)->isVisible();
    seen.continueButton = ContinueButton(d)->isVisible();
    seen.cancel = CancelButton(d)->isVisible();
    return seen;
}

TEST(CDStrings, CaptionsOfTheReadyMadeBoxes)
{
    EXPECT_EQ(GetMFCString(CQNCDMsgDlg::kExclamationCaption), "Exclamation");
    EXPECT_EQ(GetMFCString(CQNCDMsgDlg::kQuestionCaption), "Question");
}

TEST(CDMsgDlg, ConstructionLoadsCaptionAndMessage)
{
    CQNCDMsgDlg byId(nullptr, CQNCDMsgDlg::kQuestionCaption, kSomeStringId, nullptr, 1);
    EXPECT_EQ(QString(byId.GetCaption()), "Question");
    EXPECT_EQ(QString(byId.GetMessageText()), "%1 was not found.");
    EXPECT_FALSE(byId.IsContinueMode());

    CQNCDMsgDlg byText(nullptr, CQNCDMsgDlg::kExclamationCaption, "Burn now?", nullptr, 0);
    EXPECT_EQ(QString(byText.GetMessageText()), "Burn now?");
    byText.Init(CQNCDMsgDlg::kQuestionCaption, "Again?", nullptr, 1);
    EXPECT_EQ(QString(byText.GetCaption()), "Question");
    EXPECT_EQ(QString(byText.GetMessageText()), "Again?");
}

TEST(CDMsgDlg, PlainBoxesGoToTheMessageBoxWithTheirStyles)
{
    struct Case
    {
        const char* name;
        std::function<int()> show;
        unsigned int style;
        QString text;
    };
    const Case cases[] = {
        {"exclamation by id", [] { CQNCDMsgDlg::ShowExclamation(nullptr, kSomeStringId); return 0; }, 48,
         "%1 was not found."},
        {"exclamation by text", [] { CQNCDMsgDlg::ShowExclamation(nullptr, "Disc full"); return 0; }, 48,
         "Disc full"},
        {"information", [] { CQNCDMsgDlg::ShowInformation(nullptr, kSomeStringId); return 0; }, 48,
         "%1 was not found."},
        {"question by id", [] { return CQNCDMsgDlg::ShowQuestion(nullptr, kSomeStringId); }, 36,
         "%1 was not found."},
        {"question by text", [] { return CQNCDMsgDlg::ShowQuestion(nullptr, "Eject?"); }, 36, "Eject?"},
        {"error by id", [] { CQNCDMsgDlg::ShowError(nullptr, kSomeStringId); return 0; }, 16, "%1 was not found."},
        {"error by text", [] { CQNCDMsgDlg::ShowError(nullptr, "No drive"); return 0; }, 16, "No drive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder({}, IDYES);
        const int answer = c.show();
        ASSERT_EQ(recorder.requests.size(), 1u) << "one plain box and no dialog";
        const ModalRequest& box = recorder.requests.front();
        EXPECT_EQ(box.kind, ModalRequest::Kind::MessageBox);
        EXPECT_EQ(box.type & 0xF0u, c.style & 0xF0u) << "icon";
        EXPECT_EQ(box.type & 0x0Fu, c.style & 0x0Fu) << "buttons";
        EXPECT_EQ(box.text, c.text);
        if (c.style == 36) {
            EXPECT_EQ(answer, IDYES) << "the question gives the box's answer";
        }
    }
}

struct KeepCase
{
    const char* name;
    int keepBefore;
    bool tick;
    bool checkBoxShown;
    int keepAfter;
};

TEST(CDMsgDlg, ExclamationWithKeepShowingRunsTheDialog)
{
    const KeepCase cases[] = {
        {"ticked", 1, true, true, 0},
        {"left unticked", 1, false, true, 1},
        {"check box not offered", 0, false, false, 1},
    };
    for (const KeepCase& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        Recorder recorder([&](CDialog* d) {
            seen = Look(d);
            if (c.tick)
                CheckBox(d)->click();
            OkButton(d)->click();
        });
        int keep = c.keepBefore;
        CQNCDMsgDlg::ShowExclamation(nullptr, "Insert a blank disc", &keep);
        EXPECT_EQ(recorder.Count(ModalRequest::Kind::MessageBox), 0);
        ASSERT_EQ(recorder.Count(ModalRequest::Kind::Dialog), 1);
        EXPECT_EQ(recorder.requests.front().text, "CQNCDMsgDlg");
        EXPECT_EQ(seen.title, "Exclamation");
        EXPECT_EQ(seen.message, "Insert a blank disc");
        EXPECT_EQ(seen.checkBox, c.checkBoxShown);
        EXPECT_TRUE(seen.ok);
        EXPECT_FALSE(seen.continueButton);
        EXPECT_FALSE(seen.cancel);
        EXPECT_EQ(keep, c.keepAfter);
    }
}

TEST(CDMsgDlg, InformationWithKeepShowingLoadsItsText)
{
    QString message;
    Recorder recorder([&](CDialog* d) {
        message = Look(d).message;
        CheckBox(d)->click();
        OkButton(d)->click();
    });
    int keep = 1;
    CQNCDMsgDlg::ShowInformation(nullptr, kSomeStringId, &keep);
    EXPECT_EQ(message, "%1 was not found.");
    EXPECT_EQ(keep, 0);
}

TEST(CDMsgDlg, ClosingWithoutOkKeepsShowing)
{
    Recorder recorder([](CDialog* d) {
        CheckBox(d)->click();
        d->GetQDialog()->close();
    });
    int keep = 1;
    CQNCDMsgDlg::ShowExclamation(nullptr, "Closed", &keep);
    EXPECT_EQ(keep, 1) << "a tick that was never confirmed is not taken";
}

TEST(CDMsgDlg, ContinueModeShowsOnlyContinueAndCancel)
{
    struct Case
    {
        const char* name;
        bool tick;
        bool pressContinue;
        bool result;
        int keepAfter;
    };
    const Case cases[] = {
        {"continue", false, true, true, 1},
        {"ticked and continued", true, true, true, 0},
        {"cancel", false, false, false, 1},
        {"ticked and cancelled", true, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        Recorder recorder([&](CDialog* d) {
            seen = Look(d);
            if (c.tick)
                CheckBox(d)->click();
            (c.pressContinue ? ContinueButton(d) : CancelButton(d))->click();
        });
        int keep = 1;
        EXPECT_EQ(CQNCDMsgDlg::ShowQuestionContinue(nullptr, "Write the disc?", &keep), c.result);
        EXPECT_EQ(seen.title, "Question");
        EXPECT_EQ(seen.message, "Write the disc?");
        EXPECT_TRUE(seen.checkBox);
        EXPECT_FALSE(seen.ok);
        EXPECT_TRUE(seen.continueButton);
        EXPECT_TRUE(seen.cancel);
        EXPECT_EQ(keep, c.keepAfter);
    }
}

TEST(CDMsgDlg, ContinueQuestionWithoutKeepShowingValue)
{
    bool checkBoxShown = true;
    Recorder recorder([&](CDialog* d) {
        checkBoxShown = CheckBox(d)->isVisible();
        ContinueButton(d)->click();
    });
    EXPECT_TRUE(CQNCDMsgDlg::ShowQuestionContinue(nullptr, "Go on?", nullptr));
    EXPECT_FALSE(checkBoxShown);
}

TEST(CDMsgDlg, DoModalContinueEndsWithTheButtonsCodes)
{
    for (const bool pressContinue : {true, false}) {
        SCOPED_TRACE(pressContinue);
        CQNCDMsgDlg dialog(nullptr, CQNCDMsgDlg::kQuestionCaption, "Proceed?", nullptr, 0);
        Recorder recorder([&](CDialog* d) { (pressContinue ? ContinueButton(d) : CancelButton(d))->click(); });
        EXPECT_EQ(dialog.DoModalContinue(), pressContinue ? IDOK : IDCANCEL);
        EXPECT_TRUE(dialog.IsContinueMode());
        EXPECT_EQ(QString(dialog.GetMessageText()), "Proceed?") << "the message read back is unchanged";
        EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
    }
}

// ---------------------------------------------------------------------------
// The properties dialog

QTabWidget* Tabs(CDialog* d) { return Control<QTabWidget>(d, CQNCDPropDlg::kTabId); }
QWidget* Page(CDialog* d, int nID) { return Control<QWidget>(d, nID); }

TEST(CDPropDlg, TheTabsShowTheirPages)
{
    struct Step
    {
        int tab;
        bool firstShown;
        bool secondShown;
    };
    std::vector<Step> seen;
    Recorder recorder([&](CDialog* d) {
        const auto look = [&](int tab) {
            seen.push_back({tab, !Page(d, CQNCDPropDlg::kFirstPageId)->isHidden(),
                            !Page(d, CQNCDPropDlg::kSecondPageId)->isHidden()});
        };
        look(Tabs(d)->currentIndex());
        Tabs(d)->setCurrentIndex(1);
        look(1);
        // A third tab changes nothing.
        Tabs(d)->addTab(new QWidget, "Extra");
        Tabs(d)->setCurrentIndex(2);
        look(2);
        Tabs(d)->setCurrentIndex(0);
        look(0);
        d->EndDialog(IDCANCEL);
    });
    CQNCDPropDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].tab, 0);
    EXPECT_TRUE(seen[0].firstShown && !seen[0].secondShown) << "the first page after initialisation";
    EXPECT_TRUE(!seen[1].firstShown && seen[1].secondShown);
    EXPECT_TRUE(!seen[2].firstShown && seen[2].secondShown) << "as the second tab left them";
    EXPECT_TRUE(seen[3].firstShown && !seen[3].secondShown);
}

TEST(CDPropDlg, TheNineFieldsAreExchangedWithTheirEdits)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        CQNCDPropDlg dialog;
        for (int i = 0; i < CQNCDPropDlg::kFieldCount; ++i)
            dialog.SetField(i, CString(QStringLiteral("field %1").arg(i).toUtf8().constData()));
        QStringList loaded;
        Recorder recorder([&](CDialog* d) {
            for (int i = 0; i < CQNCDPropDlg::kFieldCount; ++i) {
                QLineEdit* edit = Control<QLineEdit>(d, CQNCDPropDlg::kFirstFieldId + i);
                loaded << edit->text();
                edit->setText(QStringLiteral("typed %1").arg(i));
            }
            QDialogButtonBox* box = d->GetQDialog()->findChild<QDialogButtonBox*>();
            box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        EXPECT_EQ(dialog.DoModal(), ok ? IDOK : IDCANCEL);
        ASSERT_EQ(loaded.size(), CQNCDPropDlg::kFieldCount);
        for (int i = 0; i < CQNCDPropDlg::kFieldCount; ++i) {
            EXPECT_EQ(loaded[i], QStringLiteral("field %1").arg(i));
            EXPECT_EQ(QString(dialog.GetField(i)), QStringLiteral("%1 %2").arg(ok ? "typed" : "field").arg(i));
        }
    }
}

} // namespace
} // namespace qn
