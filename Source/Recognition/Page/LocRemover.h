// Erases recognized objects from the page bitmap (1 bit a pixel, rows bottom
// up, a set bit white) so that later passes see only what is unexplained.
// It knows where the staff lines run, as short segments along the staves'
// cuts, and spares them unless told to erase them too; it draws them again
// and regenerates the run-length image from the bitmap.  Before Init (and
// after Clear) it touches no pixel.  Each erasing call is also recorded
// (GetRects, GetSkews).
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/Raster/RLE.h"
#include "vireo/Geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qn {

class CRLE;
struct PageDescr;
struct RECOGNIZED_PAGE_INFO;
struct tagBITMAPINFO;

// The image remover (qn::CLocRemover) erases in the page bitmap (and records what it is asked to
// erase); the page's RemoveFromImage (Recognition/Page/LocPageImage.cpp) erases what it recognized, takes the
// staff lines through it back from the unerased copy it keeps (painting the segments black thickened
// lines beside them and misled the rest recognizer) and keeps that copy, which the arch search, the
// neural rests and the whole-note checks see for a while (CLocPage::CUnerasedImage); Clear gives the
// page record its own bitmap with its pixels back. The cleaned neural image it makes is what the
// neural bridge measures the leftovers on.
class CLocRemover
{
public:
    explicit CLocRemover(CRLE* rle) : m_pRLE(rle) {}
    CLocRemover(const CLocRemover&) = delete;
    CLocRemover& operator=(const CLocRemover&) = delete;

    // Takes the page information's bitmap and builds the staff-line
    // segments: each line between two neighbouring cuts halved `levels`
    // times.  A cut holding fewer lines gives segments for the lines it has.
    void Init(RECOGNIZED_PAGE_INFO* info, const PageDescr* page, int levels);
    bool IsInit() const { return m_bInit; }
    void RemoveStaves(bool on) { m_bRemoveStaves = on; }

    // Whitens xa <= x < xb of row y (clamped to the bitmap), sparing the
    // staff-line segments unless staves are removed too.
    void RemoveLine(int y, int xa, int xb);
    void RemoveRect(const CRect& r);
    // The slanted band whose top edge runs from (xL, topL) to (xR, topR) and
    // bottom edge from (xL, bottomL) to (xR, bottomR).
    void RemoveSkew(int xL, int topL, int bottomL, int xR, int topR, int bottomR);
    // Row y, xa <= x < xb, whitened or blackened as given, unclamped in x.
    void RemoveLineFinal(int y, int xa, int xb);
    void DrawLineFinal(int y, int xa, int xb);
    // The pixels of r taken from `from`, a bitmap of the same geometry.
    void CopyRect(const CRect& r, const tagBITMAPINFO* from);
    // Blackens every staff-line segment; given the page as it was before
    // erasing (same geometry), takes the segments' pixels from it instead,
    // so that a segment lying beside its line thickens nothing.
    void RedrawLines(const tagBITMAPINFO* original = nullptr);
    // Rebuilds the run-length image from the bitmap (its row padding read
    // as white).
    bool GenerateRLE();
    // A copy of the page bitmap: header, colour table and rows as one block
    // (null without a bitmap).
    std::unique_ptr<uint8_t[]> CloneBitmap() const;
    // Makes dib the page's bitmap; returns the one that was there.
    tagBITMAPINFO* SetDIBInPageInfo(tagBITMAPINFO* dib);
    // The page information's bitmap now (null without one).
    const tagBITMAPINFO* GetPageBitmap() const;
    // Overwrites every row of the page information's bitmap with those of
    // `from`, a bitmap of the same geometry; false when the geometry
    // differs or there is no bitmap.
    bool CopyBitmap(const tagBITMAPINFO* from);
    void GetLinesRects(std::vector<vireo::Rect>& out) const;
    int GetSegmentCount() const { return static_cast<int>(m_segments.size()); }
    int GetStep() const { return m_nStep; }

    void Clear();
    const std::vector<CRect>& GetRects() const { return m_rects; }
    // The slanted bands asked for: xL, topL, bottomL, xR, topR, bottomR.
    const std::vector<std::array<int, 6>>& GetSkews() const { return m_skews; }

private:
    void SetBits(int y, int xa, int xb, bool white);
    void TakeBitmap(tagBITMAPINFO* dib);

    bool m_bInit = false;
    RECOGNIZED_PAGE_INFO* m_pPageInfo = nullptr;
    CRLE* m_pRLE;
    uint8_t* m_pBits = nullptr;
    int m_nStride = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<CRect> m_segments;
    int m_nStep = 1;
    bool m_bRemoveStaves = false;
    TiffStruct m_tiff{};
    std::vector<CRect> m_rects;
    std::vector<std::array<int, 6>> m_skews;
};

} // namespace qn
