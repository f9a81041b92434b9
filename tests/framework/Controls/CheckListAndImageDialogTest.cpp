// The check list box (row indexes, checked counts, flags, silent changes)
// and the missing-image question run through the modal seam.
#include "Mac/MacMFC/Controls/CheckScrollListBox.h"
#include "Mac/MacMFC/Controls/ImageAssociateNotFoundDlg.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Window/ControlID.h"

#include "../DialogTestSupport.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace qn {
namespace {

class CheckListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        box.Attach(&widget);
        for (const char* text : {"Flute", "Oboe", "Clarinet"})
            box.AddString(text);
    }
    void TearDown() override { box.Detach(); }

    QListWidget widget;
    CCheckScrollListBox box;
};

TEST_F(CheckListTest, InsertedRowsShowUncheckedBoxes)
{
    EXPECT_EQ(box.InsertString(-1, "Bassoon"), 3);   // the hook gets the real row
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(widget.item(row)->data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    }
    EXPECT_EQ(box.GetCheckedCount(), 0);
}

TEST_F(CheckListTest, RowsOutsideTheListAnswerFalse)
{
    for (int row : {-1, 3, 99}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(box.SetChecked(row, true));
        EXPECT_FALSE(box.GetChecked(row));
        EXPECT_FALSE(box.SetEnabled(row, false));
        EXPECT_FALSE(box.GetEnabled(row));
        EXPECT_FALSE(box.SetCheckEnabled(row, true));
        EXPECT_FALSE(box.GetCheckEnabled(row));
        EXPECT_FALSE(box.SetItemFlag(Qt::ItemIsEditable, row, true));
        EXPECT_FALSE(box.GetItemFlag(Qt::ItemIsEnabled, row));
    }
    EXPECT_EQ(box.GetCheckedCount(), 0);
}

TEST_F(CheckListTest, ChecksAndFlagsChangeSilently)
{
    QSignalSpy changed(widget.model(), &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(box.SetChecked(0, true));
    EXPECT_TRUE(box.SetChecked(2, true));
    EXPECT_EQ(box.GetCheckedCount(), 2);
    EXPECT_TRUE(box.SetCheckEnabled(2, false));
    EXPECT_FALSE(box.GetCheckEnabled(2));
    EXPECT_TRUE(box.GetChecked(2));   // the state stays
    EXPECT_EQ(box.GetCheckedCount(), 2);
    EXPECT_TRUE(box.SetEnabled(1, false));
    EXPECT_FALSE(box.GetEnabled(1));
    EXPECT_TRUE(box.GetEnabled(0));
    EXPECT_TRUE(box.GetItemFlag(Qt::ItemIsEnabled | Qt::ItemIsEditable, 0));
    EXPECT_TRUE(box.SetChecked(0, false));
    EXPECT_EQ(box.GetCheckedCount(), 1);
    EXPECT_EQ(changed.count(), 0);
}

Ui::CImageAssociateNotFoundDlg& FormOf(CDialog* dialog)
{
    return static_cast<QNQtDialogUIImpl<Ui::CImageAssociateNotFoundDlg>*>(dialog->GetQDialog()->GetUI())->GetForm();
}

TEST(ImageAssociateNotFoundDlg, AnswersTheCheckedOption)
{
    struct Case
    {
        const char* radio;   // null: leave the choice alone
        int option;
    };
    const Case cases[] = {{nullptr, 2}, {"radioButtonSearch", 0}, {"radioButtonOpen", 1}, {"radioButtonIgnore", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio != nullptr ? c.radio : "none");
        CImageAssociateNotFoundDlg dialog;
        EXPECT_EQ(dialog.GetSelectedOption(), 2);
        test::DialogAnswerer answerer([&c](CDialog* running) {
            Ui::CImageAssociateNotFoundDlg& form = FormOf(running);
            EXPECT_EQ(running->GetSafeHwnd()->windowTitle(), "Associated Image File");
            EXPECT_TRUE(form.radioButtonIgnore->isChecked());
            EXPECT_EQ(form.radioButtonOpen->text(), "Open \"View > Associate Image Files\"");
            if (c.radio != nullptr)
                running->GetSafeHwnd()->findChild<QRadioButton*>(c.radio)->setChecked(true);
            form.buttonBox->button(QDialogButtonBox::Ok)->click();
        });
        EXPECT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(dialog.GetSelectedOption(), c.option);
    }
}

} // namespace
} // namespace qn
