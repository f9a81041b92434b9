#include "Recognition/Notes/WholeNotesRecognizer.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Notes/LocNote.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"
#include "vireo/SymbolType.h"
#include "vireo/Vireo.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace qn {

namespace {

int Bottom(const vireo::Rect& r) { return r.y + r.height - 1; }

} // namespace

int WholeNotesRecognizer::LineDistance(const CLocStave& stave)
{
    const StaveDescr* d = stave.GetParams().m_pStaveDescr;
    return d != nullptr ? d->lineSpacing : 0;
}

void WholeNotesRecognizer::Recognize(const vireo::Rect& band, std::vector<WholeNote>& notes)
{
    if (m_locPage.GetStaveCount() <= 0)
        return;
    CLocStave* stave = m_locPage.GetLocStave(VireoUtil::toCRect(band), nullptr);
    if (stave == nullptr)
        return;
    const int s = LineDistance(*stave);
    if (s <= 0 || band.width < (3 * s + 2) / 4)
        return;
    const int hx = (s + 2) / 4;
    const int hy = (s + 4) / 8;
    vireo::Rect R{band.x - hx, band.y - hy, band.width + 2 * hx, band.height + 2 * hy};
    m_locPage.FitToBoundaries(R);
    if (R.width <= 0 || R.height <= 0)
        return;
    const StaveVCut cut = CLocStem::StaveCutAt(stave->GetParams(), Middle(R.x, R.width));
    if (cut.lineCount < 0)
        return;
    const int n = std::min<int>(cut.lineCount, kMaxCutLines);
    for (int i = -1; i <= 2 * n - 1; ++i) {
        const int y = cut.GetLevel(i);
        if (y < R.y || y > Bottom(R))
            continue;
        const int top = cut.GetLevel(i - 1);
        const vireo::Rect T{R.x, top, R.width, cut.GetLevel(i + 1) - top + 1};
        if (!m_locPage.IsWithinPageBoundaries(T))
            continue;
        if (i % 2 != 0)
            RecognizeOnSpace(T, *stave, i, notes);
        else
            RecognizeOnLine(T, *stave, i, notes);
    }
}

int WholeNotesRecognizer::MeasureBand(const vireo::Rect& rect, const CLocStave& stave, Columns& c) const
{
    const int W = NoteWidth(LineDistance(stave));
    vireo::Rect band = rect;
    if (band.width < W) {
        band.x -= (W - band.width) / 2;
        band.width = W;
    }
    if (W <= 0 || !m_locPage.IsWithinPageBoundaries(band)) {
        c.band = band;
        return 0;
    }
    Measure(band, c);
    return std::min(band.width - W + 1, kMaxWindows);
}

WholeNotesRecognizer::WholeNote WholeNotesRecognizer::RecognizeByNet(const vireo::Rect& rect, int level,
                                                                     const CLocStave& stave, bool onLine) const
{
    const vireo::Rect square = CLocNote::CreateRectForNet(rect, LineDistance(stave));
    if (!m_locPage.IsWithinPageBoundaries(square) || rect.width == 0 || rect.height == 0)
        return {};
    if (m_locPage.m_wholeNoteNet) {
        if (!m_locPage.m_wholeNoteNet(square, onLine))
            return {};
    } else {
        const vireo::Vireo* net = m_locPage.m_pVireo;
        if (net == nullptr)
            return {};
        const vireo::SymbolData d =
            onLine ? net->recognizeWholeNoteOnLine(square) : net->recognizeWholeNoteOnSpace(square);
        if (d.type != vireo::Note1)
            return {};
        // The network of the localizer's check must agree as well: the line
        // and space networks alone take a final double bar and parts of
        // rests for notes.
        if (net->recognizeWholeNote(square).type != vireo::Note1)
            return {};
    }
    WholeNote note;
    note.rect = rect;
    note.pitch = 136 - level;
    note.stave = stave.GetNumber();
    return note;
}

// --- Column counts of a band -------------------------------------------------------------

void WholeNotesRecognizer::Measure(const vireo::Rect& band, Columns& c) const
{
    c.band = band;
    const size_t w = static_cast<size_t>(std::max(band.width, 0));
    c.prefix.assign(w + 1, 0);
    for (auto& q : c.quarters)
        q.assign(w + 1, 0);
    const CRLE* rle = m_locPage.GetRLE();
    if (rle == nullptr || w == 0 || band.height <= 0)
        return;
    const int h = band.height;
    int rows[5];
    for (int q = 0; q <= 4; ++q)
        rows[q] = band.y + q * h / 4;
    if (band.x >= 0 && band.y >= 0 && band.x + band.width <= rle->PageWidth() && band.y + h <= rle->PageHeight() &&
        rle->colRuns != nullptr) {
        // Each column's runs are walked once for its four quarters.
        const short* record = rle->GetColPointer(static_cast<short>(band.x), rle->colRuns);
        for (size_t x = 0; x < w; ++x, record += RunRecordLength(record)) {
            const int pairs = RunPairs(record);
            const short* runs = record + kRunRecordHeader;
            for (int p = FirstPairEndingAfter(record, rows[0]); p < pairs && runs[2 * p] < rows[4]; ++p)
                for (int q = 0; q < 4; ++q) {
                    const int start = std::max<int>(runs[2 * p], rows[q]);
                    const int end = std::min<int>(runs[2 * p + 1], rows[q + 1]);
                    if (end > start)
                        c.quarters[q][x] += end - start;
                }
        }
    } else {
        for (int q = 0; q < 4; ++q)
            if (rows[q + 1] > rows[q])
                rle->GetVerticalProjection(vireo::Rect{band.x, rows[q], band.width, rows[q + 1] - rows[q]},
                                           c.quarters[q].data());
    }
    for (size_t x = 0; x < w; ++x) {
        int column = 0;
        for (const auto& q : c.quarters)
            column += q[x];
        c.prefix[x + 1] = c.prefix[x] + column;
    }
}

int WholeNotesRecognizer::Columns::Black(int first, int end) const
{
    first = std::clamp(first - band.x, 0, band.width);
    end = std::clamp(end - band.x, first, band.width);
    return prefix[static_cast<size_t>(end)] - prefix[static_cast<size_t>(first)];
}

int WholeNotesRecognizer::Columns::StripSum(int first, int end, bool smallest) const
{
    first = std::max(first - band.x, 0);
    end = std::min(end - band.x, band.width);
    if (end - first < 2)
        return 0;
    int sum = 0;
    for (const auto& q : quarters) {
        int value = smallest ? -1 : 0;
        for (int c = first; c + 1 < end; ++c) {
            const int pair = q[static_cast<size_t>(c)] + q[static_cast<size_t>(c) + 1];
            value = smallest ? (value < 0 ? pair : std::min(value, pair)) : std::max(value, pair);
        }
        sum += std::max(value, 0);
    }
    return sum;
}

// --- The pixel tests ----------------------------------------------------------------------

bool WholeNotesRecognizer::IsBlackBlack(const Columns& c, const vireo::Rect& w)
{
    if (w.height < 4 || w.width < 2)
        return false;
    const int full = 2 * w.height;
    if (c.StripSum(w.x, w.x + (2 * w.width + 3) / 6, false) * 1000 / full < kBlackFlank)
        return false;
    return c.StripSum(w.x + (4 * w.width + 3) / 6, w.x + w.width, false) * 1000 / full >= kBlackFlank;
}

bool WholeNotesRecognizer::IsBlackBlack(const vireo::Rect& w, CLocStave&) const
{
    Columns c;
    Measure(w, c);
    return IsBlackBlack(c, w);
}

bool WholeNotesRecognizer::FindBlackSpaceBlack(const Columns& c, const vireo::Rect& w, int& blackness, int* x)
{
    blackness = 0;
    if (w.height < 4 || w.width < 2) {
        if (x != nullptr)
            *x = w.x + 1;
        return false;
    }
    auto failed = [&]() {
        if (x != nullptr)
            *x = w.x + (w.width + 2) / 4;
        return false;
    };
    const int full = 2 * w.height;
    const int left = c.StripSum(w.x, w.x + (2 * w.width + 3) / 6, false);
    if (left * 1000 / full < kBlackFlank)
        return failed();
    const int middle = c.StripSum(w.x + (w.width + 2) / 4, w.x + (3 * w.width + 2) / 4, true);
    if (middle * 1000 / full >= kWhiteHole)
        return failed();
    const int right = c.StripSum(w.x + (4 * w.width + 3) / 6, w.x + w.width, false);
    if (right * 1000 / full < kBlackFlank)
        return failed();
    if (middle > left || middle > right)
        return failed();
    if (x != nullptr)
        *x = w.x + (4 * w.width + 3) / 6;
    blackness = (left * 1000 / full + right * 1000 / full) / 2;
    return true;
}

bool WholeNotesRecognizer::FindBlackSpaceBlack(const vireo::Rect& w, CLocStave&, int& blackness, int* x) const
{
    Columns c;
    Measure(w, c);
    return FindBlackSpaceBlack(c, w, blackness, x);
}

// --- Line and space bands -----------------------------------------------------------------

WholeNotesRecognizer::BandLists& WholeNotesRecognizer::ThreadBandLists()
{
    thread_local BandLists lists;
    return lists;
}

void WholeNotesRecognizer::RecognizeOnLine(const vireo::Rect& rect, CLocStave& stave, int level,
                                           std::vector<WholeNote>& notes) const
{
    BandLists& lists = ThreadBandLists();
    Columns& c = lists.columns;
    const int positions = MeasureBand(rect, stave, c);
    const int W = NoteWidth(LineDistance(stave));
    const vireo::Rect T = c.band;
    std::vector<Window>& windows = lists.windows;
    windows.clear();
    for (int p = 0; p < positions; ++p) {
        const vireo::Rect w{T.x + p, T.y, W, T.height};
        windows.push_back({w, c.Black(w.x, w.x + W)});
    }
    std::sort(windows.begin(), windows.end(), [](const Window& a, const Window& b) { return a.black > b.black; });
    std::vector<vireo::Rect>& accepted = lists.accepted;
    accepted.clear();
    for (const Window& w : windows) {
        const bool nearAccepted = std::any_of(accepted.begin(), accepted.end(), [&](const vireo::Rect& a) {
            return std::abs(a.x - w.rect.x) <= a.width / 2;
        });
        if (nearAccepted || !IsBlackBlack(c, w.rect))
            continue;
        // Accepted whatever the network says: no window close to it is tried.
        accepted.push_back(w.rect);
        const WholeNote note = RecognizeByNet(w.rect, level, stave, true);
        if (note.rect.width != 0)
            notes.push_back(note);
    }
}

void WholeNotesRecognizer::RecognizeOnSpace(const vireo::Rect& rect, CLocStave& stave, int level,
                                            std::vector<WholeNote>& notes) const
{
    BandLists& lists = ThreadBandLists();
    Columns& c = lists.columns;
    const int positions = MeasureBand(rect, stave, c);
    const int W = NoteWidth(LineDistance(stave));
    const vireo::Rect T = c.band;
    std::vector<Triple>& triples = lists.triples;
    triples.clear();
    const int middleFirst = (2 * W + 3) / 6;
    const int middleEnd = (4 * W + 3) / 6;
    for (int p = 0; p < positions; ++p) {
        const vireo::Rect w{T.x + p, T.y, W, T.height};
        int blackness = 0;
        if (!FindBlackSpaceBlack(c, w, blackness, nullptr))
            continue;
        triples.push_back({w, blackness, c.Black(w.x + middleFirst, w.x + middleEnd)});
        UpdateTriples(triples);
    }
    for (const Triple& t : triples) {
        const WholeNote note = RecognizeByNet(t.rect, level, stave, false);
        if (note.rect.width != 0)
            notes.push_back(note);
    }
}

void WholeNotesRecognizer::UpdateTriples(std::vector<Triple>& triples) const
{
    if (triples.size() < 2)
        return;
    const int w = triples.front().rect.width;
    const int D = (4 * w + 3) / 6 - (2 * w + 3) / 6;
    const Triple N = triples.back();
    const size_t older = triples.size() - 1;
    for (size_t i = 0; i < older; ++i) {
        const Triple& t = triples[i];
        if (std::abs(t.rect.x - N.rect.x) >= D)
            continue;
        if (t.sidesBlackness > N.sidesBlackness ||
            (t.sidesBlackness == N.sidesBlackness && t.middleBlack <= N.middleBlack)) {
            triples.pop_back();
            return;
        }
    }
    // Those close to N go; the others keep their order, N last (in place:
    // the list keeps its room).
    triples.erase(std::remove_if(triples.begin(), triples.end() - 1,
                                 [&](const Triple& t) { return std::abs(t.rect.x - N.rect.x) < D; }),
                  triples.end() - 1);
}

void WholeNotesRecognizer::RecognizeUsingMiddle(const vireo::Rect& r, CLocStave& stave, int level,
                                                std::vector<WholeNote>& notes)
{
    const int s = LineDistance(stave);
    if (s <= 0 || r.width < (3 * s + 2) / 4)
        return;
    const StaveVCut cut = CLocStem::StaveCutAt(stave.GetParams(), Middle(r.x, r.width));
    const int H = cut.GetLevel(2) - cut.GetLevel(0) + 1;
    const vireo::Rect T{r.x, Middle(r.y, r.height) - H / 2, r.width, H};
    if (H <= 0 || !m_locPage.IsWithinPageBoundaries(T))
        return;
    if (std::abs(level) % 2 != 0)
        RecognizeOnSpace(T, stave, level, notes);
    else
        RecognizeOnLine(T, stave, level, notes);
}

} // namespace qn
