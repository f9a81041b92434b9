// The pictures of the themed buttons and combo-box arrows, one icon per
// bitmap identifier for the program's whole run, shared by every style.
#pragma once

#include <QtGui/QIcon>

namespace qn {

// The icon of a bitmap identifier, made from the bitmap table's path the
// first time it is asked for and read when it is first drawn; a null icon
// for an identifier without a picture (0 among them).  GUI thread only.
const QIcon& ButtonIcon(int id);

} // namespace qn
