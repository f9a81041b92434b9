// The MIDI events: the channel events (MidiChannelEvent.h, MidiNote.h,
// MidiControlEvents.h), the system messages (MidiSysExEvents.h) and the
// meta events, whose least form so far is their text and bytes.
#pragma once

#include "MIDI/MidiControlEvents.h"
#include "MIDI/MidiModel.h"
#include "MIDI/MidiNote.h"
#include "MIDI/MidiSysExEvents.h"

#include <vector>

namespace qn {

class CMidiMetaEvent : public CMidiTrackEvent
{
public:
    CMidiMetaEvent(uint32_t id, int metaType) : CMidiTrackEvent(id, kMeta), m_nMetaType(metaType) {}

    int GetSubType() const override { return m_nMetaType; }
    int GetMetaType() const { return m_nMetaType; }
    // The event's data bytes as a file holds them after its length.
    virtual std::vector<unsigned char> GetMetaData() const { return m_data; }
    virtual void SetMetaData(const std::vector<unsigned char>& data) { m_data = data; }

private:
    int m_nMetaType;
    std::vector<unsigned char> m_data;
};

// A text meta event: its data bytes are the text's bytes unchanged.
class CMidiMetaText : public CMidiMetaEvent
{
public:
    CMidiMetaText(uint32_t id, int metaType) : CMidiMetaEvent(id, metaType) {}

    CString GetText() const { return m_text; }
    void SetText(const CString& text) { m_text = text; }
    std::vector<unsigned char> GetMetaData() const override;
    void SetMetaData(const std::vector<unsigned char>& data) override;

private:
    CString m_text;
};

// The end of a track (meta type 0x2F); its track forgets it when it is
// taken out of its measure to be deleted.
class CMidiMetaEOT : public CMidiMetaEvent
{
public:
    explicit CMidiMetaEOT(uint32_t id) : CMidiMetaEvent(id, kMetaEndOfTrack) {}
    // A track without end of track takes it as its own.
    bool InsertSelfToMeasure(CMidiMeasure* measure) override;
    bool RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteAfter) override;
};

// A time-signature mark (meta type 0x58) in a system's tempo-track
// measure; it shows the values of its system.
class CMidiTimeSignature : public CMidiMetaEvent
{
public:
    static constexpr int kMetaType = 0x58;
    explicit CMidiTimeSignature(uint32_t id) : CMidiMetaEvent(id, kMetaType) {}
    // The signature of the event's system (4/4 without one).
    CMidiTimeSignatureData GetSignature() const;
};

// A key signature (meta type 0x59): sharps positive, flats negative
// (-7..7), tonality 0 major and 1 minor.
class CMidiMetaKeySignature : public CMidiMetaEvent
{
public:
    static constexpr int kMetaType = 0x59;
    explicit CMidiMetaKeySignature(uint32_t id) : CMidiMetaEvent(id, kMetaType) {}
    int GetKey() const { return m_nKey; }
    void SetKey(int key) { m_nKey = key < -7 ? -7 : (key > 7 ? 7 : key); }
    int GetTonality() const { return m_nTonality; }
    void SetTonality(int tonality) { m_nTonality = tonality != 0 ? 1 : 0; }

private:
    int m_nKey = 0;
    int m_nTonality = 0;
};

} // namespace qn
