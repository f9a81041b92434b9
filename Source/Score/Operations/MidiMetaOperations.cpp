#include "Score/Operations/MidiMetaOperations.h"

#include "MIDI/InstrumentList.h"
#include "MIDI/MidiInstrument.h"

namespace qn {

namespace {

uint32_t InstrumentId(const CMidiInstrument* instrument)
{
    return instrument != nullptr ? instrument->GetID() : 0;
}

} // namespace

COpMidiTextInstrChg::COpMidiTextInstrChg(CMidiInstrumentNameText* event, CMidiInstrument* instrument)
    : CMidiEventAtom(event), m_nBefore(event != nullptr ? InstrumentId(event->GetInstrument()) : 0),
      m_nAfter(InstrumentId(instrument))
{
}

COpMidiTextInstrChg::COpMidiTextInstrChg(CMidi* midi, const IdPath& ids, uint32_t before, uint32_t after)
    : CMidiEventAtom(midi, ids), m_nBefore(before), m_nAfter(after)
{
}

bool COpMidiTextInstrChg::Execute()
{
    auto* event = Find<CMidiInstrumentNameText>();
    if (event == nullptr)
        return false;
    CInstrumentList* list = m_pMidi != nullptr ? m_pMidi->GetInstrumentList() : nullptr;
    CMidiInstrument* instrument = list != nullptr && m_nAfter != 0 ? list->GetInstrumentByID(m_nAfter) : nullptr;
    if (m_nAfter != 0 && instrument == nullptr)
        return false;
    event->SetInstrument(instrument);
    return true;
}

CAtomOperation* COpMidiTextInstrChg::CreateInverted()
{
    return new COpMidiTextInstrChg(m_pMidi, m_nIDs, m_nAfter, m_nBefore);
}

void COpMidiTextInstrChg::DoIt(CMidiInstrumentNameText* event, CMidiInstrument* instrument)
{
    if (event != nullptr)
        event->SetInstrument(instrument);
}

} // namespace qn
