// The score's voices: named instrument templates (name, short name, MIDI
// program, transposition, colour, percussion mark) to which staves refer by
// position.  A plain value, copied whole.
//
// Block inside the score's record (numbers big-endian): count and
// instrument set (2 bytes each), then per voice: 2 bytes holding the
// position in bits 0-14 and the percussion mark in bit 15, the name as a
// string of the whole 26-byte field, the short name as a string of the whole
// 12-byte field, the program (2 bytes), 4 ignored bytes in files of version
// 275 and older, the transposition (2 bytes) and the colour (4 bytes).
#pragma once

#include <array>
#include <cstdint>

namespace qn {

class CENFLoader;
class CENFSaver;

struct tagVoice
{
    int16_t nIndex = 0;
    char szName[26] = {};
    char szShortName[12] = {};
    int16_t nProgram = 0;
    int16_t nTranspose = 0;
    uint32_t crColor = 0;
    uint8_t bPercussion = 0;
};

class CVoices
{
public:
    static constexpr int kMaxVoices = 256;

    void Save(CENFSaver& saver) const;
    // A stored count outside 0 to 256 is damage.
    void Load(CENFLoader& loader);

    // Same count, instrument set and voices (positions included).
    bool operator==(const CVoices& other) const;
    bool operator!=(const CVoices& other) const { return !(*this == other); }

    int16_t m_nCount = 0;
    int16_t m_nInstrSet = 0;
    int16_t m_nDrumSet = 0;
    std::array<tagVoice, kMaxVoices> m_aVoices{};
};

} // namespace qn
