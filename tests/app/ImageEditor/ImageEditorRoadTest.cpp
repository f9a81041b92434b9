// The image editor as a user takes it: the real program under a private X
// server, driven by mouse and key events through the server, read back
// through its live state report and the file it saves.
#include "../ProgramRoad.h"

#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"

#include <X11/extensions/XTest.h>

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QImage>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

namespace qn {
namespace {

constexpr int kPageWidth = 900;
constexpr int kPageHeight = 600;
constexpr double kSkew = 0.03;  // rows per column of the staff lines
constexpr int kFirstLine = 150;

// A grey scan: five staff lines falling to the right and a few note heads.
bool WriteGreyScan(const QString& path)
{
    IMGSTRUCT* page = CreateImg();
    if (AllocImgstruct(page, kPageHeight, kPageWidth, GRAY) != 0)
        return false;
    for (int y = 0; y < kPageHeight; ++y) {
        unsigned char* row = GetLine(page, y);
        for (int x = 0; x < GetRowSize(page); ++x)
            row[x] = static_cast<unsigned char>(225 + (x * 13 + y * 7) % 20);
    }
    for (int x = 40; x < kPageWidth - 40; ++x) {
        for (int line = 0; line < 5; ++line) {
            const int y = kFirstLine + line * 16 + static_cast<int>(x * kSkew);
            GetLine(page, y)[x] = 30;
            GetLine(page, y + 1)[x] = 40;
        }
    }
    for (int note = 0; note < 8; ++note) {
        const int cx = 100 + note * 90;
        const int cy = kFirstLine + (note % 5) * 8 + static_cast<int>(cx * kSkew);
        for (int y = -5; y <= 5; ++y)
            for (int x = -7; x <= 7; ++x)
                if (x * x * 25 + y * y * 49 <= 25 * 49)
                    GetLine(page, cy + y)[cx + x] = 20;
    }
    SetXres(page, 300);
    SetYres(page, 300);
    const int saved = SaveMultipleImgArray(path.toUtf8().constData(), &page, 1, 32773);
    FreeImg(page);
    return saved == 0;
}

// A named widget of an open dialog as "name", "x y w h", enabled and, for
// a slider, its value; empty when the report shows none.
QStringList DialogWidget(const test::StateReport& report, const QString& name)
{
    for (const QString& value : test::ReportValues(report, "dialog widget")) {
        const QStringList parts = value.split(" | ");
        if (parts.value(0) == name)
            return parts;
    }
    return {};
}

// "pages n | page n | size WxH | bits n | mode n | undo n | redo n" as a map.
std::map<QString, QString> ImageDocument(const test::StateReport& report, int index = 0)
{
    std::map<QString, QString> fields;
    const QStringList lines = test::ReportValues(report, "image document");
    if (index >= lines.size())
        return fields;
    for (const QString& part : lines.at(index).split(" | ")) {
        const int blank = part.indexOf(' ');
        fields[part.left(blank)] = part.mid(blank + 1);
    }
    return fields;
}

class ImageEditorRoad : public test::ProgramRoad
{
protected:
    test::StateReport WaitForImage(const std::function<bool(std::map<QString, QString>&)>& until,
                                   int timeoutMs = 20000)
    {
        return WaitFor(
            [&](const test::StateReport& r) {
                std::map<QString, QString> fields = ImageDocument(r);
                return !fields.empty() && until(fields);
            },
            timeoutMs);
    }

    // A point of the page (image pixels) on the screen, at the view's zoom.
    QPoint OnScreen(const test::StateReport& report, double x, double y) const
    {
        const QStringList view = test::ReportValue(report, "view").split(' ');
        const double zoom = test::ReportValue(report, "pane 9").remove('%').toDouble() / 100.0;
        int rootX = 0;
        int rootY = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, m_window, DefaultRootWindow(m_display),
                              view.value(0).toInt() + static_cast<int>(x * zoom),
                              view.value(1).toInt() + static_cast<int>(y * zoom), &rootX, &rootY, &child);
        return {rootX, rootY};
    }

    // Presses the left button at one point, moves in steps, releases at the other.
    void Drag(const QPoint& from, const QPoint& to)
    {
        XTestFakeMotionEvent(m_display, -1, from.x(), from.y(), CurrentTime);
        XFlush(m_display);
        QThread::msleep(100);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XFlush(m_display);
        QThread::msleep(50);
        constexpr int kSteps = 12;
        for (int i = 1; i <= kSteps; ++i) {
            XTestFakeMotionEvent(m_display, -1, from.x() + (to.x() - from.x()) * i / kSteps,
                                 from.y() + (to.y() - from.y()) * i / kSteps, CurrentTime);
            XFlush(m_display);
            QThread::msleep(30);
        }
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XFlush(m_display);
        QThread::msleep(300);
    }
};

// A bitonal page larger than the window: ruled staves with note heads, a
// ring around every 300th pixel so that the picture tells places apart.
bool WriteLargeBitonalPage(const QString& path, int width, int height)
{
    IMGSTRUCT* page = CreateImg();
    if (AllocImgstruct(page, height, width, BINARY) != 0)
        return false;
    const auto ink = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            GetLine(page, y)[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
    };
    for (int y = 0; y < height; ++y)
        std::memset(GetLine(page, y), 0, static_cast<std::size_t>(GetRowSize(page)));
    for (int staff = 0; staff * 150 + 100 < height; ++staff)
        for (int line = 0; line < 5; ++line)
            for (int x = 40; x < width - 40; ++x)
                ink(x, staff * 150 + 60 + line * 16);
    for (int cy = 300; cy < height; cy += 300)
        for (int cx = 300; cx < width; cx += 300)
            for (int y = -40; y <= 40; ++y)
                for (int x = -40; x <= 40; ++x)
                    if (std::abs(x * x + y * y - 1600) < 120)
                        ink(cx + x, cy + y);
    SetXres(page, 300);
    SetYres(page, 300);
    const int saved = SaveMultipleImgArray(path.toUtf8().constData(), &page, 1, 4);  // CCITT G4
    FreeImg(page);
    return saved == 0;
}

// View > Zoom > 100%, then 200%, on a page larger than the window: the
// point of the page in the window's middle stays in the middle.
TEST_F(ImageEditorRoad, ZoomTo200PercentKeepsTheMiddleOfTheWindow)
{
    const QString scan = Path("large.tif");
    ASSERT_TRUE(WriteLargeBitonalPage(scan, 2400, 3000));
    ASSERT_TRUE(Start({scan}));
    test::StateReport report = WaitFor([](const test::StateReport& r) {
        return !ImageDocument(r).empty() && !test::ReportValue(r, "image view").isEmpty();
    });
    ASSERT_FALSE(test::ReportValue(report, "image view").isEmpty()) << "no image view";
    ASSERT_TRUE(Menu({"&View", "&Zoom", "100%"}));
    report = WaitFor([](const test::StateReport& r) {
        return test::ReportValue(r, "image view").startsWith("zoom 100 ");
    });
    ASSERT_TRUE(test::ReportValue(report, "image view").startsWith("zoom 100 "));
    const auto middle = [](const test::StateReport& r) {
        const QStringList xy = test::ReportValue(r, "image view").section(" | middle ", 1).split(' ');
        return QPoint(xy.value(0).toInt(), xy.value(1).toInt());
    };
    // The page's point in the middle, away from its corner (the 33 % the
    // page opened at showed it whole).
    const QPoint before = middle(report);
    ASSERT_GT(before.x(), 600);
    ASSERT_GT(before.y(), 300);
    ASSERT_TRUE(Menu({"&View", "&Zoom", "200%"}));
    report = WaitFor([](const test::StateReport& r) {
        return test::ReportValue(r, "image view").startsWith("zoom 200 ");
    });
    ASSERT_TRUE(test::ReportValue(report, "image view").startsWith("zoom 200 "));
    const QPoint after = middle(report);
    EXPECT_NEAR(after.x(), before.x(), 3) << test::ReportValue(report, "image view").toStdString();
    EXPECT_NEAR(after.y(), before.y(), 3) << test::ReportValue(report, "image view").toStdString();
    // The picture as the X server shows it.
    QThread::msleep(300);
    const QImage screen = test::GrabWindow(m_display, m_window);
    ASSERT_FALSE(screen.isNull());
    const QString folder = QString::fromUtf8(QN_TEST_OUTPUT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(screen.save(QDir(folder).filePath("zoom-200-centred.png"), "PNG"));
}

TEST_F(ImageEditorRoad, AGreyScanIsThresholdedDeskewedTurnedCroppedUndoneAndSaved)
{
    const QString scan = Path("scan.tif");
    ASSERT_TRUE(WriteGreyScan(scan));
    ASSERT_TRUE(Start({scan}));

    // The grey page proposes Convert to B/W once: the slider's handle is
    // dragged to the right with the mouse and OK takes it.
    test::StateReport report = WaitFor([](const test::StateReport& r) {
        return test::ReportValues(r, "dialog").contains("Threshold") && !DialogWidget(r, "threshold").isEmpty();
    });
    ASSERT_TRUE(test::ReportValues(report, "dialog").contains("Threshold")) << "no threshold dialog";
    // The keys go where the X focus is: the dialog gets it, as a click on
    // it would give it (without a window manager the pointer decides).
    const Window dialog = test::FindWindow(m_display, DefaultRootWindow(m_display), "Threshold");
    ASSERT_NE(dialog, 0u) << "no threshold window";
    test::FocusWindow(m_display, dialog);
    QThread::msleep(300);
    const QStringList slider = DialogWidget(report, "threshold");
    ASSERT_EQ(slider.size(), 4) << "no slider in the report";
    const QStringList place = slider[1].split(' ');
    const int proposed = slider[3].toInt();
    // The handle sits where the value is along the groove (its ends held by
    // half a handle, about as tall as the slider).
    const int width = place.value(2).toInt();
    const int half = place.value(3).toInt() / 2;
    const int handleX = place.value(0).toInt() + half + (width - 2 * half) * (proposed - 1) / (254 - 1);
    const int middleY = place.value(1).toInt() + place.value(3).toInt() / 2;
    Drag(QPoint(handleX, middleY), QPoint(handleX + width / 5, middleY));
    report = WaitFor([&](const test::StateReport& r) {
        const QStringList moved = DialogWidget(r, "threshold");
        return moved.size() == 4 && moved[3].toInt() != proposed;
    }, 5000);
    const int chosen = DialogWidget(report, "threshold").value(3).toInt();
    // A fifth of the groove: about 50 levels up (a click beside the handle
    // would have moved it by one page step of 10).
    EXPECT_GT(chosen, proposed + 25) << "the handle did not follow the mouse";
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    report = WaitForImage([](auto& f) { return f["bits"] == "1"; });
    ASSERT_EQ(ImageDocument(report)["bits"], "1")
        << "not converted; dialogs: " << test::ReportValues(report, "dialog").join(", ").toStdString()
        << "; keyboard: " << test::ReportValue(report, "keyboard window").toStdString()
        << "; focus: " << test::ReportValue(report, "focus widget").toStdString();
    EXPECT_EQ(ImageDocument(report)["size"], "900x600");
    EXPECT_FALSE(test::ReportValues(report, "dialog").contains("Threshold"));

    // Deskew along the first staff line.
    ASSERT_TRUE(Menu({"&Edit", "&Deskew"}));
    report = WaitForImage([](auto& f) { return f["mode"] == "4"; });
    ASSERT_EQ(ImageDocument(report)["mode"], "4");
    Drag(OnScreen(report, 100, kFirstLine + 100 * kSkew), OnScreen(report, 800, kFirstLine + 800 * kSkew));
    report = WaitForImage([](auto& f) { return f["undo"] == "1" && f["mode"] == "1"; });
    ASSERT_EQ(ImageDocument(report)["undo"], "1") << "no deskew";
    EXPECT_EQ(ImageDocument(report)["size"], "900x600");

    // Rotate right: the page stands upright.
    ASSERT_TRUE(Menu({"&Edit", "&Rotate", "&Right"}));
    report = WaitForImage([](auto& f) { return f["size"] == "600x900"; });
    ASSERT_EQ(ImageDocument(report)["size"], "600x900");

    // A rubber band, then Crop.
    ASSERT_TRUE(Menu({"&Edit", "&Selection"}));
    Drag(OnScreen(report, 60, 100), OnScreen(report, 420, 700));
    ASSERT_TRUE(Menu({"&Edit", "&Crop"}));
    report = WaitForImage([](auto& f) { return f["size"] != "600x900"; });
    const QString cropped = ImageDocument(report)["size"];
    ASSERT_NE(cropped, "600x900");
    const QStringList sides = cropped.split('x');
    EXPECT_NEAR(sides.value(0).toInt(), 360, 8);
    EXPECT_NEAR(sides.value(1).toInt(), 600, 8);
    KeepPicture("image-editor-cropped.png");

    // Ctrl+Z and Ctrl+Y step back and forth.
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+Z"));
    report = WaitForImage([](auto& f) { return f["size"] == "600x900"; });
    EXPECT_EQ(ImageDocument(report)["size"], "600x900");
    EXPECT_EQ(ImageDocument(report)["redo"], "1");
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+Y"));
    report = WaitForImage([&](auto& f) { return f["size"] == cropped; });
    EXPECT_EQ(ImageDocument(report)["size"], cropped);

    // Ctrl+S writes the page as it is shown.
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+S"));
    report = WaitFor([](const test::StateReport& r) {
        for (const QString& line : test::ReportValues(r, "document")) {
            if (line.endsWith("| modified 0"))
                return true;
        }
        return false;
    });
    unsigned short code = 0;
    tagSETOFIMGSTRUCT* saved = LoadMultipleImgComp(scan.toUtf8().constData(), &code);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(GetNbImages(saved), 1);
    EXPECT_EQ(GetBitCount(GetImage(saved, 0)), 1);
    EXPECT_EQ(QString("%1x%2").arg(GetWidth(GetImage(saved, 0))).arg(GetHeight(GetImage(saved, 0))), cropped);
    // Deskewed and turned right, the staff lines run straight down the
    // page: some column is ink nearly all the way (a line still sloping by
    // its 1.7 degrees would cross 18 columns over the page).
    const IMGSTRUCT* page = GetImage(saved, 0);
    int straightest = 0;
    for (int x = 0; x < GetWidth(page); ++x) {
        int ink = 0;
        for (int y = 0; y < GetHeight(page); ++y)
            ink += (GetLine(page, y)[x >> 3] >> (7 - (x & 7))) & 1;
        straightest = std::max(straightest, ink);
    }
    EXPECT_GT(straightest, GetHeight(page) * 8 / 10);
    FreeMultipleImg(saved);

    // A PDF opened through the open dialog makes its TIFF file beside it,
    // which opens with the PDF's pages.
    if (QStandardPaths::findExecutable("lilypond").isEmpty())
        return;
    QProcess lilypond;
    lilypond.setWorkingDirectory(m_dir.path());
    lilypond.start("lilypond", {"-s", "-o", "x",
                                QString::fromUtf8(QN_SOURCE_DIR) + "/tests/app/ImageEditor/data/three-pages.ly"});
    ASSERT_TRUE(lilypond.waitForFinished(120000));
    ASSERT_TRUE(QFile::exists(Path("x.pdf")));
    // An earlier x.tif: the conversion asks what to do with it.
    ASSERT_TRUE(QFile::copy(scan, Path("x.tif")));
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+O"));
    report = WaitFor([](const test::StateReport& r) { return !test::ReportValues(r, "dialog").isEmpty(); }, 10000);
    ASSERT_FALSE(test::ReportValues(report, "dialog").isEmpty()) << "no open dialog";
    QThread::msleep(500);
    ASSERT_TRUE(test::TypeText(m_display, Path("x.pdf")));
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));

    // "Delete this file and convert PDF again.", clicked, then OK.
    report = WaitFor([](const test::StateReport& r) { return !DialogWidget(r, "convertAgain").isEmpty(); }, 10000);
    ASSERT_FALSE(DialogWidget(report, "convertAgain").isEmpty()) << "no question about the existing x.tif";
    EXPECT_TRUE(test::ReportValues(report, "dialog").contains("PDF to Tiff conversion"));
    // Where the buttons are once the window has settled on the screen.
    QThread::msleep(700);
    report = WaitFor([](const test::StateReport& r) { return !DialogWidget(r, "convertAgain").isEmpty(); }, 5000);
    ASSERT_TRUE(ClickItem(report, "dialog widget", [](const QString& name) { return name == "convertAgain"; }));
    QThread::msleep(300);
    report = WaitFor([](const test::StateReport& r) { return !DialogWidget(r, "okButton").isEmpty(); }, 5000);
    ASSERT_TRUE(ClickItem(report, "dialog widget", [](const QString& name) { return name == "okButton"; }));
    // While the pages are rendered the window of the two paths stands above
    // the progress dialog.
    bool statusSeen = false;
    QStringList seen;
    report = WaitFor([&](const test::StateReport& r) {
        for (const QString& title : test::ReportValues(r, "dialog"))
            if (!seen.contains(title))
                seen << title;
        const bool status = test::ReportValues(r, "dialog").contains("PDF to Tiff conversion") &&
                            DialogWidget(r, "convertAgain").isEmpty();
        if (status && !statusSeen) {
            // The screen as the user sees it then (once the windows have
            // painted), kept for a person to look at.
            QThread::msleep(400);
            const QImage screen = test::GrabWindow(m_display, DefaultRootWindow(m_display));
            const QString folder = QString::fromUtf8(QN_TEST_OUTPUT_DIR);
            if (!screen.isNull() && QDir().mkpath(folder))
                screen.save(QDir(folder).filePath("image-editor-pdf-conversion.png"), "PNG");
        }
        statusSeen = statusSeen || status;
        // The PDF's own document is listed, empty, while it is converted;
        // the TIFF file's comes with its pages.
        const QStringList documents = test::ReportValues(r, "image document");
        for (int i = 0; i < documents.size(); ++i)
            if (ImageDocument(r, i)["pages"] == "3")
                return true;
        return false;
    }, 60000);
    EXPECT_TRUE(statusSeen) << "the conversion's window was not seen; dialogs seen: " << seen.join(", ").toStdString()
                            << "; messages: " << test::ReportValues(report, "message").join(", ").toStdString();
    // No document remains for the PDF.
    report = WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "image document").size() == 2; });
    ASSERT_EQ(test::ReportValues(report, "image document").size(), 2);
    EXPECT_TRUE(QFile::exists(Path("x.tif")));
    bool threePages = false;
    for (int i = 0; i < 2; ++i)
        threePages = threePages || ImageDocument(report, i)["pages"] == "3";
    EXPECT_TRUE(threePages) << test::ReportValues(report, "image document").join(" / ").toStdString() << " ; "
                            << test::ReportValues(report, "document").join(" / ").toStdString();
    unsigned short xCode = 0;
    tagSETOFIMGSTRUCT* converted = LoadMultipleImgComp(Path("x.tif").toUtf8().constData(), &xCode);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(GetNbImages(converted), 3) << "x.tif on the disk";
    FreeMultipleImg(converted);
}

} // namespace
} // namespace qn
