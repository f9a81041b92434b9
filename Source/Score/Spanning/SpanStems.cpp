#include "Score/Spanning/SpanStems.h"

#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Editor/HighlightedObjects.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/ScoreTwinLink.h"
#include "Score/Structure/System.h"

#include <algorithm>
#include <utility>

namespace qn {

void CSpanStems::Add(CStemChunk* stem, const CScoreObject* symbol)
{
    if (stem == nullptr)
        return;
    m_stems.push_back(stem);
    if (symbol != nullptr)
        ScoreTwin().GroupTakesStem(symbol, stem, true);
}

void CSpanStems::Remove(CStemChunk* stem, const CScoreObject* symbol)
{
    m_stems.erase(std::remove(m_stems.begin(), m_stems.end(), stem), m_stems.end());
    if (symbol != nullptr && stem != nullptr)
        ScoreTwin().GroupTakesStem(symbol, stem, false);
}

void CSpanStems::RefillGroup(const CScoreObject* symbol) const
{
    if (symbol == nullptr)
        return;
    IScoreTwinLink& twin = ScoreTwin();
    twin.GroupRemoveAllNotes(symbol);
    for (const CStemChunk* stem : m_stems)
        for (const CNoteChunk* note : stem->GetNotes().GetList())
            twin.GroupInsertNote(symbol, note);
    twin.MarkGroup(symbol);
}

void CSpanStems::Highlight(bool on) const
{
    for (CStemChunk* stem : m_stems) {
        if (on)
            CHighlightedObjects::Highlight(stem);
        else
            stem->Unhighlight();
    }
}

bool CSpanStems::IsFirst(const CStemChunk* stem) const
{
    return !m_stems.empty() && m_stems.front() == stem;
}

bool CSpanStems::IsLast(const CStemChunk* stem) const
{
    return !m_stems.empty() && m_stems.back() == stem;
}

bool CSpanStems::IsFirstEvent(const CVerticalEventChunk* event) const
{
    return !m_stems.empty() && m_stems.front()->GetVe() == event;
}

bool CSpanStems::IsLastEvent(const CVerticalEventChunk* event) const
{
    return !m_stems.empty() && m_stems.back()->GetVe() == event;
}

std::vector<CVerticalEventChunk*> CSpanStems::CollectEvents(const CMeasureChunk* from, const CMeasureChunk* to)
{
    std::vector<CVerticalEventChunk*> events;
    const CMeasure* measure = from != nullptr ? from->GetMeasure() : nullptr;
    const CMeasureChunk* chunk = from;
    while (measure != nullptr) {
        chunk = chunk != nullptr ? measure->GetNextChunk(chunk) : measure->GetFirstChunk();
        if (chunk == nullptr) {
            measure = measure->GetNextMeasure();
            continue;
        }
        if (chunk == to)
            return events;
        if (chunk->GetType() == CVerticalEventChunk::kType)
            events.push_back(static_cast<CVerticalEventChunk*>(const_cast<CMeasureChunk*>(chunk)));
    }
    // An end that the walk never met lies before the begin or on another
    // staff: the symbol covers nothing (rather than the rest of the staff).
    if (to != nullptr)
        events.clear();
    return events;
}

namespace {

// A chunk's place along its staff: its system's position, then its place in
// its measure's list; false when it is in no measure of a system.
bool PlaceAlongStaff(const CMeasureChunk* chunk, std::pair<int, int>& place)
{
    const CMeasure* measure = chunk != nullptr ? chunk->GetMeasure() : nullptr;
    const CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    if (system == nullptr)
        return false;
    int index = 0;
    for (const CMeasureChunk* each : measure->GetChunks()) {
        if (each == chunk) {
            place = {system->GetPosition(), index};
            return true;
        }
        ++index;
    }
    return false;
}

} // namespace

bool CSpanStems::Covers(const CMeasureChunk* from, const CMeasureChunk* to, const CVerticalEventChunk* event)
{
    if (from == nullptr || event == nullptr || from->GetMeasure() == nullptr || event->GetMeasure() == nullptr ||
        from->GetMeasure()->GetStaff() != event->GetMeasure()->GetStaff())
        return false;
    std::pair<int, int> begin;
    std::pair<int, int> at;
    if (!PlaceAlongStaff(from, begin) || !PlaceAlongStaff(event, at) || !(begin < at))
        return false;
    if (to == nullptr)
        return true;
    // An end before the begin or on another staff covers nothing.
    std::pair<int, int> end;
    return to->GetMeasure() != nullptr && to->GetMeasure()->GetStaff() == from->GetMeasure()->GetStaff() &&
           PlaceAlongStaff(to, end) && begin < end && at < end;
}

std::vector<CDurationChunk*> CSpanStems::CollectDurations(const CMeasureChunk* from, const CMeasureChunk* to,
                                                          int voice)
{
    std::vector<CDurationChunk*> held;
    for (const CVerticalEventChunk* event : CollectEvents(from, to))
        for (int slot = 0; slot < CVerticalEventChunk::kVoices; ++slot) {
            if (voice != -1 && slot != voice)
                continue;
            if (CDurationChunk* member = event->GetVoiceChunk(slot))
                held.push_back(member);
        }
    return held;
}

std::vector<CStemChunk*> CSpanStems::Collect(const CMeasureChunk* from, const CMeasureChunk* to, int voice)
{
    std::vector<CStemChunk*> stems;
    for (CDurationChunk* held : CollectDurations(from, to, voice))
        if (held->GetType() == CStemChunk::kType)
            stems.push_back(static_cast<CStemChunk*>(held));
    return stems;
}

} // namespace qn
