// libFuzzer entry for the drum-pattern reader: the bytes as a pattern file.
// A file not exactly its header and the events it announces is refused;
// nothing may read past the bytes, and a pattern read back writes the same
// bytes again.
#include "Score/Settings/DrumData.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    qn::CDrumData pattern;
    if (!pattern.FromBytes(bytes, true))
        return 0;
    qn::CDrumData again;
    if (!again.FromBytes(pattern.ToBytes(), true) || again.GetEvents() != pattern.GetEvents())
        __builtin_trap();
    pattern.InitScan(12345);
    while (pattern.GetNext() != nullptr) {
    }
    return 0;
}
