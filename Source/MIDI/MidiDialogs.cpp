#include "MIDI/MidiDialogs.h"

#include "MIDI/MidiModel.h"
#include "MIDI/MidiNote.h"
#include "MIDI/MidiTempo.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <cmath>
#include <string>
#include <vector>

namespace qn {

namespace {

// Asks the seam with the values; a map answer gives the values back.
// Without an answer the user is told the dialog is not there yet.
int RunMidiDialog(const char* name, QVariantMap& values)
{
    std::string shown;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        shown += (shown.empty() ? "" : ", ") + it.key().toStdString() + "=" + it.value().toString().toStdString();
    RecordStandInCall(std::string(name) + "::DoModal(" + shown + ")");
    ModalRequest request;
    request.kind = ModalRequest::Kind::Dialog;
    request.caption = QString::fromUtf8(name);
    request.text = request.caption;
    request.detail = values;
    QVariant answer;
    if (!AnswerModal(request, &answer)) {
        ShowNotImplementedMessage();
        return IDCANCEL;
    }
    if (answer.type() != QVariant::Map)
        return answer.toInt();
    const QVariantMap given = answer.toMap();
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        if (it.key() != QLatin1String("result") && values.contains(it.key()))
            values[it.key()] = it.value();
    return given.value(QStringLiteral("result"), IDCANCEL).toInt();
}

} // namespace

int CMidiEventDialog::DoModal()
{
    QVariantMap values{{QStringLiteral("showDelete"), m_bShowDelete}};
    return RunMidiDialog("CMidiEventDialog", values);
}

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

CMidiFileDialog::CMidiFileDialog(CMidiPart* part, CWnd* parent) : CDialog(parent)
{
    ReadSystem(part != nullptr ? part->GetFirstSystem() : nullptr);
    if (part != nullptr && part->GetMidi() != nullptr)
        m_nDivision = part->GetMidi()->GetDivision();
}

int CMidiFileDialog::DoModal()
{
    QVariantMap values{{QStringLiteral("division"), static_cast<qlonglong>(m_nDivision)},
                       {QStringLiteral("voice"), m_nVoice}};
    Put(values);
    const int result = RunMidiDialog("CMidiFileDialog", values);
    Take(values);
    m_nDivision = static_cast<long>(values.value(QStringLiteral("division")).toLongLong());
    m_nVoice = values.value(QStringLiteral("voice")).toInt();
    return result;
}

int CMidiPasteDialog::DoModal()
{
    QVariantMap values{{QStringLiteral("start"), static_cast<qlonglong>(m_nStart)},
                       {QStringLiteral("track"), m_pTrack != nullptr ? m_pTrack->GetIndex() : -1},
                       {QStringLiteral("allToTrack"), m_bAllToTrack},
                       {QStringLiteral("choice"), m_nChoice},
                       {QStringLiteral("repetitions"), m_nRepetitions}};
    const int result = RunMidiDialog("CMidiPasteDialog", values);
    m_nStart = static_cast<long>(values.value(QStringLiteral("start")).toLongLong());
    if (m_pPart != nullptr)
        m_pTrack = m_pPart->GetTrack(values.value(QStringLiteral("track")).toInt());
    m_bAllToTrack = values.value(QStringLiteral("allToTrack")).toBool();
    m_nChoice = values.value(QStringLiteral("choice")).toInt();
    m_nRepetitions = values.value(QStringLiteral("repetitions")).toInt();
    return result;
}

int CMidiSelectionDialog::DoModal()
{
    QVariantMap values{{QStringLiteral("start"), static_cast<qlonglong>(m_nStart)},
                       {QStringLiteral("end"), static_cast<qlonglong>(m_nEnd)}};
    const int result = RunMidiDialog("CMidiSelectionDialog", values);
    m_nStart = static_cast<long>(values.value(QStringLiteral("start")).toLongLong());
    m_nEnd = static_cast<long>(values.value(QStringLiteral("end")).toLongLong());
    return result;
}

CMidiSystemDialog::CMidiSystemDialog(CMidiSystem* system, CWnd* parent) : CDialog(parent)
{
    ReadSystem(system);
}

int CMidiSystemDialog::DoModal()
{
    QVariantMap values;
    Put(values);
    const int result = RunMidiDialog("CMidiSystemDialog", values);
    Take(values);
    return result;
}

int CMidiVelocityDurationDialog::DoModal()
{
    QVariantMap values{{QStringLiteral("velocity"), m_nVelocity}, {QStringLiteral("duration"), m_nDuration}};
    const int result = RunMidiDialog("CMidiVelocityDurationDialog", values);
    m_nVelocity = values.value(QStringLiteral("velocity")).toInt();
    m_nDuration = values.value(QStringLiteral("duration")).toInt();
    return result;
}

bool CMidiVelocityDurationDialog::ChangeVDTrack(CScoreOperator* op, CMidiTrack* track, double velocityFactor,
                                                double durationFactor)
{
    if (op == nullptr)
        return false;
    if (track == nullptr || !track->IsEditable() || (velocityFactor == 1.0 && durationFactor == 1.0))
        return true;
    // The chains' first notes first: a new length lays the chain out again.
    std::vector<CMidiNote*> notes;
    for (CMidiTrackEvent* e = track->GetNextEvent(nullptr); e != nullptr; e = track->GetNextEvent(e)) {
        auto* note = dynamic_cast<CMidiNote*>(e);
        if (note != nullptr && note->GetPrevTiedNote() == nullptr && note->IsSelected())
            notes.push_back(note);
    }
    for (CMidiNote* note : notes) {
        if (velocityFactor != 1.0) {
            const int velocity = CMidiNote::ClampVelocity(static_cast<int>(std::lround(note->GetVelocity() * velocityFactor)));
            note->OpChangeVelocity(op, velocity);
        }
        if (durationFactor != 1.0) {
            const long total = note->GetTotalDuration(kMidiPlayTime);
            note->OpChangeDuration(op, std::max(1L, static_cast<long>(std::lround(total * durationFactor))));
        }
    }
    return true;
}

bool CMidiVelocityDurationDialog::ChangeVDPart(CScoreOperator* op, CMidiPart* part, double velocityFactor,
                                               double durationFactor)
{
    if (op == nullptr)
        return false;
    if (part == nullptr)
        return true;
    for (int i = 0; i < part->GetNumTracks(); ++i)
        if (!ChangeVDTrack(op, part->GetTrack(i), velocityFactor, durationFactor))
            return false;
    return true;
}

int CNewEventDialog::DoModal()
{
    QVariantMap values{{QStringLiteral("allowedTypes"), static_cast<int>(m_nAllowedTypes)},
                       {QStringLiteral("eventType"), m_nEventType},
                       {QStringLiteral("eventSubtype"), m_nEventSubtype},
                       {QStringLiteral("hasScore"), m_bHasScore},
                       {QStringLiteral("tempoTrack"), m_bTempoTrack}};
    const int result = RunMidiDialog("CNewEventDialog", values);
    if (result == IDOK) {
        m_nEventType = values.value(QStringLiteral("eventType")).toInt();
        m_nEventSubtype = values.value(QStringLiteral("eventSubtype")).toInt();
    }
    return result;
}

} // namespace qn
