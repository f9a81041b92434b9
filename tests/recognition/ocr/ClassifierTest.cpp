#include "OcrTableSupport.h"
#include "OcrTestSupport.h"

#include "Mac/MacMFC/Core/Logging.h"
#include "Recognition/ocr/Features.h"
#include "Recognition/ocr/LinearClassification.h"
#include "Recognition/ocr/PictureInterface.h"
#include "Recognition/ocr/SVM.h"
#include "Recognition/ocr/StyleRecognition.h"

#include <gtest/gtest.h>

#include <string_view>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

using namespace ocrtest;
using qn::COCRTables;
using qn::CString;
using qn::CVector;

TEST(OcrTree, EveryLeafIsReachedInThreeToThirtyFiveNodes)
{
    int leaves = 0;
    int total = 0;
    for (const qn::SvmTreeRow& row : qn::kSvmTree) {
        if (row.inner)
            continue;
        ++leaves;
        const auto path = PathTo(row.name);
        ASSERT_FALSE(path.empty()) << row.name;
        const int nodes = static_cast<int>(path.size()) + 1;
        EXPECT_GE(nodes, 3) << row.name;
        EXPECT_LE(nodes, 35) << row.name;
        total += nodes;
    }
    EXPECT_EQ(leaves, 67);
    EXPECT_EQ(PathTo("sm").size() + 1, 3u);
    EXPECT_EQ(PathTo("n").size() + 1, 35u);
    EXPECT_NEAR(total / 67.0, 22, 0.5);
    int vectors = 0;
    for (const qn::SvmTreeRow& row : qn::kSvmTree)
        vectors += row.n1 + row.n2;
    EXPECT_EQ(vectors, 8109);
    qn::CSVMClassifier classifier(Share(COCRTables::Zeroed()));
    EXPECT_EQ(classifier.Root()->NodeCount(), 133);
}

TEST(OcrTree, WalksOnHandMadeTables)
{
    const CVector v(183);
    // One tree over tables whose biases each case sets anew.
    auto t = std::make_shared<COCRTables>(COCRTables::Zeroed());
    qn::CSVMClassifier classifier(t);
    for (const qn::SvmTreeRow& row : qn::kSvmTree) {
        if (row.inner)
            continue;
        const std::string code = row.name;
        for (bool accept : {true, false}) {
            for (auto& node : t->nodes)
                node.rho = 0;
            SteerTo(*t, code, accept);
            classifier.SetRejection(true);
            std::string expected = accept ? code : "*" + code;
            if (expected == "gs")
                expected = "\xA7";
            EXPECT_EQ(std::string(classifier.Classification(v)), expected) << code;
            classifier.SetRejection(false);
            EXPECT_EQ(std::string(classifier.Classification(v)), code == "gs" ? "\xA7" : code) << code;
        }
    }
}

TEST(OcrTree, ZeroDecisionTakesTheSecondLabel)
{
    // All biases 0: every decision is 0, the walk always takes the second
    // branch: 66 -> 64 -> st, whose second branch is the reject mark.
    qn::CSVMClassifier classifier(Share(COCRTables::Zeroed()));
    EXPECT_STREQ(classifier.Classification(CVector(183)), "*st");
}

TEST(OcrTree, DecisionIsTheWeightedKernelSumLessTheBias)
{
    COCRTables t = COCRTables::Zeroed();
    const int node = NodeIndex("st"); // 1 + 4 support vectors
    t.nodes[node].coef = {2, -1, 0, 0, 0.5};
    t.nodes[node].sv[0 * 183 + 0] = 1;
    t.nodes[node].sv[1 * 183 + 1] = 3;
    t.nodes[node].sv[4 * 183 + 0] = 4;
    t.nodes[node].sv[2 * 183 + 182] = 1e6; // a vector without weight
    t.nodes[node].rho = 0.25;
    t.nodes[node].labels[0] = 7;
    t.nodes[node].labels[1] = 9;
    // The same tables made in memory (the node sums its own weights) and
    // loaded from their bytes (the weights come with the tables).
    const std::string bytes = t.ToBytes();
    std::string error;
    const auto loaded = COCRTables::FromBytes(bytes, COCRTables::Sha256(bytes), &error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(loaded->nodes[node].weights.size(), 183u);
    const auto made = Share(std::move(t));
    EXPECT_TRUE(made->nodes[node].weights.empty());
    for (const auto& tables : {made, loaded}) {
        qn::CSVM svm(*tables, node);
        double x[183] = {};
        x[0] = 1.5;
        x[1] = 2;
        x[182] = 3;
        // 2 * 1.5 - 1 * 6 + 0.5 * 6 - 0.25
        EXPECT_DOUBLE_EQ(svm.Decision(x), -0.25);
        EXPECT_EQ(svm.Predict(x), 9);
        x[1] = 1.9;
        EXPECT_EQ(svm.Predict(x), 7);
    }
}

TEST(OcrRangeTest, RowsOfTheClassCodes)
{
    const int index[20] = {104, 0, 0, 106, 108, 110, 0, 112, 114, 116, 0, 118, 120, 122, 0, 0, 124, 126, 128, 130};
    struct Case { char first; char second; int row; };
    for (const Case c : {Case{0, '1', 0}, Case{0, '9', 16}, Case{0, 'a', 18}, Case{0, 'g', 30}, Case{0, 'z', 68},
                         Case{0, '0', 0}, Case{'_', 'A', 70}, Case{'_', 'Y', 102}, Case{'_', 'C', 0}, Case{'_', 0, 104},
                         Case{'s', 'a', 104}, Case{'s', 'd', 106}, Case{'s', 't', 130}, Case{'s', 'b', 0},
                         Case{'s', 'c', 0}, Case{'s', 'z', 0}, Case{'g', 's', -1}, Case{'x', 'y', 0}})
        EXPECT_EQ(qn::RangeRowOf(c.first, c.second, index), c.row) << c.first << c.second;
}

TEST(OcrRangeTest, MeanExcessOfAThousandthRejects)
{
    COCRTables t = OpenTables();
    // Class "a" (rows 18, 19): feature 0 between 0 and 0 over a span of 1000.
    t.range[18 * 183 + 0] = 0;
    t.range[19 * 183 + 0] = 0;
    t.range[132 * 183 + 0] = 1000;
    // Class "b" (rows 20, 21): feature 1 limits covering the whole span.
    t.range[20 * 183 + 1] = 0;
    t.range[21 * 183 + 1] = 2048;
    qn::CSVMClassifier classifier(Share(std::move(t)));
    CVector v(183);
    EXPECT_FALSE(classifier.Reject(v, 0, 'a'));
    v.SetA(0, 183);
    EXPECT_TRUE(classifier.Reject(v, 0, 'a'));
    v.SetA(0, 182);
    EXPECT_FALSE(classifier.Reject(v, 0, 'a'));
    CVector w(183);
    w.SetA(1, 2049);
    EXPECT_TRUE(classifier.Reject(w, 0, 'b'));
    EXPECT_FALSE(classifier.Reject(w, 'g', 's'));
}

TEST(OcrClassification, Recoding)
{
    struct Case { const char* code; const char* character; };
    for (const Case c : {Case{"s", "s"}, Case{"sd", "."}, Case{"_Q", "Q"}, Case{"sa", "'"}, Case{"sc", ","},
                         Case{"ss", "/"}, Case{"st", "="}, Case{"sf", "%"}, Case{"sh", "#"}, Case{"sb", "sb"},
                         Case{"7", "7"}, Case{"k", "k"}}) {
        CString text(c.code);
        EXPECT_STREQ(qn::CLinearClassification::RecodeResult(text), c.character) << c.code;
    }
}

namespace {

// A solid block of ink; its aspect feature is 10 x (height - 1) / (width - 1).
struct ClassifiedPicture
{
    std::unique_ptr<qn::CImage> image;
    qn::CNormalizedPictureInterface picture;
    qn::CFeatures features;

    explicit ClassifiedPicture(int width = 20, int height = 30) : image(Blank(width, height))
    {
        Fill(*image, 0, 0, width, height);
        picture.SetImage(image.get(), qn::CRect(0, 0, width, height), 0, 0);
        features.SetPictureInterface(&picture);
        features.CalculateFeatures(false);
    }
};

} // namespace

TEST(OcrClassification, OutcomesOfTheWalk)
{
    struct Case { const char* leaf; bool accept; bool outside; const char* text; const char* alternative; int group; };
    const Case cases[] = {
        {"gs", true, false, "\xA7", "", 1},
        {"_A", false, false, "*", "_A", -1},
        {"sd", true, true, "*", "sd", -2},
        {"sd", true, false, ".", "", 1},
        {"_Q", true, false, "Q", "", 1},
        {"s", true, false, "s", "", 1},
    };
    for (const Case& c : cases) {
        COCRTables t = OpenTables();
        SteerTo(t, c.leaf, c.accept);
        if (c.outside)
            t.range[106 * 183 + 0] = 99; // "sd": the aspect must be 99 at least
        // An italic model that calls everything italic.
        t.italicOffsets[10] = 1;
        t.italicWeights[10] = 1;
        qn::CLinearClassification classifier(Share(std::move(t)));
        ClassifiedPicture p;
        const qn::COCRInfo& r = classifier.ClassificationSVM(p.features, qn::CRect(1, 2, 3, 4));
        EXPECT_STREQ(r.Recognized, c.text) << c.leaf;
        EXPECT_STREQ(r.Alternative, c.alternative) << c.leaf;
        EXPECT_EQ(r.Group, c.group) << c.leaf;
        EXPECT_EQ(r.Rect, qn::CRect(1, 2, 3, 4));
        const bool italicExpected = c.group == 1 && std::string(c.text) != "\xA7";
        EXPECT_EQ(r.iItalic, italicExpected ? 1 : 0) << c.leaf;
    }
}

TEST(OcrClassification, RejectionAfterAnItalicCharacterCarriesNoItalicVote)
{
    COCRTables t = OpenTables();
    t.italicOffsets[10] = 1;
    t.italicWeights[10] = 1;
    SteerTo(t, "k", true);
    // The leaf "k" accepts an aspect above 15 only.
    const int k = NodeIndex("k");
    t.nodes[k].coef[0] = 1;
    t.nodes[k].sv[0] = 1;
    t.nodes[k].rho = 15;
    qn::CLinearClassification classifier(Share(std::move(t)));
    ClassifiedPicture tall(10, 40);
    const qn::COCRInfo& first = classifier.ClassificationSVM(tall.features, qn::CRect(0, 0, 1, 1));
    EXPECT_STREQ(first.Recognized, "k");
    EXPECT_EQ(first.iItalic, 1);
    ClassifiedPicture wide(40, 10);
    const qn::COCRInfo& second = classifier.ClassificationSVM(wide.features, qn::CRect(0, 0, 1, 1));
    EXPECT_STREQ(second.Alternative, "k");
    EXPECT_EQ(second.Group, -1);
    EXPECT_EQ(second.iItalic, 0);
}

TEST(OcrClassification, WithoutTablesEveryCharacterIsRejected)
{
    qn::CLinearClassification classifier(nullptr);
    ClassifiedPicture p;
    const qn::COCRInfo& r = classifier.ClassificationSVM(p.features, qn::CRect(0, 0, 1, 1));
    EXPECT_STREQ(r.Recognized, "*");
    EXPECT_EQ(r.Group, -1);
}

TEST(OcrItalic, ScoreOfZeroIsItalicAndFeature146IsNotRead)
{
    COCRTables t = COCRTables::Zeroed();
    t.italicWeights[0] = 1;
    // (x0 * gain0 + offset0) * 1 - 0.530066655 == 0 for x0 = 0 and this offset.
    t.italicOffsets[0] = 0.530066655;
    CVector v(183);
    EXPECT_EQ(qn::CStyleRecognition::Score(v, t), 0);
    EXPECT_EQ(qn::CStyleRecognition::RecognizeStyle(v, &t), 1);
    t.italicWeights[146] = 5; // feature 147
    t.italicGains[146] = 1;
    v.SetA(146, 1e9);
    EXPECT_EQ(qn::CStyleRecognition::Score(v, t), 0);
    v.SetA(147, -1);
    EXPECT_EQ(qn::CStyleRecognition::RecognizeStyle(v, &t), 0);
}

TEST(OcrSplitPoint, Columns)
{
    // W = 3: middle 1, reach 0.
    auto narrow = Solid(4, 10);
    qn::CPictureInterface p;
    p.SetWindow(narrow.get(), qn::CRect(0, 0, 4, 10), 0, 0);
    EXPECT_EQ(qn::CLinearClassification::CalculateSplitPoint(&p), 1);

    // W = 12: middle 6, reach 3; ink from top to bottom except column 7,
    // which has a gap of 4 rows at its top.
    auto wide = Solid(13, 10);
    Fill(*wide, 7, 0, 1, 4, 0);
    p.SetWindow(wide.get(), qn::CRect(0, 0, 13, 10), 0, 0);
    EXPECT_EQ(qn::CLinearClassification::CalculateSplitPoint(&p), 7);
    // The same gap at distance 1 left and right: the right one is found first.
    Fill(*wide, 5, 0, 1, 4, 0);
    EXPECT_EQ(qn::CLinearClassification::CalculateSplitPoint(&p), 7);
}

TEST(OcrTables, BytesRoundTripAndChecks)
{
    COCRTables t = OpenTables();
    t.nodes[3].rho = 0.5;
    t.italicWeights[7] = -1.25;
    const std::string bytes = t.ToBytes();
    ASSERT_EQ(bytes.size(), COCRTables::FileSize());
    std::string error;
    auto back = COCRTables::FromBytes(bytes, COCRTables::Sha256(bytes), &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->nodes[3].rho, 0.5);
    EXPECT_EQ(back->italicWeights[7], -1.25);
    EXPECT_EQ(back->range, t.range);
    EXPECT_EQ(back->ToBytes(), bytes);

    EXPECT_EQ(COCRTables::FromBytes(bytes.substr(1), COCRTables::Sha256(bytes.substr(1)), &error), nullptr);
    EXPECT_NE(error.find("size"), std::string::npos);
    EXPECT_EQ(COCRTables::FromBytes(bytes, std::string(64, '0'), &error), nullptr);
    EXPECT_NE(error.find("SHA-256"), std::string::npos);
    COCRTables gains = t;
    gains.italicGains[5] = 0.5;
    const std::string wrongGain = gains.ToBytes();
    EXPECT_EQ(COCRTables::FromBytes(wrongGain, COCRTables::Sha256(wrongGain), &error), nullptr);
}

// A digest the caller already has stands for the bytes' own: the tables are
// checked against it, not hashed again, and the other checks still hold.
TEST(OcrTables, AGivenDigestIsCheckedInPlaceOfHashingTheBytes)
{
    const std::string bytes = OpenTables().ToBytes();
    const std::string own = COCRTables::Sha256(bytes);
    const std::string other(64, 'a');
    std::string error;
    EXPECT_NE(COCRTables::FromBytes(bytes, own, &error, own), nullptr) << error;
    // The manifest's digest is the bytes' own, the given one is not: refused.
    EXPECT_EQ(COCRTables::FromBytes(bytes, own, &error, other), nullptr);
    EXPECT_NE(error.find("SHA-256"), std::string::npos);
    // The given digest agrees with the manifest's: taken without hashing.
    EXPECT_NE(COCRTables::FromBytes(bytes, other, &error, other), nullptr) << error;
    // Size and layout are still checked.
    EXPECT_EQ(COCRTables::FromBytes(bytes.substr(1), other, &error, other), nullptr);
    EXPECT_NE(error.find("size"), std::string::npos);
    COCRTables gains = OpenTables();
    gains.italicGains[5] = 0.5;
    EXPECT_EQ(COCRTables::FromBytes(gains.ToBytes(), other, &error, other), nullptr);
}

// The digest the build took is that of the bytes it embedded.
TEST(OcrTables, TheBuildsDigestIsThatOfTheTablesBuiltIn)
{
    const std::string bytes = COCRTables::BuiltInBytes();
    if (bytes.empty())
        GTEST_SKIP() << "built without tables";
    EXPECT_EQ(COCRTables::BuiltInDigest(), COCRTables::Sha256(bytes));
    EXPECT_NE(COCRTables::Shared(), nullptr);
}

// The tables read in place from a view of bytes: the view's own length is
// the file's (bytes after it are not the file's), and the shared tables
// built in are those their bytes give when copied first.
TEST(OcrTables, TablesReadInPlaceFromAViewOfTheirBytes)
{
    COCRTables t = OpenTables();
    t.nodes[2].rho = -0.75;
    const std::string bytes = t.ToBytes();
    const std::string longer = bytes + "trailing bytes of another file";
    const std::string own = COCRTables::Sha256(bytes);
    std::string error;
    const auto read = COCRTables::FromBytes(std::string_view(longer.data(), bytes.size()), own, &error);
    ASSERT_NE(read, nullptr) << error;
    EXPECT_EQ(read->ToBytes(), bytes);
    EXPECT_EQ(COCRTables::FromBytes(std::string_view(longer), own, &error), nullptr);
    EXPECT_NE(error.find("size"), std::string::npos);
    EXPECT_EQ(COCRTables::FromBytes(std::string_view(bytes.data(), bytes.size() - 1), own, &error), nullptr);
    EXPECT_EQ(COCRTables::Sha256(std::string_view(longer.data(), bytes.size())), own);

    const std::string_view builtIn = COCRTables::BuiltInView();
    if (builtIn.empty())
        GTEST_SKIP() << "built without tables";
    EXPECT_EQ(builtIn, COCRTables::BuiltInBytes());
    const auto shared = COCRTables::Shared();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->ToBytes(), COCRTables::BuiltInBytes());
    ASSERT_EQ(shared->nodes.size(), read->nodes.size());
    for (const COCRTables::Node& node : shared->nodes)
        EXPECT_EQ(node.weights, COCRTables::Weights(node));
}

// The tables built in keep their support vectors where the program holds
// them (most of their 12 MB); the same bytes read from a copy are copied,
// and both give the same weights, decisions and bytes.
TEST(OcrTables, TheBuiltInSupportVectorsAreReadWhereTheProgramHoldsThem)
{
    const std::string_view builtIn = COCRTables::BuiltInView();
    if (builtIn.empty())
        GTEST_SKIP() << "built without tables";
    const auto shared = COCRTables::Shared();
    ASSERT_NE(shared, nullptr);
    std::string error;
    const std::string copy = COCRTables::BuiltInBytes();
    const std::string digest = COCRTables::BuiltInDigest();
    const auto copied = COCRTables::FromBytes(copy, digest, &error, digest);
    ASSERT_NE(copied, nullptr) << error;
    ASSERT_EQ(shared->nodes.size(), copied->nodes.size());
    const char* begin = builtIn.data();
    const char* end = builtIn.data() + builtIn.size();
    for (size_t i = 0; i < shared->nodes.size(); ++i) {
        SCOPED_TRACE(i);
        const COCRTables::Node& node = shared->nodes[i];
        const COCRTables::Node& other = copied->nodes[i];
        EXPECT_TRUE(node.sv.empty());
        const auto* rows = reinterpret_cast<const char*>(node.SupportVectors());
        EXPECT_TRUE(rows >= begin && rows + node.coef.size() * COCRTables::kFeatures * sizeof(double) <= end);
        EXPECT_EQ(other.svInPlace, nullptr);
        EXPECT_EQ(other.sv.size(), node.coef.size() * COCRTables::kFeatures);
        EXPECT_EQ(node.weights, other.weights);
        EXPECT_EQ(node.rho, other.rho);
    }
    EXPECT_EQ(shared->ToBytes(), copied->ToBytes());
    // A table copied from the shared one reads the same rows.
    const COCRTables again = *shared;
    EXPECT_EQ(again.ToBytes(), copy);
}

TEST(OcrTables, WrongTablesLogOneErrorAndRejectEveryCharacter)
{
    QTemporaryDir dir;
    qn::LoggingSettings settings;
    settings.destinations = qn::kLogToFile;
    settings.logFile = (dir.path() + "/log.txt").toStdString();
    ASSERT_TRUE(qn::InitLogging(settings));
    const std::string bytes = OpenTables().ToBytes();
    auto tables = COCRTables::LoadLogged(bytes, std::string(64, 'f'));
    qn::ShutdownLogging();
    EXPECT_EQ(tables, nullptr);
    QFile log(QString::fromStdString(settings.logFile));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("not used"));

    qn::CLinearClassification classifier(tables);
    ClassifiedPicture p;
    EXPECT_EQ(classifier.ClassificationSVM(p.features, qn::CRect(0, 0, 1, 1)).Group, -1);
}
