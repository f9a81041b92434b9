#include "../TestApp.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacMFC/Window/RecentFileList.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QFileOpenEvent>
#include <QtGui/QIcon>
#include <QtWidgets/QWidget>

namespace qn {
namespace {

using test::App;

class WinAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App()->openedPaths.clear();
        App()->openResult = nullptr;
        App()->WriteProfileString("Test", nullptr, nullptr);
        App()->WriteProfileString("Recent File List", nullptr, nullptr);
    }
};

TEST_F(WinAppTest, IsTheModuleApplicationWithSettingsNames)
{
    EXPECT_EQ(AfxGetApp(), App());
    EXPECT_EQ(AfxGetThread(), App());
    EXPECT_STREQ(App()->GetRegistryKey(), "Tessmor");
    EXPECT_STREQ(App()->GetProfileName(), "Quillatone Framework Tests");
    EXPECT_TRUE(App()->IsKindOf(RUNTIME_CLASS(CWinThread)));
}

TEST_F(WinAppTest, RunReturnsAtOnceWithoutMainWindow)
{
    ASSERT_EQ(App()->m_pMainWnd, nullptr);
    EXPECT_EQ(App()->Run(), 0);
}

TEST_F(WinAppTest, GetMainWndPrefersTheActiveWindow)
{
    CWnd main;
    CWnd active;
    App()->m_pMainWnd = &main;
    EXPECT_EQ(App()->GetMainWnd(), &main);
    App()->m_pActiveWnd = &active;
    EXPECT_EQ(App()->GetMainWnd(), &active);
    App()->m_pActiveWnd = nullptr;
    App()->m_pMainWnd = nullptr;
}

TEST_F(WinAppTest, IdlePassResults)
{
    EXPECT_TRUE(App()->OnIdle(0));
    EXPECT_TRUE(App()->OnIdle(-1));
    EXPECT_FALSE(App()->OnIdle(1));
    EXPECT_FALSE(App()->OnIdle(2));
    EXPECT_FALSE(App()->CWinThread::OnIdle(0));
    EXPECT_TRUE(App()->CWinThread::OnIdle(-1));
}

TEST_F(WinAppTest, FileOpenEventIsConsumedAndOpensLater)
{
    QFileOpenEvent event(QStringLiteral("/scores/Étude.enf"));
    event.ignore();
    const bool delivered = QCoreApplication::sendEvent(App(), &event);
    EXPECT_TRUE(delivered);
    EXPECT_TRUE(event.isAccepted());
    EXPECT_TRUE(App()->openedPaths.isEmpty()) << "opened inside the event filter";

    QCoreApplication::processEvents();
    EXPECT_EQ(App()->openedPaths, QStringList{QStringLiteral("/scores/Étude.enf")});
}

TEST_F(WinAppTest, ProfileValuesRoundTripWithTheirTypes)
{
    EXPECT_TRUE(App()->WriteProfileInt("Test", "Int", -7));
    EXPECT_TRUE(App()->WriteProfileInt64("Test", "Int64", 1LL << 40));
    EXPECT_TRUE(App()->WriteProfileString("Test", "Text", "Fl\xC3\xBBte \xE2\x99\xAF"));
    const unsigned char bytes[] = {0, 1, 2, 255};
    EXPECT_TRUE(App()->WriteProfileBinary("Test", "Blob", bytes, sizeof bytes));

    EXPECT_EQ(static_cast<int>(App()->GetProfileInt("Test", "Int", 0)), -7);
    EXPECT_EQ(App()->GetProfileInt64("Test", "Int64", 0), 1LL << 40);
    EXPECT_STREQ(App()->GetProfileString("Test", "Text", ""), "Fl\xC3\xBBte \xE2\x99\xAF");
    // Text is not an integer and an integer is not text.
    EXPECT_STREQ(App()->GetProfileString("Test", "Int", "dflt"), "dflt");
    unsigned char* data = nullptr;
    unsigned int length = 0;
    ASSERT_TRUE(App()->GetProfileBinary("Test", "Blob", &data, &length));
    ASSERT_EQ(length, sizeof bytes);
    EXPECT_EQ(std::memcmp(data, bytes, length), 0);
    delete[] data;
    EXPECT_EQ(static_cast<int>(App()->GetProfileInt("Test", "Missing", 33)), 33);
}

TEST_F(WinAppTest, WriteProfileStringWithNullsRemoves)
{
    App()->WriteProfileString("Test", "A", "1");
    App()->WriteProfileString("Test", "B", "2");
    App()->WriteProfileString("Other", "C", "3");

    EXPECT_TRUE(App()->WriteProfileString("Test", "A", nullptr));
    EXPECT_STREQ(App()->GetProfileString("Test", "A", "gone"), "gone");
    EXPECT_STREQ(App()->GetProfileString("Test", "B", "gone"), "2");

    EXPECT_TRUE(App()->WriteProfileString("Test", nullptr, nullptr));
    EXPECT_STREQ(App()->GetProfileString("Test", "B", "gone"), "gone");
    EXPECT_STREQ(App()->GetProfileString("Other", "C", "gone"), "3");
    App()->WriteProfileString("Other", nullptr, nullptr);
}

TEST_F(WinAppTest, RegistryShapedKeysAreUnavailable)
{
    EXPECT_EQ(App()->GetAppRegistryKey(), nullptr);
    EXPECT_EQ(App()->GetSectionKey("Settings"), nullptr);
}

TEST_F(WinAppTest, MessageBoxAddsTheExclamationIconOnlyWhereMissing)
{
    struct Case
    {
        unsigned int type;
        unsigned int shown;
    };
    const Case cases[] = {{MB_OK, 0x30}, {MB_OKCANCEL, 0x31}, {MB_YESNOCANCEL, 0x33}, {MB_YESNO, 0x34},
                          {MB_ICONHAND, 0x10}, {MB_ABORTRETRYIGNORE, 0x02}, {MB_RETRYCANCEL, 0x05}};
    for (const Case& c : cases) {
        ModalRequest seen;
        ScopedModalAnswerer answer([&seen](const ModalRequest& r) {
            seen = r;
            return QVariant(IDCANCEL);
        });
        EXPECT_EQ(AfxMessageBox("Question?", c.type), IDCANCEL);
        EXPECT_EQ(seen.kind, ModalRequest::Kind::MessageBox);
        EXPECT_EQ(seen.type, c.shown) << "type " << c.type;
        EXPECT_EQ(seen.caption, QStringLiteral("Quillatone Framework Tests"));
        EXPECT_EQ(seen.text, QStringLiteral("Question?"));
    }
}

TEST_F(WinAppTest, MessageBoxFromTheStringTable)
{
    ModalRequest seen;
    ScopedModalAnswerer answer([&seen](const ModalRequest& r) {
        seen = r;
        return QVariant(IDOK);
    });
    EXPECT_EQ(AfxMessageBox(61446u), IDOK);
    EXPECT_EQ(seen.text, QStringLiteral("The file is unnamed"));
}

TEST_F(WinAppTest, StandardIconsAndPolicies)
{
    std::unique_ptr<QIcon> icon(App()->LoadStandardIcon(0x10));
    ASSERT_NE(icon, nullptr);
    int value = 5;
    EXPECT_FALSE(App()->GetSysPolicyValue(1, nullptr));
    EXPECT_TRUE(App()->GetSysPolicyValue(1, &value));
    EXPECT_EQ(value, 0);
}

TEST_F(WinAppTest, RecentFilesAreReadWrittenAndPrunedOnFailedOpen)
{
    App()->LoadStdProfileSettings(4);
    CRecentFileList* list = App()->GetRecentFileList();
    ASSERT_NE(list, nullptr);
    for (const char* path : {"/s/a.enf", "/s/b.enf", "/s/c.enf"})
        App()->AddToRecentFileList(path);
    list->Remove(1); // c, a, -, -
    App()->SaveStdProfileSettings();
    EXPECT_STREQ(App()->GetProfileString("Recent File List", "File1", ""), "/s/c.enf");
    EXPECT_STREQ(App()->GetProfileString("Recent File List", "File2", ""), "/s/a.enf");
    EXPECT_STREQ(App()->GetProfileString("Recent File List", "File3", "none"), "none");

    // The first entry no longer opens: it leaves the list.
    App()->OnOpenRecentFile(57616);
    EXPECT_EQ(App()->openedPaths, QStringList{"/s/c.enf"});
    EXPECT_STREQ((*list)[0], "/s/a.enf");
}

TEST(RecentFileList, AddMovesToTheFrontWithoutDuplicates)
{
    CRecentFileList list(0, "Recent File List", "File%d", 4, 30);
    for (const char* path : {"/A", "/B", "/C", "/D", "/E"})
        list.Add(path);
    auto names = [&list] {
        QStringList out;
        for (int i = 0; i < list.GetSize(); ++i)
            out << QString(list[i]);
        return out;
    };
    EXPECT_EQ(names(), (QStringList{"/E", "/D", "/C", "/B"}));
    list.Add("/B");
    EXPECT_EQ(names(), (QStringList{"/B", "/E", "/D", "/C"}));
    list.Add("/d"); // differs only in case: another file, the oldest entry drops out
    EXPECT_EQ(names(), (QStringList{"/d", "/B", "/E", "/D"}));
    list.Add("/D"); // the oldest entry
    EXPECT_EQ(names(), (QStringList{"/D", "/d", "/B", "/E"}));

    try {
        list.Add(nullptr);
        FAIL() << "no exception";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::badPath);
        e->Delete();
    }
    EXPECT_EQ(names(), (QStringList{"/D", "/d", "/B", "/E"}));
}

TEST(RecentFileList, GapsSurviveWriteAndRead)
{
    App()->WriteProfileString("Recent Gap", nullptr, nullptr);
    App()->WriteProfileString("Recent Gap", "File1", "/A");
    App()->WriteProfileString("Recent Gap", "File3", "/C");
    CRecentFileList list(0, "Recent Gap", "File%d", 3, 30);
    list.ReadList(); // A, -, C
    App()->WriteProfileString("Recent Gap", "File2", "/stale");
    list.WriteList();
    EXPECT_STREQ(App()->GetProfileString("Recent Gap", "File2", "none"), "none");

    CRecentFileList read(0, "Recent Gap", "File%d", 3, 30);
    read.ReadList();
    CString name;
    EXPECT_TRUE(read.GetDisplayName(name, 0, nullptr, 0));
    EXPECT_STREQ(name, "/A");
    EXPECT_FALSE(read.GetDisplayName(name, 1, nullptr, 0));
    EXPECT_TRUE(read.GetDisplayName(name, 2, nullptr, 0));
    EXPECT_STREQ(name, "/C");
    App()->WriteProfileString("Recent Gap", nullptr, nullptr);
}

TEST(PostedTasks, RunOnceInPostingOrderAndOnlyTasksAreConsumed)
{
    GlobalEventFilter filter;
    std::vector<int> order;
    PostTask([&order] { order.push_back(1); });
    PostTask([&order] {
        order.push_back(2);
        PostTask([&order] { order.push_back(4); }); // runs after the current task
    });
    PostTask([&order] { order.push_back(3); });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));

    QObject target;
    QNQtSetCursorEvent cursor(QPoint(3, 4));
    QNQtCharEvent character(QStringLiteral("a"));
    EXPECT_FALSE(filter.eventFilter(&target, &cursor));
    EXPECT_FALSE(filter.eventFilter(&target, &character));
    int runs = 0;
    QNQtTaskEventTmpl<void> task([&runs] { ++runs; });
    EXPECT_TRUE(filter.eventFilter(&target, &task));
    EXPECT_EQ(runs, 1);
    QNQtTaskEventTmpl<long long> valued([] { return 7LL; });
    EXPECT_EQ(std::any_cast<long long>(valued.Run()), 7LL);
}

} // namespace
} // namespace qn
