#include "Recognition/ocr/PictureInterface.h"

#include "Mac/MacOthers/Imaging/Image.h"

#include <algorithm>
#include <cmath>

namespace qn {

namespace {

// The last decimal digit of a's integer part, with a's sign: fmod(trunc(a),
// 10) computed on integers where they hold it exactly (fmod is the slowest
// part of the recognizer's pixel reads).
double LastDigit(double a)
{
    const double t = std::trunc(a);
    if (t > -1e18 && t < 1e18)
        return static_cast<double>(static_cast<long long>(t) % 10);
    return std::fmod(t, 10.0);
}

} // namespace

int my_round(double v)
{
    double a = 100.0 * v;
    if (LastDigit(a) > 5)
        a += 10;
    a /= 10;
    if (LastDigit(a) > 5)
        a += 10;
    return static_cast<int>(std::trunc(a / 10));
}

int ClippedPixel(const CImage* image, int x, int y) { return CImageInk(image).At(x, y); }

int CPictureInterface::GetPixelValue(int x, int y) const { return WindowPixel(CImageInk(m_image), x, y); }

int CPictureInterface::GetWidth() const { return std::max(1, m_lastX - m_firstX); }
int CPictureInterface::GetHeight() const { return std::max(1, m_lastY - m_firstY); }

int CPictureInterface::Run(const CPoint& start, int dx, int dy, CPoint& runStart, CPoint& runEnd, int& length) const
{
    return RunOf([this](int x, int y) { return GetPixelValue(x, y); }, start, dx, dy, runStart, runEnd, length);
}

int CPictureInterface::GetHorizontalLine(const CPoint& s, CPoint& a, CPoint& b, int& n) const { return Run(s, 1, 0, a, b, n); }
int CPictureInterface::GetVerticalLine(const CPoint& s, CPoint& a, CPoint& b, int& n) const { return Run(s, 0, 1, a, b, n); }
int CPictureInterface::GetNELine(const CPoint& s, CPoint& a, CPoint& b, int& n) const { return Run(s, 1, 1, a, b, n); }
int CPictureInterface::GetNWLine(const CPoint& s, CPoint& a, CPoint& b, int& n) const { return Run(s, 1, -1, a, b, n); }

bool CPictureInterface::RowIsClear(const CImageInk& ink, int row, int tolerance) const
{
    int dark = 0;
    for (int x = m_firstX; x <= m_lastX; ++x) {
        if (m_image == nullptr || ink.At(x, row) != 0)
            if (++dark > tolerance)
                return false;
    }
    return true;
}

void CPictureInterface::CalculateVerticalLimits()
{
    int tolerance = my_round(0.1 * (m_lastX - m_firstX));
    if (tolerance >= 4)
        tolerance = 3;
    const CImageInk ink(m_image);
    int k = 0;
    if (m_lastY > m_firstY) {
        for (int row = m_firstY; row < m_lastY; ++row) {
            if (!RowIsClear(ink, row, tolerance))
                break;
            ++k;
        }
    }
    for (int row = m_lastY; row >= m_firstY; --row) {
        if (!RowIsClear(ink, row, tolerance))
            break;
        --m_lastY;
    }
    m_firstY += k;
}

void CPictureInterface::SetWindow(CImage* image, const CRect& rect, int x, int y)
{
    m_image = image;
    m_rectWidth = rect.Width();
    m_rectHeight = rect.Height();
    m_firstX = x;
    m_firstY = y;
    m_lastX = x + m_rectWidth - 1;
    m_lastY = y + m_rectHeight - 1;
}

int CGridPictureInterface::GetPixelValue(int x, int y) const
{
    if (!m_normalized)
        return CPictureInterface::GetPixelValue(x, y);
    if (x < 0 || y < 0 || x > 63 || y > 63)
        return -1;
    return m_grid[64 * x + y];
}

int CGridPictureInterface::GetWidth() const { return m_normalized ? 64 : CPictureInterface::GetWidth(); }
int CGridPictureInterface::GetHeight() const { return m_normalized ? 64 : CPictureInterface::GetHeight(); }

void CNormalizedPictureInterface::SetImage(CImage* image, const CRect& rect, int x, int y)
{
    SetWindow(image, rect, x, y);
    CalculateVerticalLimits();
    Normalization();
}

void CNormalizedPictureInterface::Normalization()
{
    const bool saved = m_normalized;
    m_normalized = false;

    // The window's pixels, read as GetPixelValue reads them while the grid
    // is off.
    const CImageInk ink(m_image);
    auto pixel = [&](int x, int y) { return WindowPixel(ink, x, y); };
    CMoments moments;
    moments.Measure(this, GetWidth(), GetHeight(), pixel);
    m_black = moments.GetGeneralMoment(0, 0);
    const CPoint c = moments.GetCenterPoint();
    m_gridCentre = c;
    m_windowCentre = c;
    m_halfSize = CPoint(std::max(1, m_lastX - m_firstX) / 2, std::max(1, m_lastY - m_firstY) / 2);

    long long D = 0;
    CPoint farthest = c;
    const int w = GetWidth();
    const int h = GetHeight();
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            if (pixel(x, y) != 1)
                continue;
            const long long d2 = static_cast<long long>(c.x - x) * (c.x - x) + static_cast<long long>(c.y - y) * (c.y - y);
            if (d2 > D) {
                D = d2;
                farthest = CPoint(x, y);
            }
        }
    m_farthest = farthest;
    const double s = (2.0 * std::trunc(std::sqrt(static_cast<double>(D))) + 2.0) / 64.0;
    m_scale = s;
    m_angle = std::atan2(farthest.y - c.y, farthest.x - c.x) + 1.5707963267949;

    // The grid's columns and rows sample the same offsets from the centre.
    int offsets[64];
    for (int k = 0; k < 64; ++k)
        offsets[k] = my_round((k - 32) * s);
    for (int i = 0; i < 64; ++i) {
        const int Y = c.y + offsets[i];
        for (int j = 0; j < 64; ++j) {
            const int X = c.x + offsets[j];
            const bool set = X >= 0 && Y >= 0 && m_image != nullptr && m_firstX + X <= m_lastX
                             && m_firstY + Y <= m_lastY && ink.At(m_firstX + X, m_firstY + Y) != 0;
            m_grid[64 * j + i] = set ? 1 : 0;
        }
    }

    const double ca = std::cos(m_angle);
    const double sa = std::sin(m_angle);
    auto toGrid = [&](const CPoint& p) {
        const double u = (p.x - c.x) / s;
        const double v = (p.y - c.y) / s;
        return CPoint(my_round(u * ca + v * sa) + 32, my_round(v * ca - u * sa) + 32);
    };
    m_farthest = toGrid(m_farthest);
    m_halfSize = toGrid(m_halfSize);
    m_gridCentre = toGrid(m_gridCentre);

    m_normalized = saved;
}

void CNormalizedPictureInterfaceOld::SetImage(CImage* image, const CRect&)
{
    m_image = image;
    const int w = image != nullptr && image->Get() != nullptr ? image->GetWidth() : 1;
    const int h = image != nullptr && image->Get() != nullptr ? image->GetHeight() : 1;
    m_rectWidth = w;
    m_rectHeight = h;
    m_firstX = 0;
    m_firstY = 0;
    m_lastX = w - 1;
    m_lastY = h - 1;
    Normalization();
}

void CNormalizedPictureInterfaceOld::Normalization()
{
    const bool saved = m_normalized;
    m_normalized = false;
    const int w = std::max(1, m_lastX - m_firstX);
    const int h = std::max(1, m_lastY - m_firstY);
    const CImageInk ink(m_image);
    int columns[64];
    for (int j = 0; j < 64; ++j)
        columns[j] = m_firstX + my_round(static_cast<double>(j) * w / 64);
    for (int i = 0; i < 64; ++i) {
        const int Y = m_firstY + my_round(static_cast<double>(i) * h / 64);
        for (int j = 0; j < 64; ++j) {
            const int X = columns[j];
            const bool inside = m_image != nullptr && X >= m_firstX && X <= m_lastX && Y >= m_firstY && Y <= m_lastY;
            m_grid[64 * j + i] = inside ? ink.At(X, Y) : 1;
        }
    }
    m_normalized = saved;
}

void CMoments::SetPictureInterface(const CPictureInterface* picture)
{
    Measure(picture, picture->GetWidth(), picture->GetHeight(),
            [picture](int x, int y) { return picture->GetPixelValue(x, y); });
}

template <typename Pixel>
void CMoments::Measure(const CPictureInterface* picture, int w, int h, const Pixel& pixel)
{
    m_picture = picture;
    m_width = w;
    m_height = h;
    long long count = 0;
    long long sx = 0;
    long long sy = 0;
    for (int x = 0; x < m_width; ++x)
        for (int y = 0; y < m_height; ++y) {
            const int v = pixel(x, y);
            if (v < 0)
                continue;
            count += v;
            sx += static_cast<long long>(x) * v;
            sy += static_cast<long long>(y) * v;
        }
    m_black = static_cast<int>(count);
    const double area = static_cast<double>(m_width) * m_height;
    m_m00 = count / area;
    m_m10 = sx / area;
    m_m01 = sy / area;
    m_centreX = 0;
    m_centreY = 0;
    if (m_m00 != 0) {
        m_centreX = m_m10 / m_m00;
        m_centreY = m_m01 / m_m00;
    }
}

double CMoments::GetGeneralMoment(int i, int j) const
{
    if (i == 0 && j == 0)
        return m_m00;
    if (i == 0 && j == 1)
        return m_m01;
    if (i == 1 && j == 0)
        return m_m10;
    return 0;
}

CPoint CMoments::GetCenterPoint() const { return CPoint(my_round(m_centreX), my_round(m_centreY)); }

} // namespace qn
