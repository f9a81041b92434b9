// Starts the real program on a private X display, photographs its main
// window straight from the X server and keeps the picture as a PNG.

#include "../VirtualDisplay.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtGui/QImage>

#include "../X11Windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <iostream>

namespace {

using namespace qn::test;

// The height of the tabbed command bar at the top of the main window.
constexpr int kTopBarHeight = 110;

// The window's pixels as the X server holds them; a null image when the
// window cannot be read.
QImage GrabWindow(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.width <= 0 || attributes.height <= 0)
        return {};
    XImage* ximage = XGetImage(display, window, 0, 0, static_cast<unsigned int>(attributes.width),
                               static_cast<unsigned int>(attributes.height), AllPlanes, ZPixmap);
    if (ximage == nullptr)
        return {};
    QImage image(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; y < attributes.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < attributes.width; ++x) {
            const unsigned long pixel = XGetPixel(ximage, x, y);
            line[x] = qRgb(static_cast<int>((pixel & ximage->red_mask) >> 16),
                           static_cast<int>((pixel & ximage->green_mask) >> 8),
                           static_cast<int>(pixel & ximage->blue_mask));
        }
    }
    XDestroyImage(ximage);
    return image;
}

int DistinctColours(const QImage& image, int height)
{
    QSet<QRgb> colours;
    for (int y = 0; y < std::min(height, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

TEST(Screenshot, MainWindowShowsItsTabbedCommandBar)
{
    VirtualDisplay server;
    ASSERT_FALSE(server.Name().isEmpty()) << "Xvfb did not start";
    Display* display = XOpenDisplay(server.Name().toLatin1().constData());
    ASSERT_NE(display, nullptr);

    QProcess program;
    ASSERT_TRUE(qn::test::StartProgramOn(program, server.Name(), QString::fromUtf8(QN_EXECUTABLE)));

    // The picture counts once the bar is painted: its blue, its tab texts
    // and the selected tab give several colours; until then it is blank.
    const Window window = WaitForMappedWindow(display, program, "Quillatone Tarvel Edition");
    QImage picture;
    QElapsedTimer clock;
    clock.start();
    while (window != 0 && clock.elapsed() < 30000 && program.state() == QProcess::Running) {
        picture = GrabWindow(display, window);
        if (DistinctColours(picture, kTopBarHeight) >= 4)
            break;
        QThread::msleep(200);
    }

    if (window != 0)
        RequestClose(display, window);
    const bool finished = program.waitForFinished(30000);
    XCloseDisplay(display);
    if (!finished)
        program.kill();

    ASSERT_NE(window, 0u) << "main window never appeared";
    ASSERT_FALSE(picture.isNull());
    const QString folder = QString::fromUtf8(QN_TEST_OUTPUT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath("main-window.png");
    ASSERT_TRUE(picture.save(path, "PNG"));
    std::cout << "screenshot: " << path.toStdString() << std::endl;

    EXPECT_GE(DistinctColours(picture, kTopBarHeight), 4) << "the command bar area is blank";
    EXPECT_TRUE(finished);
}

// The first start (no settings yet) asks for the language in a small dialog.
// Its window ends where its form ends: the space under the buttons is the
// form's margin, as wide as the one over the first line, with no strip of
// anything else.
TEST(Screenshot, TheFirstStartLanguageDialogEndsUnderItsButtons)
{
    VirtualDisplay server;
    ASSERT_FALSE(server.Name().isEmpty()) << "Xvfb did not start";
    Display* display = XOpenDisplay(server.Name().toLatin1().constData());
    ASSERT_NE(display, nullptr);
    QTemporaryDir settings;
    ASSERT_TRUE(settings.isValid());
    QProcessEnvironment fresh;
    fresh.insert("XDG_CONFIG_HOME", settings.path());
    QProcess program;
    const QString executable = qEnvironmentVariableIsSet("QN_PROGRAM_UNDER_TEST")
                                   ? qEnvironmentVariable("QN_PROGRAM_UNDER_TEST")
                                   : QString::fromUtf8(QN_EXECUTABLE);
    ASSERT_TRUE(qn::test::StartProgramOn(program, server.Name(), executable, {}, fresh));

    const Window window = WaitForMappedWindow(display, program, "Language Settings");
    QImage picture;
    QElapsedTimer clock;
    clock.start();
    while (window != 0 && clock.elapsed() < 20000) {
        QThread::msleep(300);
        picture = GrabWindow(display, window);
        if (DistinctColours(picture, picture.height()) >= 4)
            break;
    }
    program.kill();
    program.waitForFinished(5000);
    XCloseDisplay(display);
    ASSERT_NE(window, 0u) << "no language dialog";
    ASSERT_FALSE(picture.isNull());
    const QString folder = QString::fromUtf8(QN_TEST_OUTPUT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath("language-dialog.png");
    ASSERT_TRUE(picture.save(path, "PNG"));
    std::cout << "screenshot: " << path.toStdString() << std::endl;

    // The rows that hold anything but the form's background.
    const QRgb background = picture.pixel(1, 1);
    int first = -1;
    int last = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != background) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    ASSERT_GE(first, 0) << "a blank dialog";
    const int above = first;
    const int below = picture.height() - 1 - last;
    EXPECT_LE(std::abs(below - above), 4) << above << " px above the form's first line, " << below
                                          << " px under its last one, in a window " << picture.height() << " px high";
}

} // namespace
