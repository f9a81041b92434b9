// The measure's voices, the vertical alignment of its events, the commands
// on its selected contents, its selection, and its counts and census.
// Changes go through the vertical events' own undoable operations.
#include "Score/Structure/Measure.h"

#include "Score/Chunks/ExistanceMap.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TextData.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Editor/Selection.h"
#include "Score/Pagging/VoiceTracer.h"
#include "Score/Structure/MeasureChunkLists.h"
#include "Score/Structure/System.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <unordered_set>
#include <vector>

namespace qn {

namespace {

std::vector<CVerticalEventChunk*> VerticalEvents(const CMeasure& measure)
{
    return ChunksOfClass<CVerticalEventChunk>(measure);
}

// The text chunks of the measure ('text' only), in list order.
std::vector<CTextChunk*> TextChunks(const CMeasure& measure)
{
    return ChunksOfClass<CTextChunk>(measure);
}

// The events with a selection run the command, in list order.
template <typename Command>
void ForSelectedEvents(const CMeasure& measure, Command command)
{
    for (CVerticalEventChunk* event : VerticalEvents(measure))
        if (measure.Contains(event) && event->HasSelected(0))
            command(event);
}

} // namespace

// ---------------------------------------------------------------------------
// Voices

bool CMeasure::ContainsVoice(int voice) const
{
    if (voice < 0 || voice >= CVerticalEventChunk::kVoices)
        return false;
    for (CVerticalEventChunk* event : VerticalEvents(*this))
        if (event->GetVoiceChunk(voice) != nullptr)
            return true;
    return false;
}

void CMeasure::GetVoices(int used[4]) const
{
    for (int voice = 0; voice < CVerticalEventChunk::kVoices; ++voice)
        used[voice] = ContainsVoice(voice) ? 1 : 0;
}

int CMeasure::GetVoicesCount() const
{
    int used[CVerticalEventChunk::kVoices] = {};
    GetVoices(used);
    return used[0] + used[1] + used[2] + used[3];
}

namespace {

// The measure after `measure` in a plain reorder's walk down the staff; null
// at the staff's end or before a tablature measure.
CMeasure* NextInChain(const CMeasure* measure)
{
    CMeasure* next = measure->GetNextMeasure();
    return next != nullptr && !next->IsTabulatureMeasure() ? next : nullptr;
}

// The way back along a walked chain: each measure lets the one before it
// redo its grace events and re-time, then re-times itself.
void AppendReturnSteps(const std::vector<CMeasure*>& chain, std::vector<CMeasure::ReorderStep>& steps)
{
    for (auto current = chain.rbegin(); current != chain.rend(); ++current) {
        CMeasure* previous = (*current)->GetPrevMeasure();
        if (previous != nullptr && !previous->IsTabulatureMeasure()) {
            steps.push_back({previous, CMeasure::ReorderStep::kGraceEvents});
            steps.push_back({previous, CMeasure::ReorderStep::kRetime});
        }
        steps.push_back({*current, CMeasure::ReorderStep::kRetime});
    }
}

} // namespace

std::vector<CMeasure::ReorderStep> CMeasure::PlanReorderVoices(bool graceOnly, bool thisMeasureOnly)
{
    std::vector<ReorderStep> steps;
    if (IsTabulatureMeasure())
        return steps;
    if (graceOnly || thisMeasureOnly) {
        if (!graceOnly)
            steps.push_back({this, ReorderStep::kPlainEvents});
        steps.push_back({this, ReorderStep::kGraceEvents});
        steps.push_back({this, ReorderStep::kRetime});
        return steps;
    }
    // On the way out every measure of the chain reorders its own events;
    // on the way back each lets the measure before it redo its grace
    // events, and then re-times.
    std::vector<CMeasure*> chain;
    for (CMeasure* measure = this; measure != nullptr; measure = NextInChain(measure)) {
        chain.push_back(measure);
        steps.push_back({measure, ReorderStep::kPlainEvents});
        steps.push_back({measure, ReorderStep::kGraceEvents});
    }
    AppendReturnSteps(chain, steps);
    return steps;
}

thread_local long CMeasure::s_nMeasuresWalkedByReorders = 0;

void CMeasure::ReorderVoices(CScoreOperator* op, bool graceOnly, bool thisMeasureOnly, bool keepTimes,
                             const std::function<bool()>& stopped)
{
    RunReorder(op, graceOnly, thisMeasureOnly, keepTimes, stopped, false);
}

CMeasure* CMeasure::ReorderVoicesAfterEdit(CScoreOperator* op)
{
    return RunReorder(op, false, false, true, {}, true);
}

CMeasure* CMeasure::RunReorder(CScoreOperator* op, bool graceOnly, bool thisMeasureOnly, bool keepTimes,
                               const std::function<bool()>& stopped, bool endWhereUnchanged)
{
    // The twin of a measure down the chain whose voices stayed as they were
    // has nothing new to perform but what its re-timing marked: a note
    // entered early in a long staff sets up its own measures, not the
    // staff's.
    std::unordered_set<const CMeasure*> changed{this};
    // Runs one step; true when it put some voice of the measure in a new
    // order.
    auto run = [&](const ReorderStep& step) {
        CMeasure* measure = step.measure;
        switch (step.kind) {
        case ReorderStep::kPlainEvents:
            if (!measure->ReorderPlainEvents(op, keepTimes, stopped))
                return false;
            changed.insert(measure);
            return true;
        case ReorderStep::kGraceEvents: {
            bool reordered = false;
            const std::vector<CVerticalEventChunk*> events = VerticalEvents(*measure);
            for (auto event = events.rbegin(); event != events.rend(); ++event)
                if (measure->Contains(*event) && (*event)->GetGraceType() != kGraceNone) {
                    (*event)->ReorderVoices(op, true);
                    reordered = true;
                }
            if (reordered)
                changed.insert(measure);
            return reordered;
        }
        case ReorderStep::kRetime: {
            const bool voicesChanged = changed.count(measure) != 0;
            if (CSystem* system = measure->GetSystem()) {
                if (voicesChanged) {
                    system->SetupTimePositions();
                } else {
                    const TwinsMarkedWhenMoved unmovedStay;
                    system->SetupTimePositions();
                }
            }
            ScoreTwin().RecalculateMeasure(measure, voicesChanged);
            return false;
        }
        }
        return false;
    };
    auto isStopped = [&stopped] { return stopped && stopped(); };
    if (IsTabulatureMeasure())
        return this;
    if (graceOnly || thisMeasureOnly) {
        ++s_nMeasuresWalkedByReorders;
        for (const ReorderStep& step : PlanReorderVoices(graceOnly, thisMeasureOnly)) {
            run(step);
            if (step.kind == ReorderStep::kPlainEvents && isStopped())
                return this;
        }
        return this;
    }
    std::vector<CMeasure*> chain;
    for (CMeasure* measure = this; measure != nullptr; measure = NextInChain(measure)) {
        chain.push_back(measure);
        ++s_nMeasuresWalkedByReorders;
        const bool plain = run({measure, ReorderStep::kPlainEvents});
        if (isStopped())
            return measure;
        const bool grace = run({measure, ReorderStep::kGraceEvents});
        if (endWhereUnchanged && measure != this && !plain && !grace && measure->AreTimesSetUp())
            break;
    }
    std::vector<ReorderStep> back;
    AppendReturnSteps(chain, back);
    for (const ReorderStep& step : back)
        run(step);
    return chain.back();
}

bool CMeasure::AreTimesSetUp() const
{
    std::vector<PlannedStart> starts;
    const uint32_t width = PlanTimePositions(starts);
    if (width != m_nTimeWidth)
        return false;
    for (const CVerticalEventChunk* event : VerticalEvents(*this))
        if (event->GetGraceType() != kGraceNone)
            return false;
    for (const PlannedStart& planned : starts)
        if (planned.event->GetTimePos() != static_cast<int>(planned.time))
            return false;
    return true;
}

bool CMeasure::ReorderPlainEvents(CScoreOperator* op, bool keepTimes, const std::function<bool()>& stopped)
{
    // The times before any change are planned only when some event is
    // about to change: a measure whose events all keep their order (the
    // usual case down a long staff) plans nothing.
    std::vector<PlannedStart> before;
    struct Applied {
        CVerticalEventChunk* event;
        int perm[CVerticalEventChunk::kVoices];
    };
    std::vector<Applied> applied;
    // Each event's order looks back over the events before it, so a measure
    // of thousands of events takes a while: ask often enough to stop within
    // a moment.
    constexpr int kEventsPerStopCheck = 64;
    int sinceStopCheck = 0;
    CVoiceReach reach(*this);
    for (CVerticalEventChunk* event : VerticalEvents(*this)) {
        if (stopped && ++sinceStopCheck >= kEventsPerStopCheck) {
            sinceStopCheck = 0;
            if (stopped())
                return !applied.empty();
        }
        Applied step{event, {}};
        if (!Contains(event) || event->GetGraceType() != kGraceNone)
            continue;
        if (!CVoiceTracer::ProposeNewOrder(event, step.perm, &reach))
            continue;
        if (applied.empty() && keepTimes)
            PlanTimePositions(before);
        event->ApplyVoicePermutation(op, step.perm, true);
        reach.Refresh(*this, event);
        applied.push_back(step);
    }
    if (applied.empty() || !keepTimes)
        return !applied.empty();
    // The tracer orders one event at a time from its neighbours; a new order
    // of slots must never change when a note sounds.  A measure whose notes
    // would move keeps the voices it had.
    std::vector<PlannedStart> after;
    PlanTimePositions(after);
    if (after == before)
        return true;
    for (auto step = applied.rbegin(); step != applied.rend(); ++step) {
        if (!Contains(step->event))
            continue;
        int inverse[CVerticalEventChunk::kVoices];
        for (int slot = 0; slot < CVerticalEventChunk::kVoices; ++slot)
            inverse[step->perm[slot]] = slot;
        step->event->ApplyVoicePermutation(op, inverse, true);
    }
    // Put back, but moved there and back: the twin is set up again.
    return true;
}

// ---------------------------------------------------------------------------
// Vertical alignment

void CMeasure::VerticalAlignment_join(CScoreOperator* op)
{
    for (auto* target = static_cast<CVerticalEventChunk*>(GetFirstChunk(CVerticalEventChunk::kType));
         target != nullptr; target = static_cast<CVerticalEventChunk*>(GetNextChunk(target, CVerticalEventChunk::kType))) {
        while (target->HasSelected(0) && target->GetVoicesCount(false) <= CVerticalEventChunk::kVoices - 1) {
            auto* source = static_cast<CVerticalEventChunk*>(GetNextChunk(target, CVerticalEventChunk::kType));
            if (source == nullptr || !source->HasSelected(0))
                break;
            source->MoveSelectedTo(op, target);
            if (Contains(source) && source->GetVoicesCount(false) == 0)
                source->Remove(op, nullptr);
            else if (Contains(source) && source->HasSelected(0))
                break;  // what is left cannot move; the next event is still this one
        }
    }
}

void CMeasure::VerticalAlignment_split(CScoreOperator* op)
{
    auto* event = static_cast<CVerticalEventChunk*>(GetFirstChunk(CVerticalEventChunk::kType));
    while (event != nullptr) {
        auto* next = static_cast<CVerticalEventChunk*>(GetNextChunk(event, CVerticalEventChunk::kType));
        if (event->HasSelected(0) && event->GetVoicesCount(false) > 1) {
            event->UnconnectSelected(op);
            if (Contains(event) && event->GetVoicesCount(false) == 0)
                event->Remove(op, nullptr);
        }
        event = next != nullptr && Contains(next) ? next : nullptr;
    }
}

// ---------------------------------------------------------------------------
// Commands on the selected contents

void CMeasure::SwapStems(CScoreOperator* op)
{
    ForSelectedEvents(*this, [op](CVerticalEventChunk* event) { event->SwapStems(op); });
}

void CMeasure::HalfBeamDirection(CScoreOperator* op)
{
    ForSelectedEvents(*this, [op](CVerticalEventChunk* event) { event->HalfBeamDirection(op); });
}

void CMeasure::DeleteSelectedArticulations(CScoreOperator* op)
{
    ForSelectedEvents(*this, [op](CVerticalEventChunk* event) { event->DeleteSelectedArticulations(op); });
}

void CMeasure::InsertArticulationToSelectedStems(CScoreOperator* op, int type, bool above)
{
    ForSelectedEvents(*this, [op, type, above](CVerticalEventChunk* event) {
        event->InsertArticulationToSelectedStems(op, type, above);
    });
}

// ---------------------------------------------------------------------------
// Selection

void CMeasure::ClearSelection()
{
    for (CMeasureChunk* chunk : m_chunks)
        chunk->Unselect();
    if (m_pKeySignature != nullptr)
        m_pKeySignature->Unselect();
    UnselectMeasure();
}

bool CMeasure::HasSelected(uint32_t type) const
{
    for (const CMeasureChunk* chunk : m_chunks) {
        if (chunk->IsSelected() && (type == 0 || chunk->GetType() == type))
            return true;
        if (chunk->GetType() == CVerticalEventChunk::kType && chunk->HasSelected(type))
            return true;
    }
    if (m_pKeySignature != nullptr)
        return m_pKeySignature->HasSelected(0);
    return false;
}

void CMeasure::FindSelectedChunks(CSelection* selection)
{
    if (selection == nullptr)
        return;
    if (IsMeasureSelected()) {
        FindAllChunks(selection);
        return;
    }
    CTimeSignatureChunk* signature = m_pSystem != nullptr ? m_pSystem->GetTimeSignature() : nullptr;
    if (signature != nullptr && signature->IsSelected())
        selection->AddChunk(signature);
    for (CMeasureChunk* chunk : m_chunks) {
        if (chunk->GetType() == CVerticalEventChunk::kType)
            static_cast<const CVerticalEventChunk*>(chunk)->FindSelectedChunks(selection);
        else if (chunk->IsSelected())
            selection->AddChunk(chunk);
    }
}

void CMeasure::FindAllChunks(CSelection* selection)
{
    if (selection == nullptr)
        return;
    if (CTimeSignatureChunk* signature = m_pSystem != nullptr ? m_pSystem->GetTimeSignature() : nullptr)
        selection->AddChunk(signature);
    for (CMeasureChunk* chunk : m_chunks) {
        if (chunk->GetType() == CVerticalEventChunk::kType)
            static_cast<const CVerticalEventChunk*>(chunk)->FindAllChunks(selection);
        else
            selection->AddChunk(chunk);
    }
    selection->AddMeasure(this);
}

// ---------------------------------------------------------------------------
// Counts, census and highlights

int CMeasure::GetNumVEs() const
{
    return static_cast<int>(VerticalEvents(*this).size());
}

int CMeasure::CalculateNumVEsWithSelection() const
{
    int count = 0;
    for (CVerticalEventChunk* event : VerticalEvents(*this))
        if (event->HasSelected(0))
            ++count;
    return count;
}

void CMeasure::FillExistanceMap(CExistanceMap& map) const
{
    for (const CMeasureChunk* chunk : m_chunks)
        map.Add(chunk->GetType());
    if (m_pKeySignature != nullptr && m_pKeySignature->IsFirst(this))
        map.Add(CKeySignatureChunk::kType);
}

void CMeasure::UnhighlightAll()
{
    for (CMeasureChunk* chunk : m_chunks)
        chunk->UnhighlightAll();
    if (m_pKeySignature != nullptr)
        m_pKeySignature->Unhighlight();
    UnhighlightMeasure();
}

// ---------------------------------------------------------------------------
// Text styles

void CMeasure::RemoveTextStyle(CScoreOperator* op, int style)
{
    for (CTextChunk* text : TextChunks(*this))
        if (Contains(text))
            text->RemoveTextStyle(op, style);
}

void CMeasure::SetTextStyleToSelectedTexts(CScoreOperator* op, int style)
{
    for (CTextChunk* text : TextChunks(*this))
        if (Contains(text) && text->IsSelected())
            text->SetTextStyle(op, style);
}

void CMeasure::RenumberTextStylesInChunks(CScoreOperator* op, const std::multimap<int, int>* styles)
{
    if (styles == nullptr)
        return;
    for (CTextChunk* text : TextChunks(*this)) {
        if (!Contains(text))
            continue;
        CTextData data = text->GetData();
        const auto entry = styles->find(data.GetStyle());
        if (entry == styles->end())
            continue;
        data.SetStyle(entry->second);
        text->SetData(op, data);
    }
}

} // namespace qn
