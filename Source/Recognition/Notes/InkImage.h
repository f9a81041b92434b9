// A rectangle of the page's run-length image as an image of its own, its
// ink as set bits (what the character-feature classifiers read).
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacOthers/Imaging/Image.h"
#include "Recognition/Notes/NoteImage.h"

namespace qn::noteimage {

inline CImage InkImage(const CRLE& rle, const CRect& box)
{
    CImage image(box.Width(), box.Height());
    image.Erase(0);
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (IsBlack(rle, x, y))
                image.SetAtXY(x - box.left, y - box.top, 1);
    return image;
}

} // namespace qn::noteimage
