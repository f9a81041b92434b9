#include "Score/Operations/MidiChunkOperations.h"

#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiModel.h"
#include "Score/Chunks/ControlChange.h"

namespace qn {

namespace {

// The chunk's MIDI twins (a controller has one for each time it plays).
std::vector<CMidiTrackEvent*> TwinsOf(const CMidiChunk& chunk)
{
    std::vector<CMidiTrackEvent*> twins;
    if (const auto* control = dynamic_cast<const IControlChange*>(&chunk)) {
        for (CMidiControlEvent* twin : control->GetCorrespondingMidiControls())
            twins.push_back(twin);
    } else if (CMidiTrackEvent* twin = chunk.GetCorrespondingMidiEvent()) {
        twins.push_back(twin);
    }
    return twins;
}

std::vector<uint32_t> PlacesOf(const CMidiChunk& chunk)
{
    std::vector<uint32_t> places;
    for (const CMidiTrackEvent* twin : TwinsOf(chunk)) {
        const CMidiMeasure* measure = twin->GetMeasure();
        places.push_back(measure != nullptr ? measure->GetPrevEventID(twin) : 0);
    }
    return places;
}

} // namespace

COpMidiChunkChg::COpMidiChunkChg(CMidiChunk* chunk, const CMidiChunkData& data) : m_new(data)
{
    SetChunkPath(chunk);
    if (chunk != nullptr)
        m_old = chunk->GetData();
}

COperation* COpMidiChunkChg::CreateInverted()
{
    auto* inverse = new COpMidiChunkChg();
    CopyPathTo(*inverse);
    inverse->m_old = m_new;
    inverse->m_new = m_old;
    if (m_new.nTimePos != m_old.nTimePos)
        inverse->m_placesAfter = m_placesBefore;
    return inverse;
}

bool COpMidiChunkChg::Execute()
{
    if (!EnsurePointers())
        return false;
    auto* chunk = dynamic_cast<CMidiChunk*>(GetChunkPtr(kChunk));
    if (chunk == nullptr)
        return false;
    m_placesBefore = PlacesOf(*chunk);
    if (!DoIt(chunk, m_new))
        return false;
    if (m_placesAfter.has_value()) {
        const std::vector<CMidiTrackEvent*> twins = TwinsOf(*chunk);
        for (std::size_t i = 0; i < twins.size() && i < m_placesAfter->size(); ++i)
            if (CMidiMeasure* measure = twins[i]->GetMeasure())
                measure->PlaceAfter(twins[i], (*m_placesAfter)[i]);
    }
    return true;
}

bool COpMidiChunkChg::DoIt(CMidiChunk* chunk, const CMidiChunkData& data)
{
    if (chunk == nullptr)
        return false;
    chunk->SetData(data);
    return true;
}

} // namespace qn
