// The magnifier's own side: its window on the desktop with its stored place
// and options, its list of sources and which one paints, its options, its
// updates, its close button, and the page image it loads with its zoomed
// copy.
#include "../AppTestSupport.h"
#include "../TwoPageTiff.h"

#include "../score/Drawing/ScoreDCTestSupport.h"
#include "Dialogs/Preferences/Profile.h"
#include "Mac/MacMFC/Window/CommandHooks.h"
#include "UI/Views/ZoomWnd.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <sys/stat.h>

#include <memory>
#include <vector>

namespace qn {
namespace {

using test::App;

constexpr unsigned int kFlagsId = CZoomWnd::kFlagsProfileId;
constexpr unsigned int kRectId = CZoomWnd::kRectProfileId;

void ForgetStoredMagnifier()
{
    App()->WriteProfileString("Settings", "ZoomWndRect", nullptr);
    App()->WriteProfileString("Settings", "ZoomWndFlags", nullptr);
}

class ZoomWndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ForgetStoredMagnifier();
        CZoomWnd::SetDesktopSource([] { return CRect(0, 0, 1440, 900); });
    }
    void TearDown() override
    {
        CZoomWnd::SetDesktopSource({});
        ForgetStoredMagnifier();
    }

    static CRect WindowRect(CZoomWnd& magnifier)
    {
        CRect rect(0, 0, 0, 0);
        magnifier.GetWindowRect(&rect);
        return rect;
    }
};

TEST_F(ZoomWndTest, WithNothingStoredTheWindowOpensAtTheDesktopsTopRight)
{
    CZoomWnd magnifier;
    EXPECT_EQ(magnifier.GetFlags(), CZoomWnd::kInitialFlags);
    ASSERT_TRUE(magnifier.MakeWindow());
    EXPECT_EQ(WindowRect(magnifier), CRect(1184, 100, 1440, 356));
    EXPECT_FALSE(magnifier.IsWindowVisible());
    EXPECT_EQ(magnifier.GetSafeHwnd()->windowTitle().toStdString(), "Scan View Window");
    EXPECT_TRUE(magnifier.GetSafeHwnd()->windowFlags().testFlag(Qt::Tool));
    // Follow the mouse, the image, 25 percent.
    EXPECT_EQ(magnifier.GetFlags(), CZoomWnd::kDefaultFlags);
    EXPECT_EQ(magnifier.GetZoom(), 25);
    // Made once.
    QWidget* window = magnifier.GetSafeHwnd();
    EXPECT_TRUE(magnifier.MakeWindow());
    EXPECT_EQ(magnifier.GetSafeHwnd(), window);
}

TEST_F(ZoomWndTest, AStoredRectangleIsMovedOntoTheDesktop)
{
    const struct
    {
        const char* name;
        CRect stored;
        CRect shown;
    } cases[] = {
        {"inside", CRect(100, 200, 400, 500), CRect(100, 200, 400, 500)},
        {"beyond the right edge", CRect(1300, 100, 1556, 356), CRect(1184, 100, 1440, 356)},
        {"beyond the bottom", CRect(10, 800, 266, 1056), CRect(10, 644, 266, 900)},
        {"left of the desktop", CRect(-50, 10, 206, 266), CRect(0, 10, 256, 266)},
        {"above the desktop", CRect(10, -30, 266, 226), CRect(10, 0, 266, 256)},
        {"larger than the desktop", CRect(100, 100, 1700, 1100), CRect(0, 0, 1600, 1000)},
        {"without area", CRect(500, 500, 500, 400), CRect(1184, 100, 1440, 356)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(CProfile::WriteProfileRect(kRectId, &c.stored));
        CZoomWnd magnifier;
        ASSERT_TRUE(magnifier.MakeWindow());
        EXPECT_EQ(WindowRect(magnifier), c.shown);
    }
}

TEST_F(ZoomWndTest, ItsPlaceAndOptionsAreStoredWhenItGoesAndReadWhenItComes)
{
    {
        ASSERT_TRUE(CProfile::WriteProfileInt(kFlagsId, 0x10201));
        CZoomWnd magnifier;
        ASSERT_TRUE(magnifier.MakeWindow());
        EXPECT_EQ(magnifier.GetFlags(), 0x10201u);
        magnifier.GetSafeHwnd()->setGeometry(300, 250, 200, 150);
        EXPECT_EQ(magnifier.SetZoomWndOpt(1), 1);
        magnifier.DestroyWindow();
    }
    CRect stored(0, 0, 0, 0);
    ASSERT_TRUE(CProfile::GetProfileRect(kRectId, &stored));
    EXPECT_EQ(stored, CRect(300, 250, 500, 400));
    EXPECT_EQ(CProfile::GetProfileInt(kFlagsId), 0x10202);
    CZoomWnd again;
    ASSERT_TRUE(again.MakeWindow());
    EXPECT_EQ(WindowRect(again), CRect(300, 250, 500, 400));
    EXPECT_EQ(again.GetZoom(), 50);
}

TEST_F(ZoomWndTest, OptionsSetTheirValueWithinTheirMask)
{
    CZoomWnd magnifier;
    magnifier.SetFlags(0x00010101);
    EXPECT_EQ(magnifier.SetZoomWndOpt(2), 2);
    EXPECT_EQ(magnifier.GetFlags(), 0x00010104u);
    EXPECT_EQ(magnifier.GetZoom(), 25);
    EXPECT_EQ(magnifier.GetZoomWndMode(2), 4u);
    EXPECT_EQ(magnifier.GetZoomWndMode(0), 0u);
    // Option 3 changes nothing; past it: refused.
    EXPECT_EQ(magnifier.SetZoomWndOpt(3), 3);
    EXPECT_EQ(magnifier.SetZoomWndOpt(4), -1);
    EXPECT_EQ(magnifier.SetZoomWndOpt(-1), -1);
    EXPECT_EQ(magnifier.GetFlags(), 0x00010104u);
    EXPECT_EQ(magnifier.GetZoomWndMode(4), 0u);
    const struct
    {
        unsigned int command;
        int option;
    } commands[] = {{285, 0}, {286, 1}, {287, 2}, {0, 3}, {288, -1}};
    for (const auto& c : commands)
        EXPECT_EQ(CZoomWnd::FindMenuCmd(c.command), c.option) << c.command;
    EXPECT_EQ(CZoomWnd::FindSysCmd(0x0400), 1);
    EXPECT_EQ(CZoomWnd::FindSysCmd(0x0800), 3);
    EXPECT_EQ(CZoomWnd::FindSysCmd(0x0900), -1);
    // Any zoom byte but 2 and 4 is 100 percent.
    for (unsigned int zoom : {0u, 1u, 3u, 8u}) {
        magnifier.SetFlags(zoom);
        EXPECT_EQ(magnifier.GetZoom(), 100) << zoom;
    }
}

TEST_F(ZoomWndTest, SourcesArePushedToTheFrontAndRemovedFromEverySlot)
{
    CZoomWnd magnifier;
    QWidget widgets[9];
    EXPECT_EQ(magnifier.PushServer(&widgets[0]), 1);
    EXPECT_EQ(magnifier.PushServer(&widgets[0]), 1) << "already active";
    EXPECT_EQ(magnifier.PushServer(&widgets[1]), 2);
    // Pushed again while second: active, and still further down too.
    EXPECT_EQ(magnifier.PushServer(&widgets[0]), 3);
    EXPECT_EQ(magnifier.GetServer(0), &widgets[0]);
    EXPECT_EQ(magnifier.GetServer(1), &widgets[1]);
    EXPECT_EQ(magnifier.GetServer(2), &widgets[0]);
    EXPECT_EQ(magnifier.RemoveServer(&widgets[0]), 1);
    EXPECT_EQ(magnifier.GetServer(0), &widgets[1]);

    // A full list drops its last source; removing a stranger keeps all.
    for (int i = 2; i < 9; ++i)
        magnifier.PushServer(&widgets[i]);
    EXPECT_EQ(magnifier.CountServers(), 8);
    EXPECT_EQ(magnifier.GetServer(7), &widgets[1]);
    QWidget stranger;
    EXPECT_EQ(magnifier.RemoveServer(&stranger), 8);
    EXPECT_EQ(magnifier.PushServer(nullptr), 8);

    // Exchanging with the active one.
    EXPECT_EQ(magnifier.SetActiveServer(&widgets[4]), 4);
    EXPECT_EQ(magnifier.GetServer(0), &widgets[4]);
    EXPECT_EQ(magnifier.GetServer(4), &widgets[8]);
    EXPECT_EQ(magnifier.SetActiveServer(&widgets[4]), 0);
    EXPECT_EQ(magnifier.SetActiveServer(nullptr), 0);
    EXPECT_EQ(magnifier.SetActiveServer(&stranger), 8);
}

// A source window that paints the magnifier: it notes what it was given.
class PaintingSource : public CWnd, public CZoomWndServer
{
public:
    PaintingSource() { Attach(&widget); }
    ~PaintingSource() override { Detach(); }
    bool OnZoomWindowPaint(unsigned long long dc, long long value) override
    {
        paints.push_back({dc, value});
        return true;
    }

    QWidget widget;
    std::vector<std::pair<unsigned long long, long long>> paints;
};

TEST_F(ZoomWndTest, TheFirstLiveSourcePaintsWithTheValueOfTheLastUpdate)
{
    CZoomWnd magnifier;
    ASSERT_TRUE(magnifier.MakeWindow());
    PaintingSource first;
    PaintingSource second;
    magnifier.PushServer(&second.widget);
    auto gone = std::make_unique<QWidget>();
    magnifier.PushServer(gone.get());
    magnifier.PushServer(&first.widget);
    gone.reset();
    // Hidden: no update.
    const CPoint point(30, 40);
    EXPECT_FALSE(magnifier.Update(&point, 7, false));
    magnifier.ShowWindow(SW_SHOW);
    QCoreApplication::processEvents();
    first.paints.clear();
    EXPECT_TRUE(magnifier.Update(&point, 7, false));
    EXPECT_EQ(magnifier.GetPosition(), point);
    QCoreApplication::processEvents();
    ASSERT_FALSE(first.paints.empty()) << "painted";
    EXPECT_EQ(first.paints.back().second, 7);
    // Without a point the place stays.
    EXPECT_TRUE(magnifier.Update(nullptr, 0, true));
    EXPECT_EQ(magnifier.GetPosition(), point);
    // The skip bit swallows one update.
    magnifier.SetFlags(magnifier.GetFlags() | CZoomWnd::kSkipNextUpdate);
    EXPECT_FALSE(magnifier.Update(nullptr, 3, false));
    EXPECT_EQ(magnifier.GetFlags() & CZoomWnd::kSkipNextUpdate, 0u);
    EXPECT_EQ(magnifier.GetValue(), 0);

    test::RecordingCDC dc;
    const auto address = static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&dc));
    first.paints.clear();
    magnifier.OnDraw(&dc);
    ASSERT_EQ(first.paints.size(), 1u);
    EXPECT_EQ(first.paints[0].first, address);
    // The first gone: the dead slot is skipped, the second paints.
    magnifier.RemoveServer(&first.widget);
    EXPECT_EQ(magnifier.CountServers(), 0) << "a dead window leads the list";
    magnifier.OnDraw(&dc);
    EXPECT_EQ(second.paints.size(), 1u);
    // A window without a framework window paints nothing.
    QWidget plain;
    magnifier.PushServer(&plain);
    second.paints.clear();
    magnifier.OnDraw(&dc);
    EXPECT_TRUE(second.paints.empty());
    magnifier.ShowWindow(SW_HIDE);
}

std::vector<unsigned int>& PostedCommands()
{
    static std::vector<unsigned int> commands;
    return commands;
}

TEST_F(ZoomWndTest, ClosingAsksALiveSourceToHideItAndOtherwiseHides)
{
    const PostCommandHook former = SetPostCommandHook([](unsigned int id) { PostedCommands().push_back(id); });
    CZoomWnd magnifier;
    ASSERT_TRUE(magnifier.MakeWindow());
    PaintingSource source;
    magnifier.PushServer(&source.widget);
    magnifier.ShowWindow(SW_SHOW);
    PostedCommands().clear();
    magnifier.GetSafeHwnd()->close();
    EXPECT_EQ(PostedCommands(), std::vector<unsigned int>{288});
    EXPECT_TRUE(magnifier.IsWindowVisible()) << "the source's command hides it";
    magnifier.RemoveServer(&source.widget);
    PostedCommands().clear();
    magnifier.GetSafeHwnd()->close();
    EXPECT_TRUE(PostedCommands().empty());
    EXPECT_FALSE(magnifier.IsWindowVisible());
    ASSERT_NE(magnifier.GetSafeHwnd(), nullptr) << "hidden, not destroyed";
    SetPostCommandHook(former);
}

// The two-page TIFF of the app tests, as "Scan.tif" in the folder.
QString WriteTiff(const QTemporaryDir& dir)
{
    return test::WriteTwoPageTiff(dir.filePath("Scan.tif"));
}

TEST_F(ZoomWndTest, AssignImageLoadsAPageOnceAndMakesItsZoomedCopy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = WriteTiff(dir);
    const std::string file = path.toStdString();
    CZoomWnd magnifier;
    EXPECT_TRUE(magnifier.AssignImage(file.c_str(), 1));
    ASSERT_TRUE(magnifier.HasImage());
    EXPECT_EQ(magnifier.GetImageSize(), CSize(40, 20));
    EXPECT_NEAR(magnifier.GetImageResolution(), 300.0, 0.5);
    // The same page again (the name in other letter case): nothing new.
    std::string otherCase = file;
    otherCase.replace(otherCase.find("Scan.tif"), 8, "SCAN.TIF");
    EXPECT_FALSE(magnifier.AssignImage(otherCase.c_str(), 1));

    // Half the size, black where the square was.
    CBitmap* bitmap = magnifier.Mac_CreateZoomedBitmap(50);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(magnifier.GetZoomedPercentage(), 50);
    EXPECT_EQ(bitmap->GetSize(), CSize(20, 10));
    const QImage pixels = bitmap->GetPixmap()->toImage();
    EXPECT_EQ(qGray(pixels.pixel(2, 2)), 0);
    EXPECT_EQ(qGray(pixels.pixel(15, 2)), 255);
    EXPECT_EQ(qGray(pixels.pixel(2, 8)), 255);
    // Rounded: 40 x 33 / 100 = 13.2, 20 x 33 / 100 = 6.6.
    ASSERT_NE(magnifier.Mac_CreateZoomedBitmap(33), nullptr);
    EXPECT_EQ(magnifier.GetZoomedBitmap()->GetSize(), CSize(13, 7));
    // No copy beyond the image limits.
    EXPECT_EQ(magnifier.Mac_CreateZoomedBitmap(200000), nullptr);
    EXPECT_EQ(magnifier.GetZoomedPercentage(), 0);

    EXPECT_TRUE(magnifier.AssignImage(file.c_str(), 2));
    EXPECT_EQ(magnifier.GetImageSize(), CSize(16, 16));
    EXPECT_FALSE(magnifier.AssignImage(file.c_str(), 3)) << "no third page";
    EXPECT_FALSE(magnifier.HasImage());
    EXPECT_EQ(magnifier.GetImagePath(), file);
    EXPECT_EQ(magnifier.Mac_CreateZoomedBitmap(100), nullptr);
    // A null name forgets the image.
    EXPECT_TRUE(magnifier.AssignImage(file.c_str(), 1));
    EXPECT_FALSE(magnifier.AssignImage(nullptr, 0));
    EXPECT_FALSE(magnifier.HasImage());
    EXPECT_EQ(magnifier.GetImagePath(), "");
    EXPECT_EQ(magnifier.GetImagePage(), 0);
}

TEST_F(ZoomWndTest, AssignImageReadsOnlyRegularFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string fifo = dir.filePath("pipe.tif").toStdString();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.path().toStdString();
    const std::string missing = dir.filePath("none.tif").toStdString();
    const std::string text = dir.filePath("text.tif").toStdString();
    {
        QFile file(QString::fromStdString(text));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an image");
    }
    CZoomWnd magnifier;
    for (const std::string& name : {fifo, folder, missing, text, std::string("/dev/zero"), std::string()}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(magnifier.AssignImage(name.c_str(), 1));
        EXPECT_FALSE(magnifier.HasImage());
    }
}

} // namespace
} // namespace qn
