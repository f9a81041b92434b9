// libFuzzer entry for the XML reader, and for the XML writer's escaping of
// the same bytes taken as text.
#include "ReaderDrivers.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (qn::fuzz::DriveXmlReader(data, size) == qn::fuzz::Outcome::broken)
        __builtin_trap();
    if (qn::fuzz::DriveXmlWriter(data, size) == qn::fuzz::Outcome::broken)
        __builtin_trap();
    return 0;
}
