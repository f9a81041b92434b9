// The linear symbol classifiers' tables against their training
// (tools/linear-train/train_linear.py): the script's scores of its
// held-out vectors, and the manifest's digest and sizes of the tables file.
#pragma once

#include "Recognition/ocr/LinearFeatureClassifier.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace qn::test {

struct HeldOutFigures
{
    int rows = 0;
    int agreeing = 0;   // classified as labelled
};

// Each row of a held-out file (class, page, source, box, the script's
// three scores, the 183 features): the classifier's scores equal the
// script's; a row without a winning class counts as `blank`'s class.
inline HeldOutFigures CheckHeldOutScores(const std::string& path, CLinearFeatureClassifier& r, const char* symbols,
                                         char blank)
{
    HeldOutFigures f;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    constexpr int kN = CLinearFeatureClassifier::kFeatures;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string label, page, source;
        int box[4];
        double expected[3];
        words >> label >> page >> source >> box[0] >> box[1] >> box[2] >> box[3] >> expected[0] >> expected[1] >>
            expected[2];
        CVector features(kN);
        for (int i = 0; i < kN; ++i) {
            double v = 0;
            words >> v;
            features.SetA(i, v);
        }
        EXPECT_FALSE(words.fail()) << "row " << f.rows;
        double s[3];
        r.Scores(features, s);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(s[k], expected[k], 1e-9 * std::max(1.0, std::abs(expected[k]))) << "row " << f.rows << " class " << k;
        double score = 0;
        int second = -1;
        const int k = r.Classification(features, score, second);
        const char answer = k < 0 ? blank : symbols[k];
        f.agreeing += std::string(1, answer) == label ? 1 : 0;
        ++f.rows;
    }
    return f;
}

// The manifest (JSON written by the training script) names the tables
// file, its SHA-256 and the table sizes; all must hold for the file as
// committed.
inline void CheckTablesManifest(const std::string& manifestPath)
{
    QFile manifest(QString::fromStdString(manifestPath));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly)) << manifestPath;
    const QString text = QString::fromUtf8(manifest.readAll());
    auto field = [&](const char* name) {
        const QRegularExpression re(QString("\"%1\": \"?([^\",\\n]*)\"?").arg(name));
        return re.match(text).captured(1).trimmed();
    };
    EXPECT_EQ(field("features").toInt(), CLinearFeatureClassifier::kFeatures);
    EXPECT_EQ(field("scale_entries").toInt(), CLinearFeatureClassifier::kFeatures);
    EXPECT_EQ(field("translation_entries").toInt(), CLinearFeatureClassifier::kFeatures);
    EXPECT_EQ(field("weight_entries").toInt(), 3 * CLinearFeatureClassifier::kFeatures);
    QFile tables(QString(QN_SOURCE_DIR) + "/" + field("tables"));
    ASSERT_TRUE(tables.open(QIODevice::ReadOnly)) << field("tables").toStdString();
    const QByteArray digest = QCryptographicHash::hash(tables.readAll(), QCryptographicHash::Sha256).toHex();
    EXPECT_EQ(QString::fromLatin1(digest).toStdString(), field("sha256").toStdString()) << manifestPath;
}

} // namespace qn::test
