// The symbol palette's pictures: every row of the bitmap table under
// :/icons/palettes/ that expects a file loads at its canvas in its ink, each
// file's title names the tool of its row, the files are plain SVG Tiny that
// another renderer draws alike, and every button of the selector's pages
// shows the picture of its tool.
#include "Mac/MacMFC/Controls/PaletteSelectorDlg.h"
#include "Mac/MacMFC/Controls/QNQtPageWidget.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"
#include "Mac/MacMFC/GDI/Bitmap.h"
#include "UIResources/BitmapTable.h"
#include "UIResources/Theme.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>
#include <QtWidgets/QGridLayout>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace qn {
namespace {

constexpr const char* kRoot = ":/icons/palettes/";

// Pixels of the image that are not transparent.
int InkedPixels(const QImage& image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return inked;
}

QImage Rendered(QSvgRenderer& renderer, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// The bitmap rows under :/icons/palettes/.
std::vector<CBitmapList::Row> PaletteRows()
{
    std::size_t count = 0;
    const CBitmapList::Row* rows = CBitmapList::Rows(&count);
    std::vector<CBitmapList::Row> out;
    for (std::size_t i = 0; i < count; ++i)
        if (rows[i].map == CBitmapList::kBitmap && QString::fromLatin1(rows[i].path).startsWith(QLatin1String(kRoot)))
            out.push_back(rows[i]);
    return out;
}

// What a picture's path says of it: its stem, whether it is of the 30 x 30
// series and its ink.
struct PathParts
{
    QString stem;
    bool small = false;
    QString variant;
};

PathParts PartsOf(const QString& path)
{
    static const QRegularExpression svg(QStringLiteral("^:/icons/palettes/(.+?)(_ls)?_(color|white|grey)\\.svg$"));
    const QRegularExpressionMatch match = svg.match(path);
    if (!match.hasMatch())
        return {};
    return {match.captured(1), !match.captured(2).isEmpty(), match.captured(3)};
}

// The canvas of a picture: 30 x 45 for clefs, octave lines, signatures and
// barlines, 68 x 30 for repeat marks, tempo and dynamics, 30 x 30 for the
// other tools and the whole small-button series.
QSize CanvasOf(const QString& path)
{
    const PathParts parts = PartsOf(path);
    if (parts.small)
        return QSize(30, 30);
    static const QRegularExpression tall(
        QStringLiteral("^(Clefs|Ottavas|TimeSignatures|KeySignatures)/|^BarlinesRepeats/b(0[1-7]|20)$"));
    static const QRegularExpression wide(QStringLiteral("^(Tempo|Dynamics)/|^BarlinesRepeats/b(0[89]|1[0-9])$"));
    if (tall.match(parts.stem).hasMatch())
        return QSize(30, 45);
    if (wide.match(parts.stem).hasMatch())
        return QSize(68, 30);
    return QSize(30, 30);
}

QRgb InkOf(const QString& variant)
{
    if (variant == QLatin1String("white"))
        return qRgb(0xdd, 0xdd, 0xdd);
    if (variant == QLatin1String("grey"))
        return qRgb(0x77, 0x77, 0x77);
    return qRgb(0, 0, 0);
}

QString FileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString TitleOf(const QString& path)
{
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
    return title.match(FileText(path)).captured(1);
}

TEST(PaletteIcons, EveryRowThatExpectsAFileLoadsAtItsCanvasInItsInk)
{
    int pictures = 0;
    for (const CBitmapList::Row& row : PaletteRows()) {
        const QString path = QString::fromLatin1(row.path);
        SCOPED_TRACE(testing::Message() << row.id << " " << row.path);
        if (row.picture != CBitmapList::kPicture) {
            EXPECT_FALSE(QFile::exists(path)) << "a row marked without a picture has a file";
            continue;
        }
        CBitmap bitmap;
        ASSERT_EQ(bitmap.LoadBitmapA(static_cast<unsigned int>(row.id)), 1);
        const QImage image = bitmap.GetPixmap()->toImage().convertToFormat(QImage::Format_ARGB32);
        if (path.endsWith(QLatin1String(".png"))) {
            EXPECT_EQ(InkedPixels(image), 0) << "an empty picture has ink";
            continue;
        }
        ++pictures;
        EXPECT_EQ(image.size(), CanvasOf(path));
        // Every inked pixel is the ink, antialiased edges only thinner.
        const QRgb ink = InkOf(PartsOf(path).variant);
        int inked = 0;
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) < 128)
                    continue;
                ++inked;
                // Premultiplied edges round by a step or two.
                if (std::abs(qRed(pixel) - qRed(ink)) > 4 || std::abs(qGreen(pixel) - qGreen(ink)) > 4 ||
                    std::abs(qBlue(pixel) - qBlue(ink)) > 4)
                    ++wrong;
            }
        }
        EXPECT_GE(inked, 12) << "too little ink";
        EXPECT_EQ(wrong, 0) << "pixels in another colour than the ink";
        // The ground is clear and nothing is cut at the edges.
        const QImage inside = image.copy(1, 1, image.width() - 2, image.height() - 2);
        EXPECT_EQ(InkedPixels(image), InkedPixels(inside));
    }
    EXPECT_EQ(pictures, 780);
}

TEST(PaletteIcons, EveryTripleHasItsThreeInksAndNoFourthRow)
{
    int triples = 0;
    for (const CBitmapList::Row& row : PaletteRows()) {
        const PathParts parts = PartsOf(QString::fromLatin1(row.path));
        if (parts.variant != QLatin1String("color"))
            continue;
        ++triples;
        SCOPED_TRACE(row.id);
        const QString stem = QString::fromLatin1(kRoot) + parts.stem + (parts.small ? "_ls" : "");
        EXPECT_EQ(QString::fromLatin1(g_BitmapList.GetBitmapPath(row.id + 1)), stem + "_white.svg");
        EXPECT_EQ(QString::fromLatin1(g_BitmapList.GetBitmapPath(row.id + 2)), stem + "_grey.svg");
        EXPECT_STREQ(g_BitmapList.GetBitmapPath(row.id + 3), "");
    }
    EXPECT_EQ(triples, 270);
}

// The tool that asks for a first-series colour picture, by the picture's
// identifier: every file of the stem (its three inks, and the small series)
// bears that tool's name as its title.
struct ToolCase
{
    int id;
    const char* tool;
};

const ToolCase kTools[] = {
    // Notes, beams, grace notes, dots and ties; the note file names do not
    // follow the identifiers: 41040 (nuta13) is the left beam.
    {41000, "Note 2/1"}, {41004, "Note 1/1"}, {41008, "Note 1/2"}, {41012, "Note 1/4"}, {41016, "Note 1/8"},
    {41020, "Note 1/16"}, {41024, "Note 1/32"}, {41028, "Note 1/64"}, {41032, "Note 1/128"}, {41036, "Cluster"},
    {41040, "Left Beam"}, {41044, "Right Beam"}, {41048, "Middle Beam"}, {41052, "Grace Note"},
    {64341, "Acciaccatura"}, {64345, "Appoggiatura"}, {41056, "Dot"}, {41060, "Double Dot"}, {41064, "Tie"},
    {41068, "Multiple Tie"},
    // Accidentals.
    {41072, "Sharp"}, {41076, "Double Sharp"}, {41080, "Flat"}, {41084, "Double Flat"}, {41088, "Natural"},
    {41092, "Parenthesis"},
    // Articulations and ornaments, and the expression tool among them.
    {41097, "Legato"}, {41101, "Turn"}, {41105, "Fermata"}, {41109, "Staccato"}, {41113, "Tenuto"},
    {41117, "Accent"}, {41121, "Soft Accent"}, {41125, "Trill"}, {41129, "Mordent"}, {41133, "Inverted Mordent"},
    {41137, "Tremolo"}, {41141, "Tremolo"}, {41145, "Tremolo"}, {41149, "Tremolo"}, {41153, "Arpeggio"},
    {41157, "Glissando"}, {41724, "Expression"}, {41728, "Tremolo"}, {41732, "Tremolo"}, {41736, "Tremolo"},
    {41740, "Tremolo"},
    // Tuplets and rests.
    {41161, "Duplet"}, {41165, "Triplet"}, {41169, "Quadruplet"}, {41173, "Quintuplet"}, {41177, "Sextuplet"},
    {41181, "Septuplet"}, {41185, "Custom Rhythmic Group"}, {41189, "Multiple-measure Rest"}, {41193, "Rest 2/1"},
    {41197, "Rest 1/1"}, {41201, "Rest 1/2"}, {41205, "Rest 1/4"}, {41209, "Rest 1/8"}, {41213, "Rest 1/16"},
    {41217, "Rest 1/32"}, {41221, "Rest 1/64"}, {41225, "Rest 1/128"},
    // Clefs and octave lines, both series.
    {41229, "Treble Clef"}, {64559, "Treble Clef"}, {41233, "Bass Clef"}, {41237, "Alto Clef"},
    {41241, "Percussion Clef"}, {41245, "Ottava Alta"}, {41249, "Ottava Bassa"}, {41253, "Ottava Alta"},
    {41257, "Ottava Bassa"}, {41261, "Ottava alto"}, {64659, "Ottava alto"}, {41265, "Ottava basso"},
    {41269, "Tenor Clef"}, {41273, "Mezzosoprano Clef"},
    // The palette bars' own buttons.
    {64350, "Symbol Selection"}, {64704, "Show Last Used Symbols"},
    // Time and key signatures (the key stems alternate flat and sharp keys).
    {41277, "Time Signature"}, {41281, "Time Signature"}, {41285, "Time Signature"}, {41289, "Time Signature"},
    {41293, "Time Signature"}, {41297, "Time Signature"}, {41301, "Time Signature"}, {41305, "Time Signature"},
    {41309, "Time Signature"}, {41313, "C Major / A Minor"}, {41317, "F Major / D Minor"},
    {41321, "G Major / E Minor"}, {41325, "Bb Major / G Minor"}, {41329, "D Major / B Minor"},
    {41333, "Eb Major / C Minor"}, {41337, "A Major / F# Minor"}, {41341, "Ab Major / F Minor"},
    {41345, "E Major / C# Minor"}, {41349, "Db Major / Bb Minor"}, {41353, "B Major / G# Minor"},
    {41357, "Gb Major / Eb Minor"}, {41361, "F# Major / D# Minor"}, {41365, "Cb Major / Ab Minor"},
    {41369, "C# Major / A# Minor"},
    // Barlines, repeat signs and marks: b12 lies below b10, b15 and b01 last.
    {41373, "Left Repeat"}, {41377, "Right Repeat"}, {41381, "Double Repeat"}, {41385, "Ending Barline"},
    {41389, "Start of alternative repetition"}, {41393, "End of alternative repetition"},
    {41397, "Repeat last measure"}, {41401, "Da Capo Al Segno"}, {41405, "Da Capo al Coda"},
    {64362, "Da Capo al Coda"}, {41409, "Da Capo Al Fine"}, {64366, "Da Capo Al Fine"},
    {41413, "Dal Segno al Fine"}, {41417, "Dal Segno al Coda"}, {41421, "Da Capo"}, {41425, "Segno"},
    {41429, "Fine"}, {41433, "Coda"}, {41437, "To Coda"}, {41441, "Barline"}, {64555, "Barline"},
    {41445, "Dal Segno"}, {41449, "Double Barline"},
    // Tempo: t13 follows the text tools.
    {41453, "Lento"}, {64470, "Lento"}, {41457, "Largo"}, {41461, "Adagio"}, {41465, "Andante"},
    {41469, "Allegro"}, {41473, "Allegretto"}, {41477, "Presto"}, {41481, "Prestissimo"}, {41485, "Ritenuto"},
    {41489, "Accelerando"}, {41493, "decel."}, {41497, "Metronome Mark"}, {41693, "a tempo"}, {64518, "a tempo"},
    // Dynamics.
    {41501, "Crescendo"}, {41505, "Decrescendo"}, {41509, "pppp"}, {41513, "ppp"}, {41517, "Pianissimo"},
    {41521, "Piano"}, {41525, "Mezzopiano"}, {41529, "Fortepiano"}, {41533, "Mezzoforte"}, {41537, "Forte"},
    {41541, "Fortissimo"}, {41545, "fff"}, {41549, "ffff"}, {41553, "Sforzato"}, {41557, "Sforzando"},
    {41561, "Crescendo"}, {41565, "Decrescendo"},
    // Text, rehearsal-mark, breath, nudge and expression tools: tt28 to
    // tt37 lie under Expressions but for tt31, tt32 and tt34.
    {41569, "Text"}, {41573, "Lyric"}, {41577, "Rehearsal mark"}, {41585, "Rehearsal mark"},
    {41593, "Rehearsal mark"}, {41601, "Rehearsal mark"}, {41609, "Rehearsal mark"}, {41617, "Rehearsal mark"},
    {41625, "Rehearsal mark"}, {41633, "Rehearsal mark"}, {41641, "Rehearsal mark"}, {41649, "Rehearsal mark"},
    {41657, "Pedal"}, {41661, "Down Bow"}, {41665, "Up Bow"}, {41669, "Guitar chord"}, {41673, "Nudge mode"},
    {41677, "Pedal"}, {41681, "Breath"}, {41685, "Pedal"}, {41689, "Pedal"}, {64522, "Rehearsal marks"},
};

TEST(PaletteIcons, EachFilesTitleNamesTheToolOfItsRow)
{
    // The tool of every stem, by the case's picture.
    std::map<QString, QString> toolOfStem;
    for (const ToolCase& c : kTools) {
        SCOPED_TRACE(c.id);
        const QString path = QString::fromLatin1(g_BitmapList.GetBitmapPath(static_cast<unsigned int>(c.id)));
        const PathParts parts = PartsOf(path);
        ASSERT_EQ(parts.variant, QStringLiteral("color")) << path.toStdString();
        EXPECT_EQ(TitleOf(path), QString::fromLatin1(c.tool));
        const auto [at, added] = toolOfStem.emplace(parts.stem, QString::fromLatin1(c.tool));
        EXPECT_TRUE(added || at->second == QString::fromLatin1(c.tool));
    }
    int files = 0;
    for (const CBitmapList::Row& row : PaletteRows()) {
        const QString path = QString::fromLatin1(row.path);
        if (!QFile::exists(path) || path.endsWith(QLatin1String(".png")))
            continue;
        SCOPED_TRACE(testing::Message() << row.id << " " << row.path);
        const auto tool = toolOfStem.find(PartsOf(path).stem);
        ASSERT_NE(tool, toolOfStem.end()) << "a picture of no tool of the table";
        EXPECT_EQ(TitleOf(path), tool->second);
        ++files;
    }
    EXPECT_EQ(files, 780);
    // The three inks of Text carry its name too.
    for (unsigned int id : {41569u, 41570u, 41571u})
        EXPECT_EQ(TitleOf(QString::fromLatin1(g_BitmapList.GetBitmapPath(id))), QStringLiteral("Text")) << id;
}

TEST(PaletteIcons, EveryFileIsPlainSvgTinyWithItsOutlinesAsPaths)
{
    const QRegularExpression forbidden(
        QStringLiteral("<(text|tspan|filter|mask|style|image|use|font)\\b|(?<![-\\w])(style|filter|mask|class)="));
    for (const CBitmapList::Row& row : PaletteRows()) {
        const QString path = QString::fromLatin1(row.path);
        if (!path.endsWith(QLatin1String(".svg")) || !QFile::exists(path))
            continue;
        SCOPED_TRACE(row.path);
        const QString text = FileText(path);
        EXPECT_TRUE(text.contains(QLatin1String("baseProfile=\"tiny\"")));
        EXPECT_FALSE(forbidden.match(text).hasMatch()) << forbidden.match(text).captured(0).toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("<path")));
        const QSize canvas = CanvasOf(path);
        EXPECT_TRUE(text.contains(QStringLiteral("<svg width=\"%1\" height=\"%2\"").arg(canvas.width()).arg(canvas.height())));
    }
}

// Another renderer draws the pictures alike: librsvg's command-line
// converter against Qt's renderer, pixel by pixel, on the colour pictures
// of both series and on one white and one grey picture of every folder.
TEST(PaletteIcons, AnotherRendererDrawsEveryPictureAlike)
{
    const QString converter = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (converter.isEmpty())
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<QString> paths;
    std::set<QString> folders;
    for (const CBitmapList::Row& row : PaletteRows()) {
        const QString path = QString::fromLatin1(row.path);
        const PathParts parts = PartsOf(path);
        if (!QFile::exists(path) || parts.variant.isEmpty())
            continue;
        const QString folder = parts.stem.section(QLatin1Char('/'), 0, -2) + parts.variant;
        if (parts.variant == QLatin1String("color") || folders.insert(folder).second)
            paths.push_back(path);
    }
    ASSERT_GT(paths.size(), 250u);
    // Four converters at a time.
    struct Job
    {
        QString path;
        QString png;
        QProcess* process;
    };
    std::vector<Job> jobs;
    std::vector<std::unique_ptr<QProcess>> processes;
    const auto finish = [&](Job& job) {
        ASSERT_TRUE(job.process->waitForFinished(10000));
        ASSERT_EQ(job.process->exitCode(), 0) << job.process->readAllStandardError().toStdString();
    };
    int worst = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const QString source = dir.filePath(QStringLiteral("%1.svg").arg(i));
        ASSERT_TRUE(QFile::copy(paths[i], source));
        processes.push_back(std::make_unique<QProcess>());
        Job job{paths[i], dir.filePath(QStringLiteral("%1.png").arg(i)), processes.back().get()};
        job.process->start(converter, {QStringLiteral("-o"), job.png, source});
        jobs.push_back(job);
        if (jobs.size() < 4 && i + 1 < paths.size())
            continue;
        for (Job& done : jobs) {
            finish(done);
            SCOPED_TRACE(done.path.toStdString());
            QImage outside(done.png);
            ASSERT_FALSE(outside.isNull());
            outside = outside.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QSvgRenderer renderer(done.path);
            const QSize canvas = renderer.defaultSize();
            ASSERT_EQ(outside.size(), canvas);
            QImage ours(canvas, QImage::Format_ARGB32_Premultiplied);
            ours.fill(Qt::transparent);
            {
                QPainter painter(&ours);
                renderer.render(&painter);
            }
            // Edges may differ a little between the renderers' antialiasing;
            // shapes may not.
            long total = 0;
            int far = 0;
            for (int y = 0; y < canvas.height(); ++y) {
                for (int x = 0; x < canvas.width(); ++x) {
                    const QRgb a = ours.pixel(x, y);
                    const QRgb b = outside.pixel(x, y);
                    const int d = std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                                            std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                    total += d;
                    far += d > 96 ? 1 : 0;
                }
            }
            const int pixels = canvas.width() * canvas.height();
            const int mean = static_cast<int>(total * 1000 / (255L * pixels));  // per mille
            worst = std::max(worst, mean);
            EXPECT_LE(mean, 12) << "mean difference in per mille";
            EXPECT_LE(far, pixels / 100) << "pixels far apart";
        }
        jobs.clear();
    }
    RecordProperty("worst_mean_per_mille", worst);
}

TEST(PaletteIcons, EveryButtonOfTheSelectorShowsItsToolsFirstSeriesPicture)
{
    CPaletteSelectorDlg selector;
    ASSERT_EQ(selector.Create(static_cast<const char*>(nullptr)), 1);
    int buttons = 0;
    for (int page = 0; page < CPaletteSelectorDlg::kPageCount; ++page) {
        const QGridLayout* grid = selector.GetPageWidget(page)->GetButtonGrid();
        for (int i = 0; i < grid->count(); ++i) {
            const auto* button = qobject_cast<const CQNToolBtn*>(grid->itemAt(i)->widget());
            ASSERT_NE(button, nullptr);
            const unsigned int nID = button->GetCommandID();
            SCOPED_TRACE(testing::Message() << "page " << page << ", command " << nID);
            const unsigned int image =
                CTheme::Get()->GetButtonIconId(static_cast<int>(nID), CTheme::ButtonState::Normal, CTheme::ButtonType::Palette, false);
            const QString path = QString::fromUtf8(g_BitmapList.GetBitmapPath(image));
            ASSERT_FALSE(path.isEmpty());
            // The tool's own colour picture of the first series, drawn on
            // a canvas one pixel smaller than the button.
            const PathParts parts = PartsOf(path);
            EXPECT_EQ(parts.variant, QStringLiteral("color")) << path.toStdString();
            EXPECT_FALSE(parts.small) << path.toStdString();
            QSvgRenderer renderer(path);
            ASSERT_TRUE(renderer.isValid());
            EXPECT_EQ(renderer.defaultSize(), button->size() - QSize(1, 1));
            EXPECT_EQ(CanvasOf(path), renderer.defaultSize());
            // The button shows the image, not its tool tip as a stand-in.
            EXPECT_FALSE(button->icon().isNull());
            EXPECT_TRUE(button->text().isEmpty());
            EXPECT_GT(InkedPixels(button->icon().pixmap(button->size()).toImage()), 0);
            ++buttons;
        }
    }
    EXPECT_GT(buttons, 0);
    selector.DestroyWindow();
}

} // namespace
} // namespace qn
