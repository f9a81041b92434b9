// The program's own marks: the quill-and-note mark, the About box's banners
// and maker's logo, the splash pictures and the window logo.
#pragma once

#include "Pictogram.h"

#include <QtCore/QRectF>
#include <QtCore/QString>

#include <vector>

namespace qn::pictograms {

// The mark: a quill whose nib ends in a note head, in the square `box`.
void Mark(Pictogram& p, Role ink, Role accent, const QRectF& box);

struct BrandPicture
{
    QString file;  // relative to the source tree
    QSize size;
    Inks inks;
    void (*draw)(Pictogram&);
};

std::vector<BrandPicture> BrandPictures();

} // namespace qn::pictograms
