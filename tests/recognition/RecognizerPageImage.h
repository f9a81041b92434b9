// Helpers of the engraved-page tests and benchmarks: a page file through
// the staff detection; the page of a recognition context as the neural
// recognizer reads it (8-bit grey, ink 0, paper 255, from the run-length
// image); every stave's sticks, found by the stick finder, stored as its
// thick sticks (the stems the flat recognizers test).
#pragma once

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Recognition/Notes/LocStick.h"
#include "Recognition/Notes/StaveSticksRun.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/RLE.h"
#include "Recognition/RecogRoutines.h"
#include "Recognition/Staff/PageStructureRun.h"
#include "vireo/Image.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qn::test {

// The page through the staff detection, the recognition page emptied;
// false when the file does not load or has no structure.
inline bool LoadStructuredPage(CRecogRoutines& c, const std::string& path, int dpi)
{
    IMGSTRUCT* image = LoadImg(path.c_str());
    if (image == nullptr)
        return false;
    const bool done = RunPageStructure(c, image, dpi) == PageStructureResult::Done;
    FreeImg(image);
    if (done)
        c.locPage.Clear();
    return done;
}

inline std::shared_ptr<vireo::Image> RecognizerImage(const CRLE& rle)
{
    auto image = std::make_shared<vireo::Image>(rle.PageWidth(), rle.PageHeight(), vireo::Image::Grayscale8);
    image->fill(0xFFFFFFFF);
    for (int y = 0; y < rle.PageHeight(); ++y)
        for (int x = 0; x < rle.PageWidth();) {
            short a = static_cast<short>(x), b = 0;
            const bool white = rle.GetXSectionForPoint(&a, &b, static_cast<short>(y)) != 0;
            if (!white)
                for (int k = a; k < b; ++k)
                    image->bits()[static_cast<size_t>(y) * rle.PageWidth() + k] = 0;
            x = std::max<int>(b, x + 1);
        }
    return image;
}

// Every stave gets its parameters and the stick finder's sticks as its
// thick sticks.
inline void StoreSticksAsThickSticks(CRecogRoutines& c)
{
    PageDescr& page = *c.pageDescr;
    const int length = 2 * c.pageHeader.width + 64;
    std::vector<std::vector<short>> buffers(CLocStaveParams::kTraceBuffers,
                                            std::vector<short>(static_cast<size_t>(length)));
    short* pointers[CLocStaveParams::kTraceBuffers];
    for (int i = 0; i < CLocStaveParams::kTraceBuffers; ++i)
        pointers[i] = buffers[static_cast<size_t>(i)].data();
    for (int k = 0; k < page.staveCount; ++k) {
        c.locPage.SetStaveParams(k, &page.staves[k], &c.pageHeader, 10, 12, 0);
        if (!RunStaveSticks(c, k, pointers, length))
            continue;
        const CLocStick& finder = c.locPage.m_sticks;
        for (int i = 0; i < finder.GetNumSticks(); ++i) {
            const QNRECT& q = finder.GetStick(i);
            c.locPage.GetLocStave(k)->StoreThickStick(VireoUtil::toVireoRect(CRect(q.left, q.top, q.right, q.bottom)));
        }
        c.locPage.GetLocStave(k)->GetParams().m_ppTrBuf = nullptr;   // the buffers go
    }
}

} // namespace qn::test
