// The string table: numeric string identifiers to translatable texts.
#pragma once

#include <QtCore/QString>

namespace qn {

// The translated text of a string-table entry; empty when there is none.
QString GetMFCString(unsigned int id);

} // namespace qn
