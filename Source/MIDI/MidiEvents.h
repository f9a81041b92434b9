// The MIDI events that are the twins of the score's MIDI event chunks, in
// their least form so far: their classes, the instrument a channel event
// plays on, the back link of a controller event to the score object that
// drives it, and the text and bytes of meta events.  They are kept in
// step with their chunks by the score-to-MIDI conversion, which does not
// convert them yet.
#pragma once

#include "MIDI/MidiModel.h"

#include <vector>

namespace qn {

class CMidiInstrument;
class IControlChange;

// A channel voice event: it plays on an instrument's channel.
class CMidiEvent : public CMidiTrackEvent
{
public:
    CMidiEvent(uint32_t id, int status) : CMidiTrackEvent(id, status) {}

    CMidiInstrument* GetInstrument() const { return m_pInstrument; }
    void SetInstrument(CMidiInstrument* instrument) { m_pInstrument = instrument; }

private:
    CMidiInstrument* m_pInstrument = nullptr;
};

class CMidiChannelPressure : public CMidiEvent
{
public:
    explicit CMidiChannelPressure(uint32_t id, int status = kChannelPressure) : CMidiEvent(id, status) {}
};

class CMidiKeyPressure : public CMidiChannelPressure
{
public:
    explicit CMidiKeyPressure(uint32_t id) : CMidiChannelPressure(id, kKeyPressure) {}
};

class CMidiProgramChange : public CMidiEvent
{
public:
    explicit CMidiProgramChange(uint32_t id) : CMidiEvent(id, kProgramChange) {}
};

class CMidiPitchBend : public CMidiEvent
{
public:
    explicit CMidiPitchBend(uint32_t id) : CMidiEvent(id, kPitchBend) {}
};

// A controller change; it knows the score object that drives it and which
// of that object's controller events it is (-1 when none).
class CMidiControlEvent : public CMidiEvent
{
public:
    explicit CMidiControlEvent(uint32_t id) : CMidiEvent(id, kControlChange) {}
    // Leaves the list of the score object that drives it.
    ~CMidiControlEvent() override;

    int GetSubType() const override { return m_nController; }
    int GetControlValue() const override { return m_nValue; }
    int GetControllerNumber() const { return m_nController; }
    void SetControllerNumber(int controller) { m_nController = controller; }
    int GetValue() const { return m_nValue; }
    void SetValue(int value) { m_nValue = value; }

    void SetCorrespondingScoreControl(IControlChange* control, int index)
    {
        m_pScoreControl = control;
        m_nScoreControlIndex = control != nullptr ? index : -1;
    }
    IControlChange* GetCorrespondingScoreControl() const { return m_pScoreControl; }
    int GetScoreControlIndex() const { return m_nScoreControlIndex; }

private:
    IControlChange* m_pScoreControl = nullptr;
    int m_nScoreControlIndex = -1;
    int m_nController = 0;
    int m_nValue = 0;
};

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

class CMidiSysExEvent : public CMidiTrackEvent
{
public:
    explicit CMidiSysExEvent(uint32_t id) : CMidiTrackEvent(id, kSysEx) {}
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
