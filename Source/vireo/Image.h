// The recognizer's raster image: 8-bit samples stored plane by plane
// (sample (x, y, z, c) at x + y*width + z*width*height + c*width*height*depth),
// rows from the top down, 0 black and 255 white.  The pixel algorithms that
// are not the library's own (linear resizing, rotation, solid lines, pasting)
// are CImg's, applied to the samples in place.
//
// Colours are 0xAARRGGBB; a grey image stores the low byte.  Pixel access
// and drawing outside the image touch no memory: reads give 0xFF000000,
// writes are dropped.
#pragma once

#include "vireo/Geometry.h"

#include <memory>
#include <string>

namespace vireo {

// Vireo::Image: 8-bit samples plane by plane, 0 black; the library's own thresholds (velko, Otsu, the
// tiled frameThreshold), area-average downscaling, exact quarter turns; CImg only for linear resizing,
// free rotation and solid lines, applied to the samples in place. Pixel access and drawing outside the
// image touch no memory (reads give 0xFF000000). Image(const char*) loads every page of a TIFF file as
// a slice through libtiff, within the same page limits as the reader; saving writes through a
// temporary beside the target and answers whether it wrote.
class Image
{
public:
    enum Format { Invalid = 0, Grayscale8 = 2, Rgb24 = 3, Argb32 = 4 };
    enum AspectRatioMode { IgnoreAspectRatio = 0, KeepAspectRatio = 1 };
    enum PenStyle { SolidLine = 1, DashLine = 2 };
    enum InterpolationType { NearestNeighbour = 0, Linear = 1, Cubic = 2 };

    // Limits on what a TIFF file may make this class allocate.
    static const unsigned long long kMaxPixelsPerPage = 1ULL << 28;
    static const unsigned long long kMaxSamples = 1ULL << 30;
    static const int kMaxPages = 10000;

    Image();
    Image(int width, int height, Format format);
    Image(const unsigned char* samples, int width, int height, Format format);
    // From an interleaved buffer (RGB triples, or grey bytes).
    Image(const unsigned char* samples, int width, int height, Format format, bool interleaved);
    // Every page of a TIFF file as a slice; null for a name without a TIFF
    // extension.  A file that cannot be read, or one beyond the limits above,
    // raises cimg_library::CImgIOException.
    explicit Image(const char* fileName);
    Image(const Image& other);
    // A copy of samples in the planar order above.
    static std::unique_ptr<Image> fromPlanar(const unsigned char* samples, unsigned width, unsigned height,
                                             unsigned depth, unsigned spectrum);
    Image& operator=(const Image& other);
    ~Image();

    static int formatToSpectrum(int format);
    static Format spectrumToFormat(unsigned spectrum);

    int getWidth() const { return static_cast<int>(m_width); }
    int getHeight() const { return static_cast<int>(m_height); }
    int getDepth() const { return static_cast<int>(m_depth); }
    int getSpectrum() const { return static_cast<int>(m_spectrum); }
    int getBitsPerPixel() const;
    int getBytesPerPixel() const;
    Format getFormat() const { return spectrumToFormat(m_spectrum); }
    int getByteCount() const;
    // 0 for a null image.
    int getBytesPerLine() const;
    std::unique_ptr<Rect> getRect() const;
    bool contains(const Point& p) const;
    bool isNull() const;

    // The samples, plane by plane.
    unsigned char* bits() { return m_data; }
    const unsigned char* bits() const { return m_data; }
    // The first plane's sample at (x, y); the caller keeps inside the image.
    unsigned char at(int x, int y) const { return m_data[static_cast<size_t>(y) * m_width + x]; }

    unsigned pixel(int x, int y) const;
    unsigned pixel(const Point& p) const { return pixel(p.x, p.y); }
    void setPixel(int x, int y, unsigned colour);
    void setPixel(const Point& p, unsigned colour) { setPixel(p.x, p.y, colour); }
    void fill(unsigned colour);
    void invert();

    std::unique_ptr<Image> getSubImage(unsigned x, unsigned y, unsigned w, unsigned h) const;
    std::unique_ptr<Image> getSubImage(const Rect& r) const;
    std::unique_ptr<Image> convertToFormat(Format format) const;
    std::unique_ptr<Image> convertToGrayscale() const;
    std::unique_ptr<Image> convertToRgb24() const;
    static void convertToGrayscaleInPlace(unsigned char* buffer, int width, int height, Format format);
    std::unique_ptr<Image> rotate(int boundaryConditions, int interpolation, float angle) const;
    std::unique_ptr<Image> rotate90() const;
    std::unique_ptr<Image> rotate180() const;
    std::unique_ptr<Image> rotate270() const;
    // One-channel images only (std::runtime_error otherwise).
    std::unique_ptr<Image> scale(int width, int height, AspectRatioMode mode,
                                 InterpolationType interpolation = NearestNeighbour) const;
    std::unique_ptr<Image> scaleToHeight(int height, InterpolationType interpolation = NearestNeighbour) const;
    std::unique_ptr<Image> scaleAndCenter(int width, int height,
                                          InterpolationType interpolation = NearestNeighbour) const;
    std::unique_ptr<Image> threshold(unsigned char t) const;

    // Adds the first-plane samples inside the rectangle (clipped to the
    // image) to the 256 counters.
    void makeHistogram(const Rect& r, int* histogram) const;
    int velkoThreshold(const Rect& r) const;
    int otsuThreshold(const Rect& r) const;
    // Binarizes the first plane in place, tile by tile; a tile size below 1
    // does nothing.
    void frameThreshold(int tileSize);
    void frameThreshold();
    void applyThresholds(Rect* rects, int* thresholds);
    bool isBlackAndWhite() const;
    bool determineIfhasBlackBackground() const;

    void fillRect(int x, int y, int w, int h, unsigned colour);
    void drawRect(int x, int y, int w, int h, unsigned colour, PenStyle style, int thickness);
    void drawSolidLineRect(int x, int y, int w, int h, unsigned colour, int thickness);
    void drawDashLineRect(int x, int y, int w, int h, unsigned colour);
    void draw(const HorParlgrm& p, unsigned colour, PenStyle style, int thickness);
    void drawLine(int fromX, int fromY, int toX, int toY, unsigned colour, PenStyle style);
    void drawLine(const Line& line, unsigned colour, PenStyle style);

    static bool hasTiffExtension(const std::string& name);
    // The saving operations answer whether libtiff wrote the whole file.
    bool save(const std::string& name) const;
    bool save(const std::wstring& name) const;
    bool saveAsTiff(const std::string& name) const;
    bool saveAsTiff(const std::wstring& name) const;
    static bool saveContigRgbAsTiff(const std::string& name, const unsigned char* samples, int width, int height,
                                    float xResolution, float yResolution, int compression);
    static bool saveContigArgbAsTiff(const std::string& name, const unsigned char* samples, int width, int height,
                                     float xResolution, float yResolution, int compression);

private:
    void allocate(unsigned width, unsigned height, unsigned depth, unsigned spectrum);
    void release();
    void plot(int x, int y, unsigned colour);

    unsigned m_width = 0;
    unsigned m_height = 0;
    unsigned m_depth = 0;
    unsigned m_spectrum = 0;
    bool m_shared = false;
    unsigned char* m_data = nullptr;
};

} // namespace vireo
