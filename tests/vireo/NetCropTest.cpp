// The networks' view: the rectangle rules of their callers and the crop tool
// that training draws its pictures with.  A crop fed to the layers must give
// exactly what the network's own forward pass gives on the page, for every
// rectangle size, so that training and recognition see the same pictures.
#include "NetCrop.h"

#include "vireo/Image.h"
#include "vireo/NetRects.h"
#include "vireo/Nets.h"

#include <gtest/gtest.h>

#include <random>

using namespace vireo;

namespace {

bool Same(const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

} // namespace

TEST(VireoNetRects, CallersRules)
{
    struct Case
    {
        const char* name;
        NetId net;
        Rect object;
        NetStave stave;
        Rect expected;
    };
    const Case cases[] = {
        // A notehead 12 x 9 at (100, 50), line distance 10: h = 15 around (105, 54).
        {"notehead square of three spaces", NetId::Noteheads, {100, 50, 12, 9}, {10, 0, 41}, {90, 39, 30, 30}},
        {"whole notes use the notehead square", NetId::WholeNotesOnLines, {100, 50, 12, 9}, {11, 0, 45}, {89, 38, 32, 32}},
        {"solid head square of 3s + 1", NetId::SolidNoteheads, {100, 50, 12, 9}, {10, 0, 41}, {90, 39, 31, 31}},
        {"stem middle square of 3s", NetId::StemMiddles, {200, 80, 2, 20}, {10, 0, 41}, {185, 74, 30, 30}},
        {"dot square of the stave height", NetId::Dot, {50, 60, 4, 4}, {10, 20, 41}, {31, 41, 41, 41}},
        {"rest square of the stave height", NetId::Rests, {50, 60, 9, 25}, {10, 20, 41}, {34, 52, 41, 41}},
        {"trill square of twice the larger side", NetId::Trill, {300, 10, 16, 12}, {10, 40, 41}, {291, -1, 32, 32}},
        {"pedal square widened by an eighth", NetId::Pedals, {10, 100, 32, 16}, {10, 40, 41}, {6, 88, 40, 40}},
        {"semicircle wider than the stave", NetId::SemicircleTimeSign, {70, 30, 40, 30}, {10, 25, 30}, {70, 20, 40, 40}},
        {"semicircle narrower than the stave", NetId::SemicircleTimeSign, {70, 30, 20, 30}, {10, 25, 41}, {60, 25, 41, 41}},
        {"time-signature number grown by (s + 1) / 4", NetId::TimeSignNumbers, {70, 30, 20, 21}, {11, 30, 45}, {67, 27, 26, 27}},
        {"characters keep their rectangle", NetId::All, {7, 8, 9, 10}, {}, {7, 8, 9, 10}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Rect r = netRect(c.net, c.object, c.stave);
        EXPECT_TRUE(Same(r, c.expected)) << r.x << " " << r.y << " " << r.width << " " << r.height;
    }
}

TEST(VireoNetRects, TableFollowsTheManifestNames)
{
    const char* names[] = {"all", "dotNet", "flagNet", "musicalSymbolsNet", "digitRecognitionNet", "noteheadsNet",
                           "pedalsNet", "restsNet", "semicircleTimeSignNet", "shortTieNet", "SimileMarkNet",
                           "SingleDigitsNet", "solidNoteheadsNet", "stemMiddlesNet", "stemNotesLinesNet",
                           "stemNotesSpacesNet", "timeSignNumbersNet", "TrillNet", "wholeNotesNet",
                           "wholeNotesOnLinesNet", "wholeNotesOnSpacesNet"};
    for (int i = 0; i < kNetCount; ++i)
    {
        NetId id;
        ASSERT_TRUE(netIdFromFileName(names[i], id)) << names[i];
        EXPECT_EQ(static_cast<int>(id), i);
        EXPECT_STREQ(netInfo(id).fileName, names[i]);
    }
    NetId id;
    EXPECT_FALSE(netIdFromFileName("wholeNotesOnLineNet", id));
    EXPECT_EQ(netInfo(NetId::All).outputs, AllNet::kOutputs);
    EXPECT_EQ(netInfo(NetId::Rests).outputs, RestsNet::kOutputs);
    EXPECT_EQ(netInfo(NetId::TimeSignNumbers).outputs, TimeSignNumbersNet::kOutputs);
}

// The crop tool's picture through the layers equals the net's own pass on
// the page: exact, smaller, larger, flat and partly outside rectangles.
TEST(VireoNetCrop, LayersOnTheCropEqualTheForwardPass)
{
    const int w = 120, h = 90;
    Image page(w, h, Image::Grayscale8);
    std::mt19937 rng(3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            page.bits()[y * w + x] = (y % 9 == 0 || (x / 5 + y / 7) % 4 == 0 || rng() % 7 == 0) ? 0 : 255;
    DotNet net(true);
    const Rect rects[] = {{10, 10, 29, 29}, {0, 0, 7, 5},   {30, 20, 58, 58}, {5, 40, 100, 12},
                          {90, 60, 40, 40}, {50, 3, 1, 30}, {61, 44, 29, 30}};
    for (const Rect& r : rects)
    {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " " << r.width << "x" << r.height);
        qn::nets::Crop crop;
        ASSERT_TRUE(qn::nets::CutCrop(page, r, crop));
        SymbolData result;
        net.forward(page, r, result);
        const std::vector<float> viaPage = net.outputs();
        Image picture(crop.data(), qn::nets::kCropSide, qn::nets::kCropSide, Image::Grayscale8);
        net.runLayers(picture);
        ASSERT_EQ(net.outputs().size(), viaPage.size());
        for (size_t i = 0; i < viaPage.size(); ++i)
            EXPECT_EQ(net.outputs()[i], viaPage[i]);
    }
    qn::nets::Crop crop;
    EXPECT_FALSE(qn::nets::CutCrop(page, Rect{4, 4, 0, 9}, crop));
    EXPECT_EQ(crop[0], 255);
}
