// Qt pictures into images of the library: scanned pages arrive as QImages,
// and the pictures Qt reads (PNG, JPEG, ...) and PDF pages (rendered at 300
// dots per inch) enter the library this way.
#pragma once

#include <QtGui/QImage>

#include <optional>
#include <string>

namespace qn {

struct IMGSTRUCT;
struct tagSETOFIMGSTRUCT;

// Fills the record from the picture (whose rows are turned upside down in
// the process); 0, or -1 for a depth the library has no type for or when
// the block cannot be allocated.  The library's palette is kept; a picture
// with a colour table whose first colour is darker than its second (and
// not 8 bits deep) is inverted, so that set bits are ink.
int QImageToIMGSTRUCT(QImage& image, IMGSTRUCT* img);
IMGSTRUCT* QImageToIMG(QImage& image);

// The pages of a picture file Qt reads or of a PDF file, as grey, colour or
// bitonal images (bitonal: every page made bitonal at its best threshold,
// or the one the user gives when `ask` is set); null when it reads as
// neither or a page is refused.  `known`, when given, tells whether the
// bytes were a picture or PDF file at all (false: no reader knows them).
// `png`, when given, receives the picture of a PNG file as Qt decoded it
// (before any conversion) with what its chunks say of it, so that another
// reader of the same page need not decode the file again; its image stays
// null for other files (and for PNG files whose first text chunk is
// compressed or international).
// What a grey TIFF page says of itself besides its pixels and description,
// as a picture reader takes it: its resolution in whole dots per inch (0
// without one).
struct DecodedTiffPage
{
    int xDpi = 0;
    int yDpi = 0;
};

// The same record also takes a grey TIFF page as the library's TIFF loading
// decoded it (ImgFiles.h: LoadOneImgCompBW), before it is made bitonal:
// then `tiff` is set and `text` is the page's description, if any.
struct DecodedPng
{
    QImage image;
    // Dots per metre as the file gives them; 0 without a pHYs chunk in
    // metres.
    int dotsPerMeterX = 0;
    int dotsPerMeterY = 0;
    // The text of the file's first text chunk (after its keyword), if any.
    std::optional<std::string> text;
    // Set for a grey TIFF page.
    std::optional<DecodedTiffPage> tiff;
};
tagSETOFIMGSTRUCT* LoadOtherImageSet(const char* path, bool bitonal, int ask, bool* known = nullptr,
                                     DecodedPng* png = nullptr);

} // namespace qn
