// libFuzzer entry for the reader of the tablature templates file: whatever
// it reads are tunings of 1 to 20 strings of pitches 0 to 127, and the
// list writes bytes that read back whole as the same list.
#include "Dialogs/Instruments/CustTabTemplates.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    qn::CCustTabTemplates templates;
    templates.Parse(bytes, false);
    for (const auto& [name, entry] : templates.GetTemplates()) {
        if (entry.count < 1 || entry.count > qn::CCustTabDlgData::kMaxStrings ||
            static_cast<int>(entry.pitches.size()) != entry.count)
            __builtin_trap();
        for (int pitch : entry.pitches)
            if (pitch < 0 || pitch > 127)
                __builtin_trap();
    }
    const QByteArray written = templates.Format();
    qn::CCustTabTemplates again;
    if (!again.Parse(written, false) || again.Format() != written)
        __builtin_trap();
    return 0;
}
