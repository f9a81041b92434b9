// The values a staff keeps of the instrument of one of its voices: what the
// staff's record in the score file holds (device, channel, lock, the stored
// transposition and program, volume and pan with their own marks, the mute
// and solo marks) and what an instrument put back whole takes with them (the
// program playing now, the percussion mark, the own name).  The stored
// transposition 100 and program 255 mean the staff voice's template's.  The
// staff reads and writes its instruments through its twin link
// (Score/Structure/ScoreTwinLink.h) in these terms; the undo atoms of a
// voice's instrument record them.
#pragma once

#include "Mac/MacMFC/Core/String.h"

namespace qn {

struct CStaffInstrument
{
    static constexpr int kNoTransposition = 100;
    static constexpr int kNoProgram = 255;

    int device = 0;
    int channel = 0;
    bool lock = false;
    int transposition = kNoTransposition;
    int program = kNoProgram;
    int currentProgram = kNoProgram;
    int volume = 100;
    bool volumeSet = false;
    int pan = 64;
    bool panSet = false;
    bool mute = false;
    bool solo = false;
    bool percussion = false;
    CString name;

    // Program, channel, device, transposition, lock and percussion mark of
    // the other record: what a pasted staff gives the voice it pastes into.
    void CopyInfoFrom(const CStaffInstrument& other)
    {
        program = other.program;
        channel = other.channel;
        device = other.device;
        transposition = other.transposition;
        lock = other.lock;
        percussion = other.percussion;
    }
};

} // namespace qn
