#include "Recognition/Symbols/LocOttava.h"

#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Threads/IdleHelpers.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Symbols/RunProbe.h"
#include "Recognition/Symbols/StaveLines.h"
#include "Recognition/Text/TextOcr.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <vector>

namespace qn {

void CLocImgCopy::Set(int x, int y, bool black)
{
    const size_t bit = static_cast<size_t>(y * stride + x);
    const auto mask = static_cast<unsigned char>(1u << (bit % 8));
    if (black)
        bits[bit / 8] |= mask;
    else
        bits[bit / 8] &= static_cast<unsigned char>(~mask);
}

CLocOttava::CLocOttava(CRLE* rle, CLocPage* page) : m_pRLE(rle), m_pLocPage(page) {}

void CLocOttava::Clear()
{
    m_elements.clear();
    m_dotted.clear();
    m_lines.clear();
}

void CLocOttava::SetStave(const PageDescr* page, int stave)
{
    m_page = page;
    m_stave = stave;
}

int CLocOttava::TopLineAt(int stave, int x) const
{
    return StaveLineAt(m_page->staves[stave], x, false);
}

int CLocOttava::BottomLineAt(int stave, int x) const
{
    return StaveLineAt(m_page->staves[stave], x, true);
}

void CLocOttava::Localize(const PageDescr* page, CProgressInterface* progress)
{
    if (page == nullptr || m_pRLE == nullptr)
        return;
    const int n = std::min(page->staveCount, kMaxStaves);
    const int pageHeight = m_pRLE->PageHeight();
    if (progress != nullptr)
        progress->BeginSubproces(std::max(n, 1));
    // The areas above and below each stave are searched side by side, each
    // by a search of its own; their lines join the page's in the staves'
    // order.
    std::vector<std::vector<All8>> found(static_cast<size_t>(2 * std::max(n, 0)));
    std::optional<CLocPage::HeldSlotNetworks> networks;
    if (m_pLocPage != nullptr)
        networks.emplace(*m_pLocPage);
    SpreadItemsInOrder(
        2 * n,
        [&](int item, int) {
            const int s = item / 2;
            const StaveDescr& S = page->staves[s];
            CLocOttava search(m_pRLE, m_pLocPage);
            search.m_reader = m_reader;
            search.SetStave(page, s);
            const int x0 = S.startX, x1 = S.endX, xc = (x0 + x1) / 2;
            const int height = search.BottomLineAt(s, xc) - search.TopLineAt(s, xc);
            CRect area(0, 0, 0, 0);
            if (item % 2 == 0) {
                // An ossia stave stands apart from the stave before and after it.
                const int top = s == 0 || S.ossia != 0 ? std::max(search.TopLineAt(s, x0) - 2 * height, 0)
                                                       : search.BottomLineAt(s - 1, x0);
                area = CRect(x0, top, x1, search.TopLineAt(s, xc));
            } else {
                const int bottom = s == n - 1 || page->staves[s + 1].ossia != 0
                                       ? std::min(search.TopLineAt(s, x0) + 3 * height, pageHeight - 1)
                                       : search.TopLineAt(s + 1, x0);
                area = CRect(x0, search.BottomLineAt(s, xc), x1, bottom);
            }
            if (area.bottom > area.top && area.right > area.left)
                search.LocalizeInRect(area);
            found[static_cast<size_t>(item)] = std::move(search.m_lines);
        },
        [&](int item) {
            SetStave(page, item / 2);
            std::vector<All8>& lines = found[static_cast<size_t>(item)];
            std::move(lines.begin(), lines.end(), std::back_inserter(m_lines));
            if (item % 2 == 0 || progress == nullptr)
                return true;
            progress->Step(1);
            return !progress->WasCancel();
        });
    if (progress != nullptr)
        progress->EndSubproces();
    RemoveIncorrectAll8();
}

void CLocOttava::LocalizeInRect(const CRect& area)
{
    LocalizeElements(area, true, true);
    CreateDottedLines();
    Recognize8();
    m_dotted.clear();
    m_elements.clear();
}

void CLocOttava::CreateImgCopy(CLocImgCopy& copy, const CRect& area) const
{
    copy.width = std::max(area.Width(), 0);
    copy.height = std::max(area.Height(), 0);
    copy.stride = (copy.width + 7) / 8 * 8;
    copy.bits.assign(static_cast<size_t>(copy.stride) * copy.height / 8, 0);
    for (int y = 0; y < copy.height; ++y) {
        int x = area.left;
        while (x < area.right) {
            const PixelRun run = RowRunAt(*m_pRLE, x, area.top + y);
            if (run.black)
                for (int k = std::max(run.start, area.left); k < std::min(run.end, area.right); ++k)
                    copy.Set(k - area.left, y, true);
            x = std::max(run.end, x + 1);
        }
    }
}

CRect CLocOttava::FloodFillRect(CLocImgCopy& copy, int x, int y)
{
    CRect box(x, y, x + 1, y + 1);
    std::vector<std::pair<int, int>> stack{{x, y}};
    copy.Set(x, y, false);
    while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        box.left = std::min(box.left, px);
        box.top = std::min(box.top, py);
        box.right = std::max(box.right, px + 1);
        box.bottom = std::max(box.bottom, py + 1);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = px + dx, ny = py + dy;
                if (nx < 0 || ny < 0 || nx >= copy.width || ny >= copy.height || !copy.At(nx, ny))
                    continue;
                copy.Set(nx, ny, false);
                stack.emplace_back(nx, ny);
            }
    }
    return box;
}

void CLocOttava::LocalizeElements(const CRect& area, bool dropTop, bool dropBottom)
{
    if (m_page == nullptr || m_pRLE == nullptr)
        return;
    const int D = m_page->staves[m_stave].lineSpacing;
    CLocImgCopy copy;
    CreateImgCopy(copy, area);
    for (int y = 0; y < copy.height; ++y)
        for (int x = 0; x < copy.width; ++x) {
            // Rows start on a byte: eight white pixels are passed at once.
            if (x % 8 == 0 && copy.bits[static_cast<size_t>(y * copy.stride + x) / 8] == 0) {
                x += 7;
                continue;
            }
            if (!copy.At(x, y))
                continue;
            CRect box = FloodFillRect(copy, x, y);
            if (box.Height() > D / 2 || (dropTop && box.top == 0) || (dropBottom && box.bottom >= copy.height - 1))
                continue;
            box.OffsetRect(area.left, area.top);
            m_elements.push_back(box);
        }
    std::stable_sort(m_elements.begin(), m_elements.end(),
                     [](const CRect& a, const CRect& b) { return a.left < b.left; });
}

void CLocOttava::CreateDottedLines()
{
    const int D = m_page != nullptr ? m_page->staves[m_stave].lineSpacing : 0;
    for (const CRect& e : m_elements) {
        const int ew = e.Width(), eh = e.Height();
        // A dash is shorter than a line distance and a half: the ledger
        // lines left of a run of heads beside the stave, two line distances
        // wide and nearly touching, make no octave line.
        if (ew <= 1 || eh <= 1 || ew * eh <= 4 || 2 * ew > 3 * D)
            continue;
        bool joined = false;
        for (std::vector<CRect>& line : m_dotted) {
            const CRect& p = line.back();
            const int pw = p.Width(), ph = p.Height();
            const int gap = e.left - p.right;
            if (eh + 2 < 2 * ph + 4 && ew + 2 < 2 * pw + 4 && ph + 2 < 2 * eh + 4 && pw + 2 < 2 * ew + 4 &&
                std::abs(p.top - e.top) < ph && p.right < e.left && gap < 2 * D && gap < 3 * ew) {
                line.push_back(e);
                joined = true;
                break;
            }
        }
        if (!joined)
            m_dotted.push_back({e});
    }
    m_dotted.erase(std::remove_if(m_dotted.begin(), m_dotted.end(),
                                  [](const std::vector<CRect>& line) { return line.size() < 2; }),
                   m_dotted.end());
}

std::vector<std::pair<CRect, std::string>> CLocOttava::ReadText(const CRect& area) const
{
    if (m_reader)
        return m_reader(area);
    std::vector<std::pair<CRect, std::string>> items;
    if (m_pLocPage == nullptr || m_pLocPage->m_pVireo == nullptr || m_pLocPage->GetContext() == nullptr)
        return items;
    std::unique_ptr<CTextOcr> ocr = CTextOcr::createOcrEngine(*m_pLocPage->Network(), nullptr);
    ocr->RecognizeInRect(m_pLocPage->GetContext()->images, area);
    for (const COCRInfo& r : ocr->GetResults())
        items.emplace_back(r.Rect, r.Recognized.IsEmpty() ? std::string() : std::string(1, r.Recognized.GetAt(0)));
    return items;
}

void CLocOttava::Recognize8()
{
    if (m_page == nullptr || m_pRLE == nullptr)
        return;
    const StaveDescr& S = m_page->staves[m_stave];
    const int T = StaveTotalLineThickness(S), D = S.lineSpacing;
    for (const std::vector<CRect>& line : m_dotted) {
        const CRect& first = line.front();
        CRect area(first.left - 6 * T, first.top - 3 * T, first.left + 3 * T, first.bottom + 3 * T);
        area.left = std::max(area.left, 0);
        area.top = std::max(area.top, 0);
        area.right = std::min(area.right, m_pRLE->PageWidth());
        area.bottom = std::min(area.bottom, m_pRLE->PageHeight());
        if (area.right <= area.left || area.bottom <= area.top)
            continue;
        for (const auto& [box, text] : ReadText(area)) {
            if (text.empty() || (text[0] != '8' && text[0] != 'g'))
                continue;
            All8 found;
            found.elements = line;
            found.rect = box;
            found.rect.right = line.back().right - D;
            found.stave = m_stave;
            found.direction = CheckUpDown(found);
            m_lines.push_back(std::move(found));
            break;
        }
    }
}

int CLocOttava::CheckUpDown(const All8& line) const
{
    if (line.elements.empty() || m_page == nullptr || m_pRLE == nullptr)
        return 0;
    const int D = m_page->staves[line.stave >= 0 ? line.stave : m_stave].lineSpacing;
    if (const int hook = HookAtEnd(line, D); hook != 0)
        return hook;
    const int x = line.elements.back().right;
    const CRect& ref = line.elements.size() < 3 ? line.elements.back() : line.elements[line.elements.size() - 2];
    const int left = std::max(x - D / 2, 0), right = std::min(x + D / 2, m_pRLE->PageWidth());
    const auto maxColumn = [&](int top, int bottom, int& height) {
        top = std::max(top, 0);
        bottom = std::min(bottom, m_pRLE->PageHeight());
        height = std::max(bottom - top, 0);
        int best = 0;
        for (int c = left; c < right && height > 0; ++c)
            best = std::max(best, ColBlackCount(*m_pRLE, c, top, bottom));
        return best;
    };
    int belowHeight = 0, aboveHeight = 0;
    const int below = maxColumn(ref.bottom, ref.bottom + 2 * D, belowHeight);
    const int above = maxColumn(ref.top - 2 * D, ref.top, aboveHeight);
    const bool down = below > belowHeight / 3;
    const bool up = above > aboveHeight / 3;
    if (down && up)
        return below < above ? -1 : 1;
    if (down)
        return 1;
    return up ? -1 : 0;
}

int CLocOttava::HookAtEnd(const All8& line, int D) const
{
    if (line.elements.size() < 2 || D <= 0)
        return 0;
    const CRect& last = line.elements.back();
    const CRect& before = line.elements[line.elements.size() - 2];
    const int step = std::clamp(last.left - before.left, 1, 2 * D);
    // The last dash stands one step after the last element; the hook leaves
    // the dashes' rows at its right end, on one side only (a stem through
    // the line leaves on both).
    int down = 0, up = 0;
    const int right = std::min(last.right + step + D / 4, m_pRLE->PageWidth());
    for (int c = last.right; c < right; ++c)
        for (int y = last.top; y < last.bottom; ++y) {
            const PixelRun run = ColRunAt(*m_pRLE, c, y);
            if (!run.black)
                continue;
            const int below = run.end - last.bottom, above = last.top - run.start;
            if (above <= 1)
                down = std::max(down, below);
            if (below <= 1)
                up = std::max(up, above);
            break;
        }
    const int least = D / 2;
    if (down >= least && 2 * up < least)
        return 1;
    if (up >= least && 2 * down < least)
        return -1;
    return 0;
}

void CLocOttava::RemoveIncorrectAll8()
{
    if (m_page == nullptr)
        return;
    const int n = std::min(m_page->staveCount, kMaxStaves);
    const auto valid = [&](const All8& a) { return a.stave >= 0 && a.stave < n; };
    for (All8& a : m_lines) {
        if (!valid(a))
            continue;
        if ((a.direction == -1 && a.rect.top < BottomLineAt(a.stave, a.rect.left)) ||
            (a.direction == 1 && a.rect.bottom > TopLineAt(a.stave, a.rect.left)))
            a.stave = -1;
    }
    const auto removeMarked = [&] {
        m_lines.erase(std::remove_if(m_lines.begin(), m_lines.end(), [](const All8& a) { return a.stave == -1; }),
                      m_lines.end());
    };
    removeMarked();
    const auto offMiddle = [&](const All8& a) {
        const int middle = (TopLineAt(a.stave, a.rect.left) + BottomLineAt(a.stave, a.rect.left)) / 2;
        return std::abs((a.rect.top + a.rect.bottom) / 2 - middle);
    };
    std::vector<bool> marked(m_lines.size(), false);
    for (size_t i = 0; i < m_lines.size(); ++i)
        for (size_t j = i + 1; j < m_lines.size(); ++j) {
            const All8& a = m_lines[i];
            const All8& b = m_lines[j];
            if (a.stave == b.stave || !valid(a) || !valid(b))
                continue;
            const bool meet = a.rect.left < b.rect.right && b.rect.left < a.rect.right && a.rect.top < b.rect.bottom &&
                              b.rect.top < a.rect.bottom;
            if (!meet)
                continue;
            if (offMiddle(b) > offMiddle(a))
                marked[j] = true;
            else
                marked[i] = true;
        }
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (marked[i])
            m_lines[i].stave = -1;
    removeMarked();
}

bool CLocOttava::IsAll8(const CRect& r) const
{
    for (const All8& a : m_lines)
        if (a.rect.left < r.right && r.left < a.rect.right && a.rect.top < r.bottom && r.top < a.rect.bottom)
            return true;
    return false;
}

void CLocOttava::InsertToEMF(CLocScoreCreator& creator, int slot)
{
    for (const All8& a : m_lines) {
        creator.SetStaveWithNumber(slot, a.stave);
        creator.InsertAll8ToCurrentStaff(slot, a.rect);
    }
}

} // namespace qn
