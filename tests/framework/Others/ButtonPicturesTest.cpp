// The pictures of the window buttons, the tab bar, the consoles, the task
// window, the status bar and the chord-frame tools as the program loads them
// from the icons bundle: each at its canvas, in its inks, in SVG Tiny; the
// keypad picture against the step-recording window's key table; the marks
// and the About box's sound.
#include "Dialogs/StepRecording/StepRecKeypad.h"
#include "UIResources/BitmapTable.h"

#include <gtest/gtest.h>

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include <cmath>
#include <map>
#include <vector>

namespace qn {
namespace {

constexpr const char* kSourceDir = QN_SOURCE_DIR;

bool IsButtonPicture(const QString& path)
{
    return !path.startsWith(QLatin1String(":/icons/palettes/"));
}

// Every picture row outside the palettes, once per path.
std::vector<QString> ButtonPicturePaths()
{
    std::size_t count = 0;
    const CBitmapList::Row* rows = CBitmapList::Rows(&count);
    std::vector<QString> paths;
    for (std::size_t i = 0; i < count; ++i) {
        const QString path = QString::fromLatin1(rows[i].path);
        if (rows[i].map == CBitmapList::kBitmap && rows[i].picture == CBitmapList::kPicture && IsButtonPicture(path) &&
            std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    }
    return paths;
}

// The canvases the pictures are drawn on, by path.
QSize CanvasOf(const QString& path)
{
    struct Rule
    {
        const char* pattern;
        QSize size;
    };
    static const Rule rules[] = {
        {"^:/icons/toolbars/.*/(Undo|Redo)_", QSize(32, 44)},
        {"^:/icons/toolbars/.*/NarrowButton", QSize(14, 44)},
        {"^:/icons/toolbars/", QSize(44, 44)},
        {"^:/icons/miniconsole/MiniConsole_", QSize(44, 44)},
        {"^:/icons/miniconsole/(play|rewind|stop)", QSize(28, 26)},
        {"^:/icons/miniconsole/faderBarMeasure", QSize(240, 14)},
        {"^:/icons/miniconsole/faderBar", QSize(240, 26)},
        {"^:/icons/miniconsole/faderKnob", QSize(29, 20)},
        {"^:/icons/miniconsole/roundKnob", QSize(14, 14)},
        {"^:/icons/midiconsole/faderBar", QSize(80, 2)},
        {"^:/icons/midiconsole/(play|rewind|stop)", QSize(22, 22)},
        {"^:/icons/midiconsole/btnSettings", QSize(26, 18)},
        {"^:/icons/midiconsole/arrow", QSize(8, 6)},
        {"^:/icons/midiconsole/option_", QSize(16, 16)},
        {"^:/icons/task_window/Task_CloseWindow_", QSize(19, 19)},
        {"^:/icons/task_window/Task_", QSize(68, 68)},
        {"^:/icons/statusbar/", QSize(30, 20)},
        {"^:/icons/guch/", QSize(49, 49)},
        {"^:/icons/sub_window/", QSize(14, 14)},
        {"^:/icons/other/kara_ball", QSize(16, 16)},
        {"^:/icons/other/StepRec.png$", QSize(kStepRecPictureWidth, kStepRecPictureHeight)},
        {"^:/icons/PBComBt", QSize(16, 18)},
        {"^:/icons/other/PBCom(Up|Dn)", QSize(16, 12)},
        {"^:/icons/other/PBScVTr", QSize(12, 64)},
        {"^:/icons/other/PBScVTh", QSize(12, 24)},
        {"^:/icons/other/arrow.png$", QSize(8, 8)},
    };
    for (const Rule& rule : rules)
        if (QRegularExpression(QString::fromLatin1(rule.pattern)).match(path).hasMatch())
            return rule.size;
    return QSize();
}

int Distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The opaque pixels of a picture, by colour.
std::map<QRgb, int> OpaqueColours(const QImage& image)
{
    std::map<QRgb, int> colours;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            if (qAlpha(pixel) == 255)
                ++colours[pixel & 0xFFFFFF];
        }
    return colours;
}

QRgb Dominant(const QImage& image)
{
    const std::map<QRgb, int> colours = OpaqueColours(image);
    QRgb best = 0;
    int count = -1;
    for (const auto& [colour, n] : colours)
        if (n > count)
            best = colour, count = n;
    return best;
}

// How many opaque pixels lie within a small distance of the colour.
int PixelsNear(const QImage& image, QRgb colour)
{
    int n = 0;
    for (const auto& [c, count] : OpaqueColours(image))
        if (Distance(c, colour) <= 12)
            n += count;
    return n;
}

TEST(ButtonPictures, EveryPictureRowLoadsAtItsCanvas)
{
    const std::vector<QString> paths = ButtonPicturePaths();
    // The rows of the window-button, toolbar and console lists that hold a picture.
    EXPECT_GE(paths.size(), 388u);
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QSize canvas = CanvasOf(path);
        ASSERT_TRUE(canvas.isValid()) << "no canvas known";
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), canvas);
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        int inked = 0;
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x)
                inked += qAlpha(argb.pixel(x, y)) > 0 ? 1 : 0;
        EXPECT_GT(inked, 0) << "draws nothing";
    }
}

// The main ink of each kind of picture, sampled as the colour most of its
// opaque pixels have.
TEST(ButtonPictures, EachVariantIsDrawnInItsInk)
{
    struct Case
    {
        const char* path;
        QRgb dominant;  // 0: see `near`
        QRgb near;      // a colour the picture must hold (0: none asked)
    };
    const Case cases[] = {
        // Triples: colour in dark grey with a blue accent, white in light grey, grey in mid grey.
        {":/icons/toolbars/input_output/Open_color.svg", 0, 0x0B74C3},
        {":/icons/toolbars/input_output/Save_color.svg", 0x3A393A, 0x0B74C3},
        {":/icons/toolbars/input_output/Save_white.svg", 0xDDDDDD, 0},
        {":/icons/toolbars/input_output/Save_grey.svg", 0x777777, 0},
        {":/icons/toolbars/image_editor/Zoom_color.svg", 0x3A393A, 0x0B74C3},
        {":/icons/task_window/Task_Scan_color.svg", 0x3A393A, 0x0B74C3},
        {":/icons/task_window/Task_Scan_white.svg", 0xDDDDDD, 0},
        {":/icons/guch/guch_dot_grey.svg", 0x777777, 0},
        {":/icons/miniconsole/MiniConsole_white.svg", 0xDDDDDD, 0},
        // Transport: dark grey up in the light theme, light grey in the dark;
        // green play, blue rewind, red stop when over or down.
        {":/icons/miniconsole/play_up.svg", 0x3A393A, 0},
        {":/icons/miniconsole/playDM_up.svg", 0xDDDDDD, 0},
        {":/icons/miniconsole/play_over.svg", 0, 0x2E9E44},
        {":/icons/miniconsole/stop_down.svg", 0, 0x990000},
        {":/icons/miniconsole/rewind_over.svg", 0, 0x0B74C3},
        {":/icons/miniconsole/stop_grey.svg", 0x777777, 0},
        // The mini console's dark over looks stay light grey, the MIDI console's turn coloured.
        {":/icons/miniconsole/stopDM_over.svg", 0xDDDDDD, 0},
        {":/icons/midiconsole/stopDM_over.svg", 0, 0xCC0000},
        {":/icons/midiconsole/play_up.svg", 0x3A393A, 0},
        // Voices: red, green and blue lines; the dark form's red is lighter.
        {":/icons/toolbars/tools/Voice 2 Overide_up_over_LM.svg", 0, 0xCC0000},
        {":/icons/toolbars/tools/Voice 2 Overide_up_over_DM.svg", 0, 0xED6C61},
        {":/icons/toolbars/tools/Voice 3 Overide_down_DM.svg", 0, 0xAAD400},
        {":/icons/toolbars/tools/Voice 4 Overide_up_over_LM.svg", 0, 0x0B74C3},
        {":/icons/toolbars/tools/Show Voices_up_over_LM.svg", 0, 0xCC0000},
        {":/icons/toolbars/tools/Voice 1 Overide_grey_LM.svg", 0x777777, 0},
        // The status bar: PNG in the light theme, SVG in the dark.
        {":/icons/statusbar/Long_up.png", 0x3A393A, 0},
        {":/icons/statusbar/Long_grey.png", 0x777777, 0},
        {":/icons/statusbar/Long_down.png", 0, 0x0B74C3},
        {":/icons/statusbar/Long_up_over.svg", 0xDDDDDD, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QImage image{QString::fromLatin1(c.path)};
        ASSERT_FALSE(image.isNull());
        if (c.dominant != 0) {
            EXPECT_LE(Distance(Dominant(image), c.dominant), 6) << std::hex << Dominant(image);
        }
        if (c.near != 0) {
            EXPECT_GE(PixelsNear(image, c.near), 6);
        }
    }
}

// The SVG pictures of the program are SVG Tiny: outlines only, no text,
// filters, masks, images or style sheets.
TEST(ButtonPictures, SvgPicturesAreTinyOutlines)
{
    std::vector<QString> paths = ButtonPicturePaths();
    paths.push_back(QStringLiteral(":/icons/task_window/TaskWindowTitleBar.svg"));
    paths.push_back(QStringLiteral(":/icons/task_window/TaskWindowLogo.svg"));
    int svgs = 0;
    for (const QString& path : paths) {
        if (!path.endsWith(QLatin1String(".svg")))
            continue;
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.contains(QLatin1String("baseProfile=\"tiny\"")));
        for (const char* banned : {"<text", "<filter", "<mask", "<image", "<style", " style=", "<script"})
            EXPECT_FALSE(text.contains(QLatin1String(banned))) << banned;
        EXPECT_TRUE(QSvgRenderer(text.toUtf8()).isValid());
        ++svgs;
    }
    EXPECT_GE(svgs, 350);
}

// An outside renderer draws every SVG as Qt does.
TEST(ButtonPictures, AnotherSvgRendererDrawsThemAlike)
{
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (rsvg.isEmpty())
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<QString> paths = ButtonPicturePaths();
    paths.push_back(QStringLiteral(":/icons/task_window/TaskWindowLogo.svg"));
    for (const QString& path : paths) {
        if (!path.endsWith(QLatin1String(".svg")))
            continue;
        SCOPED_TRACE(path.toStdString());
        const QString source = QString::fromUtf8(kSourceDir) + QStringLiteral("/resources/icons/") + path.mid(8);
        const QString out = dir.filePath(QStringLiteral("out.png"));
        ASSERT_EQ(QProcess::execute(rsvg, {QStringLiteral("-o"), out, source}), 0);
        const QImage theirs = QImage(out).convertToFormat(QImage::Format_ARGB32);
        const QImage ours = QImage(path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(theirs.size(), ours.size());
        // Antialiased edges may differ a little; the drawing may not.
        long long difference = 0;
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x) {
                const QRgb a = ours.pixel(x, y);
                const QRgb b = theirs.pixel(x, y);
                difference += std::abs(qAlpha(a) - qAlpha(b)) + (qAlpha(a) > 128 && qAlpha(b) > 128 ? Distance(a, b) : 0);
            }
        EXPECT_LE(difference / (ours.width() * ours.height()), 8);
    }
}

// Each of the twenty keys' rectangles holds its key's drawing: its face
// fills the rectangle's middle and every key has ink of its own; outside the
// rectangles there is only the keypad's case, so no key reaches another's.
TEST(KeypadPicture, EachKeyIsDrawnInsideItsOwnRectangle)
{
    const QImage picture = QImage(QStringLiteral(":/icons/other/StepRec.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), 298);
    EXPECT_GE(picture.height(), 234);
    const QRgb caseColour = picture.pixel(98, 120);
    const auto inside = [](int x, int y) {
        for (const SStepRecKey& key : kStepRecKeys)
            if (x >= key.left && x < key.right && y >= key.top && y < key.bottom)
                return true;
        return false;
    };
    int stray = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (!inside(x, y) && qAlpha(pixel) > 64 && Distance(pixel, caseColour) > 6) {
                ++stray;
                ADD_FAILURE() << "stray ink at " << x << ", " << y;
            }
        }
    EXPECT_EQ(stray, 0) << "ink outside every key's rectangle";
    for (std::size_t i = 0; i < kStepRecKeyCount; ++i) {
        const SStepRecKey& key = kStepRecKeys[i];
        SCOPED_TRACE(i);
        const QImage area = picture.copy(key.left, key.top, key.right - key.left, key.bottom - key.top);
        // The face, not the case, in the middle of the key's edges.
        EXPECT_GT(Distance(area.pixel(area.width() / 2, 3), caseColour), 6);
        EXPECT_GT(Distance(area.pixel(3, area.height() / 2), caseColour), 6);
        // The key's label or sign: ink well off the face's colour.
        const QRgb face = area.pixel(3, area.height() / 2);
        int inked = 0;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                inked += qAlpha(area.pixel(x, y)) == 255 && Distance(area.pixel(x, y), face) > 150 ? 1 : 0;
        EXPECT_GE(inked, 12);
    }
    // Two keys look alike only when they do the same (Enter and the right arrow both step on).
    for (std::size_t i = 0; i < kStepRecKeyCount; ++i)
        for (std::size_t j = i + 1; j < kStepRecKeyCount; ++j)
            EXPECT_FALSE(std::string(kStepRecKeys[i].label) == kStepRecKeys[j].label &&
                         std::string(kStepRecKeys[i].sign) == kStepRecKeys[j].sign)
                << i << " " << j;
}

TEST(Marks, TheBannersLogosAndSplashPicturesHaveTheirSizes)
{
    struct Case
    {
        QString path;
        QSize size;  // empty: any
    };
    const QString source = QString::fromUtf8(kSourceDir);
    const Case cases[] = {
        {QStringLiteral(":/logo/Quillatone_Tarvel_banner_eng.png"), QSize(553, 150)},
        {QStringLiteral(":/logo/Quillatone_Tarvel_banner_ger.png"), QSize(553, 150)},
        {QStringLiteral(":/logo/TESSMOR.png"), QSize(180, 48)},
        {QStringLiteral(":/logo/QuillatoneWide.png"), QSize(500, 116)},
        {QStringLiteral(":/logo/QuillatoneLogo.png"), QSize(128, 128)},
        // Kept outside the bundles until the start-up splash shows them.
        {source + QStringLiteral("/resources/splash/TarvelSplash_eng.png"), QSize(480, 300)},
        {source + QStringLiteral("/resources/splash/TarvelSplash_ger.png"), QSize(480, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QImage image(c.path);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), c.size);
        EXPECT_GE(OpaqueColours(image).size(), 2u);
    }
    // The two banners differ in their words.
    EXPECT_NE(QImage(QStringLiteral(":/logo/Quillatone_Tarvel_banner_eng.png")),
              QImage(QStringLiteral(":/logo/Quillatone_Tarvel_banner_ger.png")));
}

// ImageMagick's identify reads the committed PNG files at the same sizes.
TEST(Marks, IdentifyReadsThePngSizes)
{
    const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
    if (identify.isEmpty())
        GTEST_SKIP() << "identify (ImageMagick) is not installed";
    const QString source = QString::fromUtf8(kSourceDir) + QStringLiteral("/resources/");
    struct Case
    {
        const char* file;
        const char* size;
    };
    const Case cases[] = {
        {"icons/statusbar/NewPage_up.png", "30x20"},
        {"icons/statusbar/Long_grey.png", "30x20"},
        {"icons/other/StepRec.png", "306x242"},
        {"resources/logo/QuillatoneWide.png", "500x116"},
        {"resources/logo/Quillatone_Tarvel_banner_eng.png", "553x150"},
        {"resources/logo/Quillatone_Tarvel_banner_ger.png", "553x150"},
        {"splash/TarvelSplash_eng.png", "480x300"},
    };
    for (const Case& c : cases) {
        QProcess process;
        process.start(identify, {QStringLiteral("-format"), QStringLiteral("%wx%h"), source + QString::fromLatin1(c.file)});
        ASSERT_TRUE(process.waitForFinished());
        EXPECT_EQ(process.readAllStandardOutput().trimmed(), QByteArray(c.size)) << c.file;
    }
}

// ":/About.wav": a short mono 16-bit PCM tone that is not silent.
TEST(Marks, TheAboutSoundIsAShortMonoToneThatIsNotSilent)
{
    QFile file(QStringLiteral(":/About.wav"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray wav = file.readAll();
    ASSERT_GE(wav.size(), 44);
    EXPECT_EQ(wav.left(4), QByteArray("RIFF"));
    EXPECT_EQ(wav.mid(8, 8), QByteArray("WAVEfmt "));
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
    EXPECT_EQ(u16(20), 1);  // PCM
    EXPECT_EQ(u16(22), 1);  // mono
    EXPECT_EQ(u16(34), 16);
    const quint32 rate = u32(24);
    // The samples: the "data" chunk.
    int at = 12;
    while (at + 8 <= wav.size() && wav.mid(at, 4) != "data")
        at += 8 + static_cast<int>(u32(at + 4));
    ASSERT_LE(at + 8, wav.size());
    const int samples = static_cast<int>(u32(at + 4)) / 2;
    const double seconds = static_cast<double>(samples) / rate;
    EXPECT_GT(seconds, 0.2);
    EXPECT_LT(seconds, 2.0);
    int loudest = 0;
    for (int i = 0; i < samples && at + 8 + 2 * i + 1 < wav.size(); ++i)
        loudest = std::max(loudest, std::abs(static_cast<int>(qFromLittleEndian<qint16>(wav.constData() + at + 8 + 2 * i))));
    EXPECT_GT(loudest, 8000);
}

// The outside tools read the same: soxi a mono WAV, sox a tone above silence.
TEST(Marks, SoxReadsTheAboutSoundAsAShortMonoTone)
{
    const QString soxi = QStandardPaths::findExecutable(QStringLiteral("soxi"));
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (soxi.isEmpty() || sox.isEmpty())
        GTEST_SKIP() << "sox is not installed";
    const QString path = QString::fromUtf8(kSourceDir) + QStringLiteral("/resources/resources/sounds/About.wav");
    QProcess info;
    info.start(soxi, {QStringLiteral("-c"), path});
    ASSERT_TRUE(info.waitForFinished());
    EXPECT_EQ(info.readAllStandardOutput().trimmed(), QByteArray("1"));
    info.start(soxi, {QStringLiteral("-D"), path});
    ASSERT_TRUE(info.waitForFinished());
    EXPECT_LT(info.readAllStandardOutput().trimmed().toDouble(), 2.0);
    QProcess stat;
    stat.start(sox, {path, QStringLiteral("-n"), QStringLiteral("stat")});
    ASSERT_TRUE(stat.waitForFinished());
    const QString report = QString::fromUtf8(stat.readAllStandardError());
    const QRegularExpressionMatch rms = QRegularExpression(QStringLiteral("RMS\\s+amplitude:\\s+([0-9.]+)")).match(report);
    ASSERT_TRUE(rms.hasMatch()) << report.toStdString();
    EXPECT_GT(rms.captured(1).toDouble(), 0.02);
}

} // namespace
} // namespace qn
