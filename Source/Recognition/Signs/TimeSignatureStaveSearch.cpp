// The time-signature manager's search of one stave with the networks.  The
// stave is scanned left to right every third column: where every staff
// space is dark a block is grown, tested and read as a numerator over a
// denominator by the number network; where the two middle spaces are dark
// and the outer ones light, a C may begin, followed right until its ink
// drops.  The C candidates are thinned out, those on clefs and key
// signatures dropped and the rest classified by the semicircle network.

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Raster/ColumnBits.h"
#include "Recognition/Raster/FloodFill.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Page/LocMgrClef.h"
#include "Recognition/Page/LocMgrKeySign.h"
#include "Recognition/Page/LocMgrTimeSign.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Run/RecogRoutines.h"
#include "vireo/SymbolType.h"
#include "vireo/Vireo.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace qn {

namespace {

bool Meet(const vireo::Rect& a, const vireo::Rect& b)
{
    return a.horizontalIntersection(b) > 0 && a.verticalIntersection(b) > 0;
}

bool HasArea(const vireo::Rect& r)
{
    return r.width != 0 && r.height != 0;
}

int Spacing(const CLocStave& stave)
{
    return stave.GetParams().GetLineSpacing();
}

// The stave's cut at x; its line count 0 without a description.
StaveVCut CutAt(const CLocStave& stave, int x)
{
    StaveVCut cut{};
    cut.x = x;
    if (const StaveDescr* descr = stave.GetParams().m_pStaveDescr)
        CStaffCuts::GetStaveCutForDescr(&cut, descr);
    return cut;
}

int Lines(const StaveVCut& cut)
{
    return std::clamp<int>(cut.lineCount, 0, kMaxCutLines);
}

// The first and last line of a cut, with the extra margin of a cut of three
// lines or fewer.
void OuterLines(const StaveVCut& cut, int& top, int& bottom)
{
    const int lines = std::max(Lines(cut), 1);
    const int m = cut.lineCount <= 3 ? cut.extra : 0;
    top = cut.lineY[0] - m;
    bottom = cut.lineY[lines - 1] + m;
}

vireo::Rect StickOf(const CLocStem& stem)
{
    return VireoUtil::toVireoRect(stem.m_rcVertStick);
}

} // namespace

// --- Probes ---------------------------------------------------------------------

int CLocMgrTimeSign::NarrowSpaceThreshold(int ratio)
{
    if (ratio < 110)
        return 200;
    if (ratio < 140)
        return 250;
    if (ratio < 230)
        return 350;
    return 450;
}

int CLocMgrTimeSign::ColumnBlack(const CRLE& rle, int x, int top, int bottom) const
{
    return m_columns != nullptr ? m_columns->Black(x, top, bottom) : noteimage::ColumnBlack(rle, x, top, bottom);
}

bool CLocMgrTimeSign::IsSpaceFilled(const CLocStave& stave, const StaveVCut& cut, int x, int level, bool wide) const
{
    const CLocPage* page = GetLocPage();
    const CRLE* rle = page != nullptr ? page->GetRLE() : nullptr;
    if (rle == nullptr)
        return false;
    const int top = cut.GetLevel(level - 1), bottom = cut.GetLevel(level + 1);
    const int columns = wide ? 3 : 2, rows = bottom - top + 1;
    if (rows <= 0)
        return false;
    long long sum = 0;
    for (int c = x; c < x + columns; ++c)
        sum += ColumnBlack(*rle, c, top, bottom + 1);
    if (sum == 0)
        return false;
    const long long ratio = sum * 1000 / (static_cast<long long>(columns) * rows);
    return ratio > (wide ? 500 : NarrowSpaceThreshold(stave.GetParams().CalculateStaffLinesRatio()));
}

bool CLocMgrTimeSign::IsPotentialTimeSig(int x, const CLocStave& stave) const
{
    const StaveVCut cut = CutAt(stave, x);
    const int spaces = Lines(cut) - 1;
    if (spaces < 1)
        return true;
    // Every space dark in one of the columns x - 2 .. x + 2; the first space
    // light in all of them answers.
    for (int k = 0; k < spaces; ++k)
        if (!AnySpaceFilled(stave, cut, x, 2 * k + 1, false))
            return false;
    return true;
}

bool CLocMgrTimeSign::AnySpaceFilled(const CLocStave& stave, const StaveVCut& cut, int x, int level, bool wide) const
{
    for (int c = x - 2; c <= x + 2; ++c)
        if (IsSpaceFilled(stave, cut, c, level, wide))
            return true;
    return false;
}

vireo::Rect CLocMgrTimeSign::FindPotentialSemicircle(int x, const CLocStave& stave) const
{
    const StaveVCut cut = CutAt(stave, x);
    if (cut.lineCount != 5)
        return vireo::Rect{};
    // The middle spaces dark, the outer ones light, each in one of the
    // columns x - 2 .. x + 2: a light second space (most of a stave) answers
    // first.
    if (!AnySpaceFilled(stave, cut, x, 3, true) || !AnySpaceFilled(stave, cut, x, 5, true) ||
        AnySpaceFilled(stave, cut, x, 1, true) || AnySpaceFilled(stave, cut, x, 7, true))
        return vireo::Rect{};
    return FindFullSemicircle(x, stave);
}

int CLocMgrTimeSign::SemicircleEndSample(const std::vector<int>& s, int x, int start, int end, int d)
{
    const int n = static_cast<int>(s.size());
    if (n < 2)
        return -1;
    std::vector<int> drop(static_cast<size_t>(n - 1));
    for (int i = 0; i + 1 < n; ++i)
        drop[static_cast<size_t>(i)] = s[static_cast<size_t>(i)] - s[static_cast<size_t>(i + 1)];
    int mid = x + (8 * d + 3) / 6;
    if (mid >= end - 2)
        mid = start;
    const int h = (mid - start + 1) / 2;
    const int thr = 2 * ((2 * d + 5) / 10);
    const auto passes = [&](int k) {
        const int wide = k == 0 ? 0 : s[static_cast<size_t>(k - 1)] - s[static_cast<size_t>(k + 1)];
        return wide >= thr || drop[static_cast<size_t>(k)] >= thr;
    };
    const auto largest = [&](int from) {
        int best = -1;
        for (int i = std::max(from, 0); i < n - 1; ++i)
            if (best < 0 || drop[static_cast<size_t>(i)] > drop[static_cast<size_t>(best)])
                best = i;
        return best;
    };
    int k = largest(h);
    if (k >= 0 && passes(k))
        return k;
    k = largest(0);
    return k >= 0 && passes(k) ? k : -1;
}

vireo::Rect CLocMgrTimeSign::FindFullSemicircle(int x, const CLocStave& stave) const
{
    const CLocPage* page = GetLocPage();
    const StaveDescr* descr = stave.GetParams().m_pStaveDescr;
    const CRLE* rle = page != nullptr ? page->GetRLE() : nullptr;
    const int d = Spacing(stave);
    if (descr == nullptr || rle == nullptr || d <= 0)
        return vireo::Rect{};
    const int start = x + d;
    const int end = std::min(x + 2 * d + 1, descr->endX - 3);
    if (end <= start)
        return vireo::Rect{};
    constexpr int kMaxSamples = 10000;
    if ((end - 1 - start + 1) / 2 > kMaxSamples)
        return vireo::Rect{};
    std::vector<int> sums;
    for (int c = start; c < end - 1; c += 2) {
        const StaveVCut cut = CutAt(stave, c);
        const int top = cut.GetLevel(2), bottom = cut.GetLevel(4);
        sums.push_back(ColumnBlack(*rle, c, top, bottom + 1) + ColumnBlack(*rle, c + 1, top, bottom + 1));
    }
    const int k = SemicircleEndSample(sums, x, start, end, d);
    if (k < 0)
        return vireo::Rect{};
    const int right = start + 2 * k + 2;
    const StaveVCut cut = CutAt(stave, (x + right) / 2);
    return vireo::Rect{x, cut.GetLevel(2), right - x, cut.GetLevel(6) - cut.GetLevel(2) + 1};
}

// --- Stems ----------------------------------------------------------------------

bool CLocMgrTimeSign::AntiStemTest3(const CLocStave& stave, const vireo::Rect& r) const
{
    if (stave.GetParams().GetLineCount() != 5 || stave.GetStemCount() == 0)
        return true;
    const int d = Spacing(stave);
    const int margin = (2 * d + 5) / 10;
    const vireo::Rect region{r.x - d / 2, r.y, r.x + r.width - (r.x - d / 2), r.height};
    for (int i = 0; i < stave.GetStemCount(); ++i) {
        const vireo::Rect stick = StickOf(stave.GetLocStem(i));
        if (stick.right() < region.x)
            return true;
        if (!Meet(stick, region))
            continue;
        int top = 0, bottom = 0;
        OuterLines(CutAt(stave, stick.x + (stick.width - 1) / 2), top, bottom);
        if (stick.y < top - margin || stick.bottom() > bottom + margin)
            return false;
    }
    return true;
}

bool CLocMgrTimeSign::OutsideStaffSticksTest(const CLocStave& stave, const vireo::Rect& r) const
{
    for (int i = 0; i < stave.GetStemCount(); ++i) {
        const vireo::Rect stick = StickOf(stave.GetLocStem(i));
        if (!Meet(stick, r))
            continue;
        const StaveVCut cut = CutAt(stave, stick.x + (stick.width - 1) / 2);
        int top = 0, bottom = 0;
        OuterLines(cut, top, bottom);
        if (stick.bottom() < top || stick.y > bottom)
            continue;
        const auto covers = [&](int y) { return stick.y <= y && y <= stick.bottom(); };
        if (covers(cut.GetLevel(-2)) || covers(cut.GetLevel(10)))
            return false;
    }
    return true;
}

// --- Numeric blocks -------------------------------------------------------------

void CLocMgrTimeSign::ExtendHorizontally(const CLocStave& stave, int x, int& left, int& right) const
{
    const StaveDescr* descr = stave.GetParams().m_pStaveDescr;
    if (descr == nullptr) {
        left = right = x;
        return;
    }
    const int xStart = descr->startX, xEnd = descr->endX;
    const auto anySpace = [&](int c) {
        const StaveVCut cut = CutAt(stave, c);
        if (Lines(cut) < 2)
            return false;
        for (int k = 0; k + 1 < Lines(cut); ++k)
            if (IsSpaceFilled(stave, cut, c, 2 * k + 1, false))
                return true;
        return false;
    };
    left = xStart + 10;
    if (x > xStart + 10)
        for (int c = x - 1;; --c) {
            if (!anySpace(c)) {
                left = c + 1;
                break;
            }
            if (c <= xStart + 10)
                break;
        }
    right = xEnd - 10;
    if (x < xEnd)
        for (int c = x + 1;; ++c) {
            if (!anySpace(c)) {
                right = c;
                break;
            }
            if (c >= xEnd)
                break;
        }
}

vireo::Rect CLocMgrTimeSign::ExpandTopAndBottomPart(const vireo::Rect& r, const CLocStaveParams& params) const
{
    CLocPage* page = GetLocPage();
    FloodFill* fill = page != nullptr ? page->m_pFloodFill : nullptr;
    if (fill == nullptr)
        return r;
    const int d = params.GetLineSpacing();
    const CSize saved = fill->maxSize;
    fill->maxSize = CSize(0, 0);
    vireo::Rect out = r;
    vireo::Rect upper{r.x, r.y - d, r.width, d + 3};
    page->FitToBoundaries(upper);
    if (HasArea(upper)) {
        const vireo::Point seed = FloodFill::FindBlackPointFromBottom(fill->GetImage(), upper);
        if (seed.x >= 0) {
            const vireo::Rect b = fill->run(seed, &upper);
            if (HasArea(b) && b.y < out.y) {
                out.height += out.y - b.y;
                out.y = b.y;
            }
        }
    }
    vireo::Rect lower{r.x, r.y + r.height - 4, r.width, d + 3};
    page->FitToBoundaries(lower);
    if (HasArea(lower)) {
        const vireo::Point seed = FloodFill::FindBlackPointFromTop(fill->GetImage(), lower);
        if (seed.x >= 0) {
            const vireo::Rect b = fill->run(seed, &lower);
            if (HasArea(b) && b.bottom() > out.bottom())
                out.height = b.bottom() - out.y + 1;
        }
    }
    fill->maxSize = saved;
    return out;
}

bool CLocMgrTimeSign::EnoughBlacknessTest(const CLocStave& stave, const vireo::Rect& r) const
{
    const int centre = (2 * r.x + r.width - 1) / 2;
    const StaveVCut cut = CutAt(stave, centre);
    const int minRun = (4 * Spacing(stave) + 2) / 5;
    for (int level : {1, 3, 5, 7}) {
        int runStart = -1;
        for (int c = r.x; c < r.x + r.width - 1; ++c) {
            if (IsSpaceFilled(stave, cut, c, level, false)) {
                runStart = -1;
                continue;
            }
            if (runStart < 0)
                runStart = c;
            if (c - runStart + 1 < minRun)
                continue;
            if (level <= 3 || (runStart <= centre && centre <= c))
                return false;
        }
    }
    return true;
}

vireo::Rect CLocMgrTimeSign::ExpandAndMakeTests(int x, const CLocStave& stave) const
{
    const int d = Spacing(stave);
    const StaveVCut cut = CutAt(stave, x);
    int left = 0, right = 0;
    ExtendHorizontally(stave, x, left, right);
    const int width = right - left + 1;
    if (width < d || right - left >= 3 * d)
        return vireo::Rect{};
    vireo::Rect r{left, cut.GetLevel(0), width, cut.GetLevel(8) - cut.GetLevel(0) + 1};
    r = ExpandTopAndBottomPart(r, stave.GetParams());
    if (!EnoughBlacknessTest(stave, r) || !OutsideStaffSticksTest(stave, r))
        return vireo::Rect{};
    return r;
}

int CLocMgrTimeSign::RecognizeTimeSignature(const vireo::Rect& upper, const vireo::Rect& lower) const
{
    const CLocPage* page = GetLocPage();
    const vireo::Vireo* net = page != nullptr ? page->m_pVireo : nullptr;
    if (net == nullptr)
        return 0;
    const int numerator = vireo::SymbolTypeQuery::fromTimeSignNumber(net->recognizeTimeSignNumber(upper).type);
    const int denominator = vireo::SymbolTypeQuery::fromTimeSignNumber(net->recognizeTimeSignNumber(lower).type);
    return static_cast<int>(vireo::SymbolTypeQuery::toTimeSignatureSymbolType(numerator, denominator));
}

// --- Semicircles ----------------------------------------------------------------

void CLocMgrTimeSign::ChooseBestSemicircles(const Semicircles& candidates, Semicircles& chosen)
{
    const int n = candidates.Count();
    for (int first = 0; first < n;) {
        vireo::Rect all = candidates[first];
        int last = first + 1;
        while (last < n && Meet(candidates[last], all)) {
            const vireo::Rect& c = candidates[last];
            const int l = std::min(all.x, c.x), t = std::min(all.y, c.y);
            const int r = std::max(all.x + all.width, c.x + c.width), b = std::max(all.y + all.height, c.y + c.height);
            all = vireo::Rect{l, t, r - l, b - t};
            ++last;
        }
        // One counter per member, for groups of any size.
        std::vector<int> votes(static_cast<size_t>(last - first), 0);
        for (int p = first; p < last; ++p)
            for (int q = p + 1; q < last; ++q) {
                const int a = candidates[p].x + candidates[p].width, b = candidates[q].x + candidates[q].width;
                if (std::abs(a - b) <= 2)
                    ++votes[static_cast<size_t>(p - first)];
            }
        const auto best = std::max_element(votes.begin(), votes.end());
        chosen.Add(candidates[first + static_cast<int>(best - votes.begin())]);
        first = last;
    }
}

namespace {

// Drops the candidates meeting the rectangle of any entry of the manager.
void RemoveMeeting(CLocMgrTimeSign::Semicircles& list, const CLocMgr& manager)
{
    CLocMgrTimeSign::Semicircles kept;
    for (const vireo::Rect& c : list) {
        bool on = false;
        for (int i = 0; i < manager.GetSymbolCount() && !on; ++i)
            on = Meet(VireoUtil::toVireoRect(manager.GetSymbol(i)->rect), c);
        if (!on)
            kept.Add(c);
    }
    list = kept;
}

} // namespace

void CLocMgrTimeSign::RemoveOnClefs(Semicircles& list) const
{
    if (const CLocPage* page = GetLocPage())
        RemoveMeeting(list, page->m_mgrClef);
}

void CLocMgrTimeSign::RemoveOnKeySignatures(Semicircles& list) const
{
    if (const CLocPage* page = GetLocPage())
        RemoveMeeting(list, page->m_mgrKeySign);
}

vireo::Rect CLocMgrTimeSign::SemicircleSquare(const vireo::Rect& b, int top, int bottom)
{
    const int H = bottom - top + 1;
    if (H > b.width)
        return vireo::Rect{b.x - (H - b.width) / 2, top, H, H};
    return vireo::Rect{b.x, top - (b.width - H) / 2, b.width, b.width};
}

// --- The search -----------------------------------------------------------------

void CLocMgrTimeSign::RecognizeInStave(CLocStave& stave, Found& found)
{
    CLocPage* page = GetLocPage();
    const StaveDescr* descr = stave.GetParams().m_pStaveDescr;
    const int d = Spacing(stave);
    if (page == nullptr || descr == nullptr || d <= 0 || descr->endX <= descr->startX)
        return;
    // Both arrays are large: kept off the stack of the worker thread.
    auto candidates = std::make_unique<Semicircles>();
    auto chosen = std::make_unique<Semicircles>();
    int lastRight = -1;
    vireo::Rect previousUpper{}, previousLower{};
    for (int x = descr->startX + 10; x < descr->endX; x += 3) {
        const bool potential = IsPotentialTimeSig(x, stave);
        const vireo::Rect s = FindPotentialSemicircle(x, stave);
        if (HasArea(s) && s.right() != lastRight) {
            lastRight = s.right();
            if (AntiStemTest3(stave, s))
                candidates->Add(s);   // a full array ignores the rest
        }
        if (!potential)
            continue;
        const vireo::Rect r = ExpandAndMakeTests(x, stave);
        if (!HasArea(r))
            continue;
        const StaveVCut cut = CutAt(stave, (2 * r.x + r.width - 1) / 2);
        const int q = (d + 1) / 4, mid = cut.GetLevel(4);
        const vireo::Rect upper{r.x - q, r.y - q, r.width + 2 * q, mid - r.y + 2 * q + 1};
        const vireo::Rect lower{r.x - q, mid - q, r.width + 2 * q, r.y + r.height - mid + 2 * q};
        if (upper == previousUpper && lower == previousLower)
            continue;
        previousUpper = upper;
        previousLower = lower;
        const int t = RecognizeTimeSignature(upper, lower);
        if (t == 0)
            continue;
        const auto numbers = vireo::SymbolTypeQuery::toTimeSignature(static_cast<vireo::SymbolType>(t));
        InsertVireoTimeSign(numbers.first, numbers.second, r, stave, found);
    }
    ChooseBestSemicircles(*candidates, *chosen);
    RemoveOnClefs(*chosen);
    RemoveOnKeySignatures(*chosen);
    const vireo::Vireo* net = page->m_pVireo;
    if (net == nullptr)
        return;
    for (const vireo::Rect& b : *chosen) {
        int top = 0, bottom = 0;
        OuterLines(CutAt(stave, (2 * b.x + b.width - 1) / 2), top, bottom);
        vireo::Rect square = SemicircleSquare(b, top, bottom);
        page->FitToBoundaries(square);
        if (!HasArea(square))
            continue;
        const int type = static_cast<int>(net->recognizeSemicircleTimeSign(square).type);
        if (type != 125 && type != 126)
            continue;
        // The network's C is taken when the C's projections agree: the
        // network also names rests with flags beside one another a C.
        const int symbol = type == 125 ? 4 : 2;
        CRecogRoutines* context = page->GetContext();
        if (context != nullptr && !context->CheckTimeSymbol(symbol, b.x, b.x + b.width, *descr))
            continue;
        InsertVireoTimeSign(0, symbol, b, stave, found);
    }
}

} // namespace qn
