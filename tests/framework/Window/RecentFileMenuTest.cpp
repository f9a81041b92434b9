// The recent-file list in a menu: numbered entries in place of the
// recent-file item, and the item disabled with its table text while the list
// is empty.
#include "../TestApp.h"

#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/Menu.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/RecentFileList.h"

#include <gtest/gtest.h>

#include <QtWidgets/QAction>

#include <string>
#include <vector>

namespace qn {
namespace {

constexpr unsigned int kOpen = 57601;
constexpr unsigned int kFirstRecent = 57616;
constexpr unsigned int kExit = 57665;

// A file menu: [0] Open, [1] the recent-file item, [2] separator, [3] Exit.
class RecentFileMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QNQtActionManager& registry = QNQtActionManager::Get();
        if (registry.GetAction(kOpen) == nullptr)
            registry.RegisterAction<CWinApp>(kOpen, [](CWinApp*) {});
        for (unsigned int nID = kFirstRecent; nID < kFirstRecent + 4; ++nID)
            registry.GetAction(nID)->setEnabled(true);
        using Node = CMenu::MenuNode;
        ASSERT_TRUE(menu.LoadMenu(Node::MakePopup(
            "&File", {Node::MakeItem(kOpen, "&Open..."), Node::MakeItem(kFirstRecent, "Recent File"),
                      Node::MakeSeparator(), Node::MakeItem(kExit, "E&xit")})));
    }

    // One update as the menu path runs it for the recent-file item.
    void Update(CRecentFileList& list)
    {
        CCmdUI ui;
        ui.m_pMenu = &menu;
        ui.m_nIndex = 1;
        ui.m_nID = kFirstRecent;
        list.UpdateMenu(&ui);
        lastIndex = ui.m_nIndex;
        lastIndexMax = ui.m_nIndexMax;
        lastEnableChanged = ui.m_bEnableChanged;
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const QAction* action : menu.actions())
            texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        return texts;
    }

    CMenu menu;
    unsigned int lastIndex = 0;
    unsigned int lastIndexMax = 0;
    int lastEnableChanged = 0;
};

TEST_F(RecentFileMenu, EntriesReplaceTheItemNumberedFromOne)
{
    CRecentFileList list(0, "Recent File List", "File%d", 4);
    list.Add("/music/b.enf");
    list.Add("/music/a & c.enf");
    Update(list);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"&Open...", "1 /music/a & c.enf", "2 /music/b.enf", "-", "E&xit"}));
    EXPECT_EQ(menu.GetMenuItemID(1), kFirstRecent);
    EXPECT_EQ(menu.GetMenuItemID(2), kFirstRecent + 1);
    EXPECT_EQ(lastIndex, 2u);
    EXPECT_EQ(lastIndexMax, 5u);
    EXPECT_TRUE(lastEnableChanged);

    // The next update replaces the entries rather than adding to them.
    list.Add("/music/d.enf");
    Update(list);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"&Open...", "1 /music/d.enf", "2 /music/a & c.enf",
                                                 "3 /music/b.enf", "-", "E&xit"}));
}

TEST_F(RecentFileMenu, NumbersStartAfterTheStartOffsetAndWrapAtSixteen)
{
    CRecentFileList list(15, "Recent File List", "File%d", 4);
    list.Add("/music/b.enf");
    list.Add("/music/a.enf");
    Update(list);
    EXPECT_EQ(menu.actions()[1]->text(), "0 /music/a.enf");
    EXPECT_EQ(menu.actions()[2]->text(), "1 /music/b.enf");
}

TEST_F(RecentFileMenu, EmptyListDisablesTheItemWithItsTableText)
{
    CRecentFileList list(0, "Recent File List", "File%d", 4);
    Update(list);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"&Open...", "Recent File", "-", "E&xit"}));
    EXPECT_FALSE(menu.actions()[1]->isEnabled());
    EXPECT_TRUE(lastEnableChanged);

    // After entries were shown and the list emptied, the table text returns.
    list.Add("/music/a.enf");
    Update(list);
    EXPECT_EQ(menu.actions()[1]->text(), "1 /music/a.enf");
    list.Remove(0);
    Update(list);
    EXPECT_EQ(menu.actions()[1]->text(), "Recent File");
    EXPECT_FALSE(menu.actions()[1]->isEnabled());
}

TEST_F(RecentFileMenu, ActionPathLeavesAFilledListAlone)
{
    CRecentFileList list(0, "Recent File List", "File%d", 4);
    QAction* action = QNQtActionManager::Get().GetAction(kFirstRecent);
    action->setText("Recent File");
    CCmdUI ui;
    ui.m_nID = kFirstRecent;
    ui.m_pAction = action;
    list.UpdateMenu(&ui);
    EXPECT_FALSE(action->isEnabled());

    action->setEnabled(true);
    list.Add("/music/a.enf");
    CCmdUI again;
    again.m_nID = kFirstRecent;
    again.m_pAction = action;
    list.UpdateMenu(&again);
    EXPECT_TRUE(action->isEnabled());
    EXPECT_EQ(action->text(), "Recent File");
    EXPECT_EQ(menu.GetMenuItemCount(), 4);
}

TEST(RecentFileUpdateHandler, WithoutAListTheCommandIsDisabled)
{
    CRecentFileList* const loaded = test::App()->SwapRecentFileList(nullptr);
    CCmdUI ui;
    QAction action(nullptr);
    ui.m_nID = kFirstRecent;
    ui.m_pAction = &action;
    test::App()->OnUpdateRecentFileMenu(&ui);
    test::App()->SwapRecentFileList(loaded);
    EXPECT_FALSE(action.isEnabled());
}

} // namespace
} // namespace qn
