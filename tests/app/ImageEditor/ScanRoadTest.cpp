// Scanning as a user takes it: the real program under a private X server
// with SANE's test scanner (listed in a SANE configuration of the test's
// own), driven by mouse and key events through the server: Acquire from the
// menu, the source, a preview, three final scans, Finish, the pages opened
// in the image editor and saved there as one TIFF file.
#include "../ProgramRoad.h"

#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QThread>

#include <map>

namespace qn {
namespace {

// "pages n | page n | size WxH | ..." of the first image document as a map.
std::map<QString, QString> ImageDocument(const test::StateReport& report)
{
    std::map<QString, QString> fields;
    const QStringList lines = test::ReportValues(report, "image document");
    if (lines.isEmpty())
        return fields;
    for (const QString& part : lines.first().split(" | ")) {
        const int blank = part.indexOf(' ');
        fields[part.left(blank)] = part.mid(blank + 1);
    }
    return fields;
}

// The place ("x y w h") of a named widget of a shown dialog, or of a button
// of a shown message box, by its report line's first field.
QStringList PlaceOf(const test::StateReport& report, const QString& kind, const QString& name)
{
    for (const QString& value : test::ReportValues(report, kind)) {
        const QStringList parts = value.split(" | ");
        if (parts.size() >= 2 && parts[0] == name)
            return parts;
    }
    return {};
}

class ScanRoad : public test::ProgramRoad
{
protected:
    void SetUp() override
    {
        ProgramRoad::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_sane.isValid());
        QFile dll(m_sane.filePath("dll.conf"));
        ASSERT_TRUE(dll.open(QIODevice::WriteOnly));
        dll.write("test\n");
        dll.close();
        // One test scanner whose page is a grid.
        QFile test(m_sane.filePath("test.conf"));
        ASSERT_TRUE(test.open(QIODevice::WriteOnly));
        test.write("number_of_devices 1\ntest-picture Grid\n");
        test.close();
        m_oldSane = qgetenv("SANE_CONFIG_DIR");
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(m_sane.path()));
    }

    void TearDown() override
    {
        ProgramRoad::TearDown();
        if (m_oldSane.isNull())
            qunsetenv("SANE_CONFIG_DIR");
        else
            qputenv("SANE_CONFIG_DIR", m_oldSane);
    }

    // Clicks the middle of a place "x y w h".
    void Click(const QStringList& parts)
    {
        const QStringList place = parts.value(1).split(' ');
        test::ClickAt(m_display, place.value(0).toInt() + place.value(2).toInt() / 2,
                      place.value(1).toInt() + place.value(3).toInt() / 2);
        QThread::msleep(300);
    }

    // Waits for an enabled named widget of a dialog and clicks it.
    bool ClickDialogWidget(const QString& name, int timeoutMs = 30000)
    {
        const test::StateReport report = WaitFor(
            [&](const test::StateReport& r) {
                const QStringList parts = PlaceOf(r, "dialog widget", name);
                return parts.size() >= 3 && parts[2] == "1";
            },
            timeoutMs);
        const QStringList parts = PlaceOf(report, "dialog widget", name);
        if (parts.size() < 3 || parts[2] != "1")
            return false;
        Click(parts);
        return true;
    }

    // Waits for a message box with a button of the text and clicks it; any
    // other box that shows first (a question of the scan) takes its default
    // answer.
    bool ClickMessageButton(const QString& text, int timeoutMs = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            const test::StateReport report = WaitFor(
                [](const test::StateReport& r) { return !test::ReportValues(r, "message button").isEmpty(); },
                static_cast<int>(timeoutMs - clock.elapsed()));
            const QStringList parts = PlaceOf(report, "message button", text);
            if (!parts.isEmpty()) {
                Click(parts);
                return true;
            }
            if (test::ReportValues(report, "message button").isEmpty())
                return false;
            m_otherMessages << test::ReportValue(report, "message");
            const Window box = test::ReportValue(report, "message window").section(" | ", 0, 0).toULong();
            test::FocusWindow(m_display, box);
            QThread::msleep(200);
            test::PressKeys(m_display, "Return");
            QThread::msleep(500);
        }
        return false;
    }

    // The dialogs, their widgets and the messages the program shows now.
    std::string Shown()
    {
        const test::StateReport report = WaitFor([](const test::StateReport&) { return true; }, 0);
        QStringList lines;
        for (const char* name : {"dialog", "dialog widget", "message", "message button"})
            for (const QString& value : test::ReportValues(report, name))
                lines << QString::fromLatin1(name) + ": " + value;
        return "\n" + lines.join("\n").toStdString();
    }

    QTemporaryDir m_sane;
    QByteArray m_oldSane;
    QStringList m_otherMessages;
};

TEST_F(ScanRoad, ThreePagesScannedOpenInTheImageEditorAndAreSavedAsOneTiff)
{
    ASSERT_TRUE(Start({}));
    ASSERT_TRUE(Menu({"&File", "&Scan Music", "&Acquire..."})) << "no Acquire in the menu";

    // The first scan asks for the scanner: its list fills after the refresh,
    // and OK takes the first.
    test::StateReport report = WaitFor([](const test::StateReport& r) {
        return test::ReportValues(r, "dialog").contains("Select Source") ||
               test::ReportValues(r, "dialog").contains("Scan");
    });
    if (test::ReportValues(report, "dialog").contains("Select Source")) {
        QThread::msleep(2000);
        const Window source = test::FindWindow(m_display, DefaultRootWindow(m_display), "Select Source");
        ASSERT_NE(source, 0u);
        test::FocusWindow(m_display, source);
        QThread::msleep(300);
        ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    }

    // The scan dialog previews by itself; Final Scan is enabled once the
    // scanner is ready and the preview is done.  Each final scan asks for
    // the next page.
    // A click while the preview's progress window holds the input is lost:
    // Final Scan is clicked again until the question comes.
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        bool asked = false;
        for (int attempt = 0; attempt < 6 && !asked; ++attempt) {
            ASSERT_TRUE(ClickDialogWidget("1024")) << "Final Scan never enabled" << Shown();
            asked = ClickMessageButton(page < 3 ? "Next Page" : "Finish", 10000);
        }
        ASSERT_TRUE(asked) << "no next-page question; other messages: " << m_otherMessages.join(" / ").toStdString()
                           << Shown();
    }

    // After the scan: open the pages in the image editor.
    ASSERT_TRUE(ClickDialogWidget("btnOpen")) << "no after-scan choice";
    report = WaitFor([](const test::StateReport& r) { return ImageDocument(r)["pages"] == "3"; }, 30000);
    ASSERT_EQ(ImageDocument(report)["pages"], "3");
    EXPECT_EQ(ImageDocument(report)["page"], "1");
    // Grey pages propose Convert to B/W; OK takes it.
    report = WaitFor([](const test::StateReport& r) { return test::ReportValues(r, "dialog").contains("Threshold"); },
                     10000);
    if (test::ReportValues(report, "dialog").contains("Threshold")) {
        const Window threshold = test::FindWindow(m_display, DefaultRootWindow(m_display), "Threshold");
        ASSERT_NE(threshold, 0u);
        test::FocusWindow(m_display, threshold);
        QThread::msleep(300);
        ASSERT_TRUE(test::PressKeys(m_display, "Return"));
        report = WaitFor([](const test::StateReport& r) { return !test::ReportValues(r, "dialog").contains("Threshold"); });
    }
    QThread::msleep(1000);
    report = WaitFor([](const test::StateReport&) { return true; }, 0);
    KeepPicture("scanned-pages-in-image-editor.png");

    // Ctrl+S asks for a name and writes the three pages into one file.
    const QString saved = Path("scanned.tif");
    const Window main = m_window;
    test::FocusWindow(m_display, main);
    QThread::msleep(300);
    ASSERT_TRUE(test::PressKeys(m_display, "Ctrl+S"));
    report = WaitFor([](const test::StateReport& r) { return !test::ReportValues(r, "dialog").isEmpty(); }, 10000);
    ASSERT_FALSE(test::ReportValues(report, "dialog").isEmpty()) << "no save dialog";
    QThread::msleep(500);
    ASSERT_TRUE(test::TypeText(m_display, saved));
    ASSERT_TRUE(test::PressKeys(m_display, "Return"));
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(saved) && clock.elapsed() < 20000)
        QThread::msleep(200);
    ASSERT_TRUE(QFile::exists(saved)) << "dialogs: " << test::ReportValues(WaitFor([](auto&) { return true; }, 0), "dialog")
                                                            .join(", ")
                                                            .toStdString();
    QThread::msleep(1000);
    tagSETOFIMGSTRUCT* set = LoadMultipleImg(saved.toUtf8().constData(), 0);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(GetNbImages(set), 3);
    FreeMultipleImg(set);
}

} // namespace
} // namespace qn
