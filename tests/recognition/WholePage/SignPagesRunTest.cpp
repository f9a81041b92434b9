// The clefs, keys and time signatures of the engraved sign pages
// (pages/signs, make-sign-pages.py), clean at 300 dpi, noisy and blurred,
// through the program's whole page pass into a page score: every road at
// once, in the order the pass runs them (the clefs, the keys and times by
// projections at each line's start and at the measure starts, then the
// key recognizers and the time search with the networks, their conflicts
// resolved by the managers).  Each line of the page score is matched to
// the truth's stave under it; what its measures and systems hold is
// compared with that stave's signs, in reading order.  The figures are those of docs/recognition-accuracy.md; a test
// fails when one drops by more than a point.
#include "Recognition/Builder/LocScoreCreator.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include "../RunSettings.h"
#include "../SignPagesTruth.h"
#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace qn {
namespace {

using test::SignPageTruth;

// One sign of a line: a clef (kind), a key (count, 1 for flats) or a time
// signature (numerator, denominator; numerator 0 for common and cut time).
using RunSign = std::pair<int, int>;

struct LineSigns
{
    std::vector<RunSign> clefs, keys, times;
    int top = 0, bottom = 0;   // the stave's rows (its staff lines, or its signs' boxes in the truth)
};

// Signs in common, in order (longest common subsequence).
int InOrder(const std::vector<RunSign>& a, const std::vector<RunSign>& b)
{
    std::vector<std::vector<int>> t(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j)
            t[i][j] = a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
    return t[a.size()][b.size()];
}

// The signs of each line of a page score, in reading order: the clefs of
// its measures, the keys that begin in its measures (a first measure
// without one holds no key), the time signatures that begin at its systems.
std::vector<LineSigns> ReadLines(const CLocScoreCreator& creator)
{
    std::vector<LineSigns> lines;
    for (CSystem* head : creator.GetLineHeads()) {
        LineSigns line;
        if (const CMeasure* first = head->GetMeasureRef(0)) {
            line.top = first->GetRecogRect().m_rect.top;
            line.bottom = first->GetRecogRect().m_rect.bottom;
        }
        const CKeySignatureChunk* key = nullptr;
        const CTimeSignatureChunk* time = nullptr;
        for (CSystem* s = head; s != nullptr; s = s->GetNextSystem()) {
            if (s != head && creator.IsMeasureFirstInSystem(s))
                break;
            if (const CTimeSignatureChunk* t = s->GetTimeSignature(); t != nullptr && t != time) {
                time = t;
                // The score holds a common or cut time as its beat over 0.
                line.times.push_back(t->GetDenominator() == 0 ? RunSign{0, t->GetNumerator()}
                                                              : RunSign{t->GetNumerator(), t->GetDenominator()});
            }
            const CMeasure* measure = s->GetMeasureRef(0);
            if (measure == nullptr)
                continue;
            for (const CMeasureChunk* ch = measure->GetFirstChunk(CClefChunk::kType); ch != nullptr;
                 ch = measure->GetNextChunk(ch, CClefChunk::kType))
                line.clefs.push_back({static_cast<int>(static_cast<const CClefChunk*>(ch)->GetClefType()), 0});
            if (const CKeySignatureChunk* k = measure->GetKeySignature(); k != nullptr && k != key) {
                key = k;
                const int count = k->GetAccidentalCount();
                if (count > 0 || !line.keys.empty())
                    line.keys.push_back({count, count > 0 && k->GetAccidentalKind() == 32 ? 1 : 0});
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// The truth's signs of each of the page's lines, in reading order.
std::vector<LineSigns> TruthLines(const SignPageTruth& t)
{
    int staves = 0;
    for (const test::ClefTruth& c : t.clefs)
        staves = std::max(staves, c.stave + 1);
    for (const test::KeyTruth& k : t.keys)
        staves = std::max(staves, k.stave + 1);
    for (const test::TimeTruth& tt : t.times)
        staves = std::max(staves, tt.stave + 1);
    for (const test::KeyAtTruth& k : t.keysAt)
        staves = std::max(staves, k.stave + 1);
    for (const test::TimeAtTruth& tt : t.timesAt)
        staves = std::max(staves, tt.stave + 1);
    std::vector<LineSigns> lines(static_cast<size_t>(staves));
    for (LineSigns& l : lines) {
        l.top = 1 << 20;
        l.bottom = -1;
    }
    auto at = [&](int stave) -> LineSigns* {
        return stave >= 0 && stave < static_cast<int>(lines.size()) ? &lines[static_cast<size_t>(stave)] : nullptr;
    };
    auto extent = [&](int stave, int top, int bottom) {
        if (LineSigns* l = at(stave)) {
            l->top = std::min(l->top, top);
            l->bottom = std::max(l->bottom, bottom);
        }
    };
    for (const test::ClefTruth& c : t.clefs)
        extent(c.stave, c.top, c.bottom);
    for (const test::KeyTruth& k : t.keys)
        extent(k.stave, k.top, k.bottom);
    for (const test::TimeTruth& tt : t.times)
        extent(tt.stave, tt.top, tt.bottom);
    for (const test::KeyAtTruth& k : t.keysAt)
        extent(k.stave, k.top, k.bottom);
    for (const test::TimeAtTruth& tt : t.timesAt)
        extent(tt.stave, tt.top, tt.bottom);
    std::vector<test::ClefTruth> clefs = t.clefs;
    std::sort(clefs.begin(), clefs.end(), [](const test::ClefTruth& a, const test::ClefTruth& b) {
        return std::tie(a.stave, a.left) < std::tie(b.stave, b.left);
    });
    for (const test::ClefTruth& c : clefs)
        if (LineSigns* l = at(c.stave))
            l->clefs.push_back({c.kind, 0});
    // The start clefs of the key and time pages come with their keys and
    // times.
    auto startClef = [&](int stave, int clef) {
        if (LineSigns* l = at(stave); l != nullptr && l->clefs.empty())
            l->clefs.push_back({clef, 0});
    };
    for (const test::KeyTruth& k : t.keys) {
        startClef(k.stave, k.clef);
        if (LineSigns* l = at(k.stave))
            l->keys.push_back({k.count, k.flats != 0 ? 1 : 0});
    }
    for (const test::TimeTruth& tt : t.times) {
        startClef(tt.stave, tt.clef);
        if (LineSigns* l = at(tt.stave))
            l->times.push_back({tt.numerator, tt.denominator});
    }
    std::vector<test::KeyAtTruth> keysAt = t.keysAt;
    std::sort(keysAt.begin(), keysAt.end(), [](const test::KeyAtTruth& a, const test::KeyAtTruth& b) {
        return std::tie(a.stave, a.change) < std::tie(b.stave, b.change);
    });
    for (const test::KeyAtTruth& k : keysAt) {
        startClef(k.stave, k.clef);
        if (LineSigns* l = at(k.stave); l != nullptr && k.change == 0)
            l->keys.push_back({k.count, k.flats != 0 ? 1 : 0});
    }
    // A cancellation leaves the key after it, or no key.
    for (const test::CancelTruth& c : t.cancels) {
        LineSigns* l = at(c.stave);
        if (l == nullptr)
            continue;
        RunSign after{0, 0};
        for (const test::KeyAtTruth& k : t.keysAt)
            if (k.stave == c.stave && k.change == 1)
                after = {k.count, k.flats != 0 ? 1 : 0};
        l->keys.push_back(after);
    }
    std::vector<test::TimeAtTruth> timesAt = t.timesAt;
    std::sort(timesAt.begin(), timesAt.end(), [](const test::TimeAtTruth& a, const test::TimeAtTruth& b) {
        return std::tie(a.stave, a.change) < std::tie(b.stave, b.change);
    });
    for (const test::TimeAtTruth& tt : timesAt) {
        startClef(tt.stave, tt.clef);
        if (LineSigns* l = at(tt.stave))
            l->times.push_back({tt.numerator, tt.denominator});
    }
    // Without a time signature of its own a page begins in 4/4, which
    // LilyPond draws as common time on the first line.
    if (t.times.empty() && t.timesAt.empty() && !lines.empty())
        lines[0].times.push_back({0, 4});
    return lines;
}

// The truth's stave that a line of the page score holds: the one whose
// signs' middle lies within the line's stave, give or take a staff height.
int StaveOfLine(const LineSigns& line, const std::vector<LineSigns>& truth)
{
    const int height = line.bottom - line.top;
    int best = -1, distance = 1 << 20;
    for (size_t k = 0; k < truth.size(); ++k) {
        if (truth[k].bottom < truth[k].top)
            continue;
        const int mid = (truth[k].top + truth[k].bottom) / 2;
        const int d = std::abs(mid - (line.top + line.bottom) / 2);
        if (d < distance && mid >= line.top - height && mid <= line.bottom + height) {
            distance = d;
            best = static_cast<int>(k);
        }
    }
    return best;
}

struct Count
{
    int right = 0, all = 0, wrong = 0;
    void Add(const std::vector<RunSign>& truth, const std::vector<RunSign>& found)
    {
        const int n = InOrder(truth, found);
        right += n;
        all += static_cast<int>(truth.size());
        wrong += static_cast<int>(found.size()) - n;
    }
    int Percent() const { return all > 0 ? (100 * right + all / 2) / all : 100; }
};

struct Figures
{
    Count clefs, keys, times;
    int lines = 0, staves = 0;
};

std::string Text(const std::vector<RunSign>& signs)
{
    std::string s;
    for (const RunSign& g : signs)
        s += " " + std::to_string(g.first) + "/" + std::to_string(g.second);
    return s.empty() ? " -" : s;
}

Figures RunSignPage(const SignPageTruth& t)
{
    Figures f;
    test::PageScoreRun run(test::SignPagesDir() + t.file);
    if (!run.recognized)
        return f;
    const std::vector<LineSigns> found = ReadLines(*run.creator);
    const std::vector<LineSigns> truth = TruthLines(t);
    f.lines = static_cast<int>(found.size());
    f.staves = static_cast<int>(truth.size());
    std::vector<int> lineOf(truth.size(), -1);
    for (size_t i = 0; i < found.size(); ++i) {
        const int k = StaveOfLine(found[i], truth);
        if (k >= 0 && lineOf[static_cast<size_t>(k)] < 0)
            lineOf[static_cast<size_t>(k)] = static_cast<int>(i);
    }
    std::string log;
    const LineSigns none;
    for (size_t k = 0; k < truth.size(); ++k) {
        const LineSigns& want = truth[k];
        const LineSigns& got = lineOf[k] >= 0 ? found[static_cast<size_t>(lineOf[k])] : none;
        f.clefs.Add(want.clefs, got.clefs);
        f.keys.Add(want.keys, got.keys);
        f.times.Add(want.times, got.times);
        if (want.clefs != got.clefs || want.keys != got.keys || want.times != got.times)
            log += "  stave " + std::to_string(k) + " (line " + std::to_string(lineOf[k]) + "): clefs" +
                   Text(want.clefs) + " ->" + Text(got.clefs) + "; keys" + Text(want.keys) + " ->" + Text(got.keys) +
                   "; times" + Text(want.times) + " ->" + Text(got.times) + "\n";
    }
    // Lines of no stave of the truth: what they hold is wrong.
    for (size_t i = 0; i < found.size(); ++i)
        if (std::find(lineOf.begin(), lineOf.end(), static_cast<int>(i)) == lineOf.end()) {
            f.clefs.wrong += static_cast<int>(found[i].clefs.size());
            f.keys.wrong += static_cast<int>(found[i].keys.size());
            f.times.wrong += static_cast<int>(found[i].times.size());
            log += "  line " + std::to_string(i) + " of no stave (rows " + std::to_string(found[i].top) + " to " +
                   std::to_string(found[i].bottom) + "): clefs" + Text(found[i].clefs) + "; keys" +
                   Text(found[i].keys) + "; times" + Text(found[i].times) + "\n";
        }
    std::printf("%s: lines %d; clefs %d/%d, %d wrong; keys %d/%d, %d wrong; times %d/%d, %d wrong\n%s",
                t.file.c_str(), f.lines, f.clefs.right, f.clefs.all, f.clefs.wrong, f.keys.right, f.keys.all,
                f.keys.wrong, f.times.right, f.times.all, f.times.wrong, log.c_str());
    return f;
}

// Signs right of the truth's and signs the truth does not hold, per page
// and copy; the percentages of docs/recognition-accuracy.md.
struct SignGoal
{
    const char* page;
    const char* kind;
    int clefs, keys, times;   // right of the truth's
    int wrong;                // clefs, keys and times not in the truth
};

const SignGoal kSignGoals[] = {
    {"clefs-", "clean", 19, 0, 1, 0},       {"clefs-", "noise", 18, 0, 0, 0},       {"clefs-", "blur", 19, 0, 1, 0},
    {"clefchanges", "clean", 24, 0, 1, 0},  {"clefchanges", "noise", 23, 0, 0, 0},  {"clefchanges", "blur", 24, 0, 1, 0},
    {"outerclefs", "clean", 23, 0, 1, 0},   {"outerclefs", "noise", 22, 0, 1, 0},   {"outerclefs", "blur", 23, 0, 1, 0},
    {"keys-", "clean", 12, 12, 1, 0},       {"keys-", "noise", 12, 12, 0, 0},       {"keys-", "blur", 12, 12, 1, 0},
    {"cancels", "clean", 12, 24, 1, 0},     {"cancels", "noise", 12, 24, 0, 1},     {"cancels", "blur", 12, 24, 1, 0},
    {"allkeys", "clean", 51, 51, 4, 0},     {"allkeys", "noise", 51, 50, 2, 0},     {"allkeys", "blur", 51, 51, 4, 0},
    {"times", "clean", 12, 0, 12, 0},       {"times", "noise", 12, 0, 12, 0},       {"times", "blur", 12, 0, 12, 0},
    {"timechanges", "clean", 12, 0, 24, 0}, {"timechanges", "noise", 12, 0, 24, 0}, {"timechanges", "blur", 12, 0, 24, 0},
};

class SignPagesRun : public ::testing::TestWithParam<const char*>
{
};

TEST_P(SignPagesRun, TheClefsKeysAndTimesOfEveryStaveThroughThePagePass)
{
    test::RunSettings settings;
    const std::string name = GetParam();
    std::map<std::string, Figures> total;
    int pages = 0;
    for (const SignPageTruth& t : test::ReadSignTruth()) {
        if (!t.Named(name) || (name == "times" && t.Named("timechanges")))
            continue;
        ++pages;
        const Figures f = RunSignPage(t);
        EXPECT_EQ(f.lines, f.staves) << t.file;
        Figures& s = total[t.kind];
        for (auto [sum, one] : {std::pair{&s.clefs, &f.clefs}, {&s.keys, &f.keys}, {&s.times, &f.times}}) {
            sum->right += one->right;
            sum->all += one->all;
            sum->wrong += one->wrong;
        }
    }
    EXPECT_EQ(pages, name == "allkeys" ? 12 : 3);
    for (const SignGoal& g : kSignGoals) {
        if (name != g.page)
            continue;
        const Figures& s = total[g.kind];
        std::printf("%s %s: clefs %d/%d (%d %%), keys %d/%d (%d %%), times %d/%d (%d %%); wrong: clefs %d, keys %d, "
                    "times %d\n",
                    g.page, g.kind, s.clefs.right, s.clefs.all, s.clefs.Percent(), s.keys.right, s.keys.all,
                    s.keys.Percent(), s.times.right, s.times.all, s.times.Percent(), s.clefs.wrong, s.keys.wrong,
                    s.times.wrong);
        // Each at most a point below its figure.
        EXPECT_GE(100 * s.clefs.right, 100 * g.clefs - s.clefs.all) << g.page << " " << g.kind;
        EXPECT_GE(100 * s.keys.right, 100 * g.keys - s.keys.all) << g.page << " " << g.kind;
        EXPECT_GE(100 * s.times.right, 100 * g.times - s.times.all) << g.page << " " << g.kind;
        EXPECT_LE(s.clefs.wrong + s.keys.wrong + s.times.wrong, g.wrong) << g.page << " " << g.kind;
    }
}

INSTANTIATE_TEST_SUITE_P(SignPages, SignPagesRun,
                         ::testing::Values("clefs-", "clefchanges", "outerclefs", "keys-", "cancels", "allkeys",
                                           "times", "timechanges"));

} // namespace
} // namespace qn
