// The document's MIDI instruments: the instruments of the staves' voices
// that were handed to it, and the one percussion instrument that every
// voice of a percussion staff plays on.  The list owns what it holds and
// gives each instrument an identifier.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qn {

class CMidiInstrument;

class CInstrumentList
{
public:
    CInstrumentList();
    ~CInstrumentList();
    CInstrumentList(const CInstrumentList&) = delete;
    CInstrumentList& operator=(const CInstrumentList&) = delete;

    // A new instrument owned by the list, with the next identifier.
    CMidiInstrument* MakeInstrument();
    // Takes the instrument unless the list holds it already (null does
    // nothing); one without an identifier gets the next one.  An
    // instrument another list owns is left there.
    void AddInstrument(CMidiInstrument* instrument);
    bool Contains(const CMidiInstrument* instrument) const;
    // Removes the instrument from the list and deletes it (nothing for one
    // the list does not hold).  The percussion instrument is never deleted:
    // every percussion staff plays on it.
    void DeleteInstrument(CMidiInstrument* instrument);
    // Deletes the instruments made after the list held `count` of them (the
    // percussion instrument stays): what a discarded import made.
    void DeleteInstrumentsAfter(int count);
    int GetCount() const { return static_cast<int>(m_instruments.size()); }
    // The percussion instrument (channel 10 of the MIDI channels).
    CMidiInstrument* GetPercussionInstrument() const { return m_pPercussion; }

    // Device changes.
    // Flags every instrument for a new device assignment; so far it counts
    // the requests, the assignment comes with playback.
    void ForceUpdateInstrumentAssignment() { ++m_nAssignmentRequests; }
    int GetAssignmentRequests() const { return m_nAssignmentRequests; }

private:
    uint32_t m_nNextID = 1;
    std::vector<std::unique_ptr<CMidiInstrument>> m_instruments;
    CMidiInstrument* m_pPercussion = nullptr;
    int m_nAssignmentRequests = 0;
};

} // namespace qn
