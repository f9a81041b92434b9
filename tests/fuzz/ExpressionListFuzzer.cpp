// libFuzzer entry for the reader of the expression dictionary: any bytes
// give entries of the four languages whose texts are valid UTF-8.
#include "Dialogs/SymbolProperties/ExpressionList.h"

#include <QtCore/QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    qn::CExpressionList list;
    list.Parse(bytes);
    for (const auto& entry : list.GetEntries()) {
        if (entry.language < qn::CExpressionList::kItalian || entry.language > qn::CExpressionList::kEnglish)
            __builtin_trap();
        const QByteArray term(entry.term.GetString());
        if (QString::fromUtf8(term).toUtf8() != term)
            __builtin_trap();
        list.FindDescription(entry.term);
    }
    return 0;
}
