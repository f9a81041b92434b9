#include "MIDI/AudioUnitsHost.h"

namespace qn {

std::pair<CString, CString> CAudioUnitsHost::DefaultPluginsProperties()
{
    return {CString(), CString()};
}

} // namespace qn
