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
#include <functional>
#include <memory>
#include <vector>

namespace qn {

namespace {

// Room on the first page for the title and the composer line.
constexpr int kTitleHeight = 4572;
constexpr int kComposerHeight = 3048;

// The favourite width of every system together with the systems that its
// end barlines keep in one line with it (CSystem::GetFavouriteWidthWithNextConnected),
// asked for from a first system on: each chain is walked once, from the
// first system asked for in it, and a chain ends at the last system or at
// an end barline that is missing or does not keep the line.
template <typename Systems>
class CConnectedWidths
{
public:
    explicit CConnectedWidths(const Systems& systems) : m_systems(systems) {}

    long long operator[](std::size_t i)
    {
        if (i < m_nBase || i >= m_nBase + m_widths.size())
            Chain(i);
        return m_widths[i - m_nBase];
    }

private:
    // The widths from system i to the end of its chain, summed from the
    // chain's end.
    void Chain(std::size_t i)
    {
        std::size_t end = i;
        while (end + 1 < m_systems.size() && m_systems[end]->KeepInLineWithNext())
            ++end;
        m_nBase = i;
        m_widths.assign(end - i + 1, 0);
        long long next = 0;
        for (std::size_t k = end + 1; k-- > i;) {
            const long long width = std::min(m_systems[k]->GetFavouriteWidth() + next, 2147483647LL);
            m_widths[k - i] = width;
            next = width;
        }
    }

    const Systems& m_systems;
    std::size_t m_nBase = 0;
    std::vector<long long> m_widths;
};

// The walk of the systems over lines and pages, from the part's first
// page or from the first system of a later one.
class CPaginationRun
{
public:
    CPaginationRun(CPart* part, CPageInfoManager& templates, bool longView)
        : m_pPart(part), m_templates(templates), m_bLongView(longView)
    {
    }
    ~CPaginationRun()
    {
        for (CENFPage* page : m_made)
            delete page;
    }
    CPaginationRun(const CPaginationRun&) = delete;
    CPaginationRun& operator=(const CPaginationRun&) = delete;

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
        m_made.push_back(m_pPage);
        if (m_pPart != nullptr && m_pPart->GetParam(CPart::kHeaderFlag0) != 0)
            m_pPage->SetTitleHeight(kTitleHeight);
        if (m_pPart != nullptr && m_pPart->GetParam(CPart::kHeaderFlag1) != 0)
            m_pPage->SetComposerHeight(kComposerHeight);
    }

    // The walk goes on as it would after page `index` - 1 (not the first).
    void PageAt(int index)
    {
        m_templates.m_nPageCounter = index;
        m_nNextIndex = index;
        NewPage();
    }

    // Asked before a line starting at system `first` goes to a new page
    // `index`: true ends the walk there, the line dropped.
    using Stop = std::function<bool(std::size_t first, int index)>;

    // The systems from `from` on; false when the stop ended the walk.
    template <typename Systems>
    bool Walk(const Systems& systems, std::size_t from, CRectManager<CStaffPropRect>* propRects,
              const Stop& stop)
    {
        CConnectedWidths<Systems> connected(systems);
        std::unique_ptr<CENFSystem> line;
        std::size_t lineStart = from;
        for (std::size_t i = from; i < systems.size(); ++i) {
            if (m_bCheckPositions && systems[i]->GetPosition() != static_cast<int>(i)) {
                m_bMisplaced = true;
                return false;
            }
            if (!line) {
                line = std::make_unique<CENFSystem>(propRects);
                m_lines.push_back(line.get());
                lineStart = i;
            }
            line->AddSystemRef(systems[i]);
            if (!ToBeClosed(*line, systems, connected, i, !m_bLongView))
                continue;
            if (Offer(line))
                continue;
            // The page is full: the line goes to a new page, unless that
            // page is wider and the line can take more systems first.
            if (stop && stop(lineStart, m_nNextIndex)) {
                m_lines.pop_back();
                return false;
            }
            NewPage();
            if (ToBeClosed(*line, systems, connected, i, true))
                OfferToEmptyPage(line);
        }
        // The last system always closes its line.
        return true;
    }

    // The walk ends, as stopped, at a system that is not at its position
    // in the list; MetMisplacedSystem tells it.
    void CheckPositions() { m_bCheckPositions = true; }
    bool MetMisplacedSystem() const { return m_bMisplaced; }

    CENFPage* CurrentPage() const { return m_pPage; }
    const std::vector<CENFSystem*>& Lines() const { return m_lines; }
    // The pages made, which the caller then owns.
    std::vector<CENFPage*> TakePages()
    {
        std::vector<CENFPage*> pages;
        pages.swap(m_made);
        return pages;
    }

private:
    static int UsableWidth(const CPageInfo& pageTemplate)
    {
        return ClampLayoutLength(static_cast<long long>(pageTemplate.m_nWidth) - pageTemplate.m_nLeft - pageTemplate.m_nRight);
    }

    // The line ends after system i: at the last system; before a next
    // system (with those kept in line with it) that does not fit the
    // usable width, unless it keeps in line with system i; before a page
    // break when breaks count.
    template <typename Systems>
    bool ToBeClosed(const CENFSystem& line, const Systems& systems, CConnectedWidths<Systems>& connected,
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
        m_made.push_back(m_pPage);
        m_nUsable = UsableWidth(pageTemplate);
    }

    CPart* m_pPart;
    CPageInfoManager& m_templates;
    bool m_bLongView;
    CENFPage* m_pPage = nullptr;
    int m_nUsable = 0;
    int m_nNextIndex = 1;
    bool m_bCheckPositions = false;
    bool m_bMisplaced = false;
    std::vector<CENFPage*> m_made;
    std::vector<CENFSystem*> m_lines;
};

// The manager's list of systems, read in place (none of them null).
class CSystemsInPlace
{
public:
    explicit CSystemsInPlace(const std::vector<std::unique_ptr<CSystem>>& systems) : m_systems(systems) {}
    std::size_t size() const { return m_systems.size(); }
    CSystem* operator[](std::size_t i) const { return m_systems[i].get(); }
    CSystem* front() const { return m_systems.front().get(); }
    CSystem* back() const { return m_systems.back().get(); }

private:
    const std::vector<std::unique_ptr<CSystem>>& m_systems;
};

// The index of the page (of pages in order) whose lines hold the system at
// `position`: the last page whose first system stands at or before it.
std::size_t PageOfPosition(const PagesStorageType& pages, int position)
{
    std::size_t low = 0;
    std::size_t high = pages.size();
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        const CENFSystem* line = pages[middle]->GetENFSystem(0);
        const CSystem* first = line != nullptr ? line->GetFirstSystem() : nullptr;
        if (first != nullptr && first->GetPosition() <= position)
            low = middle;
        else
            high = middle;
    }
    return low;
}

// The first system of the page, or null.
CSystem* FirstSystemOf(const CENFPage* page)
{
    const CENFSystem* line = page->GetENFSystem(0);
    return line != nullptr ? line->GetFirstSystem() : nullptr;
}

} // namespace

thread_local long CSystemManager::s_nLinesMade = 0;

void CSystemManager::NoteTimesSetUp(const CSystem* system)
{
    if (system == nullptr)
        return;
    const int position = system->GetPosition();
    if (m_nFirstEdited > m_nLastEdited) {
        m_nFirstEdited = m_nLastEdited = position;
        return;
    }
    m_nFirstEdited = std::min(m_nFirstEdited, position);
    m_nLastEdited = std::max(m_nLastEdited, position);
}

void CSystemManager::ForgetEditedPositions()
{
    m_nFirstEdited = 1;
    m_nLastEdited = 0;
}

void CSystemManager::ArrangeToPages(PagesStorageType& pages, CPageInfoManager& templates, bool longView)
{
    ForgetEditedPositions();
    pages.TotalClear();
    CScore* score = m_pPart != nullptr ? m_pPart->GetScore() : nullptr;
    CPaginationRun run(m_pPart, templates, longView);
    run.FirstPage(CalculateMaximalWidth());
    std::vector<CSystem*> systems;
    systems.reserve(m_systems.size());
    for (const auto& system : m_systems)
        if (system)
            systems.push_back(system.get());
    if (!systems.empty()) {
        run.Walk(systems, 0, score != nullptr ? score->GetStaffPropRectPool() : nullptr, {});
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
    s_nLinesMade += static_cast<long>(run.Lines().size());
    for (CENFPage* page : run.TakePages())
        pages.Add(page);
    if (m_pPart != nullptr)
        m_pPart->InvalidateContexts();
    if (score != nullptr)
        score->RebuildPageReferences();
}

bool CSystemManager::ArrangeToPagesAfterEdit(PagesStorageType& pages, CPageInfoManager& templates, int first,
                                             int last)
{
    if (m_nFirstEdited <= m_nLastEdited) {
        first = first < 0 || last < first ? m_nFirstEdited : std::min(first, m_nFirstEdited);
        last = std::max(last, m_nLastEdited);
    }
    CScore* score = m_pPart != nullptr ? m_pPart->GetScore() : nullptr;
    const int count = static_cast<int>(m_systems.size());
    if (pages.empty() || first < 0 || last < first || last >= count || score == nullptr ||
        score->GetViewMode() == kViewLong)
        return false;
    // The systems as the pages hold them, the last one on the last page;
    // the walk finds each system it takes at its own position.
    if (std::find(m_systems.begin(), m_systems.end(), nullptr) != m_systems.end())
        return false;
    const CSystemsInPlace systems(m_systems);
    if (systems.front()->GetPosition() != 0 || systems.back()->GetPosition() != count - 1)
        return false;
    const CENFPage* lastPage = pages[pages.size() - 1];
    const CENFSystem* lastLine = lastPage->GetENFSystem(lastPage->GetNumOfSystems() - 1);
    if (lastLine == nullptr || lastLine->GetLastSystem() != systems.back())
        return false;
    // A line before the edited systems ends by their widths when they are
    // kept in line with the systems before them, or come right after it:
    // the walk starts again at the page of the system before them.
    int from = first;
    while (from > 0 && systems[static_cast<std::size_t>(from - 1)]->KeepInLineWithNext())
        --from;
    const std::size_t startPage = PageOfPosition(pages, std::max(0, from - 1));
    const CSystem* restart = FirstSystemOf(pages[startPage]);
    if (restart == nullptr || (startPage == 0 && restart != systems.front()))
        return false;

    CPaginationRun run(m_pPart, templates, false);
    run.CheckPositions();
    // The width of all the systems together matters to the long view only.
    if (startPage == 0)
        run.FirstPage(0);
    else
        run.PageAt(static_cast<int>(startPage));
    // The walk ends at a page that begins after the edited systems with the
    // same system as a page of the last layout, made on the same template:
    // from there on the pages come out as they were.
    std::size_t keptFrom = pages.size();
    const auto stop = [&](std::size_t line, int index) {
        if (static_cast<int>(line) <= last)
            return false;
        const std::size_t old = PageOfPosition(pages, static_cast<int>(line));
        if (old <= startPage || FirstSystemOf(pages[old]) != systems[line])
            return false;
        // Pages that move to other places must find their templates there.
        if (index != static_cast<int>(old))
            for (std::size_t k = old; k < pages.size(); ++k)
                if (!(pages[k]->GetPageInfo() == templates.GetPageTemplate(index + static_cast<int>(k - old))))
                    return false;
        keptFrom = old;
        return true;
    };
    const bool toTheEnd = run.Walk(systems, static_cast<std::size_t>(restart->GetPosition()),
                                   score->GetStaffPropRectPool(), stop);
    if (run.MetMisplacedSystem())
        return false;
    std::vector<CENFPage*> made = run.TakePages();
    std::vector<CENFSystem*> lines = run.Lines();
    const int madeLast = toTheEnd ? count - 1 : FirstSystemOf(pages[keptFrom])->GetPosition() - 1;
    if (toTheEnd)
        keptFrom = pages.size();
    // The kept pages' lines stay; their systems take the widths their
    // pages gave them (a line dropped at the stop may have been fitted to
    // another page first).
    if (keptFrom < pages.size())
        if (CENFSystem* line = pages[keptFrom]->GetENFSystem(0))
            line->CorrectWidth(pages[keptFrom]->GetInsideWidth());
    const bool moved = startPage + made.size() != keptFrom;
    const std::size_t keptStart = startPage + made.size();
    pages.Replace(startPage, keptFrom, made);
    if (moved)
        for (std::size_t k = keptStart; k < pages.size(); ++k)
            pages[k]->SetPageIndex(static_cast<int>(k));
    ForgetEditedPositions();
    templates.m_nPageCounter = static_cast<int>(pages.size());
    {
        // The spanning symbols over the systems laid out again follow their
        // new lines; the pages they reach beyond them draw their pieces
        // again.
        const CStaffCheckBatch setups(this, CStaffCheckBatch::Holds::MeasureSetups);
        const int begin = restart->GetPosition();
        for (const auto& staff : m_staves)
            if (staff)
                for (const auto& [low, high] : staff->CheckLongSymbolsOver(begin, madeLast))
                    for (std::size_t k = PageOfPosition(pages, low); k < pages.size(); ++k) {
                        const CSystem* top = FirstSystemOf(pages[k]);
                        if (top != nullptr && top->GetPosition() > high)
                            break;
                        pages[k]->DropRectangles();
                    }
    }
    for (CENFSystem* line : lines)
        line->CreateBegEndZones();
    s_nLinesMade += static_cast<long>(lines.size());
    score->RebuildPageReferences();
    return true;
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

bool CPart::RearrangePagesAfterEdit(int first, int last)
{
    return m_pSystemManager && m_pSystemManager->ArrangeToPagesAfterEdit(m_pages, m_pageTemplates, first, last);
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
