// Guitar chord frames on an engraved page: the fret diagrams of
// tests/recognition/pages/frames (LilyPond, six- and four-string frames
// above the stave) through the staff detection, then the string-line search
// above every stave and the grouping and frame analysis; the frames kept by
// the page's chord-frame manager are compared with the boxes and string
// marks of the page's truth.
#include "../PageTruthTestSupport.h"
#include "../RunSettings.h"

#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Staff/PageStructureRun.h"
#include "Score/Chunks/GuitarChordChunk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace qn {
namespace {

std::string FramePagesDir()
{
    return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/frames/";
}

struct TruthFrame
{
    CRect box;
    std::vector<int> words;  // one a string, left first
};

struct EngravedFramePage
{
    std::string file, kind;
    int dpi = 300;
    std::vector<TruthFrame> frames;
};

std::vector<EngravedFramePage> ReadFrameTruth()
{
    return test::ReadPageTruth<EngravedFramePage>(
        FramePagesDir() + "truth.txt", [](const std::string& word, std::istream& row, EngravedFramePage& page) {
            if (word != "frame")
                return;
            TruthFrame f;
            int strings = 0;
            row >> strings >> f.box.left >> f.box.top >> f.box.right >> f.box.bottom;
            for (int i = 0; i < strings; ++i) {
                int w = 0;
                row >> std::hex >> w >> std::dec;
                f.words.push_back(w);
            }
            page.frames.push_back(f);
        });
}

struct FrameFigures
{
    int truth = 0;     // frames on the page
    int found = 0;     // frames the manager holds
    int met = 0;       // truth frames met by a found one
    int strings = 0;   // of those, with their string count right
    int chords = 0;    // of those, with every string's mark right
    int words = 0;     // string marks right, over the met frames' strings
    int wordCount = 0;
};

FrameFigures RunFramePage(const EngravedFramePage& t)
{
    FrameFigures f;
    f.truth = static_cast<int>(t.frames.size());
    CRecogRoutines c(nullptr);
    IMGSTRUCT* image = LoadImg((FramePagesDir() + t.file).c_str());
    if (image == nullptr)
        return f;
    const PageStructureResult structure = RunPageStructure(c, image, t.dpi);
    FreeImg(image);
    if (structure != PageStructureResult::Done)
        return f;
    PageDescr& descr = *c.pageDescr;
    const int length = std::max<int>(c.pageHeader.width, c.pageHeader.height) + 64;
    std::vector<std::vector<short>> buffers(11, std::vector<short>(static_cast<size_t>(length), 0));
    short* pointers[11] = {};
    for (size_t i = 0; i < buffers.size(); ++i)
        pointers[i] = buffers[i].data();
    buffers[6][0] = buffers[6][1] = 104;
    for (int k = 0; k < descr.staveCount; ++k) {
        descr.currentStave = k;
        descr.staveCursor = &descr.staves[k];
        StaveDescr* triple[3] = {k > 0 ? &descr.staves[k - 1] : nullptr, &descr.staves[k],
                                 k + 1 < descr.staveCount ? &descr.staves[k + 1] : nullptr};
        StaveVCut left{}, right{};
        StaveVCut* cuts[3] = {&left, nullptr, &right};
        QNRECT rects[4] = {};
        c.SetStaveRectangles(triple, cuts, rects);
        buffers[0][0] = buffers[0][1] = 4;
        c.GetGuitarFretsInStave(0, triple, pointers, rects);
        c.FindGuitarTraces(0, nullptr, static_cast<short>(descr.staves[k].lineSpacing), pointers);
    }
    const CLocMgrGuitarChord& found = c.locPage.m_mgrGuitarChord;
    f.found = found.GetSymbolCount();
    for (const TruthFrame& truth : t.frames) {
        for (int i = 0; i < found.GetSymbolCount(); ++i) {
            if (!test::BoxesMeetByHalf(found.GetSymbol(i)->rect, truth.box))
                continue;
            ++f.met;
            const CGuitarChunkData chord = found.GetChord(i);
            const bool strings = chord.GetStrings() == static_cast<int>(truth.words.size());
            f.strings += strings ? 1 : 0;
            int right = 0;
            for (size_t s = 0; s < truth.words.size() && s < 16; ++s)
                right += strings && chord.shapes[s] == truth.words[s] ? 1 : 0;
            f.words += right;
            f.wordCount += static_cast<int>(truth.words.size());
            f.chords += right == static_cast<int>(truth.words.size()) ? 1 : 0;
            if (std::getenv("QN_FRAME_PAGES_DEBUG")) {
                std::printf("  frame %d,%d:", truth.box.left, truth.box.top);
                for (int s = 0; s < chord.GetStrings() && s < 16; ++s)
                    std::printf(" %x", chord.shapes[s]);
                std::printf("\n");
            }
            break;
        }
    }
    c.ReleasePageBlocks();
    return f;
}

// Recorded figures of docs/recognition-accuracy.md (percent): frames met,
// found frames that meet none, string counts and whole chords right of the
// met frames, string marks right.
struct RecordedFrames
{
    const char* kind;
    double met, falseFound, strings, chords, words;
};
const RecordedFrames kRecordedFrames[] = {
    {"clean", 100.0, 0.0, 100.0, 100.0, 100.0},
    {"noise", 100.0, 0.0, 100.0, 62.5, 90.3},
    // The blur and the threshold wipe out the one-pixel string and fret
    // lines: no frame is left on the page.
    {"blur", 0.0, 0.0, 0.0, 0.0, 0.0},
};

} // namespace

TEST(FramePages, ChordFramesAgainstLilyPond)
{
    test::RunSettings settings;
    settings.SetInt(513, 0);  // frames of any string count
    const std::vector<EngravedFramePage> pages = ReadFrameTruth();
    ASSERT_EQ(pages.size(), 3u);
    for (const EngravedFramePage& t : pages) {
        const FrameFigures f = RunFramePage(t);
        const double got[5] = {test::PercentOf(f.met, f.truth), test::PercentOf(f.found - f.met, f.found),
                               test::PercentOf(f.strings, f.met), test::PercentOf(f.chords, f.met),
                               test::PercentOf(f.words, f.wordCount)};
        std::printf("%-18s frames %d found %d met %d | strings right %d chords right %d marks %d/%d\n",
                    t.file.c_str(), f.truth, f.found, f.met, f.strings, f.chords, f.words, f.wordCount);
        std::printf("  %%: met %.1f false %.1f strings %.1f chords %.1f marks %.1f\n", got[0], got[1], got[2],
                    got[3], got[4]);
        for (const RecordedFrames& r : kRecordedFrames) {
            if (t.kind != r.kind)
                continue;
            EXPECT_GE(got[0], r.met - 1.0) << t.file;
            EXPECT_LE(got[1], r.falseFound + 1.0) << t.file;
            EXPECT_GE(got[2], r.strings - 1.0) << t.file;
            EXPECT_GE(got[3], r.chords - 1.0) << t.file;
            EXPECT_GE(got[4], r.words - 1.0) << t.file;
        }
    }
}

} // namespace qn
