#include "vireo/LearnedNet.h"

#include "vireo/Exceptions.h"
#include "vireo/FullColumns.h"
#include "vireo/Image.h"
#include "vireo/NetTables.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace vireo {

namespace {

// Headers beyond these sizes are not tables of this network family.
const int kMaxMaps = 4096;
const int kMaxSide = 4096;
const int kMaxNeurons = 1 << 20;

class Cursor
{
public:
    Cursor(const float* data, int size) : m_at(data), m_end(data + std::max(size, 0)) {}

    // The next value, or FileReadException when the table has ended.
    float take()
    {
        if (m_at >= m_end)
            throw FileReadException();
        return *m_at++;
    }

    int takeInt()
    {
        const float v = take();
        if (!std::isfinite(v) || v < -2147483648.0f || v > 2147483647.0f)
            throw FileReadException();
        return static_cast<int>(v);
    }

    // Whether n more values are there.
    bool has(long long n) const { return n >= 0 && n <= m_end - m_at; }

    // Passes over n values that has() allowed; where they begin.
    const float* skip(long long n)
    {
        const float* at = m_at;
        m_at += n;
        return at;
    }

private:
    const float* m_at;
    const float* m_end;
};

int Stride(int input, int kernel, int out)
{
    return out > 1 ? (input - kernel) / (out - 1) : 0;
}

// A pixel as the first layer reads it: black (0) 1.0, white (255) -0.9921875.
float InputValue(unsigned char pixel)
{
    return static_cast<float>(pixel) * -0.0078125f + 1.0f;
}

int Padded(int count)
{
    return full_columns::Padded(count);
}

// sums[n] = the sum over s < steps of weights[s * P + n] * values[s], added
// in the order of s, for every n < P (P a multiple of kBlock).
void Sums(const float* weights, int P, const float* values, int steps, float* sums)
{
    constexpr int B = LearnedNet::kBlock;
    for (int n0 = 0; n0 < P; n0 += B) {
        float acc[B] = {};
        const float* w = weights + n0;
        for (int s = 0; s < steps; ++s, w += P) {
            const float v = values[s];
            for (int k = 0; k < B; ++k)
                acc[k] += w[k] * v;
        }
        for (int k = 0; k < B; ++k)
            sums[n0 + k] = acc[k];
    }
}

void ReadConv(Cursor& cursor, LearnedNet::ConvLayer& layer)
{
    int header[8];
    for (int& v : header)
        v = cursor.takeInt();
    if (cursor.takeInt() != 0)
        throw FileReadException();
    layer.mapCount = header[0];
    layer.mapWidth = header[1];
    layer.mapHeight = header[2];
    layer.kernelWidth = header[3];
    layer.kernelHeight = header[4];
    layer.inputMapCount = header[5];
    layer.inputWidth = header[6];
    layer.inputHeight = header[7];
    for (int v : header)
        if (v < 1)
            throw FileReadException();
    if (layer.mapCount > kMaxMaps || layer.inputMapCount > kMaxMaps || layer.mapWidth > kMaxSide
        || layer.mapHeight > kMaxSide || layer.inputWidth > kMaxSide || layer.inputHeight > kMaxSide
        || layer.kernelWidth > layer.inputWidth || layer.kernelHeight > layer.inputHeight)
        throw FileReadException();
    layer.strideX = Stride(layer.inputWidth, layer.kernelWidth, layer.mapWidth);
    layer.strideY = Stride(layer.inputHeight, layer.kernelHeight, layer.mapHeight);
    const int F = layer.mapCount;
    const int C = layer.inputMapCount;
    const int KW = layer.kernelWidth;
    const int KH = layer.kernelHeight;
    const long long count = static_cast<long long>(F) * C * KW * KH;
    if (!cursor.has(count + F))
        throw FileReadException();
    const size_t P = static_cast<size_t>(Padded(F));
    layer.weights.assign(static_cast<size_t>(count / F) * P, 0.0f);
    for (int f = 0; f < F; ++f)
        for (int c = 0; c < C; ++c)
            for (int kx = 0; kx < KW; ++kx)
                for (int ky = 0; ky < KH; ++ky)
                    layer.weights[((static_cast<size_t>(c) * KW + kx) * KH + ky) * P + f] = cursor.take();
    layer.biases.resize(static_cast<size_t>(F));
    for (float& b : layer.biases)
        b = cursor.take();
}

// A full layer; its weights are read where `columns` holds them already
// in column order (a table built in), else turned from the table's rows.
void ReadFull(Cursor& cursor, LearnedNet::FullLayer& layer, const float* columns)
{
    layer.neuronCount = cursor.takeInt();
    layer.inputCount = cursor.takeInt();
    if (cursor.takeInt() != 0)
        throw FileReadException();
    const int N = layer.neuronCount;
    const int M = layer.inputCount;
    if (N < 1 || M < 1 || N > kMaxNeurons || M > kMaxNeurons)
        throw FileReadException();
    const long long count = static_cast<long long>(N) * (M + 1);
    if (!cursor.has(count))
        throw FileReadException();
    const float* rows = cursor.skip(count);
    const size_t stride = static_cast<size_t>(M) + 1;
    layer.biases.resize(static_cast<size_t>(N));
    for (int n = 0; n < N; ++n)
        layer.biases[static_cast<size_t>(n)] = rows[static_cast<size_t>(n) * stride + static_cast<size_t>(M)];
    if (columns != nullptr) {
        layer.inPlace = columns;
        return;
    }
    layer.weights.resize(static_cast<size_t>(M) * static_cast<size_t>(Padded(N)));
    full_columns::RowsToColumns(rows, N, M, layer.weights.data());
}

// The built-in tables parsed so far, by table, length and outputs.
using CacheKey = std::tuple<const float*, int, int>;
std::mutex g_cacheMutex;
std::map<CacheKey, std::shared_ptr<const LearnedNet::Layers>>& Cache()
{
    static std::map<CacheKey, std::shared_ptr<const LearnedNet::Layers>> cache;
    return cache;
}

void FullPass(const LearnedNet::FullLayer& layer, const std::vector<float>& in, std::vector<float>& sums,
              std::vector<float>& out)
{
    const int N = layer.neuronCount;
    Sums(layer.Weights(), Padded(N), in.data(), layer.inputCount, sums.data());
    for (int n = 0; n < N; ++n)
        out[static_cast<size_t>(n)] = std::tanh(sums[static_cast<size_t>(n)] + layer.biases[static_cast<size_t>(n)]);
}

} // namespace

std::shared_ptr<const LearnedNet::Layers> LearnedNet::parse(const float* data, int size, int expectedOutputs)
{
    if (data == nullptr)
        throw FileReadException();
    Cursor cursor(data, size);
    auto layers = std::make_shared<Layers>();
    ReadConv(cursor, layers->conv1);
    ReadConv(cursor, layers->conv2);
    // A table built in has its full layers in column order beside it, when
    // they are those of this table's header.
    int columnsLength = 0;
    const float* columns = NetTables::columns(data, size, &columnsLength);
    full_columns::Place hidden, output;
    if (columns != nullptr
        && (!full_columns::FindFullLayers(data, static_cast<size_t>(size), hidden, output)
            || static_cast<size_t>(columnsLength) != full_columns::ColumnsSize(hidden) + full_columns::ColumnsSize(output)))
        columns = nullptr;
    ReadFull(cursor, layers->hidden, columns);
    ReadFull(cursor, layers->output, columns != nullptr ? columns + full_columns::ColumnsSize(hidden) : nullptr);
    // The layers must read each other's outputs exactly, and every kernel
    // must stay inside its input.
    const ConvLayer& c1 = layers->conv1;
    const ConvLayer& c2 = layers->conv2;
    const auto inside = [](const ConvLayer& l) {
        return static_cast<long long>(l.mapWidth - 1) * l.strideX + l.kernelWidth <= l.inputWidth
            && static_cast<long long>(l.mapHeight - 1) * l.strideY + l.kernelHeight <= l.inputHeight;
    };
    if (c1.inputMapCount != 1 || c2.inputMapCount != c1.mapCount || c2.inputWidth != c1.mapWidth
        || c2.inputHeight != c1.mapHeight || !inside(c1) || !inside(c2)
        || layers->hidden.inputCount != static_cast<long long>(c2.mapCount) * c2.mapWidth * c2.mapHeight
        || layers->output.inputCount != layers->hidden.neuronCount
        || layers->output.neuronCount != expectedOutputs || expectedOutputs < 2)
        throw FileReadException();
    return layers;
}

LearnedNet::LearnedNet() = default;

LearnedNet::~LearnedNet() = default;

bool LearnedNet::load()
{
    loadFromStaticArray();
    return m_loaded;
}

void LearnedNet::loadFromStaticArray()
{
    m_loaded = false;
    m_layers.reset();
    const float* data = getStaticData();
    std::shared_ptr<const Layers> layers;
    if (NetTables::isBuiltIn(data)) {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        auto& slot = Cache()[CacheKey(data, getDataSize(), getSpecifiedSize())];
        if (!slot)
            slot = parse(data, getDataSize(), getSpecifiedSize());
        layers = slot;
    } else {
        layers = parse(data, getDataSize(), getSpecifiedSize());
    }
    m_layers = layers;
    m_input.assign(static_cast<size_t>(layers->conv1.inputWidth) * layers->conv1.inputHeight, 0.0f);
    m_conv1.assign(static_cast<size_t>(layers->conv1.mapCount) * layers->conv1.mapWidth * layers->conv1.mapHeight, 0.0f);
    m_conv2.assign(static_cast<size_t>(layers->conv2.mapCount) * layers->conv2.mapWidth * layers->conv2.mapHeight, 0.0f);
    m_hidden.assign(static_cast<size_t>(layers->hidden.neuronCount), 0.0f);
    m_output.assign(static_cast<size_t>(layers->output.neuronCount), 0.0f);
    const ConvLayer& c1 = layers->conv1;
    const ConvLayer& c2 = layers->conv2;
    m_window.assign(std::max(static_cast<size_t>(c1.kernelWidth) * c1.kernelHeight,
                             static_cast<size_t>(c2.inputMapCount) * c2.kernelWidth * c2.kernelHeight),
                    0.0f);
    m_sums.assign(static_cast<size_t>(std::max({Padded(c1.mapCount), Padded(c2.mapCount),
                                                Padded(layers->hidden.neuronCount),
                                                Padded(layers->output.neuronCount)})),
                  0.0f);
    m_white1.resize(static_cast<size_t>(c1.mapCount));
    {
        const int steps = c1.kernelWidth * c1.kernelHeight;
        std::fill(m_window.begin(), m_window.begin() + steps, InputValue(255));
        Sums(c1.weights.data(), Padded(c1.mapCount), m_window.data(), steps, m_sums.data());
        for (int f = 0; f < c1.mapCount; ++f)
            m_white1[static_cast<size_t>(f)] = std::tanh(m_sums[static_cast<size_t>(f)] + c1.biases[static_cast<size_t>(f)]);
    }
    m_loaded = true;
}

void LearnedNet::runLayers(const Image& picture) const
{
    const Layers& L = *m_layers;
    const ConvLayer& c1 = L.conv1;
    const ConvLayer& c2 = L.conv2;

    const int IW = c1.inputWidth;
    const size_t inputSize = static_cast<size_t>(IW) * c1.inputHeight;
    const unsigned char* pixels = picture.bits();
    for (size_t i = 0; i < inputSize; ++i)
        m_input[i] = InputValue(pixels[i]);

    // Layer 1: neuron (f, x, y) at (f * W + x) * H + y.
    {
        const int F = c1.mapCount;
        const int W = c1.mapWidth;
        const int H = c1.mapHeight;
        const int P = Padded(F);
        for (int x = 0; x < W; ++x)
            for (int y = 0; y < H; ++y) {
                bool white = true;
                for (int ky = 0; ky < c1.kernelHeight && white; ++ky) {
                    const unsigned char* row =
                        pixels + static_cast<size_t>(y * c1.strideY + ky) * IW + x * c1.strideX;
                    for (int kx = 0; kx < c1.kernelWidth; ++kx)
                        white = white && row[kx] == 255;
                }
                if (white) {
                    for (int f = 0; f < F; ++f)
                        m_conv1[(static_cast<size_t>(f) * W + x) * H + y] = m_white1[static_cast<size_t>(f)];
                    continue;
                }
                float* v = m_window.data();
                for (int kx = 0; kx < c1.kernelWidth; ++kx)
                    for (int ky = 0; ky < c1.kernelHeight; ++ky)
                        *v++ = m_input[static_cast<size_t>(y * c1.strideY + ky) * IW + x * c1.strideX + kx];
                Sums(c1.weights.data(), P, m_window.data(), static_cast<int>(v - m_window.data()), m_sums.data());
                for (int f = 0; f < F; ++f)
                    m_conv1[(static_cast<size_t>(f) * W + x) * H + y] = std::tanh(m_sums[f] + c1.biases[f]);
            }
    }

    // Layer 2 reads neuron (c, x', y') of layer 1 as input map c at (x', y').
    {
        const int F = c2.mapCount;
        const int W = c2.mapWidth;
        const int H = c2.mapHeight;
        const int W1 = c1.mapWidth;
        const int H1 = c1.mapHeight;
        const int P = Padded(F);
        for (int x = 0; x < W; ++x)
            for (int y = 0; y < H; ++y) {
                float* v = m_window.data();
                for (int c = 0; c < c2.inputMapCount; ++c)
                    for (int kx = 0; kx < c2.kernelWidth; ++kx) {
                        const float* column =
                            m_conv1.data() + (static_cast<size_t>(c) * W1 + x * c2.strideX + kx) * H1 + y * c2.strideY;
                        for (int ky = 0; ky < c2.kernelHeight; ++ky)
                            *v++ = column[ky];
                    }
                Sums(c2.weights.data(), P, m_window.data(), static_cast<int>(v - m_window.data()), m_sums.data());
                for (int f = 0; f < F; ++f)
                    m_conv2[(static_cast<size_t>(f) * W + x) * H + y] = std::tanh(m_sums[f] + c2.biases[f]);
            }
    }

    FullPass(L.hidden, m_conv2, m_sums, m_hidden);
    FullPass(L.output, m_hidden, m_sums, m_output);
}

bool LearnedNet::rank(const Image& image, const Rect& rect,
                      std::vector<std::pair<SymbolType, float>>& ranked) const
{
    ranked.clear();
    if (rect.width <= 0 || rect.height <= 0)
        return false;
    const int IW = m_layers->conv1.inputWidth;
    const int IH = m_layers->conv1.inputHeight;
    std::unique_ptr<Image> cut = image.getSubImage(rect);
    if (cut->getWidth() != IW || cut->getHeight() != IH || cut->getSpectrum() != 1 || cut->getDepth() != 1)
        cut = cut->scaleAndCenter(IW, IH, Image::NearestNeighbour);
    runLayers(*cut);
    ranked.reserve(m_output.size());
    for (size_t i = 0; i < m_output.size(); ++i)
        ranked.emplace_back(getSymbol(static_cast<unsigned>(i)), m_output[i]);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return true;
}

void LearnedNet::forward(const Image& image, const Rect& rect, SymbolData& result) const
{
    result.rect = rect;
    std::vector<std::pair<SymbolType, float>> ranked;
    if (!rank(image, rect, ranked)) {
        result.type = None;
        result.confidence = 0;
        result.runnerUp = None;
        return;
    }
    result.type = ranked[0].first;
    result.runnerUp = ranked.size() > 1 ? ranked[1].first : None;
    const float d = std::fabs(ranked[0].second - ranked[1].second);
    result.confidence = d < 1.05f ? d : 0.95f;
}

void LearnedNet::forward(const Image& image, ComplexSymbolData& data) const
{
    std::vector<std::pair<SymbolType, float>> ranked;
    const bool ok = rank(image, data.rect, ranked);
    const size_t n = std::min(data.candidates.size(), ok ? ranked.size() : data.candidates.size());
    for (size_t c = 0; c < n; ++c) {
        data.candidates[c].type = ok ? ranked[c].first : None;
        data.candidates[c].probability = ok ? (ranked[c].second + 1.0f) * 0.5f : 0.0f;
    }
}

} // namespace vireo
