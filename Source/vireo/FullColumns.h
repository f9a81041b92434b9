// The fully connected layers' weights in the order the passes read them:
// input by input, the neurons of an input side by side and padded with zeros
// to a multiple of kBlock.  The run turns a table's rows into this order;
// the build does the same for the tables built in (cmake/VireoTableColumns.cpp),
// which the program then reads where they lie.
#pragma once

#include <cstddef>

namespace vireo {
namespace full_columns {

// Sums computed together by a pass (LearnedNet::kBlock).
constexpr int kBlock = 16;

inline int Padded(int count)
{
    return (count + kBlock - 1) / kBlock * kBlock;
}

// Where a fully connected layer lies in a table: its neuron and input
// counts and the offset of its first row (after its three header values);
// each row is a neuron's inputs, then its bias.
struct Place
{
    int neurons = 0;
    int inputs = 0;
    std::size_t rows = 0;
};

// The floats a layer's weights take in column order.
inline std::size_t ColumnsSize(const Place& layer)
{
    return static_cast<std::size_t>(layer.inputs) * static_cast<std::size_t>(Padded(layer.neurons));
}

// Writes the rows of a layer of `neurons` x `inputs` weights (row stride
// inputs + 1) into `columns` (inputs * Padded(neurons) floats): neuron n's
// weight for input m at m * P + n, zeros in the padding.
void RowsToColumns(const float* rows, int neurons, int inputs, float* columns);

// Finds the hidden and output layers of a table of this family (two
// convolutions, then two full layers); false when the header values do not
// describe a table of `size` floats.  Checks the layout only, not what the
// loading checks besides.
bool FindFullLayers(const float* table, std::size_t size, Place& hidden, Place& output);

} // namespace full_columns
} // namespace vireo
