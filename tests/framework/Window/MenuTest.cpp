// Menus: built from menu tables out of the shared command actions, so that a
// state set once shows in every menu and tool button; item operations by
// position and by command; popup menus answered through the modal seam.
#include "../TestApp.h"
#include "../WndTestSupport.h"

#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/Menu.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "UIResources/MenuTable.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidgetAction>

#include <functional>
#include <map>
#include <string>

namespace qn {
namespace {

constexpr unsigned int kAlpha = 45001;
constexpr unsigned int kBeta = 45002;
constexpr unsigned int kGamma = 45003;
constexpr unsigned int kNoAction = 45999;

using CMenuNode = CMenu::MenuNode;

// How often each test command ran.
std::map<unsigned int, int>& Runs()
{
    static std::map<unsigned int, int> runs;
    return runs;
}

QNQtAction* ActionOf(unsigned int nID)
{
    return QNQtActionManager::Get().GetAction(nID);
}

// Registers the test commands once (the registry keeps its actions) and
// brings them back to a plain state: enabled, not checkable, not run.
void ResetCommands()
{
    static const bool registered = [] {
        for (unsigned int nID : {kAlpha, kBeta, kGamma})
            QNQtActionManager::Get().RegisterAction<CWinApp>(nID, [nID](CWinApp*) { ++Runs()[nID]; });
        return true;
    }();
    (void)registered;
    Runs().clear();
    for (unsigned int nID : {kAlpha, kBeta, kGamma}) {
        QNQtAction* action = ActionOf(nID);
        action->setEnabled(true);
        action->setChecked(false);
        action->setCheckable(false);
    }
}

// [0] Alpha, [1] separator, [2] Beta, [3] sub-menu {Gamma}, [4] an item
// without action, [5] a callable.
CMenuNode SampleTree(int* callableRuns)
{
    return CMenuNode::MakePopup(
        "Edit", {CMenuNode::MakeItem(kAlpha, "&Alpha"), CMenuNode::MakeSeparator(), CMenuNode::MakeItem(kBeta, "Beta"),
                 CMenuNode::MakePopup("More", {CMenuNode::MakeItem(kGamma, "Gamma")}),
                 CMenuNode::MakeItem(kNoAction, "Missing"),
                 CMenuNode::MakeCallable([callableRuns] { ++*callableRuns; }, "Run it")});
}

class MenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetCommands();
        ASSERT_TRUE(menu.LoadMenu(SampleTree(&callableRuns)));
    }

    int callableRuns = 0;
    CMenu menu;
};

TEST_F(MenuTest, TreeBecomesTheSharedActions)
{
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(menu.title(), "Edit");
    EXPECT_EQ(items[0], ActionOf(kAlpha));
    EXPECT_EQ(items[0]->text(), "&Alpha");
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2], ActionOf(kBeta));
    ASSERT_NE(items[3]->menu(), nullptr);
    EXPECT_EQ(items[3]->menu()->title(), "More");
    EXPECT_EQ(items[3]->menu()->actions().value(0), ActionOf(kGamma));
    EXPECT_EQ(items[4]->text(), "NotImpl");
    EXPECT_EQ(items[5]->text(), "Run it");

    items[5]->trigger();
    EXPECT_EQ(callableRuns, 1);
    items[4]->trigger();  // does nothing
    EXPECT_FALSE(menu.LoadMenu(CMenuNode::MakeItem(kAlpha, "x")));
}

TEST(MenuTable, MenusLoadByIdentifierAndPopupsByTheirOwnTree)
{
    ResetCommands();
    constexpr unsigned int kZoomPopup = 63577;
    constexpr unsigned int kMissingPopup = 380;
    const CMenuNode tree = CMenuNode::MakePopup(
        "Main", {CMenuNode::MakeItem(kAlpha, "Alpha"), CMenuNode::MakePopupOf(kZoomPopup),
                 CMenuNode::MakePopupOf(kMissingPopup)});

    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(tree));
    ASSERT_EQ(menu.GetMenuItemCount(), 3);
    const QMenu* loaded = menu.actions()[1]->menu();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->title(), "&Zoom") << "the loaded tree's title, not the node's";
    EXPECT_EQ(loaded->actions().size(), 16);
    const QMenu* missing = menu.actions()[2]->menu();
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->actions().isEmpty());
    EXPECT_TRUE(missing->title().isEmpty());

    CMenu byId;
    ASSERT_TRUE(byId.LoadMenu(kZoomPopup));
    EXPECT_EQ(byId.title(), "&Zoom");
    EXPECT_EQ(byId.GetMenuItemCount(), 16);

    CMenu unknown;
    unknown.addAction("kept");
    EXPECT_FALSE(unknown.LoadMenu(kMissingPopup));
    EXPECT_EQ(unknown.GetMenuItemCount(), 1);
}

TEST_F(MenuTest, StateSetOnceShowsInEveryMenuAndToolButton)
{
    CMenu other;
    ASSERT_TRUE(other.LoadMenu(SampleTree(&callableRuns)));
    QToolButton button;
    button.setDefaultAction(ActionOf(kAlpha));

    // Through a command-state object on the action path...
    CCmdUI ui;
    ui.m_nID = kAlpha;
    ui.m_pAction = ActionOf(kAlpha);
    ui.SetCheck(2);
    ui.Enable(0);
    ui.SetText("Alpha &now");
    EXPECT_EQ(menu.GetMenuState(kAlpha, MF_BYCOMMAND), MF_CHECKED | MF_DISABLED | MF_GRAYED);
    EXPECT_EQ(other.GetMenuState(0, MF_BYPOSITION), MF_CHECKED | MF_DISABLED | MF_GRAYED);
    EXPECT_TRUE(button.isChecked());
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.text(), "Alpha now");

    // ... and through a menu.
    EXPECT_EQ(other.CheckMenuItem(kAlpha, MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(other.EnableMenuItem(kAlpha, MF_ENABLED), MF_DISABLED | MF_GRAYED);
    EXPECT_FALSE(button.isChecked());
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(menu.GetMenuState(kAlpha, MF_BYCOMMAND), 0u);
}

struct ItemCase
{
    const char* what;
    std::function<unsigned int(CMenu&)> operation;
    unsigned int expected;
};

constexpr unsigned int kNone = 0xFFFFFFFFu;

TEST_F(MenuTest, ItemsByPositionAndByCommand)
{
    const ItemCase cases[] = {
        {"enable by position, was enabled", [](CMenu& m) { return m.EnableMenuItem(2, MF_BYPOSITION | MF_GRAYED); }, 0},
        {"enable at a separator", [](CMenu& m) { return m.EnableMenuItem(1, MF_BYPOSITION | MF_GRAYED); }, kNone},
        {"enable at a sub-menu", [](CMenu& m) { return m.EnableMenuItem(3, MF_BYPOSITION); }, kNone},
        {"enable at an item without action", [](CMenu& m) { return m.EnableMenuItem(4, MF_BYPOSITION); }, kNone},
        {"enable at a callable", [](CMenu& m) { return m.EnableMenuItem(5, MF_BYPOSITION); }, kNone},
        {"enable past the end", [](CMenu& m) { return m.EnableMenuItem(6, MF_BYPOSITION); }, kNone},
        {"enable by command", [](CMenu& m) { return m.EnableMenuItem(kBeta, MF_DISABLED); }, 0},
        {"enable a command of a sub-menu", [](CMenu& m) { return m.EnableMenuItem(kGamma, MF_GRAYED); }, kNone},
        {"state of an unknown command", [](CMenu& m) { return m.GetMenuState(kNoAction, MF_BYCOMMAND); }, kNone},
        {"id at a command", [](CMenu& m) { return m.GetMenuItemID(2); }, kBeta},
        {"id at a separator", [](CMenu& m) { return m.GetMenuItemID(1); }, kNone},
        {"id at a sub-menu", [](CMenu& m) { return m.GetMenuItemID(3); }, kNone},
        {"id at a negative position", [](CMenu& m) { return m.GetMenuItemID(-1); }, kNone},
        {"check a plain action", [](CMenu& m) { return m.CheckMenuItem(kAlpha, MF_CHECKED); }, MF_UNCHECKED},
        {"check at a separator", [](CMenu& m) { return m.CheckMenuItem(1, MF_BYPOSITION | MF_CHECKED); }, kNone},
        {"item count", [](CMenu& m) { return static_cast<unsigned int>(m.GetMenuItemCount()); }, 6},
        {"delete by command", [](CMenu& m) { return static_cast<unsigned int>(m.DeleteMenu(kBeta, MF_BYCOMMAND)); }, 1},
        {"delete a separator by position",
         [](CMenu& m) { return static_cast<unsigned int>(m.DeleteMenu(1, MF_BYPOSITION)); }, 0},
    };
    for (const ItemCase& c : cases) {
        ResetCommands();
        CMenu fresh;
        int runs = 0;
        ASSERT_TRUE(fresh.LoadMenu(SampleTree(&runs)));
        EXPECT_EQ(c.operation(fresh), c.expected) << c.what;
    }
}

TEST_F(MenuTest, EnableCheckAndTextHaveTheirEffects)
{
    EXPECT_EQ(menu.EnableMenuItem(2, MF_BYPOSITION | MF_GRAYED), 0u);
    EXPECT_FALSE(ActionOf(kBeta)->isEnabled());
    EXPECT_EQ(menu.EnableMenuItem(2, MF_BYPOSITION | MF_GRAYED), MF_DISABLED | MF_GRAYED);

    // An action that is not checkable takes no check.
    EXPECT_EQ(menu.CheckMenuItem(kAlpha, MF_CHECKED), MF_UNCHECKED);
    EXPECT_FALSE(ActionOf(kAlpha)->isChecked());
    ActionOf(kAlpha)->setCheckable(true);
    EXPECT_EQ(menu.CheckMenuItem(kAlpha, MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(menu.CheckMenuItem(kAlpha, MF_CHECKED), MF_CHECKED);

    CString text("unchanged");
    EXPECT_EQ(menu.GetMenuString(1, text, MF_BYPOSITION), 0);
    EXPECT_STREQ(text, "unchanged");
    EXPECT_EQ(menu.GetMenuString(kAlpha, text, MF_BYCOMMAND), 6);
    EXPECT_STREQ(text, "&Alpha");
}

TEST_F(MenuTest, DeletedItemLivesOnInTheRegistryAndOtherMenus)
{
    CMenu other;
    ASSERT_TRUE(other.LoadMenu(SampleTree(&callableRuns)));
    ASSERT_TRUE(menu.DeleteMenu(0, MF_BYPOSITION));
    EXPECT_EQ(menu.GetActionByCommand(kAlpha), nullptr);
    EXPECT_EQ(other.GetActionByCommand(kAlpha), ActionOf(kAlpha));
    EXPECT_EQ(menu.GetMenuItemCount(), 5);
    EXPECT_FALSE(menu.DeleteMenu(kAlpha, MF_BYCOMMAND));
}

TEST_F(MenuTest, InsertPutsTheSharedActionInPlaceAndRetitlesItEverywhere)
{
    constexpr unsigned int kRecentFile = 57616;  // registered by the application
    ASSERT_NE(ActionOf(kRecentFile), nullptr);
    QToolButton button;
    button.setDefaultAction(ActionOf(kRecentFile));

    ASSERT_TRUE(menu.InsertMenu(0, MF_BYPOSITION, kRecentFile, "/music/song.enf"));
    EXPECT_EQ(menu.GetMenuItemID(0), kRecentFile);
    EXPECT_EQ(ActionOf(kRecentFile)->text(), "/music/song.enf");
    EXPECT_EQ(button.text(), "/music/song.enf");

    // By position any item counts, and the end appends.
    ASSERT_TRUE(menu.InsertMenu(2, MF_BYPOSITION, kGamma, "Gamma here"));
    EXPECT_EQ(menu.GetMenuItemID(2), kGamma);
    EXPECT_TRUE(menu.actions()[3]->isSeparator());
    const int count = menu.GetMenuItemCount();
    ASSERT_TRUE(menu.InsertMenu(static_cast<unsigned int>(count), MF_BYPOSITION | MF_SEPARATOR, 0, ""));
    EXPECT_TRUE(menu.actions().last()->isSeparator());

    // By command, before that command's item; an action is moved, not doubled.
    ASSERT_TRUE(menu.InsertMenu(kAlpha, MF_BYCOMMAND, kBeta, "Beta first"));
    EXPECT_EQ(menu.actions().indexOf(ActionOf(kBeta)) + 1, menu.actions().indexOf(ActionOf(kAlpha)));
    EXPECT_EQ(menu.actions().count(ActionOf(kBeta)), 1);

    const int before = menu.GetMenuItemCount();
    EXPECT_FALSE(menu.InsertMenu(kNoAction, MF_BYCOMMAND, kAlpha, "x"));
    EXPECT_FALSE(menu.InsertMenu(0, MF_BYPOSITION, kNoAction, "x"));
    EXPECT_EQ(menu.GetMenuItemCount(), before);
}

TEST_F(MenuTest, ModifyReplacesTheItemAndKeepsItWhenNothingReplacesIt)
{
    ASSERT_TRUE(menu.ModifyMenu(kBeta, MF_BYCOMMAND, kGamma, ""));
    EXPECT_EQ(menu.GetMenuItemID(2), kGamma);
    EXPECT_EQ(menu.GetActionByCommand(kBeta), nullptr);

    ASSERT_TRUE(menu.ModifyMenu(0, MF_BYPOSITION | MF_SEPARATOR, 0, ""));
    EXPECT_TRUE(menu.actions()[0]->isSeparator());
    EXPECT_EQ(menu.GetMenuItemCount(), 6);

    // A missing replacement or the item itself leaves the item in place.
    EXPECT_FALSE(menu.ModifyMenu(kGamma, MF_BYCOMMAND, kNoAction, ""));
    EXPECT_TRUE(menu.ModifyMenu(kGamma, MF_BYCOMMAND, kGamma, ""));
    EXPECT_EQ(menu.GetMenuItemID(2), kGamma);
    EXPECT_FALSE(menu.ModifyMenu(1, MF_BYPOSITION, kAlpha, ""));
}

TEST(MenuTitle, TitleComesFirst)
{
    CMenu empty;
    empty.SetContextMenuTitle("Score Properties");
    ASSERT_EQ(empty.GetMenuItemCount(), 1);
    EXPECT_NE(qobject_cast<QWidgetAction*>(empty.actions()[0]), nullptr);
    EXPECT_EQ(empty.actions()[0]->text(), "Score Properties");

    ResetCommands();
    CMenu menu;
    int runs = 0;
    ASSERT_TRUE(menu.LoadMenu(SampleTree(&runs)));
    menu.SetContextMenuTitle("Title");
    EXPECT_NE(qobject_cast<QWidgetAction*>(menu.actions()[0]), nullptr);
    EXPECT_EQ(menu.GetMenuItemID(1), kAlpha);  // the title counts as a position
}

TEST(MenuLife, DestroyEmptiesTheMenuOnceAndNeverDeletesItsObject)
{
    ResetCommands();
    auto* menu = new CMenu;
    QPointer<CMenu> alive(menu);
    int runs = 0;
    ASSERT_TRUE(menu->LoadMenu(SampleTree(&runs)));
    EXPECT_TRUE(menu->DestroyMenu());
    EXPECT_FALSE(menu->DestroyMenu());
    test::FlushDeferredDeletes();
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(menu->GetMenuItemCount(), 0);
    EXPECT_TRUE(menu->findChildren<CMenu*>().isEmpty());
    EXPECT_NE(ActionOf(kAlpha), nullptr);  // command actions outlive menus
    EXPECT_FALSE(*menu != *menu);
    delete menu;

    // A menu that stands for another deletes that one when owning it.
    auto* target = new QMenu;
    QPointer<QMenu> watched(target);
    {
        CMenu owner(target, true, nullptr);
        EXPECT_TRUE(owner != owner);
    }
    test::FlushDeferredDeletes();
    EXPECT_TRUE(watched.isNull());
}

struct PopupCase
{
    const char* what;
    QVariant answer;
    std::map<unsigned int, int> runs;
    int callableRuns;
};

TEST(PopupMenu, AnsweredThroughTheSeam)
{
    const PopupCase cases[] = {
        {"an item by position", QVariant(2), {{kBeta, 1}}, 0},
        {"an item of a sub-menu", QVariantList{3, 0}, {{kGamma, 1}}, 0},
        {"the callable", QVariant(5), {}, 1},
        {"a separator", QVariant(1), {}, 0},
        {"the sub-menu itself", QVariant(3), {}, 0},
        {"out of range", QVariant(17), {}, 0},
        {"nothing", QVariant(), {}, 0},
    };
    for (const PopupCase& c : cases) {
        ResetCommands();
        CMenu menu;
        int callableRuns = 0;
        ASSERT_TRUE(menu.LoadMenu(SampleTree(&callableRuns)));
        ModalRequest seen;
        ScopedModalAnswerer answerer([&](const ModalRequest& request) {
            seen = request;
            return c.answer;
        });
        EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 10, 20, nullptr));
        EXPECT_EQ(Runs(), c.runs) << c.what;
        EXPECT_EQ(callableRuns, c.callableRuns) << c.what;
        EXPECT_EQ(seen.kind, ModalRequest::Kind::PopupMenu);
    }
}

TEST(PopupMenu, OffersWhatTheMenuShowsAndDisabledItemsCannotBeChosen)
{
    ResetCommands();
    CMenu menu;
    int callableRuns = 0;
    ASSERT_TRUE(menu.LoadMenu(SampleTree(&callableRuns)));
    menu.SetContextMenuTitle("Context");
    menu.EnableMenuItem(kBeta, MF_GRAYED);
    ActionOf(kAlpha)->setCheckable(true);
    menu.CheckMenuItem(kAlpha, MF_CHECKED);

    ModalRequest seen;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        seen = request;
        return QVariant(3);  // Beta, below the title
    });
    menu.TrackPopupMenu(0, 0, 0, nullptr);
    EXPECT_TRUE(Runs().empty());

    EXPECT_EQ(seen.caption, "Edit");
    const QVariantList items = seen.detail.toList();
    ASSERT_EQ(items.size(), 7);
    const auto field = [&](int i, const char* name) { return items[i].toMap().value(name); };
    EXPECT_EQ(field(0, "text").toString(), "Context");
    EXPECT_EQ(field(1, "text").toString(), "&Alpha");
    EXPECT_EQ(field(1, "id").toLongLong(), kAlpha);
    EXPECT_TRUE(field(1, "checked").toBool());
    EXPECT_TRUE(field(2, "separator").toBool());
    EXPECT_FALSE(field(3, "enabled").toBool());
    EXPECT_EQ(field(4, "submenu").toList().value(0).toMap().value("id").toLongLong(), kGamma);
    EXPECT_EQ(field(5, "id").toLongLong(), -1);
    EXPECT_EQ(field(5, "text").toString(), "NotImpl");
}

TEST(MenuBar, SwitchGoesThroughTheFramesHook)
{
    static unsigned int switchedTo = 0;
    EXPECT_TRUE(SetMenuBarFromNib(7));  // no frame: nothing happens
    const MenuBarHook former = SetMenuBarHook([](unsigned int nID) { switchedTo = nID; });
    EXPECT_TRUE(SetMenuBarFromNib(12));
    EXPECT_EQ(switchedTo, 12u);
    SetMenuBarHook(former);
}

} // namespace
} // namespace qn
