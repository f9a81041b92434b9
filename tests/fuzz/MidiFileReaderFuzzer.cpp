// libFuzzer entry for the Standard MIDI File reader: the bytes as a file
// read into a MIDI model of its own.  A hostile file may be refused or read
// in part; it must not crash, hang, read past its bytes or grow a part past
// the most systems a part may have.
#include "MIDI/Files/MidiFileReader.h"
#include "MIDI/Model/MidiModel.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qn::CMidi midi;
    qn::CMidiFileReader reader(qn::CString(""));
    reader.ReadFromMemory(&midi, data, static_cast<std::int64_t>(size));
    for (int i = 0; i < midi.GetNumParts(); ++i)
        if (midi.GetPart(i)->GetNumSystems() > qn::CMidi::kMaxSystems)
            __builtin_trap();
    return 0;
}
