// The words that become score symbols when a text engine reads them on a
// page: dynamics, crescendo and tempo-change words, tempo words, repeat
// instructions, trills and octave lines.  One table, read by the
// interpreter and its tests.
#pragma once

#include <cstdint>

namespace qn {

struct OCRSpecialString
{
    const char* name;     // empty ends the table
    uint32_t kind;        // one of the kinds below
    int value;            // the variety of the score symbol
    bool exactCase;       // otherwise any case matches
    const char* display;  // the text the symbol shows
    unsigned extra;
    bool ours;            // our own entry beside the long-standing ones
};

class COCRSpecialStrings
{
public:
    static constexpr uint32_t kDynamics = 0x64796E61;     // 'dyna'
    static constexpr uint32_t kCrescendo = 0x63726573;    // 'cres'
    static constexpr uint32_t kTempoChange = 0x74636867;  // 'tchg'
    static constexpr uint32_t kTempo = 0x746D706F;        // 'tmpo'
    static constexpr uint32_t kJump = 0x6A756D70;         // 'jump'
    static constexpr uint32_t kTrill = 0x7472696C;        // 'tril'
    static constexpr uint32_t kOctave = 0x6F637476;       // 'octv'

    // Octave line varieties.
    static constexpr int kOctaveAbove = 5;
    static constexpr int kOctaveBelow = 6;

    static const OCRSpecialString data[];
};

} // namespace qn
