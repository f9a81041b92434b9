// The trained tables against their training: every table that the manifest
// calls trained has fixture crops (tests/vireo/data/nets) with the outputs
// PyTorch computed when it exported the table.  The C++ network must give
// the same outputs within 1e-5 and the same best type, on the crop as it is
// and on the crop enlarged to an off-size rectangle of a page.
#include "NetCrop.h"

#include "vireo/Image.h"
#include "vireo/NetRects.h"
#include "vireo/NetTables.h"
#include "vireo/Nets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

using namespace vireo;

namespace {

const int kSide = 29;


std::string Fixture(const std::string& name)
{
    return std::string(QN_SOURCE_DIR) + "/tests/vireo/data/nets/" + name;
}

// Checks one fixture crop on a page at the given scale.
void CheckCrop(const LearnedNet& net, const unsigned char* crop, const std::vector<float>& expected, int scale)
{
    const int margin = 5;
    const int side = kSide * scale;
    Image page(side + 2 * margin + 3, side + 2 * margin, Image::Grayscale8);
    page.fill(0xFFFFFFFF);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            page.bits()[(y + margin) * page.getWidth() + x + margin] = crop[(y / scale) * kSide + x / scale];
    SymbolData result;
    net.forward(page, Rect{margin, margin, side, side}, result);
    const std::vector<float>& out = net.outputs();
    ASSERT_EQ(out.size(), expected.size());
    size_t best = 0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        EXPECT_NEAR(out[i], expected[i], 1e-5) << "output " << i;
        if (expected[i] > expected[best])
            best = i;
    }
    EXPECT_EQ(result.type, net.getSymbol(static_cast<unsigned>(best)));
}

} // namespace

TEST(VireoTrainedNets, OutputsEqualThoseOfTraining)
{
    int checked = 0;
    for (int i = 0; i < kNetCount; ++i)
    {
        const NetInfo& info = netInfo(static_cast<NetId>(i));
        if (!NetTables::trained(info.fileName))
            continue;
        SCOPED_TRACE(info.fileName);
        std::ifstream crops(Fixture(std::string(info.fileName) + ".crops"), std::ios::binary);
        std::ifstream outputs(Fixture(std::string(info.fileName) + ".outputs"));
        ASSERT_TRUE(crops && outputs) << "fixtures of a trained table missing";
        const std::string bytes((std::istreambuf_iterator<char>(crops)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 0u);
        ASSERT_EQ(bytes.size() % (kSide * kSide), 0u);
        std::vector<std::vector<float>> expected;
        std::string line;
        while (std::getline(outputs, line))
        {
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream values(line);
            std::vector<float> row;
            for (float v; values >> v;)
                row.push_back(v);
            ASSERT_EQ(static_cast<int>(row.size()), info.outputs);
            expected.push_back(row);
        }
        ASSERT_EQ(expected.size(), bytes.size() / (kSide * kSide));
        const std::unique_ptr<LearnedNet> net = qn::nets::MakeNet(info.id, true);
        ASSERT_TRUE(net && net->isLoaded());
        EXPECT_EQ(NetTables::size(info.fileName), 132830 + 101 * info.outputs);
        for (size_t k = 0; k < expected.size(); ++k)
        {
            SCOPED_TRACE(testing::Message() << "crop " << k);
            const unsigned char* crop = reinterpret_cast<const unsigned char*>(bytes.data()) + k * kSide * kSide;
            CheckCrop(*net, crop, expected[k], 1);
            CheckCrop(*net, crop, expected[k], 2); // a 58 x 58 rectangle, scaled back
        }
        ++checked;
    }
    if (checked == 0)
        GTEST_SKIP() << "no trained table yet";
}
