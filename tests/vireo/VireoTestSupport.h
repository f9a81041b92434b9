// Helpers of the recognizer library's tests: images from text, crafted
// weight tables, a scripted character network and the outside tools.
#pragma once

#include "vireo/Image.h"
#include "vireo/LearnedNet.h"
#include "vireo/Nets.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vireo_test {

// A grey image from rows of text: '#' black (0), '.' white (255), digits
// 1-9 as 25 * digit.
inline std::shared_ptr<vireo::Image> ImageFromRows(const std::vector<std::string>& rows)
{
    const int h = static_cast<int>(rows.size());
    const int w = h > 0 ? static_cast<int>(rows[0].size()) : 0;
    auto image = std::make_shared<vireo::Image>(w, h, vireo::Image::Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char c = rows[y][x];
            image->bits()[y * w + x] =
                static_cast<unsigned char>(c == '#' ? 0 : c == '.' ? 255 : (c >= '1' && c <= '9' ? 25 * (c - '0') : 255));
        }
    return image;
}

inline std::shared_ptr<vireo::Image> BlankImage(int w, int h, unsigned char value = 255)
{
    auto image = std::make_shared<vireo::Image>(w, h, vireo::Image::Grayscale8);
    std::fill(image->bits(), image->bits() + static_cast<size_t>(w) * h, value);
    return image;
}

// A random bitmap of 0 and 255, a pixel black with the given chance.
inline std::shared_ptr<vireo::Image> RandomBitmap(int w, int h, double black, unsigned seed)
{
    std::mt19937 rng(seed);
    std::bernoulli_distribution dark(black);
    auto image = BlankImage(w, h);
    for (int i = 0; i < w * h; ++i)
        image->bits()[i] = dark(rng) ? 0 : 255;
    return image;
}

// The table of the network shape with N outputs: every weight w, every
// bias of the first three layers 0, the output biases as given.
inline std::vector<float> CraftedTable(const std::vector<float>& outputBiases, float w = 0.0f)
{
    const int n = static_cast<int>(outputBiases.size());
    std::vector<float> t;
    const auto conv = [&](int f, int side, int c, int inSide) {
        t.insert(t.end(), {float(f), float(side), float(side), 5, 5, float(c), float(inSide), float(inSide), 0});
        t.insert(t.end(), static_cast<size_t>(f) * c * 25, w);
        t.insert(t.end(), static_cast<size_t>(f), 0.0f);
    };
    conv(6, 13, 1, 29);
    conv(50, 5, 6, 13);
    t.insert(t.end(), {100, 1250, 0});
    for (int i = 0; i < 100; ++i) {
        t.insert(t.end(), 1250, w);
        t.push_back(0.0f);
    }
    t.insert(t.end(), {float(n), 100, 0});
    for (int i = 0; i < n; ++i) {
        t.insert(t.end(), 100, w);
        t.push_back(outputBiases[i]);
    }
    return t;
}

// A net of a crafted table; outputs i stand for the symbol types given.
class TableNet : public vireo::LearnedNet
{
public:
    TableNet(std::vector<float> table, std::vector<vireo::SymbolType> symbols)
        : m_table(std::move(table)), m_symbols(std::move(symbols))
    {
    }
    int getSpecifiedSize() const override { return static_cast<int>(m_symbols.size()); }
    vireo::SymbolType getSymbol(unsigned int i) const override { return m_symbols[i]; }
    void getFilePath(std::string& path) const override { path = "crafted"; }
    int getDataSize() const override { return static_cast<int>(m_table.size()); }
    const float* getStaticData() const override { return m_table.data(); }
    std::vector<float>& table() { return m_table; }

private:
    std::vector<float> m_table;
    std::vector<vireo::SymbolType> m_symbols;
};

// A character network whose rankings are scripted per rectangle: a
// rectangle without a script ranks None with probability 0.
class ScriptedNet : public vireo::AllNet
{
public:
    struct Answer
    {
        vireo::SymbolType type;
        float probability;
    };

    void script(const vireo::Rect& r, vireo::SymbolType type, float probability)
    {
        m_script[Key(r)] = {Answer{type, probability}};
    }
    void script(const vireo::Rect& r, std::vector<Answer> answers) { m_script[Key(r)] = std::move(answers); }

    void forward(const vireo::Image&, vireo::ComplexSymbolData& data) const override
    {
        ++m_calls;
        const auto it = m_script.find(Key(data.rect));
        for (size_t c = 0; c < data.candidates.size(); ++c) {
            if (it != m_script.end() && c < it->second.size()) {
                data.candidates[c].type = it->second[c].type;
                data.candidates[c].probability = it->second[c].probability;
            } else {
                data.candidates[c].type = vireo::None;
                data.candidates[c].probability = 0;
            }
        }
    }

    mutable int m_calls = 0;

private:
    static std::tuple<int, int, int, int> Key(const vireo::Rect& r) { return {r.x, r.y, r.width, r.height}; }
    std::map<std::tuple<int, int, int, int>, std::vector<Answer>> m_script;
};

// The Python interpreter that has numpy and scipy, or "".
inline QString PythonWithNumpy()
{
    for (const QString& candidate : {QString("/usr/bin/python3"), QString("python3")}) {
        QProcess p;
        p.start(candidate, {"-c", "import numpy, scipy.ndimage"});
        if (p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return candidate;
    }
    return QString();
}

inline bool HasTool(const char* name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// Runs a program; its standard output, or fails the test.
inline QByteArray RunTool(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(120000)) << program.toStdString();
    if (exitCode != nullptr)
        *exitCode = p.exitCode();
    else
        EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

inline void WriteFile(const std::string& path, const void* data, size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(data, 1, size, f), size);
    std::fclose(f);
}

inline std::string ScriptPath(const char* name)
{
    return std::string(QN_SOURCE_DIR) + "/tests/vireo/" + name;
}

} // namespace vireo_test
