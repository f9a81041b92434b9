// Builds the playback order of a part from its barlines.  So far the least
// of it: every system once, in reading order (repeats, endings and jumps
// are not unrolled yet).
#pragma once

#include <vector>

namespace qn {

class CPart;
class CPlaybackOrder;

class CPlaybackOrderGenerator
{
public:
    explicit CPlaybackOrderGenerator(CPart* part);

    // Empties the order and fills it for the part.
    void Generate(CPlaybackOrder& order);
    // Appends the systems from `from` to `to` inclusive.
    void NormalPlay(CPlaybackOrder& order, int from, int to);
    // Appends the system at the index with its pass, then counts it.
    void Add(CPlaybackOrder& order, int index);

private:
    CPart* m_pPart;  // not owned
    std::vector<int> m_counters;  // times each system was added
};

} // namespace qn
