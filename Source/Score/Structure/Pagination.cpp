// Pagination: the systems of a part laid onto pages, and the page lists of
// the part and of the score.
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Pagging/PagesStorageType.h"
#include "Score/Pagging/StaffPropRect.h"
#include "Score/Structure/StaffCheckBatch.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include "Score/Pagging/LayoutLength.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace qn {

namespace {

// Room on the first page for the title and the composer line.
constexpr int kTitleHeight = 4572;
constexpr int kComposerHeight = 3048;

// The favourite width of every system together with the systems that its
// end barlines keep in one line with it (CSystem::GetFavouriteWidthWithNextConnected),
// for all systems in one pass from the last: each chain is walked once, and
// a chain ends at the last system or at an end barline that is missing or
// does not keep the line.
std::vector<long long> ConnectedWidths(const std::vector<CSystem*>& systems)
{
    std::vector<long long> widths(systems.size(), 0);
    for (std::size_t i = systems.size(); i-- > 0;) {
        long long width = systems[i]->GetFavouriteWidth();
        if (i + 1 < systems.size() && systems[i]->KeepInLineWithNext())
            width += widths[i + 1];
        widths[i] = std::min(width, 2147483647LL);
    }
    return widths;
}

// The walk of the systems over lines and pages.
class CPaginationRun
{
public:
    CPaginationRun(CPart* part, PagesStorageType& pages, CPageInfoManager& templates, bool longView)
        : m_pPart(part), m_pages(pages), m_templates(templates), m_bLongView(longView)
    {
    }

    // Steps from the first template to the lines' zones; the lines made,
    // in the order of their making.
    void FirstPage(int maximalWidth)
    {
        m_templates.ResetPageTemplateCounter();
        CPageInfo pageTemplate = m_templates.GetNextPageTemplate();
        // One line holds every system in the long view.
        if (m_bLongView)
            pageTemplate.m_nWidth = ClampLayoutLength(static_cast<long long>(maximalWidth) + pageTemplate.m_nLeft +
                                               pageTemplate.m_nRight);
        m_nUsable = UsableWidth(pageTemplate);
        m_pPage = new CENFPage(pageTemplate, 0, m_pPart);
        m_pages.Add(m_pPage);
        if (m_pPart != nullptr && m_pPart->GetParam(CPart::kHeaderFlag0) != 0)
            m_pPage->SetTitleHeight(kTitleHeight);
        if (m_pPart != nullptr && m_pPart->GetParam(CPart::kHeaderFlag1) != 0)
            m_pPage->SetComposerHeight(kComposerHeight);
    }

    void Walk(const std::vector<CSystem*>& systems, CRectManager<CStaffPropRect>* propRects)
    {
        const std::vector<long long> connected = ConnectedWidths(systems);
        std::unique_ptr<CENFSystem> line;
        for (std::size_t i = 0; i < systems.size(); ++i) {
            if (!line) {
                line = std::make_unique<CENFSystem>(propRects);
                m_lines.push_back(line.get());
            }
            line->AddSystemRef(systems[i]);
            if (!ToBeClosed(*line, systems, connected, i, !m_bLongView))
                continue;
            if (Offer(line))
                continue;
            // The page is full: the line goes to a new page, unless that
            // page is wider and the line can take more systems first.
            NewPage();
            if (ToBeClosed(*line, systems, connected, i, true))
                OfferToEmptyPage(line);
        }
        // The last system always closes its line.
    }

    CENFPage* CurrentPage() const { return m_pPage; }
    const std::vector<CENFSystem*>& Lines() const { return m_lines; }

private:
    static int UsableWidth(const CPageInfo& pageTemplate)
    {
        return ClampLayoutLength(static_cast<long long>(pageTemplate.m_nWidth) - pageTemplate.m_nLeft - pageTemplate.m_nRight);
    }

    // The line ends after system i: at the last system; before a next
    // system (with those kept in line with it) that does not fit the
    // usable width, unless it keeps in line with system i; before a page
    // break when breaks count.
    bool ToBeClosed(const CENFSystem& line, const std::vector<CSystem*>& systems, const std::vector<long long>& connected,
                    std::size_t i, bool pageBreaks) const
    {
        if (i + 1 >= systems.size())
            return true;
        const CSystem* next = systems[i + 1];
        if (line.GetFullWidth() + connected[i + 1] > m_nUsable && !next->KeepInLineWithPrev())
            return true;
        return pageBreaks && next->BreakPageBefore();
    }

    // True when the current page took the line (the line is then closed).
    bool Offer(std::unique_ptr<CENFSystem>& line)
    {
        if (!m_pPage->AddSystem(line.get()))
            return false;
        line.release();
        return true;
    }

    // An empty page takes any line; should it not, the line is dropped
    // rather than leaked.
    void OfferToEmptyPage(std::unique_ptr<CENFSystem>& line)
    {
        if (Offer(line))
            return;
        m_lines.erase(std::remove(m_lines.begin(), m_lines.end(), line.get()), m_lines.end());
        line.reset();
    }

    void NewPage()
    {
        const CPageInfo pageTemplate = m_templates.GetNextPageTemplate();
        m_pPage = new CENFPage(pageTemplate, m_nNextIndex++, m_pPart);
        m_pages.Add(m_pPage);
        m_nUsable = UsableWidth(pageTemplate);
    }

    CPart* m_pPart;
    PagesStorageType& m_pages;
    CPageInfoManager& m_templates;
    bool m_bLongView;
    CENFPage* m_pPage = nullptr;
    int m_nUsable = 0;
    int m_nNextIndex = 1;
    std::vector<CENFSystem*> m_lines;
};

} // namespace

void CSystemManager::ArrangeToPages(PagesStorageType& pages, CPageInfoManager& templates, bool longView)
{
    pages.TotalClear();
    CScore* score = m_pPart != nullptr ? m_pPart->GetScore() : nullptr;
    CPaginationRun run(m_pPart, pages, templates, longView);
    run.FirstPage(CalculateMaximalWidth());
    std::vector<CSystem*> systems;
    systems.reserve(m_systems.size());
    for (const auto& system : m_systems)
        if (system)
            systems.push_back(system.get());
    if (!systems.empty()) {
        run.Walk(systems, score != nullptr ? score->GetStaffPropRectPool() : nullptr);
        if (longView)
            run.CurrentPage()->SetHeightToSystemHeight();
        // The spanning symbols follow the new lines; the measures whose
        // pieces they rebuild are timed once, after them.
        const CStaffCheckBatch setups(this, CStaffCheckBatch::Holds::MeasureSetups);
        for (const auto& staff : m_staves)
            if (staff)
                staff->CheckLongSymbols();
        for (const auto& staff : m_staves)
            if (staff)
                staff->RecalculateLongSymbols();
    }
    for (CENFSystem* line : run.Lines())
        line->CreateBegEndZones();
    if (m_pPart != nullptr)
        m_pPart->InvalidateContexts();
    if (score != nullptr)
        score->RebuildPageReferences();
}

int CSystemManager::CalculateMaximalWidth() const
{
    const CSystem* first = GetFirstSystem();
    if (first == nullptr)
        return 0;
    long long width = static_cast<long long>(first->GetFavouriteSystemParam(CSystem::kLeftIndent)) +
                      first->GetFavouriteSystemParam(CSystem::kRightIndent);
    for (const auto& system : m_systems)
        if (system)
            width += system->GetFavouriteWidth();
    return ClampLayoutLength(width);
}

void CSystemManager::RearrangePages()
{
    if (m_pPart != nullptr)
        m_pPart->RearrangePages();
}

// The part's pages.

void CPart::RearrangePages(bool longView)
{
    if (m_pSystemManager)
        m_pSystemManager->ArrangeToPages(m_pages, m_pageTemplates, longView);
}

void CPart::RearrangePages()
{
    if (m_pScore != nullptr)
        m_pScore->RearrangePages(this);
    else
        RearrangePages(false);
}

void CPart::AddPagesToRef(std::vector<CENFPage*>& pages) const
{
    pages.insert(pages.end(), m_pages.begin(), m_pages.end());
}

CENFPage* CPart::GetPage(int index) const
{
    return index >= 0 && index < GetNumberOfPages() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

int CPart::GetNumOfPage(const CENFPage* page) const
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    return found == m_pages.end() ? -1 : static_cast<int>(found - m_pages.begin());
}

bool CPart::IsFirst(const CENFPage* page) const
{
    return page != nullptr && page == GetFirstPage();
}

CENFPage* CPart::GetFirstPage() const
{
    return m_pages.empty() ? nullptr : m_pages[0];
}

CENFPage* CPart::GetLastPage() const
{
    return m_pages.empty() ? nullptr : m_pages[m_pages.size() - 1];
}

CENFPage* CPart::GetPrevPage(const CENFPage* page) const
{
    const int index = GetNumOfPage(page);
    return index > 0 ? GetPage(index - 1) : nullptr;
}

CENFPage* CPart::GetNextPage(const CENFPage* page) const
{
    const int index = GetNumOfPage(page);
    return index < 0 ? GetFirstPage() : GetPage(index + 1);
}

CENFSystem* CPart::FindSystem(const CSystem* system) const
{
    for (CENFPage* page : m_pages)
        if (CENFSystem* line = page->FindSystem(system))
            return line;
    return nullptr;
}

CENFStaff* CPart::FindENFStaffForMeasure(const CMeasure* measure) const
{
    for (CENFPage* page : m_pages)
        if (CENFStaff* staff = page->FindENFStaffForMeasure(measure))
            return staff;
    return nullptr;
}

int CPart::GetMaximalWidth() const
{
    return m_pSystemManager ? m_pSystemManager->CalculateMaximalWidth() : 0;
}

// The score's list of all pages.

void CScore::RebuildPageReferences()
{
    m_pages.clear();
    std::size_t count = 0;
    for (const auto& part : m_parts)
        count += part->GetPages().size();
    m_pages.reserve(count);
    for (const auto& part : m_parts)
        part->AddPagesToRef(m_pages);
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        m_pages[i]->SetPageNumber(static_cast<int>(i));
    BumpLayoutGeneration();
}

int CScore::GetPageNum(const CENFPage* page) const
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    return found == m_pages.end() ? -1 : static_cast<int>(found - m_pages.begin());
}

CRectManager<CStaffPropRect>* CScore::GetStaffPropRectPool()
{
    if (!m_pStaffPropRects)
        m_pStaffPropRects = std::make_unique<CRectManager<CStaffPropRect>>();
    return m_pStaffPropRects.get();
}

} // namespace qn
