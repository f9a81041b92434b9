#include "Recognition/Symbols/Moment.h"

#include "Recognition/Raster/RLE.h"
#include "Recognition/Symbols/RunProbe.h"

#include <cmath>

namespace qn {

CMoment::CMoment(const CRLE* rle) : m_rle(rle) {}

CMoment::~CMoment() = default;

void CMoment::Init()
{
    m_picture.reset();
    m_count = 0;
    m_cx = m_cy = 0.0;
}

void CMoment::ReadMask()
{
    m_maskRect = m_rect;
    m_count = 0;
    const int w = m_rect.Width();
    const int h = m_rect.Height();
    m_mask.assign(w > 0 && h > 0 ? static_cast<size_t>(w) * h : 0, 0);
    if (m_rle == nullptr || m_mask.empty())
        return;
    // Column by column over the vertical runs.
    for (int j = 0; j < w; ++j) {
        const int x = m_rect.left + j;
        for (int y = m_rect.top; y < m_rect.bottom;) {
            const PixelRun run = ColRunAt(*m_rle, x, y);
            const int end = std::min<int>(std::max(run.end, y + 1), m_rect.bottom);
            if (run.black)
                for (int k = y; k < end; ++k) {
                    m_mask[static_cast<size_t>(k - m_rect.top) * w + j] = 1;
                    ++m_count;
                }
            y = end;
        }
    }
}

double CMoment::GeneralMoment(int p, int q)
{
    if (!(m_maskRect == m_rect))
        ReadMask();
    const int w = m_rect.Width();
    const int h = m_rect.Height();
    if (m_count == 0 || w < 2 || h < 2)
        return 0.0;
    m_r = 0.5 * std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h);
    double sum = 0.0;
    for (int i = 0; i < h; ++i) {
        const double yq = std::pow((i - h / 2) / m_r, q);
        const unsigned char* row = &m_mask[static_cast<size_t>(i) * w];
        for (int j = 0; j < w; ++j)
            if (row[j] != 0)
                sum += std::pow((j - w / 2) / m_r, p) * yq;
    }
    return sum / m_count;
}

void CMoment::ImportPicture(CRect rect)
{
    m_rect = rect;
    m00 = 1.0;
    ReadMask();
    CalculateCentroid();
    M11 = GeneralMoment(1, 1);
    M20 = GeneralMoment(2, 0);
    M02 = GeneralMoment(0, 2);
    M03 = GeneralMoment(0, 3);
    M30 = GeneralMoment(3, 0);
    M12 = GeneralMoment(1, 2);
    M21 = GeneralMoment(2, 1);
    const double cx = m_cx;
    const double cy = m_cy;
    mu11 = M11 - cx * cy;
    mu20 = M20 - cx * cx;
    mu02 = M02 - cy * cy;
    mu30 = M30 - 3 * M20 * cx + 2 * cx * cx * cx;
    mu03 = M03 - 3 * M02 * cy + 2 * cy * cy * cy;
    mu12 = M12 - M02 * cx - 2 * M11 * cy + 2 * cx * cy * cy;
    mu21 = M21 - M20 * cy - 2 * M11 * cx + 2 * cx * cx * cy;
}

bool CMoment::CalculateCentroid()
{
    if (m00 < 1e-10) {
        m_cx = m_cy = 0.0;
        return false;
    }
    m_cx = GeneralMoment(1, 0) / m00;
    m_cy = GeneralMoment(0, 1) / m00;
    return true;
}

double CMoment::AMI1() const { return mu20 + mu02; }

double CMoment::AMI2() const { return std::sqrt(4 * mu11 * mu11 + (mu20 - mu02) * (mu20 - mu02)); }

double CMoment::AMI3() const
{
    const double a = mu30 - 3 * mu12;
    const double b = 3 * mu21 - mu03;
    return std::sqrt(a * a + b * b);
}

double CMoment::AMI4() const
{
    const double a = mu30 + mu12;
    const double b = mu21 + mu03;
    return std::sqrt(a * a + b * b);
}

double CMoment::AMI5() const
{
    const double a = mu30 + mu12;
    const double b = mu21 + mu03;
    const double v = (mu30 - 3 * mu12) * a * (a * a - 3 * b * b) + (3 * mu21 - mu03) * b * (3 * a * a - b * b);
    return std::sqrt(std::fabs(v));
}

double CMoment::AMI6() const
{
    const double a = mu30 + mu12;
    const double b = mu21 + mu03;
    return std::sqrt(std::fabs((mu20 - mu02) * (a * a - b * b) + 4 * mu11 * a * b));
}

bool CMoment::CalculateDigitalPicture()
{
    const int w = m_rect.Width();
    const int h = m_rect.Height();
    if (w <= 0 || h <= 0)
        return false;
    if (!(m_maskRect == m_rect))
        ReadMask();
    m_picture = std::make_unique<int16_t[]>(static_cast<size_t>(w) * h);
    for (size_t k = 0; k < static_cast<size_t>(w) * h; ++k)
        m_picture[k] = m_mask[k];
    return true;
}

int CMoment::digitalf(int col, int row) const
{
    const int w = m_rect.Width();
    if (!m_picture || col < 0 || row < 0 || col >= w || row >= m_rect.Height())
        return 0;
    return m_picture[static_cast<size_t>(row) * w + col];
}

int CMoment::f(int x, int y) const
{
    return m_rle != nullptr && IsBlackPixel(*m_rle, m_rect.left + x, m_rect.top + y) ? 1 : 0;
}

int CMoment::df(double a, double b) const
{
    const int w = m_rect.Width();
    const int h = m_rect.Height();
    const double X = a * m_r + w / 2;
    const double Y = b * m_r + h / 2;
    if (X < 0 || X > w || Y < 0 || Y > h)
        return 0;
    const auto round = [](double v) {
        const double whole = std::floor(v);
        return static_cast<int>(whole) + (v - whole > 0.5 ? 1 : 0);
    };
    return f(round(X), round(Y));
}

double CMoment::mi(int p, int q) const
{
    if (p == 1 && q == 1)
        return mu11;
    if (p == 2 && q == 0)
        return mu20;
    if (p == 0 && q == 2)
        return mu02;
    if (p == 0 && q == 3)
        return mu03;
    if (p == 3 && q == 0)
        return mu30;
    if (p == 2 && q == 1)
        return mu21;
    if (p == 1 && q == 2)
        return mu12;
    return 0.0;
}

} // namespace qn
