// The step-through dialog base on a score window: the step buttons follow
// the editing context's place, a step with changes not applied asks, applies
// or discards as setting 769 says, and the list-cell editing of its base
// finds cells by tab stops and lays its controls over them.
#include "../ScoreViewTestSupport.h"

#include "Mac/MacMFC/Controls/CheckScrollListBox.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"
#include "UI/Dialogs/EMFPrevNextDialog.h"

#include <QtGui/QCursor>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <string>

namespace Ui {

struct StepTestDialog
{
    QVBoxLayout* layout = nullptr;
    QListWidget* list = nullptr;
    QLineEdit* edit = nullptr;
    QComboBox* combo = nullptr;
    qn::QNQtSpinBox* spin = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog)
    {
        dialog->resize(400, 300);
        layout = new QVBoxLayout(dialog);
        list = new QListWidget(dialog);
        list->setObjectName(QStringLiteral("list"));
        list->setFixedSize(300, 120);
        layout->addWidget(list);
        edit = new QLineEdit(dialog);
        combo = new QComboBox(dialog);
        spin = new qn::QNQtSpinBox(dialog);
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
        layout->addWidget(buttonBox);
    }
};

} // namespace Ui

namespace qn {
namespace {

using test::App;

constexpr int kList = 1200;
constexpr unsigned int kEdit = 1152;
constexpr unsigned int kCombo = 1136;
constexpr unsigned int kSpin = 2061;

// A dialog of the kind the structure dialogs are: it asks before a step
// and counts what it applies and after which steps it refreshed.
class StepDialog : public CEMFPrevNextDialog
{
public:
    StepDialog() : CEMFPrevNextDialog(9000, nullptr)
    {
        DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
            auto* ui = new QNQtDialogUIImpl<Ui::StepTestDialog>;
            auto* dialog = new QNQtDialog(ui, MainWindowIfNull(nullptr), this);
            const Ui::StepTestDialog& form = ui->GetForm();
            form.layout->insertWidget(1, GetPrevNextWidget());
            SetControlID(form.list, kList, 0);
            SetControlID(form.edit, static_cast<int>(kEdit), kControlKindEdit);
            SetControlID(form.combo, static_cast<int>(kCombo), kControlKindCombo);
            SetControlID(form.spin, static_cast<int>(kSpin), kControlKindSpin);
            return dialog;
        });
    }
    bool PreChangePrevNext() override { return PreChangePrevNextWithAsk(); }
    void OnApply() override
    {
        ++applied;
        m_nChanged = 0;
    }
    void PostChangePrevNext() override { ++refreshed; }
    CString FormatItemString(int row) override { return CString(("row " + std::to_string(row) + " again").c_str()); }
    void DoDataExchange(CDataExchange* pDX) override
    {
        CEMFPrevNextDialog::DoDataExchange(pDX);
        DDX_Control(pDX, kList, m_list);
    }

    QPushButton* Button(const char* name) const
    {
        return GetSafeHwnd()->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    template <class Widget>
    Widget* Form() const
    {
        return GetSafeHwnd()->findChild<Widget*>();
    }

    int applied = 0;
    int refreshed = 0;
    CScrollListBox m_list;
};

std::vector<char> ScoreOfSystems(int systems)
{
    test::ChunkScore s(systems);
    s.score().RearrangePages(&s.part());
    return test::SaveBytes(s.score());
}

class EMFPrevNextDialogTest : public test::ScoreWindowFixture
{
protected:
    void TearDown() override
    {
        App()->SetPropertyValue_int(CEMFPrevNextDialog::kStepAnswerSetting, 0);
        test::ScoreWindowFixture::TearDown();
    }
};

std::string Enabled(const StepDialog& dialog)
{
    std::string enabled;
    for (const char* name : {"btnPrevPart", "btnPrevPage", "btnPrevSystem", "btnNextSystem", "btnNextPage", "btnNextPart"})
        enabled += dialog.Button(name)->isEnabled() ? "1" : "0";
    return enabled;
}

TEST_F(EMFPrevNextDialogTest, TheButtonsFollowThePlaceOfTheContext)
{
    CQuillatone4View* view = OpenBytes(ScoreOfSystems(3));
    ASSERT_NE(view, nullptr);
    CScoreContext* context = view->GetScoreContext();
    ASSERT_EQ(context->GetNumberOfPagesInScore(), 1) << "three lines on one page";
    StepDialog dialog;
    dialog.m_pScoreContext = context;
    ASSERT_TRUE(dialog.Create(9000, nullptr));
    EXPECT_EQ(dialog.GetPrevNextWidget()->objectName().toStdString(), "CEMFPrevNextWidget");
    EXPECT_EQ(dialog.Button("btnNextSystem")->text().toStdString(), "Next System >>");
    // The first line: nothing before it.
    EXPECT_EQ(Enabled(dialog), "000100");
    dialog.Button("btnNextSystem")->click();
    EXPECT_EQ(context->GetCurrentSystemIndex(), 1);
    EXPECT_EQ(Enabled(dialog), "001100");
    dialog.Button("btnNextSystem")->click();
    EXPECT_EQ(context->GetCurrentSystemIndex(), 2);
    EXPECT_EQ(Enabled(dialog), "001000") << "the last line: nothing after it";
    dialog.Button("btnPrevSystem")->click();
    EXPECT_EQ(context->GetCurrentSystemIndex(), 1);
    EXPECT_EQ(dialog.refreshed, 3);
    dialog.EnablePrevNextBtns(false);
    EXPECT_EQ(Enabled(dialog), "000000");
    // Without a context nothing moves and nothing is refreshed.
    dialog.m_pScoreContext = nullptr;
    dialog.OnNextSystem();
    EXPECT_EQ(context->GetCurrentSystemIndex(), 1);
    EXPECT_EQ(dialog.refreshed, 3);
    EXPECT_EQ(Enabled(dialog), "000000");
    dialog.DestroyWindow();
}

TEST_F(EMFPrevNextDialogTest, AStepWithChangesAppliesDiscardsOrAsksAsSetting769Says)
{
    CQuillatone4View* view = OpenBytes(ScoreOfSystems(3));
    ASSERT_NE(view, nullptr);
    CScoreContext* context = view->GetScoreContext();
    const struct
    {
        const char* name;
        int changed;
        int setting;
        int answer;   // 0: no question expected
        bool ticked;
        bool moved;
        int applied;
        int changedAfter;
        int settingAfter;
    } cases[] = {
        {"nothing to apply", 0, 0, 0, false, true, 0, 0, 0},
        {"apply, ticked", 1, 0, IDYES, true, true, 1, 0, 1},
        {"apply once", 1, 0, IDYES, false, true, 1, 0, 0},
        {"discard, ticked", 1, 0, IDNO, true, true, 0, 0, 2},
        {"discard once", 1, 0, IDNO, false, true, 0, 0, 0},
        {"cancel", 1, 0, IDCANCEL, true, false, 0, 1, 0},
        {"always apply", 1, 1, 0, false, true, 1, 0, 1},
        {"always discard", 1, 2, 0, false, true, 0, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        context->ChangeToPrevSystem();
        context->ChangeToPrevSystem();
        ASSERT_EQ(context->GetCurrentSystemIndex(), 0);
        App()->SetPropertyValue_int(CEMFPrevNextDialog::kStepAnswerSetting, c.setting);
        StepDialog dialog;
        dialog.m_pScoreContext = context;
        ASSERT_TRUE(dialog.Create(9000, nullptr));
        dialog.m_nChanged = c.changed;
        std::vector<std::string> asked;
        {
            ScopedModalAnswerer answerer([&](const ModalRequest& request) -> QVariant {
                asked.push_back(request.text.toStdString());
                const QVariantList detail = request.detail.toList();
                // The check text, its state, then the three labels.
                EXPECT_EQ(detail.size(), 5);
                if (detail.size() == 5) {
                    EXPECT_EQ(detail.at(2).toString().toStdString(), "Apply");
                    EXPECT_EQ(detail.at(3).toString().toStdString(), "Discard");
                    EXPECT_EQ(detail.at(4).toString().toStdString(), "Cancel");
                }
                return QVariantList{c.answer, c.ticked};
            });
            dialog.Button("btnNextSystem")->click();
        }
        EXPECT_EQ(asked.size(), c.answer != 0 ? 1u : 0u);
        if (!asked.empty()) {
            EXPECT_EQ(asked[0].rfind("Some changes were done.", 0), 0u) << asked[0];
        }
        EXPECT_EQ(context->GetCurrentSystemIndex(), c.moved ? 1 : 0);
        EXPECT_EQ(dialog.applied, c.applied);
        EXPECT_EQ(dialog.m_nChanged, c.changedAfter);
        EXPECT_EQ(App()->GetPropertyValue_int(CEMFPrevNextDialog::kStepAnswerSetting), c.settingAfter);
        dialog.DestroyWindow();
    }
}

// A dialog with its list box of three rows divided at 100 and 200.
class ListCellTest : public EMFPrevNextDialogTest
{
protected:
    void SetUp() override
    {
        EMFPrevNextDialogTest::SetUp();
        ASSERT_TRUE(dialog.Create(9000, nullptr));
        dialog.GetSafeHwnd()->show();
        list = dialog.Form<QListWidget>();
        ASSERT_NE(list, nullptr);
        for (const char* row : {"a\tb\tc", "d\te\tf", "g\th\ti"})
            dialog.m_list.AddString(row);
        const int stops[] = {100, 200};
        dialog.m_list.SetTabStops(2, stops);
        dialog.m_list.SetCurSel(1);
    }
    void TearDown() override
    {
        dialog.DestroyWindow();
        EMFPrevNextDialogTest::TearDown();
    }
    // The list box's point in the dialog.
    QPoint InDialog(int x, int y) const { return list->mapTo(dialog.GetSafeHwnd(), QPoint(x, y)); }

    StepDialog dialog;
    QListWidget* list = nullptr;
};

TEST_F(ListCellTest, TheMouseOrAColumnNumberFindsACellBetweenTabStops)
{
    CRect row(0, 0, 0, 0);
    ASSERT_EQ(dialog.m_list.GetItemRect(1, &row), 0);
    const QPoint offset = list->viewport()->mapTo(list, QPoint(0, 0));
    const struct
    {
        const char* name;
        bool byMouse;
        int x;   // the mouse in the list box, or the column asked for
        int column;
        int left;
        int right;   // -1: the row's right edge
    } cases[] = {
        {"mouse in the middle column", true, 150, 1, 100, 200},
        {"mouse past the last stop", true, 250, 2, 200, -1},
        {"mouse in the first column", true, 20, 0, 0, 100},
        {"column 0", false, 0, 0, 0, 100},
        {"column 1", false, 1, 1, 100, 200},
        {"a column past the stops", false, 7, 2, 200, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPoint cell(c.byMouse ? 9 : c.x, 9);
        if (c.byMouse)
            QCursor::setPos(list->mapToGlobal(QPoint(c.x, row.top + offset.y() + 2)));
        CRect rect(0, 0, 0, 0);
        EXPECT_EQ(dialog.GetListCell(&dialog.m_list, nullptr, cell, rect, c.byMouse), c.column);
        const int right = c.right < 0 ? static_cast<int>(row.right) : c.right;
        const QPoint topLeft = list->mapTo(dialog.GetSafeHwnd(), QPoint(c.left, row.top));
        EXPECT_EQ(rect.left, topLeft.x());
        EXPECT_EQ(rect.top, topLeft.y());
        EXPECT_EQ(rect.Width(), right - c.left);
        EXPECT_EQ(rect.Height(), row.Height());
        EXPECT_EQ(cell, c.byMouse ? CPoint(c.column, 1) : CPoint(c.x, 9));
    }
    // No row selected: no cell.
    dialog.m_list.SetCurSel(-1);
    CPoint cell(0, 0);
    CRect rect(0, 0, 0, 0);
    EXPECT_EQ(dialog.GetListCell(&dialog.m_list, nullptr, cell, rect, false), -1);
}

TEST_F(ListCellTest, AnEditLiesOverItsCellAndItsEndRewritesTheRow)
{
    CPoint cell(1, 0);
    CRect rect(0, 0, 0, 0);
    ASSERT_EQ(dialog.GetListCell(&dialog.m_list, nullptr, cell, rect, false), 1);
    CWnd* editControl = dialog.GetDlgItem(static_cast<int>(kEdit));
    ASSERT_NE(editControl, nullptr);
    auto* line = qobject_cast<QLineEdit*>(editControl->GetSafeHwnd());
    ASSERT_NE(line, nullptr);
    line->setText("words");
    line->hide();
    dialog.BeginListEdit(&dialog.m_list, kEdit, rect);
    EXPECT_TRUE(line->isVisible());
    // Over the cell, three pixels taller.
    const QPoint at = line->parentWidget()->mapTo(dialog.GetSafeHwnd(), line->geometry().topLeft());
    EXPECT_EQ(at, QPoint(rect.left, rect.top));
    EXPECT_EQ(line->width(), rect.Width());
    EXPECT_EQ(line->height(), rect.Height() + 3);
    EXPECT_EQ(line->selectedText().toStdString(), "words");

    dialog.m_list.m_rectEdit = CRect(1, 2, 3, 4);
    dialog.m_list.SetCurSel(1);
    dialog.EndListEdit(&dialog.m_list, kEdit, CPoint(1, 1));
    EXPECT_FALSE(line->isVisible());
    ASSERT_EQ(dialog.m_list.GetCount(), 3);
    CString text;
    dialog.m_list.GetText(1, text);
    EXPECT_EQ(std::string(text.GetString()), "row 1 again");
    dialog.m_list.GetText(0, text);
    EXPECT_EQ(std::string(text.GetString()), "a\tb\tc");
    EXPECT_TRUE(dialog.m_list.m_rectEdit.IsRectEmpty());

    // A spin control stays shown; a row past the list changes nothing.
    QWidget* spin = dialog.GetDlgItem(static_cast<int>(kSpin))->GetSafeHwnd();
    dialog.BeginListEdit(&dialog.m_list, kSpin, rect);
    EXPECT_TRUE(spin->isVisible());
    dialog.EndListEdit(&dialog.m_list, kSpin, CPoint(0, 7));
    EXPECT_TRUE(spin->isVisible());
    EXPECT_EQ(dialog.m_list.GetCount(), 3);
    // An identifier of no editing kind moves nothing.
    QWidget* combo = dialog.GetDlgItem(static_cast<int>(kCombo))->GetSafeHwnd();
    const QRect before = combo->geometry();
    dialog.BeginListEdit(&dialog.m_list, 1200, rect);
    EXPECT_EQ(combo->geometry(), before);
}

} // namespace
} // namespace qn
