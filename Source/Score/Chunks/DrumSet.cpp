#include "Score/Chunks/DrumSet.h"

#include "Score/Records/ENFNumbers.h"

#include <algorithm>
#include <vector>

namespace qn {

namespace {

// For a track of many notes: the positions of kit 5 that take the notes the
// kit lacks, nearest the middle line first.  Positions 0 and 24 are never
// taken.
constexpr int kFillOrder[] = {12, 13, 11, 14, 10, 15, 9, 16, 8, 17, 7, 18, 6, 19, 5, 20, 4, 21, 3, 22, 2, 23, 1};

// The kits and positions of a track of 1 to 6 notes: the notes in
// ascending order go to the positions in order.
struct SmallLayout
{
    int kit;
    std::vector<int> positions;
};

const SmallLayout kSmallLayouts[] = {
    {1, {12}},
    {2, {10, 14}},
    {3, {10, 12, 14}},
    {3, {10, 11, 12, 14}},
    {3, {10, 11, 12, 13, 14}},
    {2, {9, 10, 11, 13, 14, 15}},
};

bool IsPosition(int position)
{
    return position >= 0 && position < CDrumSet::kPositions;
}

} // namespace

CDrumSet::CDrumSet()
{
    ResetToDefault();
}

void CDrumSet::MakeDefault(int kit, unsigned char* table)
{
    std::fill(table, table + kPositions, 0);
    if (kit >= 1 && kit <= kKits)
        std::copy(kDefaultKits[static_cast<std::size_t>(kit - 1)].begin(),
                  kDefaultKits[static_cast<std::size_t>(kit - 1)].end(), table);
}

void CDrumSet::ResetToDefault()
{
    for (int kit = 1; kit <= kKits; ++kit)
        MakeDefault(kit, KitRef(kit).data());
}

int CDrumSet::GetKitForLines(int lines)
{
    return ((lines - 1) % kKits + kKits) % kKits + 1;
}

int CDrumSet::GetMidiPitch(int lines, int pitch) const
{
    return GetEntry(GetKitForLines(lines), pitch - kFirstPitch);
}

int CDrumSet::GetStaffPitchForMidiPitch(int lines, int midi) const
{
    if (midi == 0)
        return -1;
    const Kit& kit = m_kits[static_cast<std::size_t>(GetKitForLines(lines) - 1)];
    for (int position = 0; position < kPositions; ++position)
        if (kit[static_cast<std::size_t>(position)] == midi)
            return kFirstPitch + position;
    return -1;
}

void CDrumSet::SetMidiPitchForStaffPitch(int lines, int pitch, int midi)
{
    const int position = pitch - kFirstPitch;
    if (IsPosition(position))
        KitRef(GetKitForLines(lines))[static_cast<std::size_t>(position)] = static_cast<uint8_t>(midi);
}

void CDrumSet::SetWithSwap(int kit, int position, int midi)
{
    if (kit < 1 || kit > kKits || !IsPosition(position))
        return;
    Kit& table = KitRef(kit);
    const auto held = std::find(table.begin(), table.end(), static_cast<uint8_t>(midi));
    if (held != table.end())
        *held = table[static_cast<std::size_t>(position)];
    table[static_cast<std::size_t>(position)] = static_cast<uint8_t>(midi);
}

int CDrumSet::SetupForPitches(const char* used)
{
    std::vector<int> notes;
    for (int note = 0; note < 256; ++note)
        if (used[note] != 0)
            notes.push_back(note);

    if (!notes.empty() && notes.size() <= std::size(kSmallLayouts)) {
        const SmallLayout& layout = kSmallLayouts[notes.size() - 1];
        for (std::size_t i = 0; i < notes.size(); ++i)
            SetWithSwap(layout.kit, layout.positions[i], notes[i]);
        return layout.kit;
    }

    Kit& kit = KitRef(kKits);
    for (int note : notes) {
        if (std::find(kit.begin(), kit.end(), static_cast<uint8_t>(note)) != kit.end())
            continue;
        for (int position : kFillOrder) {
            uint8_t& entry = kit[static_cast<std::size_t>(position)];
            if (used[entry] == 0) {
                entry = static_cast<uint8_t>(note);
                break;
            }
        }
    }
    return kKits;
}

int CDrumSet::GetEntry(int kit, int position) const
{
    if (kit < 1 || kit > kKits || !IsPosition(position))
        return 0;
    return m_kits[static_cast<std::size_t>(kit - 1)][static_cast<std::size_t>(position)];
}

void CDrumSet::Save(CENFSaver& saver) const
{
    for (const Kit& kit : m_kits)
        for (uint8_t entry : kit)
            PutENFNumber<uint8_t>(saver, entry);
}

void CDrumSet::Load(CENFLoader& loader)
{
    if (loader.m_version < kFirstVersionWithKits) {
        for (uint8_t& entry : KitRef(kKits))
            entry = GetENFNumber<uint8_t>(loader);
        return;
    }
    for (Kit& kit : m_kits)
        for (uint8_t& entry : kit)
            entry = GetENFNumber<uint8_t>(loader);
}

} // namespace qn
