// Key signatures by column profiles: the key orders per clef, the search
// right of the clef on the engraved key pages (and its refusals: no clef,
// clefs an octave up or down, a time signature where the key would be), the
// naturals that cancel a key at a measure start, and the time-signature
// check the search asks.

#include "../AccidentalDrawing.h"
#include "../LocTestSupport.h"
#include "../NoteFixtures.h"
#include "../RecognizerPageImage.h"
#include "../SignPagesTruth.h"
#include "../StaffTestSupport.h"

#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Page/LocMgrKeySign.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Signs/KeyOrders.h"
#include "Recognition/Staff/PageStructureRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::SignPageTruth;

std::vector<int> Positions(const unsigned char* order)
{
    std::vector<int> p;
    if (order != nullptr)
        for (int i = 0; i < 7; ++i)
            p.push_back(KeyCodePosition(order[i]));
    return p;
}

TEST(KeyProjections, KeyOrdersPerClefCode)
{
    struct Row
    {
        int clef;
        std::vector<int> sharps, flats;   // empty: no search
    } rows[] = {
        {0, {}, {}},
        {1, {8, 5, 9, 6, 3, 7, 4}, {4, 7, 3, 6, 2, 5, 1}},
        {7, {8, 5, 9, 6, 3, 7, 4}, {4, 7, 3, 6, 2, 5, 1}},   // treble an octave lower
        {6, {8, 5, 9, 6, 3, 7, 4}, {4, 7, 3, 6, 2, 5, 1}},   // an octave higher
        {2, {6, 3, 7, 4, 1, 5, 2}, {2, 5, 1, 4, 0, 3, -1}},
        {8, {6, 3, 7, 4, 1, 5, 2}, {2, 5, 1, 4, 0, 3, -1}},
        {9, {6, 3, 7, 4, 1, 5, 2}, {2, 5, 1, 4, 0, 3, -1}},  // bass an octave lower
        {3, {5, 2, 6, 3, 7, 4, 8}, {1, 4, 0, 3, 6, 9, 5}},
        {4, {7, 4, 8, 5, 9, 6, 3}, {3, 6, 2, 5, 1, 4, 0}},
        {5, {2, 6, 3, 7, 4, 8, 5}, {5, 8, 4, 7, 3, 6, 2}},
        {10, {}, {}},
        {11, {}, {}},
        {12, {3, 7, 4, 8, 5, 2, 6}, {6, 2, 5, 1, 4, 0, 3}},   // soprano
        {13, {4, 8, 5, 2, 6, 3, 7}, {7, 3, 6, 2, 5, 1, 4}},   // F clef on the middle line
        {14, {4, 8, 5, 2, 6, 3, 7}, {7, 3, 6, 2, 5, 1, 4}},   // C clef on the top line
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Positions(KeyOrderOf(r.clef, false)), r.sharps) << r.clef;
        EXPECT_EQ(Positions(KeyOrderOf(r.clef, true)), r.flats) << r.clef;
    }
    EXPECT_EQ(treble_flats[6], 0x81) << "the seventh flat in the lowest space";
    EXPECT_EQ(bass_flats[6], 0x7f) << "and in the space below the stave";
}

TEST(KeyProjections, SharpsOrFlatsWhenTheSearchFindsBoth)
{
    struct Row
    {
        const char* what;
        int sharps, sharpLeft, flats, flatLeft, key;
    } rows[] = {
        {"nothing found", 0, 100, 0, 100, 0},
        {"sharps alone", 2, 100, 0, 100, 0x102},
        {"a flat alone", 0, 100, 1, 100, 0x201},
        {"one flat against two sharps at the same place: the sharps", 2, 100, 1, 100, 0x102},
        {"the flat u further left", 2, 100, 1, 96, 0x201},
        {"the flat less than u further left", 2, 100, 1, 97, 0x102},
        {"two flats against one sharp right of them", 1, 120, 2, 100, 0x202},
        {"equal counts at the same place: the sharps", 3, 100, 3, 100, 0x103},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ChooseSharpsOrFlats(r.sharps, r.sharpLeft, r.flats, r.flatLeft, 4), r.key) << r.what;
}

// The staff-line thickness of every stave, as the barline detection
// stores it: the ink most columns of the stave hold (the five lines alone),
// a fifth of it.
void MeasureLineThickness(CRecogRoutines& c)
{
    for (int k = 0; k < c.pageDescr->staveCount; ++k) {
        StaveDescr& s = c.pageDescr->staves[k];
        const int top = s.cuts[0].lineY[0] - 2, bottom = s.cuts[0].lineY[4] + 3;
        std::map<int, int> counts;
        for (int x = s.startX; x < s.endX; ++x)
            ++counts[noteimage::ColumnBlack(c.crle, x, top, bottom)];
        int most = 0;
        for (const auto& [ink, n] : counts)
            if (ink > 0 && n > counts[most])
                most = ink;
        s.lineThickness = std::max(most / 5, 1);
    }
}

// A page through the staff detection, with the slot right of each clef:
// the clef ends where the ink before `left` does (staff lines only after
// it).
struct SearchPage
{
    bool Load(const std::string& file, int dpi)
    {
        if (!test::LoadStructuredPage(c, test::SignPagesDir() + file, dpi))
            return false;
        MeasureLineThickness(c);
        return true;
    }
    bool Load(const IMGSTRUCT* image, int dpi)
    {
        if (RunPageStructure(c, image, dpi) != PageStructureResult::Done)
            return false;
        c.locPage.Clear();
        MeasureLineThickness(c);
        return true;
    }
    // FindKeySign at the start of stave k under the clef code; the slots
    // in `places` (places[0] the clef's area).
    int Find(int k, int clef, int keyLeft, int top, int bottom, QNRECT places[8])
    {
        const StaveDescr& stave = c.pageDescr->staves[k];
        int clefEnd = keyLeft - 1;
        while (clefEnd > stave.startX && noteimage::ColumnBlack(c.crle, clefEnd, top, bottom) <= 6)
            --clefEnd;
        std::fill(places, places + 8, QNRECT{});
        places[0] = QNRECT{static_cast<short>(stave.startX), static_cast<short>(stave.cuts[0].lineY[0]),
                           static_cast<short>(clefEnd + 1), static_cast<short>(stave.cuts[0].lineY[4])};
        c.pageDescr->currentStave = static_cast<short>(k);
        StaveDescr* triple[3] = {nullptr, &c.pageDescr->staves[k], nullptr};
        return c.FindKeySign(1, clef, places, triple, nullptr);
    }
    CRecogRoutines c{nullptr};
};

struct KeyCase
{
    int stave, clef, flats, count, left, top, right, bottom;
};

// Every key at a line start of the pages whose files start with one of
// the names.
std::map<std::string, std::pair<SignPageTruth, std::vector<KeyCase>>> KeyCases(const std::vector<std::string>& names)
{
    std::map<std::string, std::pair<SignPageTruth, std::vector<KeyCase>>> out;
    for (const SignPageTruth& p : test::ReadSignTruth()) {
        if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return p.Named(n); }))
            continue;
        std::vector<KeyCase> cases;
        for (const test::KeyTruth& k : p.keys)
            cases.push_back({k.stave, k.clef, k.flats, k.count, k.left, k.top, k.right, k.bottom});
        for (const test::KeyAtTruth& k : p.keysAt)
            if (k.change == 0)
                cases.push_back({k.stave, k.clef, k.flats, k.count, k.left, k.top, k.right, k.bottom});
        if (!cases.empty())
            out[p.file] = {p, cases};
    }
    return out;
}

// pages/signs/keys-*.tif and cancels-*.tif (make-sign-pages.py): 24 keys
// at line starts, 0 to 7 sharps and flats under treble, bass, alto and
// tenor clefs.  A key is right when the search gives its kind and count
// and its first accidental lies in the key's columns.  Figures in
// docs/recognition-accuracy.md; a test fails when one drops by more than a
// point.
TEST(KeyProjections, TheKeySignaturesAtTheLineStartsOfTheEngravedPages)
{
    const auto cases = KeyCases({"keys-", "cancels-"});
    ASSERT_EQ(cases.size(), 6u);
    std::map<std::string, int> right, total;
    const std::map<std::string, int> goal = {{"clean", 24}, {"noise", 24}, {"blur", 24}};
    for (const auto& [file, entry] : cases) {
        const SignPageTruth& p = entry.first;
        SearchPage page;
        ASSERT_TRUE(page.Load(file, p.dpi)) << file;
        std::string log;
        int ok = 0;
        for (const KeyCase& k : entry.second) {
            QNRECT places[8];
            const int s = page.Find(k.stave, k.clef, k.left, k.top, k.bottom, places);
            const bool good = (s & 0xff) == k.count && (s >> 9 & 1) == k.flats && (s & 0x300) != 0x300 &&
                              places[0].left < k.right && places[0].right > k.left;
            ok += good ? 1 : 0;
            char line[160];
            std::snprintf(line, sizeof line, "  stave %d clef %d: %d %s, found %d %s at %d%s\n", k.stave, k.clef, k.count,
                          k.flats ? "flats" : "sharps", s & 0xff, s & 0x200 ? "flats" : "sharps", places[0].left,
                          good ? "" : "  wrong");
            log += line;
        }
        std::printf("%s: %d of %zu keys right\n%s", file.c_str(), ok, entry.second.size(), log.c_str());
        right[p.kind] += ok;
        total[p.kind] += static_cast<int>(entry.second.size());
    }
    for (const auto& [kind, n] : right) {
        std::printf("%s: %d of %d\n", kind.c_str(), n, total[kind]);
        EXPECT_GE(n, goal.at(kind)) << kind;
    }
}

// pages/signs/allkeys1-4 (make-sign-pages.py): the keys of one to seven
// sharps and flats the pages above lack, one at each line start: 37 under
// the treble, bass, alto and tenor clefs, 14 under the soprano clef (its C
// on the bottom line), walked along the soprano's own order.  Figures in
// docs/recognition-accuracy.md; a test fails when one drops by more than a
// point.
TEST(KeyProjections, EveryKeyOfOneToSevenAccidentalsAtTheLineStarts)
{
    const auto cases = KeyCases({"allkeys"});
    ASSERT_EQ(cases.size(), 12u);
    std::map<std::string, int> right, total, soprano;
    const std::map<std::string, int> goal = {{"clean", 37}, {"noise", 36}, {"blur", 37}};
    const std::map<std::string, int> sopranoGoal = {{"clean", 13}, {"noise", 14}, {"blur", 14}};
    for (const auto& [file, entry] : cases) {
        const SignPageTruth& p = entry.first;
        SearchPage page;
        ASSERT_TRUE(page.Load(file, p.dpi)) << file;
        std::string log;
        for (const KeyCase& k : entry.second) {
            QNRECT places[8];
            const int s = page.Find(k.stave, k.clef, k.left, k.top, k.bottom, places);
            const bool good = (s & 0xff) == k.count && (s >> 9 & 1) == k.flats && (s & 0x300) != 0x300 &&
                              places[0].left < k.right && places[0].right > k.left;
            if (k.clef == test::kTruthSopranoClef) {
                soprano[p.kind] += good ? 1 : 0;
            } else {
                right[p.kind] += good ? 1 : 0;
                ++total[p.kind];
            }
            char line[160];
            std::snprintf(line, sizeof line, "  stave %d clef %d: %d %s, found %d %s at %d%s\n", k.stave, k.clef, k.count,
                          k.flats ? "flats" : "sharps", s & 0xff, s & 0x200 ? "flats" : "sharps", places[0].left,
                          good ? "" : "  wrong");
            log += line;
        }
        std::printf("%s\n%s", file.c_str(), log.c_str());
    }
    for (const auto& [kind, n] : goal) {
        std::printf("%s: %d of %d, soprano keys %d of 14\n", kind.c_str(), right[kind], total[kind], soprano[kind]);
        EXPECT_EQ(total[kind], 37) << kind;
        EXPECT_GE(right[kind], n) << kind;
        EXPECT_GE(soprano[kind], sopranoGoal.at(kind)) << kind;
    }
}

// Seven flats as engraved (pages/signs/allkeys*-300.tif): the seventh,
// F flat, stands in the lowest space under the treble clef and in the
// space below the stave under the bass clef, the octave below the C flat
// before it.  Looked for an octave higher, it is never found and seven
// flats read as six.
TEST(KeyProjections, TheSeventhFlatStandsBelowTheSixth)
{
    int seen = 0;
    for (const auto& [file, entry] : KeyCases({"allkeys"})) {
        if (entry.first.kind != "clean")
            continue;
        SearchPage page;
        ASSERT_TRUE(page.Load(file, entry.first.dpi)) << file;
        for (const KeyCase& k : entry.second) {
            if (k.flats == 0 || k.count != 7 || (k.clef != 1 && k.clef != 2))
                continue;
            ++seen;
            QNRECT places[8];
            const int s = page.Find(k.stave, k.clef, k.left, k.top, k.bottom, places);
            EXPECT_EQ(s, 0x200 | 7) << file << " stave " << k.stave << " clef " << k.clef;
        }
    }
    EXPECT_EQ(seen, 2);
}

// Drawn sharps right of a clef ending at x = 70 on a stave of line
// distance 20 (top line y = 100, bottom line 180; position p at y = 180 -
// 10 p).  Under a C clef a sharp missing at its position is looked for once
// more an octave off, unless its position is 3 to 5; under the treble and
// bass clefs never.
TEST(KeyProjections, UnderACClefAnAccidentalIsTriedAnOctaveOff)
{
    struct Row
    {
        const char* what;
        int clef;
        std::vector<std::pair<int, int>> sharps;   // centre column, position
        int result;
    } rows[] = {
        {"C on the third line, F in the top space", 4, {{100, 7}, {125, 4}}, 0x100 | 2},
        {"C on the third line, F an octave lower on the bottom line", 4, {{100, 0}, {125, 4}}, 0x100 | 2},
        {"C on the second line, F on the fourth line", 3, {{100, 5}}, 0x100 | 1},
        {"C on the second line, F an octave lower: no second try", 3, {{100, -2}}, 0},
        {"treble, F on the top line", 1, {{100, 8}}, 0x100 | 1},
        {"treble, F an octave lower: no second try", 1, {{100, 1}}, 0},
    };
    for (const Row& r : rows) {
        test::NotePage::Options o;
        o.width = 400;
        o.height = 300;
        o.x0 = 20;
        o.x1 = 380;
        test::NotePage page(o, [&](test::NoteDrawing& d) {
            for (const auto& [x, p] : r.sharps)
                test::DrawSharp(d, x, 180 - 10 * p);
        });
        CRecogRoutines& c = page.routines();
        PageDescr& pd = *c.pageDescr;
        pd.currentStave = 0;
        StaveDescr* triple[3] = {nullptr, &pd.staves[0], nullptr};
        QNRECT places[8] = {QNRECT{20, 100, 70, 180}};
        const int found = c.FindKeySign(1, r.clef, places, triple, nullptr);
        EXPECT_EQ(found, r.result) << r.what;
        if (found != 0)
            EXPECT_LE(std::abs((places[0].left + places[0].right) / 2 - r.sharps[0].first), 3) << r.what;
    }
}

// A stave whose lines coincide, or run upside down, finds no key and no
// cancelling naturals, whatever ink stands there.
TEST(KeyProjections, DegenerateStavesFindNothing)
{
    for (int spacing : {0, -20}) {
        test::NotePage::Options o;
        o.width = 400;
        o.height = 300;
        test::NotePage page(o, [](test::NoteDrawing& d) {
            test::DrawSharp(d, 100, 130);
            test::DrawNatural(d, 160, 130);
            test::DrawNatural(d, 180, 140);
        });
        CRecogRoutines& c = page.routines();
        PageDescr& pd = *c.pageDescr;
        StaveDescr& s = pd.staves[0];
        for (int i = 0; i < s.cutCount; ++i)
            for (int l = 0; l < 5; ++l)
                s.cuts[i].lineY[l] = 140 + l * spacing;
        pd.currentStave = 0;
        StaveDescr* triple[3] = {nullptr, &s, nullptr};
        QNRECT places[8] = {QNRECT{20, 100, 70, 180}};
        EXPECT_EQ(c.FindKeySign(1, 1, places, triple, nullptr), 0) << spacing;
        EXPECT_EQ(c.FindKeySign(0, 4, places, triple, nullptr), 0) << spacing;
        std::vector<short> sticks = c.StrokeList(140, 200, 90, 190, 20);
        short* traces[11] = {sticks.data()};
        QNRECT rect{140, 100, 140, 180};
        EXPECT_EQ(c.FindBackKey(1, 0x102, &rect, triple, traces), 0) << spacing;
        static short clef[100], key[100], time[100];
        static QNRECT rects[100][9];
        clef[0] = 1;
        key[0] = 0x102;
        EXPECT_EQ(c.GetSgnClfChange(0, 140, clef, key, time, rects, triple, nullptr), 0) << spacing;
    }
}

// Paper over r (1 bits are ink).
void Erase(IMGSTRUCT* image, int left, int top, int right, int bottom)
{
    for (int y = top; y < bottom; ++y) {
        unsigned char* row = GetImgLine(image, y);
        for (int x = left; x < right; ++x)
            row[x >> 3] &= static_cast<unsigned char>(~(0x80 >> (x & 7)));
    }
}

TEST(KeyProjections, RefusalsAndASingleAccidental)
{
    const auto cases = KeyCases({"keys-"});
    ASSERT_TRUE(cases.count("keys-300.tif"));
    const KeyCase k = cases.at("keys-300.tif").second[0];   // two sharps under the treble clef
    ASSERT_EQ(k.count, 2);
    SearchPage page;
    ASSERT_TRUE(page.Load("keys-300.tif", 300));
    QNRECT places[8];
    const int treble = page.Find(k.stave, 1, k.left, k.top, k.bottom, places);
    const int bass = page.Find(k.stave, 2, k.left, k.top, k.bottom, places);
    struct Row
    {
        const char* what;
        int clef, result;
    } rows[] = {
        {"no clef", 0, 0},
        {"treble an octave higher: the treble's tables", 6, treble},
        {"treble an octave lower: the treble's tables", 7, treble},
        {"bass an octave higher: the bass tables", 8, bass},
        {"bass an octave lower: the bass tables", 9, bass},
    };
    for (const Row& r : rows)
        EXPECT_EQ(page.Find(k.stave, r.clef, k.left, k.top, k.bottom, places), r.result) << r.what;

    // The second sharp papered over: one sharp is a key here.
    if (treble == (0x100 | 2)) {
        IMGSTRUCT* image = LoadImg((test::SignPagesDir() + "keys-300.tif").c_str());
        ASSERT_NE(image, nullptr);
        QNRECT found[8];
        page.Find(k.stave, 1, k.left, k.top, k.bottom, found);
        Erase(image, found[1].left - 1, k.top - 2, k.right + 2, k.bottom + 2);
        SearchPage one;
        ASSERT_TRUE(one.Load(image, 300));
        FreeImg(image);
        EXPECT_EQ(one.Find(k.stave, 1, k.left, k.top, k.bottom, found), 0x100 | 1);
    } else {
        ADD_FAILURE() << "the two sharps are not found: " << treble;
    }
}

// The time page: a time signature right after each clef and no key; the
// search finds no key there.
TEST(KeyProjections, ATimeSignatureAfterTheClefIsNoKey)
{
    for (const SignPageTruth& p : test::ReadSignTruth()) {
        if (p.times.empty())
            continue;
        SearchPage page;
        ASSERT_TRUE(page.Load(p.file, p.dpi)) << p.file;
        int keys = 0;
        for (const test::TimeTruth& t : p.times) {
            QNRECT places[8];
            const int s = page.Find(t.stave, t.clef, t.left, t.top, t.bottom, places);
            keys += s != 0 ? 1 : 0;
            if (s != 0)
                std::printf("%s stave %d: %d %s\n", p.file.c_str(), t.stave, s & 0xff, s & 0x200 ? "flats" : "sharps");
        }
        EXPECT_EQ(keys, 0) << p.file;
    }
}

// pages/signs/cancels-300.tif: the naturals of a key change right of a
// measure's start, against the key before them.
TEST(KeyProjections, NaturalsCancellingTheKeyAtAMeasureStart)
{
    const auto all = test::ReadSignTruth();
    const auto page = std::find_if(all.begin(), all.end(), [](const SignPageTruth& p) { return p.file == "cancels-300.tif"; });
    ASSERT_NE(page, all.end());
    struct Row
    {
        const char* what;
        int stave, clef, key;   // the key before the naturals
        bool eraseSecond;
        int result;
    } rows[] = {
        {"two sharps cancelled", 0, 1, 0x100 | 2, false, 2},
        {"three sharps cancelled", 1, 1, 0x100 | 3, false, 3},
        {"three flats cancelled", 2, 1, 0x200 | 3, false, 3},
        {"the last two of four sharps", 3, 2, 0x100 | 4, false, 2},
        {"the last two of four, the second not there: half is not enough", 3, 2, 0x100 | 4, true, 0},
        {"a natural on no position of the key", 3, 2, 0x100 | 2, false, 0},
        {"no key before them", 0, 1, 0x100, false, 0},
        {"two flats cancelled under the bass clef", 4, 2, 0x200 | 2, false, 2},
        {"five sharps", 8, 1, 0x100 | 5, false, 5},
    };
    for (const Row& r : rows) {
        const test::CancelTruth* cancel = nullptr;
        for (const test::CancelTruth& c : page->cancels)
            if (c.stave == r.stave)
                cancel = &c;
        ASSERT_NE(cancel, nullptr) << r.what;
        IMGSTRUCT* copy = LoadImg((test::SignPagesDir() + page->file).c_str());
        ASSERT_NE(copy, nullptr);
        CRecogRoutines c(nullptr);
        if (r.eraseSecond) {
            // Paper over the naturals after the first one.
            CRecogRoutines probe(nullptr);
            ASSERT_EQ(RunPageStructure(probe, copy, 300), PageStructureResult::Done);
            const StaveDescr& s = probe.pageDescr->staves[r.stave];
            const int S = s.cuts[0].lineY[4] - s.cuts[0].lineY[0];
            const std::vector<short> sticks =
                probe.StrokeList(cancel->left - 2, cancel->right + 2, cancel->top - 4, cancel->bottom + 4, S / 3);
            ASSERT_GE(sticks[0], 4 + 4 * 4) << r.what;
            Erase(copy, sticks[12] - 1, cancel->top - 4, cancel->right + 2, cancel->bottom + 4);
        }
        ASSERT_EQ(RunPageStructure(c, copy, 300), PageStructureResult::Done) << r.what;
        FreeImg(copy);
        c.locPage.Clear();
        MeasureLineThickness(c);
        const StaveDescr& s = c.pageDescr->staves[r.stave];
        const int S = s.cuts[0].lineY[4] - s.cuts[0].lineY[0];
        std::vector<short> sticks =
            c.StrokeList(cancel->left - 2, cancel->right + 2, cancel->top - 4, cancel->bottom + 4, S / 3);
        sticks.resize(sticks.size() + 64, 0);
        const std::vector<short> before = sticks;
        short* traces[11] = {sticks.data()};
        StaveDescr* triple[3] = {nullptr, &c.pageDescr->staves[r.stave], nullptr};
        c.pageDescr->currentStave = static_cast<short>(r.stave);
        QNRECT rect{static_cast<short>(cancel->left - 4), static_cast<short>(s.cuts[0].lineY[0]),
                    static_cast<short>(cancel->left - 4), static_cast<short>(s.cuts[0].lineY[4])};
        const int n = c.FindBackKey(r.clef, r.key, &rect, triple, traces);
        EXPECT_EQ(n, r.result) << r.what;
        if (n > 0) {
            EXPECT_LE(std::abs(rect.left - cancel->left), 3) << r.what;
            EXPECT_GT(rect.right, cancel->left) << r.what;
        }
        EXPECT_EQ(sticks, before) << r.what << ": the stick list stays as it was";
    }
}

TEST(SignChanges, WhichNaturalsAndKeysChangeTheKey)
{
    struct Row
    {
        const char* what;
        int old, key, naturals;
        bool recorded;
    } rows[] = {
        {"two sharps cancelled, no key after them", 0x102, 0, 2, true},
        {"four sharps, two cancelled, two stay", 0x104, 0x102, 2, true},
        {"three sharps, then one sharp and two naturals", 0x103, 0x101, 2, true},
        {"three sharps cancelled, a flat after them", 0x103, 0x201, 3, true},
        {"three sharps, two naturals, a flat", 0x103, 0x201, 2, false},
        {"more sharps without naturals", 0x102, 0x104, 0, true},
        {"fewer sharps without naturals", 0x104, 0x102, 0, false},
        {"a key after none", 0, 0x203, 0, true},
        {"flats after sharps without naturals", 0x102, 0x202, 0, false},
        {"nothing", 0x102, 0, 0, false},
        {"a key after naturals alone", -2, 0x101, 0, true},
        {"more naturals than sharps", 0x102, 0x101, 3, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CRecogRoutines::KeyChangeRecorded(r.old, r.key, r.naturals), r.recorded) << r.what;
}

// pages/signs/cancels-300.tif: the measure start before each key change,
// with the stave's clef and the key of its line start.
TEST(SignChanges, KeyChangesWithCancellingNaturalsAtAMeasureStart)
{
    const auto all = test::ReadSignTruth();
    const auto page =
        std::find_if(all.begin(), all.end(), [](const SignPageTruth& p) { return p.file == "cancels-300.tif"; });
    ASSERT_NE(page, all.end());
    int right = 0;
    std::string log;
    for (const test::CancelTruth& cancel : page->cancels) {
        int old = 0, change = 0;
        for (const test::KeyAtTruth& k : page->keysAt)
            if (k.stave == cancel.stave)
                (k.change == 0 ? old : change) = (k.flats ? 0x200 : 0x100) | k.count;
        // The key the naturals leave: the new one, or naturals alone.
        const int want = change != 0 ? change : -cancel.naturals;
        SearchPage p;
        ASSERT_TRUE(p.Load(page->file, page->dpi));
        CRecogRoutines& c = p.c;
        // The stave's trace buffers as the page pass has them: the sticks
        // of the measure start are read from the page.
        std::vector<short> profile(static_cast<size_t>(c.pageHeader.width + 64), 0);
        short* traces[11] = {};
        traces[5] = profile.data();
        StaveDescr* triple[3] = {nullptr, &c.pageDescr->staves[cancel.stave], nullptr};
        c.pageDescr->currentStave = static_cast<short>(cancel.stave);
        static short clef[100], key[100], time[100];
        static QNRECT rects[100][9];
        clef[cancel.stave] = static_cast<short>(cancel.clef);
        key[cancel.stave] = static_cast<short>(old);
        time[cancel.stave] = 0;
        const int found = c.GetSgnClfChange(cancel.stave, cancel.left - 3, clef, key, time, rects, triple, traces);
        // The time-signature entry of this measure column, as the page pass
        // makes it after its pass over the measure starts: the search again
        // right of the key, the vote and the check of a voted symbol.  The
        // natural of the first note after a key change reads as a C to the
        // search; the check of common time refuses it.
        const int searched = time[cancel.stave];
        c.TimeSign2ENF(triple, traces, rects, key, time, c.pageDescr);
        const int entered = c.locPage.m_mgrTimeSign.GetSymbolCount();
        // One key entry: the new key, or for naturals alone the key of no
        // accidentals where the naturals stand.
        const CLocMgrKeySign& keys = c.locPage.m_mgrKeySign;
        const auto* entry = keys.GetSymbolCount() == 1 ? keys.GetEntry(0) : nullptr;
        const bool entryRight =
            entry != nullptr && (change != 0 ? entry->accCount == (change & 0xff)
                                             : entry->accCount == 0 && entry->naturalCount == 1 &&
                                                   entry->rect.left >= cancel.left - 3 && entry->rect.left < cancel.right);
        const bool ok = found != 0 && key[cancel.stave] == want && entered == 0 &&
                        c.locPage.m_mgrTrash.GetSymbolCount() == 1 && entryRight;
        right += ok ? 1 : 0;
        char line[240];
        std::snprintf(line, sizeof line,
                      "  stave %d: %d naturals, key %#x -> %#x; found %d, key %#x, time searched %#x entered %d, "
                      "trash %d, keys %d%s\n",
                      cancel.stave, cancel.naturals, old, want, found, key[cancel.stave], searched, entered,
                      c.locPage.m_mgrTrash.GetSymbolCount(), c.locPage.m_mgrKeySign.GetSymbolCount(),
                      ok ? "" : "  wrong");
        log += line;
    }
    // Figures in docs/recognition-accuracy.md; the test fails when the
    // count drops.
    std::printf("%d of %zu key changes right\n%s", right, page->cancels.size(), log.c_str());
    EXPECT_GE(right, 10);
}

} // namespace
} // namespace qn
