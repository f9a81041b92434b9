#include "Recognition/Signs/KeySignatureRecognizer.h"

#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"
#include "vireo/SymbolType.h"
#include "vireo/Vireo.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

namespace qn {

// --- The base ---------------------------------------------------------------

int KeySignatureRecognizer::LineSpacing(const CLocStave& stave)
{
    return stave.GetParams().GetLineSpacing();
}

int KeySignatureRecognizer::GetFlatWidth(const CLocStave& stave)
{
    return LineSpacing(stave) + 1;
}

bool KeySignatureRecognizer::CutAt(const CLocStave& stave, int x, StaveVCut& cut) const
{
    const StaveDescr* descr = stave.GetParams().m_pStaveDescr;
    if (descr == nullptr)
        return false;
    Image().Cut(*descr, x, cut);
    return cut.lineCount >= 2;
}

const KeyPageImage& KeySignatureRecognizer::OwnImage() const
{
    m_ownImage = std::make_unique<KeyPageImage>(m_page.GetRLE());
    m_image = m_ownImage.get();
    return *m_image;
}

int KeySignatureRecognizer::Strip(int x, int top, int bottom) const
{
    const KeyPageImage& image = Image();
    return image.Column(x, top, bottom) + image.Column(x + 1, top, bottom);
}

int KeySignatureRecognizer::Black(const vireo::Rect& r) const
{
    if (r.width <= 0 || r.height <= 0)
        return 0;
    const KeyPageImage& image = Image();
    int black = 0;
    for (int x = r.x; x < r.x + r.width; ++x)
        black += image.Column(x, r.y, r.y + r.height);
    return black;
}

int KeySignatureRecognizer::Blackness(const StaveVCut& cut, int x, int level) const
{
    const int y1 = cut.GetLevel(level - 1), y2 = cut.GetLevel(level + 1);
    if (y2 <= y1)
        return -1;
    return Strip(x, y1, y2) * 1000 / (2 * (y2 - y1));
}

int KeySignatureRecognizer::Recognize(KeySignature* row)
{
    int count = 0;
    for (int k = 0; k < m_page.GetStaveCount() && count < kRowCapacity; ++k)
        if (CLocStave* stave = m_page.GetLocStave(k))
            count = std::min(FindInStave(*stave, row, count), static_cast<int>(kRowCapacity));
    return count;
}

int KeySignatureRecognizer::FindInStave(CLocStave& stave, KeySignature* row, int count)
{
    const StaveDescr* descr = stave.GetParams().m_pStaveDescr;
    if (descr == nullptr)
        return count;
    int x = descr->startX + 10;
    while (count < kRowCapacity) {
        KeySignature& k = row[count];
        k = KeySignature();
        k.stave = stave.GetNumber();
        InitKeySignatureStruct(k);
        if (FindFirstTwoAccidentals(stave, x, k) == -1)
            break;
        FindRemainingAccidentals(stave, k);
        const vireo::Rect& last = k.rects[std::clamp(k.count, 1, 7) - 1];
        x = last.x + last.width + 4;
        ++count;
    }
    return count;
}

namespace {

bool Empty(const vireo::Rect& r)
{
    return r.width == 0 || r.height == 0;
}

} // namespace

int KeySignatureRecognizer::FindBlackness(CLocStave& stave, const vireo::Rect& window,
                                          const BlacknessParams& params) const
{
    if (window.width <= 0)
        return -1;
    if (params.count == 0)
        return window.x;
    // Each test's band, kept while the cut's lines stay the same from one
    // column to the next (the image numbers the columns' lines), and the last four columns counted in it: the
    // windows of neighbouring x share three of their four columns.
    struct Band
    {
        int y1, y2;
        long long bound;
        int column[4];   // x of each slot (x % 4), -1 empty
        int black[4];
    };
    Band bands[BlacknessParams::kMax];   // the first params.count set
    const StaveDescr* descr = stave.GetParams().m_pStaveDescr;
    if (descr == nullptr)
        return -1;
    const KeyPageImage& image = Image();
    int held = -1;   // the lines' number of the bands, -1 none
    for (int x = window.x; x <= window.x + window.width - 1; ++x) {
        int lines = -1;
        const StaveVCut& cut = image.CutOf(*descr, x, lines);
        if (cut.lineCount < 2)
            return -1;
        if (held == -1 || lines != held) {
            for (int t = 0; t < params.count; ++t) {
                const LevelBlackness& test = params.tests[t];
                Band& b = bands[t];
                std::fill(std::begin(b.column), std::end(b.column), -1);
                b.y1 = cut.GetLevel(test.level - 1);
                b.y2 = cut.GetLevel(test.level + 1);
                // The per mille (black * 1000 / d, black >= 0, rounded
                // down) is compared without the division: it reaches t
                // when black * 1000 >= t * d and stays at or below t when
                // black * 1000 < (t + 1) * d.
                const long long d = 2LL * (b.y2 - b.y1);
                b.bound = test.atLeast ? test.threshold * d : (test.threshold + 1LL) * d;
            }
            held = lines;
        }
        auto black = [&](Band& b, int column) {
            const int slot = column & 3;
            if (b.column[slot] != column) {
                b.column[slot] = column;
                b.black[slot] = image.Column(column, b.y1, b.y2);
            }
            return b.black[slot];
        };
        int used[3] = {0, 0, 0};
        bool all = true;
        for (int t = 0; t < params.count && all; ++t) {
            const LevelBlackness& test = params.tests[t];
            Band& b = bands[t];
            bool passed = false;
            // Blackness at x + g for g = 0, 1, 2: the band is the cut's at
            // x for all three, each column counted once.
            if (b.y2 > b.y1) {
                int left = black(b, x);
                for (int g = 0; g < 3 && !passed; ++g) {
                    const int right = black(b, x + g + 1);
                    const long long sum = (left + right) * 1000LL;
                    left = right;
                    if (test.atLeast ? sum >= b.bound : sum < b.bound) {
                        passed = true;
                        ++used[g];
                    }
                }
            }
            all = passed;
        }
        if (all) {
            int best = 0;
            for (int g = 1; g < 3; ++g)
                if (used[g] > used[best])
                    best = g;
            return x + best;
        }
    }
    return -1;
}

int KeySignatureRecognizer::FindMaximumProjectionInAdjacentArea(CLocStave& stave, int x, int level) const
{
    StaveVCut cut;
    if (!CutAt(stave, x, cut))
        return x;
    const int top = cut.GetLevel(level - 3), bottom = cut.GetLevel(level + 3) + 1;
    int S[15];
    for (int i = 0; i < 15; ++i)
        S[i] = Strip(x + i - 7, top, bottom);
    int e = 7;
    for (;;) {
        int best = std::max(e - 3, 0);
        for (int i = std::max(e - 3, 0); i <= std::min(e + 3, 14); ++i)
            if (S[i] > S[best])
                best = i;
        if (best == e)
            break;
        e = best;
    }
    int l = e, r = e;
    while (l > 0 && S[l - 1] == S[e])
        --l;
    while (r < 14 && S[r + 1] == S[e])
        ++r;
    return x - 7 + (l + r + 1) / 2;
}

bool KeySignatureRecognizer::IntersectsSpace(const CLocStave& stave, const vireo::Rect& r, int level) const
{
    StaveVCut cut;
    const int cx = r.x + (r.width - 1) / 2;
    if (!CutAt(stave, cx, cut))
        return false;
    const vireo::Rect band{cx, cut.GetLevel(level - 1), 1, cut.GetLevel(level + 1) - cut.GetLevel(level - 1) + 1};
    if (band.height <= 0)
        return false;
    return r.verticalIntersection(band) * 1000 / band.height > 350;
}

bool KeySignatureRecognizer::TouchesLevelCenter(const CLocStave& stave, const vireo::Rect& r, int level) const
{
    StaveVCut cut;
    if (r.height <= 0 || !CutAt(stave, r.x + (r.width - 1) / 2, cut))
        return false;
    const int y = cut.GetLevel(level);
    return r.y <= y && y < r.y + r.height;
}

void KeySignatureRecognizer::StickParams(int L, bool skipBelow, bool skipAbove, BlacknessParams& p)
{
    p = BlacknessParams();
    p.level = L;
    const int spaces[6] = {-1, 1, 3, 5, 7, 9};
    const bool odd = L % 2 != 0;
    if (odd) {
        p.InsertLevel({L, 750, true});
    } else {
        p.InsertLevel({L - 1, 600, true});
        p.InsertLevel({L + 1, 600, true});
    }
    for (int s : spaces) {
        const int d = std::abs(L - s);
        if (d <= (odd ? 3 : 4) || (skipBelow && s > L) || (skipAbove && s < L))
            continue;
        p.InsertLevel({s, odd && d == 4 ? 400 : 350, false});
    }
}

void KeySignatureRecognizer::FindStickPair(CLocStave& stave, const vireo::Rect& window, const BlacknessParams& p1,
                                           const BlacknessParams& p2, vireo::Rect out[2]) const
{
    out[0] = out[1] = vireo::Rect{};
    const int LS = LineSpacing(stave);
    StaveVCut cut;
    if (!CutAt(stave, window.x, cut))
        return;
    const int a = FindBlackness(stave, window, p1);
    if (a == -1)
        return;
    const int d = FindMaximumProjectionInAdjacentArea(stave, a, p1.level);
    const int top = cut.GetLevel(p1.level - 3);
    out[0] = vireo::Rect{d, top, 2, cut.GetLevel(p1.level + 3) - top + 1};
    const int e = (2 * LS + 2) / 5;
    const vireo::Rect second{d + e, 0, LS - e, 1};
    const int f = FindBlackness(stave, second, p2);
    if (f == -1)
        return;
    const int g = FindMaximumProjectionInAdjacentArea(stave, f, p2.level);
    if (g >= second.x && g <= second.x + second.width - 1)
        out[1] = vireo::Rect{g, out[0].y, 2, out[0].height};
}

vireo::Rect KeySignatureRecognizer::ConfirmedBox(const vireo::Rect& s1, const vireo::Rect& s2, int level,
                                                 BandOf band, const CLocStave& stave, vireo::SymbolType type) const
{
    const int LS = LineSpacing(stave);
    const int a = s1.x, c = s2.x, wa = s1.width, wc = s2.width, b = (LS + 1) / 3;
    StaveVCut cut;
    if (m_page.Network() == nullptr || !CutAt(stave, (a + c + wc - 1) / 2, cut))
        return vireo::Rect{};
    int top = 0, bottom = 0;
    band(cut, level, top, bottom);
    vireo::Rect box;
    box.x = std::min(a, c) - b;
    box.width = std::max(a + wa - 1, c + wc - 1) + b - box.x;
    box.y = top;
    box.height = bottom - top + 1;
    if (box.width <= 0 || box.height <= 0)
        return vireo::Rect{};
    if (Image().Symbol(*m_page.Network(), box, type) != type)
        return vireo::Rect{};
    return box;
}

// --- Sharps -----------------------------------------------------------------

void SharpSignatureRecognizer::Sticks(const CLocStave& stave, int a, int b, int level, vireo::Rect out[2]) const
{
    StaveVCut cut;
    if (!CutAt(stave, (a + b) / 2, cut)) {
        out[0] = out[1] = vireo::Rect{};
        return;
    }
    const int top = cut.GetLevel(level - 3), height = cut.GetLevel(level + 3) - top;
    out[0] = vireo::Rect{a, top, 2, height};
    out[1] = vireo::Rect{b, top, 2, height};
}

int SharpSignatureRecognizer::FindSecondStick(CLocStave& stave, int x, int level) const
{
    const int LS = LineSpacing(stave);
    const int end = x + LS, start = x + (LS + 1) / 3;
    if (end - start > 300)
        return -1;
    StaveVCut cut;
    if (!CutAt(stave, start, cut))
        return -1;
    const int top = cut.GetLevel(level - 3), bottom = cut.GetLevel(level + 3) + 1;
    int best = start, bestSum = -1;
    for (int c = start; c < end; ++c) {
        const int s = Strip(c, top, bottom);
        if (s > bestSum) {
            bestSum = s;
            best = c;
        }
    }
    return best;
}

bool SharpSignatureRecognizer::SticksTest(CLocStave&, const vireo::Rect& a, const vireo::Rect& b) const
{
    const int s1 = Black(a), s2 = Black(b);
    if (s1 == 0 && s2 == 0)
        return false;
    return std::min(s1, s2) * 1000 / std::max(s1, s2) > 749;
}

namespace {

void SharpBand(const StaveVCut& cut, int L, int& top, int& bottom)
{
    top = cut.GetLevel(L - 3);
    bottom = cut.GetLevel(L + 3);
}

} // namespace

vireo::Rect SharpSignatureRecognizer::RecognizeSharp(const vireo::Rect& s1, const vireo::Rect& s2, int level,
                                                     const CLocStave& stave) const
{
    return ConfirmedBox(s1, s2, level, SharpBand, stave, vireo::Sharp);
}

void SharpSignatureRecognizer::RecognizeRemainingSharps(CLocStave& stave, const vireo::Rect sticks1[2],
                                                        const vireo::Rect sticks2[2], KeySignature& k,
                                                        const BlacknessParams params[7], const int levels[7]) const
{
    const int right = sticks2[1].x + sticks2[1].width;
    vireo::Rect window{right + 2, 0, right - sticks1[0].x - 1, 1};
    for (int index = 2; index < 7; ++index) {
        const int c = FindBlackness(stave, window, params[index]);
        if (c == -1)
            return;
        const int d = FindMaximumProjectionInAdjacentArea(stave, c, levels[index]);
        if (d < window.x || d > window.x + window.width - 1)
            return;
        const int f = FindSecondStick(stave, d, levels[index]);
        if (f == -1)
            return;
        vireo::Rect sticks[2];
        Sticks(stave, d, f, levels[index], sticks);
        // A sharp too far from the one before ends the signature: its box
        // starts a third of a spacing left of its sticks, which is known
        // before the network reads it.
        const int n = k.count;
        const int average = n > 1 ? (k.rects[n - 1].x - k.rects[0].x) / (n - 1) : 0;
        const int boxX = std::min(sticks[0].x, sticks[1].x) - (LineSpacing(stave) + 1) / 3;
        if (boxX - k.rects[index - 1].x >= (3 * average + 1) / 2)
            return;
        const vireo::Rect box = RecognizeSharp(sticks[0], sticks[1], levels[index], stave);
        if (box.width == 0 || box.height == 0)
            return;
        k.rects[index] = box;
        k.count = index + 1;
        window.x = f + 4;
    }
}

bool SharpSignatureRecognizer::EmptySpace(CLocStave& stave, const vireo::Rect sticks[2], int level, int maximum,
                                          int margin) const
{
    StaveVCut cut;
    if (!CutAt(stave, (sticks[0].x + sticks[1].x + 1) / 2, cut))
        return false;
    const int top = cut.GetLevel(level - 1), bottom = cut.GetLevel(level + 1) + 1;
    const int height = bottom - top;
    if (height <= 0)
        return true;
    for (int c = sticks[0].x + margin; c <= sticks[1].x + sticks[1].width - 1 - margin; ++c) {
        const int black = Strip(c, top, bottom);
        if (black == 0)
            continue;
        if (black * 1000 / (2 * height) > maximum)
            return false;
    }
    return true;
}

int SharpSignatureRecognizer::FindInStave(CLocStave& stave, KeySignature* row, int count)
{
    const StaveDescr* descr = stave.GetParams().m_pStaveDescr;
    const int LS = LineSpacing(stave);
    if (descr == nullptr || LS <= 0 || descr->endX - descr->startX < 20)
        return count;   // a degenerate stave finds nothing
    BlacknessParams params[7];
    int levels[7] = {0, 0, 0, 0, 0, 0, 0};
    FillBlacknessParams(params);
    FillLevels(levels);
    const int last = descr->endX - 10;
    auto window = [&](int from) { return vireo::Rect{from, 0, last - from + 1, 1}; };
    int e = FindBlackness(stave, window(descr->startX + 10), params[0]);
    while (e != -1) {
        int next = e + 2;
        const int m = FindMaximumProjectionInAdjacentArea(stave, e, levels[0]);
        int f = -1;
        if (m + 2 <= last) {
            const int o = FindBlackness(stave, window(m + 2), params[1]);
            if (o != -1) {
                f = FindMaximumProjectionInAdjacentArea(stave, o, levels[1]);
                if (f > m + (3 * LS + 1) / 2 || f - m < (3 * LS + 2) / 4)
                    f = -1;
            }
        }
        if (f != -1) {
            if (count >= kRowCapacity)
                return count;
            next = f + 2;
            KeySignature& k = row[count];
            k = KeySignature();
            k.stave = stave.GetNumber();
            InitKeySignatureStruct(k);
            k.count = 2;
            const int t = FindSecondStick(stave, m, levels[0]), u = FindSecondStick(stave, f, levels[1]);
            if (t != -1 && u != -1) {
                vireo::Rect first[2], second[2];
                Sticks(stave, m, t, levels[0], first);
                Sticks(stave, f, u, levels[1], second);
                if (SticksTest(stave, first[0], first[1]) && SticksTest(stave, second[0], second[1]) &&
                    ExtraSticksTests(stave, first, second)) {
                    k.rects[0] = RecognizeSharp(first[0], first[1], levels[0], stave);
                    k.rects[1] = Empty(k.rects[0]) ? vireo::Rect{}
                                                   : RecognizeSharp(second[0], second[1], levels[1], stave);
                    if (k.rects[0].width != 0 && k.rects[0].height != 0 && k.rects[1].width != 0 &&
                        k.rects[1].height != 0) {
                        RecognizeRemainingSharps(stave, first, second, k, params, levels);
                        const vireo::Rect& r = k.rects[k.count - 1];
                        next = r.x + r.width + 4;
                        ++count;
                    }
                }
            }
        }
        e = next <= last ? FindBlackness(stave, window(next), params[0]) : -1;
    }
    return count;
}

// --- Treble and bass --------------------------------------------------------

namespace {

using LB = KeySignatureRecognizer::LevelBlackness;
using BP = KeySignatureRecognizer::BlacknessParams;

// Tests written as (level, threshold) with a negative threshold for "at
// most".
void Fill(BP& p, int level, std::initializer_list<std::pair<int, int>> tests)
{
    p = BP();
    p.level = level;
    for (const auto& [l, t] : tests)
        p.InsertLevel(LB{l, t < 0 ? -t : t, t >= 0});
}

} // namespace

void TrebleSharpSignatureRecognizer::InitKeySignatureStruct(KeySignature& k) const
{
    k.clef = KeySignature::kTreble;
    k.kind = KeySignature::kSharps;
}

void TrebleSharpSignatureRecognizer::FillLevels(int levels[7]) const
{
    const int l[7] = {0, 3, -1, 2, 5, 1, 4};
    std::copy(l, l + 7, levels);
}

void TrebleSharpSignatureRecognizer::FillBlacknessParams(BlacknessParams p[7]) const
{
    Fill(p[0], 0, {{-3, -600}, {-1, 750}, {1, 750}, {3, -900}, {5, -300}});
    Fill(p[1], 3, {{-1, -400}, {1, 400}, {3, 700}, {5, 400}, {7, -400}});
    Fill(p[2], -1, {{-3, 300}, {-1, 600}, {1, 500}, {3, -500}, {5, -400}, {7, -400}});
    Fill(p[3], 2, {{-1, -600}, {1, 700}, {3, 700}, {5, -900}, {7, -400}});
    Fill(p[4], 5, {{-1, -300}, {1, -600}, {3, 450}, {5, 600}, {7, 450}, {9, -400}});
    Fill(p[5], 1, {{-1, 400}, {1, 600}, {3, 400}, {5, -400}, {7, -400}});
    Fill(p[6], 4, {{-1, -400}, {1, -900}, {3, 500}, {5, 500}, {7, -900}});
}

bool TrebleSharpSignatureRecognizer::ExtraSticksTests(CLocStave& stave, const vireo::Rect first[2],
                                                      const vireo::Rect second[2]) const
{
    const vireo::Rect outer[2] = {first[0], second[1]};
    return EmptySpace(stave, outer, 7, 600, 0);
}

void BassSharpSignatureRecognizer::InitKeySignatureStruct(KeySignature& k) const
{
    k.clef = KeySignature::kBass;
    k.kind = KeySignature::kSharps;
}

// The bass clef's sharps stand two levels below the treble clef's: the
// fifth to seventh (A, E and B sharp) in the bottom space, the third space
// and the third line, with the treble clef's tests moved down with them.
void BassSharpSignatureRecognizer::FillLevels(int levels[7]) const
{
    const int l[7] = {2, 5, 1, 4, 7, 3, 6};
    std::copy(l, l + 7, levels);
}

void BassSharpSignatureRecognizer::FillBlacknessParams(BlacknessParams p[7]) const
{
    Fill(p[0], 2, {{-1, -400}, {1, 750}, {3, 750}, {5, -900}, {7, -400}});
    Fill(p[1], 5, {{-1, -300}, {1, -400}, {3, 500}, {5, 750}, {7, 500}, {9, -300}});
    Fill(p[2], 1, {{-1, 300}, {1, 700}, {3, 400}, {5, -400}, {7, -350}});
    Fill(p[3], 4, {{-1, -400}, {1, -900}, {3, 700}, {5, 700}, {7, -900}});
    Fill(p[4], 7, {{1, -300}, {3, -600}, {5, 450}, {7, 600}, {9, 450}, {11, -400}});
    Fill(p[5], 3, {{1, 400}, {3, 600}, {5, 400}, {7, -400}, {9, -400}});
    Fill(p[6], 6, {{1, -400}, {3, -900}, {5, 500}, {7, 500}, {9, -900}});
}

bool BassSharpSignatureRecognizer::ExtraSticksTests(CLocStave& stave, const vireo::Rect first[2],
                                                    const vireo::Rect second[2]) const
{
    return EmptySpace(stave, first, 7, 600, 0) && EmptySpace(stave, second, 1, 500, 2);
}

// --- C clefs ----------------------------------------------------------------

void CClefSharpSignatureRecognizer::FillLevels(int out[kTables][7]) const
{
    const KeySignature::CLEF clefs[4] = {KeySignature::kTenor, KeySignature::kAlto, KeySignature::kOtherC,
                                         KeySignature::kSoprano};
    for (int t = 0; t < 4; ++t)
        KeySignature::FillPositionLevels(KeySignature::kSharps, clefs[t], out[t]);
    std::copy(kSopranoSharpsInStave, kSopranoSharpsInStave + 7, out[4]);
}

int CClefSharpSignatureRecognizer::FindInStave(CLocStave& stave, KeySignature* row, int count)
{
    const StaveDescr* descr = stave.GetParams().m_pStaveDescr;
    if (descr == nullptr || LineSpacing(stave) <= 0 || descr->endX - descr->startX < 20)
        return count;
    int tables[kTables][7];
    FillLevels(tables);
    for (const auto& table : tables) {
        m_levels = table;
        int x = descr->startX + 10;
        while (count < kRowCapacity) {
            KeySignature& k = row[count];
            k = KeySignature(stave.GetNumber(), KeySignature::kTenor, KeySignature::kSharps, 0);
            k.count = 2;
            if (FindFirstTwoAccidentals(stave, x, k) == -1)
                break;
            FindRemainingAccidentals(stave, k);
            const vireo::Rect& last = k.rects[std::clamp(k.count, 1, 7) - 1];
            x = last.x + last.width - 1;
            ++count;
        }
    }
    m_levels = nullptr;
    return count;
}

void CClefSharpSignatureRecognizer::CreateSharpBlacknessParams(CLocStave&, int L, BlacknessParams& p) const
{
    StickParams(L, false, false, p);
}

void CClefSharpSignatureRecognizer::FindPotencialSharp(CLocStave& stave, const vireo::Rect& window,
                                                       const BlacknessParams& p1, const BlacknessParams& p2,
                                                       vireo::Rect out[2]) const
{
    FindStickPair(stave, window, p1, p2, out);
}

bool CClefSharpSignatureRecognizer::PitchTest(CLocStave& stave, const vireo::Rect sharp1[2],
                                              const vireo::Rect sharp2[2]) const
{
    long long centre = 0, up = 0, down = 0;
    const vireo::Rect* sharps[2] = {sharp1, sharp2};
    for (int i = 0; i < 2; ++i) {
        const int L = m_levels[i];
        StaveVCut cut;
        if (!CutAt(stave, (sharps[i][0].x + sharps[i][1].x) / 2, cut))
            return false;
        for (int j = 0; j < 2; ++j) {
            const int x = sharps[i][j].x;
            centre += Strip(x, cut.GetLevel(L - 3), cut.GetLevel(L + 3) + 1);
            up += Strip(x, cut.GetLevel(L - 4), cut.GetLevel(L + 2) + 1);
            down += Strip(x, cut.GetLevel(L - 2), cut.GetLevel(L + 4) + 1);
        }
    }
    return centre >= up && centre >= down;
}

bool CClefSharpSignatureRecognizer::ExtraSticksTests(CLocStave& stave, const vireo::Rect first[2],
                                                     const vireo::Rect second[2]) const
{
    if (m_levels == nullptr)
        return false;
    if (m_levels[0] == 6 && m_levels[1] == 2)
        return EmptySpace(stave, first, 1, 600, 2) && EmptySpace(stave, second, 7, 600, 2);
    if (m_levels[0] == 1 && m_levels[1] == 4)
        return EmptySpace(stave, first, 7, 600, 0) && EmptySpace(stave, second, -1, 600, 0);
    if (m_levels[0] == 5 && m_levels[1] == 1)
        return EmptySpace(stave, first, -1, 600, 0) && EmptySpace(stave, second, 7, 600, 0);
    if (m_levels[0] == 5 && m_levels[1] == 8)
        return EmptySpace(stave, first, -1, 600, 0) && EmptySpace(stave, second, 1, 600, 0);
    return false;
}

int CClefSharpSignatureRecognizer::FindFirstTwoAccidentals(CLocStave& stave, int x, KeySignature& k)
{
    const StaveDescr* descr = stave.GetParams().m_pStaveDescr;
    if (descr == nullptr || m_levels == nullptr)
        return -1;
    const int LS = LineSpacing(stave);
    BlacknessParams p0, p1;
    CreateSharpBlacknessParams(stave, m_levels[0], p0);
    CreateSharpBlacknessParams(stave, m_levels[1], p1);
    const int right = descr->endX;
    int c = std::max(x, 1);
    while (right - c - 10 >= 0) {
        const vireo::Rect window{c, 0, right - 10 - c + 1, 1};
        vireo::Rect s1[2], s2[2];
        FindPotencialSharp(stave, window, p0, p0, s1);
        if (s1[0].width == 0)
            return -1;
        if (s1[1].width != 0) {
            FindPotencialSharp(stave, vireo::Rect{s1[1].x + s1[1].width, 0, (3 * LS + 1) / 2, 1}, p1, p1, s2);
            if (s2[0].width != 0 && s2[1].width != 0 && PitchTest(stave, s1, s2) && SticksTest(stave, s1[0], s1[1]) &&
                SticksTest(stave, s2[0], s2[1]) && ExtraSticksTests(stave, s1, s2)) {
                k.rects[0] = RecognizeSharp(s1[0], s1[1], m_levels[0], stave);
                k.rects[1] =
                    Empty(k.rects[0]) ? vireo::Rect{} : RecognizeSharp(s2[0], s2[1], m_levels[1], stave);
                if (k.rects[0].width != 0 && k.rects[0].height != 0 && k.rects[1].width != 0 &&
                    k.rects[1].height != 0) {
                    k.count = 2;
                    return s2[1].x + s2[1].width;
                }
            }
        }
        c = s1[0].x < c ? c + 2 : s1[0].x + 1;
    }
    return -1;
}

void CClefSharpSignatureRecognizer::FindRemainingAccidentals(CLocStave& stave, KeySignature& k)
{
    const int LS = LineSpacing(stave);
    for (int index = 2; index < 7; ++index) {
        const vireo::Rect& before = k.rects[index - 1];
        const vireo::Rect window{before.x + before.width - (2 * LS + 2) / 5 - 1, 0, LS, 1};
        BlacknessParams p;
        CreateSharpBlacknessParams(stave, m_levels[index], p);
        vireo::Rect sticks[2];
        FindPotencialSharp(stave, window, p, p, sticks);
        if (sticks[0].width == 0 || sticks[1].width == 0)
            return;
        const vireo::Rect box = RecognizeSharp(sticks[0], sticks[1], m_levels[index], stave);
        if (box.width == 0 || box.height == 0)
            return;
        k.rects[index] = box;
        k.count = index + 1;
    }
}

// --- Flats ------------------------------------------------------------------

namespace {

// S(L), !S(L), C(L), !C(L).
constexpr SectionLevel S(int l) { return SectionLevel{l, false, true}; }
constexpr SectionLevel NS(int l) { return SectionLevel{l, false, false}; }
constexpr SectionLevel C(int l) { return SectionLevel{l, true, true}; }
constexpr SectionLevel NC(int l) { return SectionLevel{l, true, false}; }

void FillSection(Section& s, std::initializer_list<SectionLevel> tests, std::initializer_list<SectionLevel> conditional)
{
    s = Section();
    for (const SectionLevel& t : tests)
        s.InsertLevel(t);
    for (const SectionLevel& t : conditional)
        s.InsertConditionalLevel(t);
}

bool OverlapY(const vireo::Rect& a, const vireo::Rect& b)
{
    return a.verticalIntersection(b) > 0;
}

} // namespace

FlatSignatureRecognizer::FlatSignatureRecognizer(CLocPage& page, KeySignature::CLEF clef)
    : KeySignatureRecognizer(page), m_clef(clef)
{
    KeySignature::FillPositionLevels(KeySignature::kFlats, clef, m_levels);
    FillSections();
}

void FlatSignatureRecognizer::FillSections()
{
    for (Section& s : m_sections)
        s = Section();
    switch (m_clef) {
    case KeySignature::kBass:
        FillSection(m_sections[0], {NS(-1), NC(1), S(3), S(5), S(7), NS(9)}, {});
        FillSection(m_sections[1], {NC(-2), C(3)}, {NC(5), NS(7)});
        FillSection(m_sections[2], {NC(1), NC(9)}, {});
        FillSection(m_sections[3], {S(1), NS(9)}, {NS(7)});
        FillSection(m_sections[4], {NC(1)}, {NS(3)});
        FillSection(m_sections[5], {NC(-1)}, {NC(7)});
        // The seventh, F flat, in the space below the stave: its stem from
        // the fifth space (counted down) to the space below the bottom line.
        FillSection(m_sections[6], {S(7), C(9), NS(3)}, {});
        break;
    case KeySignature::kTenor:
        FillSection(m_sections[0], {NC(-2), S(1), S(3), NC(5)}, {});
        FillSection(m_sections[1], {NC(5)}, {});
        FillSection(m_sections[2], {S(1), S(3), S(5), NS(7)}, {NS(-1)});
        FillSection(m_sections[3], {NS(7)}, {});
        FillSection(m_sections[4], {S(3), S(5), NS(9)}, {NC(1)});
        FillSection(m_sections[5], {S(1), S(3)}, {NS(5)});
        FillSection(m_sections[6], {S(5), S(7), NS(9)}, {});
        break;
    case KeySignature::kAlto:
        FillSection(m_sections[0], {NS(-1), S(3), S(5), NC(7)}, {});
        FillSection(m_sections[1], {NS(7)}, {});
        FillSection(m_sections[2], {S(3), S(5), S(7), NS(9)}, {});
        FillSection(m_sections[3], {NS(7)}, {});
        FillSection(m_sections[4], {S(5), S(7), NC(9)}, {});
        FillSection(m_sections[5], {NS(9)}, {});
        FillSection(m_sections[6], {}, {});
        break;
    case KeySignature::kSoprano:
        FillSection(m_sections[0], {NC(-3), S(-1), S(1), S(3), NS(5)}, {});
        FillSection(m_sections[1], {S(3), S(5), S(7), NS(9)}, {});
        FillSection(m_sections[2], {NC(8)}, {});
        FillSection(m_sections[3], {NC(1), S(5), S(7), NC(9)}, {});
        FillSection(m_sections[4], {NC(-1), S(3), S(5)}, {});
        FillSection(m_sections[5], {S(7), S(9)}, {});
        // The seventh, F flat, in the third space: its stem from there up
        // through the second space, clear of the space below the stave.
        FillSection(m_sections[6], {S(3), S(5), NS(9)}, {});
        break;
    default:
        break;   // the treble clef and the further C clef: no sections
    }
}

void FlatSignatureRecognizer::InitKeySignatureStruct(KeySignature& k) const
{
    k.clef = m_clef;
    k.kind = KeySignature::kFlats;
    k.count = 2;
    k.value = 0;
}

bool FlatSignatureRecognizer::Passes(const CLocStave& stave, const vireo::Rect& stick, const SectionLevel* tests,
                                     int n) const
{
    vireo::Rect r = stick;
    for (int i = 0; i < n; ++i) {
        const bool answer = tests[i].touchesCentre ? TouchesLevelCenter(stave, r, tests[i].level)
                                                   : IntersectsSpace(stave, r, tests[i].level);
        if (answer != tests[i].expected)
            return false;
    }
    return true;
}

vireo::Rect FlatSignatureRecognizer::FindPotencialFlat(CLocStave& stave, const vireo::Rect& window,
                                                       const Section& section, const vireo::Rect& previous,
                                                       const vireo::Rect& beforePrevious) const
{
    const int FW = GetFlatWidth(stave);
    const int n = std::clamp(stave.m_nNumThickSticks, 0, 256);
    for (int i = n - 1; i >= 0; --i) {
        const vireo::Rect& stick = stave.m_aThickSticks[i];
        if (stick.x <= window.x)
            continue;
        if (stick.x >= window.x + window.width)
            return vireo::Rect{};
        if (!Empty(beforePrevious) && !OverlapY(stick, beforePrevious))
            continue;
        if ((Empty(previous) || stick.x > previous.x + FW) &&
            !Passes(stave, stick, section.conditional, section.conditionalCount))
            continue;
        if (!Passes(stave, stick, section.tests, section.count))
            continue;
        return stick;
    }
    return vireo::Rect{};
}

bool FlatSignatureRecognizer::RecognizeFlatAdditionalTest(int level, const vireo::Rect& box, const vireo::Rect& stick,
                                                          CLocStave& stave) const
{
    if (level % 2 != 0)
        return true;
    const int LS = LineSpacing(stave);
    StaveVCut cut;
    if (!CutAt(stave, box.x + (box.width - 1) / 2, cut))
        return false;
    const int y = cut.GetLevel(level);
    const int start = std::max(stick.x + stick.width + 1, box.x + (box.width + 1) / 3);
    if (start >= box.x + box.width - 1)
        return false;
    for (int c = start; c < box.x + box.width - 1; ++c) {
        const int black = Strip(c, y - (2 * LS + 1) / 3, y + 1);
        if (black == 0)
            continue;
        if (black >= ((LS + 1) / 3) * 2)
            return true;
    }
    return false;
}

vireo::Rect FlatSignatureRecognizer::RecognizeFlat(int L, CLocStave& stave, const vireo::Rect& stick,
                                                   bool checkBelow) const
{
    StaveVCut cut;
    if (m_page.Network() == nullptr || !CutAt(stave, stick.x + (stick.width - 1) / 2, cut))
        return vireo::Rect{};
    const int FW = GetFlatWidth(stave);
    const int top = cut.GetLevel(L - 4);
    vireo::Rect boxes[4];
    int n = 0;
    boxes[n++] = vireo::Rect{stick.x, top, FW, cut.GetLevel(L + 2) - top - 4};
    boxes[n++] = vireo::Rect{stick.x - 3, top, FW, cut.GetLevel(L + 2) - top - 4};
    if (L % 2 != 0) {
        boxes[n++] = vireo::Rect{stick.x, top, FW, cut.GetLevel(L + 1) - top + 1};
        boxes[n++] = vireo::Rect{stick.x - 3, top, FW, cut.GetLevel(L + 1) - top + 1};
    }
    const int sticks = std::clamp(stave.m_nNumThickSticks, 0, 256);
    for (int b = 0; b < n; ++b) {
        const vireo::Rect& box = boxes[b];
        if (Empty(box) || box.height < 0 || !RecognizeFlatAdditionalTest(L, box, stick, stave))
            continue;
        // A stick right of this one inside the box reaching below it
        // rejects the box whatever the network says: tested first, the
        // network reads only the boxes it could accept.
        bool rejected = false;
        if (checkBelow)
            for (int i = sticks - 1; i >= 0; --i) {
                const vireo::Rect& other = stave.m_aThickSticks[i];
                if (other.x <= stick.x)
                    continue;
                if (other.horizontalIntersection(box) <= 0 || other.verticalIntersection(box) <= 0)
                    break;
                if (other.bottom() > box.bottom()) {
                    rejected = true;
                    break;
                }
            }
        if (rejected)
            continue;
        if (Image().Symbol(*m_page.Network(), box, vireo::Flat) == vireo::Flat)
            return box;
    }
    return vireo::Rect{};
}

int FlatSignatureRecognizer::FindFirstTwoAccidentals(CLocStave& stave, int x, KeySignature& k)
{
    const StaveDescr* descr = stave.GetParams().m_pStaveDescr;
    const int LS = LineSpacing(stave);
    if (descr == nullptr || LS <= 0 || m_clef == KeySignature::kTreble || m_clef == KeySignature::kOtherC)
        return -1;
    const int right = descr->endX - 10;
    int from = x;
    while (from < right) {
        const vireo::Rect window{from, 0, right - from, 1};
        const vireo::Rect s1 = FindPotencialFlat(stave, window, m_sections[0], vireo::Rect{}, vireo::Rect{});
        if (Empty(s1))
            return -1;
        const vireo::Rect s2 = FindPotencialFlat(stave, vireo::Rect{s1.x + s1.width + 1, 0, 2 * LS, 1}, m_sections[1],
                                                 s1, vireo::Rect{});
        if (Empty(s2) && right <= s1.x)
            return -1;
        if (!Empty(s2)) {
            k.rects[0] = RecognizeFlat(m_levels[0], stave, s1, true);
            if (!Empty(k.rects[0]))
                k.rects[1] = RecognizeFlat(m_levels[1], stave, s2, false);
            if (!Empty(k.rects[0]) && !Empty(k.rects[1])) {
                k.count = 2;
                return k.rects[1].x + k.rects[1].width + 4;
            }
        }
        from = s1.x + 1;
    }
    return -1;
}

bool FlatSignatureRecognizer::FindFlat(CLocStave& stave, int i, KeySignature& k) const
{
    const int LS = LineSpacing(stave);
    const vireo::Rect previous = k.rects[i - 1], before = k.rects[i - 2];
    const int right = previous.x + 2 * LS;
    int from = previous.x;
    while (from < right) {
        const vireo::Rect stick =
            FindPotencialFlat(stave, vireo::Rect{from, 0, right - from, 1}, m_sections[i], previous, before);
        if (Empty(stick))
            return false;
        const vireo::Rect box = RecognizeFlat(m_levels[i], stave, stick, i % 2 == 0);
        if (!Empty(box)) {
            k.rects[i] = box;
            k.count = i + 1;
            return true;
        }
        if (stick.x >= right)
            return false;
        from = stick.x + 1;
    }
    return false;
}

void FlatSignatureRecognizer::FindRemainingAccidentals(CLocStave& stave, KeySignature& k)
{
    for (int i = 2; i < 7; ++i)
        if (!FindFlat(stave, i, k))
            return;
}

int TrebleFlatSignatureRecognizer::FindFlatN(int n, CLocStave& stave, int previous, int beforePrevious,
                                             vireo::Rect& box) const
{
    static const int kLevels[8] = {0, 0, 0, 5, 2, 6, 3, 7};
    const int LS = LineSpacing(stave), FW = GetFlatWidth(stave);
    const vireo::Rect* sticks = stave.m_aThickSticks;
    const int a = sticks[previous].x;
    for (int i = previous - 1; i >= 0; --i) {
        const vireo::Rect& s = sticks[i];
        if (s.x + s.width <= a || s.x >= a + 2 * LS)
            return -1;
        if (!OverlapY(s, sticks[beforePrevious]))
            continue;
        bool ok = false;
        switch (n) {
        case 3: ok = Passes(stave, s, std::array<SectionLevel, 2>{NC(-1), NC(7)}.data(), 2); break;
        case 4: ok = (s.x <= a + FW || Passes(stave, s, std::array<SectionLevel, 1>{NS(5)}.data(), 1)) &&
                     Passes(stave, s, std::array<SectionLevel, 2>{S(-1), NS(7)}.data(), 2);
            break;
        case 5: ok = (s.x <= a + FW || Passes(stave, s, std::array<SectionLevel, 1>{NS(1)}.data(), 1)) &&
                     Passes(stave, s, std::array<SectionLevel, 2>{NC(-1), NC(9)}.data(), 2);
            break;
        case 6: ok = (s.x <= a + FW || Passes(stave, s, std::array<SectionLevel, 1>{NC(5)}.data(), 1)) &&
                     Passes(stave, s, std::array<SectionLevel, 1>{NC(9)}.data(), 1);
            break;
        case 7: ok = Passes(stave, s, std::array<SectionLevel, 2>{NS(1), NC(9)}.data(), 2); break;
        default: return -1;
        }
        if (!ok)
            continue;
        box = RecognizeFlat(kLevels[n], stave, s, n % 2 != 0);
        if (!Empty(box))
            return i;
    }
    return -1;
}

int TrebleFlatSignatureRecognizer::FindInStave(CLocStave& stave, KeySignature* row, int count)
{
    const int LS = LineSpacing(stave), FW = GetFlatWidth(stave);
    if (LS <= 0 || stave.GetParams().m_pStaveDescr == nullptr)
        return count;
    const int n = std::clamp(stave.m_nNumThickSticks, 0, 256);
    const vireo::Rect* sticks = stave.m_aThickSticks;
    const SectionLevel first[5] = {NS(-1), S(1), S(3), S(5), NS(7)};
    const SectionLevel second[3] = {S(-1), S(1), NS(7)};
    for (int i1 = n - 1; i1 >= 1; --i1) {
        const vireo::Rect& s1 = sticks[i1];
        if (!Passes(stave, s1, first, 5))
            continue;
        bool overlapSeen = false;
        for (int i2 = i1 - 1; i2 >= 0; --i2) {
            const vireo::Rect& s2 = sticks[i2];
            const bool overlaps = OverlapY(s2, s1);
            overlapSeen = overlapSeen || overlaps;
            const bool inReach = (s2.x > s1.x && s2.x < s1.x + 2 * LS) || (s2.x <= s1.x && s2.x + s2.width > s1.x);
            if (!inReach)
                break;
            bool ok = true;
            if (s2.x > s1.x + FW)
                ok = Passes(stave, s2, std::array<SectionLevel, 2>{NC(3), NS(5)}.data(), 2);
            ok = ok && Passes(stave, s2, second, 3);
            vireo::Rect r0, r1;
            if (ok) {
                r0 = RecognizeFlat(4, stave, s1, true);
                r1 = Empty(r0) ? vireo::Rect{} : RecognizeFlat(1, stave, s2, false);
                ok = !Empty(r0) && !Empty(r1);
            }
            if (!ok) {
                if (overlapSeen)
                    break;
                continue;
            }
            KeySignature k(stave.GetNumber(), KeySignature::kTreble, KeySignature::kFlats, 0);
            k.rects[0] = r0;
            k.rects[1] = r1;
            k.count = 2;
            int prev = i2, before = i1;
            for (int f = 3; f <= 7; ++f) {
                vireo::Rect box;
                const int at = FindFlatN(f, stave, prev, before, box);
                if (at < 0)
                    break;
                k.rects[f - 1] = box;
                k.count = f;
                before = prev;
                prev = at;
            }
            if (count < kRowCapacity)
                row[count++] = k;
            break;
        }
    }
    return count;
}

} // namespace qn
