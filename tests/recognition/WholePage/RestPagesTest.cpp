// Rests and multi-measure rests on the LilyPond rest pages (pages/rests,
// make-rest-pages.py), clean, noisy and blurred: each engraved rest's box
// handed to the rest recognizer with the stave nearest to it, each
// multi-measure rest's measure handed to the sign search.  A figure that
// drops by more than a point below its floor fails.
#include "Recognition/Page/LocMultimeasureRest.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Symbols/LocLostLocalizer.h"
#include "Recognition/Symbols/LocRest.h"

#include "../BoxPagesTruth.h"
#include "../RecognizerPageImage.h"
#include "../RunSettings.h"
#include "../WholePageRun.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "vireo/Vireo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::TruthPage;
using test::TruthRow;

std::string RestPagesDir()
{
    return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/rests/";
}

std::vector<TruthPage> ReadRestTruth()
{
    return test::ReadBoxTruth(RestPagesDir() + "truth.txt");
}

// The stave whose middle line lies nearest to the box's middle row.
int StaveOf(const PageDescr& page, const CRect& box)
{
    int best = -1;
    long bestDistance = 0;
    for (int k = 0; k < page.staveCount; ++k) {
        StaveVCut cut{};
        cut.x = (box.left + box.right) / 2;
        CStaffCuts::GetStaveCutForDescr(&cut, &page.staves[k]);
        if (cut.lineCount < 5)
            continue;
        const long distance = std::labs((box.top + box.bottom) / 2 - cut.lineY[2]);
        if (best < 0 || distance < bestDistance) {
            best = k;
            bestDistance = distance;
        }
    }
    return best;
}

// Floors in per mille: rests found with the right duration, rests given a
// wrong one.
struct RestFloor
{
    const char* kind;
    int right;
    int wrongAtMost;
};

// Rests found with their duration, with another, per duration code.
struct DurationTally
{
    int right = 0, wrong = 0, all = 0;
    std::map<int, std::pair<int, int>> byCode;   // code: (right, all)

    void Count(int want, bool found, int got)
    {
        ++all;
        ++byCode[want].second;
        if (found && got == want) {
            ++right;
            ++byCode[want].first;
        } else if (found) {
            ++wrong;
        }
    }
    // Prints the page's figures and checks them against its kind's floor.
    template <size_t N>
    void Check(const TruthPage& page, const char* label, const RestFloor (&floors)[N]) const
    {
        std::cout << page.file << label << right << "/" << all << " right, " << wrong << " wrong;";
        for (const auto& [code, counts] : byCode)
            std::cout << " code " << code << " " << counts.first << "/" << counts.second;
        std::cout << "\n";
        for (const RestFloor& f : floors)
            if (page.kind == f.kind && all > 0) {
                EXPECT_GE(1000 * right / all, f.right - 10) << page.file;
                EXPECT_LE(1000 * wrong / all, f.wrongAtMost + 10) << page.file;
            }
    }
};

TEST(RestPages, RestsGetTheirDuration)
{
    const std::vector<TruthPage> pages = ReadRestTruth();
    const RestFloor floors[] = {{"clean", 1000, 0}, {"noise", 626, 12}, {"blur", 903, 0}};
    int checked = 0;
    for (const TruthPage& page : pages) {
        if (page.file.rfind("rests", 0) != 0)
            continue;
        CRecogRoutines c(nullptr);
        ASSERT_TRUE(test::LoadStructuredPage(c, RestPagesDir() + page.file, page.dpi)) << page.file;
        CLocRest rest(&c.locPage, c.crle, nullptr, *c.pageDescr);
        DurationTally tally;
        for (const TruthRow& r : page.rows) {
            CRect box = r.box;
            int type = 0, confidence = 0;
            const int stave = StaveOf(*c.pageDescr, box);
            const bool found = stave >= 0 && rest.Recognize(box, stave, type, confidence);
            tally.Count(r.value, found, type);
        }
        tally.Check(page, ": ", floors);
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

TEST(RestPages, MultiMeasureRestSigns)
{
    const std::vector<TruthPage> pages = ReadRestTruth();
    const std::map<std::string, int> floors = {{"clean", 1000}, {"noise", 111}, {"blur", 1000}};
    int checked = 0;
    vireo::Vireo recognizer;
    for (const TruthPage& page : pages) {
        if (page.file.rfind("mmrests", 0) != 0)
            continue;
        CRecogRoutines c(nullptr);
        ASSERT_TRUE(test::LoadStructuredPage(c, RestPagesDir() + page.file, page.dpi)) << page.file;
        int found = 0, all = 0;
        for (const TruthRow& r : page.rows) {
            ++all;
            const int k = StaveOf(*c.pageDescr, r.box);
            if (k < 0)
                continue;
            StaveDescr& stave = c.pageDescr->staves[k];
            const int d = stave.lineSpacing;
            // The measure around the sign, reaching above and below the stave.
            const CRect measure(r.box.left - d, r.box.top - 3 * d, r.box.right + d, r.box.bottom + 3 * d);
            CLocMultimeasureRest sign(c.crle, stave, c, recognizer);
            if (sign.PrepareCut(measure) && sign.RecognizeSymbol(measure)) {
                const CRect& bar = sign.GetRect();
                if (bar.left <= r.box.left + d / 2 && bar.right >= r.box.right - d / 2)
                    ++found;
            }
        }
        std::cout << page.file << ": " << found << "/" << all << " multi-measure rests found\n";
        EXPECT_GE(1000 * found / all, floors.at(page.kind) - 10) << page.file;
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

// --- Through the whole run ---------------------------------------------------

struct RunRestFigures
{
    int truth = 0;
    int right = 0;       // a score rest on the engraved one, of its duration
    int wrongValue = 0;  // on it, of another duration
    int extra = 0;       // a score rest on no engraved rest
};

// The page through the program's page entry into a score; each rest of the
// score against the engraved rest its recognized box meets (each engraved
// rest taken once).
RunRestFigures RunRestPage(const TruthPage& page)
{
    RunRestFigures f;
    CScore score;
    score.CreateScoreEmpty(nullptr);
    CLocScoreCreator creator(&score, nullptr);
    creator.BeginPart();
    if (!test::RecognizeWholePage(RestPagesDir() + page.file, creator))
        return f;
    std::vector<const TruthRow*> rests;
    for (const TruthRow& r : page.rows)
        if (r.tag == "rest")
            rests.push_back(&r);
    f.truth = static_cast<int>(rests.size());
    std::vector<bool> taken(rests.size(), false);
    test::ForEachPageMeasure(creator, [&](const CMeasure& measure) {
        for (CDurationChunk* d = measure.GetNextStem(nullptr); d != nullptr; d = measure.GetNextStem(d)) {
            const auto* rest = dynamic_cast<CRestChunk*>(d);
            if (rest == nullptr)
                continue;
            const CRect box = rest->GetRecogRectUnion().m_rect;
            size_t best = rests.size();
            for (size_t k = 0; k < rests.size(); ++k) {
                const CRect& t = rests[k]->box;
                if (!taken[k] && box.left < t.right && t.left < box.right && box.top < t.bottom && t.top < box.bottom) {
                    best = k;
                    break;
                }
            }
            if (best == rests.size()) {
                ++f.extra;
                if (std::getenv("QN_REST_PAGES_DEBUG"))
                    std::cout << "  extra rest " << static_cast<int>(rest->GetDuration()) << " at " << box.left << ","
                              << box.top << "-" << box.right << "," << box.bottom << "\n";
                continue;
            }
            taken[best] = true;
            if (static_cast<int>(rest->GetDuration()) == rests[best]->value) {
                ++f.right;
            } else {
                ++f.wrongValue;
                if (std::getenv("QN_REST_PAGES_DEBUG"))
                    std::cout << "  rest " << rests[best]->value << " read as " << static_cast<int>(rest->GetDuration())
                              << " at " << box.left << "," << box.top << "-" << box.right << "," << box.bottom << "\n";
            }
        }
    });
    if (std::getenv("QN_REST_PAGES_DEBUG"))
        for (size_t k = 0; k < rests.size(); ++k)
            if (!taken[k])
                std::cout << "  missed rest " << rests[k]->value << " at " << rests[k]->box.left << ","
                          << rests[k]->box.top << "\n";
    return f;
}

// Floors in per mille of the engraved rests: found with their duration,
// found with another, score rests on no engraved rest.
struct RunRestFloor
{
    const char* kind;
    int right, wrongAtMost, extraAtMost;
};

TEST(RestPages, RestsReachTheScoreThroughTheWholeRun)
{
    const RunRestFloor floors[] = {{"clean", 1000, 0, 0}, {"noise", 975, 12, 0}, {"blur", 1000, 0, 0}};
    int checked = 0;
    for (const TruthPage& page : ReadRestTruth()) {
        if (page.file.rfind("rests", 0) != 0)
            continue;
        const RunRestFigures f = RunRestPage(page);
        ASSERT_GT(f.truth, 0) << page.file;
        std::cout << page.file << " through the run: " << f.right << "/" << f.truth << " right, " << f.wrongValue
                  << " of another duration, " << f.extra << " extra\n";
        for (const RunRestFloor& floor : floors)
            if (page.kind == floor.kind) {
                EXPECT_GE(1000 * f.right / f.truth, floor.right - 10) << page.file;
                EXPECT_LE(1000 * f.wrongValue / f.truth, floor.wrongAtMost + 10) << page.file;
                EXPECT_LE(1000 * f.extra / f.truth, floor.extraAtMost + 10) << page.file;
            }
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

// Each multi-measure rest's count as the score holds it, through the whole
// run: the counts of the page's measures in reading order against the
// engraved ones (each engraved count taken once; they differ on the page).
// The signs are found; the text engine reads most of LilyPond's bold counts
// above them on the clean page (8 of 9), few on the degraded ones, and a
// count not read is 2: the R1*2 is right by that.
TEST(RestPages, MultiMeasureRestCountsThroughTheWholeRun)
{
    // Right at least, other counts at most.
    const std::map<std::string, std::pair<int, int>> floors = {
        {"clean", {7, 2}}, {"noise", {1, 1}}, {"blur", {1, 3}}};
    int checked = 0;
    for (const TruthPage& page : ReadRestTruth()) {
        if (page.file.rfind("mmrests", 0) != 0)
            continue;
        CScore score;
        score.CreateScoreEmpty(nullptr);
        CLocScoreCreator creator(&score, nullptr);
        creator.BeginPart();
        ASSERT_TRUE(test::RecognizeWholePage(RestPagesDir() + page.file, creator)) << page.file;
        std::vector<int> engraved;
        for (const TruthRow& r : page.rows)
            if (r.tag == "multirest")
                engraved.push_back(r.value);
        std::vector<int> read;
        for (CSystem* head : creator.GetLineHeads())
            for (CSystem* m = head; m != nullptr; m = m->GetNextSystem()) {
                if (m != head && creator.IsMeasureFirstInSystem(m))
                    break;
                if (m->GetMultiRest() > 0)
                    read.push_back(m->GetMultiRest());
            }
        if (std::getenv("QN_REST_PAGES_DEBUG"))
            for (int count : read)
                std::cout << "  read count " << count << "\n";
        int right = 0, other = 0;
        std::vector<bool> taken(engraved.size(), false);
        for (int count : read) {
            const auto at = std::find(engraved.begin(), engraved.end(), count);
            const size_t k = static_cast<size_t>(at - engraved.begin());
            if (at != engraved.end() && !taken[k]) {
                taken[k] = true;
                ++right;
            } else {
                ++other;
            }
        }
        std::cout << page.file << " through the run: " << right << "/" << engraved.size()
                  << " multi-measure rests with their count, " << other << " other counts\n";
        EXPECT_GE(right, floors.at(page.kind).first) << page.file;
        EXPECT_LE(other, floors.at(page.kind).second) << page.file;
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

// --- The second pass's two paths ------------------------------------------------

// A rest page with its staves' parameters and the neural recognizer over
// its image.
struct SecondPassPage : test::NetPage
{
    bool Load(const TruthPage& page) { return NetPage::Load(RestPagesDir() + page.file, page.dpi); }
};

// The index of the engraved rest the box meets, -1 for none.
int RestMet(const TruthPage& page, const CRect& box, const std::vector<bool>& taken)
{
    for (size_t k = 0; k < page.rows.size(); ++k) {
        const TruthRow& r = page.rows[k];
        if (r.tag == "rest" && !taken[k] && box.left < r.box.right && r.box.left < box.right && box.top < r.box.bottom &&
            r.box.top < box.bottom)
            return static_cast<int>(k);
    }
    return -1;
}

TEST(RestPages, TheNeuralPathOnTheEngravedBoxes)
{
    // Floors in per mille: right duration, another duration.
    const RestFloor floors[] = {{"clean", 1000, 0}, {"noise", 1000, 0}, {"blur", 1000, 0}};
    int checked = 0;
    for (const TruthPage& page : ReadRestTruth()) {
        if (page.file.rfind("rests", 0) != 0)
            continue;
        SecondPassPage p;
        ASSERT_TRUE(p.Load(page)) << page.file;
        CLocRest rest(&p.c.locPage, p.c.crle, &p.c.staffCuts, *p.c.pageDescr);
        DurationTally tally;
        for (const TruthRow& r : page.rows) {
            if (r.tag != "rest")
                continue;
            const int stave = StaveOf(*p.c.pageDescr, r.box);
            int type = CLocRest::kNoRest;
            bool found = false;
            if (stave >= 0) {
                const vireo::Rect box{r.box.left, r.box.top, r.box.Width(), r.box.Height()};
                found = rest.RecognizeWithVireo(box, *p.c.locPage.GetLocStave(stave), type).rect.width != 0;
            }
            tally.Count(r.value, found, type);
        }
        tally.Check(page, " neural: ", floors);
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

TEST(RestPages, TheSecondPassFindsRestsByBothPaths)
{
    int checked = 0;
    for (const TruthPage& page : ReadRestTruth()) {
        if (page.file.rfind("rests", 0) != 0)
            continue;
        SecondPassPage p;
        ASSERT_TRUE(p.Load(page)) << page.file;
        CLocLostLocalizer lost(p.c.crle, &p.c.staffCuts, nullptr, p.c.pageDescr, &p.c.locPage);
        lost.ClearMaskBits(0x60);
        lost.StartRecognition(nullptr);
        std::vector<bool> taken(page.rows.size(), false);
        int right[2] = {0, 0}, wrong[2] = {0, 0}, extra[2] = {0, 0};
        const CLocMgrRest& rests = p.c.locPage.m_mgrRest;
        for (int i = 0; i < rests.GetSymbolCount(); ++i) {
            const CLocMgrRest::TLocMgrRestData* r = rests.GetRest(i);
            ASSERT_NE(r, nullptr);
            const int path = r->symbolType == 0 ? 0 : 1;
            const int k = RestMet(page, r->rect, taken);
            if (k < 0) {
                ++extra[path];
                continue;
            }
            taken[static_cast<size_t>(k)] = true;
            if (r->duration == page.rows[static_cast<size_t>(k)].value)
                ++right[path];
            else
                ++wrong[path];
        }
        std::vector<vireo::Rect> left;
        lost.FillWithFoundRects(left);
        std::cout << page.file << " second pass: geometric " << right[0] << " right " << wrong[0] << " wrong "
                  << extra[0] << " extra; neural " << right[1] << " right " << wrong[1] << " wrong " << extra[1]
                  << " extra; " << left.size() << " candidates left\n";
        EXPECT_GT(right[0], 0) << page.file;
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

// The pitch page holds quarter notes under clefs, keys and common time and no
// rest: no pass of the page may find one there.  The bass clef's head, left
// outside the clef's box and so not erased with it, was read by the second
// pass as an eighth rest.
TEST(RestPages, APageWithoutRestsGetsNone)
{
    const std::string path = std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/pitches/pitches-300.tif";
    test::PageScoreRun run(path);
    ASSERT_TRUE(run.recognized);
    int inScore = 0;
    test::ForEachPageMeasure(*run.creator, [&](const CMeasure& measure) {
        for (CDurationChunk* d = measure.GetNextStem(nullptr); d != nullptr; d = measure.GetNextStem(d))
            if (const auto* rest = dynamic_cast<CRestChunk*>(d)) {
                const CRect box = rest->GetRecogRectUnion().m_rect;
                ADD_FAILURE() << "rest " << static_cast<int>(rest->GetDuration()) << " in the score at " << box.left
                              << "," << box.top << "-" << box.right << "," << box.bottom;
                ++inScore;
            }
    });
    EXPECT_EQ(inScore, 0);
}

// The program road's page of rests and marks (pages/rests/road.ly: 13
// rests, an R1*12, p, mf and sfz under half notes, an arpeggio beside a
// chord) through the page entry, with setting 522 off and on: what its
// page score holds.  Every rest, none on the multi-measure rest's count
// (erased with its sign), the sign, the arpeggio; the p and the mf with
// setting 522 on.  The sfz is 2.5 line distances high, below the 2.8 of
// its mark's gate, and 72 from its mark's reference against a limit of
// 20; the count is not read (docs/recognition-accuracy.md).
TEST(RestPages, TheRoadPageOfRestsAndMarksThroughTheWholeRun)
{
    for (bool pedals : {false, true}) {
        test::RunSettings settings;
        settings.SetBool(522, pedals);
        CScore score;
        score.CreateScoreEmpty(nullptr);
        CLocScoreCreator creator(&score, nullptr);
        creator.BeginPart();
        ASSERT_TRUE(test::RecognizeWholePage(RestPagesDir() + "road-300.tif", creator));
        int rests = 0, arpeggios = 0;
        std::vector<int> multiRests;
        std::map<int, int> dynamics;
        for (CSystem* head : creator.GetLineHeads())
            for (CSystem* m = head; m != nullptr; m = m->GetNextSystem()) {
                if (m != head && creator.IsMeasureFirstInSystem(m))
                    break;
                if (m->GetMultiRest() > 0)
                    multiRests.push_back(m->GetMultiRest());
            }
        test::ForEachPageMeasure(creator, [&](const CMeasure& measure) {
            for (CDurationChunk* d = measure.GetNextStem(nullptr); d != nullptr; d = measure.GetNextStem(d))
                if (const auto* rest = dynamic_cast<CRestChunk*>(d)) {
                    ++rests;
                    if (std::getenv("QN_REST_PAGES_DEBUG")) {
                        const CRect box = rest->GetRecogRectUnion().m_rect;
                        std::cout << "  rest " << static_cast<int>(rest->GetDuration()) << " at " << box.left << ","
                                  << box.top << "-" << box.right << "," << box.bottom << "\n";
                    }
                }
            for (CMeasureChunk* c = measure.GetNextChunk(nullptr, CDynaSymbolChunk::kType); c != nullptr;
                 c = measure.GetNextChunk(c, CDynaSymbolChunk::kType))
                if (const auto* mark = dynamic_cast<const CDynaSymbolChunk*>(c))
                    ++dynamics[mark->GetKind()];
            for (CMeasureChunk* c : measure.GetChunks())
                if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(c))
                    arpeggios += event->GetArpeggio() != nullptr ? 1 : 0;
        });
        std::cout << "road page, setting 522 " << (pedals ? "on" : "off") << ": rests " << rests
                  << "/13, multi-measure rests";
        for (int count : multiRests)
            std::cout << " " << count;
        std::cout << ", dynamics";
        for (const auto& [kind, n] : dynamics)
            std::cout << " kind " << kind << " x" << n;
        std::cout << ", arpeggios " << arpeggios << "\n";
        EXPECT_EQ(rests, 13);
        EXPECT_EQ(multiRests.size(), 1u);
        EXPECT_EQ(arpeggios, 1);
        const std::map<int, int> marks =
            pedals ? std::map<int, int>{{5, 1}, {7, 1}} : std::map<int, int>{};   // p, mf
        EXPECT_EQ(dynamics, marks);
    }
}

} // namespace
} // namespace qn
