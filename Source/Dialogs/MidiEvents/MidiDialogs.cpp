#include "Dialogs/MidiEvents/MidiDialogs.h"

#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiTempo.h"

#include <cmath>
#include <string>
#include <vector>

namespace qn {

void CMidiSignatureValues::ReadSystem(const CMidiSystem* system)
{
    if (system != nullptr) {
        m_nNumerator = system->GetNumerator();
        m_nDenominator = system->GetDenominator();
    }
    const auto* signature =
        system != nullptr ? dynamic_cast<const CMidiMetaKeySignature*>(system->GetKeySignature(0)) : nullptr;
    m_nKey = signature != nullptr ? signature->GetKey() : 0;
    m_bMinor = signature != nullptr && signature->GetTonality() == CMidiMetaKeySignature::kMinor;
    const CMidi* midi = system != nullptr && system->GetPart() != nullptr ? system->GetPart()->GetMidi() : nullptr;
    const auto* tempo =
        midi != nullptr ? dynamic_cast<const CMidiTempo*>(midi->GetLastTempoForTime(system->GetStartTime() + 1)) : nullptr;
    m_nTempo = tempo != nullptr ? tempo->GetBPM() : 120;
}

void CMidiSignatureValues::Put(QVariantMap& values) const
{
    values.insert(QStringLiteral("numerator"), m_nNumerator);
    values.insert(QStringLiteral("denominator"), m_nDenominator);
    values.insert(QStringLiteral("key"), m_nKey);
    values.insert(QStringLiteral("minor"), m_bMinor);
    values.insert(QStringLiteral("tempo"), static_cast<qlonglong>(m_nTempo));
}

void CMidiSignatureValues::Take(const QVariantMap& values)
{
    m_nNumerator = values.value(QStringLiteral("numerator")).toInt();
    m_nDenominator = values.value(QStringLiteral("denominator")).toInt();
    m_nKey = values.value(QStringLiteral("key")).toInt();
    m_bMinor = values.value(QStringLiteral("minor")).toBool();
    m_nTempo = static_cast<long>(values.value(QStringLiteral("tempo")).toLongLong());
}

} // namespace qn
