// A read-only window of a bitonal image through which the character
// recognizer reads one character: pixel reads in window coordinates (1 ink,
// 0 background, -1 outside the window), runs of equal pixels in four
// directions, trimming of nearly empty top and bottom rows, and the window
// presented as a normalized grid of 64 x 64 cells.  Reads never leave the
// image: a window position beyond the image reads as background.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include "Mac/MacOthers/Imaging/Image.h"

namespace qn {

// Two-stage decimal rounding in which an exact half goes down (2.55 gives 2,
// 2.56 gives 3, -2.7 gives -2).
int my_round(double v);

// The ink bit of the image at (x, y); 0 outside the image or without one.
int ClippedPixel(const CImage* image, int x, int y);

// The run through start along (dx, dy) of the value pixel(start) has, as
// the picture's line reads find it: length counts its pixels, runStart is
// its first pixel, runEnd the first position past it.  Answers the value,
// or -1 at once when the start is outside.
template <typename Pixel>
int RunOf(const Pixel& pixel, const CPoint& start, int dx, int dy, CPoint& runStart, CPoint& runEnd, int& length)
{
    const int v = pixel(start.x, start.y);
    length = 0;
    runStart = start;
    runEnd = start;
    if (v == -1)
        return -1;
    CPoint p = start;
    while (pixel(p.x, p.y) == v) {
        ++length;
        p.x += dx;
        p.y += dy;
    }
    runEnd = p;
    p = start;
    while (pixel(p.x, p.y) == v) {
        ++length;
        p.x -= dx;
        p.y -= dy;
    }
    runStart = CPoint(p.x + dx, p.y + dy);
    --length;
    return v;
}

class CPictureInterface
{
public:
    CPictureInterface() = default;
    virtual ~CPictureInterface() = default;

    virtual bool LoadImage(const char*, int) { return true; }
    // The raw window pixel: 1 ink, 0 background, -1 outside the window or
    // without an image.
    virtual int GetPixelValue(int x, int y) const;
    // One less than the window's columns (rows), at least 1.
    virtual int GetWidth() const;
    virtual int GetHeight() const;

    int GetPixelValue(const CPoint& p) const { return GetPixelValue(p.x, p.y); }
    // This class's GetPixelValue with the window's image read through ink.
    int WindowPixel(const CImageInk& ink, int x, int y) const
    {
        if (x < 0 || y < 0 || m_image == nullptr)
            return -1;
        const int X = m_firstX + x;
        const int Y = m_firstY + y;
        if (X > m_lastX || Y > m_lastY)
            return -1;
        return ink.At(X, Y);
    }

    // The run of the start point's value through it in one direction: length
    // counts its pixels, runStart is its first pixel, runEnd the first
    // position past it.  Answers the value, or -1 at once outside.
    int GetHorizontalLine(const CPoint& start, CPoint& runStart, CPoint& runEnd, int& length) const;
    int GetVerticalLine(const CPoint& start, CPoint& runStart, CPoint& runEnd, int& length) const;
    int GetNELine(const CPoint& start, CPoint& runStart, CPoint& runEnd, int& length) const;
    int GetNWLine(const CPoint& start, CPoint& runStart, CPoint& runEnd, int& length) const;

    // Drops nearly empty rows from the top and the bottom of the window.
    void CalculateVerticalLimits();
    // The window of rect's size with its top-left pixel at image (x, y).
    void SetWindow(CImage* image, const CRect& rect, int x, int y);

    int GetFirstX() const { return m_firstX; }
    int GetLastX() const { return m_lastX; }
    int GetFirstY() const { return m_firstY; }
    int GetLastY() const { return m_lastY; }
    void SetFirstX(int v) { m_firstX = v; }
    void SetLastX(int v) { m_lastX = v; }
    void SetFirstY(int v) { m_firstY = v; }
    void SetLastY(int v) { m_lastY = v; }
    bool isImage() const { return m_image != nullptr; }

protected:
    int Run(const CPoint& start, int dx, int dy, CPoint& runStart, CPoint& runEnd, int& length) const;
    bool RowIsClear(const CImageInk& ink, int row, int tolerance) const;

    int m_rectWidth = 0;
    int m_rectHeight = 0;
    int m_firstX = 0;
    int m_firstY = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    CImage* m_image = nullptr;
};

// A picture that can present its window as a 64 x 64 grid: while the
// normalized flag is on, reads, width and height are the grid's (final, so
// that the feature groups may read the grid itself).
class CGridPictureInterface : public CPictureInterface
{
public:
    int GetPixelValue(int x, int y) const final;
    int GetWidth() const final;
    int GetHeight() const final;
    using CPictureInterface::GetPixelValue;

    void SetNormalized(bool on) { m_normalized = on; }
    bool GetNormalized() const { return m_normalized; }
    // The cell of column x and row y (0 or 1); both within 0 to 63.
    int Cell(int x, int y) const { return m_grid[64 * x + y]; }

protected:
    int m_grid[64 * 64] = {};
    bool m_normalized = true;
};

// The character recognizer's picture: the grid is centred on the window's
// centre of ink and scaled equally both ways so that the farthest ink pixel
// stays inside.
class CNormalizedPictureInterface : public CGridPictureInterface
{
public:
    // Sets the window, trims it and fills the grid.
    virtual void SetImage(CImage* image, const CRect& rect, int x, int y);
    void Normalization();

    double GetBlack() const { return m_black; }
    double GetScale() const { return m_scale; }

private:
    double m_angle = 0;
    double m_scale = 0;
    double m_black = 0;
    CPoint m_halfSize{0, 0};
    CPoint m_farthest{0, 0};
    CPoint m_gridCentre{0, 0};
    CPoint m_windowCentre{0, 0};
};

// The older picture of the music recognizers: the whole image stretched to
// the grid, each direction on its own; positions outside read as ink.
class CNormalizedPictureInterfaceOld : public CGridPictureInterface
{
public:
    virtual void SetImage(CImage* image, const CRect& rect);
    void Normalization();
};

// Ink count, first moments and centre of a picture.
class CMoments
{
public:
    void SetPictureInterface(const CPictureInterface* picture);
    // The same over a w x h picture whose pixel (x, y) is pixel(x, y).
    template <typename Pixel>
    void Measure(const CPictureInterface* picture, int w, int h, const Pixel& pixel);
    // m00, m01 or m10; 0 for orders above 1.
    double GetGeneralMoment(int i, int j) const;
    CPoint GetCenterPoint() const;
    int GetBlackCount() const { return m_black; }

private:
    int m_width = 0;
    int m_height = 0;
    const CPictureInterface* m_picture = nullptr;
    int m_black = 0;
    double m_m00 = 0;
    double m_m01 = 0;
    double m_m10 = 0;
    double m_centreX = 0;
    double m_centreY = 0;
};

} // namespace qn
