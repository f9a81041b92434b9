// The drum set of a staff: on a percussion staff the place of a note head
// names an instrument of the General MIDI percussion map, not a pitch.  For
// each number of staff lines k (1 to 5) kit k gives, for each of 25 staff
// positions, the percussion note played there (0: none).  Position i is the
// pitch word 0x87FF8 + i of the own staff: from four steps below the bottom
// line (0) to eight steps above the top line of five lines (24).
//
// In a staff's record: the 125 bytes, kit 1 first.  Files older than 576
// keep one table of 25 bytes in the score's record instead, which becomes
// kit 5 of every staff.
#pragma once

#include <array>
#include <cstdint>

namespace qn {

class CENFLoader;
class CENFSaver;

class CDrumSet
{
public:
    static constexpr int kKits = 5;
    static constexpr int kPositions = 25;
    static constexpr int kFirstPitch = 0x87FF8;  // the pitch word of position 0
    // The first file version whose staves hold their own drum sets.
    static constexpr unsigned short kFirstVersionWithKits = 576;
    using Kit = std::array<uint8_t, kPositions>;

    // The default kits, kit 1 first: each is the five-line kit with its
    // outer positions cleared.
    static constexpr std::array<Kit, kKits> kDefaultKits{{
        {0, 0, 0, 0, 0, 0, 0, 0, 46, 44, 45, 69, 49, 51, 53, 74, 54, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 38, 42, 46, 44, 45, 69, 49, 51, 53, 74, 54, 55, 56, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 35, 37, 38, 42, 46, 44, 45, 69, 49, 51, 53, 74, 54, 55, 56, 76, 57, 0, 0, 0, 0},
        {0, 0, 60, 63, 35, 37, 38, 42, 46, 44, 45, 69, 49, 51, 53, 74, 54, 55, 56, 76, 57, 75, 59, 0, 0},
        {36, 61, 60, 63, 35, 37, 38, 42, 46, 44, 45, 69, 49, 51, 53, 74, 54, 55, 56, 76, 57, 75, 59, 79, 81},
    }};

    // All five default kits.
    CDrumSet();

    // Fills the 25 bytes with the default kit (1 to 5); another number
    // clears them.
    static void MakeDefault(int kit, unsigned char* table);
    void ResetToDefault();

    // The kit a line count reads: (lines - 1) mod 5 + 1, the remainder
    // taken non-negative (so 0 lines read kit 5).
    static int GetKitForLines(int lines);
    // The note at the pitch word in the kit of the line count; 0 outside the
    // 25 positions (also for a pitch word of a neighbouring staff).
    int GetMidiPitch(int lines, int pitch) const;
    // 0x87FF8 + the lowest position of the kit playing the note; -1 when no
    // position plays it (note 0 is no instrument and is never found).
    int GetStaffPitchForMidiPitch(int lines, int midi) const;
    // Stores the note at the pitch word; a pitch word outside the 25
    // positions changes nothing.
    void SetMidiPitchForStaffPitch(int lines, int pitch, int midi);
    // Puts the note at the position of the kit (1 to 5); when the kit holds
    // it elsewhere, the note that was at the position moves there, so that
    // no note stands twice in a kit.  A kit or position out of range
    // changes nothing.
    void SetWithSwap(int kit, int position, int midi);
    // Arranges a kit for the notes a track uses (`used`: 256 flags, one per
    // note) and returns the line count to give the staff.
    int SetupForPitches(const char* used);

    // The note at a position of a kit (1 to 5), 0 out of range.
    int GetEntry(int kit, int position) const;

    void Save(CENFSaver& saver) const;
    // From file version 576 the five kits; before, one table into kit 5.
    void Load(CENFLoader& loader);

    bool operator==(const CDrumSet& other) const { return m_kits == other.m_kits; }
    bool operator!=(const CDrumSet& other) const { return !(*this == other); }

private:
    Kit& KitRef(int kit) { return m_kits[static_cast<std::size_t>(kit - 1)]; }

    std::array<Kit, kKits> m_kits;
};

} // namespace qn
