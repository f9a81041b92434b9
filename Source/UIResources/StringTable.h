// The string table: numeric string identifiers to translatable texts.
#pragma once

#include <QtCore/QString>

namespace qn {

// String 128, the product-and-edition name, is no row of the table: it reads
// the same in every language.
constexpr unsigned int kProductNameId = 128;
constexpr const char* kProductName = "Quillatone Tarvel Edition";

// One row: an identifier and its English source text in UTF-8.
//
// The tables themselves are constexpr arrays of rows (depth, kind, identifier, English text) in menu
// order; a row may splice in a shared block (the New, scan, tile, short playback and help menus, the
// end of every "File" menu) at its depth, and a caption row after it renames one of the block's items
// for that bar only (the factory-settings item of bar 128). The about caption is the one composed
// text. An item whose command no class registers shows "NotImpl". Popup menus ask the modal-call seam
// first. Texts of the string table (UIResources/StringTable.h) are translated in the context "QObject"
// at every lookup; a translation whose printf conversions differ from the English text's is not used.
struct StringTableRow
{
    unsigned int id;
    const char* text;
};

// Every row of the table, sorted by identifier.
struct StringTableRows
{
    const StringTableRow* first;
    const StringTableRow* last;
    const StringTableRow* begin() const { return first; }
    const StringTableRow* end() const { return last; }
};
StringTableRows GetStringTableRows();

// The English source text of an entry; null when the table has no row.
const char* GetMFCSourceText(unsigned int id);

// The translated text of a string-table entry (context "QObject"); empty
// when there is none.  A translation whose printf conversions differ from the
// English text's is not used.  Row 64752, a sound font's name, is never
// translated.
QString GetMFCString(unsigned int id);

// True when both texts hold the same printf conversions in the same order.
bool HasSameConversions(const QString& source, const QString& translation);

} // namespace qn
