// The 183 features of a character picture, always in the same order:
// aspect, stroke directions (longest runs, mean runs per cell, direction
// shares per stripe), densities, transitions, peripheral depths and
// projections.  Every group reads the 64 x 64 normalized grid (the grid's
// cells themselves while a grid picture presents it, any other picture
// through its reads) and keeps its arrays from one character to the next.
#pragma once

#include <vector>

namespace qn {

class CPictureInterface;
class CVector;

class CDirections
{
public:
    enum { BLANK = 0, NS = 1, WE = 2, NE = 3, NW = 4 };

    void SetPictureInterface(const CPictureInterface* picture, bool flag);
    void CalculateDirections(bool flag);
    // The longest NS, WE, NE and NW runs.
    void GetMax(double* out) const;
    // The mean run lengths of the cell in column band a and row band b of
    // an n x n grid.
    void GetAvgDirection(int a, int b, int n, double* out) const;
    // The shares of the four directions among the ink of stripe s of n.
    void GetProportionFromHorizontalStripes(int s, int n, double* out) const;
    void GetProportionFromVerticalStripes(int s, int n, double* out) const;
    int GetDirection(int x, int y) const { return m_direction[y * m_width + x]; }
    void Clear();

private:
    template <typename Pixel>
    void Calculate(const Pixel& pixel);
    template <typename Pixel>
    void Walk(const Pixel& pixel, int x, int y, int dx, int dy, std::vector<int>& lengths);
    void Proportion(int x0, int x1, int y0, int y1, double* out) const;

    int m_width = 0;
    int m_height = 0;
    std::vector<int> m_direction;
    std::vector<int> m_lengths[4];
    int m_max[4] = {};
    const CPictureInterface* m_picture = nullptr;
};

class CDensinity
{
public:
    void GetDensinity(const CPictureInterface* picture, int n);
    // Cell i: row i / n, column i mod n.
    double GetDensinity(int i) const { return i >= 0 && i < static_cast<int>(m_values.size()) ? m_values[i] : 0.0; }

private:
    template <typename Pixel>
    void Sum(const Pixel& pixel, int w, int h, int n);

    int m_cells = 0;
    int m_width = 0;
    int m_height = 0;
    std::vector<double> m_values;
};

class CPeripheral
{
public:
    // The least depth of the first ink from one side, per band of w columns
    // (rows); 0 for a band where a line starts with ink.
    void GetPeripheralN(const CPictureInterface* picture, int w);
    void GetPeripheralS(const CPictureInterface* picture, int w);
    void GetPeripheralW(const CPictureInterface* picture, int w);
    void GetPeripheralE(const CPictureInterface* picture, int w);
    int GetSize() const { return m_size; }
    int GetPeripheral(int i) const { return m_values[i]; }

private:
    void Of(const CPictureInterface* picture, int w, int side);
    template <typename Pixel>
    void Compute(const Pixel& pixel, int W, int H, int w, int side);

    int m_width = 0;
    int m_height = 0;
    int m_size = 0;
    std::vector<int> m_values;
};

class CProjection
{
public:
    // Ink per band of a columns (rows), divided by a.
    void GetVerticalProjection(const CPictureInterface* picture, int a);
    void GetHorizontalProjection(const CPictureInterface* picture, int a);
    int GetSize() const { return m_size; }
    int GetProjection(int i) const { return m_values[i]; }

private:
    void Of(const CPictureInterface* picture, int a, bool columns);
    template <typename Pixel>
    void Compute(const Pixel& pixel, int W, int H, int a, bool columns);

    int m_width = 0;
    int m_height = 0;
    int m_size = 0;
    std::vector<int> m_values;
};

class CTransitions
{
public:
    // Ink runs per row (column).
    void GetHorizontalTransitions(const CPictureInterface* picture);
    void GetVerticalTransitions(const CPictureInterface* picture);
    int GetHorizontalTransition() const { return m_horizontalTotal; }
    int GetVerticalTransition() const { return m_verticalTotal; }

private:
    // Counts the ink runs of every row (or column); answers their total.
    int Of(const CPictureInterface* picture, bool rows);
    template <typename Pixel>
    int Count(const Pixel& pixel, int W, int H, bool rows);

    int m_width = 0;
    int m_height = 0;
    int m_size = 0;
    std::vector<int> m_counts;
    int m_horizontalTotal = 0;
    int m_verticalTotal = 0;
};

class CFeatures
{
public:
    static constexpr int kCount = 183;
    // The highest value of each of the 183 features.
    static const int* UpperBounds();

    void SetPictureInterface(CPictureInterface* picture) { m_picture = picture; }
    CPictureInterface* GetPictureInterface() const { return m_picture; }
    void CalculateFeatures(bool flag);
    // Writes min(n, 183) values into v; width and height get the picture's
    // raw size.  Follows CalculateFeatures.
    void CreateFeaturesVector(int n, CVector& v, int& width, int& height);
    const CProjection& HorizontalProjection() const { return m_horizontalProjection; }

private:
    CPictureInterface* m_picture = nullptr;
    CProjection m_verticalProjection;
    CProjection m_horizontalProjection;
    CPeripheral m_peripheralN;
    CPeripheral m_peripheralS;
    CPeripheral m_peripheralW;
    CPeripheral m_peripheralE;
    CDirections m_directions;
    CTransitions m_verticalTransitions;
    CTransitions m_horizontalTransitions;
    CDensinity m_density;
    int m_divide = 4;
};

} // namespace qn
