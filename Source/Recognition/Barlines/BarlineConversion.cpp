// The barline rows of a system made to agree, and turned into one barline
// per measure column for the score.

#include "IO/ENF1x/ENF1xChunk.h"
#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Score/Structure/Measure.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Run/RecogRoutines.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qn {

namespace {

// How far apart, at most, the entries of one measure column may stand on the
// staves of a system, in line units: five, and never more than the system's
// smallest line spacing.  Five units are a spacing on a 300-dpi page of
// 20-point staves, but the unit is the resolution's and not the stave's, so
// on smaller staves and at 200 dpi (where the unit is 3 pixels against a
// 13-pixel spacing) they reach further: there the stems of a note two voices
// share, one up in the upper stave and one down in the lower, stand 1.05 to
// 1.15 spacings apart and were taken for one barline.
constexpr int kColumnReachUnits = 5;

struct System
{
    int first;
    int last;
    int size() const { return last - first + 1; }
};

// The systems of the page in page order.
std::vector<System> PageSystems(PageDescr* page)
{
    std::vector<System> systems;
    const int count = std::clamp<int>(page->staveCount, 0, kMaxStaves);
    for (int i = 0; i < count;) {
        int last = i;
        while (last + 1 < count && SystemContinues(page->staves[last]))
            ++last;
        systems.push_back(System{i, last});
        i = last + 1;
    }
    return systems;
}

bool Thin(const short* e)
{
    return (e[kBarKind] & kBarThin) != 0;
}
bool Thick(const short* e)
{
    return (e[kBarKind] & kBarThick) != 0;
}
bool Dots(const short* e)
{
    return (e[kBarKind] & kBarDots) != 0;
}

// The code of a pair of lines P and C; `code` unchanged when the pair is
// none of the known ones.
void PairCode(const short* P, const short* C, int u, int& code)
{
    if (Thick(P) && Thin(C))
        code = Dots(C) ? 136 : 131;
    else if (Thin(P) && Thick(C))
        code = Dots(P) ? 137 : 132;
    else if (Thick(P) && Thick(C))
        code = Dots(P) && Dots(C) ? 145 : Dots(P) ? 144 : Dots(C) ? 143 : 131;
    else if (Thin(P) && Thin(C) && C[kBarLeft] - P[kBarRight] < (u >> 1) + 4 * u)
        code = Dots(P) && Dots(C) ? 139 : 131;
}

struct StaffEdges
{
    int left, top, right, bottom;
};

StaffEdges Staff(const StaveDescr& s)
{
    const StaveVCut& c = s.cuts[0];
    const int n = std::clamp<int>(c.lineCount, 1, kMaxCutLines);
    return StaffEdges{s.startX, c.lineY[0], s.endX, c.lineY[n - 1]};
}

} // namespace

int CRecogRoutines::CorrectBarlineRecognition(PageDescr* page, BarlineTable* tablePtr)
{
    if (page == nullptr || tablePtr == nullptr)
        return 1;
    BarlineTable& table = *tablePtr;
    const int u = lineUnit;
    // The reach a large system needs, kept for the systems after it.
    int grown = 0;
    for (const System& sys : PageSystems(page)) {
        page->currentStave = sys.last + 1;
        page->staveCursor = &page->staves[sys.last];
        const int n = sys.size();
        int reach = kColumnReachUnits * u;
        for (int s = sys.first; s <= sys.last; ++s)
            if (page->staves[s].lineSpacing > 0)
                reach = std::min<int>(reach, page->staves[s].lineSpacing);
        grown = std::max(grown, u * ((n >> 1) + (n >> 2)));
        const int T = std::max(reach, grown);
        auto count = [&](int s) { return static_cast<int>(table[s][0][kRowCount]); };
        auto maxCount = [&]() {
            int c = 1;
            for (int s = sys.first; s <= sys.last; ++s)
                c = std::max(c, count(s));
            return c;
        };
        int c = maxCount();
        for (int e = 1; e < c;) {
            int minX = 0x7FFF;
            int minGap = 0x7FFF;
            int32_t S = 0;
            int owner = -1;
            for (int s = sys.first; s <= sys.last; ++s) {
                if (count(s) <= e)
                    continue;
                if (table[s][e][kBarLeft] < minX) {
                    minX = table[s][e][kBarLeft];
                    owner = s;
                }
                if (e >= 2) {
                    minGap = std::min(minGap, std::abs(minX - table[s][e - 1][kBarLeft]));
                    S += table[s][e][kBarLeft] - table[s][e - 1][kBarRight];
                }
            }
            if (owner < 0)
                break;   // after drops no row reaches this column any more
            const int mean = ((S + n + 1) >> 1) / n;
            int i = 0;
            bool someMissing = false;
            for (int s = sys.first; s <= sys.last; ++s) {
                if (count(s) <= e)
                    someMissing = true;
                else if (std::abs(table[s][e][kBarLeft] - minX) < T)
                    ++i;
            }
            if (i < ((n + (n >> 2)) >> 1) || (n > 1 && i < 2) || (minGap < T && mean > (T >> 1))) {
                for (int s = sys.first; s <= sys.last; ++s)
                    if (count(s) > e && std::abs(table[s][e][kBarLeft] - minX) < T)
                        BarRowRemove(table[s], e);
                c = std::max(c - 1, maxCount());
                continue;
            }
            if (minX > 0 && i == n) {
                // kept
            } else if (someMissing) {
                for (int s = sys.first; s <= sys.last; ++s) {
                    const bool missing = count(s) <= e;
                    if (!missing && std::abs(table[s][e][kBarLeft] - minX) < T)
                        continue;
                    if (missing) {
                        // Appended after the row's last entry: the rows of
                        // the entry that gave minX.
                        const short* model = table[owner][e];
                        BarRowAppend(table[s], minX, model[kBarTop], minX + u, model[kBarBottom], model[kBarKind]);
                    } else if (BarRowOpen(table[s], e)) {
                        table[s][e][kBarLeft] = static_cast<short>(minX);
                        table[s][e][kBarRight] = static_cast<short>(minX + u);
                    }
                }
            } else if (minX <= 0) {
                for (int s = sys.first; s <= sys.last; ++s)
                    if (count(s) > e)
                        BarRowRemove(table[s], e);
            }
            ++e;
        }
        // Cut every row to the shortest.
        int shortest = 4095;
        for (int s = sys.first; s <= sys.last; ++s)
            shortest = std::min(shortest, count(s));
        for (int s = sys.first; s <= sys.last; ++s)
            table[s][0][kRowCount] = static_cast<short>(shortest);
        // Kind vote per column.
        for (int e = 1; e < shortest; ++e) {
            int histogram[256] = {};
            for (int s = sys.first; s <= sys.last; ++s)
                ++histogram[(table[s][e][kBarKind] & ~0xC) & 0xFF];
            int win = 0;
            for (int k = 1; k < 256; ++k)
                if (histogram[k] > histogram[win])
                    win = k;
            for (int s = sys.first; s <= sys.last; ++s)
                table[s][e][kBarKind] = static_cast<short>((table[s][e][kBarKind] & 0xCC) | win);
        }
    }
    return 1;
}

int CRecogRoutines::ConvertBarlinesToEmf(PageDescr* page, BarlineTable* tablePtr, int)
{
    if (page == nullptr || tablePtr == nullptr)
        return 1;
    CorrectBarlineRecognition(page, tablePtr);
    BarlineTable& table = *tablePtr;
    const int u = lineUnit;
    int code = 128;   // a single line until a column says otherwise
    for (const System& sys : PageSystems(page)) {
        const int s0 = sys.first;
        const int n = table[s0][0][kRowCount];
        auto has = [&](int s, int e) { return table[s][0][kRowCount] > e; };
        // A. Lines left of the staves' start.
        int j = 1;
        while (j < n) {
            bool left = false;
            for (int s = sys.first; s <= sys.last && !left; ++s)
                left = has(s, j) && page->staves[s].startX - table[s][j][kBarRight] > 2 * u;
            if (!left)
                break;
            ++j;
        }
        for (int s = sys.first; s <= sys.last; ++s)
            table[s][0][kRowStopsBelow] = static_cast<short>(j);
        int d = j + 1;
        // B. The system's start barline.
        if (n > 1 && j < n && table[s0][1][kBarLeft] - page->staves[s0].startX < 4 * u) {
            for (int s = sys.first; s <= sys.last; ++s) {
                if (!has(s, 1) || !has(s, j))
                    continue;
                short* e = table[s][j];
                const int w = e[kBarRight] - e[kBarLeft] + 1;
                const int L = Staff(page->staves[s]).left;
                int left = L, right = L + w;
                if (w < 2 * u) {
                    const int p = (2 * u - w + 1) >> 1;
                    left = L - u - p;
                    right = L + w + p;
                }
                e[kBarLeft] = static_cast<short>(left);
                e[kBarRight] = static_cast<short>(right);
                e[kBarTop] = table[s][1][kBarTop];
                e[kBarBottom] = table[s][1][kBarBottom];
            }
            ++j;
            ++d;
        }
        // C. Lines that belong to the start.
        int l = j;
        while (l < n) {
            int M = 0, B = 0;
            for (int s = sys.first; s <= sys.last; ++s) {
                if (!has(s, l))
                    continue;
                const int D = std::abs(table[s][l][kBarLeft] - table[s][l - 1][kBarRight]);
                M = std::max(M, D);
                if (D >= 3 * u)
                    ++B;
            }
            if (M >= 3 * u && (M >= 5 * u || B > ((sys.size() + 2) >> 2)))
                break;
            ++l;
            ++d;
        }
        int m = l;
        // D. One barline per column.
        while (d < n) {
            int g = 0;
            bool first = true;
            for (int s = sys.first; s <= sys.last; ++s) {
                if (!has(s, d))
                    continue;
                BarRow& row = table[s];
                const int L = Staff(page->staves[s]).left;
                auto after = [&](int a) { return row[a][kBarLeft] - row[a - 1][kBarLeft] < 8 * u; };
                int left, right;
                bool done = false;
                if (d >= 3) {
                    if (d + 1 < row[0][kRowCount] && after(d) && after(d + 1))
                        ++d;
                    if (after(d - 1) && after(d)) {
                        left = row[d - 2][kBarLeft];
                        right = row[d][kBarRight];
                        g = 1;
                        if (Thin(row[d - 2]) && qn::Thick(row[d - 1]) && Thin(row[d]))
                            code = 140;
                        done = true;
                    }
                }
                if (!done) {
                    if (after(d)) {
                        left = row[d - 1][kBarLeft];
                        right = row[d][kBarRight];
                        g = 1;
                        PairCode(row[d - 1], row[d], u, code);
                    } else {
                        left = row[d - 1][kBarLeft];
                        right = row[d - 1][kBarRight];
                        code = Thin(row[d - 1]) || qn::Thick(row[d - 1]) ? 129 : 128;
                    }
                }
                if (first) {
                    locPage.m_mgrBarline.Add(s0, CRect(left - L, 0, 0, 0), false,
                                             ENF1xTo2x::GetBarlineType(code));
                    first = false;
                }
                int E = left - L, R = right - L;
                if (R - E < 2 * u) {
                    const int p = (2 * u - (R - E) + 1) >> 1;
                    E = E - u - p;
                    R = R + p;
                }
                const short top = row[d - 1][kBarTop];
                const short bottom = row[d - 1][kBarBottom];
                if (m < kBarlineEntries) {
                    row[m][kBarLeft] = static_cast<short>(L + E);
                    row[m][kBarRight] = static_cast<short>(L + R);
                    row[m][kBarTop] = top;
                    row[m][kBarBottom] = bottom;
                }
            }
            ++m;
            d += g + 1;
        }
        // E. The closing barline.  A line may end without one (a repeat
        // sign opening the next line takes the barline over): a last line
        // farther than half the stave's height from the staff's right edge
        // is a barline of the line like the others.
        if (d == n && n >= 2) {
            bool first = true;
            for (int s = sys.first; s <= sys.last; ++s) {
                if (!has(s, n - 1))
                    continue;
                BarRow& row = table[s];
                const StaffEdges st = Staff(page->staves[s]);
                short* e = row[n - 1];
                if (first && st.right - e[kBarRight] > ((st.bottom - st.top) >> 1)) {
                    const int code = Thin(e) || qn::Thick(e) ? 129 : 128;
                    locPage.m_mgrBarline.Add(s0, CRect(e[kBarLeft] - st.left, 0, 0, 0), false,
                                             ENF1xTo2x::GetBarlineType(code));
                }
                first = false;
                if (std::abs(st.right - e[kBarRight]) < ((st.bottom - st.top) >> 3)) {
                    const int h = (e[kBarRight] - e[kBarLeft]) >> 1;
                    e[kBarLeft] = static_cast<short>(st.right - h);
                    e[kBarRight] = static_cast<short>(st.right + h);
                }
                if (m < kBarlineEntries && m != n - 1)
                    std::copy(e, e + kBarlineValues, row[m]);
            }
            ++m;
        }
        // F.
        for (int s = sys.first; s <= sys.last; ++s)
            table[s][0][kRowCount] = static_cast<short>(std::min(m, kBarlineEntries));
    }
    InitialBarlineCorrection(page, tablePtr);
    return 1;
}

void CRecogRoutines::InitialBarlineCorrection(PageDescr* page, BarlineTable* tablePtr)
{
    if (page == nullptr || tablePtr == nullptr)
        return;
    BarlineTable& table = *tablePtr;
    const int u = lineUnit;
    const int staves = std::clamp<int>(page->staveCount, 0, kMaxStaves);
    for (int s = 0; s < staves; ++s) {
        BarRow& row = table[s];
        const StaffEdges st = Staff(page->staves[s]);
        if (row[0][kRowCount] >= 2 && row[1][kBarLeft] - st.left > sixthInch && BarRowOpen(row, 1)) {
            row[1][kBarLeft] = static_cast<short>(page->staves[s].startX);
            row[1][kBarRight] = static_cast<short>(page->staves[s].startX + u);
            ++row[0][kRowStopsBelow];
        }
    }
    for (int s = 0; s < staves; ++s) {
        BarRow& row = table[s];
        const StaffEdges st = Staff(page->staves[s]);
        if (row[0][kRowCount] >= 3 && row[2][kBarLeft] - st.left < 4 * u)
            BarRowRemove(row, 1);
    }
}

bool CRecogRoutines::IsBarlineInEmf(const vireo::Rect& r, int slot)
{
    CLocScoreCreator* builder = pageBuilder;
    if (builder == nullptr)
        return false;
    const CMeasure* measure = builder->GetFirstMeasureOfCurrentStaff(slot);
    if (measure == nullptr)
        return false;
    const CLocScoreCreator::ContextSlots saved = builder->SaveContextSlots();
    // The first measures of the next line end the walk.
    std::vector<const CMeasure*> nextLine;
    if (builder->SetCurrentSystem(slot, CLocScoreCreator::kNext))
        for (int k = 0; k < builder->GetNumberOfStavesInSystem(slot); ++k)
            if (builder->SetCurrentStave(slot, k))
                nextLine.push_back(builder->GetFirstMeasureOfCurrentStaff(slot));
    const int u = std::max<int>(lineUnit, 1);
    bool found = false;
    for (; measure != nullptr && !found; measure = measure->GetNextMeasure()) {
        if (std::find(nextLine.begin(), nextLine.end(), measure) != nextLine.end())
            break;
        const vireo::Rect m = VireoUtil::toVireoRect(measure->GetRecogRect().m_rect);
        const bool rows = r.y <= m.y + m.height - 1 && m.y <= r.y + r.height - 1;
        const int end = m.x + m.width - 1 - u;
        const bool columns = r.x <= end + 2 * u - 1 && end <= r.x + r.width - 1;
        found = rows && columns;
    }
    builder->RestoreContextSlots(saved);
    return found;
}

} // namespace qn
