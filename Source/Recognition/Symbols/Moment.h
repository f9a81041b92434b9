// Shape descriptors of the black pixels inside one rectangle of the
// run-length page: normalised raw moments, central moments and six
// invariants built from them.  The dynamics classifier feeds the six
// invariants to its net; the whole-note recognizer reads the first two.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qn {

class CRLE;

class CMoment
{
public:
    explicit CMoment(const CRLE* rle);
    ~CMoment();
    CMoment(const CMoment&) = delete;
    CMoment& operator=(const CMoment&) = delete;

    // Takes a rectangle (right and bottom exclusive) and computes everything
    // the invariants need.
    void ImportPicture(CRect rect);
    // The normalised raw moment of order (p, q) of the imported rectangle: 0
    // without black pixels or for a rectangle under 2 pixels either way.
    double GeneralMoment(int p, int q);

    double AMI1() const;
    double AMI2() const;
    double AMI3() const;
    double AMI4() const;
    double AMI5() const;
    double AMI6() const;
    double HuX() const { return AMI1(); }
    double HuY() const { return AMI2(); }

    // Pixel and centroid accessors.
    void Init();
    bool CalculateCentroid();
    double GetCentroidX() const { return m_cx; }
    double GetCentroidY() const { return m_cy; }
    // The digital picture: W x H values row by row, 1 black and 0 white;
    // false for an empty rectangle.
    bool CalculateDigitalPicture();
    int digitalf(int col, int row) const;
    // 1 when the pixel (rect.left + x, rect.top + y) is black.
    int f(int x, int y) const;
    int picturef(int x, int y) const { return f(x, y); }
    // The pixel at normalised coordinates (a, b) about the rectangle's middle.
    int df(double a, double b) const;
    // The stored central moment of (p, q); 0 for a pair not kept.
    double mi(int p, int q) const;

    int BlackCount() const { return m_count; }
    double Radius() const { return m_r; }
    const CRect& Rect() const { return m_rect; }

private:
    // The rectangle's pixels, row by row, 1 black (filled by ImportPicture).
    void ReadMask();

    const CRLE* m_rle;
    double m_r = 0.0;
    double m_cx = 0.0;
    double m_cy = 0.0;
    CRect m_rect{0, 0, 0, 0};
    std::unique_ptr<int16_t[]> m_picture;
    int32_t m_count = 0;
    double m00 = 0.0;
    double M11 = 0, M20 = 0, M02 = 0, M03 = 0, M30 = 0, M12 = 0, M21 = 0;
    double mu11 = 0, mu20 = 0, mu02 = 0, mu12 = 0, mu21 = 0, mu30 = 0, mu03 = 0;
    std::vector<unsigned char> m_mask;
    CRect m_maskRect{0, 0, 0, 0};
};

} // namespace qn
