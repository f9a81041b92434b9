// Grace notes on the LilyPond grace page (pages/notes/grace.ly,
// make-grace-pages.py), clean, noisy and blurred, through the program's
// whole page run: each engraved grace note is found when a candidate the
// classifier names a grace note covers it (and of its kind when the class
// is right); a grace answer meeting no grace note is false; the grace notes
// that reach the page score are counted line by line.
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Notes/GraceNoteRecognizer.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"

#include "../BoxPagesTruth.h"
#include "../RunSettings.h"
#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

std::string GracePagesDir()
{
    return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/notes/";
}

struct GraceAnswer
{
    CRect box;
    char answer;
};

struct GraceFigures
{
    int engraved[3] = {};      // by kind (1 slashed, 2 unslashed)
    int found[3] = {};         // covered by a grace answer
    int kindRight[3] = {};     // and of its kind
    int falseFound = 0;        // grace answers meeting no grace note
    int candidates = 0;
    int written = 0;           // grace notes of the page score on a line holding as many engraved
    int writtenExtra = 0;
    int writtenKind[3] = {};   // of them, written as acciaccatura (1) or appoggiatura (2) where the line
                               // holds as many slashed (1) or unslashed (2) grace notes
};

long long GraceShared(const CRect& a, const CRect& b)
{
    const long long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// A candidate box covers a grace note when its middle column and middle row
// lie inside the note's box.
bool GraceCovers(const CRect& candidate, const CRect& grace)
{
    const int x = (candidate.left + candidate.right) / 2;
    const int y = (candidate.top + candidate.bottom) / 2;
    return x >= grace.left && x < grace.right && y >= grace.top && y < grace.bottom;
}

GraceFigures RunGracePage(const test::TruthPage& page)
{
    GraceFigures f;
    std::vector<const test::TruthRow*> graces;
    for (const test::TruthRow& r : page.rows)
        if (r.tag == "grace" && (r.value == 1 || r.value == 2) && !r.extra.empty()) {
            graces.push_back(&r);
            ++f.engraved[r.value];
        }
    CScore score;
    score.CreateScoreEmpty(nullptr);
    CLocScoreCreator creator(&score, nullptr);
    creator.BeginPart();
    CRecogItem item((GracePagesDir() + page.file).c_str(), 1, nullptr);
    CRecogRoutines context(nullptr);
    std::vector<GraceAnswer> answers;
    context.locPage.m_graceClassifier = [&](CImage& ink, const CRect& rect) {
        CGraceNoteRecognizer recognizer;
        const char answer = recognizer.Recognize(&ink);
        answers.push_back({rect, answer});
        if (std::getenv("QN_GRACE_DEBUG"))
            std::cout << "  candidate " << answer << " at " << rect.left << "," << rect.top << "\n";
        return answer;
    };
    if (!test::RecognizeWholePage(item, context, creator)) {
        ADD_FAILURE() << page.file << ": the page run failed";
        return f;
    }
    f.candidates = static_cast<int>(answers.size());
    std::vector<bool> found(graces.size(), false), right(graces.size(), false);
    for (const GraceAnswer& a : answers) {
        if (!CGraceNoteRecognizer::IsGraceNote(a.answer))
            continue;
        bool meets = false;
        for (size_t k = 0; k < graces.size(); ++k) {
            meets = meets || GraceShared(a.box, graces[k]->box) > 0;
            if (GraceCovers(a.box, graces[k]->box)) {
                found[k] = true;
                right[k] = right[k] || a.answer - '0' == graces[k]->value;
            }
        }
        if (!meets) {
            ++f.falseFound;
            if (std::getenv("QN_GRACE_DEBUG"))
                std::cout << "  false grace " << a.answer << " at " << a.box.left << "," << a.box.top << "\n";
        }
    }
    for (size_t k = 0; k < graces.size(); ++k) {
        if (std::getenv("QN_GRACE_DEBUG") && !found[k])
            std::cout << "  missed grace " << graces[k]->value << " at " << graces[k]->box.left << ","
                      << graces[k]->box.top << "\n";
        f.found[graces[k]->value] += found[k] ? 1 : 0;
        f.kindRight[graces[k]->value] += right[k] ? 1 : 0;
    }
    // The page score's grace notes line by line against the engraved ones,
    // in all and by kind.
    std::map<int, int> engraved, read;
    std::map<std::pair<int, int>, int> engravedKind, readKind;
    for (const test::TruthRow* r : graces) {
        ++engraved[r->extra[0]];
        ++engravedKind[{r->extra[0], r->value}];
    }
    int line = 0;
    for (CSystem* head : creator.GetLineHeads()) {
        for (CSystem* s = head; s != nullptr; s = s->GetNextSystem()) {
            if (s != head && creator.IsMeasureFirstInSystem(s))
                break;
            const CMeasure* measure = s->GetMeasureRef(0);
            if (measure == nullptr)
                continue;
            for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d))
                if (d->GetVe() != nullptr && d->GetVe()->GetGraceType() != 0) {
                    ++read[line];
                    ++readKind[{line, d->GetVe()->GetGraceType()}];
                }
        }
        ++line;
    }
    for (const auto& [l, n] : read) {
        const int there = engraved.count(l) != 0 ? engraved[l] : 0;
        f.written += std::min(n, there);
        f.writtenExtra += std::max(0, n - there);
    }
    for (const auto& [key, n] : readKind)
        if (key.second == 1 || key.second == 2)
            f.writtenKind[key.second] += std::min(n, engravedKind.count(key) != 0 ? engravedKind[key] : 0);
    return f;
}

TEST(NotePages, GraceNotesThroughTheWholeRun)
{
    // Floors of the figures measured (docs/recognition-accuracy.md): per
    // page kind, the slashed and the unslashed grace notes found, those of
    // them of their kind, the false grace answers at most, the grace notes
    // written on their line and the extra ones at most, the acciaccaturas
    // and appoggiaturas written where the line holds as many slashed and
    // unslashed grace notes.
    struct Floor
    {
        const char* kind;
        int found1, found2, right1, right2, falseAtMost, written, extraAtMost, written1, written2;
    };
    const Floor floors[] = {
        {"clean", 29, 28, 29, 28, 0, 58, 0, 30, 28},
        {"noise", 26, 28, 25, 28, 0, 54, 0, 25, 29},
        {"blur", 21, 22, 20, 22, 0, 43, 0, 20, 23},
    };
    int checked = 0;
    for (const test::TruthPage& page : test::ReadBoxTruth(GracePagesDir() + "truth-grace.txt")) {
        test::RunSettings settings;
        const GraceFigures f = RunGracePage(page);
        ASSERT_GT(f.engraved[1] + f.engraved[2], 0) << page.file;
        std::cout << page.file << " grace notes: slashed " << f.found[1] << "/" << f.engraved[1] << " found ("
                  << f.kindRight[1] << " as slashed), unslashed " << f.found[2] << "/" << f.engraved[2] << " found ("
                  << f.kindRight[2] << " as unslashed), " << f.falseFound << " false of " << f.candidates
                  << " candidates; written " << f.written << " (" << f.writtenKind[1] << " acciaccaturas, "
                  << f.writtenKind[2] << " appoggiaturas of their kind), " << f.writtenExtra << " extra\n";
        for (const Floor& floor : floors)
            if (page.kind == floor.kind) {
                EXPECT_GE(f.found[1], floor.found1) << page.file;
                EXPECT_GE(f.found[2], floor.found2) << page.file;
                EXPECT_GE(f.kindRight[1], floor.right1) << page.file;
                EXPECT_GE(f.kindRight[2], floor.right2) << page.file;
                EXPECT_LE(f.falseFound, floor.falseAtMost) << page.file;
                EXPECT_GE(f.written, floor.written) << page.file;
                EXPECT_LE(f.writtenExtra, floor.extraAtMost) << page.file;
                EXPECT_GE(f.writtenKind[1], floor.written1) << page.file;
                EXPECT_GE(f.writtenKind[2], floor.written2) << page.file;
            }
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

// Pages without grace notes (the note page, clean, noisy and blurred:
// flags, beams of 1 to 3 levels, stems both ways; the marks page, clean,
// noisy and blurred:
// accidentals, dots, staccatos, accents):
// every grace answer is false, and none may reach the page score.
TEST(NotePages, NoGraceNotesOnPagesWithoutThem)
{
    struct Floor
    {
        const char* file;
        int falseAtMost;
    };
    const Floor floors[] = {{"notes-300.tif", 0}, {"notes-noise.tif", 0}, {"notes-blur.tif", 0},
                            {"marks-300.tif", 0}, {"marks-noise.tif", 0}, {"marks-blur.tif", 0}};
    for (const Floor& floor : floors) {
        test::RunSettings settings;
        test::TruthPage page;
        page.file = floor.file;
        const GraceFigures f = RunGracePage(page);
        std::cout << floor.file << ": " << f.falseFound << " grace answers of " << f.candidates << " candidates, "
                  << f.writtenExtra << " grace notes written\n";
        EXPECT_LE(f.falseFound, floor.falseAtMost) << floor.file;
        EXPECT_LE(f.writtenExtra, floor.falseAtMost) << floor.file;
    }
}

} // namespace
} // namespace qn
