#include "Recognition/Symbols/LocTABRecognizer.h"

#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "Recognition/Symbols/RunProbe.h"
#include "Recognition/Text/TextOcr.h"

#include <algorithm>
#include <vector>

namespace qn {

namespace {

long long Area(const CRect& r)
{
    return r.right > r.left && r.bottom > r.top ? static_cast<long long>(r.right - r.left) * (r.bottom - r.top) : 0;
}

// Whether a and b share at least half of the smaller of their areas.
bool CommonAreaAtLeastHalf(const CRect& a, const CRect& b)
{
    const long long smaller = std::min(Area(a), Area(b));
    const CRect common(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                       std::min(a.bottom, b.bottom));
    return smaller > 0 && 2 * Area(common) >= smaller;
}

double Mean(const std::vector<int>& values)
{
    if (values.empty())
        return 0.0;
    long long sum = 0;
    for (const int v : values)
        sum += v;
    return static_cast<double>(sum) / static_cast<double>(values.size());
}

// The line spacing of a cut: its lines' spread over their gaps.
int Spacing(const StaveVCut& cut)
{
    return cut.lineCount > 1 ? (cut.lineY[cut.lineCount - 1] - cut.lineY[0]) / (cut.lineCount - 1) : 0;
}

} // namespace

void CLocTABRecognizer::SetPage(const PageDescr* descr)
{
    m_pDescr = descr;
    m_nStaveCount = descr != nullptr ? std::clamp(descr->staveCount, 0, kMaxStaves) : 0;
}

void CLocTABRecognizer::Recognize(const RECOGNIZED_PAGE_INFO* info, const PageDescr* descr, BarlineTable barlines,
                                  CProgressInterface* progress)
{
    SetPage(descr);
    if (progress != nullptr)
        progress->BeginSubproces(3);
    SearchForRects(barlines, progress);
    if (progress != nullptr)
        progress->Step(1);
    OcrInRects(info);
    if (progress != nullptr)
        progress->Step(1);
    ManageOCRedRects();
    CreateVEs();
    if (progress != nullptr) {
        progress->Step(1);
        progress->EndSubproces();
    }
}

void CLocTABRecognizer::SearchForRects(BarlineTable barlines, CProgressInterface* progress)
{
    if (m_pDescr == nullptr || barlines == nullptr || m_pRLE == nullptr)
        return;
    if (progress != nullptr)
        progress->BeginSubproces(std::max(m_nStaveCount, 1));
    for (m_nStave = 0; m_nStave < m_nStaveCount; ++m_nStave) {
        const StaveDescr& stave = m_pDescr->staves[m_nStave];
        const int lines = stave.cuts[0].lineCount;
        if (lines == 4 || lines == 6) {
            const short(&table)[150][5] = (*barlines)[m_nStave];
            const int c = std::clamp<int>(table[0][0], 0, 149);
            for (int k = 1; k + 1 <= c; ++k) {
                const int s = table[k][2], e = table[k + 1][0];
                StaveVCut atS{}, atE{};
                atS.x = s;
                atE.x = e;
                CStaffCuts::GetStaveCutForDescr(&atS, &stave);
                CStaffCuts::GetStaveCutForDescr(&atE, &stave);
                const int d = (Spacing(atS) + Spacing(atE)) / 2;
                const int g = (d + 1) / 2;
                if (d <= 0 || e - s < 2 * d + 2)
                    continue;
                // A four-line stave is searched on its four lines only.
                const int strings = std::min({lines, atS.lineCount, atE.lineCount, 6});
                for (int i = 0; i < strings; ++i)
                    SearchForNumbersInRect(CRect(s, std::min(atS.lineY[i], atE.lineY[i]) - g, e,
                                                 std::max(atS.lineY[i], atE.lineY[i]) + g),
                                           atS.lineY[i], i);
            }
        }
        if (progress != nullptr) {
            progress->Step(1);
            if (progress->WasCancel())
                break;
        }
    }
    if (progress != nullptr)
        progress->EndSubproces();
}

void CLocTABRecognizer::SearchForNumbersInRect(const CRect& r, int lineY, int string)
{
    const int h = r.bottom - r.top;
    if (m_pRLE == nullptr || h <= 0 || r.right <= r.left || r.left < 0 || r.top < 0 ||
        r.right > m_pRLE->PageWidth() || r.bottom > m_pRLE->PageHeight())
        return;
    const std::vector<int> whole = ColumnProjection(*m_pRLE, r);
    const std::vector<int> band =
        ColumnProjection(*m_pRLE, CRect(r.left, lineY - h / 6 - 1, r.right, lineY + h / 6 + 2));
    const double threshold = Mean(whole) + Mean(band);
    std::vector<CRect> found;
    const int width = r.right - r.left;
    for (int i = 0; i < width;) {
        const auto above = [&](int k) { return whole[static_cast<size_t>(k)] + band[static_cast<size_t>(k)] > threshold; };
        if (!above(i)) {
            ++i;
            continue;
        }
        int j = i;
        while (j < width && above(j))
            ++j;
        if (j >= width)
            break;  // still open at the right edge
        const CRect candidate(r.left + i, r.top, r.left + j, r.bottom);
        const std::vector<int> rows = RowProjection(*m_pRLE, candidate);
        const auto empty = std::count(rows.begin(), rows.end(), 0);
        if (2 * empty < static_cast<long>(rows.size()))
            found.push_back(candidate);
        i = j;
    }
    // Neighbours close together and narrow enough together are one number.
    std::vector<CRect> joined;
    for (const CRect& c : found) {
        if (!joined.empty() && c.left - joined.back().right <= h / 6 + 1 && c.right - joined.back().left < h) {
            CRect both = c;
            both.left = joined.back().left;
            joined.back() = both;
        } else {
            joined.push_back(c);
        }
    }
    for (CRect c : joined) {
        UpDownImproveRect(c, 0);
        m_numbers.push_back(CRecognizedNumber{c, m_nStave, string, -1});
    }
}

void CLocTABRecognizer::UpDownImproveRect(CRect& r, int) const
{
    if (m_pRLE == nullptr)
        return;
    const int t = r.top, b = r.bottom, h = b - t;
    const int T = t - h / 2;
    const int H = h + 2 * (h / 2);
    if (H < 7)
        return;
    const std::vector<int> rows = RowProjection(*m_pRLE, CRect(r.left, T, r.right, T + H));
    if (rows.size() != static_cast<size_t>(H))
        return;
    const auto at = [&](int i) { return rows[static_cast<size_t>(i)]; };
    const auto score = [](long long count, int distance) {
        const long long v = count * (distance + 1);
        return v * v;
    };
    const int e = H / 2 + 2 * (t - T);
    if (e >= 9) {
        int best = -1;
        long long bestScore = 0;
        for (int i = std::min(e / 3, H - 2); i >= 3; --i)
            if (at(i) < at(i + 1) && at(i) <= at(i - 1)) {
                const long long v = score(at(i), std::abs(T + i - t));
                if (best < 0 || v < bestScore) {
                    best = i;
                    bestScore = v;
                }
            }
        r.top = best >= 0 ? T + best + 1 : t + 1;
    }
    int best = -1;
    long long bestScore = 0;
    for (int i = std::max((e + 2 * (b - t)) / 3, 1); i <= H - 3; ++i)
        if (at(i) < at(i - 1) && at(i) <= at(i + 1)) {
            const long long v = score(at(i), std::abs(T + i - b));
            if (best < 0 || v < bestScore) {
                best = i;
                bestScore = v;
            }
        }
    if (best >= 0)
        r.bottom = T + best;
}

namespace {

CLocTABRecognizer::EngineMaker& DefaultEngineMaker()
{
    static CLocTABRecognizer::EngineMaker maker;
    return maker;
}

} // namespace

void CLocTABRecognizer::SetDefaultTextEngineMaker(EngineMaker maker)
{
    DefaultEngineMaker() = std::move(maker);
}

void CLocTABRecognizer::OcrInRects(const RECOGNIZED_PAGE_INFO* info)
{
    std::unique_ptr<CTextOcr> engine;
    if (m_engineMaker)
        engine = m_engineMaker();
    else if (DefaultEngineMaker())
        engine = DefaultEngineMaker()();
    else if (m_pLocPage != nullptr && m_pLocPage->m_pVireo != nullptr)
        engine = CTextOcr::createOcrEngine(*m_pLocPage->m_pVireo, nullptr);
    if (engine == nullptr)
        return;
    RecogImg img;
    if (info != nullptr)
        img = info->Images();
    else if (m_pLocPage != nullptr && m_pLocPage->GetContext() != nullptr)
        img = m_pLocPage->GetContext()->images;
    for (CRecognizedNumber& n : m_numbers) {
        const int v = engine->RecognizeTABNumberInRect(img, n.rect);
        n.value = v >= 0 ? v : -1;
    }
}

void CLocTABRecognizer::ManageOCRedRects()
{
    const auto unread = [](const CRecognizedNumber& n) { return n.value == -1; };
    m_numbers.remove_if(unread);
    for (auto it = m_numbers.begin(); it != m_numbers.end(); ++it) {
        const auto next = std::next(it);
        if (next == m_numbers.end())
            break;
        const int narrower = std::min(it->rect.right - it->rect.left, next->rect.right - next->rect.left);
        if (it->value == 1 && next->value >= 0 && it->stave == next->stave && it->string == next->string &&
            next->rect.left - it->rect.right < narrower) {
            it->value = 10 + next->value;
            it->rect.right = next->rect.right;
            next->value = -1;
        }
    }
    m_numbers.remove_if(unread);
}

void CLocTABRecognizer::CreateVEs()
{
    for (const CRecognizedNumber& n : m_numbers) {
        VerticalEvent* match = nullptr;
        for (VerticalEvent& g : m_events)
            if (g.stave == n.stave && n.rect.left < (g.rect.left + 7 * g.rect.right) / 8 &&
                (g.rect.right + 7 * g.rect.left) / 8 < n.rect.right) {
                match = &g;
                break;
            }
        if (match == nullptr) {
            m_events.push_back(VerticalEvent{n.rect, n.stave, {n}});
            continue;
        }
        match->numbers.push_back(n);
        match->rect = CRect(std::min(match->rect.left, n.rect.left), std::min(match->rect.top, n.rect.top),
                            std::max(match->rect.right, n.rect.right), std::max(match->rect.bottom, n.rect.bottom));
    }
}

void CLocTABRecognizer::InsertToENF(CLocScoreCreator* creator, int slot, const std::function<bool(int)>& written)
{
    m_nStave = -1;
    if (creator == nullptr)
        return;
    for (const VerticalEvent& g : m_events) {
        if ((written && !written(g.stave)) || !creator->SetStaveWithNumber(slot, g.stave))
            continue;
        CTabulatureStemChunk* stem =
            creator->InsertTabulatureStemWithVEToCurrentStaff(slot, g.rect, static_cast<ENF_DURATION>(9), 0);
        if (stem == nullptr)
            continue;
        const int lines = m_pDescr != nullptr ? m_pDescr->staves[g.stave].cuts[0].lineCount : 6;
        for (const CRecognizedNumber& n : g.numbers)
            creator->InsertTabulatureNoteToTabulatureStem(stem, lines - 1 - n.string, n.value, n.rect);
    }
}

bool CLocTABRecognizer::NumberCollidesWith(const CRect& r) const
{
    for (const VerticalEvent& g : m_events)
        for (const CRecognizedNumber& n : g.numbers)
            if (CommonAreaAtLeastHalf(n.rect, r))
                return true;
    return false;
}

void CLocTABRecognizer::Clear()
{
    m_numbers.clear();
    m_events.clear();
}

} // namespace qn
