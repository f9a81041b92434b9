// libFuzzer entry for the reader of the custom instrument and drum names:
// it names keys 0 to 127 only, with names no longer than a line.
#include "MIDI/Model/MidiInstruments.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qn::CMidiInstruments::SetCustomInstrName(0, "");
    qn::CMidiInstruments::ReadInstrNames(reinterpret_cast<const char*>(data), static_cast<long long>(size));
    for (int key = 0; key < qn::CMidiInstruments::kKeys; ++key) {
        if (qn::CMidiInstruments::GetInstrName(key, qn::kInstrCustom).GetLength() > 1023 ||
            qn::CMidiInstruments::GetDrumName(key, qn::kDrumCustom).GetLength() > 1023)
            __builtin_trap();
    }
    return 0;
}
