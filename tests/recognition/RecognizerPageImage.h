// Helpers of the engraved-page tests and benchmarks: a page file through
// the staff detection; the page of a recognition context as the neural
// recognizer reads it (8-bit grey, ink 0, paper 255, from the run-length
// image); every stave's sticks, found by the stick finder, stored as its
// thick sticks (the stems the flat recognizers test).
#pragma once

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Recognition/Raster/FloodFill.h"
#include "Recognition/Notes/LocStick.h"
#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Notes/StaveSticksRun.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Staff/PageStructureRun.h"
#include "SignPagesTruth.h"
#include "vireo/Image.h"
#include "vireo/Vireo.h"

#include <algorithm>
#include <cstring>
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

// A page through staff detection, its staves' parameters set and the
// neural recognizer over its image.
struct NetPage
{
    bool Load(const std::string& path, int dpi)
    {
        if (!LoadStructuredPage(c, path, dpi))
            return false;
        picture = RecognizerImage(c.crle);
        recognizer = std::make_unique<vireo::Vireo>(picture, nullptr);
        c.locPage.m_pVireo = recognizer.get();
        for (int k = 0; k < c.pageDescr->staveCount; ++k)
            c.locPage.SetStaveParams(k, &c.pageDescr->staves[k], &c.pageHeader, 0, 0, 0);
        return true;
    }
    CRecogRoutines c{nullptr};
    std::shared_ptr<vireo::Image> picture;
    std::unique_ptr<vireo::Vireo> recognizer;
};

// Every stave gets its parameters and the stick finder's sticks: as its
// thick sticks, or as its stems (while its slots last), or (alsoThick) as
// both.
inline void StoreSticks(CRecogRoutines& c, bool asStems, bool alsoThick = false)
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
        CLocStave& stave = *c.locPage.GetLocStave(k);
        if (!RunStaveSticks(c, k, pointers, length))
            continue;
        const CLocStick& finder = c.locPage.m_sticks;
        for (int i = 0; i < finder.GetNumSticks(); ++i) {
            const QNRECT& q = finder.GetStick(i);
            const CRect r(q.left, q.top, q.right, q.bottom);
            if (!asStems || alsoThick)
                stave.StoreThickStick(VireoUtil::toVireoRect(r));
            if (asStems && stave.GetStemCount() < CLocStave::kSlots)
                stave.InsertStem(r);
        }
        stave.GetParams().m_ppTrBuf = nullptr;   // the buffers go
    }
}

inline void StoreSticksAsThickSticks(CRecogRoutines& c)
{
    StoreSticks(c, false);
}

// The clef changes over stave k right of its start clef (`clef`, its
// rectangle): from two staff heights past it to the stave's end, entered
// into the clef manager by the search.
inline void ClefChangesAfter(CRecogRoutines& c, int k, const QNRECT& clef)
{
    const StaveDescr& s = c.pageDescr->staves[k];
    const int top = s.cuts[0].lineY[0], bottom = s.cuts[0].lineY[s.cuts[0].lineCount - 1];
    const int from = std::max<int>(clef.right, s.startX) + 2 * (bottom - top);
    QNRECT rest{static_cast<short>(from), static_cast<short>(top), static_cast<short>(s.endX),
                static_cast<short>(bottom)};
    c.ClefRecognize(&rest, nullptr, k);
}

// The clef at the start of every stave into the clef manager.
inline void AddStartClefs(CRecogRoutines& c)
{
    PageDescr& page = *c.pageDescr;
    for (int k = 0; k < page.staveCount; ++k) {
        page.currentStave = static_cast<short>(k);
        page.staveCursor = &page.staves[k];
        QNRECT r{};
        const int kind = c.BegClefRecognize(&r, nullptr, &page.staves[k], k);
        if (kind != 0) {
            CRect cr(r.left, r.top, r.right, r.bottom);
            c.locPage.m_mgrClef.Add(k, cr, kind);
        }
    }
}

// The area of a time page's stave from its start to where its clef's ink
// ends (the last column before the time signature's box with more ink than
// the staff lines: those count in every column, so the search would
// otherwise begin at the time signature's own left edge).
inline QNRECT AreaAfterClef(const CRLE& rle, const StaveDescr& stave, const TimeTruth& t)
{
    int lines = t.bottom - t.top;
    for (int x = std::max(stave.startX, t.left - (t.bottom - t.top)); x < t.left; ++x)
        lines = std::min(lines, noteimage::ColumnBlack(rle, x, t.top, t.bottom));
    int clefEnd = t.left - 1;
    while (clefEnd > stave.startX && noteimage::ColumnBlack(rle, clefEnd, t.top, t.bottom) <= lines + 4)
        --clefEnd;
    return QNRECT{static_cast<short>(stave.startX), static_cast<short>(t.top), static_cast<short>(clefEnd + 1),
                  static_cast<short>(t.bottom)};
}

// The projection road over a time page as the page pass runs it at the
// system starts: every stave its own system, the area after its clef in
// slot 0, no key; TimeSign2ENF's answer.
inline int EnterTimesAfterClefs(CRecogRoutines& c, const SignPageTruth& truth)
{
    static QNRECT rects[100][9];
    short key[100] = {}, time[100] = {};
    std::memset(rects, 0, sizeof rects);
    for (const TimeTruth& t : truth.times)
        rects[t.stave][0] = AreaAfterClef(c.crle, c.pageDescr->staves[t.stave], t);
    StaveDescr* triple[3] = {};
    return c.TimeSign2ENF(triple, nullptr, rects, key, time, c.pageDescr);
}

// The networks and the flood fill over a context's page image (as
// RecognizerImage makes it), given to the context's recognition page.
struct PageNetworks
{
    void Attach(CRecogRoutines& c)
    {
        picture = RecognizerImage(c.crle);
        recognizer = std::make_unique<vireo::Vireo>(picture, nullptr);
        fill = std::make_unique<FloodFill>(*picture);
        c.locPage.m_pVireo = recognizer.get();
        c.locPage.m_pFloodFill = fill.get();
    }
    std::shared_ptr<vireo::Image> picture;
    std::unique_ptr<vireo::Vireo> recognizer;
    std::unique_ptr<FloodFill> fill;
};

} // namespace qn::test
