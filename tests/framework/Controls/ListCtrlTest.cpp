// The report list: rows and cells, numbers kept as numbers, row values,
// selection iteration and searches.
#include "Mac/MacMFC/Controls/ListCtrl.h"
#include "Mac/MacMFC/Core/String.h"

#include <gtest/gtest.h>

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableWidget>

#include <cstring>
#include <memory>
#include <vector>

namespace qn {
namespace {

class ListCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.setColumnCount(3);
        table.setHorizontalHeaderLabels({"Name", "Count", "Note"});
        list.Attach(&table);
    }
    void TearDown() override { list.Detach(); }

    void AddRows(int count)
    {
        for (int i = 0; i < count; ++i)
            list.InsertItem(list.GetItemCount(), "row");
    }

    QTableWidget table;
    CListCtrl list;
};

TEST_F(ListCtrlTest, InsertingRowsChecksTheIndex)
{
    struct Case
    {
        int row;
        int answer;
        int count;
    };
    const Case cases[] = {{-1, -1, 0}, {1, -1, 0}, {0, 0, 1}, {1, 1, 2}, {0, 0, 3}, {4, -1, 3}, {-2, -1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(list.InsertItem(c.row, "text"), c.answer);
        EXPECT_EQ(list.GetItemCount(), c.count);
    }
    ASSERT_NE(table.item(2, 2), nullptr);   // every column has its cell
    EXPECT_EQ(table.item(2, 2)->text(), "");
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(table.horizontalHeaderItem(1)->text(), "Count");
}

TEST_F(ListCtrlTest, CellTextsAndNumbers)
{
    AddRows(2);
    struct Case
    {
        const char* text;
        QVariant::Type type;
        QString shown;
    };
    const Case cases[] = {{"12", QVariant::Int, "12"}, {"007", QVariant::Int, "7"}, {"-3", QVariant::Int, "-3"},
                          {"1.5", QVariant::String, "1.5"}, {"x12", QVariant::String, "x12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(list.SetItemText(1, 1, c.text));
        EXPECT_EQ(table.item(1, 1)->data(Qt::DisplayRole).type(), c.type);
        EXPECT_STREQ(list.GetItemText(1, 1).GetString(), c.shown.toUtf8().constData());
    }
    EXPECT_FALSE(list.SetItemText(2, 0, "a"));    // equal to the count
    EXPECT_FALSE(list.SetItemText(-1, 0, "a"));
    EXPECT_FALSE(list.SetItemText(0, 3, "a"));    // no such column

    list.SetItemText(0, 2, "Grüße");
    char buffer[6];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(list.GetItemText(0, 2, buffer, sizeof buffer), 4);   // "Grü" and no half of ß
    EXPECT_STREQ(buffer, "Gr\xC3\xBC");
    EXPECT_EQ(list.GetItemText(0, 2, nullptr, 0), 5);   // characters
    LVITEM item;
    item.iItem = 0;
    item.iSubItem = 2;
    ASSERT_TRUE(list.GetItem(&item));
    std::unique_ptr<char[]> owned(item.pszText);
    EXPECT_STREQ(owned.get(), "Grüße");
    EXPECT_FALSE(list.GetItem(nullptr));
}

TEST_F(ListCtrlTest, RowValues)
{
    AddRows(2);
    EXPECT_TRUE(list.SetItemData(1, 0x1234567890ull));
    EXPECT_EQ(list.GetItemData(1), 0x1234567890ull);
    EXPECT_EQ(list.GetItemData(0), 0u);
    EXPECT_FALSE(list.SetItemData(2, 1));
    EXPECT_EQ(list.GetItemData(2), 0u);
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemData(0), 0x1234567890ull);
    EXPECT_FALSE(list.DeleteItem(1));
}

TEST_F(ListCtrlTest, SelectedRowsAreIterated)
{
    table.setSelectionMode(QAbstractItemView::MultiSelection);
    AddRows(5);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
    EXPECT_EQ(list.GetFirstSelectedItemPosition(), nullptr);
    EXPECT_TRUE(list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_TRUE(list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_TRUE(list.SetItemState(2, LVIS_SELECTED, 0));   // mask without selection: no change
    EXPECT_FALSE(list.SetItemState(5, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(list.GetSelectedCount(), 2u);

    POSITION pos = list.GetFirstSelectedItemPosition();
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(pos), 2);
    std::vector<int> rows;
    while (pos != nullptr)
        rows.push_back(list.GetNextSelectedItem(pos));
    EXPECT_EQ(rows, (std::vector<int>{1, 3}));
    EXPECT_EQ(list.GetNextItem(1, LVNI_SELECTED), 3);
    EXPECT_EQ(list.GetNextItem(-1, 0), -1);

    list.SetItemState(1, 0, LVIS_SELECTED);
    list.SetItemState(3, 0, LVIS_SELECTED);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    pos = list.GetFirstSelectedItemPosition();
    EXPECT_EQ(list.GetNextSelectedItem(pos), 0);
    EXPECT_EQ(pos, nullptr);
}

TEST_F(ListCtrlTest, FindItemByExactOrPartialText)
{
    AddRows(3);
    list.SetItemText(0, 0, "Violin");
    list.SetItemText(1, 0, "Viola da gamba");
    list.SetItemText(2, 0, "viola");
    LVFINDINFO find;
    find.psz = "VIOLA";
    find.flags = LVFI_PARTIAL;
    EXPECT_EQ(list.FindItem(&find, -1), 1);
    EXPECT_EQ(list.FindItem(&find, 1), 2);
    find.flags = 0;
    find.psz = "viola";
    EXPECT_EQ(list.FindItem(&find, -1), 2);
    find.psz = "Viol";
    EXPECT_EQ(list.FindItem(&find, -1), -1);
    EXPECT_EQ(list.FindItem(nullptr), -1);
}

TEST_F(ListCtrlTest, InertMembersAndCreation)
{
    AddRows(2);
    EXPECT_EQ(list.SortItems(nullptr, 0), 0);
    EXPECT_EQ(list.InsertColumn(0, "x"), 0);
    EXPECT_EQ(table.columnCount(), 3);
    unsigned int flags = 9;
    EXPECT_EQ(list.HitTest(CPoint(1, 1), &flags), 0);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(list.GetItemState(0, LVIS_SELECTED), 0u);
    EXPECT_EQ(list.GetCountPerPage(), 0);
    EXPECT_EQ(list.ApproximateViewRect().cx, 0);
    EXPECT_EQ(list.GetStringWidth("abc"), 0);

    QWidget host;
    CWnd parent(&host);
    CListCtrl created;
    EXPECT_FALSE(created.Create(0, CRect(0, 0, 10, 10), &parent, 1));
    EXPECT_FALSE(created.CreateEx(0, 0, CRect(0, 0, 10, 10), &parent, 1));
}

} // namespace
} // namespace qn
