// A page file through the program's page entry (staff detection, barlines,
// the page's symbol passes) into a page score builder, loaded and handed
// over as a recognition worker does it; a skewed page is taken as it is,
// not turned and tried again.  WholePageRun goes through the whole run
// instead: merge, recalculation and layout included.
#pragma once

#include "Mac/MacOthers/Imaging/Gear.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Run/RecogList.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Run/Recognition.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"

#include <sys/resource.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qn::test {

// The loaded item through the page entry into the builder (with tuplets,
// the tuplet search on); false when the page cannot be read or the run
// fails.
inline bool RecognizeWholePage(CRecogItem& item, CRecogRoutines& context, CLocScoreCreator& creator,
                               bool tuplets = false)
{
    if (!item.LoadImage(true))
        return false;
    CGear::ContrastInvert(item.m_grey.GetImageHandle());
    RECOGNIZED_PAGE_INFO page;
    std::memset(&page, 0, sizeof page);
    page.bitonalDib = item.m_bitonal.GetDIBPtr();
    page.greyImage = item.m_grey.GetImage();
    page.pix = item.m_picture.Get();
    page.pageNumber = 1;
    page.item = &item;
    page.tuplets = tuplets ? 1 : 0;
    context.pageBuilder = &creator;
    return context.CallRecognition(&page, nullptr);
}

inline bool RecognizeWholePage(const std::string& path, CLocScoreCreator& creator)
{
    CRecogItem item(path.c_str(), 1, nullptr);
    CRecogRoutines context(nullptr);
    return RecognizeWholePage(item, context, creator);
}

// Each measure of the page score's first staff, system by system, in
// reading order.
template <class F>
void ForEachPageMeasure(CLocScoreCreator& creator, F&& each)
{
    for (CSystem* head : creator.GetLineHeads())
        for (CSystem* m = head; m != nullptr; m = m->GetNextSystem()) {
            if (m != head && creator.IsMeasureFirstInSystem(m))
                break;
            if (const CMeasure* measure = m->GetMeasureRef(0))
                each(*measure);
        }
}

// A page file through the page entry into a page score of its own, without
// the run's merge and recalculation (with tuplets, the tuplet search on).
// `before`, when given, sees the page's context before the page runs.
struct PageScoreRun
{
    explicit PageScoreRun(const std::string& path, bool tuplets = false,
                          const std::function<void(CRecogRoutines&)>& before = nullptr)
        : item(path.c_str(), 1, nullptr)
    {
        score.CreateScoreEmpty(nullptr);
        creator = std::make_unique<CLocScoreCreator>(&score, nullptr);
        creator->BeginPart();
        context = std::make_unique<CRecogRoutines>(nullptr);
        if (before)
            before(*context);
        recognized = RecognizeWholePage(item, *context, *creator, tuplets);
    }

    // The measures of every line of the page score, in page order.
    std::vector<int> MeasuresPerLine() const
    {
        std::vector<int> out;
        for (CSystem* head : creator->GetLineHeads()) {
            int measures = 0;
            for (CSystem* m = head; m != nullptr; m = m->GetNextSystem()) {
                if (m != head && creator->IsMeasureFirstInSystem(m))
                    break;
                ++measures;
            }
            out.push_back(measures);
        }
        return out;
    }

    CRecogItem item;
    CScore score;
    std::unique_ptr<CLocScoreCreator> creator;
    std::unique_ptr<CRecogRoutines> context;
    bool recognized = false;
};


// A page file through the program's own recognition run, as a user starts
// it from the recognition dialog: one worker recognizes the page into a page
// score (with more workers, the others help its passes), the run merges it
// into the document's score and recalculates that,
// and the lines are laid out on pages.  What the run gives is read from the
// score a user sees.
struct WholePageRun
{
    explicit WholePageRun(const std::string& path, int workers = 1)
    {
        score.CreateScoreEmpty(nullptr);
        auto* item = new CRecogItem(path.c_str(), 1, nullptr);
        list.AddTail(item);
        // The run passes over an item that did not load.
        if (!item->LoadImage(true))
            return;
        CRecognition::SetWorkerCount(workers);
        CRecognition run(&score, &list, nullptr);
        // The run refuses the GUI thread (a failed page asks the user there).
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuSeconds();
        std::thread worker([&] { recognized = run.Recognize(nullptr); });
        worker.join();
        runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        runCpuSeconds = ProcessCpuSeconds() - cpuStart;
        CRecognition::SetWorkerCount(0);
    }

    // The lines of the score in page order.
    std::vector<const CENFSystem*> Lines() const
    {
        std::vector<const CENFSystem*> out;
        for (const CENFPage* page : score.GetPageRefs())
            for (int line = 0; page != nullptr && line < page->GetNumOfSystems(); ++line)
                if (const CENFSystem* system = page->GetENFSystem(line))
                    out.push_back(system);
        return out;
    }

    // The measures of every line, in page order.
    std::vector<int> MeasuresPerLine() const
    {
        std::vector<int> out;
        for (const CENFSystem* line : Lines())
            out.push_back(line->GetNumOfSystems());
        return out;
    }

    // Each measure of the first staff, line by line, in reading order.
    template <class F>
    void ForEachMeasure(F&& each) const
    {
        for (const CENFSystem* line : Lines())
            for (int m = 0; m < line->GetNumOfSystems(); ++m)
                if (const CSystem* column = line->GetSystem(m))
                    if (const CMeasure* measure = column->GetMeasureRef(0))
                        each(*measure);
    }

    CScore score;
    CRecogList list;
    bool recognized = false;
    double runSeconds = 0.0;      // the run's wall time, the page's loading left out
    double runCpuSeconds = 0.0;   // the processor time of all threads meanwhile

private:
    static double ProcessCpuSeconds()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
};

} // namespace qn::test
