// libFuzzer entry for the ENF reader.
#include "ReaderDrivers.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (qn::fuzz::DriveENFReader(data, size) == qn::fuzz::Outcome::broken)
        __builtin_trap();
    return 0;
}
