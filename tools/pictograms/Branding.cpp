#include "Branding.h"

#include "Shapes.h"

namespace qn::pictograms {

void Mark(Pictogram& p, Role ink, Role accent, const QRectF& box)
{
    const double u = box.width() / 44.0;
    const auto at = [&](double x, double y) { return QPointF(box.left() + x * u, box.top() + y * u); };
    // The feather: a leaf from the upper right down to the nib.
    QPainterPath feather(at(40, 2));
    feather.cubicTo(at(30, 4), at(18, 14), at(16, 30));
    feather.cubicTo(at(24, 26), at(36, 16), at(40, 2));
    feather.closeSubpath();
    p.Fill(ink, feather);
    // The quill's shaft runs on to the head.
    QPainterPath shaft(at(38, 5));
    shaft.lineTo(at(15.5, 35));
    p.Stroke(ink, shaft, 2.2 * u);
    // The note head the nib writes.
    QPainterPath head;
    head.addEllipse(at(11, 37), 6.5 * u, 4.8 * u);
    QTransform tilt;
    tilt.translate(at(11, 37).x(), at(11, 37).y());
    tilt.rotate(-22);
    tilt.translate(-at(11, 37).x(), -at(11, 37).y());
    p.Fill(accent, tilt.map(head));
}

namespace {

// Words in DejaVu Sans, their baseline's left end at (x, y).
void Words(Pictogram& p, Role role, const QString& text, double pixels, double x, double y, bool bold = false)
{
    QFont font = palette::SansFont();
    font.setBold(bold);
    palette::Sketch words(1);
    words.Text(text, font, pixels, x, y);
    p.Take(role, words);
}

void WindowLogo(Pictogram& p)
{
    p.Fill(kGround, RectPath(QRectF(4, 4, 120, 120), 22));
    Mark(p, kMain, kAccent, QRectF(18, 16, 92, 92));
}

void WideLogo(Pictogram& p, double height, double markSize)
{
    const double y = height / 2.0;
    Mark(p, kMain, kAccent, QRectF(14, y - markSize / 2, markSize, markSize));
    const double textX = 28 + markSize;
    Words(p, kMain, QStringLiteral("Quillatone"), height * 0.36, textX, y + height * 0.06, true);
    Words(p, kSoft, QStringLiteral("Tarvel Edition"), height * 0.15, textX + 2, y + height * 0.3);
}

void SplashLogo(Pictogram& p)
{
    WideLogo(p, 116, 84);
}

void Banner(Pictogram& p, const QString& line)
{
    p.Fill(kGround, RectPath(QRectF(0, 0, 553, 150)));
    WideLogo(p, 124, 88);
    p.Fill(kAccent, RectPath(QRectF(0, 124, 553, 3)));
    Words(p, kSoft, line, 13, 130, 143);
}

void BannerEnglish(Pictogram& p)
{
    Banner(p, QStringLiteral("Printed music, read, edited and played"));
}

void BannerGerman(Pictogram& p)
{
    Banner(p, QStringLiteral("Gedruckte Noten lesen, bearbeiten und spielen"));
}

void MakerLogo(Pictogram& p)
{
    // The maker's placeholder mark: a T on a rounded square, and its name.
    p.Fill(kAccent, RectPath(QRectF(4, 8, 32, 32), 7));
    p.Fill(kSignal, RectPath(QRectF(11, 14, 18, 4)));
    p.Fill(kSignal, RectPath(QRectF(18, 14, 4, 20)));
    Words(p, kMain, QStringLiteral("TESSMOR"), 19, 44, 27, true);
    Words(p, kSoft, QStringLiteral("music software"), 10, 45, 40);
}

void StartSplash(Pictogram& p, const QString& line)
{
    p.Fill(kGround, RectPath(QRectF(0, 0, 480, 300)));
    StaffLines(p, kSoft, 0, 480, 206, 10, 5);
    Mark(p, kMain, kAccent, QRectF(40, 60, 110, 110));
    Words(p, kMain, QStringLiteral("Quillatone"), 50, 165, 120, true);
    Words(p, kAccent, QStringLiteral("Tarvel Edition"), 20, 168, 150);
    Words(p, kMain, line, 12, 40, 280);
}

void SplashEnglish(Pictogram& p)
{
    StartSplash(p, QStringLiteral("Starting ..."));
}

void SplashGerman(Pictogram& p)
{
    StartSplash(p, QStringLiteral("Wird gestartet ..."));
}

const QColor kPaper(0xF7, 0xF7, 0xF7);
const QColor kStaff(0xCF, 0xD6, 0xDD);

} // namespace

std::vector<BrandPicture> BrandPictures()
{
    const Inks onLight{kPaper, kMidDarkGrey, kDarkGrey, kBlue, kBlue};
    const Inks logo{kBlue, kLightGrey, QColor(Qt::white), QColor(0x9C, 0xCF, 0xF5), kBlue};
    const Inks clear{QColor(Qt::transparent), kMidDarkGrey, kDarkGrey, kBlue, kBlue};
    const Inks splash{kPaper, kStaff, kDarkGrey, kBlue, kBlue};
    return {
        {QStringLiteral("resources/resources/logo/QuillatoneLogo.png"), QSize(128, 128), logo, WindowLogo},
        {QStringLiteral("resources/resources/logo/QuillatoneWide.png"), QSize(500, 116), clear, SplashLogo},
        {QStringLiteral("resources/resources/logo/Quillatone_Tarvel_banner_eng.png"), QSize(553, 150), onLight,
         BannerEnglish},
        {QStringLiteral("resources/resources/logo/Quillatone_Tarvel_banner_ger.png"), QSize(553, 150), onLight,
         BannerGerman},
        {QStringLiteral("resources/resources/logo/TESSMOR.png"), QSize(180, 48),
         {QColor(Qt::transparent), kMidDarkGrey, kDarkGrey, kBlue, QColor(Qt::white)}, MakerLogo},
        {QStringLiteral("resources/splash/TarvelSplash_eng.png"), QSize(480, 300), splash, SplashEnglish},
        {QStringLiteral("resources/splash/TarvelSplash_ger.png"), QSize(480, 300), splash, SplashGerman},
    };
}

} // namespace qn::pictograms
