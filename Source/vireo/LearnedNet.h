// The classifier of the recognizer: a small convolutional network of four
// layers (two convolutions, a hidden and an output layer, tanh throughout)
// that names the symbol type in one rectangle of a grey page image.
//
// A net's weights come from its class's built-in table.  A built-in table is
// parsed once per process into layers that every instance of the class
// shares and nobody changes; an instance holds only its activations, so one
// instance runs one forward pass at a time, and instances on different
// threads do not meet.  Tables that are not built in (crafted ones) are
// parsed on every load.
//
// Every layer holds its weights input step by input step, the neurons of a
// step side by side and padded with zeros to a multiple of kBlock, so that
// a pass keeps kBlock sums in registers and reads the weights in order.
// Each sum still adds its products in the order of the table's inputs, so
// the outputs are those of the plain loops, bit for bit.
#pragma once

#include "vireo/FullColumns.h"
#include "vireo/Geometry.h"
#include "vireo/SymbolType.h"

#include <memory>
#include <string>
#include <vector>

namespace vireo {

class Image;

// Networks: vireo::LearnedNet parses a weight table into four layers (conv 6x13x13, conv 50x5x5, full
// 100, full N; tanh). A built-in table is parsed once per process into layers that every instance of
// its class shares and nobody changes (a cache keyed by table, length and output count) - an instance
// holds only its activations. The sums keep their written order (-ffp-contract=off on the library,
// single precision, tanhf) - the loops run across the neurons so that they vectorize without
// reassociating: every layer holds its weights input by input, the neurons side by side and padded
// with zeros to sixteen (a built-in table's full layers so ordered by the build and read where they
// lie, vireo/FullColumns.h), and a pass keeps sixteen sums in registers while it reads them in order. A
// table is refused with FileReadException when a terminator is not 0, it ends early, its header is not
// this family's shape (layers that would read past each other, sizes beyond the caps) or its output
// count is not the class's. The 21 classes (vireo/Nets.h) add only their data.
class LearnedNet
{
public:
    // Sums computed together by a pass.
    static constexpr int kBlock = full_columns::kBlock;

    struct ConvLayer
    {
        int mapCount = 0;
        int mapWidth = 0;
        int mapHeight = 0;
        int kernelWidth = 0;
        int kernelHeight = 0;
        int inputMapCount = 0;
        int inputWidth = 0;
        int inputHeight = 0;
        int strideX = 0;
        int strideY = 0;
        // Weight (f, c, kx, ky) at ((c * KW + kx) * KH + ky) * P + f, P the
        // map count padded to kBlock: one input value feeds every map at once.
        std::vector<float> weights;
        std::vector<float> biases;
    };

    struct FullLayer
    {
        int neuronCount = 0;
        int inputCount = 0;
        // Neuron n's weight for input m at m * P + n, P the neuron count
        // padded to kBlock: in `weights`, or for a table built in where the
        // build put them (`inPlace`, `weights` then empty).
        std::vector<float> weights;
        const float* inPlace = nullptr;
        std::vector<float> biases;

        const float* Weights() const { return inPlace != nullptr ? inPlace : weights.data(); }
    };

    struct Layers
    {
        ConvLayer conv1;
        ConvLayer conv2;
        FullLayer hidden;
        FullLayer output;
    };

    LearnedNet();
    virtual ~LearnedNet();
    LearnedNet(const LearnedNet&) = delete;
    LearnedNet& operator=(const LearnedNet&) = delete;

    // Builds the layers from the table; FileReadException when the table is
    // malformed, short, or does not fit this net.
    virtual bool load();
    virtual void forward(const Image& image, const Rect& rect, SymbolData& result) const;
    virtual void forward(const Image& image, ComplexSymbolData& data) const;
    virtual int getSpecifiedSize() const = 0;
    virtual SymbolType getSymbol(unsigned int index) const = 0;
    virtual void getFilePath(std::string& path) const = 0;
    virtual int getDataSize() const = 0;
    virtual const float* getStaticData() const = 0;

    bool isLoaded() const { return m_loaded; }
    // The outputs of the last forward pass, in output order.
    const std::vector<float>& outputs() const { return m_output; }
    // Runs the four layers on a picture of exactly the input size.
    void runLayers(const Image& picture) const;

    // Parses a table; the same checks as load.
    static std::shared_ptr<const Layers> parse(const float* data, int size, int expectedOutputs);

protected:
    void loadFromStaticArray();

private:
    // The outputs sorted from highest to lowest with their types, after a
    // pass over the picture in rect; false for an empty rectangle.
    bool rank(const Image& image, const Rect& rect, std::vector<std::pair<SymbolType, float>>& ranked) const;

    std::shared_ptr<const Layers> m_layers;
    mutable std::vector<float> m_conv1;
    mutable std::vector<float> m_conv2;
    mutable std::vector<float> m_hidden;
    mutable std::vector<float> m_output;
    mutable std::vector<float> m_input;
    mutable std::vector<float> m_window;   // one kernel's inputs, in weight order
    mutable std::vector<float> m_sums;     // one position's padded sums
    // The first layer's maps over a kernel of white pixels only, worked out
    // once at loading as a pass would: a pass copies them in place of the
    // same sums (most of a symbol's square is its white margin).
    std::vector<float> m_white1;
    bool m_loaded = false;
};

} // namespace vireo
