#include "Scene.h"

#include "Score/Drawing/OrlaneCodes.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qn::nets {

bool LoadMusicFont(const char* sourceDir)
{
    const QString path = QString::fromUtf8(sourceDir) + QStringLiteral("/resources/resources/fonts/Orlane12.ttf");
    const int id = QFontDatabase::addApplicationFont(path);
    return id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(QString::fromLatin1(kOrlaneFamily));
}

namespace {
bool g_clean = false;
} // namespace

void SetCleanScenes(bool clean) { g_clean = clean; }
bool CleanScenes() { return g_clean; }

Scene::Scene(Rng& rng, int lineDistance, int lineThickness, double widthInSpaces, double heightInSpaces,
             double topInSpaces, double angleDegrees)
    : m_d(lineDistance),
      m_t(lineThickness),
      m_top(static_cast<int>(topInSpaces * lineDistance)),
      m_canvas(static_cast<int>(widthInSpaces * lineDistance), static_cast<int>(heightInSpaces * lineDistance),
               QImage::Format_RGB32),
      m_mask(m_canvas.size(), QImage::Format_RGB32)
{
    (void)rng;
    m_canvas.fill(Qt::white);
    m_mask.fill(Qt::white);
    m_painter.begin(&m_canvas);
    m_maskPainter.begin(&m_mask);
    for (QPainter* p : {&m_painter, &m_maskPainter})
    {
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setRenderHint(QPainter::TextAntialiasing, true);
        p->setPen(Qt::NoPen);
        p->setBrush(Qt::black);
        p->translate(m_canvas.width() / 2.0, m_canvas.height() / 2.0);
        p->rotate(g_clean ? 0.0 : angleDegrees);
        p->translate(-m_canvas.width() / 2.0, -m_canvas.height() / 2.0);
    }
    m_music = QFont(QString::fromLatin1(kOrlaneFamily));
    m_music.setPixelSize(std::max(1, static_cast<int>(std::lround(m_d * double(kOrlaneEmPerStaffSpaceNum) /
                                                                  kOrlaneEmPerStaffSpaceDen))));
    m_music.setHintingPreference(QFont::PreferNoHinting);
}

template <class Draw> void Scene::both(bool target, Draw draw)
{
    draw(m_painter);
    if (target)
        draw(m_maskPainter);
}

void Scene::staff(int fromX, int toX, bool broken)
{
    for (int level = 0; level <= 8; level += 2)
    {
        const int y = levelY(level) - m_t / 2;
        m_painter.fillRect(QRect(fromX, y, toX - fromX, m_t), Qt::black);
    }
    if (broken)
    {
        // White gaps across single lines, as worn prints leave them.
        for (int k = 0; k < 3; ++k)
        {
            const int level = 2 * (std::abs(fromX * 7 + k * 13 + toX) % 5);
            const int x = fromX + (std::abs(fromX * 31 + k * 101) % std::max(1, toX - fromX));
            m_painter.fillRect(QRect(x, levelY(level) - m_t, 1 + m_d / 6, 2 * m_t + 1), Qt::white);
        }
    }
}

void Scene::ledgers(int x, int width, int level)
{
    auto line = [&](int l) { m_painter.fillRect(QRect(x, levelY(l) - m_t / 2, width, m_t), Qt::black); };
    for (int l = -2; l >= level; l -= 2)
        line(l);
    for (int l = 10; l <= level; l += 2)
        line(l);
}

void Scene::glyph(unsigned char code, double x, double baseline, bool target, bool mirrored)
{
    const QString s(QChar(0xF000 + code));
    both(target, [&](QPainter& p) {
        p.save();
        p.setFont(m_music);
        p.setPen(Qt::black);
        if (mirrored)
        {
            const double w = glyphWidth(code);
            p.translate(x + w, baseline);
            p.scale(-1, 1);
            p.drawText(QPointF(0, 0), s);
        }
        else
            p.drawText(QPointF(x, baseline), s);
        p.restore();
    });
}

double Scene::glyphWidth(unsigned char code) const
{
    return QFontMetricsF(m_music).horizontalAdvance(QChar(0xF000 + code));
}

void Scene::text(const QFont& font, const QString& s, double x, double baseline, bool target)
{
    both(target, [&](QPainter& p) {
        p.save();
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPointF(x, baseline), s);
        p.restore();
    });
}

void Scene::stem(int x, int y1, int y2, int width, bool target)
{
    both(target, [&](QPainter& p) { p.fillRect(QRect(x, std::min(y1, y2), width, std::abs(y2 - y1) + 1), Qt::black); });
}

void Scene::bar(int x1, int y1, int x2, int y2, int thickness, bool target)
{
    QPainterPath path;
    path.moveTo(x1, y1);
    path.lineTo(x2, y2);
    path.lineTo(x2, y2 + thickness);
    path.lineTo(x1, y1 + thickness);
    path.closeSubpath();
    both(target, [&](QPainter& p) { p.fillPath(path, Qt::black); });
}

void Scene::path(const QPainterPath& path, bool target)
{
    both(target, [&](QPainter& p) { p.fillPath(path, Qt::black); });
}

void Scene::rect(const QRect& r, bool target)
{
    both(target, [&](QPainter& p) { p.fillRect(r, Qt::black); });
}

void Scene::finish(Rng& rng)
{
    m_painter.end();
    m_maskPainter.end();
    const int w = m_canvas.width();
    const int h = m_canvas.height();
    std::vector<unsigned char> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
    {
        const QRgb* row = reinterpret_cast<const QRgb*>(m_canvas.constScanLine(y));
        for (int x = 0; x < w; ++x)
            px[static_cast<size_t>(y) * w + x] = qGray(row[x]) < 128 ? 0 : 255;
    }
    // Strokes one pixel thicker or thinner.
    const int stroke = rng.uniform(0, 5) == 0 ? -1 : (rng.uniform(0, 4) == 0 ? 1 : 0);
    if (stroke != 0 && !g_clean)
    {
        const unsigned char grow = stroke > 0 ? 0 : 255;
        std::vector<unsigned char> out(px);
        for (int y = 1; y < h; ++y)
            for (int x = 1; x < w; ++x)
            {
                const size_t i = static_cast<size_t>(y) * w + x;
                if (px[i - 1] == grow || px[i - w] == grow || px[i - w - 1] == grow)
                    out[i] = grow;
            }
        px.swap(out);
    }
    // Specks.
    const int specks = rng.uniform(0, 3) == 0 ? rng.uniform(1, 6) : 0;
    for (int k = 0; k < specks; ++k)
    {
        const int sx = rng.uniform(0, w - 3);
        const int sy = rng.uniform(0, h - 3);
        const int side = rng.uniform(1, 2);
        const unsigned char v = rng.chance(0.7) ? 0 : 255;
        if (g_clean)
            continue;
        for (int y = sy; y < sy + side; ++y)
            for (int x = sx; x < sx + side; ++x)
                px[static_cast<size_t>(y) * w + x] = v;
    }
    m_page = std::make_unique<vireo::Image>(px.data(), w, h, vireo::Image::Grayscale8);

    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
    {
        const QRgb* row = reinterpret_cast<const QRgb*>(m_mask.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if (qGray(row[x]) < 128)
            {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    m_targetRect = x1 < 0 ? vireo::Rect{} : vireo::Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

std::vector<vireo::Rect> Scene::targetPieces() const
{
    const int w = m_mask.width();
    const int h = m_mask.height();
    std::vector<int> label(static_cast<size_t>(w) * h, 0);
    auto ink = [&](int x, int y) {
        return qGray(reinterpret_cast<const QRgb*>(m_mask.constScanLine(y))[x]) < 128;
    };
    std::vector<vireo::Rect> pieces;
    std::vector<std::pair<int, int>> stack;
    std::vector<int> areas;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            if (label[static_cast<size_t>(y) * w + x] != 0 || !ink(x, y))
                continue;
            const int id = static_cast<int>(pieces.size()) + 1;
            int x0 = x, x1 = x, y0 = y, y1 = y, area = 0;
            stack.assign(1, {x, y});
            label[static_cast<size_t>(y) * w + x] = id;
            while (!stack.empty())
            {
                const auto [px, py] = stack.back();
                stack.pop_back();
                ++area;
                x0 = std::min(x0, px);
                x1 = std::max(x1, px);
                y0 = std::min(y0, py);
                y1 = std::max(y1, py);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int nx = px + dx, ny = py + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                            continue;
                        int& l = label[static_cast<size_t>(ny) * w + nx];
                        if (l == 0 && ink(nx, ny))
                        {
                            l = id;
                            stack.push_back({nx, ny});
                        }
                    }
            }
            pieces.push_back(vireo::Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1});
            areas.push_back(area);
        }
    std::vector<size_t> order(pieces.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return areas[a] > areas[b]; });
    std::vector<vireo::Rect> sorted;
    for (size_t i : order)
        sorted.push_back(pieces[i]);
    return sorted;
}

} // namespace qn::nets
