#include "MIDI/Twin/TwinsOf.h"

#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiSysExEvents.h"
#include "MIDI/Twin/MidiArticulationGroups.h"
#include "MIDI/Twin/MidiFermata.h"
#include "MIDI/Twin/MidiNoteGroup.h"
#include "Score/Chunks/ControlChange.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"

#include <algorithm>
#include <memory>
#include <typeinfo>

namespace qn {

namespace {

// What a duration chunk holds of its twin: its groups, let go of as the
// chunk goes (the chunk points at the holder no longer by then): the
// fermata's measures play again without it, the velocity's group leaves
// its chunk, and each articulation group its stem.
class CMidiDurationChunkTwins final : public CDurationChunkTwins
{
public:
    ~CMidiDurationChunkTwins() override
    {
        if (CMidiFermata* group = fermata) {
            fermata = nullptr;
            group->MarkAllForRecalculation();
            delete group;
        }
        if (CMidiVelocityAsMod* group = velocity) {
            velocity = nullptr;
            group->MarkAllForRecalculation();
            group->SetCorrespondingScoreDurationChunk(nullptr);
            delete group;
        }
        const std::vector<CMidiArticulationGroup*> groups = std::move(articulations);
        articulations.clear();
        for (CMidiArticulationGroup* group : groups) {
            group->SetCorrespondingScoreStem(nullptr);
            delete group;
        }
    }

    CMidiFermata* fermata = nullptr;
    CMidiVelocityAsMod* velocity = nullptr;
    std::vector<CMidiArticulationGroup*> articulations;  // owned
};

CMidiDurationChunkTwins* HolderOf(const CDurationChunk* chunk)
{
    return chunk != nullptr ? static_cast<CMidiDurationChunkTwins*>(chunk->GetTwins()) : nullptr;
}

CMidiDurationChunkTwins& MadeHolderOf(CDurationChunk* chunk)
{
    if (chunk->GetTwins() == nullptr)
        chunk->SetTwins(std::make_unique<CMidiDurationChunkTwins>());
    return *static_cast<CMidiDurationChunkTwins*>(chunk->GetTwins());
}

template <typename Twin>
Twin* TwinAs(const CScoreSyncObject* object)
{
    return object != nullptr ? dynamic_cast<Twin*>(object->GetCorrespondingMidiObject()) : nullptr;
}

} // namespace

CMidiTrack* StaffTrackOf(const CStaff* staff)
{
    return TwinAs<CMidiTrack>(staff);
}

void SetStaffTrackTwin(CStaff* staff, CMidiTrack* track)
{
    if (staff == nullptr)
        return;
    if (track == nullptr)
        staff->DetachCorrespondingMidiObject();
    else
        staff->SetCorrespondingMidiObject(track);
}

CMidiMeasure* MeasureTwinOf(const CMeasure* measure)
{
    return TwinAs<CMidiMeasure>(measure);
}

CMidiNote* NoteTwinOf(const CNoteBaseChunk* note)
{
    if (note == nullptr)
        return nullptr;
    // Most twins are plain notes: those without the cast's hierarchy walk.
    CTwinObject* twin = note->GetCorrespondingMidiObject();
    if (twin != nullptr && typeid(*twin) == typeid(CMidiNote))
        return static_cast<CMidiNote*>(twin);
    return dynamic_cast<CMidiNote*>(twin);
}

void SetNoteTwin(CNoteBaseChunk* note, CMidiNote* twin)
{
    if (note != nullptr)
        note->SetCorrespondingMidiObject(twin);
}

CMidiTrackEvent* EventTwinOf(const CMidiChunk* chunk)
{
    return TwinAs<CMidiTrackEvent>(chunk);
}

CMidiChannelPressure* ChanPressureTwinOf(const CChanPressureChunk* chunk)
{
    return TwinAs<CMidiChannelPressure>(chunk);
}

void SetChanPressureTwin(CChanPressureChunk* chunk, CMidiChannelPressure* twin)
{
    if (chunk != nullptr)
        chunk->SetCorrespondingMidiObject(twin);
}

CMidiKeyPressure* KeyPressureTwinOf(const CKeyPressureChunk* chunk)
{
    return TwinAs<CMidiKeyPressure>(chunk);
}

CMidiControlEvent* ControlTwinOf(const CControlEvChunk* chunk)
{
    if (chunk == nullptr)
        return nullptr;
    const std::vector<CControlTwin*>& twins = chunk->GetCorrespondingMidiControls();
    return twins.empty() ? nullptr : static_cast<CMidiControlEvent*>(twins.front());
}

void SetControlTwin(CControlEvChunk* chunk, CMidiControlEvent* twin)
{
    if (chunk == nullptr)
        return;
    CMidiControlEvent* current = ControlTwinOf(chunk);
    if (twin == current)
        return;
    if (current != nullptr)
        chunk->RemoveCorrespondingMidiControl(current);
    if (twin != nullptr)
        chunk->AddCorrespondingMidiControl(twin, 0);
}

CMidiPitchBend* PitchBendTwinOf(const CPitchBendChunk* chunk)
{
    return TwinAs<CMidiPitchBend>(chunk);
}

CMidiProgramChange* ProgramChangeTwinOf(const CProgramChangeChunk* chunk)
{
    return TwinAs<CMidiProgramChange>(chunk);
}

CMidiMetaEvent* MetaTwinOf(const CMetaEvChunk* chunk)
{
    return TwinAs<CMidiMetaEvent>(chunk);
}

void SetMetaTwin(CMetaEvChunk* chunk, CMidiMetaEvent* twin)
{
    if (chunk != nullptr)
        chunk->SetCorrespondingMidiObject(twin);
}

CMidiSysExEvent* SysExTwinOf(const CSysExEvChunk* chunk)
{
    return TwinAs<CMidiSysExEvent>(chunk);
}

void SetSysExTwin(CSysExEvChunk* chunk, CMidiSysExEvent* twin)
{
    if (chunk != nullptr)
        chunk->SetCorrespondingMidiObject(twin);
}

std::vector<CMidiControlEvent*> ControlTwinsOf(const IControlChange* change)
{
    std::vector<CMidiControlEvent*> twins;
    if (change == nullptr)
        return twins;
    const std::vector<CControlTwin*>& list = change->GetCorrespondingMidiControls();
    twins.reserve(list.size());
    for (CControlTwin* twin : list)
        twins.push_back(static_cast<CMidiControlEvent*>(twin));
    return twins;
}

CMidiFermata* FermataOf(const CDurationChunk* chunk)
{
    const CMidiDurationChunkTwins* holder = HolderOf(chunk);
    return holder != nullptr ? holder->fermata : nullptr;
}

void SetFermataTwin(CDurationChunk* chunk, CMidiFermata* fermata)
{
    if (chunk == nullptr || (fermata == nullptr && HolderOf(chunk) == nullptr))
        return;
    MadeHolderOf(chunk).fermata = fermata;
}

CMidiVelocityAsMod* VelocityAsModOf(const CDurationChunk* chunk)
{
    const CMidiDurationChunkTwins* holder = HolderOf(chunk);
    return holder != nullptr ? holder->velocity : nullptr;
}

void SetVelocityAsModTwin(CDurationChunk* chunk, CMidiVelocityAsMod* group)
{
    if (chunk == nullptr || (group == nullptr && HolderOf(chunk) == nullptr))
        return;
    MadeHolderOf(chunk).velocity = group;
}

const std::vector<CMidiArticulationGroup*>& ArticulationGroupsOf(const CDurationChunk* chunk)
{
    static const std::vector<CMidiArticulationGroup*> kNone;
    const CMidiDurationChunkTwins* holder = HolderOf(chunk);
    return holder != nullptr ? holder->articulations : kNone;
}

void AddArticulationGroup(CDurationChunk* chunk, CMidiArticulationGroup* group)
{
    if (chunk == nullptr || group == nullptr)
        return;
    std::vector<CMidiArticulationGroup*>& groups = MadeHolderOf(chunk).articulations;
    if (std::find(groups.begin(), groups.end(), group) != groups.end())
        return;
    groups.push_back(group);
    std::stable_sort(groups.begin(), groups.end(), MidiGroupComparer());
    group->SetCorrespondingScoreStem(chunk);
}

void RemoveArticulationGroup(CDurationChunk* chunk, CMidiArticulationGroup* group)
{
    CMidiDurationChunkTwins* holder = HolderOf(chunk);
    if (holder == nullptr)
        return;
    std::vector<CMidiArticulationGroup*>& groups = holder->articulations;
    const auto found = std::find(groups.begin(), groups.end(), group);
    if (found == groups.end())
        return;
    groups.erase(found);
    group->SetCorrespondingScoreStem(nullptr);
}

void RemoveAllArticulationGroups(CDurationChunk* chunk)
{
    CMidiDurationChunkTwins* holder = HolderOf(chunk);
    if (holder == nullptr)
        return;
    const std::vector<CMidiArticulationGroup*> groups = std::move(holder->articulations);
    holder->articulations.clear();
    for (CMidiArticulationGroup* group : groups) {
        group->SetCorrespondingScoreStem(nullptr);
        delete group;
    }
}

} // namespace qn
