// Command-state objects on menu items, the status-bar prompt of hovered
// commands, and the shell-command record with its processing.
#include "../TestApp.h"

#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/CommandHooks.h"
#include "Mac/MacMFC/Window/CommandLineInfo.h"
#include "Mac/MacMFC/Window/Menu.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtGui/QEnterEvent>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

constexpr unsigned int kFirst = 45201;
constexpr unsigned int kSecond = 45202;
constexpr unsigned int kOpen = 57601;  // has a prompt in the string table

QNQtAction* ActionOf(unsigned int nID)
{
    static const bool registered = [] {
        for (unsigned int id : {kFirst, kSecond, kOpen})
            QNQtActionManager::Get().RegisterAction<CWinApp>(id, [](CWinApp*) {});
        return true;
    }();
    (void)registered;
    return QNQtActionManager::Get().GetAction(nID);
}

// [0] First, [1] separator, [2] Second, [3] a sub-menu.
class MenuPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (unsigned int nID : {kFirst, kSecond}) {
            ActionOf(nID)->setEnabled(true);
            ActionOf(nID)->setCheckable(false);
            ActionOf(nID)->setChecked(false);
        }
        using Node = CMenu::MenuNode;
        ASSERT_TRUE(menu.LoadMenu(Node::MakePopup(
            "Menu", {Node::MakeItem(kFirst, "First"), Node::MakeSeparator(), Node::MakeItem(kSecond, "Second"),
                     Node::MakePopup("Sub", {})})));
        ui.m_pMenu = &menu;
        ui.m_nIndex = 2;
        ui.m_nID = kSecond;
    }

    CMenu menu;
    CCmdUI ui;
};

TEST_F(MenuPathTest, StateGoesToTheItemAtTheIndex)
{
    ui.Enable(0);
    EXPECT_TRUE(ui.m_bEnableChanged);
    EXPECT_FALSE(ActionOf(kSecond)->isEnabled());
    EXPECT_TRUE(ActionOf(kFirst)->isEnabled());
    ui.SetCheck(2);
    EXPECT_TRUE(ActionOf(kSecond)->isChecked());
    ui.SetRadio(0);
    EXPECT_FALSE(ActionOf(kSecond)->isChecked());
    ui.SetText("Second &again");
    EXPECT_EQ(ActionOf(kSecond)->text(), "Second &again");
    ui.Enable(1);
    EXPECT_TRUE(ActionOf(kSecond)->isEnabled());
}

TEST_F(MenuPathTest, ItemOpeningASubMenuIsLeftAlone)
{
    CMenu subMenu;
    ui.m_pSubMenu = &subMenu;
    ui.Enable(0);
    ui.SetCheck(1);
    ui.SetText("changed");
    EXPECT_FALSE(ui.m_bEnableChanged);
    EXPECT_TRUE(ActionOf(kSecond)->isEnabled());
    EXPECT_FALSE(ActionOf(kSecond)->isChecked());
    EXPECT_EQ(ActionOf(kSecond)->text(), "Second");
}

TEST_F(MenuPathTest, IndexWithoutCommandChangesNothing)
{
    ui.m_nIndex = 1;  // the separator
    ui.SetCheck(1);
    ui.SetText("changed");
    ui.Enable(0);
    EXPECT_TRUE(menu.actions()[1]->isSeparator());
    EXPECT_TRUE(ActionOf(kFirst)->isEnabled());
    EXPECT_TRUE(ActionOf(kSecond)->isEnabled());
}

// --- The command state of an action --------------------------------------------

TEST(ActionCommandState, CarriesTheFrameworkMenuOnAMenuBarThatHoldsTheAction)
{
    constexpr unsigned int kOwn = 45299;
    struct Case
    {
        const char* what;
        // Places the action; answers the menu expected, or null.
        std::function<CMenu*(QNQtAction&, QMenuBar&, QWidget&)> place;
        unsigned int index;
        unsigned int indexMax;
    };
    const Case cases[] = {
        {"nowhere", [](QNQtAction&, QMenuBar&, QWidget&) -> CMenu* { return nullptr; }, 0, 0},
        {"third item of a menu on the bar",
         [](QNQtAction& action, QMenuBar& bar, QWidget& owner) {
             auto* menu = new CMenu(&owner);
             menu->addAction(ActionOf(kFirst));
             menu->addSeparator();
             menu->addAction(&action);
             menu->addAction(ActionOf(kSecond));
             bar.addMenu(menu);
             return menu;
         },
         2, 4},
        {"item of a sub-menu of a menu on the bar",
         [](QNQtAction& action, QMenuBar& bar, QWidget& owner) {
             auto* menu = new CMenu(&owner);
             auto* subMenu = new CMenu(menu);
             subMenu->addAction(&action);
             menu->addMenu(subMenu);
             bar.addMenu(menu);
             return subMenu;
         },
         0, 1},
        {"popup menu that no bar holds",
         [](QNQtAction& action, QMenuBar&, QWidget& owner) -> CMenu* {
             (new CMenu(&owner))->addAction(&action);
             return nullptr;
         },
         0, 0},
        {"tool button only",
         [](QNQtAction& action, QMenuBar&, QWidget& owner) -> CMenu* {
             (new QToolButton(&owner))->setDefaultAction(&action);
             return nullptr;
         },
         0, 0},
        {"plain Qt menu on the bar",
         [](QNQtAction& action, QMenuBar& bar, QWidget& owner) -> CMenu* {
             auto* menu = new QMenu(&owner);
             menu->addAction(&action);
             bar.addMenu(menu);
             return nullptr;
         },
         0, 0},
        {"on the bar itself before its menu",
         [](QNQtAction& action, QMenuBar& bar, QWidget& owner) -> CMenu* {
             bar.addAction(&action);
             auto* menu = new CMenu(&owner);
             menu->addAction(&action);
             bar.addMenu(menu);
             return nullptr;
         },
         0, 0},
        {"menu off the bar first, then one on it",
         [](QNQtAction& action, QMenuBar& bar, QWidget& owner) {
             (new CMenu(&owner))->addAction(&action);
             auto* menu = new CMenu(&owner);
             menu->addAction(ActionOf(kFirst));
             menu->addAction(&action);
             bar.addMenu(menu);
             return menu;
         },
         1, 2},
    };
    for (const Case& c : cases) {
        ActionOf(kFirst)->setEnabled(true);
        ActionOf(kSecond)->setEnabled(true);
        QWidget owner;
        QMenuBar bar;
        QNQtAction action(nullptr, kOwn);
        CMenu* expected = c.place(action, bar, owner);
        const std::unique_ptr<CCmdUI> ui = action.CreateCCmdUI();
        EXPECT_EQ(ui->m_nID, kOwn) << c.what;
        EXPECT_EQ(ui->m_pAction, &action) << c.what;
        EXPECT_EQ(ui->m_pMenu, expected) << c.what;
        EXPECT_EQ(ui->m_nIndex, c.index) << c.what;
        EXPECT_EQ(ui->m_nIndexMax, c.indexMax) << c.what;
        // Either way an update reaches the action.
        ui->Enable(0);
        EXPECT_FALSE(action.isEnabled()) << c.what;
        EXPECT_TRUE(ActionOf(kFirst)->isEnabled()) << c.what;
        EXPECT_TRUE(ActionOf(kSecond)->isEnabled()) << c.what;
    }
}

// --- The prompt of a hovered command -----------------------------------------

struct Prompt
{
    unsigned int nID;
    std::string text;
};

std::vector<Prompt>& Prompts()
{
    static std::vector<Prompt> prompts;
    return prompts;
}

class PromptHookScope
{
public:
    PromptHookScope()
    {
        Prompts().clear();
        m_former = SetCommandPromptHook([](unsigned int nID, const QString& prompt) {
            Prompts().push_back({nID, prompt.toStdString()});
        });
    }
    ~PromptHookScope() { SetCommandPromptHook(m_former); }

private:
    CommandPromptHook m_former;
};

TEST(CommandPrompt, HoveredMenuItemOrToolButtonShowsThePrompt)
{
    QNQtAction* open = ActionOf(kOpen);
    open->hover();  // without a frame's hook nothing is shown, nothing fails
    PromptHookScope scope;

    CMenu menu;
    menu.addAction(open);
    menu.setActiveAction(open);
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].nID, kOpen);
    EXPECT_EQ(Prompts()[0].text, "Open an existing document");

    QToolButton button;
    button.setDefaultAction(open);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&button, &enter);
    ASSERT_EQ(Prompts().size(), 2u);
    EXPECT_EQ(Prompts()[1].text, "Open an existing document");

    // A command without a string-table entry has an empty prompt.
    ActionOf(kFirst)->hover();
    ASSERT_EQ(Prompts().size(), 3u);
    EXPECT_EQ(Prompts()[2].nID, kFirst);
    EXPECT_EQ(Prompts()[2].text, "");
}

// --- The shell-command record ---------------------------------------------------

struct CommandLineCase
{
    QStringList arguments;
    int shellCommand;
    const char* fileName;
};

TEST(CommandLine, ArgumentListsBecomeTheRecord)
{
    const CommandLineCase cases[] = {
        {{}, CCommandLineInfo::FileNew, ""},
        {{"song.enf"}, CCommandLineInfo::FileOpen, "song.enf"},
        {{"/music/my song.enf"}, CCommandLineInfo::FileOpen, "/music/my song.enf"},
        {{"a.enf", "b.enf"}, CCommandLineInfo::FileOpen, "a.enf"},
        // Switches are not interpreted and do not take the file's place.
        {{"-p", "song.enf"}, CCommandLineInfo::FileOpen, "song.enf"},
        {{"--print", "--register"}, CCommandLineInfo::FileNew, ""},
        {{"song.enf", "-pt"}, CCommandLineInfo::FileOpen, "song.enf"},
        // "-" is a name, and after "--" everything is.
        {{"-"}, CCommandLineInfo::FileOpen, "-"},
        {{"--", "-odd.enf"}, CCommandLineInfo::FileOpen, "-odd.enf"},
        {{"--"}, CCommandLineInfo::FileNew, ""},
    };
    for (const CommandLineCase& c : cases) {
        CCommandLineInfo info;
        ParseCommandLineArguments(info, c.arguments);
        const std::string where = c.arguments.join(' ').toStdString();
        EXPECT_EQ(info.m_nShellCommand, c.shellCommand) << where;
        EXPECT_STREQ(info.m_strFileName, c.fileName) << where;
        EXPECT_TRUE(info.m_strPrinterName.IsEmpty()) << where;
        EXPECT_TRUE(info.m_bShowSplash) << where;
    }
}

TEST(CommandLine, PrintToFillsThePrinterFieldsInOrder)
{
    CCommandLineInfo info;
    info.m_nShellCommand = CCommandLineInfo::FilePrintTo;
    for (const char* param : {"song.enf", "printer", "driver", "port", "extra"})
        info.ParseParamNotFlag(param);
    EXPECT_STREQ(info.m_strFileName, "song.enf");
    EXPECT_STREQ(info.m_strPrinterName, "printer");
    EXPECT_STREQ(info.m_strDriverName, "driver");
    EXPECT_STREQ(info.m_strPortName, "port");
    info.ParseLast(1);
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FilePrintTo);

    CCommandLineInfo embedded;
    embedded.m_bRunEmbedded = 1;
    embedded.ParseLast(0);
    EXPECT_TRUE(embedded.m_bShowSplash);  // only the last argument decides
    embedded.ParseLast(1);
    EXPECT_FALSE(embedded.m_bShowSplash);
}

struct ShellCase
{
    const char* what;
    int shellCommand;
    bool opens;        // the document opens successfully
    int expected;
    int expectedOpens;  // paths handed to the open-document entry
    int expectedBoxes;
};

TEST(ShellCommand, CarriesOutTheRecord)
{
    static CDocument* const kSomeDocument = reinterpret_cast<CDocument*>(0x10);
    const ShellCase cases[] = {
        {"new document", CCommandLineInfo::FileNew, false, 1, 0, 0},
        {"open", CCommandLineInfo::FileOpen, true, 1, 1, 0},
        {"open that fails or waits", CCommandLineInfo::FileOpen, false, 0, 1, 0},
        {"print", CCommandLineInfo::FilePrint, true, 0, 1, 0},
        {"print to", CCommandLineInfo::FilePrintTo, false, 0, 1, 0},
        {"DDE", CCommandLineInfo::FileDDE, false, 1, 0, 0},
        {"register", CCommandLineInfo::AppRegister, false, 0, 0, 0},
        {"unregister", CCommandLineInfo::AppUnregister, false, 0, 0, 1},
        {"nothing", CCommandLineInfo::FileNothing, false, 1, 0, 0},
    };
    for (const ShellCase& c : cases) {
        test::TestApp* app = test::App();
        app->openedPaths.clear();
        app->openResult = c.opens ? kSomeDocument : nullptr;
        int boxes = 0;
        ScopedModalAnswerer answerer([&boxes](const ModalRequest&) {
            ++boxes;
            return QVariant(IDOK);
        });
        CCommandLineInfo info;
        info.m_nShellCommand = c.shellCommand;
        info.m_strFileName = "/music/song.enf";
        EXPECT_EQ(app->ProcessShellCommand(info), c.expected) << c.what;
        EXPECT_EQ(app->openedPaths.size(), c.expectedOpens) << c.what;
        if (c.expectedOpens > 0) {
            EXPECT_EQ(app->openedPaths.first(), "/music/song.enf") << c.what;
        }
        EXPECT_EQ(boxes, c.expectedBoxes) << c.what;
        app->openResult = nullptr;
    }
    test::App()->openedPaths.clear();
}

} // namespace
} // namespace qn
