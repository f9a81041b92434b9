#include "Recognition/Notes/LedgerLinesRecognizer.h"

#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Raster/PageDescr.h"

#include <algorithm>
#include <vector>
#include <cstdlib>

namespace qn {

namespace {

// The stave's cut at column x; false without a description.
bool CutAt(const CLocStaveParams& params, int x, StaveVCut& cut)
{
    const StaveDescr* d = params.m_pStaveDescr;
    if (d == nullptr)
        return false;
    cut = StaveVCut{};
    cut.x = x;
    CStaffCuts::GetStaveCutForDescr(&cut, d);
    cut.lineCount = std::clamp<int>(cut.lineCount, 1, kMaxCutLines);
    return true;
}

int Spacing(const CLocStaveParams& params)
{
    return params.GetLineSpacing();
}

} // namespace

vireo::Rect LedgerGroup::UnionRect() const
{
    if (lines.empty())
        return vireo::Rect{0, 0, 0, 0};
    int left = lines[0].x, top = lines[0].y, right = lines[0].right(), bottom = lines[0].bottom();
    for (const vireo::Rect& r : lines) {
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.right());
        bottom = std::max(bottom, r.bottom());
    }
    return vireo::Rect{left, top, right - left + 1, bottom - top + 1};
}

void LedgerLinesRecognizer::PieceRow::Add(const Ledger& found, std::vector<Ledger>& out)
{
    if (found.width <= 0 || found.height <= 0)
        return;
    if (!m_has) {
        m_current = found;
        m_has = true;
        return;
    }
    Ledger& c = m_current;
    const bool rows = found.y < c.y + c.height && c.y < found.y + found.height;
    const bool columns = found.x < c.x + c.width && c.x < found.x + found.width;
    if (!rows || !columns) {
        out.push_back(c);
        c = found;
        return;
    }
    const int right = std::max(c.x + c.width, found.x + found.width);
    const int bottom = std::max(c.y + c.height, found.y + found.height);
    c.x = std::min(c.x, found.x);
    c.y = std::min(c.y, found.y);
    c.width = right - c.x;
    c.height = bottom - c.y;
    c.centre = (c.centre + found.centre + 1) / 2;
    c.previous = (c.previous + found.previous + 1) / 2;
}

void LedgerLinesRecognizer::PieceRow::Finish(std::vector<Ledger>& out)
{
    if (m_has)
        out.push_back(m_current);
    m_has = false;
}

LedgerLinesRecognizer::Ledger LedgerLinesRecognizer::FindLedgerLine(const vireo::Rect& band, CLocStaveParams&) const
{
    Ledger found;
    const CRLE* rle = m_rPage.GetRLE();
    if (band.height < 2 || band.width <= 0 || rle == nullptr)
        return found;
    // Each row counted once; a strip is two neighbouring rows.
    std::vector<int> rows(static_cast<size_t>(band.height));
    for (int i = 0; i < band.height; ++i)
        rows[static_cast<size_t>(i)] = noteimage::RowBlack(*rle, band.y + i, band.x, band.x + band.width);
    int first = -1, last = -1, sum = 0, dense = 0;
    for (int i = 0; i < band.height - 1; ++i) {
        const int y = band.y + i;
        const long long black = rows[static_cast<size_t>(i)] + rows[static_cast<size_t>(i) + 1];
        if (black * 1000 / (static_cast<long long>(band.width) * 2) <= 700)
            continue;
        if (first < 0)
            first = y;
        last = y;
        sum += y;
        ++dense;
    }
    if (dense == 0)
        return found;
    found.x = band.x;
    found.width = band.width;
    found.y = first;
    found.height = last + 2 - first;
    found.centre = sum / dense;
    return found;
}

void LedgerLinesRecognizer::RecognizeFirstLedgerLines(int xFirst, int xLast, bool above, CLocStaveParams& params,
                                                      std::vector<Ledger>& ledgers) const
{
    const int s = Spacing(params);
    if (s <= 0)
        return;   // a degenerate stave finds nothing
    const int w = (3 * s + 1) / 2, q = (s + 2) / 4;
    PieceRow row;
    for (int x = xFirst; x <= xLast - w; x += 2) {
        StaveVCut cut;
        if (!CutAt(params, x, cut))
            return;
        const int n = cut.lineCount;
        const int r = above ? cut.GetLevel(-2) : cut.GetLevel(2 * n);
        vireo::Rect band{x, r - q, w, 2 * q + 1};
        m_rPage.FitToBoundaries(band);
        if (band.width <= 0 || band.height <= 0)
            continue;
        Ledger found = FindLedgerLine(band, params);
        found.previous = above ? cut.lineY[0] : cut.lineY[n - 1];
        row.Add(found, ledgers);
    }
    row.Finish(ledgers);
}

void LedgerLinesRecognizer::RecognizeRestLedgerLines(std::vector<Ledger>& ledgers, CLocStaveParams& params) const
{
    const int s = Spacing(params);
    const CLocStave* stave = m_rPage.GetLocStave(params);
    if (s <= 0 || stave == nullptr)
        return;
    const int w = (3 * s + 1) / 2, q = (s + 2) / 4;
    for (size_t i = 0; i < ledgers.size(); ++i) {
        const Ledger e = ledgers[i];
        if (e.width < w)
            continue;
        PieceRow row;
        for (int x = e.x; x <= e.x + e.width - w; x += 2) {
            const int r = 2 * e.centre - e.previous;
            const vireo::Rect band{x, r - q, w, 2 * q + 1};
            if (!m_rPage.IsWithinPageBoundaries(band))
                continue;
            Ledger found = FindLedgerLine(band, params);
            found.previous = e.centre;
            if (TestLedgerLine(found, *stave))
                row.Add(found, ledgers);
        }
        row.Finish(ledgers);
    }
}

bool LedgerLinesRecognizer::TestLedgerLine(const Ledger& line, const CLocStave& stave) const
{
    const int s = Spacing(stave.GetParams());
    if (line.centre < 0 || std::abs(line.previous - line.centre) < (s + 1) / 2 || line.centre >= m_rPage.GetHeight())
        return false;
    const bool below = line.previous < line.centre;
    const int neighbour = stave.GetNumber() + (below ? 1 : -1);
    if (neighbour < 0 || neighbour >= m_rPage.GetStaveCount())
        return true;
    const CLocStave* other = m_rPage.FindLocStave(neighbour);
    StaveVCut cut;
    if (other == nullptr || !CutAt(other->GetParams(), (2 * line.x + line.width - 1) / 2, cut))
        return true;
    return below ? line.centre < cut.lineY[0] : line.centre > cut.lineY[cut.lineCount - 1];
}

void LedgerLinesRecognizer::LedgerTriesToLedgerLines(const std::vector<Ledger>& ledgers,
                                                     std::vector<LedgerGroup>& groups) const
{
    std::vector<LedgerGroup> made;
    for (const Ledger& l : ledgers) {
        const vireo::Rect r{l.x, l.centre, l.width, 1};
        auto joins = [&](const LedgerGroup& g) {
            return std::any_of(g.lines.begin(), g.lines.end(),
                               [&](const vireo::Rect& o) { return o.x <= r.right() && r.x <= o.right(); });
        };
        auto g = std::find_if(made.begin(), made.end(), joins);
        if (g != made.end())
            g->lines.push_back(r);
        else
            made.push_back(LedgerGroup{{r}});
    }
    groups.insert(groups.end(), made.begin(), made.end());
}

void LedgerLinesRecognizer::Recognize(int xFirst, int xLast, bool above, CLocStaveParams& params,
                                      std::vector<LedgerGroup>& groups) const
{
    std::vector<Ledger> ledgers;
    RecognizeFirstLedgerLines(xFirst, xLast, above, params, ledgers);
    RecognizeRestLedgerLines(ledgers, params);
    LedgerTriesToLedgerLines(ledgers, groups);
}

} // namespace qn
