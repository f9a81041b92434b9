// Settings named by a string-table row of section, entry and default: the
// row's parts, the default read as a number, and rectangles packed into
// four signed 16-bit values.
#include "AppTestSupport.h"

#include "Dialogs/Preferences/Profile.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/Wnd.h"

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

} // namespace
} // namespace qn
