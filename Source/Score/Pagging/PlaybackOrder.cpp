#include "Score/Pagging/PlaybackOrder.h"

#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

namespace qn {

int CPlaybackOrder::FindSystem(const CSystem* system) const
{
    if (system == nullptr)
        return -1;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].system == system)
            return static_cast<int>(i);
    return -1;
}

int CPlaybackOrder::FindNearestSystem(const CSystem* system, bool forward, bool backward) const
{
    if (system == nullptr)
        return -1;
    const int found = FindSystem(system);
    if (found >= 0)
        return found;
    // No more steps than the part has systems, even where damaged barlines
    // link the systems in a ring.
    const CSystemManager* manager = system->GetSystemManager();
    const unsigned long steps = manager != nullptr ? manager->GetNumOfSystems() : 0;
    const CSystem* next = system;
    const CSystem* previous = system;
    for (unsigned long step = 0; step < steps; ++step) {
        next = forward && next != nullptr ? next->GetNextSystem() : nullptr;
        previous = backward && previous != nullptr ? previous->GetPrevSystem() : nullptr;
        if (next == nullptr && previous == nullptr)
            return -1;
        const int after = FindSystem(next);
        if (after >= 0)
            return after;
        const int before = FindSystem(previous);
        if (before >= 0)
            return before;
    }
    return -1;
}

} // namespace qn
