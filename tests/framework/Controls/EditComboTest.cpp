// Edit fields and combo boxes: creation in code, index rules, searches,
// item data that follows its item, silent changes and the owner-drawn form.
#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Controls/Edit.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/ControlID.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <cstring>

namespace qn {
namespace {

// A window whose widget hosts the controls of a test.
class ControlHost : public ::testing::Test
{
protected:
    QWidget host;
    CWnd parent{&host};
};

class ComboTest : public ControlHost
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST, CRect(0, 0, 100, 100), &parent, 7));
        widget = qobject_cast<QComboBox*>(combo.GetSafeHwnd());
        ASSERT_NE(widget, nullptr);
    }

    void Fill(std::initializer_list<const char*> texts)
    {
        for (const char* text : texts)
            combo.AddString(text);
    }

    CComboBox combo;
    QComboBox* widget = nullptr;
};

TEST_F(ComboTest, CreationCutsTheHeightAndAddsStrings)
{
    EXPECT_EQ(widget->height(), 20);
    EXPECT_NE(combo.GetStyle() & CBS_HASSTRINGS, 0u);
    EXPECT_EQ(combo.GetControlKind(), static_cast<unsigned int>(kControlKindCombo));
    EXPECT_EQ(parent.GetDlgItem(7), &combo);
    CComboBox orphan;
    EXPECT_EQ(orphan.CreateMacView(nullptr, CRect(0, 0, 10, 10), 0, nullptr, nullptr), 0);
}

TEST_F(ComboTest, InsertAndDeleteCheckTheirIndexes)
{
    struct Case
    {
        const char* op;
        int index;
        int answer;
        int count;   // afterwards
    };
    // Applied in order to one combo box.
    const Case cases[] = {
        {"insert", 1, -1, 0},  {"insert", -1, -1, 0}, {"insert", 0, 0, 1},  {"insert", 1, 1, 2},
        {"insert", 3, -1, 2},  {"delete", 2, -1, 2},  {"delete", -1, -1, 2}, {"delete", 0, 1, 1},
        {"delete", 0, 0, 0},   {"delete", 5, 0, 0},   // an empty combo box lets every index pass
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.op << " " << c.index);
        const int answer = std::strcmp(c.op, "insert") == 0 ? combo.InsertString(c.index, "x")
                                                            : combo.DeleteString(static_cast<unsigned int>(c.index));
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(combo.GetCount(), c.count);
    }
}

TEST_F(ComboTest, SelectionRules)
{
    Fill({"a", "b", "c"});
    QSignalSpy changed(widget, qOverload<int>(&QComboBox::currentIndexChanged));
    EXPECT_EQ(combo.SetCurSel(2), 2);
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(combo.SetCurSel(3), -1);
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(combo.SetCurSel(-2), -1);
    EXPECT_EQ(combo.SetCurSel(-1), -1);
    EXPECT_EQ(combo.GetCurSel(), -1);
    EXPECT_EQ(changed.count(), 0);
    combo.SetCurSel(1);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(combo.GetCurSel(), -1);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ComboTest, FindStringComparesBytesAfterTheStart)
{
    Fill({"Alto", "alto", "Alto", "Altos"});
    struct Case
    {
        int start;
        const char* text;
        int found;
    };
    const Case cases[] = {
        {-1, "Alto", 0}, {0, "Alto", 2}, {2, "Alto", -1}, {-1, "alto", 1}, {-1, "Alt", -1},
        {-1, "ALTO", -1}, {-2, "Alto", -1}, {-1, nullptr, -1}, {10, "Alto", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(combo.FindString(c.start, c.text), c.found);
    }
}

TEST_F(ComboTest, SelectStringWrapsAround)
{
    Fill({"x", "y", "z"});
    struct Case
    {
        int start;
        const char* text;
        int answer;
        int selection;   // afterwards
    };
    const Case cases[] = {
        {1, "x", 0, 0}, {-1, "z", 2, 2}, {2, "y", 1, 1}, {1, "y", 1, 1},
        {0, "w", -1, 1}, {3, "x", -1, 1}, {-2, "x", -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(combo.SelectString(c.start, c.text), c.answer);
        EXPECT_EQ(combo.GetCurSel(), c.selection);
    }
}

TEST_F(ComboTest, TextsAndBufferSizes)
{
    Fill({"Grün", ""});
    EXPECT_EQ(combo.GetLBTextMaxUtf8Len(0), 5);
    EXPECT_EQ(combo.GetLBTextLen(0), 4);
    EXPECT_EQ(combo.GetLBTextLen(2), -1);
    CString text;
    EXPECT_EQ(combo.GetLBText(0, text), 5);
    EXPECT_STREQ(text.GetString(), "Grün");
    EXPECT_EQ(combo.GetLBText(5, text), -1);
    EXPECT_TRUE(text.IsEmpty());

    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(combo.GetLBText(2, buffer, sizeof buffer), -1);   // index equal to the count
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(combo.GetLBText(0, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "Grün");
    EXPECT_EQ(combo.GetLBText(0, buffer, 4), 2);   // no half of the ü
    EXPECT_STREQ(buffer, "Gr");
    EXPECT_EQ(combo.GetLBText(0, buffer, 0), -1);
}

TEST_F(ComboTest, ItemDataStaysWithItsItem)
{
    Fill({"a", "b", "c"});
    EXPECT_EQ(combo.SetItemData(0, 10), 1);
    EXPECT_EQ(combo.SetItemData(2, 30), 1);
    EXPECT_EQ(combo.GetItemData(1), CComboBox::kNoItemData);   // nothing stored
    combo.InsertString(0, "new");
    EXPECT_EQ(combo.GetItemData(1), 10u);
    EXPECT_EQ(combo.GetItemData(3), 30u);
    combo.DeleteString(1);
    EXPECT_EQ(combo.GetItemData(2), 30u);
    EXPECT_EQ(combo.GetItemData(0), CComboBox::kNoItemData);

    struct Case
    {
        int index;
        int setAnswer;
    };
    for (const Case& c : {Case{-1, -1}, Case{3, -1}, Case{4, -1}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(combo.SetItemData(c.index, 5), c.setAnswer);
        EXPECT_EQ(combo.GetItemData(c.index), CComboBox::kNoItemData);
    }
    int payload = 0;
    EXPECT_EQ(combo.SetItemDataPtr(1, &payload), 1);
    EXPECT_EQ(combo.GetItemDataPtr(1), &payload);
    combo.ResetContent();
    combo.AddString("fresh");
    EXPECT_EQ(combo.GetItemData(0), CComboBox::kNoItemData);
}

TEST_F(ComboTest, HeightOfTheSelectionFieldGrows)
{
    const int before = combo.GetItemHeight(-1);
    EXPECT_EQ(combo.SetItemHeight(-1, 4), 0);
    EXPECT_EQ(combo.GetItemHeight(-1), before + 4);
    combo.SetItemHeight(-1, 4);
    EXPECT_EQ(combo.GetItemHeight(-1), before + 8);
    EXPECT_EQ(combo.SetItemHeight(0, 4), -1);
    EXPECT_EQ(combo.GetItemHeight(0), -1);
}

TEST_F(ComboTest, InertMembersGiveTheirFixedAnswers)
{
    EXPECT_EQ(combo.GetEditSel(), 0xFFFFFFFFu);
    EXPECT_EQ(combo.SetEditSel(0, 1), 0);
    EXPECT_EQ(combo.FindStringExact(-1, "a"), -1);
    EXPECT_EQ(combo.Dir(0, "*"), -1);
    EXPECT_EQ(combo.SetExtendedUI(), -1);
    EXPECT_EQ(combo.GetExtendedUI(), 0);
    EXPECT_EQ(combo.GetTopIndex(), -1);
    EXPECT_EQ(combo.SetTopIndex(0), -1);
    EXPECT_EQ(combo.InitStorage(1, 1), -1);
    EXPECT_EQ(combo.SetDroppedWidth(1), -1);
    EXPECT_EQ(combo.GetDroppedWidth(), -1);
    EXPECT_EQ(combo.GetLocale(), 0u);
    EXPECT_EQ(combo.SetLocale(1), 0u);
    EXPECT_EQ(combo.GetHorizontalExtent(), 0u);
    EXPECT_EQ(combo.LimitText(3), 0);   // no line edit
    EXPECT_EQ(combo.GetDroppedState(), 0);
}

// An entry that counts how often it was asked to insert itself.
class ColourItem : public QNQtComboBoxItem
{
public:
    void InsertSelf(QComboBox* target, int index) const override
    {
        ++inserted;
        target->insertItem(index, QStringLiteral("colour"));
    }
    mutable int inserted = 0;
};

TEST_F(ComboTest, OwnerDrawnItemsInsertThemselves)
{
    combo.ModifyStyle(CBS_HASSTRINGS, 0);
    EXPECT_EQ(combo.InsertString(0, nullptr), -1);
    ColourItem item;
    EXPECT_EQ(combo.InsertString(0, reinterpret_cast<const char*>(&item)), 0);
    EXPECT_EQ(item.inserted, 1);
    EXPECT_EQ(combo.GetItemDataPtr(0), &item);
    CString text;
    combo.GetLBText(0, text);
    EXPECT_STREQ(text.GetString(), "colour");
}

TEST_F(ComboTest, EditableComboFoundByItsKind)
{
    auto* editable = new QComboBox(&host);
    editable->setEditable(true);
    editable->addItems({"one", "two"});
    editable->setCurrentIndex(1);
    CWnd::SetControlID(editable, 30, kControlKindEditCombo);
    auto* found = dynamic_cast<CComboBox*>(parent.GetDlgItem(30));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetControlKind(), static_cast<unsigned int>(kControlKindEditCombo));
    EXPECT_EQ(found->GetCurSel(), -1);   // the stored selection
    EXPECT_EQ(found->LimitText(3), 1);
    EXPECT_EQ(editable->lineEdit()->maxLength(), 3);
    EXPECT_EQ(found->InsertString(2, "three"), 2);
}

TEST_F(ControlHost, EditSelectionWithoutSignals)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(ES_CENTER, CRect(0, 0, 80, 20), &parent, 3));
    auto* line = qobject_cast<QLineEdit*>(edit.GetSafeHwnd());
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->alignment().testFlag(Qt::AlignHCenter));
    line->setText("abcdef");
    QSignalSpy selection(line, &QLineEdit::selectionChanged);

    struct Case
    {
        int start, end;
        QString selected;
    };
    const Case cases[] = {{0, -1, "abcdef"}, {1, 3, "bc"}, {-1, 0, ""}, {2, 6, "cdef"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        edit.SetSel(c.start, c.end);
        EXPECT_EQ(line->selectedText(), c.selected);
    }
    edit.SetSel(static_cast<unsigned int>(1 | (4 << 16)));
    EXPECT_EQ(line->selectedText(), "bcd");
    EXPECT_EQ(selection.count(), 0);

    CEdit unbound;
    unbound.SetSel(0, -1);   // no window: nothing happens
    auto* right = new QLineEdit(&host);
    CWnd::SetControlID(right, 4, 0);
    EXPECT_NE(dynamic_cast<CEdit*>(parent.GetDlgItem(4)), nullptr);
}

} // namespace
} // namespace qn
