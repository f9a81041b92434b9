#include "MIDI/Twin/PlaybackOrderTwins.h"

#include "MIDI/Model/MidiModel.h"
#include "Score/Pagging/PlaybackOrder.h"
#include "Score/Structure/System.h"

namespace qn {

CMidiSystem* GetMidiSystem(const CPlaybackOrder& order, int index)
{
    if (index < 0 || index >= order.GetSize())
        return nullptr;
    const CSystem* system = order.GetAt(index).system;
    return system != nullptr ? dynamic_cast<CMidiSystem*>(system->GetCorrespondingMidiObject()) : nullptr;
}

} // namespace qn
