// The names of the MIDI programs in the instrument sets a voice table can
// name.  So far every melodic set names its programs as General MIDI does
// (the sets' own names, custom names and sound-font names are not read
// yet), the numeric set by number, and the sets without names give "".
#pragma once

#include "Mac/MacMFC/Core/String.h"

namespace qn {

// The instrument sets, as the voice table stores its set.
enum INSTR_IDENT : int
{
    kInstrGeneralMidi = 0,
    kInstrMT32 = 1,
    kInstrRolandGS = 2,
    kInstrYamahaXG = 3,
    kInstrNumeric = 4,
    kInstrSoundFont = 5,
    kInstrCustom = 6
};

class CMidiInstruments
{
public:
    static constexpr int kPrograms = 128;
    // The name of the program (0 to 127) in the set; "" outside them.
    static CString GetInstrName(int program, INSTR_IDENT set);
    // The General MIDI names, program 0 first.
    static const char* const kGeneralMidiNames[kPrograms];

    // Custom instrument names
    // Loads the user's own program names; none are kept yet (it records the call).
    static void InitializeCustomInstrNames();
};

} // namespace qn
