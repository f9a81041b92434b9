#include "IO/MusicXML_Export/MusicXmlNumberManager.h"

#include <cstddef>

namespace qn {

int CMusicXmlNumberManager::Assign(uint32_t id)
{
    if (id == 0)  // 0 marks a free slot: such a span could never be found again
        return 0;
    for (int i = 0; i < kSlots; ++i) {
        if (m_slots[static_cast<std::size_t>(i)] == 0) {
            m_slots[static_cast<std::size_t>(i)] = id;
            return i + 1;
        }
    }
    return 0;
}

int CMusicXmlNumberManager::Find(uint32_t id) const
{
    if (id == 0)
        return 0;
    for (int i = 0; i < kSlots; ++i) {
        if (m_slots[static_cast<std::size_t>(i)] == id)
            return i + 1;
    }
    return 0;
}

int CMusicXmlNumberManager::Remove(uint32_t id)
{
    const int number = Find(id);
    if (number != 0)
        m_slots[static_cast<std::size_t>(number - 1)] = 0;
    return number;
}

void CMusicXmlNumberManager::Zero()
{
    m_slots.fill(0);
}

} // namespace qn
