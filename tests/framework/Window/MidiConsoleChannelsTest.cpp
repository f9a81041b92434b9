// The MIDI console's channel grid: its form, inserting rows, placing and
// clearing widgets, the header widths and the striped row background.
#include "Mac/MacMFC/Controls/QNQtMidiConsoleChannelsWidget.h"

#include "Mac/MacMFC/Window/QNQtAutoSizeWidgets.h"
#include "Mac/MacMFC/Window/StyleSheets.h"
#include "UIResources/BitmapTable.h"
#include "UIResources/Theme.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QToolButton>

namespace qn {
namespace {

using Grid = QNQtMidiConsoleChannelsWidget;

// A plain widget of a fixed size that paints nothing of its own.
QWidget* Cell(const char* name)
{
    auto* cell = new QWidget;
    cell->setObjectName(QString::fromLatin1(name));
    cell->setFixedSize(30, 20);
    return cell;
}

QString NameAt(QGridLayout* grid, int row, int column)
{
    QLayoutItem* item = grid->itemAtPosition(row, column);
    return item != nullptr && item->widget() != nullptr ? item->widget()->objectName() : QString();
}

// The row the spacer sits in, -1 when it is not in the grid.
int SpacerRow(QGridLayout* grid)
{
    for (int i = 0; i < grid->count(); ++i) {
        if (grid->itemAt(i)->spacerItem() == nullptr)
            continue;
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        return column == 0 ? row : -1;
    }
    return -1;
}

class ChannelGridTest : public ::testing::Test
{
protected:
    Grid grid;
    QGridLayout* layout = grid.GetGrid();
};

TEST_F(ChannelGridTest, TheFormAsDesigned)
{
    EXPECT_EQ(grid.objectName(), "QNQtMidiConsoleChannelsWidget");
    EXPECT_EQ(grid.windowTitle(), "Form");
    EXPECT_EQ(grid.size(), QSize(812, 135));
    EXPECT_EQ(grid.GetRowCount(), 0);

    struct Header { const char* name; const char* text; };
    const Header headers[Grid::kColumnCount] = {
        {"labelTrack", "Track"},     {"labelVoice", "Voice"},       {"framePartName", "Part Name"},
        {"labelChannel", "Chan."},   {"framePort", "Port"},         {"frameLock", "Lock"},
        {"labelInstrument", "Instrument"}, {"labelMute", "Mute"},   {"labelSolo", "Solo"},
        {"labelVolume", "Volume"},   {"labelPan", "Balance"},       {"labelTransposition", "Transp."},
    };
    auto* headerLayout = grid.findChild<QHBoxLayout*>("headerLayout");
    ASSERT_NE(headerLayout, nullptr);
    EXPECT_EQ(headerLayout->spacing(), 0);
    EXPECT_EQ(headerLayout->contentsMargins(), QMargins(0, 9, 0, 9));
    ASSERT_EQ(headerLayout->count(), Grid::kColumnCount);
    for (int column = 0; column < Grid::kColumnCount; ++column) {
        SCOPED_TRACE(headers[column].name);
        QWidget* header = grid.GetHeader(column);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->objectName(), headers[column].name);
        EXPECT_EQ(headerLayout->itemAt(column)->widget(), header) << "headers stand in column order";
        auto* label = qobject_cast<QLabel*>(header);
        if (label == nullptr)
            label = header->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), headers[column].text);
        EXPECT_EQ(label->alignment(), Qt::AlignCenter);
        EXPECT_EQ(label->frameShape(), QFrame::NoFrame);
    }
    EXPECT_EQ(grid.GetHeader(12), nullptr);

    for (const char* name : {"frame_4", "frame_3"}) {
        auto* line = grid.findChild<QFrame*>(name);
        ASSERT_NE(line, nullptr) << name;
        EXPECT_EQ(line->frameShape(), QFrame::HLine);
        EXPECT_EQ(line->lineWidth(), 2);
        EXPECT_EQ(line->styleSheet(), "color: grey;");
    }
    auto* area = grid.findChild<QNQtAutoSizeScrollArea*>("scrollArea");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetOrientation(), Qt::Vertical);
    EXPECT_EQ(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(area->widgetResizable());
    EXPECT_EQ(area->widget(), grid.GetScrollAreaWidget());
    EXPECT_EQ(layout->spacing(), 3);
    EXPECT_EQ(SpacerRow(layout), 0);
}

TEST_F(ChannelGridTest, ButtonsGettersAndTheLockIcon)
{
    EXPECT_EQ(grid.GetLockBtn()->objectName(), "btnLock");
    EXPECT_EQ(grid.GetPortBtn()->objectName(), "btnPort");
    EXPECT_EQ(grid.GetLabelMute()->objectName(), "labelMute");
    EXPECT_EQ(grid.GetLabelChannel()->objectName(), "labelChannel");

    auto* partName = grid.findChild<QToolButton*>("btnPartName");
    ASSERT_NE(partName, nullptr);
    EXPECT_TRUE(partName->isHidden());
    EXPECT_FALSE(grid.GetLockBtn()->isHidden());

    const CTheme* theme = CTheme::Get();
    const auto icon = [theme](int state) {
        return theme->GetButtonIconId(Grid::kLockIconCommand, static_cast<CTheme::ButtonState>(state),
                                      CTheme::ButtonType::Toolbar, false);
    };
    const QString sheet = QToolButtonStyleSheet(icon(0), icon(2), icon(1), icon(3));
    const QString path = QString::fromUtf8(g_BitmapList.GetBitmapPath(icon(0)));
    ASSERT_FALSE(path.isEmpty()) << "the lock has an image";
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(sheet.contains(path));
    for (QToolButton* button : {partName, grid.GetPortBtn(), grid.GetLockBtn()}) {
        EXPECT_EQ(button->styleSheet(), sheet) << button->objectName().toStdString();
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_EQ(button->minimumSize(), QSize(26, 18));
    }
}

TEST_F(ChannelGridTest, ColumnsAreAtLeastAsWideAsTheirHeaders)
{
    // Built with the lock column.
    const int lockWidth = grid.GetHeader(Grid::kLockColumn)->minimumSizeHint().width();
    EXPECT_EQ(layout->columnMinimumWidth(Grid::kLockColumn), lockWidth);
    EXPECT_GT(layout->columnMinimumWidth(Grid::kLockColumn), 0);
    grid.SetMinimumColumnWidths(true);
    for (int column = 0; column < Grid::kColumnCount; ++column)
        EXPECT_EQ(layout->columnMinimumWidth(column), grid.GetHeader(column)->minimumSizeHint().width()) << column;
    grid.SetMinimumColumnWidths(false);
    EXPECT_EQ(layout->columnMinimumWidth(Grid::kLockColumn), 0) << "without the lock its column may vanish";
    EXPECT_EQ(layout->columnMinimumWidth(4), grid.GetHeader(4)->minimumSizeHint().width());
}

TEST_F(ChannelGridTest, InsertRowOpensAnEmptyRowAndMovesTheRestDown)
{
    grid.InsertRow(-1);
    grid.InsertRow(1);
    EXPECT_EQ(grid.GetRowCount(), 0) << "rows outside 0 to the row count are refused";

    grid.InsertRow(0);
    grid.SetWidget(Cell("a0"), 0, 0, Qt::AlignRight);
    grid.SetWidget(Cell("a11"), 0, 11);
    grid.InsertRow(1);   // appends
    grid.SetWidget(Cell("b3"), 1, 3);
    ASSERT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(SpacerRow(layout), 2);

    grid.InsertRow(0);
    ASSERT_EQ(grid.GetRowCount(), 3);
    for (int column = 0; column < Grid::kColumnCount; ++column)
        EXPECT_EQ(layout->itemAtPosition(0, column), nullptr) << "row 0 is empty, column " << column;
    EXPECT_EQ(NameAt(layout, 1, 0), "a0");
    EXPECT_EQ(layout->itemAtPosition(1, 0)->alignment(), Qt::AlignRight) << "a moved cell keeps its alignment";
    EXPECT_EQ(NameAt(layout, 1, 11), "a11");
    EXPECT_EQ(NameAt(layout, 2, 3), "b3");
    EXPECT_EQ(SpacerRow(layout), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(layout->rowMinimumHeight(row), Grid::kRowMinimumHeight) << row;
    EXPECT_EQ(layout->rowMinimumHeight(3), 0) << "the spacer's row has no minimum";
}

TEST_F(ChannelGridTest, SetWidgetOutsideTheGridDoesNothing)
{
    grid.InsertRow(0);
    struct Place { int row; int column; };
    const Place outside[] = {{0, 12}, {0, -1}, {1, 0}, {-1, 0}};
    for (const Place& place : outside) {
        SCOPED_TRACE(testing::Message() << place.row << "," << place.column);
        QWidget* cell = Cell("stray");
        grid.SetWidget(cell, place.row, place.column);
        EXPECT_EQ(cell->parentWidget(), nullptr);
        EXPECT_EQ(layout->indexOf(cell), -1);
        delete cell;
    }
    grid.SetWidget(nullptr, 0, 0);
    EXPECT_EQ(layout->itemAtPosition(0, 0), nullptr);
}

TEST_F(ChannelGridTest, ClearDeletesTheCellsAndKeepsTheSpacer)
{
    grid.InsertRow(0);
    grid.InsertRow(1);
    QPointer<QWidget> first = Cell("first");
    QPointer<QWidget> second = Cell("second");
    grid.SetWidget(first, 0, 2);
    grid.SetWidget(second, 1, 11);
    EXPECT_GT(grid.GetScrollAreaWidget()->sizeHint().height(), 0);

    grid.Clear();
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(layout->count(), 1);
    EXPECT_EQ(SpacerRow(layout), 2);
    EXPECT_EQ(grid.GetScrollAreaWidget()->sizeHint().height(), 0);

    grid.InsertRow(0);
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(SpacerRow(layout), 1);
}

TEST(ChannelGridScrollWidget, SizeHintAndColoursWithoutARowCount)
{
    QNQtMidiConsoleChannelsScrollAreaWidget widget;
    EXPECT_EQ(widget.GetEvenRowColor(), CTheme::Get()->GetPaletteColor(CTheme::PaletteRole::EvenRow));
    EXPECT_EQ(widget.GetOddRowColor(), CTheme::Get()->GetPaletteColor(CTheme::PaletteRole::OddRow));
    EXPECT_EQ(widget.sizeHint(), QWidget().sizeHint()) << "no row count: the normal hint";
    int rows = 0;
    widget.SetRowCount(&rows);
    EXPECT_EQ(widget.sizeHint().height(), 0);
    rows = 2;
    EXPECT_EQ(widget.sizeHint(), QWidget().sizeHint());
}

// A shown grid of three rows, laid out.
class ShownChannelGridTest : public ChannelGridTest
{
protected:
    void SetUp() override
    {
        for (int row = 0; row < 3; ++row) {
            grid.InsertRow(row);
            for (int column = 0; column < Grid::kColumnCount; ++column)
                grid.SetWidget(Cell("cell"), row, column);
        }
        grid.show();
        QApplication::processEvents();
        layout->activate();
    }

    QImage Grab() { return grid.GetScrollAreaWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(ShownChannelGridTest, RowsAreStripedIncludingTheSpacingAroundTheCells)
{
    const QImage image = Grab();
    const QColor even = CTheme::Get()->GetPaletteColor(CTheme::PaletteRole::EvenRow);
    const QColor odd = CTheme::Get()->GetPaletteColor(CTheme::PaletteRole::OddRow);
    ASSERT_NE(even, odd);
    for (int row = 0; row < 3; ++row) {
        const QColor expected = row % 2 == 0 ? even : odd;
        for (int column : {0, 5, 11}) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
            const QRect cell = layout->cellRect(row, column);
            ASSERT_TRUE(cell.isValid());
            EXPECT_EQ(image.pixelColor(cell.center()), expected);
            // Just past the cell's right edge, in the spacing between columns.
            if (column < 11) {
                EXPECT_EQ(image.pixelColor(cell.right() + 1, cell.center().y()), expected);
            }
        }
    }

    grid.Clear();
    const QImage cleared = Grab();
    const QRect firstCell = layout->cellRect(0, 0);
    EXPECT_NE(cleared.pixelColor(firstCell.center()), even) << "no stripes without rows";
}

TEST_F(ShownChannelGridTest, HeadersTakeTheWidthsOfTheirColumns)
{
    grid.resize(900, 200);
    QApplication::processEvents();
    grid.AdjustHeaderWidths();
    for (int column = 0; column < Grid::kColumnCount; ++column) {
        SCOPED_TRACE(column);
        const int width = layout->cellRect(0, column).width();
        EXPECT_EQ(grid.GetHeader(column)->minimumWidth(), width);
        EXPECT_EQ(grid.GetHeader(column)->maximumWidth(), width);
    }
}

} // namespace
} // namespace qn
