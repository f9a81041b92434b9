#include "MIDI/Model/MidiAtomOperation.h"

#include "MIDI/Model/MidiModel.h"
#include "MIDI/Twin/MidiRecalculator.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Score/Structure/MeasureSetupDeferral.h"

namespace qn {

void CMidiAtomOperation::SetDocument(CQuillatone4Doc* document)
{
    m_pMidi = GetDocumentMidi(document);
}

void CMidiAtomOperation::ExecuteAsChild()
{
    const CMeasureSetupDeferral::Lifted setups;
    const CMidiRecalculator::Deferral::Lifted lifted;
    Execute();
}

bool CMidiAtomOperation::IsTheSameKind(CAtomOperation* other)
{
    if (!CAtomOperation::IsTheSameKind(other))
        return false;
    auto* midiAtom = dynamic_cast<CMidiAtomOperation*>(other);
    return midiAtom && midiAtom->m_nIDs == m_nIDs;
}

void CMidiAtomOperation::SetPart(CMidiPart* part, IdPath& ids, MidiPathPointers&)
{
    ids[kPart] = part ? part->GetID() : 0;
}

void CMidiAtomOperation::SetSystem(CMidiSystem* system, IdPath& ids, MidiPathPointers& pointers, bool withPart)
{
    ids[kSystem] = system ? system->GetID() : 0;
    if (withPart)
        SetPart(system ? system->GetPart() : nullptr, ids, pointers);
}

void CMidiAtomOperation::SetTrack(CMidiTrack* track, IdPath& ids, MidiPathPointers& pointers)
{
    ids[kTrack] = track ? track->GetID() : 0;
    SetPart(track ? track->GetPart() : nullptr, ids, pointers);
}

void CMidiAtomOperation::SetMeasure(CMidiMeasure* measure, IdPath& ids, MidiPathPointers& pointers)
{
    ids[kMeasure] = measure ? measure->GetID() : 0;
    SetTrack(measure ? measure->GetTrack() : nullptr, ids, pointers);
    ids[kSystem] = measure && measure->GetSystem() ? measure->GetSystem()->GetID() : 0;
}

bool CMidiAtomOperation::FindPointers(CMidi* midi, const IdPath& ids, MidiPathPointers& pointers) const
{
    if (!midi)
        return false;
    if (ids[kPart] == 0 || m_nDepth < 0)
        return true;
    pointers.pPart = midi->GetPartByID(ids[kPart]);
    if (!pointers.pPart)
        return false;

    const bool wantTrack = ids[kTrack] != 0 && m_nDepth >= 2;
    if (wantTrack)
        pointers.pTrack = pointers.pPart->GetTrackByID(ids[kTrack]);
    if (ids[kSystem] != 0 && m_nDepth >= 1) {
        pointers.pSystem = pointers.pPart->GetSystemByID(ids[kSystem]);
        if (!pointers.pSystem)
            return false;
    }
    if (wantTrack && !pointers.pTrack)
        return false;

    if (ids[kMeasure] == 0 || m_nDepth < 3)
        return true;
    if (pointers.pSystem)
        pointers.pMeasure = pointers.pSystem->GetMeasureByID(ids[kMeasure]);
    else if (pointers.pTrack)
        pointers.pMeasure = pointers.pTrack->GetMeasureByID(ids[kMeasure]);
    else
        pointers.pMeasure = nullptr;
    if (!pointers.pMeasure)
        return false;

    if (m_nDepth < 4 || ids[kEvent] == 0)
        return true;
    pointers.pEvent = pointers.pMeasure->GetEventByID(ids[kEvent]);
    return pointers.pEvent != nullptr;
}

} // namespace qn
