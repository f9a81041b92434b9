// The order in which a part's systems are played once repeats, endings and
// jumps are unrolled (CPlaybackOrderGenerator): one entry per system
// played, with the system's index in the part and how many times it was
// played before.  So far without the times of the MIDI twins.
#pragma once

#include <vector>

namespace qn {

class CSystem;

struct PlaybackOrderData
{
    int index = 0;               // the system's index in the part
    CSystem* system = nullptr;   // not owned
    int pass = 0;                // times the system was added before
};

class CPlaybackOrder
{
public:
    static constexpr int kInitialRoom = 100;

    CPlaybackOrder() { m_entries.reserve(kInitialRoom); }

    // Empties the order, keeping room for `count` entries.
    void Reset(int count)
    {
        m_entries.clear();
        if (count > 0)
            m_entries.reserve(static_cast<std::size_t>(count));
    }
    void Add(const PlaybackOrderData& entry) { m_entries.push_back(entry); }
    bool IsEmpty() const { return m_entries.empty(); }
    int GetSize() const { return static_cast<int>(m_entries.size()); }
    const PlaybackOrderData& GetAt(int i) const { return m_entries[static_cast<std::size_t>(i)]; }
    // The first entry of the system, or -1.
    int FindSystem(const CSystem* system) const;
    // The first entry of the system; for a system that is not played, the
    // first entry of the nearest played system, stepping one system at a
    // time after it (with `forward`) and before it (with `backward`), the
    // one after first; -1 when neither direction finds one.
    int FindNearestSystem(const CSystem* system, bool forward, bool backward) const;

private:
    std::vector<PlaybackOrderData> m_entries;
};

} // namespace qn
