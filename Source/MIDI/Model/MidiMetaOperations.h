// The undoable changes of meta events: raw data, numbers, SMPTE offsets,
// texts, the instrument of an instrument name, tempi and key signatures.
// Each keeps the event's path with the value before and after, finds the
// event again at every execution, and its inverse is the same change with
// the two values exchanged.
#pragma once

#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Model/MidiEventOperations.h"

#include <cstdint>
#include <vector>

namespace qn {

// One value of one event class, read and written through the class's
// getter and setter (Traits: Event, Value, Get(event), Set(event, value)).
template <typename Derived, typename Traits>
class CMidiMetaValueChg : public CMidiEventAtom
{
public:
    using Event = typename Traits::Event;
    using Value = typename Traits::Value;

    CMidiMetaValueChg(Event* event, const Value& value)
        : CMidiEventAtom(event), m_before(event != nullptr ? Traits::Get(*event) : Value{}), m_after(value)
    {
    }
    CMidiMetaValueChg(CMidi* midi, const IdPath& ids, const Value& before, const Value& after)
        : CMidiEventAtom(midi, ids), m_before(before), m_after(after)
    {
    }
    bool Execute() override
    {
        Event* event = Find<Event>();
        if (event == nullptr)
            return false;
        Traits::Set(*event, m_after);
        return true;
    }
    CAtomOperation* CreateInverted() override { return new Derived(m_pMidi, m_nIDs, m_after, m_before); }

private:
    Value m_before;
    Value m_after;
};

struct MetaDataTraits
{
    using Event = CMidiMetaData;
    using Value = std::vector<unsigned char>;
    static Value Get(const Event& e) { return e.GetData(); }
    static void Set(Event& e, const Value& v) { e.SetData(v); }
};
class COpMidiMetaDataChg : public CMidiMetaValueChg<COpMidiMetaDataChg, MetaDataTraits>
{
public:
    using CMidiMetaValueChg::CMidiMetaValueChg;
};

struct MetaNumberTraits
{
    using Event = CMidiMetaNumber;
    using Value = unsigned;
    static Value Get(const Event& e) { return e.GetValue(); }
    static void Set(Event& e, Value v) { e.SetValue(v); }
};
class COpMidiMetaNumberChg : public CMidiMetaValueChg<COpMidiMetaNumberChg, MetaNumberTraits>
{
public:
    using CMidiMetaValueChg::CMidiMetaValueChg;
};

struct SMPTETraits
{
    using Event = CMidiMetaSMPTE;
    using Value = CMidiMetaSMPTEOffset;
    static Value Get(const Event& e) { return e.GetOffset(); }
    static void Set(Event& e, Value v) { e.SetOffset(v); }
};
class COpMidiSMPTEChg : public CMidiMetaValueChg<COpMidiSMPTEChg, SMPTETraits>
{
public:
    using CMidiMetaValueChg::CMidiMetaValueChg;
};

struct TextTraits
{
    using Event = CMidiMetaText;
    using Value = CString;
    static Value Get(const Event& e) { return e.GetText(); }
    static void Set(Event& e, const Value& v) { e.SetText(v); }
};
class COpMidiTextChg : public CMidiMetaValueChg<COpMidiTextChg, TextTraits>
{
public:
    using CMidiMetaValueChg::CMidiMetaValueChg;
};

struct TempoTraits
{
    using Event = CMidiTempo;
    using Value = long;
    static Value Get(const Event& e) { return e.GetTempo(); }
    static void Set(Event& e, Value v) { e.SetTempo(v); }
};
class COpMidiTempoChg : public CMidiMetaValueChg<COpMidiTempoChg, TempoTraits>
{
public:
    using CMidiMetaValueChg::CMidiMetaValueChg;
};

// Key and tonality together.
struct KeySignatureValue
{
    int key = 0;
    int tonality = 0;
};
struct KeySignatureTraits
{
    using Event = CMidiMetaKeySignature;
    using Value = KeySignatureValue;
    static Value Get(const Event& e) { return {e.GetKey(), e.GetTonality()}; }
    static void Set(Event& e, Value v)
    {
        e.SetKey(v.key);
        e.SetTonality(v.tonality);
    }
};
class COpMidiKeySignatureChg : public CMidiMetaValueChg<COpMidiKeySignatureChg, KeySignatureTraits>
{
public:
    using CMidiMetaValueChg::CMidiMetaValueChg;
    COpMidiKeySignatureChg(CMidiMetaKeySignature* event, int key, int tonality)
        : CMidiMetaValueChg(event, KeySignatureValue{key, tonality})
    {
    }
};

// The instrument an instrument name names.
class COpMidiTextInstrChg : public CMidiInstrumentRefChg<COpMidiTextInstrChg, CMidiInstrumentNameText>
{
public:
    using CMidiInstrumentRefChg::CMidiInstrumentRefChg;
};

} // namespace qn
