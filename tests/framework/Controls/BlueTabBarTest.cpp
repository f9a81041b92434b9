// The tabbed command bar: pages by bit, hiding, showing and enabling tabs,
// finding buttons, equal tab widths and the scrolling arrows of a page.
#include "Mac/MacMFC/Controls/BlueTabBar.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

namespace qn {
namespace {

constexpr unsigned int kAllBits[] = {1, 2, 4, 8, 16, 32};

QStringList TabTexts(const CBlueTabBar& bar)
{
    QStringList texts;
    for (int i = 0; i < bar.GetTabs()->count(); ++i)
        texts << bar.GetTabs()->tabText(i);
    return texts;
}

TEST(BlueTabBar, ConstructionBuildsSixTabsAndKeepsTheLocatorOut)
{
    CBlueTabBar bar;
    EXPECT_EQ(TabTexts(bar), QStringList({"Input/Output", "Note Editor", "Tools", "Playback", "Image Editor",
                                          "Print Preview"}));
    EXPECT_EQ(bar.GetTabs()->indexOf(bar.GetSymbolLocatorPage()), -1);
    EXPECT_EQ(bar.GetSymbolLocatorPage()->objectName(), "tabSymbolLocator");
    EXPECT_EQ(bar.GetCurrentTab(), CBlueTabBar::kPlayback);
    EXPECT_FALSE(bar.isMovable());
    EXPECT_FALSE(bar.isFloatable());
    EXPECT_EQ(bar.contextMenuPolicy(), Qt::PreventContextMenu);
    EXPECT_EQ(bar.GetTabs()->tabBar()->objectName(), "qt_tabwidget_tabbar");
    EXPECT_FALSE(bar.GetTabs()->tabBar()->drawBase());
    EXPECT_TRUE(bar.GetTabs()->font().bold());
}

TEST(BlueTabBar, PagesAreFoundByTheirBitsOnly)
{
    CBlueTabBar bar;
    const char* names[] = {"tabInputOutput", "tabNoteEditor", "tabTools", "tabPlayback", "tabImageEditor",
                           "tabPrintPreview"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(kAllBits[i]);
        ASSERT_NE(bar.GetTabWidget(kAllBits[i]), nullptr);
        EXPECT_EQ(bar.GetTabWidget(kAllBits[i])->objectName(), names[i]);
        EXPECT_EQ(bar.GetTabLayout(kAllBits[i]), bar.GetTabWidget(kAllBits[i])->GetLayout());
        EXPECT_EQ(bar.GetTabForPageWidget(bar.GetTabWidget(kAllBits[i])), kAllBits[i]);
    }
    for (unsigned int other : {0u, 3u, 64u, 255u}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(bar.GetTabWidget(other), nullptr);
        EXPECT_EQ(bar.GetTabLayout(other), nullptr);
        EXPECT_EQ(bar.GetNumItems(other), 0);
        EXPECT_EQ(bar.AddButton(other, 100, CSize(20, 20)), nullptr);
    }
    QLabel stranger;
    EXPECT_EQ(bar.GetTabForPageWidget(&stranger), CBlueTabBar::kInputOutput);
    EXPECT_EQ(bar.GetTabForPageWidget(bar.GetSymbolLocatorPage()), CBlueTabBar::kInputOutput);
}

TEST(BlueTabBar, CurrentTabFollowsTheBitsAndFallsBackToTheFirst)
{
    CBlueTabBar bar;
    bar.SetCurrentTab(CBlueTabBar::kImageEditor);
    EXPECT_EQ(bar.GetCurrentTab(), CBlueTabBar::kImageEditor);
    bar.SetTabsVisible(CBlueTabBar::kAllTabs, false);
    EXPECT_EQ(bar.GetTabs()->count(), 0);
    EXPECT_EQ(bar.GetCurrentTab(), CBlueTabBar::kInputOutput);
}

TEST(BlueTabBar, AHiddenTabComesBackLastWithItsText)
{
    struct Case
    {
        unsigned int bit;
        QStringList after;
    };
    const Case cases[] = {
        {32, {"Input/Output", "Note Editor", "Tools", "Playback", "Image Editor", "Print Preview"}},
        {2, {"Input/Output", "Tools", "Playback", "Image Editor", "Print Preview", "Note Editor"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        CBlueTabBar bar;
        bar.SetTabVisible(c.bit, false);
        EXPECT_EQ(bar.GetTabs()->count(), 5);
        EXPECT_EQ(bar.GetTabs()->indexOf(bar.GetTabWidget(c.bit)), -1);
        bar.SetTabVisible(c.bit, false);   // hiding twice changes nothing more
        EXPECT_EQ(bar.GetTabs()->count(), 5);
        bar.SetTabVisible(c.bit, true);
        EXPECT_EQ(TabTexts(bar), c.after);
        bar.SetTabVisible(c.bit, true);    // a shown tab is not added again
        EXPECT_EQ(TabTexts(bar), c.after);
    }
}

TEST(BlueTabBar, MasksReachOnlyThePageBits)
{
    CBlueTabBar bar;
    bar.SetTabsEnabled(CBlueTabBar::kAllTabs, false);
    bar.SetTabEnabled(CBlueTabBar::kTools, true);
    bar.SetTabsEnabled(225, true);   // 1, 32 and the unused bits 64 and 128
    const bool expected[] = {true, false, true, false, false, true};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(kAllBits[i]);
        EXPECT_EQ(bar.GetTabWidget(kAllBits[i])->isEnabled(), expected[i]);
        EXPECT_EQ(bar.GetTabs()->isTabEnabled(bar.GetTabs()->indexOf(bar.GetTabWidget(kAllBits[i]))), expected[i]);
    }
    bar.SetTabsVisible(64 | 128 | 3, false);
    EXPECT_EQ(TabTexts(bar), QStringList({"Tools", "Playback", "Image Editor", "Print Preview"}));
}

TEST(BlueTabBar, ItemsAreAddedRemovedAndCounted)
{
    CBlueTabBar bar;
    CQNToolBtn* button = bar.AddButton(1, 57600, CQNToolBtn::kDefaultMediumSize);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetCommandID(), 57600u);
    EXPECT_EQ(button->size(), QSize(CQNToolBtn::kDefaultMediumSize));
    bar.AddSeparator(1);
    bar.AddSpacer(1);
    EXPECT_EQ(bar.GetNumItems(1), 3);
    EXPECT_EQ(bar.GetTabLayout(1)->itemAt(2)->spacerItem()->sizePolicy().horizontalPolicy(),
              QSizePolicy::Expanding);

    QLabel* label = new QLabel("first");
    bar.AddWidget(1, label, 0);
    EXPECT_EQ(bar.GetTabLayout(1)->itemAt(0)->widget(), label);
    bar.RemoveWidget(1, label);
    EXPECT_EQ(bar.GetNumItems(1), 3);
    delete label;

    CQNToolBtn* loose = bar.CreateButton(57601, CSize(30, 30));
    EXPECT_EQ(loose->parentWidget(), &bar);
    EXPECT_EQ(bar.GetNumItems(1), 3);
}

TEST(BlueTabBar, ButtonsAreFoundInsideRowsOfButtons)
{
    CBlueTabBar bar;
    bar.AddButton(4, 100, CSize(30, 30));
    bar.AddButtonsInLayout(4, {{101, CSize(20, 20)}, {102, CSize(20, 20)}});
    bar.AddButton(4, 102, CSize(30, 30));
    EXPECT_EQ(bar.GetNumItems(4), 3);
    auto* row = qobject_cast<QHBoxLayout*>(bar.GetTabLayout(4)->itemAt(1)->layout());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->spacing(), 3);

    CQNToolBtn* inRow = bar.GetButton(4, 102);
    ASSERT_NE(inRow, nullptr);
    EXPECT_EQ(inRow, row->itemAt(1)->widget());   // the first in depth-first order
    EXPECT_EQ(bar.GetButton(4, 100)->GetCommandID(), 100u);
    EXPECT_EQ(bar.GetButton(4, 999), nullptr);
    EXPECT_EQ(bar.GetButton(8, 100), nullptr);
    EXPECT_EQ(CBlueTabBar::FindWidget(nullptr, [](QWidget*) { return true; }), nullptr);
}

// Expose the hints for the width test.
class ProbeTabBar : public detail::QNQtBlueTabBar
{
public:
    using detail::QNQtBlueTabBar::tabSizeHint;
};

class PlainTabBar : public QTabBar
{
public:
    using QTabBar::tabSizeHint;
};

TEST(BlueTabBar, TabsTakeTheWidestWidthAndNeverShrink)
{
    const QString longText = "A much longer text than the first";
    PlainTabBar plain;
    plain.addTab("A");
    plain.addTab(longText);
    const int narrow = plain.tabSizeHint(0).width();
    const int widest = plain.tabSizeHint(1).width();
    ASSERT_GT(widest, narrow);

    ProbeTabBar bar;
    bar.addTab("A");
    EXPECT_EQ(bar.tabSizeHint(0).width(), narrow);
    bar.addTab(longText);
    EXPECT_EQ(bar.tabSizeHint(0).width(), widest);
    EXPECT_EQ(bar.tabSizeHint(1).width(), widest);
    EXPECT_EQ(bar.GetWidestIndex(), 1);
    bar.setTabText(1, "B");
    EXPECT_EQ(bar.tabSizeHint(1).width(), widest);
    EXPECT_EQ(bar.tabSizeHint(0).width(), widest);
    EXPECT_EQ(bar.GetWidestWidth(), widest);
}

TEST(BlueTabBar, ArrowsShowWhenTheStripDoesNotFitAndStepTheStrip)
{
    detail::QNQtBluePageWidget page;
    EXPECT_EQ(page.objectName(), "QNQtBluePageWidget");
    for (int i = 0; i < 8; ++i) {
        auto* wide = new QLabel(QString(20, QChar('x')));
        wide->setFixedWidth(80);
        page.GetLayout()->addWidget(wide);
    }
    page.resize(2000, 84);
    page.show();
    QApplication::processEvents();
    EXPECT_FALSE(page.GetLeftButton()->isVisible());
    EXPECT_FALSE(page.GetRightButton()->isVisible());

    page.resize(300, 84);
    QApplication::processEvents();
    EXPECT_TRUE(page.GetLeftButton()->isVisible());
    EXPECT_TRUE(page.GetRightButton()->isVisible());
    EXPECT_EQ(page.GetLeftButton()->size(), QSize(15, 45));

    QScrollBar* bar = page.GetScrollArea()->horizontalScrollBar();
    const int before = bar->value();
    page.GetRightButton()->click();
    EXPECT_EQ(bar->value(), before + bar->singleStep());
    page.GetLeftButton()->click();
    EXPECT_EQ(bar->value(), before);

    page.resize(2000, 84);
    QApplication::processEvents();
    EXPECT_FALSE(page.GetRightButton()->isVisible());
}

} // namespace
} // namespace qn
