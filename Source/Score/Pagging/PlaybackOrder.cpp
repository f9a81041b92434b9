#include "Score/Pagging/PlaybackOrder.h"

#include "Score/Structure/ScoreTwinLink.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>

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

void CPlaybackOrder::PrepareStarts() const
{
    if (m_starts.size() == m_entries.size() + 1)
        return;
    m_starts.assign(1, 0);
    const IScoreTwinLink& twins = ScoreTwin();
    for (const PlaybackOrderData& entry : m_entries)
        m_starts.push_back(m_starts.back() + twins.TwinSystemDuration(entry.system));
}

long CPlaybackOrder::GetTimeForSystem(int index) const
{
    if (index <= 0 || m_entries.empty())
        return 0;
    PrepareStarts();
    return m_starts[static_cast<std::size_t>(std::min(index, GetSize()))];
}

int CPlaybackOrder::FindSystemForTime(long time) const
{
    if (m_entries.empty())
        return -1;
    if (time < 0)
        return 0;
    PrepareStarts();
    // The last entry starting at or before the time: entries of no length
    // give way to the one after them.
    const auto at = std::upper_bound(m_starts.begin(), m_starts.end() - 1, time);
    return std::max(0, static_cast<int>(at - m_starts.begin()) - 1);
}

long CPlaybackOrder::GetTotalTime() const
{
    return GetTimeForSystem(GetSize());
}

} // namespace qn
