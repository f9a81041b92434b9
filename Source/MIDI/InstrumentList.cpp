#include "MIDI/InstrumentList.h"

#include "MIDI/MidiInstrument.h"

#include <algorithm>

namespace qn {

namespace {

constexpr int kPercussionChannel = 9;  // channel 10

} // namespace

CInstrumentList::CInstrumentList()
{
    m_pPercussion = MakeInstrument();
    m_pPercussion->SetChannel(kPercussionChannel);
    m_pPercussion->SetPercussion(true);
}

CInstrumentList::~CInstrumentList() = default;

CMidiInstrument* CInstrumentList::MakeInstrument()
{
    auto* instrument = new CMidiInstrument;
    AddInstrument(instrument);
    return instrument;
}

void CInstrumentList::AddInstrument(CMidiInstrument* instrument)
{
    if (instrument == nullptr || Contains(instrument) || instrument->GetOwnerList() != nullptr)
        return;
    instrument->SetOwnerList(this);
    if (instrument->GetID() == 0)
        instrument->SetID(m_nNextID++);
    else
        m_nNextID = std::max(m_nNextID, instrument->GetID() + 1);
    m_instruments.emplace_back(instrument);
}

bool CInstrumentList::Contains(const CMidiInstrument* instrument) const
{
    return std::any_of(m_instruments.begin(), m_instruments.end(),
                       [instrument](const auto& held) { return held.get() == instrument; });
}

void CInstrumentList::DeleteInstrument(CMidiInstrument* instrument)
{
    if (instrument == nullptr || instrument == m_pPercussion)
        return;
    const auto it = std::find_if(m_instruments.begin(), m_instruments.end(),
                                 [instrument](const auto& held) { return held.get() == instrument; });
    if (it != m_instruments.end())
        m_instruments.erase(it);
}

void CInstrumentList::DeleteInstrumentsAfter(int count)
{
    const auto keep = static_cast<std::size_t>(std::max(count, 0));
    if (keep >= m_instruments.size())
        return;
    const auto end = std::remove_if(m_instruments.begin() + static_cast<long>(keep), m_instruments.end(),
                                    [this](const auto& held) { return held.get() != m_pPercussion; });
    m_instruments.erase(end, m_instruments.end());
}

} // namespace qn
