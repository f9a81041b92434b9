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
    explicit CMidiEvent(uint32_t id) : CMidiTrackEvent(id) {}

    CMidiInstrument* GetInstrument() const { return m_pInstrument; }
    void SetInstrument(CMidiInstrument* instrument) { m_pInstrument = instrument; }

private:
    CMidiInstrument* m_pInstrument = nullptr;
};

class CMidiChannelPressure : public CMidiEvent
{
public:
    explicit CMidiChannelPressure(uint32_t id) : CMidiEvent(id) {}
};

class CMidiKeyPressure : public CMidiChannelPressure
{
public:
    explicit CMidiKeyPressure(uint32_t id) : CMidiChannelPressure(id) {}
};

class CMidiProgramChange : public CMidiEvent
{
public:
    explicit CMidiProgramChange(uint32_t id) : CMidiEvent(id) {}
};

class CMidiPitchBend : public CMidiEvent
{
public:
    explicit CMidiPitchBend(uint32_t id) : CMidiEvent(id) {}
};

// A controller change; it knows the score object that drives it and which
// of that object's controller events it is (-1 when none).
class CMidiControlEvent : public CMidiEvent
{
public:
    explicit CMidiControlEvent(uint32_t id) : CMidiEvent(id) {}
    // Leaves the list of the score object that drives it.
    ~CMidiControlEvent() override;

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
};

class CMidiMetaEvent : public CMidiTrackEvent
{
public:
    CMidiMetaEvent(uint32_t id, int metaType) : CMidiTrackEvent(id), m_nMetaType(metaType) {}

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
    explicit CMidiSysExEvent(uint32_t id) : CMidiTrackEvent(id) {}
};

} // namespace qn
