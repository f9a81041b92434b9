#include "Score/Spanning/TempoChunkData.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Editor/HighlightedObjects.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/SpanStems.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/ScoreTwinLink.h"
#include "Score/Structure/System.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace qn {

CTempoChunkData::CTempoChunkData(uint32_t id, uint32_t type) : CLongChunkData(type, id)
{
    ScoreTwin().MakeGroup(this, IScoreTwinLink::GroupKind::kAccelerando);
}

CTempoChunkData::~CTempoChunkData()
{
    DeassociateAllVEs();
    delete DetachCorrespondingMidiObject();
}

void CTempoChunkData::Load(CENFLoader& loader)
{
    CLongChunkData::Load(loader);
    m_nBasePitch = GetENFNumber<int32_t>(loader);
}

void CTempoChunkData::SaveContents(CENFSaver& saver, bool copyMode) const
{
    CLongChunkData::SaveContents(saver, copyMode);
    PutENFNumber(saver, static_cast<int32_t>(m_nBasePitch));
}

// ---------------------------------------------------------------------------
// Vertical events

void CTempoChunkData::AssociateVE(CVerticalEventChunk* event)
{
    m_events.push_back(event);
    ScoreTwin().GroupTakesEvent(this, event, true);
}

void CTempoChunkData::DeassociateVE(CVerticalEventChunk* event)
{
    m_events.erase(std::remove(m_events.begin(), m_events.end(), event), m_events.end());
    ScoreTwin().GroupTakesEvent(this, event, false);
}

void CTempoChunkData::DeassociateAllVEs()
{
    const std::vector<CVerticalEventChunk*> events = m_events;
    for (CVerticalEventChunk* event : events) {
        if (event != nullptr)
            event->DeassociateTempoSymbol(this);
        else
            DeassociateVE(nullptr);
    }
}

void CTempoChunkData::ReassociateVEs()
{
    DeassociateAllVEs();
    CLongChunkEnd* begin = GetBeginChunk();
    if (begin == nullptr)
        return;
    for (CVerticalEventChunk* event : CSpanStems::CollectEvents(begin, GetEndChunk()))
        event->AssociateTempoSymbol(this);
}

namespace {

// Where an event stands in the score: its system, then its place in the
// measure; an event outside a system comes after every placed one.
std::pair<long long, int> ScorePlaceOf(const CVerticalEventChunk* event)
{
    const CMeasure* measure = event != nullptr ? event->GetMeasure() : nullptr;
    const CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    if (system == nullptr)
        return {std::numeric_limits<long long>::max(), 0};
    return {system->GetPosition(), event->GetLogicalPos()};
}

} // namespace

// The events join in any order (an undo gives them back last first): the
// line's ends are the earliest and the latest of them in the score.
CVerticalEventChunk* CTempoChunkData::GetFirstVerticalEvent() const
{
    const auto first = std::min_element(m_events.begin(), m_events.end(),
                                        [](const CVerticalEventChunk* a, const CVerticalEventChunk* b) {
                                            return ScorePlaceOf(a) < ScorePlaceOf(b);
                                        });
    return first != m_events.end() ? *first : nullptr;
}

CVerticalEventChunk* CTempoChunkData::GetLastVerticalEvent() const
{
    CVerticalEventChunk* last = nullptr;
    for (CVerticalEventChunk* event : m_events)
        if (last == nullptr || !(ScorePlaceOf(event) < ScorePlaceOf(last)))
            last = event;
    return last;
}

// ---------------------------------------------------------------------------
// Values and playback

void CTempoChunkData::SetBeginValue(int value)
{
    m_nBeginValue = value;
    RecalculateCorrespondingMidi();
}

void CTempoChunkData::SetEndValue(int value)
{
    m_nEndValue = value;
    RecalculateCorrespondingMidi();
}

void CTempoChunkData::MarkCorrespondingMidi()
{
    ScoreTwin().MarkGroup(this);
}

void CTempoChunkData::RecalculateCorrespondingMidi()
{
    MarkCorrespondingMidi();
    RecalculateAllMidi();
}

void CTempoChunkData::ReassociateMidi()
{
    IScoreTwinLink& twin = ScoreTwin();
    twin.GroupRemoveAllNotes(this);
    for (const CVerticalEventChunk* event : m_events) {
        if (event == nullptr)
            continue;
        for (const CDurationChunk* held : event->GetVoices()) {
            if (held == nullptr)
                continue;
            for (const CNoteBaseChunk* note = held->GetFirstNote(); note != nullptr; note = held->GetNextNote(note))
                twin.GroupInsertNote(this, note);
        }
    }
    twin.MarkGroup(this);
}

void CTempoChunkData::HighlightAssociated(bool on)
{
    for (CVerticalEventChunk* event : m_events) {
        if (event == nullptr)
            continue;
        if (on)
            CHighlightedObjects::Highlight(event);
        else
            event->Unhighlight();
    }
}

} // namespace qn
