#include "Recognition/Builder/MetaLocScoreCreator.h"

#include "Score/Records/IDRecalculator.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Threads/IdleHelpers.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Undo/ScoreOperator.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Records/ScoreObjectList.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace qn {

struct CMetaLocScoreCreator::Taken
{
    CScore::PageData data;
};

CMetaLocScoreCreator::Entry::Entry() = default;
CMetaLocScoreCreator::Entry::~Entry() = default;
CMetaLocScoreCreator::Entry::Entry(Entry&&) noexcept = default;
CMetaLocScoreCreator::Entry& CMetaLocScoreCreator::Entry::operator=(Entry&&) noexcept = default;

CMetaLocScoreCreator::CMetaLocScoreCreator(CScore* target, CDictionary* dictionary)
    : m_target(target), m_dictionary(dictionary)
{
}

CMetaLocScoreCreator::~CMetaLocScoreCreator()
{
    // Each builder finishes with its page score still there.
    while (!m_entries.empty()) {
        Entry entry = std::move(m_entries.front());
        m_entries.erase(m_entries.begin());
        entry.creator.reset();
        entry.taken.reset();
        entry.score.reset();
    }
}

CLocScoreCreator* CMetaLocScoreCreator::CreateScoreCreator()
{
    const std::lock_guard<std::recursive_mutex> hold(m_lock);
    Entry entry;
    entry.score = std::make_unique<CScore>();
    // Without a document the page score draws identifiers from a generator
    // of its own, so the workers never share a counter; the merge renumbers.
    entry.score->CreateScoreEmpty(nullptr);
    entry.creator = std::make_unique<CLocScoreCreator>(entry.score.get(), m_dictionary,
                                                       m_target != nullptr ? m_target->GetDocument() : nullptr);
    CLocScoreCreator* made = entry.creator.get();
    m_entries.push_back(std::move(entry));
    return made;
}

bool CMetaLocScoreCreator::DisposeScoreCreator(CLocScoreCreator* creator)
{
    const std::lock_guard<std::recursive_mutex> hold(m_lock);
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [creator](const Entry& e) { return e.creator.get() == creator; });
    if (it == m_entries.end())
        return false;
    Entry entry = std::move(*it);
    m_entries.erase(it);
    entry.creator.reset();
    entry.taken.reset();
    entry.score.reset();
    return true;
}

void CMetaLocScoreCreator::TakePage(CLocScoreCreator* creator)
{
    if (m_target == nullptr)
        return;
    const auto find = [&] {
        return std::find_if(m_entries.begin(), m_entries.end(),
                            [creator](const Entry& e) { return e.creator.get() == creator; });
    };
    CScore* page = nullptr;
    {
        const std::lock_guard<std::recursive_mutex> hold(m_lock);
        const auto it = find();
        if (it == m_entries.end() || it->taken)
            return;
        page = it->score.get();
    }
    // The page score is this builder's alone once it has ended; only the
    // list around it changes meanwhile.
    auto taken = std::make_unique<Taken>();
    taken->data = m_target->TakePageData(page);
    const std::lock_guard<std::recursive_mutex> hold(m_lock);
    const auto it = find();
    if (it != m_entries.end() && it->score.get() == page)
        it->taken = std::move(taken);
}

int CMetaLocScoreCreator::GetCreatorCount() const
{
    const std::lock_guard<std::recursive_mutex> hold(m_lock);
    return static_cast<int>(m_entries.size());
}

bool CMetaLocScoreCreator::MergeScores(int threads)
{
    const std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (m_entries.empty() || m_target == nullptr)
        return false;
    const bool addToTop = CGProperties::GetHiddenInt(kSettingPartLinking, 0) == 0;
    CScoreIdGenerator& generator = m_target->GetIDGenerator();
    const uint32_t counter = generator.m_nLastID;
    // The page scores' copies not taken by their workers are made side by
    // side, each from its own page alone; all are merged in page order.
    std::vector<std::size_t> left;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (!m_entries[i].taken)
            left.push_back(i);
    const int count = static_cast<int>(left.size());
    RunItemsSideBySide(count, threads > 0 ? threads : SideBySideThreads(count), [&](int item) {
        Entry& entry = m_entries[left[static_cast<std::size_t>(item)]];
        auto taken = std::make_unique<Taken>();
        taken->data = m_target->TakePageData(entry.score.get());
        entry.taken = std::move(taken);
    });
    for (Entry& entry : m_entries) {
        std::unique_ptr<Taken> taken = std::move(entry.taken);
        m_target->AddPageData(entry.score.get(), std::move(taken->data), entry.creator->IsNewPart(), addToTop);
    }
    // Every identifier drawn so far for the page objects (by the builders,
    // and by the copies the merge made of them) is provisional: the
    // target's objects are numbered afresh from the counter as it was, in
    // list order and then in the order of the file's records, so that the
    // saved score loads back to the same identifiers.
    CScoreObjectList list;
    m_target->AddToList(list);
    generator.m_nLastID = counter;
    const CIDRecalculator renumber(&generator);
    renumber(list);
    m_target->RenumberInFileOrder(counter);
    m_mergeCounter = counter;
    return true;
}

void CMetaLocScoreCreator::PostRecogRecalculation(CProgressInterface* progress)
{
    if (m_target == nullptr)
        return;
    CScoreOperator op(m_target->GetDocument(), nullptr, &m_target->GetIDGenerator());
    op.m_pOverrideScore = m_target;
    m_target->SetScoreParamDirect(kScoreParamScanSynchronised, 1);
    if (progress != nullptr)
        progress->BeginSubproces(1);
    m_target->PostRecogRecalculation(m_dictionary, progress);
    if (progress != nullptr) {
        progress->Step();
        progress->EndSubproces();
    }
    op.BeginOperation(0);
    m_target->RemoveEmptyOssias(&op);
    GiveTitle(&op);
    op.FinishOperation();
    m_target->RearrangePages(nullptr);
    op.BeginOperation(0);
    PlaceTitle(&op);
    op.FinishOperation();
    // What the recalculation made goes into the file order as well: the
    // recognized score, saved and opened again, keeps its identifiers.
    m_target->RenumberInFileOrder(m_mergeCounter);
}

void CMetaLocScoreCreator::GiveTitle(CScoreOperator* op)
{
    // A score that has a title keeps it; otherwise the first title a page
    // showed becomes the score's, shown over the first part's first page.
    if (!m_target->GetTitle().IsEmpty() || m_target->GetPartCount() < 1)
        return;
    const std::lock_guard<std::recursive_mutex> hold(m_lock);
    for (const Entry& entry : m_entries) {
        const std::string& title = entry.creator->GetRecognizedTitle();
        if (title.empty())
            continue;
        m_target->SetTitleAndComposer(op, CString(title.c_str()), m_target->GetComposer());
        if (CPart* part = m_target->GetPart(0))
            part->SetParam(op, CPart::kHeaderFlag0, 1);
        m_titleBottom = entry.creator->GetRecognizedTitleBottom();
        return;
    }
}

void CMetaLocScoreCreator::PlaceTitle(CScoreOperator* op)
{
    CPart* part = m_target->GetPart(0);
    const std::vector<CENFPage*>& pages = m_target->GetPageRefs();
    if (m_titleBottom < 0 || part == nullptr || pages.empty() || pages.front() == nullptr)
        return;
    const CENFPage& first = *pages.front();
    const int drawn = first.GetPageInfo().m_nTop + part->GetParam(CPart::kTitlePosition) + first.GetTitleHeight();
    if (m_titleBottom < drawn)
        part->SetParam(op, CPart::kTitlePosition, part->GetParam(CPart::kTitlePosition) + m_titleBottom - drawn);
}

void CMetaLocScoreCreator::CreateSummary(CSummaryAfterRecogData& summary) const
{
    const std::lock_guard<std::recursive_mutex> hold(m_lock);
    summary.Reset();
    for (const Entry& entry : m_entries) {
        const CLocScoreCreator& c = *entry.creator;
        summary.nSystems += c.GetSystemsCreated();
        summary.nPages += c.GetPagesEnded();
        if (c.GetSmallestSystem() < summary.nSmallestStaves) {
            summary.nSmallestStaves = c.GetSmallestSystem();
            summary.nSmallestCount = c.GetSmallestCount();
            summary.nSmallestFirstPage = c.GetSmallestPage();
        } else if (c.GetSmallestSystem() == summary.nSmallestStaves) {
            summary.nSmallestCount += c.GetSmallestCount();
        }
        if (c.GetLargestSystem() > summary.nLargestStaves) {
            summary.nLargestStaves = c.GetLargestSystem();
            summary.nLargestCount = c.GetLargestCount();
            summary.nLargestFirstPage = c.GetLargestPage();
        } else if (c.GetLargestSystem() == summary.nLargestStaves && c.GetLargestSystem() != 0) {
            summary.nLargestCount += c.GetLargestCount();
        }
    }
}

} // namespace qn
