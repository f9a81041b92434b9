// The tables built into the program: they load, and their node decisions and
// walks equal those of the training script (libsvm) on held-out vectors.
#include "Recognition/ocr/OCRTables.h"
#include "Recognition/ocr/SVM.h"
#include "Recognition/ocr/SVMTreeTable.h"
#include "Recognition/ocr/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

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
                    k += values[j] * node.sv[r * 183 + j];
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
