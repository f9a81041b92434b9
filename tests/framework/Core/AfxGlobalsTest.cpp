#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

namespace qn {
namespace {

TEST(AfxGlobals, ComparePathIsExactAndFollowsLinks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray root = dir.path().toUtf8();
    QFile song(dir.filePath(QStringLiteral("Song.enf")));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    song.close();
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("Song.enf")), dir.filePath(QStringLiteral("link.enf"))));

    struct Case
    {
        QByteArray first;
        QByteArray second;
        int same;
    };
    const Case cases[] = {
        {"/a/song.enf", "/a/song.enf", 1},
        {"/A/Song.ENF", "/a/song.enf", 0},          // letter case matters on Linux
        {"/a/song.enf", "/a/song.enf2", 0},
        {"/a/b/../song.enf", "/a/./song.enf", 1},   // absent files: clean forms
        {root + "/Song.enf", root + "/song.enf", 0},
        {root + "/Song.enf", root + "/link.enf", 1}, // a link names its target
        {root + "/Song.enf", root + "/x/../Song.enf", 1},
        {"", "", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AfxComparePath(c.first.constData(), c.second.constData()), c.same) << c.first.constData() << " vs "
                                                                                    << c.second.constData();
}

TEST(AfxGlobals, NumberedPlaceholders)
{
    struct Case
    {
        const char* format;
        std::vector<const char*> args;
        const char* expected;
    };
    const Case cases[] = {
        {"Save changes to %1?", {"a.enf"}, "Save changes to a.enf?"},
        {"Save changes to %1?", {}, "Save changes to ??"},
        {"%1 and %9", {"x", "y"}, "x and ?"},
        {"100%", {"x"}, "100%"},
        {"%0 %% %a", {"x"}, "%0 %% %a"},
        {"%A", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "tenth"}, "tenth"},
        {"[%1][%2]", {nullptr, "b"}, "[][b]"},
    };
    for (const Case& c : cases) {
        CString result;
        AfxFormatStrings(result, c.format, c.args.data(), static_cast<int>(c.args.size()));
        EXPECT_STREQ(result, c.expected) << c.format;
    }
}

TEST(AfxGlobals, FormatFromTheStringTable)
{
    CString result("unchanged");
    AfxFormatString1(result, 61699, "song.enf");
    EXPECT_STREQ(result, "Save changes to song.enf?");

    CString kept("unchanged");
    AfxFormatString1(kept, 503, "x"); // the table refuses this identifier
    EXPECT_STREQ(kept, "unchanged");
}

TEST(AfxGlobals, PathHelpers)
{
    // The title is the file name without its own extension: dots in the
    // folders do not count.
    const struct
    {
        const char* path;
        const char* title;
    } titles[] = {
        {"/music/song.enf", "song"},   {"/my.folder/song", "song"},    {"/a/v1.2/Score", "Score"},
        {"/a/v1.2/Score.enf", "Score"}, {"/a/b.c.enf", "b.c"},         {"song.enf", "song"},
        {"song", "song"},               {"/a/.hidden", ".hidden"},     {"/a/b/", ""},
    };
    char title[64];
    for (const auto& c : titles) {
        AfxGetFileTitle(c.path, title, sizeof title);
        EXPECT_STREQ(title, c.title) << c.path;
    }

    EXPECT_STREQ(PathFindExtension("/a.b/c"), ".b/c");
    EXPECT_STREQ(PathFindExtension("README"), "");

    char full[4096];
    EXPECT_TRUE(AfxFullPath(full, "/tmp/../tmp/./x.enf"));
    EXPECT_STREQ(full, "/tmp/x.enf");

    // Results never overrun the caller's buffer.
    char small[8] = "xxxxxxx";
    EXPECT_FALSE(AfxFullPath(small, "/tmp/longer-than-eight.enf"));
    EXPECT_STREQ(small, "");
    char tiny[5];
    AfxGetFileTitle("/music/symphony.enf", tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "symp");
}

TEST(AfxGlobals, ExtractSubString)
{
    CString field;
    EXPECT_TRUE(AfxExtractSubString(field, "a,b,,c", 0, ','));
    EXPECT_STREQ(field, "a");
    EXPECT_TRUE(AfxExtractSubString(field, "a,b,,c", 2, ','));
    EXPECT_STREQ(field, "");
    EXPECT_TRUE(AfxExtractSubString(field, "a,b,,c", 3, ','));
    EXPECT_STREQ(field, "c");
    field = "x";
    EXPECT_FALSE(AfxExtractSubString(field, "a,b,,c", 4, ','));
    EXPECT_STREQ(field, "");
    field = "x";
    EXPECT_FALSE(AfxExtractSubString(field, nullptr, 0, ','));
    EXPECT_STREQ(field, "x");
}

TEST(AfxGlobals, WidgetHelpers)
{
    QWidget window;
    AfxSetWindowText(&window, "Fl\xC3\xBBte");
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Fl\u00FBte"));
    QComboBox combo;
    QLineEdit edit;
    EXPECT_TRUE(_AfxIsComboBoxControl(&combo, 0));
    EXPECT_FALSE(_AfxIsComboBoxControl(&edit, 0));
    EXPECT_FALSE(_AfxIsComboBoxControl(nullptr, 0));
    EXPECT_STREQ(AfxRegisterWndClass(0), "");
    EXPECT_EQ(AfxCreateDC(nullptr, nullptr), nullptr);
}

TEST(AfxGlobals, ModifyStyleChangesOnlyWhatDiffers)
{
    QLineEdit edit;
    const ControlID id{7, kControlKindEdit};
    SetControlID(&edit, &id);
    SetWindowLongA(&edit, GWL_EXSTYLE, 0x0204);

    // Removing and adding a bit that is already set changes nothing.
    EXPECT_FALSE(_AfxModifyStyle(&edit, GWL_EXSTYLE, 0x0004, 0x0004, 0));
    EXPECT_EQ(GetWindowLong(&edit, GWL_EXSTYLE), 0x0204);

    EXPECT_TRUE(_AfxModifyStyle(&edit, GWL_EXSTYLE, 0x0200, 0x1000, 0));
    EXPECT_EQ(GetWindowLong(&edit, GWL_EXSTYLE), 0x1004);
}

TEST(AfxGlobals, DowncastsAndStateRecords)
{
    EXPECT_EQ(AfxGetModuleState(), AfxGetModuleState());
    EXPECT_EQ(AfxDynamicDownCast(RUNTIME_CLASS(CObject), nullptr), nullptr);
}

} // namespace
} // namespace qn
