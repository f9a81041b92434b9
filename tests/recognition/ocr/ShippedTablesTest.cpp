// The tables built into the program: they load, and their node decisions and
// walks equal those of the training script (libsvm) on held-out vectors.
#include "Mac/MacOthers/Imaging/Image.h"
#include "Recognition/ocr/OCR.h"
#include "Recognition/ocr/OCRTables.h"
#include "Recognition/ocr/SVM.h"
#include "Recognition/ocr/SVMTreeTable.h"
#include "Recognition/ocr/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

TEST(OcrShippedTables, LoadOnceWithThePartsSizes)
{
    const auto tables = qn::COCRTables::Shared();
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(tables, qn::COCRTables::Shared());
    for (int i = 0; i < qn::kSvmNodeCount; ++i)
        EXPECT_EQ(tables->nodes[i].coef.size(), static_cast<size_t>(qn::kSvmTree[i].n1 + qn::kSvmTree[i].n2));
    EXPECT_EQ(tables->ToBytes().size(), qn::COCRTables::FileSize());
}

TEST(OcrShippedTables, DecisionsAndWalksEqualTheTrainingScripts)
{
    const auto tables = qn::COCRTables::Shared();
    ASSERT_NE(tables, nullptr);
    std::ifstream in(std::string(QN_SOURCE_DIR) + "/resources/ocr/heldout-check.txt");
    ASSERT_TRUE(in.good());
    std::vector<std::unique_ptr<qn::CSVM>> nodes;
    for (int i = 0; i < qn::kSvmNodeCount; ++i)
        nodes.push_back(std::make_unique<qn::CSVM>(*tables, i));
    qn::CSVMClassifier classifier(tables);
    std::string line;
    int vectors = 0;
    double worst = 0;
    double worstOfValue = 0;
    while (std::getline(in, line)) {
        if (line.rfind("vector ", 0) != 0)
            continue;
        std::istringstream v(line.substr(7));
        std::string walk;
        v >> walk;
        qn::CVector x(183);
        double values[183];
        for (int j = 0; j < 183; ++j) {
            v >> values[j];
            x.SetA(j, values[j]);
        }
        ASSERT_TRUE(std::getline(in, line));
        ASSERT_EQ(line.rfind("decisions ", 0), 0u);
        std::istringstream d(line.substr(10));
        for (int i = 0; i < qn::kSvmNodeCount; ++i) {
            double expected = 0;
            d >> expected;
            const double found = nodes[i]->Decision(values);
            // Relative to the size of the terms the decision adds up (a
            // decision near 0 is the difference of much larger sums).
            const qn::COCRTables::Node& node = tables->nodes[i];
            double scale = std::fabs(node.rho);
            for (size_t r = 0; r < node.coef.size(); ++r) {
                double k = 0;
                for (int j = 0; j < 183; ++j)
                    k += values[j] * node.SupportVectors()[r * 183 + j];
                scale += std::fabs(node.coef[r] * k);
            }
            const double error = std::fabs(found - expected) / std::max(scale, 1e-300);
            worst = std::max(worst, error);
            worstOfValue = std::max(worstOfValue, std::fabs(found - expected) / std::max(1.0, std::fabs(expected)));
            EXPECT_LE(error, 1e-9) << "node " << qn::kSvmTree[i].name << " vector " << vectors;
        }
        EXPECT_EQ(std::string(classifier.Root()->ClassificationString(x, true)), walk) << vectors;
        ++vectors;
    }
    EXPECT_GE(vectors, 40);
    RecordProperty("worst_error_of_terms", std::to_string(worst));
    RecordProperty("worst_error_of_value", std::to_string(worstOfValue));
    std::printf("decisions: worst error %.3g of the terms, %.3g of the value\n", worst, worstOfValue);
}

namespace {

// A plain PBM (P1, 1 = ink) as a recognizer image; nullptr if unreadable.
std::unique_ptr<qn::CImage> ReadPlainPbm(const std::string& path)
{
    std::ifstream in(path);
    std::string magic;
    int width = 0;
    int height = 0;
    if (!(in >> magic >> width >> height) || magic != "P1" || width <= 0 || height <= 0)
        return nullptr;
    auto image = std::make_unique<qn::CImage>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            char c = 0;
            if (!(in >> c))
                return nullptr;
            image->SetAtXY(x, y, c == '1' ? 1 : 0);
        }
    return image;
}

} // namespace

// Tuplet numbers stand in the stave: the rectangle a tuplet digit is asked
// for holds two staff lines through the digit (crops of the LilyPond text
// page), read as one character as the tuplet recognizer reads it.  The
// tables may reject such a digit (the tuplet search then tries elsewhere) but
// never read it as another character: a wrong tuplet number is written into
// the score.  Tables trained with staff-line rows read one of the two at best
// and lose elsewhere (tools/ocr-train/README.txt), so a rejection is allowed.
TEST(OcrShippedTables, TupletDigitsBetweenStaffLinesAreReadRightOrRejected)
{
    const struct
    {
        const char* file;
        const char* digit;
    } cases[] = {{"digit-3-on-staff-lines-271x1551.pbm", "3"}, {"digit-5-on-staff-lines-2195x1552.pbm", "5"}};
    int right = 0;
    for (const auto& c : cases) {
        const auto image
            = ReadPlainPbm(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/tuplet-digits/" + c.file);
        ASSERT_NE(image, nullptr) << c.file;
        qn::COCR ocr;
        ocr.InitLine();
        ocr.SetImage(image.get(), 0, 0);
        qn::COCRInfo record;
        ocr.Recognize(image.get(), qn::CRect(0, 0, image->GetWidth(), image->GetHeight()), record, false);
        const std::list<qn::COCRInfo>& results = ocr.Results().GetResults();
        ASSERT_EQ(results.size(), 1u) << c.file;
        const std::string read = results.front().Recognized.GetString();
        if (results.front().Group >= 0) {
            EXPECT_EQ(read, c.digit) << c.file;
            right += read == c.digit ? 1 : 0;
        } else {
            EXPECT_EQ(read, "*") << c.file;
        }
    }
    RecordProperty("read_right", right);
    std::printf("tuplet digits between staff lines: %d of 2 read\n", right);
}
