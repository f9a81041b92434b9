// The document's MIDI instruments: those of the staves' voices, those the
// MIDI side made for channels, and the one percussion instrument that every
// voice of a percussion staff plays on (made on first request).  The list
// owns what it holds, gives each instrument an identifier, keeps the solo
// instrument and has the playback engine assign devices and channels when
// the set of used instruments changes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qn {

class CMidi;
class CMidiInstrument;
class CMidiTrack;
class CQuillatone4Doc;
class CScoreOperator;

// qn::CInstrumentList (MIDI/Model/InstrumentList.h): MakeInstrument numbers instruments from
// the list's own counter (kept above every identifier the list was given), while the undoable
// insertion takes the next document identifier that no listed instrument has; the MIDI clipboard's own
// list (SetOtherMidi) has no user yet.
class CInstrumentList
{
public:
    explicit CInstrumentList(CQuillatone4Doc* document = nullptr);
    ~CInstrumentList();
    CInstrumentList(const CInstrumentList&) = delete;
    CInstrumentList& operator=(const CInstrumentList&) = delete;

    CQuillatone4Doc* GetDocument() const { return m_pDocument; }
    void SetDocument(CQuillatone4Doc* document) { m_pDocument = document; }
    // The model of a list without document (the MIDI clipboard's own).
    void SetOtherMidi(CMidi* midi) { m_pOtherMidi = midi; }
    CMidi* GetMidi() const;

    // A new instrument owned by the list, with the next identifier.
    CMidiInstrument* MakeInstrument();
    // A new instrument for a staff's voice.  A staff made again (an undone
    // deletion, a redone insertion) gets the identifier of the instrument
    // its voice had before, which the steps of the history name; that
    // instrument, left over without a staff, takes the next identifier.
    CMidiInstrument* MakeInstrumentForStaff(uint32_t staffID, int voice);
    // Takes the instrument unless the list holds it already (null does
    // nothing); one without an identifier gets the next one.  An
    // instrument another list owns is left there.
    void AddInstrument(CMidiInstrument* instrument);
    bool Contains(const CMidiInstrument* instrument) const;
    // Removes the instrument from the list and deletes it (nothing for one
    // the list does not hold).  The list forgets it as its solo or
    // percussion instrument; a later request makes a new percussion one.
    void DeleteInstrument(CMidiInstrument* instrument);
    // Deletes the instruments made after the list held `count` of them (the
    // percussion instrument stays): what a discarded import made.
    void DeleteInstrumentsAfter(int count);
    int GetCount() const { return static_cast<int>(m_instruments.size()); }
    CMidiInstrument* GetInstrument(int index) const;
    CMidiInstrument* GetInstrumentByID(uint32_t id) const;
    // The first instrument in list order on the channel (any device),
    // after the assignment is brought up to date.
    CMidiInstrument* GetInstrumentForChannel(int channel);
    // The percussion instrument, made on first request: named
    // "Percussion", program 0, no transposition, on channel 10.
    CMidiInstrument* GetPercussionInstrument();
    CMidiInstrument* GetPercussionInstrumentIfAny() const { return m_pPercussion; }

    // Solo: null or an instrument of this list (others are ignored).
    void SetSoloInstrument(CMidiInstrument* instrument);
    CMidiInstrument* GetSoloInstrument() const { return m_pSolo; }

    // Device assignment.
    // Without document true; false while the engine plays an instrument of
    // the list; else, when an instrument's use changed, sorts the list and
    // has the manager assign devices and channels.
    bool UpdateInstrumentAssignment();
    // Flags every instrument for a new assignment (the output devices
    // changed).
    void ForceUpdateInstrumentAssignment();
    // How often the assignment was forced (a test's view of it).
    int GetAssignmentRequests() const { return m_nAssignmentRequests; }
    void Sort();

    // Playback.
    void InitInstrumentStates();
    void ResetInstrumentStates(long time);
    void AllPedalsOff();
    // The instrument name set of the score's voice table, 0 without score.
    int GetInstrumentSet() const;

    // Undoable operations.
    void OpClearUnusedInstruments(CScoreOperator* op);
    // The instrument a new event of a voice (a staff's track) or a channel
    // (other tracks, made when missing) plays on.
    CMidiInstrument* OpGetInstrument(CScoreOperator* op, CMidiTrack* track, int voiceOrChannel, int program,
                                     bool percussion);

private:
    CQuillatone4Doc* m_pDocument = nullptr;
    CMidi* m_pOtherMidi = nullptr;
    uint32_t m_nNextID = 1;
    std::vector<std::unique_ptr<CMidiInstrument>> m_instruments;
    CMidiInstrument* m_pPercussion = nullptr;
    CMidiInstrument* m_pSolo = nullptr;
    int m_nAssignmentRequests = 0;
};

} // namespace qn
