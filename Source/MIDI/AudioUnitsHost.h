// The audio-plug-in host of playback.  So far the least of it: the default
// plug-in lists of its two settings and the store of plug-in editor sizes,
// which the application's hidden settings take their defaults from.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"

#include <map>
#include <string>
#include <utility>

namespace qn {

class CAudioUnitsHost
{
public:
    // The default texts of hidden settings 1824 (first) and 8374 (second).
    // No plug-in is installed with this program: both are empty.
    static std::pair<CString, CString> DefaultPluginsProperties();
};

// The last editor-window size of each audio plug-in, kept in hidden setting
// 8375 as "name|width|height" entries in name order, joined by ";".
class CAudioUnitsViewSizesManager
{
public:
    // An empty name is ignored.
    void SetSize(const CString& name, const CSize& size);
    CString Compose() const;

private:
    std::map<std::string, CSize> m_sizes;
};

} // namespace qn
