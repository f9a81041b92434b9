// The string table: numeric string identifiers to translatable texts.
#pragma once

#include <QtCore/QString>

namespace qn {

// The translated text of a string-table entry; empty when there is none.  A
// translation whose printf conversions differ from the English text's is not
// used.
QString GetMFCString(unsigned int id);

// True when both texts hold the same printf conversions in the same order.
bool HasSameConversions(const QString& source, const QString& translation);

} // namespace qn
