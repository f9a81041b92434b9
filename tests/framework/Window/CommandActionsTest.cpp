// Command actions and their registry: routing of a triggered command to the
// first target that exists and is of the registering class, the refresh of
// every command's state, posting, and the keyboard shortcut table.
#include "../TestApp.h"
#include "../WndTestSupport.h"

#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/CommandHooks.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QShortcut>
#include <QtWidgets/QWidget>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qn {
namespace {

// A main-window class and one it is not.
class TestFrame : public CWnd
{
public:
    static constexpr int kActionTargetKind = QNQtAction::MainWindow;
    using CWnd::CWnd;
};

class OtherFrame : public CWnd
{
public:
    static constexpr int kActionTargetKind = QNQtAction::MainWindow;
    using CWnd::CWnd;
};

// An application class the test application is not.
class OtherApp : public CWinApp
{
public:
    using CWinApp::CWinApp;
};

// A view class: there is never an active view yet.
class TestView : public CWnd
{
public:
    static constexpr int kActionTargetKind = QNQtAction::ActiveView;
    using CWnd::CWnd;
};

constexpr unsigned int kCommand = 40001;
constexpr unsigned int kWatched = 40002;

// Which main window exists while the command runs.
enum class Main { None, TestFrame, OtherFrame };

// Registers a handler of class T that records name.
template <class T>
void RegisterNamed(QNQtActionManager& registry, std::string& ran, const char* name)
{
    registry.RegisterAction<T>(kCommand, [&ran, name](T*) { ran = name; });
}

struct RoutingCase
{
    const char* what;
    Main main;
    std::function<void(QNQtActionManager&, std::string&)> registerAll;
    const char* expected;  // "" when nothing handles the command
};

class CommandActionRouting : public ::testing::TestWithParam<int>
{
};

const std::vector<RoutingCase>& RoutingCases()
{
    static const std::vector<RoutingCase> cases = {
        {"main window of the class handles before the application", Main::TestFrame,
         [](QNQtActionManager& r, std::string& s) {
             RegisterNamed<CWinApp>(r, s, "app");
             RegisterNamed<TestFrame>(r, s, "frame");
         },
         "frame"},
        {"main window of another class passes to the application", Main::OtherFrame,
         [](QNQtActionManager& r, std::string& s) {
             RegisterNamed<TestFrame>(r, s, "frame");
             RegisterNamed<CWinApp>(r, s, "app");
         },
         "app"},
        {"no main window passes to the application", Main::None,
         [](QNQtActionManager& r, std::string& s) {
             RegisterNamed<TestFrame>(r, s, "frame");
             RegisterNamed<CWinApp>(r, s, "app");
         },
         "app"},
        {"no active view passes to the main window", Main::TestFrame,
         [](QNQtActionManager& r, std::string& s) {
             RegisterNamed<TestFrame>(r, s, "frame");
             RegisterNamed<TestView>(r, s, "view");
         },
         "frame"},
        {"derived application registered later wins", Main::None,
         [](QNQtActionManager& r, std::string& s) {
             RegisterNamed<CWinApp>(r, s, "base");
             RegisterNamed<test::TestApp>(r, s, "derived");
         },
         "derived"},
        {"base registered later wins within the kind", Main::None,
         [](QNQtActionManager& r, std::string& s) {
             RegisterNamed<test::TestApp>(r, s, "derived");
             RegisterNamed<CWinApp>(r, s, "base");
         },
         "base"},
        {"later handler of a failing class passes to the earlier", Main::None,
         [](QNQtActionManager& r, std::string& s) {
             RegisterNamed<CWinApp>(r, s, "base");
             RegisterNamed<OtherApp>(r, s, "other");
         },
         "base"},
        {"same class twice: the second handler", Main::None,
         [](QNQtActionManager& r, std::string& s) {
             RegisterNamed<CWinApp>(r, s, "first");
             RegisterNamed<CWinApp>(r, s, "second");
         },
         "second"},
        {"only failing classes: nothing runs", Main::OtherFrame,
         [](QNQtActionManager& r, std::string& s) {
             RegisterNamed<TestFrame>(r, s, "frame");
             RegisterNamed<OtherApp>(r, s, "other");
             RegisterNamed<TestView>(r, s, "view");
         },
         ""},
    };
    return cases;
}

TEST_P(CommandActionRouting, FirstExistingTargetOfTheClassHandles)
{
    const RoutingCase& c = RoutingCases()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(c.what);
    QWidget widget;
    TestFrame testFrame(&widget);
    QWidget otherWidget;
    OtherFrame otherFrame(&otherWidget);
    CWnd* mainWnd = c.main == Main::TestFrame ? static_cast<CWnd*>(&testFrame)
                    : c.main == Main::OtherFrame ? static_cast<CWnd*>(&otherFrame)
                                                 : nullptr;
    test::ScopedMainWnd main(mainWnd);

    QNQtActionManager registry(nullptr);
    std::string ran;
    c.registerAll(registry, ran);
    QNQtAction* action = registry.GetAction(kCommand);
    ASSERT_NE(action, nullptr);
    action->trigger();
    EXPECT_EQ(ran, c.expected);

    registry.UpdateCommandUI();
    EXPECT_EQ(action->isEnabled(), *c.expected != '\0') << "enabled exactly when a handler would run";
}

INSTANTIATE_TEST_SUITE_P(CommandAction, CommandActionRouting,
                         ::testing::Range(0, static_cast<int>(RoutingCases().size())));

// A registry whose actions are children of one widget.
class CommandActionRegistry : public ::testing::Test
{
protected:
    QWidget m_widget;
    QNQtActionManager m_registry{&m_widget};
    bool m_state = false;
    int m_updates = 0;
};

// The application's update handler of the watched command checks it while
// m_state is set.
struct WatchTarget
{
    static bool* state;
    static int* updates;
};
bool* WatchTarget::state = nullptr;
int* WatchTarget::updates = nullptr;

class WatchingApp : public CWinApp
{
public:
    using CWinApp::CWinApp;
    void OnUpdateWatched(CCmdUI* pCmdUI)
    {
        ++*WatchTarget::updates;
        pCmdUI->SetCheck(*WatchTarget::state ? 1 : 0);
    }
};

// Registers kCommand (sets the state) and kWatched (shows it as a check).
void RegisterToggleAndWatch(QNQtActionManager& registry, bool& state, int& updates)
{
    WatchTarget::state = &state;
    WatchTarget::updates = &updates;
    registry.RegisterAction<CWinApp>(kCommand, [&state](CWinApp*) { state = !state; });
    registry.RegisterAction<CWinApp>(kWatched, [](CWinApp*) {}, [](CWinApp*, CCmdUI* pCmdUI) {
        ++*WatchTarget::updates;
        pCmdUI->SetCheck(*WatchTarget::state ? 1 : 0);
    });
}

TEST_F(CommandActionRegistry, OneActionPerCommandParentedToTheWidget)
{
    m_registry.RegisterAction<CWinApp>(kCommand, [](CWinApp*) {});
    m_registry.RegisterAction<test::TestApp>(kCommand, [](test::TestApp*) {});
    m_registry.RegisterAction<CWinApp>(kWatched, [](CWinApp*) {});
    ASSERT_EQ(m_registry.GetActions().size(), 2u);
    EXPECT_EQ(m_registry.GetAction(kCommand)->parent(), &m_widget);
    EXPECT_EQ(m_registry.GetAction(kWatched)->GetID(), kWatched);
    EXPECT_EQ(m_registry.GetAction(12345), nullptr);
}

TEST_F(CommandActionRegistry, EveryTriggerRefreshesAllCommandsAfterTheCommandRan)
{
    RegisterToggleAndWatch(m_registry, m_state, m_updates);
    QNQtAction* watched = m_registry.GetAction(kWatched);
    EXPECT_FALSE(watched->isChecked());
    m_registry.GetAction(kCommand)->trigger();
    EXPECT_TRUE(watched->isChecked()) << "the refresh saw the command's change";
    m_registry.GetAction(kCommand)->trigger();
    EXPECT_FALSE(watched->isChecked());
}

TEST_F(CommandActionRegistry, ClearedUpdateFlagFreezesEveryStateUntilSetAgain)
{
    RegisterToggleAndWatch(m_registry, m_state, m_updates);
    QNQtAction* watched = m_registry.GetAction(kWatched);
    m_registry.m_bUpdateEnabled = false;
    m_registry.GetAction(kCommand)->trigger();
    m_registry.UpdateCommandUI();
    EXPECT_EQ(m_updates, 0);
    EXPECT_FALSE(watched->isChecked());
    EXPECT_TRUE(m_state) << "the command itself still ran";

    m_registry.m_bUpdateEnabled = true;
    m_registry.UpdateCommandUI();
    EXPECT_TRUE(watched->isChecked());
}

TEST_F(CommandActionRegistry, UpdateOfAClassTheTargetIsNotLeavesTheCommandDisabled)
{
    m_registry.RegisterAction<WatchingApp>(kWatched, [](WatchingApp*) {}, &WatchingApp::OnUpdateWatched);
    WatchTarget::state = &m_state;
    WatchTarget::updates = &m_updates;
    m_registry.UpdateCommandUI();
    EXPECT_EQ(m_updates, 0) << "the test application is no WatchingApp";
    EXPECT_FALSE(m_registry.GetAction(kWatched)->isEnabled());
}

// A refresh that finds every state as it was tells no menu or button of a
// change, whatever the handler decides; the state is the handler's.
TEST_F(CommandActionRegistry, ARefreshThatChangesNoStateSignalsNoChange)
{
    struct Case
    {
        const char* what;
        std::function<void(QNQtActionManager&)> registerIt;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {"a handler that disables",
         [](QNQtActionManager& r) { r.RegisterAction<CWinApp>(kWatched, [](CWinApp*) {}, [](CWinApp*, CCmdUI* ui) { ui->Enable(0); }); },
         false},
        {"a handler that enables",
         [](QNQtActionManager& r) { r.RegisterAction<CWinApp>(kWatched, [](CWinApp*) {}, [](CWinApp*, CCmdUI* ui) { ui->Enable(1); }); },
         true},
        {"a handler that only checks",
         [](QNQtActionManager& r) { r.RegisterAction<CWinApp>(kWatched, [](CWinApp*) {}, [](CWinApp*, CCmdUI* ui) { ui->SetCheck(1); }); },
         true},
        {"no target of the handler's class",
         [](QNQtActionManager& r) { r.RegisterAction<WatchingApp>(kWatched, [](WatchingApp*) {}, &WatchingApp::OnUpdateWatched); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget widget;
        QNQtActionManager registry(&widget);
        c.registerIt(registry);
        QNQtAction* action = registry.GetAction(kWatched);
        ASSERT_NE(action, nullptr);
        registry.UpdateCommandUI();
        EXPECT_EQ(action->isEnabled(), c.enabled);
        int changes = 0;
        QObject::connect(action, &QAction::changed, [&changes] { ++changes; });
        registry.UpdateCommandUI();
        EXPECT_EQ(action->isEnabled(), c.enabled);
        EXPECT_EQ(changes, 0);
    }
}

TEST_F(CommandActionRegistry, PostedCommandRunsFromTheEventLoopThenRefreshes)
{
    RegisterToggleAndWatch(m_registry, m_state, m_updates);
    m_registry.PostAction(kCommand);
    m_registry.PostAction(12345);
    EXPECT_FALSE(m_state) << "not before the caller returns to the event loop";
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_state);
    EXPECT_TRUE(m_registry.GetAction(kWatched)->isChecked());
}

TEST_F(CommandActionRegistry, PostedRefreshRunsFromTheEventLoop)
{
    RegisterToggleAndWatch(m_registry, m_state, m_updates);
    m_state = true;
    m_registry.PostUpdateCommandUI();
    EXPECT_EQ(m_updates, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_updates, 1);
    EXPECT_TRUE(m_registry.GetAction(kWatched)->isChecked());
}

TEST(CommandActionShortcuts, TableHas21ActionAnd53ApplicationWideCommandsEachOnce)
{
    const auto& table = QNQtActionManager::ShortcutTable();
    std::set<unsigned int> ids;
    std::set<QKeySequence> keys;
    int actionRows = 0;
    size_t keyCount = 0;
    for (const QNShortcutEntry& entry : table) {
        SCOPED_TRACE(entry.nID);
        ids.insert(entry.nID);
        for (const char* text : {entry.key, entry.alternativeKey}) {
            if (text == nullptr)
                continue;
            const QKeySequence key(QString::fromLatin1(text), QKeySequence::NativeText);
            EXPECT_EQ(key.count(), 1) << text << " parses to one key";
            keys.insert(key);
            ++keyCount;
        }
        if (entry.scope == QNShortcutEntry::ActionShortcut)
            ++actionRows;
        else
            EXPECT_EQ(entry.alternativeKey, nullptr) << "application-wide rows have one key";
    }
    EXPECT_EQ(table.size(), 74u);
    EXPECT_EQ(actionRows, 21);
    EXPECT_EQ(ids.size(), table.size()) << "every command once";
    EXPECT_EQ(keys.size(), keyCount) << "no key bound twice";
}

TEST_F(CommandActionRegistry, ShortcutTableIsInstalledAsItsDataSays)
{
    std::map<unsigned int, int> runs;
    const auto& table = QNQtActionManager::ShortcutTable();
    // Every command but the first of the table has an action.
    for (size_t i = 1; i < table.size(); ++i) {
        const unsigned int id = table[i].nID;
        m_registry.RegisterAction<CWinApp>(id, [&runs, id](CWinApp*) { ++runs[id]; });
    }
    m_registry.RegisterShortcuts();

    std::map<QKeySequence, QShortcut*> globals;
    for (QShortcut* shortcut : m_widget.findChildren<QShortcut*>()) {
        EXPECT_EQ(shortcut->context(), Qt::ApplicationShortcut);
        globals[shortcut->key()] = shortcut;
    }
    EXPECT_EQ(globals.size(), 53u - (table[0].scope == QNShortcutEntry::ApplicationWide ? 1u : 0u));

    for (size_t i = 1; i < table.size(); ++i) {
        const QNShortcutEntry& entry = table[i];
        SCOPED_TRACE(entry.key);
        QNQtAction* action = m_registry.GetAction(entry.nID);
        const QKeySequence key(QString::fromLatin1(entry.key), QKeySequence::NativeText);
        if (entry.scope == QNShortcutEntry::ActionShortcut) {
            QList<QKeySequence> expected{key};
            if (entry.alternativeKey != nullptr)
                expected.append(QKeySequence(QString::fromLatin1(entry.alternativeKey), QKeySequence::NativeText));
            EXPECT_EQ(action->shortcuts(), expected);
            continue;
        }
        EXPECT_TRUE(action->shortcuts().isEmpty()) << "not shown in menus";
        ASSERT_EQ(globals.count(key), 1u);
        QMetaObject::invokeMethod(globals[key], "activated");
        EXPECT_EQ(runs[entry.nID], 1) << "the shortcut triggers its command";
    }
}

// An open menu takes the plain keys of its items' underlined letters before
// the application-wide keys do; with no menu open the key arms its tool, and
// a command key (Ctrl+F) still reaches its command over an open menu.
TEST_F(CommandActionRegistry, AnOpenMenuTakesItsItemsLettersBeforeTheApplicationWideKeys)
{
    constexpr unsigned int kPianoDynamic = 16510;  // "P"
    constexpr unsigned int kToolSearch = 64780;    // "Ctrl+F"
    int armed = 0;
    int searched = 0;
    m_registry.RegisterAction<CWinApp>(kPianoDynamic, [&armed](CWinApp*) { ++armed; });
    m_registry.RegisterAction<CWinApp>(kToolSearch, [&searched](CWinApp*) { ++searched; });
    m_registry.RegisterShortcuts();
    m_widget.resize(200, 100);
    m_widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_widget));

    QTest::keyClick(&m_widget, Qt::Key_P);
    EXPECT_EQ(armed, 1) << "no menu open: the key arms its tool";

    QMenu menu(&m_widget);
    int opened = 0;
    QObject::connect(menu.addAction(QStringLiteral("&Overview")), &QAction::triggered, [] {});
    QObject::connect(menu.addAction(QStringLiteral("&Piano Roll")), &QAction::triggered, [&opened] { ++opened; });
    menu.popup(m_widget.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);
    QTest::keyClick(&menu, Qt::Key_P);
    EXPECT_EQ(opened, 1) << "the menu's item of that letter ran";
    EXPECT_EQ(armed, 1) << "the tool's key did not take the menu's letter";
    EXPECT_FALSE(menu.isVisible());

    menu.popup(m_widget.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::keyClick(&menu, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(searched, 1) << "a command key still reaches its command";
    menu.close();
}

TEST(CommandActionProgramRegistry, RegistersTheApplicationCommandsAndHooksIntoTheWindowLayer)
{
    QNQtActionManager& registry = QNQtActionManager::Get();
    EXPECT_EQ(&registry, &QNQtActionManager::Get());
    ASSERT_NE(registry.GetAction(57665), nullptr) << "exit";
    for (unsigned int id = 57616; id <= 57631; ++id)
        ASSERT_NE(registry.GetAction(id), nullptr) << id;

    CRecentFileList* const loaded = test::App()->SwapRecentFileList(nullptr);
    registry.UpdateCommandUI();
    test::App()->SwapRecentFileList(loaded);
    EXPECT_TRUE(registry.GetAction(57665)->isEnabled());
    EXPECT_FALSE(registry.GetAction(57616)->isEnabled()) << "recent files are disabled without a list";

    const InputRefreshHook refresh = SetInputRefreshHook(nullptr);
    const PostCommandHook post = SetPostCommandHook(nullptr);
    EXPECT_NE(refresh, nullptr);
    EXPECT_NE(post, nullptr);
    SetInputRefreshHook(refresh);
    SetPostCommandHook(post);
}

TEST(CommandActionProgramRegistry, InputRefreshAndPostedCommandsReachTheRegistry)
{
    constexpr unsigned int kProbe = 40100;
    static int commands = 0;
    static int updates = 0;
    // Work left behind by earlier tests (deferred deletions of views refresh
    // the commands too) must not be counted here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QNQtActionManager& registry = QNQtActionManager::Get();
    registry.RegisterAction<CWinApp>(kProbe, [](CWinApp*) { ++commands; }, [](CWinApp*, CCmdUI*) { ++updates; });
    QWidget widget;
    CWnd wnd(&widget);
    test::ScopedMainWnd main(&wnd);

    RefreshCommandStatesAfterInput();
    EXPECT_EQ(updates, 1);
    registry.m_bUpdateEnabled = false;
    RefreshCommandStatesAfterInput();
    EXPECT_EQ(updates, 1) << "nothing while the update flag is clear";
    registry.m_bUpdateEnabled = true;

    PostCommand(kProbe);
    EXPECT_EQ(commands, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(commands, 1);
    EXPECT_EQ(updates, 2) << "the posted command was followed by a refresh";
}

TEST(CommandActionToolTips, EntryIsSplitIntoToolTipAndPrompt)
{
    struct Case
    {
        const char* entry;
        const char* toolTip;
        const char* prompt;
    };
    const Case cases[] = {
        {"Open an existing document\nOpen", "Open", "Open an existing document"},
        {"Only a prompt\n", "Only a prompt", "Only a prompt"},
        {"\nOnly a tip", "Only a tip", "Only a tip"},
        {"No line break", "No line break", "No line break"},
        {"First\nSecond\nThird", "Second\nThird", "First"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const auto texts = SplitToolTips(QString::fromUtf8(c.entry));
        EXPECT_EQ(texts.first, QString::fromUtf8(c.toolTip));
        EXPECT_EQ(texts.second, QString::fromUtf8(c.prompt));
    }
    EXPECT_EQ(LoadToolTips(57601).first, QStringLiteral("Open"));
    QNQtAction action(nullptr, 57601);
    EXPECT_EQ(action.toolTip(), QStringLiteral("Open")) << "an action shows its tool tip";
}

} // namespace
} // namespace qn

namespace qn {
namespace {

// A view's own command run on that view, active or not: the first bundle of
// the kind whose class test takes it; a view of another class runs nothing.
TEST(CommandActionRunOn, RunsTheHandlerOfTheTargetsClassOnThatTarget)
{
    QWidget viewWidget;
    TestView view(&viewWidget);
    QWidget frameWidget;
    TestFrame frame(&frameWidget);
    QNQtActionManager registry(nullptr);
    std::vector<CObject*> ran;
    registry.RegisterAction<TestView>(kCommand, [&ran](TestView* target) { ran.push_back(target); });
    registry.RegisterAction<TestFrame>(kCommand, [&ran](TestFrame*) { ran.push_back(nullptr); });
    QNQtAction* action = registry.GetAction(kCommand);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->RunOn(QNQtAction::ActiveView, &view));
    EXPECT_EQ(ran, std::vector<CObject*>{&view}) << "no active view was needed";
    ran.clear();
    EXPECT_FALSE(action->RunOn(QNQtAction::ActiveView, &frame)) << "not of the view's class";
    EXPECT_FALSE(action->RunOn(QNQtAction::ActiveView, nullptr));
    EXPECT_TRUE(ran.empty());
}

} // namespace
} // namespace qn

namespace qn {
namespace {

// The keys of the table reach a command whether its action existed when
// the table was applied or was registered after (a view's undo and redo
// are registered when the first view class registers its commands).
TEST(CommandActionShortcuts, AnActionRegisteredAfterTheTableTakesItsKeys)
{
    constexpr unsigned int kUndo = 57643;
    constexpr unsigned int kSave = 57603;
    QNQtActionManager registry(nullptr);
    registry.RegisterAction<TestView>(kSave, [](TestView*) {});
    registry.RegisterShortcuts();
    registry.RegisterAction<TestView>(kUndo, [](TestView*) {});
    ASSERT_NE(registry.GetAction(kSave), nullptr);
    ASSERT_NE(registry.GetAction(kUndo), nullptr);
    EXPECT_EQ(registry.GetAction(kSave)->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+S")});
    EXPECT_EQ(registry.GetAction(kUndo)->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}));
    // A second bundle for the same command adds no keys twice.
    registry.RegisterAction<TestView>(kUndo, [](TestView*) {});
    EXPECT_EQ(registry.GetAction(kUndo)->shortcuts().size(), 2);
}

} // namespace
} // namespace qn
