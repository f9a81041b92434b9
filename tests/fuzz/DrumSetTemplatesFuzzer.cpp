// libFuzzer entry for the reader of the drum-set templates file: whatever it
// reads, the list writes bytes that read back whole as the same list.
#include "Dialogs/Instruments/DrumSetTemplates.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    qn::CDrumSetTemplates templates;
    templates.Parse(bytes);
    const QByteArray written = templates.Format();
    qn::CDrumSetTemplates again;
    if (again.Parse(written) != qn::CDrumSetTemplates::ParseResult::kWhole)
        __builtin_trap();
    if (again.GetTemplates().size() != templates.GetTemplates().size() || again.Format() != written)
        __builtin_trap();
    return 0;
}
