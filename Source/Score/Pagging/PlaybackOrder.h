// The order in which a part's systems are played once repeats, endings and
// jumps are unrolled (CPlaybackOrderGenerator): one entry per system
// played, with the system's index in the part and how many times it was
// played before; the play times of the entries come from the lengths of
// their systems' MIDI twins.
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
        m_starts.clear();
        if (count > 0)
            m_entries.reserve(static_cast<std::size_t>(count));
    }
    void Add(const PlaybackOrderData& entry)
    {
        m_entries.push_back(entry);
        m_starts.clear();
    }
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

    // Times.  An entry lasts as long as its system's MIDI twin (0 without
    // system or twin, asked through the score's twin link); the starts are
    // summed once and kept until the order changes, so a walk sees the
    // lengths of the moment it began.  The twin of an entry's system:
    // qn::GetMidiSystem (MIDI/Twin/PlaybackOrderTwins.h).
    // The play time the entry starts at: 0 for an index of 0 or less, the
    // total past the end.
    long GetTimeForSystem(int index) const;
    // The entry whose span holds the time: 0 before 0, the last one at or
    // after the end, -1 without entries.
    int FindSystemForTime(long time) const;
    long GetTotalTime() const;

private:
    void PrepareStarts() const;

    std::vector<PlaybackOrderData> m_entries;
    mutable std::vector<long> m_starts;  // start of each entry, then the end
};

} // namespace qn
