// Writes labelled feature rows for training the jump-sign classifier: every
// page of a truth file (the box-truth format; tag "jump", value 1 for a
// segno, 2 for a coda) goes through the program's whole page run, and each
// candidate the page's jump search hands to the classifier is written with
// its 183 features, labelled by the engraved sign it covers ("C", "S") or
// "0" when it meets none; a candidate that meets a sign without covering
// it is left out; a box seen twice on a page is written once.  The
// classifier seam answers "no jump" throughout, so every candidate of the
// page is seen.  Each engraved sign is also written
// once cut at its own box (source "truth").
//
//   MakeJumpRows <truth.txt> <out.tsv>
//
// Each row: class, page file, source (run or truth), left, top, right,
// bottom, then the 183 features, tab-separated.
#include "Mac/MacOthers/Imaging/Image.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Notes/InkImage.h"
#include "Recognition/RecogList.h"
#include "Recognition/RecogRoutines.h"
#include "Recognition/Symbols/JumpsRecognizer.h"
#include "Score/Structure/Score.h"

#include "BoxPagesTruth.h"
#include "RecognizerPageImage.h"
#include "RunSettings.h"
#include "WholePageRun.h"

#include <QtGui/QGuiApplication>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

namespace {

using qn::CRect;

long long Area(const CRect& r)
{
    return static_cast<long long>(std::max(0, r.right - r.left)) * std::max(0, r.bottom - r.top);
}

long long Shared(const CRect& a, const CRect& b)
{
    const long long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

void Write(std::ofstream& out, const std::string& label, const std::string& page, const char* source, const CRect& r,
           const qn::CVector& features)
{
    out << label << '\t' << page << '\t' << source << '\t' << r.left << '\t' << r.top << '\t' << r.right << '\t'
        << r.bottom;
    for (int i = 0; i < qn::CJumpsRecognizer::kFeatures; ++i)
        out << '\t' << static_cast<long long>(features.GetA(i));
    out << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: MakeJumpRows <truth.txt> <out.tsv>\n");
        return 2;
    }
    const std::string truthPath = argv[1];
    const std::string dir = truthPath.substr(0, truthPath.find_last_of('/') + 1);
    std::ofstream out(argv[2]);
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    qn::test::RunSettings settings;
    int rows = 0;
    for (const qn::test::TruthPage& page : qn::test::ReadBoxTruth(truthPath)) {
        std::vector<CRect> signs;
        std::vector<int> kinds;
        for (const qn::test::TruthRow& r : page.rows)
            if (r.tag == "jump") {
                signs.push_back(r.box);
                kinds.push_back(r.value);
            }
        qn::CScore score;
        score.CreateScoreEmpty(nullptr);
        qn::CLocScoreCreator creator(&score, nullptr);
        creator.BeginPart();
        std::set<std::array<int, 4>> written;
        qn::CRecogItem item((dir + page.file).c_str(), 1, nullptr);
        qn::CRecogRoutines context(nullptr);
        context.locPage.m_jumpClassifier = [&](qn::CImage& ink, const CRect& rect) {
            qn::CJumpsRecognizer recognizer;
            recognizer.Recognize(&ink);
            std::string label = "0";
            for (size_t k = 0; k < signs.size(); ++k) {
                const long long shared = Shared(rect, signs[k]);
                if (shared == 0)
                    continue;
                // Covering: most of the sign inside, and most of the box sign.
                if (shared * 10 >= Area(signs[k]) * 7 && shared * 10 >= Area(rect) * 5)
                    label = kinds[k] == 1 ? "S" : "C";
                else
                    label = "";
                break;
            }
            // A box seen again (pieces of one sign grow to the same box)
            // is written once.
            const bool again = !written.insert({rect.left, rect.top, rect.right, rect.bottom}).second;
            if (!label.empty() && !again) {
                Write(out, label, page.file, "run", rect, recognizer.LastFeatures());
                ++rows;
            }
            return qn::CJumpsRecognizer::kNone;
        };
        if (!qn::test::RecognizeWholePage(item, context, creator)) {
            std::fprintf(stderr, "%s: the page run failed\n", page.file.c_str());
            return 1;
        }
        // The engraved signs cut at their own boxes, from the page read
        // once more (the run releases its run-length image).
        qn::CRecogRoutines structure(nullptr);
        if (!qn::test::LoadStructuredPage(structure, dir + page.file, page.dpi)) {
            std::fprintf(stderr, "%s: no staves\n", page.file.c_str());
            return 1;
        }
        const qn::CRLE& rle = structure.crle;
        for (size_t k = 0; k < signs.size(); ++k) {
            qn::CImage ink = qn::noteimage::InkImage(rle, signs[k]);
            qn::CJumpsRecognizer recognizer;
            recognizer.Recognize(&ink);
            Write(out, kinds[k] == 1 ? "S" : "C", page.file, "truth", signs[k], recognizer.LastFeatures());
            ++rows;
        }
    }
    std::fprintf(stderr, "%d rows\n", rows);
    return 0;
}
