#include "Score/Editor/Selection.h"

#include "Score/Chunks/Chunk.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Editor/HighlightedObjects.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>

namespace qn {

namespace {

template <typename T>
bool Lists(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Whether the active tool of the palettes acts on the rectangle.
bool ToolActsOn(CStaffRect* rect, const CEMFPalettes& palettes)
{
    return rect != nullptr && rect->IsOperationRealizable(palettes.GetModeWord() & CEMFPalettes::kEditModeMask,
                                                          palettes.GetActiveCommand(), 0);
}

const CEMFPalettes& PalettesOr(const CEMFPalettes* palettes)
{
    return palettes != nullptr ? *palettes : *CEMFPalettes::GetInstance();
}

// The staff's and the system's position in the part; false for a measure
// that is in neither.
bool PositionsOf(const CMeasure* measure, int& staff, int& system)
{
    if (measure == nullptr || measure->GetStaff() == nullptr || measure->GetSystem() == nullptr)
        return false;
    staff = measure->GetStaff()->GetIndex();
    system = measure->GetSystem()->GetPosition();
    return true;
}

// The lowest or highest (`pick`) of a system value over the measures that
// have a system; `none` when no measure has one.
template <typename Value, typename Pick>
int Extreme(const std::vector<CMeasure*>& measures, Value value, int none, Pick pick)
{
    int found = none;
    for (const CMeasure* measure : measures)
        if (measure != nullptr && measure->GetSystem() != nullptr)
            found = pick(found, (measure->GetSystem()->*value)());
    return found;
}

// Every selection alive, so that a destroyed symbol or measure leaves them
// all.  The lists change on the views' thread; an object may be destroyed on
// any thread, so changes and the forgetting take the lock.
struct SLiveSelections
{
    std::mutex lock;
    std::vector<CSelection*> selections;
    // Chunks and measures listed over all selections, read without the lock:
    // the destructor of every score object asks it.
    std::atomic<std::size_t> listed{0};
};

SLiveSelections& Live()
{
    static auto* live = new SLiveSelections;  // outlives the objects destroyed at exit
    return *live;
}

std::size_t ListedIn(const CSelection& selection)
{
    return selection.GetChunkList().size() + selection.GetMeasures().size();
}

// A change of a selection's lists, under the lock, with the count kept.
class CListsChange
{
public:
    explicit CListsChange(const CSelection& selection)
        : m_selection(selection), m_guard(Live().lock), m_before(ListedIn(selection))
    {
    }
    ~CListsChange()
    {
        const std::size_t after = ListedIn(m_selection);
        Live().listed.fetch_add(after - m_before, std::memory_order_relaxed);  // wraps for a decrease
    }
    CListsChange(const CListsChange&) = delete;
    CListsChange& operator=(const CListsChange&) = delete;

private:
    const CSelection& m_selection;
    std::lock_guard<std::mutex> m_guard;
    std::size_t m_before;
};

} // namespace

CSelection::CSelection()
{
    std::lock_guard<std::mutex> guard(Live().lock);
    Live().selections.push_back(this);
}

CSelection::CSelection(const CSelection& other)
    : m_staffRects(other.m_staffRects), m_pSelectionRect(other.m_pSelectionRect), m_bitmapRect(other.m_bitmapRect)
{
    const CListsChange change(*this);
    m_chunks = other.m_chunks;
    m_measures = other.m_measures;
    m_pForgotten = other.m_pForgotten;
    Live().selections.push_back(this);
}

CSelection& CSelection::operator=(const CSelection& other)
{
    if (this == &other)
        return *this;
    const CListsChange change(*this);
    m_staffRects = other.m_staffRects;
    m_chunks = other.m_chunks;
    m_measures = other.m_measures;
    m_pSelectionRect = other.m_pSelectionRect;
    m_bitmapRect = other.m_bitmapRect;
    m_pForgotten = other.m_pForgotten;
    return *this;
}

CSelection::~CSelection()
{
    const CListsChange change(*this);
    m_chunks.clear();
    m_measures.clear();
    auto& all = Live().selections;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

CSelection::SRecall CSelection::RecallOf(const CChunk* chunk)
{
    if (chunk == nullptr)
        return {};
    if (chunk->IsMeasureChunk() && static_cast<const CMeasureChunk*>(chunk)->IsLongChunk()) {
        const auto* piece = static_cast<const CLongChunk*>(chunk);
        if (piece->GetData() != nullptr && piece->GetMeasure() != nullptr)
            return {piece->GetData()->GetID(), piece->GetMeasure()->GetID()};
    }
    return {chunk->GetID(), 0};
}

CSelection::SRecall CSelection::RecallOf(const CMeasure* measure)
{
    SRecall recall;
    if (measure != nullptr) {
        recall.id = measure->GetID();
        recall.wholeMeasure = true;
    }
    return recall;
}

void CSelection::Forget(const CScoreObject* object)
{
    if (object != nullptr)
        Forget(object, {object->GetID(), 0});
}

void CSelection::Forget(const CScoreObject* object, const SRecall& recall)
{
    SLiveSelections& live = Live();
    if (object == nullptr || live.listed.load(std::memory_order_relaxed) == 0)
        return;
    std::lock_guard<std::mutex> guard(live.lock);
    for (CSelection* selection : live.selections) {
        const std::size_t before = ListedIn(*selection);
        auto& chunks = selection->m_chunks;
        const auto gone = std::remove_if(chunks.begin(), chunks.end(),
                                         [object](const CChunk* chunk) { return chunk == object; });
        if (gone != chunks.end() && selection->m_pForgotten != nullptr)
            selection->m_pForgotten->push_back(recall);
        chunks.erase(gone, chunks.end());
        auto& measures = selection->m_measures;
        const auto measureGone = std::remove_if(measures.begin(), measures.end(),
                                                [object](const CMeasure* measure) { return measure == object; });
        if (measureGone != measures.end() && selection->m_pForgotten != nullptr) {
            // The measure is going: its identifier is all it still has.
            SRecall measure;
            measure.id = object->GetID();
            measure.wholeMeasure = true;
            selection->m_pForgotten->push_back(measure);
        }
        measures.erase(measureGone, measures.end());
        live.listed.fetch_sub(before - ListedIn(*selection), std::memory_order_relaxed);
    }
}

void CSelection::KeepForgottenChunksIn(std::shared_ptr<ForgottenChunks> sink)
{
    std::lock_guard<std::mutex> guard(Live().lock);
    m_pForgotten = std::move(sink);
}

CSelection::ForgottenChunks CSelection::TakeForgotten(ForgottenChunks& sink)
{
    std::lock_guard<std::mutex> guard(Live().lock);
    ForgottenChunks taken;
    taken.swap(sink);
    return taken;
}

void CSelection::AddForgotten(ForgottenChunks& sink, const ForgottenChunks& ids)
{
    std::lock_guard<std::mutex> guard(Live().lock);
    sink.insert(sink.end(), ids.begin(), ids.end());
}

void CSelection::ClearChunks()
{
    const CListsChange change(*this);
    m_chunks.clear();
}

CMeasure* CSelection::MeasureOfChunk(CChunk* chunk)
{
    if (chunk == nullptr)
        return nullptr;
    if (chunk->IsMeasureChunk())
        return static_cast<CMeasureChunk*>(chunk)->GetMeasure();
    if (chunk->GetType() == CStemChunk::kType)
        if (auto* stem = dynamic_cast<CDurationChunk*>(chunk))
            if (CVerticalEventChunk* event = stem->GetVe())
                return event->GetMeasure();
    return nullptr;
}

void CSelection::AddStaffRect(CStaffRect* rect)
{
    if (rect != nullptr)
        m_staffRects.push_back(rect);
}

void CSelection::RemoveStaffRect(CStaffRect* rect)
{
    m_staffRects.erase(std::remove(m_staffRects.begin(), m_staffRects.end(), rect), m_staffRects.end());
}

void CSelection::AddChunk(CChunk* chunk)
{
    if (chunk == nullptr)
        return;
    const CListsChange change(*this);
    m_chunks.push_back(chunk);
}

void CSelection::AddMeasure(CMeasure* measure)
{
    if (measure == nullptr)
        return;
    const CListsChange change(*this);
    m_measures.push_back(measure);
}

bool CSelection::IsInSelection(const CStaffRect* rect) const
{
    return Lists(m_staffRects, rect);
}

bool CSelection::IsInSelection(const CMeasure* measure) const
{
    return Lists(m_measures, measure);
}

void CSelection::GetChunks(CEMFPalettes* palettes)
{
    const CEMFPalettes& tools = PalettesOr(palettes);
    const CListsChange change(*this);
    m_chunks.clear();
    for (CStaffRect* rect : m_staffRects)
        if (ToolActsOn(rect, tools) && rect->GetChunk() != nullptr)
            m_chunks.push_back(rect->GetChunk());
}

void CSelection::GetMeasuresFromChunks()
{
    const CListsChange change(*this);
    std::vector<CMeasure*> before;
    before.swap(m_measures);
    for (CChunk* chunk : m_chunks) {
        CMeasure* measure = MeasureOfChunk(chunk);
        if (measure != nullptr && !Lists(m_measures, measure))
            m_measures.push_back(measure);
    }
    if (m_measures.empty())
        m_measures.swap(before);
}

void CSelection::Select()
{
    for (CChunk* chunk : m_chunks)
        chunk->Select();
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->SelectMeasure();
}

void CSelection::Unselect(CEMFPalettes* palettes)
{
    const CEMFPalettes& tools = PalettesOr(palettes);
    for (CStaffRect* rect : m_staffRects)
        if (ToolActsOn(rect, tools) && rect->GetChunk() != nullptr)
            rect->GetChunk()->Unselect();
}

void CSelection::Highlight(CScoreContext* context, int on)
{
    if (context == nullptr)
        return;
    for (CStaffRect* rect : m_staffRects)
        if (rect != nullptr)
            context->Hilight(rect, on != 0, true);
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            context->Hilight(measure, on);
}

std::unique_ptr<CSelection> CSelection::Substract(const CSelection* other) const
{
    auto rest = std::make_unique<CSelection>();
    for (CStaffRect* rect : m_staffRects)
        if (other == nullptr || !other->IsInSelection(rect))
            rest->m_staffRects.push_back(rect);
    for (CMeasure* measure : m_measures)
        if (other == nullptr || !other->IsInSelection(measure))
            rest->AddMeasure(measure);
    return rest;
}

int CSelection::GetVoiceForSelection() const
{
    if (m_chunks.empty())
        return kNoChunks;
    const int voice = m_chunks.front()->GetVoice();
    for (const CChunk* chunk : m_chunks)
        if (chunk->GetVoice() != voice)
            return kMixedVoices;
    return voice;
}

CMeasure* CSelection::FindFirstSelectedMeasureOnStaff(int staffPosition) const
{
    CMeasure* found = nullptr;
    int bestStaff = INT_MAX;
    int bestSystem = INT_MAX;
    for (CMeasure* measure : m_measures) {
        int staff = 0;
        int system = 0;
        if (!PositionsOf(measure, staff, system) || (staffPosition != -1 && staff != staffPosition))
            continue;
        if (staff < bestStaff || (staff == bestStaff && system < bestSystem)) {
            found = measure;
            bestStaff = staff;
            bestSystem = system;
        }
    }
    return found;
}

int CSelection::FindFirstSelectedMeasureIdx() const
{
    return Extreme(m_measures, &CSystem::GetPosition, INT_MAX, [](int a, int b) { return std::min(a, b); });
}

int CSelection::FindLastSelectedMeasureIdx() const
{
    return Extreme(m_measures, &CSystem::GetPosition, -1, [](int a, int b) { return std::max(a, b); });
}

int CSelection::FindFirstSelectedMeasureNumber() const
{
    return Extreme(m_measures, &CSystem::GetNumber, INT_MAX, [](int a, int b) { return std::min(a, b); });
}

int CSelection::FindLastSelectedMeasureNumber() const
{
    return Extreme(m_measures, &CSystem::GetNumber, -1, [](int a, int b) { return std::max(a, b); });
}

int CSelection::SelectMeasuresRange(CSystemManager* manager)
{
    int first = INT_MAX;
    int last = -1;
    int top = INT_MAX;
    int bottom = -1;
    for (const CMeasure* measure : m_measures) {
        int staff = 0;
        int system = 0;
        if (!PositionsOf(measure, staff, system))
            continue;
        first = std::min(first, system);
        last = std::max(last, system);
        top = std::min(top, staff);
        bottom = std::max(bottom, staff);
    }
    const bool listed = !m_measures.empty();
    std::vector<CMeasure*> range;
    if (manager != nullptr && last >= 0 && bottom >= 0 && top <= bottom) {
        for (int s = top; s <= bottom; ++s) {
            const CStaff* staff = manager->GetStaffRef(s);
            if (staff == nullptr)
                continue;
            for (int i = first; i <= last; ++i)
                if (CMeasure* measure = staff->GetMeasure(i)) {
                    range.push_back(measure);
                    CHighlightedObjects::HighlightMeasure(measure);
                }
        }
    }
    {
        const CListsChange change(*this);
        m_measures.swap(range);
    }
    if (!listed)
        return -1;
    return last >= 0 ? first : -1;
}

void CSelection::SetSelectionRect(CSelectionRect* rect)
{
    m_pSelectionRect = rect;
    if (rect != nullptr)
        m_bitmapRect = CRect(rect->GetSelBegin().m_device.x, rect->GetSelBegin().m_device.y,
                             rect->GetSelEnd().m_device.x, rect->GetSelEnd().m_device.y);
}

// ---------------------------------------------------------------------------

void CSelectionRect::GetDrawRects(CRect*& erase, CRect*& draw, CRect clip, CRect& clipOut, CPoint scroll)
{
    draw = new CRect(m_begin.m_device.x, m_begin.m_device.y, m_end.m_device.x, m_end.m_device.y);
    erase = new CRect(m_begin.m_device.x, m_begin.m_device.y, m_previousEnd.m_device.x, m_previousEnd.m_device.y);
    m_previousScroll = m_scroll;
    m_scroll = scroll;
    clipOut = clip;
    clipOut.OffsetRect(m_previousScroll.x - m_scroll.x, m_previousScroll.y - m_scroll.y);
    if (m_bFirstDraw) {
        delete erase;
        erase = nullptr;
        m_bFirstDraw = false;
    }
}

} // namespace qn
