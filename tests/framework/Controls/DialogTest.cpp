#include "Mac/MacMFC/Controls/Button.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"

#include "../DialogTestSupport.h"
#include "../WndTestSupport.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <stdexcept>

namespace qn {
namespace {

using test::DialogAnswerer;
using test::SampleForm;

constexpr unsigned int kSampleTemplate = 4711;

// The sample dialog: the edit holds a text member, "bad" fails the save
// with the focus on the edit; the check box's state is a second member.
class SampleDialog : public CDialog
{
public:
    explicit SampleDialog(bool withForm = true, CWnd* parent = nullptr) : CDialog(kSampleTemplate, parent)
    {
        if (withForm)
            DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback(test::SampleFormFunction(this, &formsBuilt));
    }

    void DoDataExchange(CDataExchange* pDX) override
    {
        Ui::SampleDlg& form = SampleForm(this);
        if (!pDX->m_bSaveAndValidate) {
            ++loads;
            if (failLoad)
                throw new CUserException;
            form.valueEdit->setText(text);
            form.check->setChecked(checked);
            return;
        }
        ++saves;
        if (form.valueEdit->text() == QLatin1String("bad")) {
            form.valueEdit->setFocus();
            throw new CUserException;
        }
        text = form.valueEdit->text();
        checked = form.check->isChecked();
    }

    int OnInitDialog() override
    {
        ++inits;
        if (!titleToSet.isEmpty())
            GetSafeHwnd()->setWindowTitle(titleToSet);
        return CDialog::OnInitDialog();
    }

    QString titleToSet;
    QString text = QStringLiteral("initial");
    bool checked = false;
    bool failLoad = false;
    int formsBuilt = 0;
    int inits = 0;
    int loads = 0;
    int saves = 0;
};

// A dialog that ends itself with its own code from a button.
class CustomEndDialog : public SampleDialog
{
public:
    int OnInitDialog() override
    {
        const int result = SampleDialog::OnInitDialog();
        QObject::connect(SampleForm(this).buttonBox->button(QDialogButtonBox::No), &QPushButton::clicked, this,
                         [this] { EndDialog(7); });
        return result;
    }
};

void Click(CDialog* dialog, QDialogButtonBox::StandardButton which)
{
    SampleForm(dialog).buttonBox->button(which)->click();
}

// ---------------------------------------------------------------------------
// The ways a run ends

struct EndPath
{
    const char* name;
    DialogModalAction action;
    int expectedCode;
    bool stored;
};

TEST(DialogModalRun, EachWayOfEndingGivesItsCodeAndOnlyOkStores)
{
    const EndPath paths[] = {
        {"OK", [](CDialog* d) { SampleForm(d).valueEdit->setText("typed"); Click(d, QDialogButtonBox::Ok); }, 1,
         true},
        {"Cancel", [](CDialog* d) { SampleForm(d).valueEdit->setText("typed"); Click(d, QDialogButtonBox::Cancel); },
         2, false},
        {"Escape",
         [](CDialog* d) {
             SampleForm(d).valueEdit->setText("typed");
             QApplication::setActiveWindow(d->GetQDialog());
             SampleForm(d).valueEdit->setFocus();
             QTest::keyClick(SampleForm(d).valueEdit, Qt::Key_Escape);
         },
         2, false},
        {"close", [](CDialog* d) { SampleForm(d).valueEdit->setText("typed"); d->GetQDialog()->close(); }, 2, false},
        {"EndDialog", [](CDialog* d) { d->EndDialog(42); }, 42, false},
    };
    for (const EndPath& path : paths) {
        SCOPED_TRACE(path.name);
        SampleDialog dialog;
        DialogAnswerer answerer(path.action);
        EXPECT_EQ(dialog.DoModal(), path.expectedCode);
        EXPECT_EQ(dialog.text, path.stored ? QStringLiteral("typed") : QStringLiteral("initial"));
        EXPECT_EQ(dialog.GetSafeHwnd(), nullptr) << "the form is gone after the run";
        EXPECT_TRUE(answerer.messages.empty());
    }
}

TEST(DialogModalRun, QtSidePathsDoNotEndTheDialogByThemselves)
{
    SampleDialog dialog;
    bool stillRunning = false;
    DialogAnswerer answerer([&](CDialog* d) {
        // The button box's own signals and QDialog's accept and reject.
        emit SampleForm(d).buttonBox->accepted();
        emit SampleForm(d).buttonBox->rejected();
        d->GetQDialog()->accept();
        d->GetQDialog()->reject();
        stillRunning = d->GetQDialog()->isVisible();
        Click(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_TRUE(stillRunning);
}

TEST(DialogModalRun, CustomEndCodeFromAHandler)
{
    CustomEndDialog dialog;
    DialogAnswerer answerer([](CDialog* d) { Click(d, QDialogButtonBox::No); });
    EXPECT_EQ(dialog.DoModal(), 7);
}

TEST(DialogModalRun, NoButtonHasNoIdentifierAndNoHandler)
{
    SampleDialog dialog;
    bool noButtonUntagged = false;
    bool runningAfterNo = false;
    DialogAnswerer answerer([&](CDialog* d) {
        QPushButton* no = SampleForm(d).buttonBox->button(QDialogButtonBox::No);
        ControlID id{};
        noButtonUntagged = ::qn::GetControlID(no, &id) != 0;
        no->click();
        runningAfterNo = d->GetQDialog()->isVisible();
        Click(d, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_TRUE(noButtonUntagged);
    EXPECT_TRUE(runningAfterNo);
}

TEST(DialogModalRun, StandardButtonsAreTaggedAsPushButtons)
{
    SampleDialog dialog;
    std::vector<int> ids;
    DialogAnswerer answerer([&](CDialog* d) {
        for (auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
            ControlID id{};
            ::qn::GetControlID(SampleForm(d).buttonBox->button(which), &id);
            EXPECT_EQ(id.kind, kControlKindButton);
            ids.push_back(id.id);
        }
        d->EndDialog(2);
    });
    dialog.DoModal();
    EXPECT_EQ(ids, (std::vector<int>{1, 2}));
}

TEST(DialogModalRun, FailingValidationKeepsTheDialogOpenWithFocusOnTheControl)
{
    SampleDialog dialog;
    bool openAfterBadOk = false;
    bool editFocused = false;
    DialogAnswerer answerer([&](CDialog* d) {
        QApplication::setActiveWindow(d->GetQDialog());
        SampleForm(d).valueEdit->setText("bad");
        SampleForm(d).check->setFocus();
        Click(d, QDialogButtonBox::Ok);
        openAfterBadOk = d->GetQDialog()->isVisible() && d->GetEndCode() == 2;
        editFocused = QApplication::focusWidget() == SampleForm(d).valueEdit;
        SampleForm(d).valueEdit->setText("good");
        Click(d, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_TRUE(openAfterBadOk);
    EXPECT_TRUE(editFocused);
    EXPECT_EQ(dialog.text, QStringLiteral("good"));
    EXPECT_EQ(dialog.saves, 2);
}

// The sample form exchanged through the data-exchange calls: an integer of
// 1 to 10 and the check box.
class RangeDialog : public CDialog
{
public:
    RangeDialog() : CDialog(kSampleTemplate, nullptr)
    {
        DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback(test::SampleFormFunction(this));
        m_check.SetControlKind(kControlKindCheckBox);
    }

    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, test::kSampleCheckId, m_check);
        DDX_Text(pDX, test::kSampleEditId, value);
        DDV_MinMaxInt(pDX, value, 1, 10);
        DDX_Check(pDX, test::kSampleCheckId, checked);
    }

    int value = 3;
    int checked = 1;
    CButton m_check;
};

TEST(DialogModalRun, OutOfRangeEntryKeepsTheDialogOpenOnTheEdit)
{
    RangeDialog dialog;
    std::vector<bool> openAfterOk;
    bool editFocused = false;
    bool boundDuringRun = false;
    DialogAnswerer answerer([&](CDialog* d) {
        QApplication::setActiveWindow(d->GetQDialog());
        boundDuringRun = dialog.m_check.GetCheck() == 1;
        SampleForm(d).check->setFocus();
        for (const char* text : {"11", "x", "7"}) {
            SampleForm(d).valueEdit->setText(text);
            SampleForm(d).check->setChecked(false);
            Click(d, QDialogButtonBox::Ok);
            openAfterOk.push_back(d->GetQDialog()->isVisible());
            if (openAfterOk.size() == 1)
                editFocused = QApplication::focusWidget() == SampleForm(d).valueEdit;
        }
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(openAfterOk, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(editFocused);
    EXPECT_TRUE(boundDuringRun);
    EXPECT_EQ(dialog.value, 7);
    EXPECT_EQ(dialog.checked, 0);
    EXPECT_EQ(answerer.messages,
              (std::vector<QString>{"Please enter an integer between 1 and 10.", "Please enter an integer"}));
}

TEST(DialogModalRun, FailingInitialExchangeEndsWithMinusOneWithoutRunning)
{
    SampleDialog dialog;
    dialog.failLoad = true;
    bool actionRan = false;
    DialogAnswerer answerer([&](CDialog*) { actionRan = true; });
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_FALSE(actionRan) << "the Qt loop is not entered";
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

TEST(DialogModalRun, LoadsTheMembersIntoTheFormAtStart)
{
    SampleDialog dialog;
    dialog.text = QStringLiteral("shown");
    dialog.checked = true;
    QString seen;
    bool checked = false;
    DialogAnswerer answerer([&](CDialog* d) {
        seen = SampleForm(d).valueEdit->text();
        checked = SampleForm(d).check->isChecked();
        d->EndDialog(2);
    });
    dialog.DoModal();
    EXPECT_EQ(seen, QStringLiteral("shown"));
    EXPECT_TRUE(checked);
}

TEST(DialogModalRun, AFormIsAtLeastAsWideAsItsTitle)
{
    SampleDialog dialog;
    int width = 0;
    int titleWidth = 0;
    DialogAnswerer answerer([&](CDialog* d) {
        QWidget* form = d->GetSafeHwnd();
        width = form->width();
        titleWidth = form->fontMetrics().horizontalAdvance(form->windowTitle());
        d->EndDialog(2);
    });
    // A form that holds little under a long title (as the language
    // settings' choice under its title).
    const QString title = QStringLiteral("Language Settings of a Rather Long Title That Needs Room");
    dialog.titleToSet = title;
    dialog.DoModal();
    EXPECT_GT(width, titleWidth) << "the title bar cuts the title";
}

TEST(DialogModalRun, TwoRunsBuildTwoFormsAndStartWithCancel)
{
    SampleDialog dialog;
    {
        DialogAnswerer answerer([](CDialog* d) { d->EndDialog(5); });
        EXPECT_EQ(dialog.DoModal(), 5);
    }
    int codeAtStart = 0;
    {
        DialogAnswerer answerer([&](CDialog* d) {
            codeAtStart = d->GetEndCode();
            d->GetQDialog()->close();
        });
        EXPECT_EQ(dialog.DoModal(), 2);
    }
    EXPECT_EQ(codeAtStart, 2);
    EXPECT_EQ(dialog.formsBuilt, 2);
    EXPECT_EQ(dialog.inits, 2);
}

TEST(DialogModalRun, MouseLockIsHeldDuringTheRunAndGivenBack)
{
    SampleDialog dialog;
    CWnd* lockDuringRun = nullptr;
    DialogAnswerer answerer([&](CDialog* d) {
        lockDuringRun = CCmdTarget::m_pMac_MouseLocker;
        d->EndDialog(2);
    });
    CCmdTarget::m_pMac_MouseLocker = nullptr;
    dialog.DoModal();
    EXPECT_EQ(lockDuringRun, &dialog);
    EXPECT_EQ(CCmdTarget::m_pMac_MouseLocker, nullptr);
}

// ---------------------------------------------------------------------------
// Runs that show no form

TEST(DialogModalRun, WithoutCreationFunctionSaysItHasNoFormAndCancels)
{
    SampleDialog dialog(false);
    DialogAnswerer answerer([](CDialog*) {});
    EXPECT_EQ(dialog.DoModal(), 2);
    ASSERT_EQ(answerer.messages.size(), 1u);
    EXPECT_EQ(answerer.messages[0], QString::fromUtf8(kNoFormMessage));
}

TEST(DialogModalRun, WithoutTemplateCancelsWithoutBuildingAForm)
{
    class BareDialog : public CDialog
    {
    public:
        explicit BareDialog(bool withForm)
        {
            if (withForm)
                DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback(test::SampleFormFunction(this, &built));
        }
        int built = 0;
    };
    BareDialog registered(true);
    DialogAnswerer answerer([](CDialog*) {});
    EXPECT_EQ(registered.DoModal(), 2);
    EXPECT_EQ(registered.built, 0);
    EXPECT_TRUE(answerer.messages.empty());

    BareDialog unregistered(false);
    EXPECT_EQ(unregistered.DoModal(), 2);
    EXPECT_EQ(answerer.messages.size(), 1u) << "the missing form is reported first";
}

TEST(DialogModalRun, CreationFunctionWithoutWidgetCancels)
{
    SampleDialog dialog(false);
    dialog.DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([]() -> QNQtDialog* { return nullptr; });
    DialogAnswerer answerer([](CDialog*) {});
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(dialog.inits, 0);
}

TEST(DialogModalRun, EmptyCreationFunctionThrowsAndGivesTheMouseLockBack)
{
    SampleDialog dialog(false);
    dialog.DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback({});
    CCmdTarget::m_pMac_MouseLocker = nullptr;
    DialogAnswerer answerer([](CDialog*) {});
    EXPECT_THROW(dialog.DoModal(), std::bad_function_call);
    EXPECT_EQ(CCmdTarget::m_pMac_MouseLocker, nullptr);
}

TEST(DialogModalRun, AnEndCodeFromTheSeamShowsNothing)
{
    SampleDialog dialog;
    ScopedModalAnswerer answerer([](const ModalRequest& request) -> QVariant {
        EXPECT_EQ(request.kind, ModalRequest::Kind::Dialog);
        EXPECT_EQ(request.text, QStringLiteral("CDialog"));
        return 1;
    });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.formsBuilt, 0);
}

// ---------------------------------------------------------------------------
// Registry, live dialogs, size, modeless

TEST(DialogRegistry, KeysAreNewForEachDialogAndGoWithIt)
{
    unsigned int first = 0;
    {
        SampleDialog dialog;
        first = dialog.GetHelpID();
        EXPECT_TRUE(CDialog::HasCreationFunction(first));
        SampleDialog second;
        EXPECT_GT(second.GetHelpID(), first);
    }
    EXPECT_FALSE(CDialog::HasCreationFunction(first));
    SampleDialog later;
    EXPECT_GT(later.GetHelpID(), first + 1) << "keys are never reused";
}

// Keys come from a counter; template and help identifiers are numbers of
// their own.  A dialog whose identifier equals another dialog's key never
// reaches that dialog's creation function, nor takes it away when it goes.
TEST(DialogRegistry, IdentifiersThatEqualAnotherDialogsKeyStayApart)
{
    SampleDialog registered;
    const unsigned int key = registered.GetHelpID();
    ASSERT_LE(key, 0xFFFFu);
    {
        CDialog byTemplate(key, nullptr);
        EXPECT_EQ(byTemplate.GetHelpID(), key);
        DialogAnswerer answerer([](CDialog* d) { d->EndDialog(1); });
        EXPECT_EQ(byTemplate.DoModal(), 2);
        ASSERT_EQ(answerer.messages.size(), 1u);
        EXPECT_EQ(answerer.messages[0], QString::fromUtf8(kNoFormMessage));
        EXPECT_EQ(registered.formsBuilt, 0);

        SampleDialog other;
        other.SetHelpID(key);  // the help context only
        EXPECT_EQ(other.DoModal(), 1);
        EXPECT_EQ(other.formsBuilt, 1);
        EXPECT_EQ(registered.formsBuilt, 0);
    }
    EXPECT_TRUE(CDialog::HasCreationFunction(key));
    DialogAnswerer answerer([](CDialog* d) { d->EndDialog(1); });
    EXPECT_EQ(registered.DoModal(), 1);
    EXPECT_EQ(registered.formsBuilt, 1);
}

TEST(DialogRegistry, ASecondRegistrationReplacesTheFirst)
{
    int replacementBuilt = 0;
    SampleDialog dialog;
    const unsigned int firstKey = dialog.GetHelpID();
    dialog.DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback(test::SampleFormFunction(&dialog, &replacementBuilt));
    EXPECT_FALSE(CDialog::HasCreationFunction(firstKey));
    EXPECT_GT(dialog.GetHelpID(), firstKey);
    DialogAnswerer answerer([](CDialog* d) { d->EndDialog(2); });
    dialog.DoModal();
    EXPECT_EQ(replacementBuilt, 1);
    EXPECT_EQ(dialog.formsBuilt, 0);
}

TEST(DialogRegistry, ConstructorsSetTemplateAndHelpIdentifiers)
{
    CDialog byId(0x12345u, nullptr);
    EXPECT_EQ(byId.GetHelpID(), 0x12345u);
    CDialog byParent(static_cast<CWnd*>(nullptr));
    EXPECT_EQ(byParent.GetHelpID(), 0xFFFFFFFFu);
    CDialog byName(reinterpret_cast<const char*>(std::uintptr_t{300}), nullptr);
    EXPECT_EQ(byName.GetHelpID(), 300u);
    CDialog byText("NAMED", nullptr);
    EXPECT_EQ(byText.GetHelpID(), 0u);
    EXPECT_EQ(byId.OnHelpHitTest(0, 0), 0x12345 + 0x20000);
    EXPECT_EQ(byText.OnHelpHitTest(0, 0), 0);
    EXPECT_EQ(byText.OnCommandHelp(0, 0), 0);
    EXPECT_EQ(byId.OnCommandHelp(0, 0), 1);
}

TEST(DialogRegistry, LiveDialogsAreListedInConstructionOrder)
{
    auto listed = [] {
        std::vector<CDialog*> all;
        for (CDialog* d = CDialog::GetFirstDialog(); d != nullptr; d = d->GetNextDialog())
            all.push_back(d);
        return all;
    };
    const std::vector<CDialog*> before = listed();
    auto a = std::make_unique<CDialog>();
    auto b = std::make_unique<CDialog>();
    auto c = std::make_unique<CDialog>();
    std::vector<CDialog*> expected = before;
    expected.insert(expected.end(), {a.get(), b.get(), c.get()});
    EXPECT_EQ(listed(), expected);
    b.reset();
    expected.erase(expected.end() - 2);
    EXPECT_EQ(listed(), expected);
}

TEST(DialogSize, FixedWidthAndFreeHeight)
{
    SampleDialog dialog;
    dialog.SetSizeConstraint(CDialog::kFixed, CDialog::kNone);
    QSize minimum;
    QSize maximum;
    int width = 0;
    DialogAnswerer answerer([&](CDialog* d) {
        minimum = d->GetQDialog()->minimumSize();
        maximum = d->GetQDialog()->maximumSize();
        width = d->GetQDialog()->width();
        d->EndDialog(2);
    });
    dialog.DoModal();
    EXPECT_EQ(minimum.width(), width);
    EXPECT_EQ(maximum.width(), width);
    EXPECT_EQ(maximum.height(), QWIDGETSIZE_MAX);
}

TEST(DialogSize, MinimumAndMaximumConstraints)
{
    SampleDialog dialog;
    dialog.SetSizeConstraint(CDialog::kMinimum, CDialog::kMaximum);
    QSize minimum;
    QSize maximum;
    QSize size;
    DialogAnswerer answerer([&](CDialog* d) {
        minimum = d->GetQDialog()->minimumSize();
        maximum = d->GetQDialog()->maximumSize();
        size = d->GetQDialog()->size();
        d->EndDialog(2);
    });
    dialog.DoModal();
    EXPECT_EQ(minimum.width(), size.width());
    EXPECT_EQ(maximum.width(), QWIDGETSIZE_MAX);
    EXPECT_EQ(maximum.height(), size.height());
}

TEST(DialogModeless, CreateBuildsAndInitialisesTheForm)
{
    SampleDialog dialog;
    ASSERT_EQ(dialog.Create(kSampleTemplate), 1);
    ASSERT_NE(dialog.GetQDialog(), nullptr);
    EXPECT_EQ(CWnd::FromHandle(dialog.GetSafeHwnd()), &dialog);
    EXPECT_EQ(dialog.inits, 1);
    EXPECT_EQ(SampleForm(&dialog).valueEdit->text(), QStringLiteral("initial"));
    dialog.DestroyWindow();
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
    test::FlushDeferredDeletes();

    SampleDialog unregistered(false);
    DialogAnswerer answerer;
    EXPECT_EQ(unregistered.Create(kSampleTemplate), 0);
    EXPECT_EQ(answerer.messages.size(), 1u);
}

// ---------------------------------------------------------------------------
// Routing

class RoutingTarget : public CWnd
{
public:
    int OnCmdMsg(unsigned int nID, int nCode, void*, AFX_CMDHANDLERINFO*) override
    {
        asked.push_back({nID, nCode});
        return 1;
    }
    std::vector<std::pair<unsigned int, int>> asked;
};

TEST(DialogRouting, OnlyCommandsInTheAppRangeGoToTheParent)
{
    RoutingTarget parent;
    CDialog dialog(1u, &parent);
    EXPECT_EQ(dialog.OnCmdMsg(0x8000, 0, nullptr, nullptr), 1);
    EXPECT_EQ(dialog.OnCmdMsg(0xEFFF, -1, nullptr, nullptr), 1);
    EXPECT_EQ(dialog.OnCmdMsg(0x7FFF, 0, nullptr, nullptr), 0);
    EXPECT_EQ(dialog.OnCmdMsg(0xF000, 0, nullptr, nullptr), 0);
    EXPECT_EQ(dialog.OnCmdMsg(0x8000, 5, nullptr, nullptr), 0);
    EXPECT_EQ(parent.asked, (std::vector<std::pair<unsigned int, int>>{{0x8000, 0}, {0xEFFF, -1}}));
}

} // namespace
} // namespace qn

namespace qn {
namespace {

// A form that counts its instances and can fail while it is built.
struct CountedForm
{
    static int alive;
    static bool failSetup;
    QLabel* caption = nullptr;

    CountedForm() { ++alive; }
    ~CountedForm() { --alive; }
    void setupUi(QWidget* form)
    {
        if (failSetup)
            throw std::runtime_error("form failed");
        caption = new QLabel(QStringLiteral("caption"), form);
    }
};
int CountedForm::alive = 0;
bool CountedForm::failSetup = false;

TEST(DialogForms, FormWidgetsOwnTheirFormObject)
{
    {
        QNQtFormWidget panel(new QNQtUIImpl<CountedForm>, nullptr);
        auto* ui = static_cast<QNQtUIImpl<CountedForm>*>(panel.GetUI());
        EXPECT_EQ(ui->GetForm().caption->parentWidget(), &panel);
        EXPECT_EQ(CountedForm::alive, 1);
    }
    EXPECT_EQ(CountedForm::alive, 0);

    CountedForm::failSetup = true;
    EXPECT_THROW(QNQtFormWidget(new QNQtUIImpl<CountedForm>, nullptr), std::runtime_error);
    EXPECT_THROW(QNQtDialog(new QNQtDialogUIImpl<CountedForm>, nullptr, nullptr), std::runtime_error);
    CountedForm::failSetup = false;
    EXPECT_EQ(CountedForm::alive, 0) << "a form that failed to build is not leaked";
}

TEST(DialogForms, DialogWidgetHasNoHelpButtonAndFindsItsButtonBox)
{
    QNQtDialog dialog(new QNQtDialogUIImpl<Ui::SampleDlg>, nullptr, nullptr);
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_NE(dialog.GetUI()->GetButtonBox(), nullptr);
    QNQtDialog plain(new QNQtDialogUIImpl<CountedForm>, nullptr, nullptr);
    EXPECT_EQ(plain.GetUI()->GetButtonBox(), nullptr);
}

} // namespace
} // namespace qn

namespace qn {
namespace {

TEST(DialogRouting, EscapeInAMultiLineEditIsSwallowedWhileCancelIsEnabled)
{
    QWidget form;
    auto* edit = new QLineEdit(&form);
    auto* cancel = new QPushButton(&form);
    CWnd::SetControlID(edit, 30, 0);
    CWnd::SetControlID(cancel, IDCANCEL, 0);
    CDialog dialog;
    dialog.Attach(&form);

    tagMSG escape;
    escape.hwnd = edit;
    escape.message = 0x100;
    escape.wParam = 27;
    EXPECT_EQ(dialog.PreTranslateMessage(&escape), 0) << "a single-line edit keeps its Escape";
    ::qn::SetWindowLongA(edit, GWL_STYLE, static_cast<int>(WS_CHILD | 4));
    EXPECT_EQ(dialog.PreTranslateMessage(&escape), 1);
    escape.wParam = 3;
    EXPECT_EQ(dialog.PreTranslateMessage(&escape), 1) << "VK_CANCEL as well";
    escape.wParam = 'A';
    EXPECT_EQ(dialog.PreTranslateMessage(&escape), 0);
    escape.wParam = 27;
    cancel->setEnabled(false);
    EXPECT_EQ(dialog.PreTranslateMessage(&escape), 0) << "with Cancel disabled the key goes on";
    dialog.Detach();
}

} // namespace
} // namespace qn

namespace Ui {

// A form whose button box holds every standard button of interest.
class AllButtonsDlg
{
public:
    QDialogButtonBox* buttonBox = nullptr;
    void setupUi(QWidget* form)
    {
        buttonBox = new QDialogButtonBox(form);
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close
                                      | QDialogButtonBox::Abort | QDialogButtonBox::Retry
                                      | QDialogButtonBox::Ignore | QDialogButtonBox::Yes | QDialogButtonBox::No
                                      | QDialogButtonBox::Help);
    }
};

} // namespace Ui

namespace qn {
namespace {

class AllButtonsDialog : public CDialog
{
public:
    AllButtonsDialog() : CDialog(77u, nullptr)
    {
        DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
            return new QNQtDialog(new QNQtDialogUIImpl<Ui::AllButtonsDlg>, MainWindowIfNull(nullptr), this);
        });
    }
    void OnClose() override
    {
        ++closes;
        CDialog::OnClose();
    }
    int closes = 0;
};

TEST(DialogModalRun, StandardButtonTableAndTheCloseButton)
{
    const struct
    {
        QDialogButtonBox::StandardButton button;
        int id;
    } expected[] = {
        {QDialogButtonBox::Ok, 1},     {QDialogButtonBox::Cancel, 2}, {QDialogButtonBox::Close, 8},
        {QDialogButtonBox::Abort, 3},  {QDialogButtonBox::Retry, 4},  {QDialogButtonBox::Ignore, 5},
        {QDialogButtonBox::Yes, 6},    {QDialogButtonBox::No, 0},     {QDialogButtonBox::Help, 0},
    };
    AllButtonsDialog dialog;
    std::vector<int> ids;
    DialogAnswerer answerer([&](CDialog* d) {
        QDialogButtonBox* box = d->GetQDialog()->findChild<QDialogButtonBox*>();
        for (const auto& row : expected) {
            ControlID id{0, 0};
            ::qn::GetControlID(box->button(row.button), &id);
            ids.push_back(id.id);
        }
        box->button(QDialogButtonBox::Close)->click();
    });
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 8, 3, 4, 5, 6, 0, 0}));
    EXPECT_EQ(dialog.closes, 1) << "the Close button reaches the derived handler";
}

} // namespace
} // namespace qn
