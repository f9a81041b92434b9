#include "Recognition/ocr/DocArea.h"

#include "Mac/MacOthers/Imaging/Image.h"

#include <algorithm>
#include <cmath>

namespace qn {

bool SmallBlob(const CBlob& blob) { return blob.width * blob.height < 9; }

void CDocLine::DetermineIfProportional()
{
    if (m_blobs.size() < 2) {
        m_proportional = true;
        return;
    }
    std::vector<double> pitches;
    for (size_t i = 1; i < m_blobs.size(); ++i) {
        const double a = m_blobs[i - 1].position.x + m_blobs[i - 1].width / 2;
        const double b = m_blobs[i].position.x + m_blobs[i].width / 2;
        pitches.push_back(b - a);
    }
    std::vector<double> sorted = pitches;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    const double m = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    double sum = 0;
    int count = 0;
    for (double p : pitches) {
        if (p < static_cast<int>(0.5 * m))
            continue;
        const int f = m != 0 ? static_cast<int>((p + 0.5 * m) / m) : 1;
        if (f > 1)
            p /= f;
        sum += (p - m) * (p - m);
        ++count;
    }
    m_pitchDeviation = count > 0 ? std::sqrt(sum / count) : 0;
    m_pitch = static_cast<int>(m);
    m_proportional = m_pitchDeviation > m / 10;
}

void CDocLine::ComputeInterWordFixed() { m_interWord = static_cast<int>((m_pitch + 2) * 0.25 + 1.5); }

CDocArea::CDocArea() = default;
CDocArea::~CDocArea() = default;

void CDocArea::SetImage(CImage* image) { m_image.reset(image); }

void CDocArea::ExtractDocLines()
{
    m_blobs = CBlobifier().Blobify(m_image.get());
    m_blobs.erase(std::remove_if(m_blobs.begin(), m_blobs.end(), SmallBlob), m_blobs.end());
    RemoveBlobs();
    Fusion(0, 0, true);
    long long heights = 0;
    for (const CBlob& b : m_blobs)
        heights += b.height;
    const int lineHeight = m_blobs.empty() ? 0 : static_cast<int>(heights / static_cast<long long>(m_blobs.size()));
    for (;;) {
        std::vector<CBlob> line = GetNextLine(lineHeight);
        if (line.empty())
            break;
        m_lines.push_back(std::make_unique<CDocLine>(std::move(line), this));
    }
}

void CDocArea::RemoveBlobs()
{
    std::stable_sort(m_blobs.begin(), m_blobs.end(),
                     [](const CBlob& a, const CBlob& b) { return a.position.y < b.position.y; });
    if (m_bands.empty())
        return;
    auto band = m_bands.begin();
    std::vector<CBlob> kept;
    for (const CBlob& blob : m_blobs) {
        if (band != m_bands.end() && blob.position.y > band->bottom)
            ++band;
        if (band == m_bands.end() || blob.position.y < band->top || blob.Bottom() > band->bottom)
            continue;
        kept.push_back(blob);
    }
    m_blobs = std::move(kept);
}

bool CDocArea::IsDot(CBlob& blob) const
{
    if (blob.dotState == 0 || blob.dotState == 1)
        return blob.dotState == 1;
    const int w = blob.width;
    const int h = blob.height;
    const double aspect = h > 0 ? static_cast<double>(w) / h : 0;
    bool dot = std::max(w, h) > 9 ? aspect >= 0.8 && aspect <= 1.2 : aspect >= 0.65 && aspect <= 1.4;
    const int areaHeight = m_image != nullptr && m_image->Get() != nullptr ? m_image->GetHeight() : 0;
    if (dot && blob.position.y + h > areaHeight - 2)
        dot = false;
    if (dot) {
        const int m = w >= 5 && h >= 5 ? 2 : (w >= 3 && h > 2 ? 1 : 0);
        long long inner = 0;
        long long ink = 0;
        for (int y = m; y < h - m; ++y)
            for (int x = m; x < w - m; ++x) {
                ++inner;
                ink += blob.Ink(x, y) ? 1 : 0;
            }
        dot = inner > 0 && ink >= 0.9 * inner;
    }
    blob.dotState = dot ? 1 : 0;
    return dot;
}

bool CDocArea::IsUmlaut(CBlob& a, CBlob& b) const
{
    if (!IsDot(a) || !IsDot(b))
        return false;
    const int m = std::min(a.height, b.height);
    if (!(b.position.y - a.position.y < 0.5 * m))
        return false;
    const int gap = b.position.x > a.Right() ? b.position.x - a.Right() : a.position.x - b.Right();
    return gap > 0 && gap < 2 * m;
}

void CDocArea::Fusion(int, int, bool sortFirst)
{
    if (sortFirst)
        std::stable_sort(m_blobs.begin(), m_blobs.end(),
                         [](const CBlob& a, const CBlob& b) { return a.position.y < b.position.y; });
    std::vector<CBlob>& v = m_blobs;
    for (size_t i = 0; i < v.size(); ++i)
        for (size_t j = i + 1; j < v.size(); ++j) {
            const int gap = v[j].position.y - v[i].Bottom();
            if (gap <= 100 && v[j].position.x <= v[i].position.x
                && v[i].Right() <= v[j].position.x + v[j].width + 4)
                v[i].gapBelow = std::min(v[i].gapBelow, gap);
        }

    for (size_t i = 0; i < v.size(); ++i) {
        for (size_t j = i + 1; j < v.size(); ++j) {
            CBlob& a = v[i];
            CBlob& b = v[j];
            const int gap = b.position.y - a.Bottom();
            if (gap > 100)
                continue;
            if (b.position.y < a.Bottom() && b.position.x > a.position.x && a.position.y < b.position.y - b.height)
                b.leftGap = std::min(b.leftGap, b.position.x - a.Right());
            if (gap > a.gapBelow)
                continue;
            bool fuse = false;
            if (IsUmlaut(a, b)) {
                a.Add(b);
                a.umlaut = 0;
                for (size_t k = i + 1; k < v.size(); ++k) {
                    if (k == j)
                        continue;
                    CBlob& c = v[k];
                    const int g = c.position.y - a.Bottom();
                    if (g > 0 && c.position.x - 5 <= a.position.x && a.Right() <= c.position.x + c.width + 4
                        && g < c.height / 2 && 2 * a.height < c.height && g < 3 * a.height && g < a.leftGap) {
                        c.umlaut = c.position.y - a.position.y;
                        break;
                    }
                }
                v.erase(v.begin() + static_cast<long>(j));
                break;
            }
            if (gap > 0) {
                if (a.position.x >= b.position.x && a.Right() <= b.position.x + b.width + 4 && gap < b.height / 2
                    && gap < a.leftGap && gap < 3 * a.height && 2 * a.height < b.height) {
                    fuse = IsDot(a);
                } else if (b.position.x >= a.position.x - 5 && b.Right() <= a.position.x + a.width + 4
                           && gap < a.height / 2 && gap < b.gapBelow && gap < 3 * b.height
                           && 2 * b.height < a.height) {
                    fuse = IsDot(b);
                } else if (a.position.x >= b.position.x - 5 && a.Right() <= b.position.x + b.width + 4
                           && gap < 2 * b.height) {
                    fuse = IsDot(b) && IsDot(a);
                }
            } else if (gap < 0) {
                fuse = b.position.x >= a.position.x && b.Right() <= a.Right() && a.height > -gap && IsDot(b);
            }
            if (fuse) {
                a.Add(b);
                v.erase(v.begin() + static_cast<long>(j));
                break;
            }
        }
    }
}

int CDocArea::GetFirstShape(int y) const
{
    int best = -1;
    for (size_t i = 0; i < m_blobs.size(); ++i) {
        const CBlob& b = m_blobs[i];
        if (b.position.y + b.height / 2 > y)
            continue;
        if (best < 0 || b.position.x < m_blobs[best].position.x)
            best = static_cast<int>(i);
    }
    return best;
}

std::vector<CBlob> CDocArea::GetNextLine(int lineHeight)
{
    std::vector<CBlob> line;
    if (m_blobs.empty())
        return line;
    int minTop = m_blobs.front().position.y;
    for (const CBlob& b : m_blobs)
        minTop = std::min(minTop, b.position.y);
    int k = 0;
    double sumTop = 0;
    double sumBottom = 0;
    for (const CBlob& b : m_blobs) {
        if (k >= 100)
            break;
        if (b.position.y < minTop + 8) {
            ++k;
            sumTop += b.position.y;
            sumBottom += b.Bottom();
        }
    }
    const double meanTop = sumTop / k;
    const double meanBottom = sumBottom / k;
    const int measured = static_cast<int>(meanBottom - meanTop + 0.5);
    int height = 0;
    int refY = 0;
    if (k >= 8) {
        height = measured;
        refY = static_cast<int>(meanBottom + 0.5);
    } else {
        height = (measured + lineHeight) / 2;
        refY = static_cast<int>(meanTop + height + 0.5);
    }
    const int first = GetFirstShape(refY);
    if (first < 0)
        return line;
    line.push_back(m_blobs[first]);
    m_blobs.erase(m_blobs.begin() + first);
    int middle = static_cast<int>((meanTop + meanBottom) * 0.5 + 0.5);
    const int tolerance = 3 * height / 4;
    int x = line.front().position.x;
    for (;;) {
        int best = -1;
        for (size_t i = 0; i < m_blobs.size(); ++i) {
            const CBlob& b = m_blobs[i];
            const int centre = b.position.y + b.height / 2;
            if (centre - middle < tolerance && b.position.x >= x
                && (best < 0 || b.position.x < m_blobs[best].position.x))
                best = static_cast<int>(i);
        }
        if (best < 0)
            return line;
        const CBlob b = m_blobs[best];
        m_blobs.erase(m_blobs.begin() + best);
        line.push_back(b);
        x = b.position.x;
        if (b.width > 5 || b.height > height / 2)
            middle = (3 * middle + b.position.y + b.height / 2) / 4;
    }
}

} // namespace qn
