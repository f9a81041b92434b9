// Draws the training or held-out pictures of one network.
//
//   MakeNetCrops --net dotNet --count 20000 --seed 7001 --out /tmp/nets/dotNet-train
//                [--junk-share 0.25] [--first 0] [--clean 1]
//
// Writes OUT.crops (29 x 29 bytes per sample, row by row) and OUT.labels
// (one signed byte per sample: the output index, or -1 for junk), each
// beside its final name first and renamed when complete.  Classes take
// turns, so every class has the same share; in the nets without a rejection
// class, --junk-share gives the junk pictures that share of the samples
// instead (the rest take turns).  Sample i is drawn from its own seed
// (seed, i): the same arguments give the same bytes, and runs from --first
// on (the samples first, first + 1, ...) put side by side give the bytes
// of one run.  --clean 1 draws the same scenes on clean print: no rotation,
// no degradation, the exact object rectangle.
#include "NetCrop.h"
#include "Scene.h"
#include "Scenes.h"

#include "vireo/NetRects.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool WriteAtomically(const std::string& path, const void* data, size_t size)
{
    const std::string temp = path + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(data, 1, size, f) == size && std::fflush(f) == 0;
    if (std::fclose(f) != 0 || !ok || std::rename(temp.c_str(), path.c_str()) != 0)
    {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

int Usage()
{
    std::fprintf(stderr, "usage: MakeNetCrops --net NAME --count N --seed S --out PREFIX [--junk-share P] [--first I] [--clean 0|1]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string net, out;
    long count = 0;
    long first = 0;
    unsigned long long seed = 0;
    double junkShare = -1.0;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string key = argv[i];
        if (key == "--net")
            net = argv[i + 1];
        else if (key == "--count")
            count = std::atol(argv[i + 1]);
        else if (key == "--seed")
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (key == "--out")
            out = argv[i + 1];
        else if (key == "--first")
            first = std::atol(argv[i + 1]);
        else if (key == "--clean")
            qn::nets::SetCleanScenes(std::string(argv[i + 1]) == "1");
        else if (key == "--junk-share")
            junkShare = std::atof(argv[i + 1]);
        else
            return Usage();
    }
    vireo::NetId id;
    if (net.empty() || out.empty() || count <= 0 || first < 0 || !vireo::netIdFromFileName(net, id) ||
        (junkShare != -1.0 && !(junkShare >= 0.0 && junkShare < 1.0)))
        return Usage();
    if (!qn::nets::HasScenes(id))
    {
        std::fprintf(stderr, "MakeNetCrops: no scenes for %s yet\n", net.c_str());
        return 3;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!qn::nets::LoadMusicFont(QN_SOURCE_DIR))
    {
        std::fprintf(stderr, "MakeNetCrops: the music font is missing\n");
        return 1;
    }
    const vireo::NetInfo& info = vireo::netInfo(id);
    const bool rejects = id != vireo::NetId::All && id != vireo::NetId::MusicalSymbols && id != vireo::NetId::Digits;
    const int classes = info.outputs + (rejects ? 0 : 1);
    std::vector<unsigned char> crops;
    std::vector<signed char> labels;
    crops.reserve(static_cast<size_t>(count) * qn::nets::kCropSide * qn::nets::kCropSide);
    const bool shared = !rejects && junkShare >= 0.0;
    for (long i = first; i < first + count; ++i)
    {
        int label = 0;
        if (shared)
        {
            // Junk when the running count of junk samples steps up.
            const bool junk = static_cast<long>((i + 1) * junkShare) > static_cast<long>(i * junkShare);
            const long turn = i - static_cast<long>(i * junkShare);
            label = junk ? -1 : static_cast<int>(turn % info.outputs);
        }
        else
        {
            label = static_cast<int>(i % classes);
            if (label == info.outputs)
                label = -1;
        }
        qn::nets::Rng rng(seed * 0x9E3779B97F4A7C15ULL + static_cast<unsigned long long>(i));
        qn::nets::Sample sample;
        int tries = 0;
        while (!qn::nets::MakeSample(id, label, rng, sample))
            if (++tries == 100)
            {
                std::fprintf(stderr, "MakeNetCrops: sample %ld of %s cannot be drawn\n", i, net.c_str());
                return 1;
            }
        crops.insert(crops.end(), sample.crop.begin(), sample.crop.end());
        labels.push_back(static_cast<signed char>(sample.label));
    }
    if (!WriteAtomically(out + ".crops", crops.data(), crops.size()) ||
        !WriteAtomically(out + ".labels", labels.data(), labels.size()))
    {
        std::fprintf(stderr, "MakeNetCrops: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
