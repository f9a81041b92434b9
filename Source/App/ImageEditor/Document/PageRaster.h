// Pixels of the image editor's pages (bitonal, a set bit is ink, or 8-bit
// grey, 0 black) as Qt grey pictures and back: strokes are drawn, clips
// laid down and pictures exchanged with the clipboard through them.  A
// picture row is always top-down; 0 is black and 255 white whatever the
// page's kind, so the sense of bitonal pages is turned exactly once, here.
#pragma once

#include <QtCore/QRect>
#include <QtGui/QImage>

#include <memory>

namespace qn {

struct IMGSTRUCT;

// Frees an image record and its block.
struct ImgDeleter
{
    void operator()(IMGSTRUCT* img) const;
};
using ImgPtr = std::unique_ptr<IMGSTRUCT, ImgDeleter>;

// A whole copy of the image (null when it cannot be made).
ImgPtr CopyPage(const IMGSTRUCT* img);
// A whole copy made bitonal: a grey or colour page thresholded at its
// optimal threshold (null when it cannot be made).
ImgPtr BitonalCopy(const IMGSTRUCT* img);
// Whether the image is bitonal (1 bit per pixel).
bool IsBitonal(const IMGSTRUCT* img);
// The page's rectangle (0, 0, width, height).
QRect PageRect(const IMGSTRUCT* img);

// The area of the page (limited to the page) as an 8-bit grey picture;
// null for an empty area or a page of another kind.
QImage PageAreaToGrey(const IMGSTRUCT* page, const QRect& area);
// Writes the grey picture into the page with its top-left corner at `at`
// (what falls outside the page is left out).  On a bitonal page a pixel
// below 128 is ink; with `inkOnly` only ink is laid down (white pixels of
// the picture leave the page as it is).
void GreyToPage(IMGSTRUCT* page, const QImage& grey, const QPoint& at, bool inkOnly);
// A new page of the picture's size: bitonal (below 128 is ink) or grey,
// with the given resolutions in pixels per metre.
ImgPtr GreyToNewPage(const QImage& grey, bool bitonal, int xPelsPerMeter, int yPelsPerMeter);
// Any picture as 8-bit grey (colour by luminance, transparency on white).
QImage ToGrey(const QImage& picture);

} // namespace qn
