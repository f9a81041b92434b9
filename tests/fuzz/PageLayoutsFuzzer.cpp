// libFuzzer entry for the reader of the page layouts file: it announces no
// more layouts than its count byte holds and reads nothing past its data.
#include "Dialogs/PageSetup/DialogDocumentPageSetup.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    std::vector<qn::CPageInfo> layouts;
    const bool read = qn::CDialogDocumentPageSetup::ReadPageLayouts(bytes, layouts);
    if (layouts.size() > static_cast<std::size_t>(qn::CDialogDocumentPageSetup::kMaxPageLayouts))
        __builtin_trap();
    // Every record takes at least 46 bytes after the 11 of the header.
    if (read && 11 + 46 * layouts.size() > size)
        __builtin_trap();
    if (!read && !layouts.empty())
        __builtin_trap();
    return 0;
}
