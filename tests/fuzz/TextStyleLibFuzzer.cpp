// libFuzzer entry for the reader of the text-style library: whatever it
// reads, every name ends inside its record, and the table writes bytes that
// read back whole as the same table.
#include "Dialogs/SymbolProperties/ETextStyleLib.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    qn::CETextStyleMgr styles;
    qn::CETextStyleLib::Parse(bytes, styles);
    const qn::CETextStyleMgr& read = styles;
    for (int i = 0; i < read.GetSize(); ++i)
        if (std::memchr(read.GetAt(i).name, 0, sizeof read.GetAt(i).name) == nullptr)
            __builtin_trap();
    const QByteArray written = qn::CETextStyleLib::Format(styles);
    qn::CETextStyleMgr again;
    if (!qn::CETextStyleLib::Parse(written, again) || qn::CETextStyleLib::Format(again) != written)
        __builtin_trap();
    return 0;
}
