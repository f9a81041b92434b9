// Qt pictures into images of the library: scanned pages arrive as QImages,
// and the pictures Qt reads (PNG, JPEG, ...) and PDF pages (rendered at 300
// dots per inch) enter the library this way.
#pragma once

class QImage;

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
tagSETOFIMGSTRUCT* LoadOtherImageSet(const char* path, bool bitonal, int ask, bool* known = nullptr);

} // namespace qn
