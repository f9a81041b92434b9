#include "MIDI/Twin/SymbolGroups.h"

#include "MIDI/Model/MidiNote.h"
#include "MIDI/Twin/MidiAccelerando.h"
#include "MIDI/Twin/MidiAltTremolo.h"
#include "MIDI/Twin/MidiArpeggio.h"
#include "MIDI/Twin/MidiCrescendo.h"
#include "MIDI/Twin/MidiGlissando.h"
#include "MIDI/Twin/MidiSlur.h"
#include "MIDI/Twin/MidiTrill.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"

#include <cstddef>
#include <cstdint>

namespace qn {

namespace {

using GroupKind = IScoreTwinLink::GroupKind;
using GroupMaker = CMidiNoteGroup* (*)();

constexpr uint32_t kNoGroupID = 0xFFFFFFFF;

template <typename Group>
CMidiNoteGroup* Make()
{
    return new Group(kNoGroupID);
}

// The maker of each kind, in the order of the kinds.
constexpr GroupMaker kMakers[] = {
    &Make<CMidiSlur>,        // kSlur
    &Make<CMidiTrill>,       // kTrill
    &Make<CMidiCrescendo>,   // kCrescendo
    &Make<CMidiGlissando>,   // kGlissando
    &Make<CMidiAltTremolo>,  // kAltTremolo
    &Make<CMidiAccelerando>, // kAccelerando
    &Make<CMidiArpeggio>,    // kArpeggio
};
static_assert(sizeof(kMakers) / sizeof(kMakers[0]) == static_cast<std::size_t>(GroupKind::kArpeggio) + 1,
              "a maker for every kind of group");

CMidiMeasure* TwinOf(const CMeasure* measure)
{
    return MeasureTwinOf(measure);
}

} // namespace

CMidiNoteGroup* MakeSymbolGroup(GroupKind kind)
{
    const auto index = static_cast<std::size_t>(kind);
    return index < sizeof(kMakers) / sizeof(kMakers[0]) ? kMakers[index]() : nullptr;
}

void GroupTakesStem(CMidiNoteGroup* group, const CStemChunk* stem, bool joins)
{
    if (group == nullptr || stem == nullptr)
        return;
    for (const CNoteChunk* note : stem->GetNotes().GetList()) {
        if (CMidiNote* twin = NoteTwinOf(note)) {
            if (joins)
                group->InsertNote(twin);
            else
                group->RemoveNote(twin);
        }
    }
    group->MarkMeasureForRecalculation(TwinOf(stem->GetParentMeasure()));
}

void GroupTakesEvent(CMidiNoteGroup* group, const CVerticalEventChunk* event, bool joins)
{
    if (group == nullptr || event == nullptr)
        return;
    for (const CDurationChunk* held : event->GetVoices()) {
        if (held == nullptr)
            continue;
        for (const CNoteBaseChunk* note = held->GetFirstNote(); note != nullptr; note = held->GetNextNote(note)) {
            if (CMidiNote* twin = NoteTwinOf(note)) {
                if (joins)
                    group->InsertNote(twin);
                else
                    group->RemoveNote(twin);
            }
        }
    }
    group->MarkMeasureForRecalculation(TwinOf(event->GetMeasure()));
}

} // namespace qn
