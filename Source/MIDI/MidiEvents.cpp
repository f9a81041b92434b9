#include "MIDI/MidiEvents.h"

#include <algorithm>
#include <string>

namespace qn {

std::vector<unsigned char> CMidiMetaText::GetMetaData() const
{
    const char* text = m_text.GetString();
    return std::vector<unsigned char>(text, text + m_text.GetLength());
}

void CMidiMetaText::SetMetaData(const std::vector<unsigned char>& data)
{
    // A zero byte would end the text early: the text is what comes before it.
    const auto end = std::find(data.begin(), data.end(), 0);
    m_text = CString(std::string(data.begin(), end));
}

} // namespace qn
