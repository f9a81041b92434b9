// The names of the 128 melodic presets of the default sound font
// "GeneralUser_GS_v1.442.sf2", by program number, as the instrument-name
// set "GeneralUser GS" shows them.
#pragma once

#include <QtCore/QString>

#include <vector>

namespace qn {

// Translated when first asked for (once, whatever thread asks first).
const std::vector<QString>& GetGeneralUserInstrumentList();

} // namespace qn
