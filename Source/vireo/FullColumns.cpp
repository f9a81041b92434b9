#include "vireo/FullColumns.h"

#include <algorithm>
#include <cmath>

namespace vireo {
namespace full_columns {

void RowsToColumns(const float* rows, int neurons, int inputs, float* columns)
{
    const std::size_t P = static_cast<std::size_t>(Padded(neurons));
    const std::size_t M = static_cast<std::size_t>(inputs);
    std::fill(columns, columns + M * P, 0.0f);
    // kBlock rows read side by side: each input's block of the columns is
    // one run of memory.
    const std::size_t stride = M + 1;
    for (int n0 = 0; n0 < neurons; n0 += kBlock) {
        const int count = std::min(kBlock, neurons - n0);
        const float* block = rows + static_cast<std::size_t>(n0) * stride;
        float* out = columns + n0;
        for (std::size_t m = 0; m < M; ++m, out += P)
            for (int k = 0; k < count; ++k)
                out[k] = block[static_cast<std::size_t>(k) * stride + m];
    }
}

namespace {

// A header value as a count up to `most`, or -1 when it is none.
long long Count(float v, float most)
{
    if (!std::isfinite(v) || v < 0.0f || v > most || v != std::floor(v))
        return -1;
    return static_cast<long long>(v);
}

} // namespace

bool FindFullLayers(const float* table, std::size_t size, Place& hidden, Place& output)
{
    std::size_t at = 0;
    // Two convolutions: eight header values and a zero, then their weights
    // and biases.
    for (int conv = 0; conv < 2; ++conv) {
        if (at + 9 > size)
            return false;
        const long long maps = Count(table[at], 4096.0f);
        const long long kw = Count(table[at + 3], 4096.0f);
        const long long kh = Count(table[at + 4], 4096.0f);
        const long long inputs = Count(table[at + 5], 4096.0f);
        if (maps < 1 || kw < 1 || kh < 1 || inputs < 1 || table[at + 8] != 0.0f)
            return false;
        at += 9 + static_cast<std::size_t>(maps * inputs * kw * kh + maps);
        if (at > size)
            return false;
    }
    Place* layers[2] = {&hidden, &output};
    for (Place* layer : layers) {
        if (at + 3 > size)
            return false;
        const long long n = Count(table[at], 1048576.0f);
        const long long m = Count(table[at + 1], 1048576.0f);
        if (n < 1 || m < 1 || table[at + 2] != 0.0f)
            return false;
        layer->neurons = static_cast<int>(n);
        layer->inputs = static_cast<int>(m);
        layer->rows = at + 3;
        at += 3 + static_cast<std::size_t>(n * (m + 1));
        if (at > size)
            return false;
    }
    return at == size;
}

} // namespace full_columns
} // namespace vireo
