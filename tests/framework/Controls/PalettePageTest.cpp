// The palette selector's pages and the palette bar: grid spans, the cursor's
// wrapping into bands of rows, and finding buttons by command and by index.
#include "Mac/MacMFC/Controls/PaletteBar.h"
#include "Mac/MacMFC/Controls/QNQtPageWidget.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"

#include <gtest/gtest.h>

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

namespace qn {
namespace {

struct Cell
{
    int row, column, rowSpan, columnSpan;
    bool operator==(const Cell& o) const
    {
        return row == o.row && column == o.column && rowSpan == o.rowSpan && columnSpan == o.columnSpan;
    }
};

std::ostream& operator<<(std::ostream& out, const Cell& c)
{
    return out << "(" << c.row << "," << c.column << " span " << c.rowSpan << "x" << c.columnSpan << ")";
}

// The grid cell of the page's button for a command.
Cell CellOf(const detail::QNQtPageWidget& page, unsigned int nID)
{
    QGridLayout* grid = page.GetButtonGrid();
    for (int i = 0; i < grid->count(); ++i) {
        auto* button = qobject_cast<CQNToolBtn*>(grid->itemAt(i)->widget());
        if (button == nullptr || button->GetCommandID() != nID)
            continue;
        Cell cell{};
        grid->getItemPosition(i, &cell.row, &cell.column, &cell.rowSpan, &cell.columnSpan);
        return cell;
    }
    return {-1, -1, 0, 0};
}

TEST(PalettePage, ButtonSizesSpanCellsAndMoveTheCursor)
{
    struct Case
    {
        CSize size;
        Cell cell;             // of a button placed first on an empty page
        int row, column;       // the cursor afterwards
    };
    const Case cases[] = {
        {CSize(31, 31), {0, 0, 1, 1}, 0, 1},
        {CSize(31, 46), {0, 0, 2, 1}, 0, 1},
        {CSize(69, 31), {0, 0, 1, 2}, 0, 2},
        {CSize(37, 37), {0, 0, 1, 1}, 0, 1},   // exactly one cell with its spacing
        {CSize(38, 38), {0, 0, 2, 2}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.cx << "x" << c.size.cy);
        detail::QNQtPageWidget page;
        page.AddButton(500, c.size);
        EXPECT_EQ(CellOf(page, 500), c.cell);
        EXPECT_EQ(page.GetCurrentRow(), c.row);
        EXPECT_EQ(page.GetCurrentColumn(), c.column);
    }
}

TEST(PalettePage, KeySignaturesLineUpUnderEachOther)
{
    detail::QNQtPageWidget page;
    const CSize tall(31, 46);
    for (int id = 16482; id <= 16489; ++id)
        page.AddButton(id, tall);
    page.AddButton(-1, tall);
    for (int id = 16490; id <= 16496; ++id)
        page.AddButton(id, tall);
    EXPECT_EQ(CellOf(page, 16483), (Cell{0, 1, 2, 1}));   // G major
    EXPECT_EQ(CellOf(page, 16490), (Cell{2, 1, 2, 1}));   // F major under it
    EXPECT_EQ(CellOf(page, 16489), (Cell{0, 7, 2, 1}));   // C-sharp major
    EXPECT_EQ(CellOf(page, 16496), (Cell{2, 7, 2, 1}));   // C-flat major under it
    EXPECT_EQ(page.GetButtonGrid()->count(), 15);          // the empty place holds nothing
    EXPECT_EQ(page.GetCurrentRow(), 4);
    EXPECT_EQ(page.GetCurrentColumn(), 0);
}

TEST(PalettePage, WideButtonsFollowABandOfTallOnesFourToARow)
{
    detail::QNQtPageWidget page;
    for (int i = 0; i < 8; ++i)
        page.AddButton(100 + i, CSize(31, 46));
    for (int i = 0; i < 12; ++i)
        page.AddButton(200 + i, CSize(69, 31));
    EXPECT_EQ(CellOf(page, 107), (Cell{0, 7, 2, 1}));
    EXPECT_EQ(CellOf(page, 200), (Cell{2, 0, 1, 2}));
    EXPECT_EQ(CellOf(page, 203), (Cell{2, 6, 1, 2}));
    EXPECT_EQ(CellOf(page, 204), (Cell{3, 0, 1, 2}));
    EXPECT_EQ(CellOf(page, 211), (Cell{4, 6, 1, 2}));
}

TEST(PalettePage, NextPosAndColumnsAndTheButtonSearch)
{
    detail::QNQtPageWidget page;
    EXPECT_EQ(page.objectName(), "QNQtPaletteSelectorPage");
    page.SetNColumns(3);
    page.NextPos(2, 2);
    EXPECT_EQ(page.GetCurrentColumn(), 2);
    page.NextPos(2, 2);   // passes the last column: next band of two rows
    EXPECT_EQ(page.GetCurrentRow(), 2);
    EXPECT_EQ(page.GetCurrentColumn(), 0);
    page.AddButton(16416, CSize(31, 31));
    EXPECT_TRUE(page.ContainsButton(16416));
    EXPECT_FALSE(page.ContainsButton(16417));
    EXPECT_EQ(CellOf(page, 16416), (Cell{2, 0, 1, 1}));
}

TEST(PaletteBar, ButtonsAreFoundByCommandAndByIndex)
{
    CPaletteBar bar;
    EXPECT_FALSE(bar.isMovable());
    EXPECT_EQ(bar.allowedAreas(), Qt::LeftToolBarArea);
    CQNToolBtn* first = bar.AddButton(16400, CSize(31, 31));
    EXPECT_EQ(first->GetButtonType(), 1);
    QLabel* label = bar.AddLabel(647965, CSize(10, 31));
    EXPECT_EQ(label->size(), QSize(10, 31));
    bar.AddButtons({16401, 16400}, CSize(31, 31));

    EXPECT_EQ(bar.GetButtonById(16400), first);
    EXPECT_EQ(bar.GetButtonById(16401)->GetCommandID(), 16401u);
    EXPECT_EQ(bar.GetButtonById(9), nullptr);

    struct Case
    {
        int index;
        int command;   // 0: no button
    };
    const Case cases[] = {{0, 16400}, {1, 0}, {2, 16401}, {3, 16400}, {4, 0}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CQNToolBtn* button = bar.GetButtonByIndex(c.index);
        EXPECT_EQ(button != nullptr ? static_cast<int>(button->GetCommandID()) : 0, c.command);
    }

    bar.SetMenu(16401, {16400, 16402});
    ASSERT_NE(bar.GetButtonById(16401)->GetMenu(), nullptr);
    EXPECT_EQ(bar.GetButtonById(16401)->GetMenu()->GetButtons().size(), 2u);
    bar.SetMenu(9, {16400});   // no such button: nothing happens
}

} // namespace
} // namespace qn
