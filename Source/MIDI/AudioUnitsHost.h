// The audio-plug-in host of playback.  So far the least of it: the default
// plug-in lists of its two settings, which the application's hidden
// settings take their defaults from.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <utility>

namespace qn {

class CAudioUnitsHost
{
public:
    // The default texts of hidden settings 1824 (first) and 8374 (second).
    // No plug-in is installed with this program: both are empty.
    static std::pair<CString, CString> DefaultPluginsProperties();
};

} // namespace qn
