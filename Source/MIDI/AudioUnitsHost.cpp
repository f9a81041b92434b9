#include "MIDI/AudioUnitsHost.h"

namespace qn {

std::pair<CString, CString> CAudioUnitsHost::DefaultPluginsProperties()
{
    return {CString(), CString()};
}

void CAudioUnitsViewSizesManager::SetSize(const CString& name, const CSize& size)
{
    if (name.IsEmpty())
        return;
    m_sizes[std::string(static_cast<const char*>(name))] = size;
}

CString CAudioUnitsViewSizesManager::Compose() const
{
    std::string text;
    for (const auto& [name, size] : m_sizes) {
        if (!text.empty())
            text += ';';
        text += name + '|' + std::to_string(size.cx) + '|' + std::to_string(size.cy);
    }
    return CString(text);
}

} // namespace qn
