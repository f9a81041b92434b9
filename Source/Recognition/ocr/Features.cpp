#include "Recognition/ocr/Features.h"

#include "Recognition/ocr/PictureInterface.h"
#include "Recognition/ocr/Vector.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace qn {

namespace {

constexpr std::array<int, CFeatures::kCount> MakeUpperBounds()
{
    std::array<int, CFeatures::kCount> b{};
    const int runs[4] = {64, 64, 91, 91};
    b[0] = 99;
    for (int k = 0; k < 4; ++k)
        b[1 + k] = runs[k];
    for (int i = 5; i < 69; ++i)
        b[i] = runs[(i - 5) % 4];
    for (int i = 69; i < 117; ++i)
        b[i] = 100;
    b[117] = 2048;
    b[118] = 2048;
    for (int i = 119; i < CFeatures::kCount; ++i)
        b[i] = 64;
    return b;
}

constexpr std::array<int, CFeatures::kCount> kBounds = MakeUpperBounds();

// Band values of a group: allocated again only when the picture's size or
// the number of bands changes.
void KeepSized(std::vector<int>& values, int& size, int& width, int& height, int newSize, int W, int H)
{
    if (newSize == size && W == width && H == height)
        return;
    size = newSize;
    width = W;
    height = H;
    values.assign(newSize, 0);
}

// A picture's pixels as the feature groups read them: a grid picture's cells
// while it presents its grid (its reads are final, so these are the same),
// any other picture through its own reads.
struct GridCells
{
    const CGridPictureInterface* grid;
    int operator()(int x, int y) const { return x < 0 || y < 0 || x > 63 || y > 63 ? -1 : grid->Cell(x, y); }
};

struct PictureReads
{
    const CPictureInterface* picture;
    int operator()(int x, int y) const { return picture->GetPixelValue(x, y); }
};

template <typename F>
void WithPixels(const CPictureInterface* picture, F&& f)
{
    const auto* grid = dynamic_cast<const CGridPictureInterface*>(picture);
    if (grid != nullptr && grid->GetNormalized())
        f(GridCells{grid});
    else
        f(PictureReads{picture});
}

} // namespace

const int* CFeatures::UpperBounds() { return kBounds.data(); }

// Directions

void CDirections::SetPictureInterface(const CPictureInterface* picture, bool flag)
{
    m_picture = picture;
    CalculateDirections(flag);
}

void CDirections::Clear()
{
    m_direction.clear();
    for (auto& l : m_lengths)
        l.clear();
    m_width = m_height = 0;
}

// Gives every ink pixel of each run along the line from (x, y) with step
// (dx, dy) the run's length.
template <typename Pixel>
void CDirections::Walk(const Pixel& pixel, int x, int y, int dx, int dy, std::vector<int>& lengths)
{
    CPoint p(x, y);
    while (p.x >= 0 && p.y >= 0 && p.x < m_width && p.y < m_height) {
        CPoint a;
        CPoint b;
        int len = 0;
        const int v = pixel(p.x, p.y);
        if (v == -1)
            break;
        // The steps are those of the vertical, horizontal, NE and NW lines.
        RunOf(pixel, p, dx, dy, a, b, len);
        // A raw window reads one column and row past its width and height:
        // a run may end there, outside the lengths.
        if (v == 1)
            for (CPoint q = p; q != b; q.x += dx, q.y += dy)
                if (q.x >= 0 && q.y >= 0 && q.x < m_width && q.y < m_height)
                    lengths[q.y * m_width + q.x] = len;
        if (b == p)
            break;
        p = b;
    }
}

void CDirections::CalculateDirections(bool)
{
    WithPixels(m_picture, [this](const auto& pixel) { Calculate(pixel); });
}

template <typename Pixel>
void CDirections::Calculate(const Pixel& pixel)
{
    const int w = m_picture->GetWidth();
    const int h = m_picture->GetHeight();
    if (w != m_width || h != m_height) {
        Clear();
        m_width = w;
        m_height = h;
    }
    const size_t cells = static_cast<size_t>(w) * h;
    m_direction.assign(cells, BLANK);
    for (auto& l : m_lengths)
        l.assign(cells, 0);
    std::fill(std::begin(m_max), std::end(m_max), 0);

    for (int x = 0; x < w; ++x)
        Walk(pixel, x, 0, 0, 1, m_lengths[0]);
    for (int y = 0; y < h; ++y)
        Walk(pixel, 0, y, 1, 0, m_lengths[1]);
    for (int r = 1; r < h; ++r)
        Walk(pixel, 0, r, 1, 1, m_lengths[2]);
    for (int c = 0; c < w; ++c)
        Walk(pixel, c, 0, 1, 1, m_lengths[2]);
    for (int r = 0; r < h; ++r)
        Walk(pixel, 0, r, 1, -1, m_lengths[3]);
    for (int c = 1; c < w; ++c)
        Walk(pixel, c, h - 1, 1, -1, m_lengths[3]);

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            if (pixel(x, y) != 1)
                continue;
            int best = 0;
            for (int k = 1; k < 4; ++k)
                if (m_lengths[k][i] > m_lengths[best][i])
                    best = k;
            m_direction[i] = NS + best;
            for (int k = 0; k < 4; ++k)
                m_max[k] = std::max(m_max[k], m_lengths[k][i]);
        }
}

void CDirections::GetMax(double* out) const
{
    for (int k = 0; k < 4; ++k)
        out[k] = m_max[k];
}

void CDirections::GetAvgDirection(int a, int b, int n, double* out) const
{
    const int cw = m_width / n;
    const int ch = m_height / n;
    double sums[4] = {};
    for (int y = b * ch; y < (b + 1) * ch; ++y)
        for (int x = a * cw; x < (a + 1) * cw; ++x)
            for (int k = 0; k < 4; ++k)
                sums[k] += m_lengths[k][static_cast<size_t>(y) * m_width + x];
    const double area = static_cast<double>(cw) * ch;
    for (int k = 0; k < 4; ++k)
        out[k] = area > 0 ? sums[k] / area : 0;
}

void CDirections::Proportion(int x0, int x1, int y0, int y1, double* out) const
{
    int counts[5] = {};
    int total = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int d = m_direction[static_cast<size_t>(y) * m_width + x];
            if (d != BLANK) {
                ++counts[d];
                ++total;
            }
        }
    for (int k = 0; k < 4; ++k)
        out[k] = total > 0 ? static_cast<double>(counts[k + 1]) / total : 0;
}

void CDirections::GetProportionFromHorizontalStripes(int s, int n, double* out) const
{
    const int sh = m_height / n;
    Proportion(0, m_width, s * sh, (s + 1) * sh, out);
}

void CDirections::GetProportionFromVerticalStripes(int s, int n, double* out) const
{
    const int sw = m_width / n;
    Proportion(s * sw, (s + 1) * sw, 0, m_height, out);
}

// Density

void CDensinity::GetDensinity(const CPictureInterface* picture, int n)
{
    const int w = picture->GetWidth();
    const int h = picture->GetHeight();
    if (w * h < 2 || n <= 0)
        return;
    if (m_cells != n * n || w != m_width || h != m_height) {
        m_cells = n * n;
        m_width = w;
        m_height = h;
        m_values.assign(m_cells, 0);
    }
    WithPixels(picture, [&](const auto& pixel) { Sum(pixel, w, h, n); });
}

template <typename Pixel>
void CDensinity::Sum(const Pixel& pixel, int w, int h, int n)
{
    const int cw = w / n;
    const int ch = h / n;
    if (cw == 0 || ch == 0)
        return;
    std::fill(m_values.begin(), m_values.end(), 0.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int cx = x / cw;
            const int cy = y / ch;
            if (cx >= n || cy >= n)
                continue;
            const int v = pixel(x, y);
            if (v > 0)
                m_values[cy * n + cx] += v;
        }
    for (double& v : m_values)
        v /= static_cast<double>(cw) * ch;
}

// Peripheral depths

template <typename Pixel>
void CPeripheral::Compute(const Pixel& pixel, int W, int H, int w, int side)
{
    const bool columns = side == 0 || side == 1;
    const int lines = columns ? W : H;
    const int size = w > 0 ? lines / w : 0;
    KeepSized(m_values, m_size, m_width, m_height, size, W, H);
    for (int band = 0; band < size; ++band) {
        int value = 0;
        for (int i = band * w; i < (band + 1) * w; ++i) {
            CPoint start;
            switch (side) {
            case 0: start = CPoint(i, 0); break;
            case 1: start = CPoint(i, H - 1); break;
            case 2: start = CPoint(0, i); break;
            default: start = CPoint(W - 1, i); break;
            }
            if (pixel(start.x, start.y) != 0) {
                value = 0;
                break;
            }
            CPoint a;
            CPoint b;
            int len = 0;
            RunOf(pixel, start, columns ? 0 : 1, columns ? 1 : 0, a, b, len);
            value = i == band * w ? len : std::min(value, len);
        }
        m_values[band] = value;
    }
}

void CPeripheral::Of(const CPictureInterface* p, int w, int side)
{
    WithPixels(p, [&](const auto& pixel) { Compute(pixel, p->GetWidth(), p->GetHeight(), w, side); });
}

void CPeripheral::GetPeripheralN(const CPictureInterface* p, int w) { Of(p, w, 0); }
void CPeripheral::GetPeripheralS(const CPictureInterface* p, int w) { Of(p, w, 1); }
void CPeripheral::GetPeripheralW(const CPictureInterface* p, int w) { Of(p, w, 2); }
void CPeripheral::GetPeripheralE(const CPictureInterface* p, int w) { Of(p, w, 3); }

// Projections

template <typename Pixel>
void CProjection::Compute(const Pixel& pixel, int W, int H, int a, bool columns)
{
    const int size = a > 0 ? (columns ? W : H) / a : 0;
    KeepSized(m_values, m_size, m_width, m_height, size, W, H);
    for (int band = 0; band < size; ++band) {
        int sum = 0;
        for (int i = band * a; i < (band + 1) * a; ++i) {
            const int across = columns ? H : W;
            for (int j = 0; j < across; ++j)
                sum += columns ? pixel(i, j) : pixel(j, i);
        }
        m_values[band] = sum / a;
    }
}

void CProjection::Of(const CPictureInterface* p, int a, bool columns)
{
    WithPixels(p, [&](const auto& pixel) { Compute(pixel, p->GetWidth(), p->GetHeight(), a, columns); });
}

void CProjection::GetVerticalProjection(const CPictureInterface* p, int a) { Of(p, a, true); }
void CProjection::GetHorizontalProjection(const CPictureInterface* p, int a) { Of(p, a, false); }

// Transitions

template <typename Pixel>
int CTransitions::Count(const Pixel& pixel, int W, int H, bool rows)
{
    m_width = W;
    m_height = H;
    m_size = rows ? m_height : m_width;
    m_counts.assign(m_size, 0);
    int total = 0;
    for (int line = 0; line < m_size; ++line) {
        CPoint p = rows ? CPoint(0, line) : CPoint(line, 0);
        for (;;) {
            CPoint a;
            CPoint b;
            int len = 0;
            const int v = RunOf(pixel, p, rows ? 1 : 0, rows ? 0 : 1, a, b, len);
            if (v == -1)
                break;
            if (v == 1) {
                ++m_counts[line];
                ++total;
            }
            p = b;
        }
    }
    return total;
}

int CTransitions::Of(const CPictureInterface* picture, bool rows)
{
    int total = 0;
    WithPixels(picture, [&](const auto& pixel) {
        total = Count(pixel, picture->GetWidth(), picture->GetHeight(), rows);
    });
    return total;
}

void CTransitions::GetHorizontalTransitions(const CPictureInterface* picture)
{
    m_horizontalTotal = Of(picture, true);
}

void CTransitions::GetVerticalTransitions(const CPictureInterface* picture)
{
    m_verticalTotal = Of(picture, false);
}

// The builder

void CFeatures::CalculateFeatures(bool flag)
{
    m_verticalProjection.GetVerticalProjection(m_picture, m_divide);
    m_horizontalProjection.GetHorizontalProjection(m_picture, m_divide);
    m_peripheralN.GetPeripheralN(m_picture, 8);
    m_peripheralS.GetPeripheralS(m_picture, 8);
    m_peripheralW.GetPeripheralW(m_picture, 8);
    m_peripheralE.GetPeripheralE(m_picture, 8);
    m_directions.SetPictureInterface(m_picture, flag);
    m_verticalTransitions.GetVerticalTransitions(m_picture);
    m_horizontalTransitions.GetHorizontalTransitions(m_picture);
    m_density.GetDensinity(m_picture, m_divide);
}

void CFeatures::CreateFeaturesVector(int n, CVector& v, int& width, int& height)
{
    // The raw size: the grid switched off for the moment.
    auto* grid = dynamic_cast<CGridPictureInterface*>(m_picture);
    const bool was = grid != nullptr && grid->GetNormalized();
    if (grid != nullptr)
        grid->SetNormalized(false);
    width = m_picture->GetWidth();
    height = m_picture->GetHeight();
    if (grid != nullptr)
        grid->SetNormalized(was);

    const int limit = std::min({n, kCount, v.GetSize()});
    int index = 0;
    auto put = [&](double value) {
        if (index < limit)
            v.SetA(index, value);
        ++index;
    };

    put(std::min(99.0, std::trunc(10.0 * height / width)));
    double four[4];
    m_directions.GetMax(four);
    for (double d : four)
        put(my_round(d));
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) {
            m_directions.GetAvgDirection(a, b, 4, four);
            for (double d : four)
                put(my_round(d));
        }
    for (int s = 0; s < 4; ++s) {
        m_directions.GetProportionFromHorizontalStripes(s, 4, four);
        for (double d : four)
            put(my_round(100 * d));
    }
    for (int s = 0; s < 4; ++s) {
        m_directions.GetProportionFromVerticalStripes(s, 4, four);
        for (double d : four)
            put(my_round(100 * d));
    }
    for (int i = 0; i < 16; ++i)
        put(my_round(100 * m_density.GetDensinity(i)));
    put(m_horizontalTransitions.GetHorizontalTransition());
    put(m_verticalTransitions.GetVerticalTransition());
    for (const CPeripheral* p : {&m_peripheralN, &m_peripheralS, &m_peripheralW, &m_peripheralE})
        for (int i = 0; i < p->GetSize(); ++i)
            put(p->GetPeripheral(i));
    const int bands = m_verticalProjection.GetSize();
    for (int i = 0; i < bands; ++i)
        put(m_verticalProjection.GetProjection(i));
    for (int i = 0; i < bands && i < m_horizontalProjection.GetSize(); ++i)
        put(m_horizontalProjection.GetProjection(i));
}

} // namespace qn
