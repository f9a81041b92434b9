// Writes labelled feature rows for training one of the linear symbol
// classifiers (the jump-sign and the grace-note classifier): every page of a
// truth file (the box-truth format) goes through the program's whole page
// run, and each candidate the page hands to the target's classifier is
// written with its 183 features, labelled by the engraved symbol it covers
// or "0" when it meets none; a candidate that meets a symbol without
// covering it is left out; a box seen twice on a page is written once.  The
// classifier seam answers "none" throughout, so every candidate of the page
// is seen.
//
//   MakeClassifierRows <jumps|grace> <truth.txt> <out.tsv>
//
// jumps: tag "jump", value 1 a segno ("S"), 2 a coda ("C"); a candidate
// covers a sign holding most of it and being mostly sign; each engraved
// sign is also written once cut at its own box (source "truth").
// grace: tag "grace", value 1 a slashed grace note ("1"), 2 an unslashed
// one ("2"); the candidates are the fitted boxes beside the page's stems,
// which cover a grace note holding half of it and being mostly grace note.
//
// Each row: class, page file, source (run or truth), left, top, right,
// bottom, then the 183 features, tab-separated.
#include "Mac/MacOthers/Imaging/Image.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Notes/GraceNoteRecognizer.h"
#include "Recognition/Notes/InkImage.h"
#include "Recognition/Run/RecogList.h"
#include "Recognition/Run/RecogRoutines.h"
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
#include <cstring>
#include <fstream>
#include <functional>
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
    for (int i = 0; i < qn::CLinearFeatureClassifier::kFeatures; ++i)
        out << '\t' << static_cast<long long>(features.GetA(i));
    out << '\n';
}

// What differs between the classifiers trained.
struct Target
{
    const char* name;
    const char* tag;
    const char* labels[2];   // of truth values 1 and 2
    // Covering: shared area at least symbolShare tenths of the symbol and
    // boxShare tenths of the candidate.
    int symbolShare;
    int boxShare;
    bool truthCrops;
    char none;
    std::function<qn::CVector(qn::CImage&)> features;
    std::function<void(qn::CLocPage&, std::function<char(qn::CImage&, const CRect&)>)> seam;
};

template <class Recognizer>
qn::CVector FeaturesOf(qn::CImage& ink)
{
    Recognizer recognizer;
    recognizer.Recognize(&ink);
    return recognizer.LastFeatures();
}

const Target kTargets[] = {
    {"jumps", "jump", {"S", "C"}, 7, 5, true, qn::CJumpsRecognizer::kNone, FeaturesOf<qn::CJumpsRecognizer>,
     [](qn::CLocPage& page, std::function<char(qn::CImage&, const CRect&)> f) { page.m_jumpClassifier = f; }},
    {"grace", "grace", {"1", "2"}, 5, 6, false, '0', FeaturesOf<qn::CGraceNoteRecognizer>,
     [](qn::CLocPage& page, std::function<char(qn::CImage&, const CRect&)> f) { page.m_graceClassifier = f; }},
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const Target* target = nullptr;
    for (const Target& t : kTargets)
        if (argc == 4 && std::strcmp(argv[1], t.name) == 0)
            target = &t;
    if (target == nullptr) {
        std::fprintf(stderr, "usage: MakeClassifierRows <jumps|grace> <truth.txt> <out.tsv>\n");
        return 2;
    }
    const std::string truthPath = argv[2];
    const std::string dir = truthPath.substr(0, truthPath.find_last_of('/') + 1);
    std::ofstream out(argv[3]);
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    qn::test::RunSettings settings;
    int rows = 0;
    for (const qn::test::TruthPage& page : qn::test::ReadBoxTruth(truthPath)) {
        std::vector<CRect> symbols;
        std::vector<int> kinds;
        for (const qn::test::TruthRow& r : page.rows)
            if (r.tag == target->tag && (r.value == 1 || r.value == 2)) {
                symbols.push_back(r.box);
                kinds.push_back(r.value);
            }
        qn::CScore score;
        score.CreateScoreEmpty(nullptr);
        qn::CLocScoreCreator creator(&score, nullptr);
        creator.BeginPart();
        std::set<std::array<int, 4>> written;
        qn::CRecogItem item((dir + page.file).c_str(), 1, nullptr);
        qn::CRecogRoutines context(nullptr);
        target->seam(context.locPage, [&](qn::CImage& ink, const CRect& rect) {
            std::string label = "0";
            for (size_t k = 0; k < symbols.size(); ++k) {
                const long long shared = Shared(rect, symbols[k]);
                if (shared == 0)
                    continue;
                if (shared * 10 >= Area(symbols[k]) * target->symbolShare && shared * 10 >= Area(rect) * target->boxShare)
                    label = target->labels[kinds[k] - 1];
                else
                    label = "";
                break;
            }
            // A box seen again (pieces of one symbol grow to the same box)
            // is written once.
            const bool again = !written.insert({rect.left, rect.top, rect.right, rect.bottom}).second;
            if (!label.empty() && !again) {
                Write(out, label, page.file, "run", rect, target->features(ink));
                ++rows;
            }
            return target->none;
        });
        if (!qn::test::RecognizeWholePage(item, context, creator)) {
            std::fprintf(stderr, "%s: the page run failed\n", page.file.c_str());
            return 1;
        }
        if (!target->truthCrops)
            continue;
        // The engraved symbols cut at their own boxes, from the page read
        // once more (the run releases its run-length image).
        qn::CRecogRoutines structure(nullptr);
        if (!qn::test::LoadStructuredPage(structure, dir + page.file, page.dpi)) {
            std::fprintf(stderr, "%s: no staves\n", page.file.c_str());
            return 1;
        }
        const qn::CRLE& rle = structure.crle;
        for (size_t k = 0; k < symbols.size(); ++k) {
            qn::CImage ink = qn::noteimage::InkImage(rle, symbols[k]);
            Write(out, target->labels[kinds[k] - 1], page.file, "truth", symbols[k], target->features(ink));
            ++rows;
        }
    }
    std::fprintf(stderr, "%d rows\n", rows);
    return 0;
}
