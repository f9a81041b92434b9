// libFuzzer entry for the instrument-template text reader: it reads no more
// lines than asked, only lines in their places, and names no longer than
// their fields.
#include "Score/Settings/InstrumentTemplateText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr int kLimit = 256;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const qn::InstrumentTemplateText text = qn::ReadInstrumentTemplateText(bytes, kLimit);
    if (text.lines.size() > static_cast<std::size_t>(kLimit))
        __builtin_trap();
    if (text.complete && static_cast<long long>(text.lines.size()) != text.count)
        __builtin_trap();
    for (const qn::InstrumentTemplateLine& line : text.lines)
        if (line.name.size() > 27 || line.shortName.size() > 13)
            __builtin_trap();
    return 0;
}
