// Endings: a long thin line more than a line distance over a stave (or
// under the stave above it), with a hook down at its beginning or end at
// least one and a half line distances long, not over a beam, a guitar frame
// or a second line; its numbers read beside the first hook.
#include "Recognition/Arcs/LocArches.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Symbols/RunProbe.h"
#include "Recognition/Text/TextOcr.h"

#include <algorithm>
#include <vector>

namespace qn {

namespace {

bool Overlap(const CRect& a, const vireo::Rect& b)
{
    return std::min(a.right, b.x + b.width) > std::max(a.left, b.x) &&
           std::min(a.bottom, b.y + b.height) > std::max(a.top, b.y);
}

} // namespace

bool CLocArches::IsBeam(const vireo::Rect& r) const
{
    if (m_pLocPage == nullptr)
        return false;
    const CRect rect(r.x, r.y, r.x + r.width, r.y + r.height);
    int index = -1;
    if (m_pLocPage->GetLocStave(rect, &index) == nullptr || index < 0)
        return false;
    for (int n = index - 1; n <= index + 1; ++n) {
        const CLocStave* stave = m_pLocPage->FindLocStave(n);
        if (stave == nullptr)
            continue;
        for (int i = 0; i < stave->GetStemCount(); ++i) {
            const CLocStem& stem = stave->GetLocStem(i);
            if (stem.GetNumNotes(CLocStem::LEFT) + stem.GetNumNotes(CLocStem::RIGHT) == 0)
                continue;
            const CRect& stick = stem.m_rcVertStick;
            if (std::min(stick.right, rect.right) <= std::max(stick.left, rect.left) ||
                std::min(stick.bottom, rect.bottom) <= std::max(stick.top, rect.top))
                continue;
            if (Overlap(rect, stem.GetStemPartAdjacentToBeam(CLocStem::UPPER, CLocStem::BOTH)) ||
                Overlap(rect, stem.GetStemPartAdjacentToBeam(CLocStem::LOWER, CLocStem::BOTH)))
                return true;
        }
    }
    return false;
}

bool CLocArches::HasAnotherHorizontalLine(const CRect& rect) const
{
    if (m_pRLE == nullptr || m_pLocPage == nullptr)
        return false;
    const int K = (3 * S() + 1) / 2;
    const int step = (K + 1) / 2;
    const int width = rect.right - rect.left;
    if (K <= 0 || width <= 0)
        return false;
    std::vector<short> values(static_cast<size_t>(std::max(K, 2)) + 2);
    const int middle = (rect.top + rect.bottom) / 2;
    for (int y = rect.bottom - 1; y > middle; --y) {
        int covered = 0;
        for (int x = rect.left; x + K <= PageWidth() && y + 2 <= PageHeight(); x += step) {
            const int sum = m_pRLE->GetProjectionBlackSum(vireo::Rect{x, y, K, 2}, values.data());
            if (static_cast<long long>(sum) * 1000 < 450LL * K * 2)
                break;
            covered += step;
        }
        if (3 * covered < width)
            continue;
        int staves[CLocPage::kMaxLocStaves] = {};
        if (m_pLocPage->GetIntersectedStaves(vireo::Rect{rect.left, y, covered, 2}, staves) == 0)
            return true;
    }
    return false;
}

bool CLocArches::RecognizeEndings(const CRect& run)
{
    if (m_pRLE == nullptr || m_pLocPage == nullptr)
        return false;
    const int row = run.top;
    const int cx = (run.left + run.right) / 2;
    const int sCur = S();
    auto clear = [&](int stave, int by) {
        return row < TopLineAt(stave, cx) - by || row > BottomLineAt(stave, cx) + by;
    };
    // 1. Over the stave (or under the one above it).
    if (!clear(m_nCurStave, sCur))
        return false;
    int stave = m_nCurStave;
    if (row > BottomLineAt(m_nCurStave, run.left)) {
        if (m_nCurStave + 1 >= m_nStaveCount)
            return false;
        stave = m_nCurStave + 1;
    }
    const CLocStave* holder = m_pLocPage->FindLocStave(stave);
    if (holder == nullptr || holder->GetParams().m_pStaveDescr == nullptr)
        return false;
    const CLocStaveParams& params = holder->GetParams();
    const int W = params.m_nHalfNoteWidth;
    const int B = params.m_nBeamThickness;
    const int s = params.m_pStaveDescr->lineSpacing;
    if (!clear(stave, s) || B <= 0)
        return false;

    // 2. Thin.
    long long thickness = 0;
    int black = 0;
    for (int x = std::max(run.left, 0); x < std::min(run.right, PageWidth()); ++x) {
        const PixelRun column = ColRunAt(*m_pRLE, x, row);
        if (!column.black)
            continue;
        thickness += std::min(column.Length(), B);
        ++black;
    }
    if (black == 0)
        return false;
    const double meanThickness = double(thickness) / black;
    if (meanThickness >= 0.9 * B)
        return false;

    // 3. Level, and clear of the stave above.
    CRect line = run;
    CPoint leftEnd(run.left, row), rightEnd(run.right, row + 1);
    HorizontalLine(line, true, &leftEnd, &rightEnd);
    const int highest = std::min({row, leftEnd.y, rightEnd.y - 1});
    if (row - highest > B)
        return false;
    if (stave > 0 && highest < BottomLineAt(stave - 1, run.left))
        return false;

    // 4. Long, new and not a beam.
    if (run.right - run.left < 5 * W)
        return false;
    for (const auto& ending : m_endings)
        if (ending->IsEnding(run))
            return false;
    const int height = std::min(B, static_cast<int>(meanThickness + 0.5));
    if (IsBeam(vireo::Rect{run.left, row, run.right - run.left, std::max(height, 1)}))
        return false;

    // 5 and 6. The hooks.
    bool gapTooLong = false;
    auto hookAt = [&](int x) {
        PixelRun column = ColRunAt(*m_pRLE, x, row + 1);
        if (!column.black) {
            if (column.end - row >= B) {
                gapTooLong = true;
                return 0;
            }
            column = ColRunAt(*m_pRLE, x, column.end);
            if (!column.black)
                return 0;
        }
        return column.end - std::max(column.start, row);
    };
    int leftHook = 0;
    if (W >= 2)
        for (int x = run.left; x < run.left + W / 2; ++x) {
            leftHook = std::max(leftHook, hookAt(x));
            if (gapTooLong)
                return false;
        }
    int bottom = row + leftHook;
    const bool beginning = 2 * leftHook >= 3 * s;
    if (bottom > TopLineAt(stave, run.left))
        return false;
    int rightHook = 0;
    for (int x = run.right - 1; x >= run.right - W / 2 + 1; --x) {
        rightHook = std::max(rightHook, hookAt(x));
        if (gapTooLong)
            return false;
    }
    const bool end = 2 * rightHook >= 3 * s;

    // 7 and 8.
    if (!beginning && !end)
        return false;
    bottom = std::max(bottom, row + std::max(leftHook, rightHook));
    const CRect bracket(line.left, highest, line.right, bottom);
    CRect frame = bracket;
    if (m_pLocPage->IsGuitar(frame) && frame.left <= bracket.left && frame.top <= bracket.top &&
        frame.right >= bracket.right && frame.bottom >= bracket.bottom)
        return false;
    if (bottom > TopLineAt(stave, bracket.left) || HasAnotherHorizontalLine(bracket))
        return false;

    // 9.
    auto ending = std::make_unique<CEnding>();
    ending->SetStave(stave);
    ending->SetRect(bracket);
    ending->SetBeg(beginning);
    ending->SetEnd(end);
    if (beginning)
        RecognizeNumbersForEnding(ending.get());
    m_endings.push_back(std::move(ending));
    return true;
}

void CLocArches::RecognizeNumbersForEnding(CEnding* ending)
{
    if (ending == nullptr || m_pRLE == nullptr || m_pLocPage == nullptr || m_pLocPage->m_pRecogRoutines == nullptr)
        return;
    const CLocStave* holder = m_pLocPage->FindLocStave(ending->GetStave());
    const int s = holder != nullptr && holder->GetParams().m_pStaveDescr != nullptr
                      ? holder->GetParams().m_pStaveDescr->lineSpacing
                      : S();
    const CRect& r = ending->GetRect();
    CRect area = r;
    area.bottom = std::min(area.bottom + (r.bottom - r.top) / 2, TopLineAt(ending->GetStave(), (r.left + r.right) / 2) - 1);
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    area.right = std::min(area.right, PageWidth());
    area.bottom = std::min(area.bottom, PageHeight());
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    // The bracket line: from the middle row up, the first row fuller than
    // the threshold.
    std::vector<int> rows;
    for (int y = area.top; y < area.bottom; ++y)
        rows.push_back(RowBlackCount(*m_pRLE, y, area.left, area.right));
    const auto [rowMin, rowMax] = std::minmax_element(rows.begin(), rows.end());
    const int rowThreshold = std::min((*rowMin + *rowMax) / 2, (area.right - area.left) / 2);
    for (int y = (area.top + area.bottom) / 2; y >= area.top; --y)
        if (rows[static_cast<size_t>(y - area.top)] > rowThreshold) {
            area.top = y;
            break;
        }
    // The hook: from the left, the first column emptier than the threshold.
    std::vector<int> columns;
    for (int x = area.left; x < area.right; ++x)
        columns.push_back(ColBlackCount(*m_pRLE, x, area.top, area.bottom));
    const auto [colMin, colMax] = std::minmax_element(columns.begin(), columns.end());
    const int columnThreshold = std::min((*colMin + *colMax) / 2, (area.bottom - area.top) / 2);
    const int width = area.right - area.left;
    for (int x = 0; x < width / 2; ++x)
        if (columns[static_cast<size_t>(x)] < columnThreshold) {
            area.left += x;
            break;
        }
    area.left += 1;
    area.top += 1;
    area.right -= 1;
    area.bottom -= 1;
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    std::unique_ptr<CTextOcr> engine = MakeTextEngine();
    if (engine == nullptr)
        return;
    engine->RecognizeInRect(m_pLocPage->m_pRecogRoutines->images, area);
    unsigned char numbers = 0;
    int reference = area.left;
    for (const COCRInfo& result : engine->GetResults()) {
        if (result.Rect.left - reference >= 2 * s || result.Rect.top - area.top >= 2 * s)
            continue;
        const CString& text = result.GetRecognized();
        const char c = text.IsEmpty() ? '\0' : text.GetAt(0);
        if (c == '1' || c == 'I' || c == 'l')
            numbers |= 1u;
        else if (c >= '2' && c <= '8')
            numbers |= static_cast<unsigned char>(1u << (c - '1'));
        reference = result.Rect.right;
    }
    ending->SetNumbers(numbers);
}

} // namespace qn
