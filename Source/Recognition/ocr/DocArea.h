// A bitonal text area with the bands in which text is expected: cut into
// blobs, cleared of noise and of blobs outside the bands, with the dots of
// i, j, umlauts, colons and exclamation marks fused with their letters, and
// grouped into text lines of blobs from left to right.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/ocr/Blob.h"

#include <list>
#include <memory>
#include <vector>

namespace qn {

class CDocArea;
class CImage;

// Source/Recognition/ocr/ reads numbers and short texts from rectangles of a page without the neural
// recognizer. Its road, on one worker thread and without locks: a text area (qn::CDocArea, ink as set
// bits) is cut into eight-connected blobs (qn::CBlobifier, which clears the bits it visits and drops
// components wider than 350 or taller than 250 pixels):
class CDocLine
{
public:
    CDocLine() = default;
    CDocLine(std::vector<CBlob> blobs, CDocArea* area) : m_blobs(std::move(blobs)), m_area(area) {}

    const std::vector<CBlob>& Blobs() const { return m_blobs; }
    int GetStartX() const { return m_blobs.front().position.x; }
    int GetEndX() const { return m_blobs.back().Right(); }
    // Whether the character pitch varies by more than a tenth of its median.
    void DetermineIfProportional();
    void ComputeInterWordFixed();
    bool IsProportional() const { return m_proportional; }
    int Pitch() const { return m_pitch; }
    int InterWordFixed() const { return m_interWord; }

private:
    std::vector<CBlob> m_blobs;
    bool m_proportional = false;
    int m_pitch = 0;
    double m_pitchDeviation = 0;
    int m_interWord = 0;
    CDocArea* m_area = nullptr;
};

class CDocArea
{
public:
    CDocArea();
    ~CDocArea();
    CDocArea(const CDocArea&) = delete;
    CDocArea& operator=(const CDocArea&) = delete;

    // Takes the area image (set bits are ink).
    void SetImage(CImage* image);
    // The bands from top to bottom; none stands for the whole image.
    void SetRectangles(const std::list<CRect>& bands) { m_bands = bands; }
    // Cuts the image (which it clears) into blobs and lines; once per area.
    void OCR() { ExtractDocLines(); }
    void ExtractDocLines();

    bool IsDot(CBlob& blob) const;
    bool IsUmlaut(CBlob& a, CBlob& b) const;
    void Fusion(int, int, bool sortFirst);
    void RemoveBlobs();
    // The next line's blobs, taken out of the area; empty when none is left.
    std::vector<CBlob> GetNextLine(int lineHeight);
    // The leftmost blob whose centre is at or above y; -1 for none.
    int GetFirstShape(int y) const;

    std::vector<CBlob>& Blobs() { return m_blobs; }
    const std::vector<std::unique_ptr<CDocLine>>& Lines() const { return m_lines; }

private:
    std::unique_ptr<CImage> m_image;
    std::vector<CBlob> m_blobs;
    std::vector<std::unique_ptr<CDocLine>> m_lines;
    std::list<CRect> m_bands;
};

// Fewer than 9 pixels in its box.
bool SmallBlob(const CBlob& blob);

} // namespace qn
