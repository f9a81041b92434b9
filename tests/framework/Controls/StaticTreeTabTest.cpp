// Static controls, colour swatches, the tree control and the inert tab,
// tool-bar and tool-tip wrappers.
#include "Mac/MacMFC/Controls/Static.h"
#include "Mac/MacMFC/Controls/TabCtrl.h"
#include "Mac/MacMFC/Controls/TreeCtrl.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtStaticColor.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTreeWidget>

#include <cstring>

namespace qn {
namespace {

class ControlsHost : public ::testing::Test
{
protected:
    QWidget host;
    CWnd parent{&host};
};

TEST_F(ControlsHost, StaticCaptionsAreAlignedByStyle)
{
    struct Case
    {
        unsigned int style;
        Qt::Alignment horizontal;
    };
    const Case cases[] = {{SS_LEFT, Qt::AlignLeft}, {SS_CENTER, Qt::AlignHCenter}, {SS_RIGHT, Qt::AlignRight}};
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        CStatic label;
        ASSERT_TRUE(label.Create("Tempo", c.style, CRect(0, 0, 80, 20), &parent, static_cast<unsigned int>(++id)));
        auto* widget = qobject_cast<QLabel*>(label.GetSafeHwnd());
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->text(), "Tempo");
        EXPECT_EQ(widget->alignment() & Qt::AlignHorizontal_Mask, c.horizontal);
        label.DestroyWindow();
    }
}

TEST_F(ControlsHost, ABlackFrameIsDrawnAlongTheClientEdge)
{
    auto* frame = new QFrame(&host);
    frame->resize(20, 20);
    CWnd::SetControlID(frame, 110, 0);
    auto* area = dynamic_cast<CStatic*>(parent.GetDlgItem(110));
    ASSERT_NE(area, nullptr);
    ::qn::SetWindowLongA(frame, GWL_STYLE, static_cast<int>(SS_BLACKFRAME));

    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        CDC dc(nullptr, &painter, nullptr);
        area->OnDraw(&dc);
        area->OnDraw(nullptr);
        dc.Detach();
    }
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(19, 10), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));
}

TEST_F(ControlsHost, ColourSwatchesAndGroupBoxesGetStaticObjects)
{
    auto* swatch = new QNQtStaticColor(&host);
    CWnd::SetControlID(swatch, 120, 0);
    auto* colour = dynamic_cast<CStaticColor*>(parent.GetDlgItem(120));
    ASSERT_NE(colour, nullptr);
    colour->SetColor(RGB(10, 20, 30));
    EXPECT_TRUE(swatch->autoFillBackground());
    EXPECT_EQ(swatch->palette().color(QPalette::Window), QColor(10, 20, 30));
    EXPECT_EQ(colour->GetControlKind(), static_cast<unsigned int>(kControlKindStaticColor));
}

class TreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CWnd::SetControlID(widget, 130, 0);
        tree = dynamic_cast<CTreeCtrl*>(parent.GetDlgItem(130));
        ASSERT_NE(tree, nullptr);
    }

    HTREEITEM Insert(const char* text, HTREEITEM under = nullptr, HTREEITEM after = nullptr)
    {
        TVINSERTSTRUCT record;
        record.hParent = under;
        record.hInsertAfter = after;
        record.item.pszText = text;
        return tree->InsertItem(&record);
    }

    QWidget host;
    CWnd parent{&host};
    QTreeWidget* widget = new QTreeWidget(&host);
    CTreeCtrl* tree = nullptr;
};

TEST_F(TreeTest, ChildrenGoLastAndOnlyTopLevelItemsCount)
{
    EXPECT_EQ(tree->GetRootItem(), nullptr);
    HTREEITEM root = Insert("Strings");
    HTREEITEM first = Insert("Violin", root);
    Insert("Viola", root);
    HTREEITEM last = Insert("Cello", root, first);   // the insert-after item is not used
    EXPECT_EQ(root->indexOfChild(last), 2);
    EXPECT_EQ(tree->GetCount(), 1u);
    EXPECT_EQ(tree->GetRootItem(), root);
    EXPECT_STREQ(tree->GetItemText(first).GetString(), "Violin");
    Insert("Winds");
    EXPECT_EQ(tree->GetCount(), 2u);
    EXPECT_TRUE(tree->DeleteAllItems());
    EXPECT_EQ(tree->GetCount(), 0u);
}

TEST_F(TreeTest, ItemOperationsAndNullItems)
{
    HTREEITEM item = Insert("Brass");
    Insert("Horn", item);
    EXPECT_EQ(tree->GetItemData(item), 0u);
    EXPECT_TRUE(tree->SetItemData(item, 42));
    EXPECT_EQ(tree->GetItemData(item), 42u);

    const bool before = item->isExpanded();
    EXPECT_TRUE(tree->Expand(item, TVE_TOGGLE));
    EXPECT_TRUE(tree->Expand(item, TVE_TOGGLE));
    EXPECT_EQ(item->isExpanded(), before);
    tree->Expand(item, TVE_EXPAND);
    EXPECT_TRUE(item->isExpanded());
    tree->Expand(item, 9);
    EXPECT_TRUE(item->isExpanded());
    tree->Expand(item, TVE_COLLAPSE);
    EXPECT_FALSE(item->isExpanded());

    EXPECT_EQ(tree->GetSelectedItem(), nullptr);
    EXPECT_TRUE(tree->SelectItem(item));
    EXPECT_EQ(tree->GetSelectedItem(), item);
    EXPECT_EQ(tree->GetCheck(item), -1);
    EXPECT_EQ(tree->SetCheck(item, 1), 0);

    EXPECT_STREQ(tree->GetItemText(nullptr).GetString(), "");
    EXPECT_EQ(tree->GetItemData(nullptr), 0u);
    EXPECT_FALSE(tree->SetItemData(nullptr, 1));
    EXPECT_FALSE(tree->Expand(nullptr, TVE_EXPAND));
    EXPECT_FALSE(tree->SelectItem(nullptr));
    EXPECT_EQ(tree->InsertItem(0, "x", 0, 0, 0, 0, 0, nullptr, nullptr), nullptr);
    unsigned int flags = 5;
    EXPECT_EQ(tree->HitTest(CPoint(0, 0), &flags), nullptr);
    EXPECT_EQ(flags, 0u);
}

TEST_F(ControlsHost, WrappersCannotBeCreatedInCode)
{
    const CRect rect(0, 0, 10, 10);
    CTreeCtrl tree;
    CTabCtrl tabs;
    CToolBarCtrl bar;
    CToolTipCtrl tips;
    EXPECT_FALSE(tree.Create(0, rect, &parent, 1));
    EXPECT_FALSE(tree.CreateEx(0, 0, rect, &parent, 1));
    EXPECT_FALSE(tabs.Create(0, rect, &parent, 2));
    EXPECT_FALSE(tabs.CreateEx(0, 0, rect, &parent, 2));
    EXPECT_FALSE(bar.Create(0, rect, &parent, 3));
    EXPECT_FALSE(tips.Create(&parent));
    EXPECT_FALSE(tips.CreateEx(&parent));
    EXPECT_EQ(tabs.GetControlKind(), static_cast<unsigned int>(kControlKindTabs));
    EXPECT_EQ(tree.GetControlKind(), 0u);
    EXPECT_EQ(tabs.InsertItem(0, "page"), 0);
    EXPECT_EQ(tabs.GetItemState(0, 1), 0);
    CString text("left");
    EXPECT_EQ(bar.GetString(0, text), 0);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(bar.AddString(5), 0);
    EXPECT_EQ(tips.GetMaxTipWidth(), 0);
    EXPECT_EQ(tips.Pop(), 0);
}

TEST(ToolTipCtrl, ToolTextsArePooled)
{
    CToolTipCtrl tips;
    char first[] = "Play";
    char second[] = "Play";
    TOOLINFO tool;
    tool.lpszText = first;
    tips.OnAddTool(0, &tool);
    const char* pooled = tips.PooledText("Play");
    ASSERT_NE(pooled, nullptr);
    EXPECT_NE(pooled, first);
    tool.lpszText = second;
    tips.OnAddTool(0, &tool);
    EXPECT_EQ(tips.PooledText("Play"), pooled);
    EXPECT_EQ(tool.lpszText, second);   // the caller's record is not changed

    tool.lpszText = LPSTR_TEXTCALLBACK;
    tips.OnAddTool(0, &tool);
    tool.lpszText = "Stop";
    int instance = 0;
    tool.hinst = &instance;   // a resource text: not pooled
    tips.OnAddTool(0, &tool);
    EXPECT_EQ(tips.PooledText("Stop"), nullptr);

    auto* owned = new CToolTipCtrl;
    EXPECT_TRUE(owned->DestroyToolTipCtrl());
}

} // namespace
} // namespace qn
