#include "VireoTestSupport.h"

#include "vireo/Environment.h"
#include "vireo/Exceptions.h"
#include "vireo/FullColumns.h"
#include "vireo/NetTables.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

using namespace vireo;
using namespace vireo_test;

namespace {

// Output biases whose tanh is the given value (weights all 0).
std::vector<float> Biases(std::initializer_list<float> outputs)
{
    std::vector<float> b;
    for (float v : outputs)
        b.push_back(std::atanh(v));
    return b;
}

SymbolData Classify(LearnedNet& net, const Rect& rect = Rect{0, 0, 29, 29})
{
    auto image = BlankImage(40, 40);
    SymbolData d;
    net.forward(*image, rect, d);
    return d;
}

} // namespace

TEST(VireoLearnedNet, Confidence)
{
    struct Case
    {
        std::initializer_list<float> outputs;
        float confidence;
    };
    const Case cases[] = {
        {{0.9f, -0.8f, -0.9f}, 0.95f}, // 1.7 apart: reported as 0.95
        {{-0.3f, 0.7f, -0.5f}, 1.0f},  // 1.0 apart: reported as itself
        {{0.3f, -0.2f, -0.6f}, 0.5f},
        {{0.4f, 0.4f, -0.1f}, 0.0f},
    };
    for (const Case& c : cases) {
        TableNet net(CraftedTable(Biases(c.outputs)), {Dot, Comma, NoSymbol});
        ASSERT_TRUE(net.load());
        const SymbolData d = Classify(net, Rect{3, 4, 29, 29});
        EXPECT_NEAR(d.confidence, c.confidence, 1e-5f);
        EXPECT_EQ(d.rect, (Rect{3, 4, 29, 29}));
    }
    TableNet net(CraftedTable(Biases({-0.3f, 0.7f, 0.1f})), {Dot, Comma, NoSymbol});
    ASSERT_TRUE(net.load());
    EXPECT_EQ(Classify(net).type, Comma);
}

TEST(VireoLearnedNet, Ranking)
{
    TableNet net(CraftedTable(Biases({0.1f, -0.5f, 0.8f, 0.3f, -0.9f})), {UpperA, UpperB, UpperC, UpperD, UpperE});
    ASSERT_TRUE(net.load());
    auto image = BlankImage(50, 50);
    ComplexSymbolData data;
    data.rect = Rect{2, 2, 10, 20};
    data.candidates.assign(4, SymbolCandidate{None, 0, 7});
    net.forward(*image, data);
    const SymbolType order[] = {UpperC, UpperD, UpperA, UpperB};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(data.candidates[c].type, order[c]);
        EXPECT_EQ(data.candidates[c].flags, 7u);
        EXPECT_GE(data.candidates[c].probability, 0.0f);
        EXPECT_LE(data.candidates[c].probability, 1.0f);
    }
    EXPECT_NEAR(data.candidates[0].probability, 0.9f, 1e-5f);
    EXPECT_EQ(data.rect, (Rect{2, 2, 10, 20}));
    // A list longer than the outputs fills only as many as there are.
    data.candidates.assign(7, SymbolCandidate{Tilde, 0.5f, 0});
    net.forward(*image, data);
    EXPECT_EQ(data.candidates[4].type, UpperE);
    EXPECT_EQ(data.candidates[5].type, Tilde);
    // An empty rectangle has nothing to classify: the zeroed answer.
    SymbolData d;
    net.forward(*image, Rect{5, 5, 0, 3}, d);
    EXPECT_EQ(d.type, None);
    EXPECT_EQ(d.confidence, 0.0f);
}

TEST(VireoLearnedNet, CraftedTables)
{
    const std::vector<float> good = CraftedTable(Biases({0.5f, -0.5f}), 0.01f);
    const std::vector<SymbolType> two = {Dot, NoSymbol};
    {
        // Layer 1's terminator is 1: refused before any weight is read.
        std::vector<float> t = good;
        t[8] = 1;
        TableNet net(t, two);
        EXPECT_THROW(net.load(), FileReadException);
        EXPECT_FALSE(net.isLoaded());
    }
    {
        std::vector<float> t = good;
        t.pop_back(); // one float short: the output layer ends early
        TableNet net(t, two);
        EXPECT_THROW(net.load(), FileReadException);
        try {
            net.load();
        } catch (const IOException&) {
        }
    }
    {
        std::vector<float> t = good;
        t.insert(t.end(), {1, 2, 3});
        TableNet net(t, two);
        EXPECT_TRUE(net.load());
    }
    {
        // Header values are truncated: 5.9 is 5.
        std::vector<float> t = good;
        t[3] = 5.9f;
        t[4] = 5.9f;
        TableNet net(t, two);
        EXPECT_TRUE(net.load());
    }
    {
        // A table whose output count is not the net's.
        TableNet net(good, {Dot, Comma, NoSymbol});
        EXPECT_THROW(net.load(), FileReadException);
    }
    {
        // Headers that would make the layers read past each other or
        // allocate without end.
        const size_t layer2 = 9 + 6 * 25 + 6;
        for (const auto& patch : std::vector<std::pair<size_t, float>>{{0, 1e9f},
                                                                       {0, -6},
                                                                       {1, 20},
                                                                       {6, 3},
                                                                       {layer2 + 5, 5},
                                                                       {layer2 + 3, 14},
                                                                       {2, NAN}}) {
            std::vector<float> t = good;
            t[patch.first] = patch.second;
            TableNet net(t, two);
            EXPECT_THROW(net.load(), FileReadException) << patch.first << " = " << patch.second;
        }
    }
    {
        TableNet net({}, two);
        EXPECT_THROW(net.load(), FileReadException);
    }
}

// The fully connected layers hold neuron n's weight for input m at
// m * P + n (P the neurons padded to a block), its bias apart and zeros in
// the padding: checked value by value with a table of all different values
// and neuron counts that fill no whole block (100 and 21).
TEST(VireoLearnedNet, TheFullLayersHoldEachWeightByInputThenNeuron)
{
    std::vector<float> biases(21);
    for (size_t i = 0; i < biases.size(); ++i)
        biases[i] = 0.01f * static_cast<float>(i);
    std::vector<float> t = CraftedTable(biases);
    const size_t hiddenAt = 2 * 9 + 6 * 25 + 6 + 50 * 6 * 25 + 50;
    const size_t outputAt = hiddenAt + 3 + 100 * 1251;
    ASSERT_EQ(t.size(), outputAt + 3 + 21 * 101);
    for (size_t i = hiddenAt + 3; i < outputAt; ++i)
        t[i] = static_cast<float>(i);
    for (size_t i = outputAt + 3; i < t.size(); ++i)
        t[i] = -static_cast<float>(i);
    const auto layers = LearnedNet::parse(t.data(), static_cast<int>(t.size()), 21);
    ASSERT_NE(layers, nullptr);
    const auto check = [&](const LearnedNet::FullLayer& layer, size_t at, int neurons, int inputs, size_t padded) {
        ASSERT_EQ(layer.neuronCount, neurons);
        ASSERT_EQ(layer.inputCount, inputs);
        ASSERT_EQ(layer.weights.size(), static_cast<size_t>(inputs) * padded);
        ASSERT_EQ(layer.biases.size(), static_cast<size_t>(neurons));
        const float* rows = t.data() + at + 3;
        for (size_t n = 0; n < padded; ++n) {
            for (size_t m = 0; m < static_cast<size_t>(inputs); ++m) {
                const float expected = n < static_cast<size_t>(neurons) ? rows[n * (inputs + 1) + m] : 0.0f;
                ASSERT_EQ(layer.weights[m * padded + n], expected) << "neuron " << n << ", input " << m;
            }
            if (n < static_cast<size_t>(neurons))
                ASSERT_EQ(layer.biases[n], rows[n * (inputs + 1) + inputs]) << "neuron " << n;
        }
    };
    check(layers->hidden, hiddenAt, 100, 1250, 112);
    check(layers->output, outputAt, 21, 100, 32);
}

TEST(VireoLearnedNet, LoadingTwiceGivesTheSameOutputs)
{
    AllNet net(true);
    auto image = RandomBitmap(60, 60, 0.3, 11);
    SymbolData first;
    net.forward(*image, Rect{5, 7, 29, 29}, first);
    const std::vector<float> outputs = net.outputs();
    ASSERT_TRUE(net.load());
    SymbolData second;
    net.forward(*image, Rect{5, 7, 29, 29}, second);
    EXPECT_EQ(net.outputs(), outputs);
    EXPECT_EQ(first.type, second.type);
    AllNet other(true);
    other.forward(*image, Rect{5, 7, 29, 29}, second);
    EXPECT_EQ(other.outputs(), outputs);
}

TEST(VireoLearnedNet, CutOutIsScaledUnlessExactlyTheInputSize)
{
    DotNet net(true);
    auto image = RandomBitmap(80, 80, 0.4, 5);
    SymbolData d;
    net.forward(*image, Rect{10, 12, 29, 29}, d);
    const std::vector<float> direct = net.outputs();
    net.runLayers(*image->getSubImage(Rect{10, 12, 29, 29}));
    EXPECT_EQ(net.outputs(), direct);
    for (const Rect r : {Rect{10, 12, 30, 30}, Rect{3, 3, 50, 20}, Rect{70, 70, 20, 20}}) {
        net.forward(*image, r, d);
        const std::vector<float> scaled = net.outputs();
        net.runLayers(*image->getSubImage(r)->scaleAndCenter(29, 29));
        EXPECT_EQ(net.outputs(), scaled);
    }
}

namespace {

struct Family
{
    std::function<std::unique_ptr<LearnedNet>(bool)> make;
    const char* fileName;
    int outputs;
    SymbolType first;
    SymbolType last;
};

template <typename Net>
std::function<std::unique_ptr<LearnedNet>(bool)> Maker()
{
    return [](bool load) { return std::make_unique<Net>(load); };
}

const std::vector<Family>& Families()
{
    static const std::vector<Family> families = {
        {Maker<AllNet>(), "all", 93, UpperA, Tilde},
        {Maker<DotNet>(), "dotNet", 2, Dot, NoSymbol},
        {Maker<FlagNet>(), "flagNet", 6, Flag1, NoSymbol},
        {Maker<MusicalSymbolsNet>(), "musicalSymbolsNet", 70, Note0, TimeSign42},
        {Maker<NetDigits>(), "digitRecognitionNet", 10, Digit0, Digit9},
        {Maker<NoteheadsNet>(), "noteheadsNet", 3, NoteheadHalf, NoSymbol},
        {Maker<PedalsNet>(), "pedalsNet", 3, PedalDown, NoSymbol},
        {Maker<RestsNet>(), "restsNet", 11, Rest4, NoSymbol},
        {Maker<SemicircleTimeSignNet>(), "semicircleTimeSignNet", 3, TimeSignCommon, NoSymbol},
        {Maker<ShortTieNet>(), "shortTieNet", 3, ShortTieBelow, NoSymbol},
        {Maker<SimileMarkNet>(), "SimileMarkNet", 2, SimileMark, NoSymbol},
        {Maker<SingleDigitsNet>(), "SingleDigitsNet", 6, Digit1, NoSymbol},
        {Maker<SolidNoteheadsNet>(), "solidNoteheadsNet", 3, NoteheadHalf, NoSymbol},
        {Maker<StemMiddlesNet>(), "stemMiddlesNet", 2, StemMiddle, NoSymbol},
        {Maker<StemNotesLinesNet>(), "stemNotesLinesNet", 2, NoteheadHalf, NoSymbol},
        {Maker<StemNotesSpacesNet>(), "stemNotesSpacesNet", 2, NoteheadHalf, NoSymbol},
        {Maker<TimeSignNumbersNet>(), "timeSignNumbersNet", 10, TimeSignNumber2, NoSymbol},
        {Maker<TrillNet>(), "TrillNet", 2, Trill, NoSymbol},
        {Maker<WholeNotesNet>(), "wholeNotesNet", 2, Note1, NoSymbol},
        {Maker<WholeNotesOnLineNet>(), "wholeNotesOnLinesNet", 2, Note1, NoSymbol},
        {Maker<WholeNotesOnSpaceNet>(), "wholeNotesOnSpacesNet", 2, Note1, NoSymbol},
    };
    return families;
}

} // namespace

TEST(VireoNetFamily, NamesSizesAndOutputTables)
{
    Environment::init("/res");
    for (const Family& f : Families()) {
        SCOPED_TRACE(f.fileName);
        const std::unique_ptr<LearnedNet> unloaded = f.make(false);
        EXPECT_FALSE(unloaded->isLoaded());
        EXPECT_EQ(unloaded->getSpecifiedSize(), f.outputs);
        EXPECT_EQ(unloaded->getDataSize(), 132830 + 101 * f.outputs);
        std::string path;
        unloaded->getFilePath(path);
        EXPECT_EQ(path, std::string("/res/") + f.fileName);
        EXPECT_EQ(unloaded->getSymbol(0), f.first);
        EXPECT_EQ(unloaded->getSymbol(static_cast<unsigned>(f.outputs - 1)), f.last);
        ASSERT_NE(unloaded->getStaticData(), nullptr);
        EXPECT_EQ(NetTables::size(f.fileName), unloaded->getDataSize());
        // The rejection class is last everywhere but in the three nets
        // without one; no output is None.
        const bool rejects = f.last == NoSymbol;
        EXPECT_EQ(rejects, std::string(f.fileName) != "all" && std::string(f.fileName) != "musicalSymbolsNet"
                               && std::string(f.fileName) != "digitRecognitionNet");
        for (int i = 0; i < f.outputs; ++i)
            EXPECT_NE(unloaded->getSymbol(static_cast<unsigned>(i)), None);
        EXPECT_TRUE(f.make(true)->isLoaded());

        // The table is consumed exactly: a copy one float shorter fails.
        const float* data = unloaded->getStaticData();
        std::vector<SymbolType> symbols;
        for (int i = 0; i < f.outputs; ++i)
            symbols.push_back(unloaded->getSymbol(static_cast<unsigned>(i)));
        TableNet exact(std::vector<float>(data, data + unloaded->getDataSize()), symbols);
        EXPECT_TRUE(exact.load());
        TableNet shorter(std::vector<float>(data, data + unloaded->getDataSize() - 1), symbols);
        EXPECT_THROW(shorter.load(), FileReadException);
    }
    // The output tables named in full.
    AllNet all;
    EXPECT_EQ(all.getSymbol(25), UpperZ);
    EXPECT_EQ(all.getSymbol(26), LowerA);
    EXPECT_EQ(all.getSymbol(52), Digit0);
    EXPECT_EQ(all.getSymbol(62), ExclamationMark);
    EXPECT_EQ(all.getSymbol(68), Comma);
    EXPECT_EQ(all.getSymbol(69), LeftParenthesis);
    EXPECT_EQ(all.getSymbol(76), Colon);
    EXPECT_EQ(all.getSymbol(83), LeftBracket);
    MusicalSymbolsNet music;
    EXPECT_EQ(music.getSymbol(16), Rest1);
    EXPECT_EQ(music.getSymbol(17), Rest4); // no half rest
    RestsNet rests;
    const SymbolType restOrder[] = {Rest4, Rest8, Rest16, Rest32, Rest1Or2, Rest8Reversed,
                                    Rest4UpperPart, Rest4LowerPart, Rest8UpperPart, Rest8LowerPart, NoSymbol};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(rests.getSymbol(static_cast<unsigned>(i)), restOrder[i]);
    TimeSignNumbersNet numbers;
    EXPECT_EQ(numbers.getSymbol(8), TimeSignNumber12);
}

// The tables built in are read with their full layers where the build put
// them in column order; a copy of the same table (bytes the build did not
// see) turns its rows at loading.  Both must hold the same weights, biases
// and padding, float for float, and the same outputs.
TEST(VireoNetFamily, TheBuiltInFullLayersAreReadInPlaceAsTheirRowsTurnedWouldBe)
{
    auto image = RandomBitmap(60, 60, 0.3, 23);
    for (const Family& f : Families()) {
        SCOPED_TRACE(f.fileName);
        const float* data = NetTables::data(f.fileName);
        const int size = NetTables::size(f.fileName);
        ASSERT_NE(data, nullptr);
        const auto inPlace = LearnedNet::parse(data, size, f.outputs);
        const std::vector<float> copy(data, data + size);
        const auto turned = LearnedNet::parse(copy.data(), size, f.outputs);
        const auto same = [](const LearnedNet::FullLayer& a, const LearnedNet::FullLayer& b) {
            ASSERT_NE(a.inPlace, nullptr);
            EXPECT_TRUE(a.weights.empty());
            EXPECT_EQ(b.inPlace, nullptr);
            ASSERT_EQ(a.neuronCount, b.neuronCount);
            ASSERT_EQ(a.inputCount, b.inputCount);
            const size_t length = b.weights.size();
            ASSERT_EQ(length, static_cast<size_t>(b.inputCount) * full_columns::Padded(b.neuronCount));
            EXPECT_EQ(std::memcmp(a.Weights(), b.Weights(), length * sizeof(float)), 0);
            EXPECT_EQ(a.biases, b.biases);
        };
        same(inPlace->hidden, turned->hidden);
        same(inPlace->output, turned->output);
        // The hidden layer's columns end where the output layer's begin.
        EXPECT_EQ(inPlace->output.inPlace,
                  inPlace->hidden.inPlace + static_cast<size_t>(inPlace->hidden.inputCount) * 112);

        // A net over the table built in and one over the copy answer alike.
        const std::unique_ptr<LearnedNet> net = f.make(true);
        std::vector<SymbolType> symbols;
        for (int i = 0; i < f.outputs; ++i)
            symbols.push_back(net->getSymbol(static_cast<unsigned>(i)));
        TableNet fromCopy(copy, symbols);
        ASSERT_TRUE(fromCopy.load());
        SymbolData a, b;
        net->forward(*image, Rect{7, 5, 29, 29}, a);
        fromCopy.forward(*image, Rect{7, 5, 29, 29}, b);
        EXPECT_EQ(net->outputs(), fromCopy.outputs());
    }
}

// A table put in place of one built in is read from its own rows, also
// when it is the bytes of another table built in.
TEST(VireoNetFamily, ASubstituteTableIsNotReadFromTheColumnsOfTheOneItReplaces)
{
    const int size = NetTables::size("dotNet");
    std::vector<float> other(NetTables::data("dotNet"), NetTables::data("dotNet") + size);
    // Another hidden layer: every weight of its first row negated.
    const size_t hiddenAt = 2 * 9 + 6 * 25 + 6 + 50 * 6 * 25 + 50 + 3;
    for (size_t m = 0; m < 1250; ++m)
        other[hiddenAt + m] = -other[hiddenAt + m];
    NetTables::substitute("dotNet", other.data(), size);
    struct Restore
    {
        ~Restore() { NetTables::substitute("dotNet", nullptr, 0); }
    } restore;
    int length = -1;
    EXPECT_EQ(NetTables::columns(other.data(), size, &length), nullptr);
    EXPECT_EQ(length, 0);
    const auto layers = LearnedNet::parse(NetTables::data("dotNet"), size, 2);
    EXPECT_EQ(layers->hidden.inPlace, nullptr);
    EXPECT_EQ(layers->hidden.Weights()[0], other[hiddenAt]);
    EXPECT_EQ(layers->hidden.Weights()[112], other[hiddenAt + 1]);
    // The table built in, and a shorter reading of it, give no columns or
    // their own.
    const float* builtIn = NetTables::columns(NetTables::data("restsNet"), NetTables::size("restsNet"), &length);
    EXPECT_NE(builtIn, nullptr);
    EXPECT_EQ(length, 1250 * 112 + 100 * 16);
    EXPECT_EQ(NetTables::columns(NetTables::data("restsNet"), NetTables::size("restsNet") - 1, &length), nullptr);
    EXPECT_EQ(length, 0);
}

// The layout walk the build and the loading share: the full layers of a
// crafted table are found, a table whose header does not add up is not.
TEST(VireoNetFamily, TheFullLayersOfATableAreFoundByItsHeader)
{
    std::vector<float> t = CraftedTable(std::vector<float>(21, 0.0f));
    full_columns::Place hidden, output;
    ASSERT_TRUE(full_columns::FindFullLayers(t.data(), t.size(), hidden, output));
    const size_t hiddenAt = 2 * 9 + 6 * 25 + 6 + 50 * 6 * 25 + 50 + 3;
    EXPECT_EQ(hidden.rows, hiddenAt);
    EXPECT_EQ(hidden.neurons, 100);
    EXPECT_EQ(hidden.inputs, 1250);
    EXPECT_EQ(output.rows, hiddenAt + 100 * 1251 + 3);
    EXPECT_EQ(output.neurons, 21);
    EXPECT_EQ(output.inputs, 100);
    EXPECT_EQ(full_columns::ColumnsSize(output), 100u * 32u);
    EXPECT_FALSE(full_columns::FindFullLayers(t.data(), t.size() - 1, hidden, output));
    std::vector<float> longer = t;
    longer.push_back(0.0f);
    EXPECT_FALSE(full_columns::FindFullLayers(longer.data(), longer.size(), hidden, output));
    for (const std::pair<size_t, float>& patch : std::vector<std::pair<size_t, float>>{
             {0, 0.0f}, {0, 2.5f}, {8, 1.0f}, {9 + 6 * 25 + 6 + 5, NAN}, {hiddenAt - 1, 1.0f}, {hiddenAt - 3, 1e12f}}) {
        std::vector<float> bad = t;
        bad[patch.first] = patch.second;
        EXPECT_FALSE(full_columns::FindFullLayers(bad.data(), bad.size(), hidden, output))
            << patch.first << " = " << patch.second;
    }
}

TEST(VireoNetFamily, ManifestSaysWhetherTablesArePlaceholders)
{
    QFile manifest(QString(QN_SOURCE_DIR) + "/resources/vireo/manifest.txt");
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(manifest.readAll());
    EXPECT_EQ(NetTables::placeholder(), text.contains(QRegularExpression("^placeholder:\\s*true", QRegularExpression::MultilineOption)));
    EXPECT_EQ(text.count(QRegularExpression("^table:", QRegularExpression::MultilineOption)), 21);
}

// The C++ forward pass against an independent float32 reference in numpy,
// on every table, over fixed crops.
TEST(VireoNetFamilyOutside, ForwardPassEqualsNumpyReference)
{
    const QString python = PythonWithNumpy();
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with numpy is not installed";
    QTemporaryDir dir;
    std::vector<std::shared_ptr<Image>> crops = {RandomBitmap(29, 29, 0.3, 1), RandomBitmap(29, 29, 0.6, 2)};
    auto grey = BlankImage(29, 29);
    std::mt19937 rng(9);
    for (int i = 0; i < 29 * 29; ++i)
        grey->bits()[i] = static_cast<unsigned char>(rng());
    crops.push_back(grey);
    auto ring = BlankImage(29, 29);
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 29; ++x) {
            const int d = (x - 14) * (x - 14) + (y - 12) * (y - 12);
            if (d >= 36 && d <= 81)
                ring->bits()[y * 29 + x] = 0;
        }
    crops.push_back(ring);
    std::vector<unsigned char> cropBytes;
    for (const auto& c : crops)
        cropBytes.insert(cropBytes.end(), c->bits(), c->bits() + 29 * 29);
    const std::string cropPath = dir.filePath("crops.bin").toStdString();
    WriteFile(cropPath, cropBytes.data(), cropBytes.size());

    QStringList args = {QString::fromStdString(ScriptPath("forward_reference.py")), QString::fromStdString(cropPath)};
    std::vector<std::unique_ptr<LearnedNet>> nets;
    for (const Family& f : Families()) {
        nets.push_back(f.make(true));
        const std::string tablePath = dir.filePath(QString(f.fileName) + ".f32").toStdString();
        WriteFile(tablePath, nets.back()->getStaticData(), sizeof(float) * static_cast<size_t>(nets.back()->getDataSize()));
        args << QString::fromStdString(tablePath);
    }
    const QStringList lines = QString::fromUtf8(RunTool(python, args)).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), static_cast<int>(crops.size() * nets.size()));
    int line = 0;
    for (size_t n = 0; n < nets.size(); ++n) {
        SCOPED_TRACE(Families()[n].fileName);
        for (size_t c = 0; c < crops.size(); ++c) {
            nets[n]->runLayers(*crops[c]);
            const QStringList values = lines[line++].split(' ');
            ASSERT_EQ(values.size(), Families()[n].outputs);
            for (int i = 0; i < values.size(); ++i)
                EXPECT_NEAR(nets[n]->outputs()[i], values[i].toFloat(), 1e-5f) << "crop " << c << " output " << i;
        }
    }
}
