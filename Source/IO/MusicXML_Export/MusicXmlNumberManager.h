// Hands out the `number` attribute (1 to 6) of the open spans of one kind
// in a MusicXML file: a span keeps its number from its start element to its
// stop element.  The slots hold score object identifiers; 0 is a free slot.
#pragma once

#include <array>
#include <cstdint>

namespace qn {

class CMusicXmlNumberManager
{
public:
    static constexpr int kSlots = 6;

    CMusicXmlNumberManager() { Zero(); }

    // Stores the id in the lowest free slot: its index + 1, or 0 (nothing
    // stored) when all slots are taken or the id is 0.
    int Assign(uint32_t id);
    // The index + 1 of the slot holding the id, or 0.
    int Find(uint32_t id) const;
    // Frees the slot holding the id: its index + 1, or 0 when no slot
    // holds it.
    int Remove(uint32_t id);
    // Frees every slot.
    void Zero();

private:
    std::array<uint32_t, kSlots> m_slots;
};

} // namespace qn
