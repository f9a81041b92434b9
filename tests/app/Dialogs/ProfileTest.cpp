// Settings named by a string-table row of section, entry and default: the
// row's parts, the default read as a number, strings and byte blocks,
// rectangles packed into four signed 16-bit values, a window's place, and
// the registry-style functions that fail here.
#include "../AppTestSupport.h"

#include "Dialogs/Preferences/Profile.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/WinApi/DesktopRect.h"
#include "Mac/MacMFC/WinApi/WinApiRegistry.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <cstdint>
#include <vector>

#include <QtWidgets/QWidget>

namespace qn {
namespace {

using test::App;

class ProfileTest : public ::testing::Test
{
protected:
    void SetUp() override { Forget(); }
    void TearDown() override { Forget(); }
    static void Forget()
    {
        App()->WriteProfileString("Settings", "ZoomWndRect", nullptr);
        App()->WriteProfileString("Settings", "ZoomWndFlags", nullptr);
        App()->WriteProfileString("Record", "Record", nullptr);
    }
};

TEST_F(ProfileTest, ARowGivesSectionEntryAndDefault)
{
    CString parts[3];
    ASSERT_TRUE(CProfile::ParseEntry(296, parts));
    EXPECT_EQ(std::string(parts[0].GetString()), "Settings");
    EXPECT_EQ(std::string(parts[1].GetString()), "ZoomWndFlags");
    EXPECT_EQ(std::string(parts[2].GetString()), "65796");
    // A row of one line: the whole text three times.
    ASSERT_TRUE(CProfile::ParseEntry(111, parts));
    EXPECT_EQ(std::string(parts[1].GetString()), "Scan View Window");
    EXPECT_EQ(std::string(parts[2].GetString()), "Scan View Window");
    // Nothing stored: the default.
    EXPECT_EQ(CProfile::GetProfileInt(296), 65796);
    ASSERT_TRUE(CProfile::WriteProfileInt(296, -3));
    EXPECT_EQ(CProfile::GetProfileInt(296), -3);
    EXPECT_EQ(App()->GetProfileInt("Settings", "ZoomWndFlags", 0), static_cast<unsigned int>(-3));
}

TEST_F(ProfileTest, RectanglesKeepSixteenBitsASide)
{
    CRect rect(1, 2, 3, 4);
    EXPECT_FALSE(CProfile::GetProfileRect(297, &rect));
    EXPECT_EQ(rect, CRect(1, 2, 3, 4)) << "untouched without a stored one";
    const struct
    {
        CRect written;
        CRect read;
    } cases[] = {
        {CRect(-32768, -5, 32767, 900), CRect(-32768, -5, 32767, 900)},
        {CRect(40000, 0, 10, 70000), CRect(-25536, 0, 10, 4464)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(CProfile::WriteProfileRect(297, &c.written));
        ASSERT_TRUE(CProfile::GetProfileRect(297, &rect));
        EXPECT_EQ(rect, c.read);
    }
    // Little-endian in the store.
    unsigned char* data = nullptr;
    unsigned int length = 0;
    ASSERT_TRUE(App()->GetProfileBinary("Settings", "ZoomWndRect", &data, &length));
    ASSERT_EQ(length, 8u);
    EXPECT_EQ(data[0], 0x40);
    EXPECT_EQ(data[1], 0x9C);
    delete[] data;
}

TEST_F(ProfileTest, AMaximisedOrMinimisedWindowKeepsTheStoredRectangle)
{
    QWidget widget;
    widget.setGeometry(10, 20, 300, 200);
    CWnd window(&widget);
    ASSERT_TRUE(CProfile::WriteProfileWindowRect(297, &window));
    CRect rect(0, 0, 0, 0);
    ASSERT_TRUE(CProfile::GetProfileRect(297, &rect));
    EXPECT_EQ(rect, CRect(10, 20, 310, 220));
    for (Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowMinimized}) {
        widget.setWindowState(state);
        EXPECT_FALSE(CProfile::WriteProfileWindowRect(297, &window));
        ASSERT_TRUE(CProfile::GetProfileRect(297, &rect));
        EXPECT_EQ(rect, CRect(10, 20, 310, 220));
    }
    window.Detach();
}

TEST_F(ProfileTest, StringsAndBlocksGoThroughTheRowsSectionAndEntry)
{
    // A row of two lines: the second is entry and default.
    CString parts[3];
    ASSERT_TRUE(CProfile::ParseEntry(1174, parts));
    EXPECT_EQ(std::string(parts[0].GetString()), "Record");
    EXPECT_EQ(std::string(parts[1].GetString()), "Record");
    EXPECT_EQ(std::string(parts[2].GetString()), "Record");
    EXPECT_EQ(std::string(CProfile::GetProfileString(1174).GetString()), "Record") << "the default line";
    EXPECT_EQ(std::string(CProfile::GetProfileString(296).GetString()), "65796");

    const struct
    {
        const char* written;
        const char* read;
    } cases[] = {{"abc", "abc"}, {"", ""}, {"two words\nand a line", "two words\nand a line"},
                 {nullptr, "65796"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written != nullptr ? c.written : "(null)");
        EXPECT_TRUE(CProfile::WriteProfileString(296, c.written));
        EXPECT_EQ(std::string(CProfile::GetProfileString(296).GetString()), c.read);
        EXPECT_EQ(std::string(App()->GetProfileString("Settings", "ZoomWndFlags", "65796").GetString()), c.read);
    }

    // A block: nothing stored leaves the buffer; a small buffer takes what
    // it holds.
    unsigned char buffer[4] = {9, 9, 9, 9};
    EXPECT_FALSE(CProfile::GetProfileBinary(1174, buffer, sizeof buffer));
    EXPECT_EQ(buffer[0], 9);
    const unsigned char block[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(CProfile::WriteProfileBinary(1174, block, sizeof block));
    EXPECT_TRUE(CProfile::GetProfileBinary(1174, buffer, 3));
    EXPECT_EQ((std::vector<int>{buffer[0], buffer[1], buffer[2], buffer[3]}), (std::vector<int>{1, 2, 3, 9}));
}

TEST_F(ProfileTest, AStoredPlaceMovesTheWindowToItsPartOnTheDesktop)
{
    QWidget widget;
    widget.setGeometry(10, 20, 300, 200);
    CWnd window(&widget);
    EXPECT_FALSE(CProfile::GetProfileWindowRect(297, &window)) << "nothing stored";
    EXPECT_EQ(widget.geometry(), QRect(10, 20, 300, 200));
    CRect desktop(0, 0, 0, 0);
    GetDesktopRect(desktop);
    ASSERT_FALSE(desktop.IsRectEmpty());
    const CRect offLeft(desktop.left - 100, desktop.top + 10, desktop.left + 200, desktop.top + 110);
    ASSERT_TRUE(CProfile::WriteProfileRect(297, &offLeft));
    ASSERT_TRUE(CProfile::GetProfileWindowRect(297, &window));
    CRect placed(0, 0, 0, 0);
    window.GetWindowRect(&placed);
    EXPECT_EQ(placed, CRect(desktop.left, desktop.top + 10, desktop.left + 200, desktop.top + 110));
    window.Detach();
}

TEST_F(ProfileTest, TheRegistryStyleFunctionsFail)
{
    // The entry row's default line; nothing can be opened.
    EXPECT_EQ(std::string(CProfile::GetHKLMString(111, 1174).GetString()), "Record");
    const auto root = reinterpret_cast<CMacPreferences*>(static_cast<std::uintptr_t>(0x80000002u));
    char data[16] = {};
    unsigned int size = sizeof data;
    unsigned int type = 0;
    EXPECT_FALSE(CProfile::QueryRegValue(root, "Software", "Value", data, &size, &type));
    EXPECT_FALSE(CProfile::QueryRegValue(root, "Software", "Value", data, nullptr, &type));
    EXPECT_FALSE(CProfile::SetRegValue(root, "Software", "Value", data, sizeof data, REG_BINARY));
    EXPECT_FALSE(CProfile::SetRegValue(root, "Software", "Value", data, 0, REG_BINARY));
    EXPECT_EQ(CProfile::RegDeleteKeyAndSubKeys(root, ""), 1010);
    EXPECT_EQ(CProfile::RegDeleteKeyAndSubKeys(root, nullptr), 1010);
    EXPECT_EQ(CProfile::RegDeleteKeyAndSubKeys(root, "Software"), ERROR_OPEN_FAILED);
    EXPECT_FALSE(CProfile::DelRegKey(root, 111, 1174));
    EXPECT_FALSE(CProfile::SetHKLMString(111, 1174, CString("x")));
    EXPECT_FALSE(CProfile::SetRegKey("a", "b", "c"));
}

} // namespace
} // namespace qn
