// The boxes the key-signature check asks the bridge's symbol net about on a
// page: the page through the staff detection and the stick finder, the six
// key recognizers run over it as the page pass runs them, and every box they
// asked about (each once) cut as the net sees it, with the built-in net's
// answer.
//
//   KeyCheckBoxes PAGE.tif DPI OUT [TABLE.f32]
//
// Writes OUT.crops (29 x 29 bytes per box, cut from the recognizer's own
// picture of the page) and OUT.boxes (per box "x y width height type
// asked": the type the net named, and as asked the bits (t - 120) of the
// accidentals t the recognizers looked for there), and prints the keys
// found ("key STAVE sharps|flats COUNT naturals N").  The training script labels the boxes by the
// engraving's truth.  The boxes asked depend on the net's answers: TABLE
// (a symbol-net table, little-endian float32) answers instead of the
// built-in one, so that a rerun asks the same boxes whatever is built in.
#include "NetCrop.h"
#include "RecognizerPageImage.h"

#include "Recognition/Page/LocMgrKeySign.h"
#include "vireo/NetRects.h"
#include "vireo/NetTables.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool WriteFile(const std::string& path, const std::string& data)
{
    const std::string temp = path + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    const bool ok = f != nullptr && std::fwrite(data.data(), 1, data.size(), f) == data.size() && std::fflush(f) == 0;
    if (f != nullptr && std::fclose(f) != 0)
        return false;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0)
    {
        std::remove(temp.c_str());
        std::fprintf(stderr, "KeyCheckBoxes: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if ((argc != 4 && argc != 5) || std::atoi(argv[2]) <= 0)
    {
        std::fprintf(stderr, "usage: KeyCheckBoxes PAGE.tif DPI OUT [TABLE.f32]\n");
        return 2;
    }
    std::vector<float> table;
    if (argc == 5)
    {
        std::ifstream in(argv[4], std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const int size = vireo::NetTables::size("musicalSymbolsNet");
        if (bytes.size() != static_cast<size_t>(size) * sizeof(float))
        {
            std::fprintf(stderr, "KeyCheckBoxes: %s is no table of the symbol net (%d floats)\n", argv[4], size);
            return 1;
        }
        table.resize(static_cast<size_t>(size));
        std::memcpy(table.data(), bytes.data(), bytes.size());
        vireo::NetTables::substitute("musicalSymbolsNet", table.data(), size);
    }
    qn::CRecogRoutines c{nullptr};
    if (!qn::test::LoadStructuredPage(c, argv[1], std::atoi(argv[2])))
    {
        std::fprintf(stderr, "KeyCheckBoxes: %s does not load or has no staves\n", argv[1]);
        return 1;
    }
    qn::test::StoreSticksAsThickSticks(c);
    std::shared_ptr<vireo::Image> picture = qn::test::RecognizerImage(c.crle);
    vireo::Vireo recognizer(picture, nullptr);
    c.locPage.m_pVireo = &recognizer;
    qn::CLocMgrKeySign& keys = c.locPage.m_mgrKeySign;
    keys.KeepSymbolAnswers(true);
    keys.Recognize();

    std::string crops, boxes;
    for (const qn::CLocMgrKeySign::SymbolAnswer& a : keys.SymbolAnswers())
    {
        qn::nets::Crop crop;
        qn::nets::CutCrop(*picture, vireo::netRect(vireo::NetId::MusicalSymbols, a.box, vireo::NetStave{}), crop);
        crops.append(reinterpret_cast<const char*>(crop.data()), crop.size());
        boxes += std::to_string(a.box.x) + " " + std::to_string(a.box.y) + " " + std::to_string(a.box.width) + " " +
                 std::to_string(a.box.height) + " " + std::to_string(static_cast<int>(a.type)) + " " +
                 std::to_string(a.asked) + "\n";
    }
    const std::string out = argv[3];
    if (!WriteFile(out + ".crops", crops) || !WriteFile(out + ".boxes", boxes))
        return 1;
    for (int i = 0; i < keys.GetSymbolCount(); ++i)
        if (const auto* e = keys.GetEntry(i))
            std::printf("key %d %s %d naturals %d\n", e->stave, e->flat ? "flats" : "sharps", e->accCount,
                        e->naturalCount);
    return 0;
}
