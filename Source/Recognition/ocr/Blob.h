// Connected components of a bitonal text area: the blob with its position,
// size, pixel count, fusion marks and an image of its own (ink as clear
// bits, shared between copies), and the finder that cuts an image into
// eight-connected blobs.
#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qn {

class CImage;

struct CPosition
{
    int x = 0;
    int y = 0;

    CPosition() = default;
    CPosition(int px, int py) : x(px), y(py) {}
    // Row-major: by y, then x.
    bool operator<(const CPosition& o) const { return y != o.y ? y < o.y : x < o.x; }
    bool operator==(const CPosition& o) const { return x == o.x && y == o.y; }
};

std::ostream& operator<<(std::ostream& out, const CPosition& p);

// Candidate texts of a blob with scores from 0 to 100.
class CRecoResults
{
public:
    void SetResult(const std::string& text, double confidence);
    // 0 for a text never set.
    int GetResult(const std::string& text) const;
    const std::string& Best() const { return m_best; }
    int BestScore() const { return m_bestScore; }

private:
    std::map<std::string, int> m_results;
    std::string m_best = "~";
    int m_bestScore = 0;
};

class CBlob
{
public:
    static constexpr int kNoGap = 2147483647;

    CBlob() = default;

    // Takes the image (ink as clear bits); width and height from it, pixel
    // count unknown (-1).
    void SetImage(CImage* image);
    const CImage* GetImage() const { return m_image.get(); }
    // Fuses other into this blob: the union box with the ink of both; the
    // pixel count is the sum of both.  The fusion marks stay.
    void Add(const CBlob& other);
    CBlob& operator+=(const CBlob& other)
    {
        Add(other);
        return *this;
    }
    bool operator<(const CBlob& o) const { return position < o.position; }
    bool operator==(const CBlob& o) const { return position == o.position; }

    int Right() const { return position.x + width - 1; }
    int Bottom() const { return position.y + height - 1; }
    // Whether the blob image holds ink at (x, y) of the blob.
    bool Ink(int x, int y) const;
    // A copy of the blob's image with ink as set bits, as the recognizer
    // reads it.
    std::unique_ptr<CImage> InkImage() const;

    CPosition position;
    int width = 0;
    int height = 0;
    int leftGap = kNoGap;
    int gapBelow = kNoGap;
    int dotState = -1;
    int umlaut = -1;
    int pixelCount = 0;
    CRecoResults results;

private:
    std::shared_ptr<CImage> m_image;
};

std::ostream& operator<<(std::ostream& out, const CBlob& b);

class CBlobifier
{
public:
    static constexpr int kMaxSpanX = 349; // rightmost minus leftmost x
    static constexpr int kMaxSpanY = 249; // bottom minus top y

    // The eight-connected components of an image whose set bits are ink, in
    // the order of their first pixel; components wider than 350 or taller
    // than 250 pixels are dropped.  Clears every set bit of the image.
    std::vector<CBlob> Blobify(CImage* image) const;
};

} // namespace qn
