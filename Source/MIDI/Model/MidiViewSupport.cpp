// What the MIDI views ask of the model beyond editing single events: the
// rectangles by which each view shows an event, the measure for a time made
// undoably, which tracks may go, and the signatures and tempo at a
// system's start.

#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiTempo.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"

#include <algorithm>
#include <memory>

namespace qn {

IMidiViewRect* CMidiTrackEvent::GetViewRect(const void* key) const
{
    if (m_viewRects.entries == nullptr)
        return nullptr;
    for (const auto& [owner, rect] : *m_viewRects.entries)
        if (owner == key)
            return rect;
    return nullptr;
}

void CMidiTrackEvent::SetViewRect(const void* key, IMidiViewRect* rect)
{
    if (m_viewRects.entries != nullptr) {
        for (auto& entry : *m_viewRects.entries) {
            if (entry.first == key) {
                if (rect != nullptr)
                    entry.second = rect;
                else
                    RemoveViewRect(key, entry.second);
                return;
            }
        }
    }
    if (rect == nullptr)
        return;
    if (m_viewRects.entries == nullptr)
        m_viewRects.entries = std::make_unique<ViewRects::Entries>();
    m_viewRects.entries->emplace_back(key, rect);
}

void CMidiTrackEvent::RemoveViewRect(const void* key, const IMidiViewRect* rect)
{
    if (m_viewRects.entries == nullptr)
        return;
    auto& entries = *m_viewRects.entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const auto& entry) { return entry.first == key && entry.second == rect; }),
                  entries.end());
    if (entries.empty())
        m_viewRects.entries.reset();
}

CString CMidiTrackEvent::GetEventDescription() const
{
    CString text = GetEventName(GetStatus());
    for (int id = 2; id < GetParamCount(); ++id) {
        const CString value = GetParamString(id, kMidiDisplayTime);
        if (value.IsEmpty())
            continue;
        text += "\n";
        text += GetParamName(id);
        text += ": ";
        text += value;
    }
    return text;
}

CMidiTrackEvent* CMidiTrack::GetEventForTime(long time, int status, int subtype) const
{
    CMidiTrackEvent* event = GetNextEventForTime(time, status, subtype);
    return event != nullptr && event->GetAbsTime() == time ? event : nullptr;
}

CMidiMeasure* CMidiTrack::OpCreateMeasureForTime(CScoreOperator* op, long time, bool atEnd)
{
    if (op == nullptr || m_pPart == nullptr || time < 0)
        return nullptr;
    CMidiSystem* system = m_pPart->OpCreateSystemForTime(op, time, atEnd);
    if (system == nullptr)
        return nullptr;
    const long end = system->GetEndTime();
    if (atEnd ? time > end : time >= end)
        return nullptr;
    if (CMidiMeasure* measure = system->GetMeasureByTrack(this))
        return measure;
    return CMidiMeasure::OpInsert(op, this, system);
}

bool CMidiPart::CanDeleteTrack(const CMidiTrack* track) const
{
    const int index = FindTrack(track);
    if (index <= 0 || track == m_pAutoDrumTrack || track->IsAutoDrums())
        return false;
    if (GetCorrespondingPart() == nullptr || track->GetCorrespondingStaff() == nullptr)
        return true;
    int staffTracks = 0;
    for (int i = 1; i < GetNumTracks(); ++i)
        staffTracks += GetTrack(i)->GetCorrespondingStaff() != nullptr ? 1 : 0;
    return staffTracks > 1;
}

void CMidiPart::RearrangeScorePages()
{
    CScore* score = m_pMidi != nullptr ? m_pMidi->GetCorrespondingScore() : nullptr;
    if (score != nullptr && GetCorrespondingPart() != nullptr)
        score->RearrangePages(GetCorrespondingPart());
}

void CMidiMeasure::OpChangeKeySignature(CScoreOperator* op, int key, bool minor)
{
    if (op == nullptr)
        return;
    const int tonality = minor ? CMidiMetaKeySignature::kMinor : CMidiMetaKeySignature::kMajor;
    for (CMidiTrackEvent* event : GetEvents()) {
        if (event->GetTime() > 0)
            break;
        if (auto* signature = dynamic_cast<CMidiMetaKeySignature*>(event)) {
            signature->OpChangeData(op, key, tonality);
            return;
        }
    }
    CMidiMetaKeySignature::OpInsert(op, this, 0, key, tonality);
}

void CMidiSystem::OpChangeKeySignature(CScoreOperator* op, int key, bool minor)
{
    if (CMidiMeasure* measure = GetTempoMeasure())
        measure->OpChangeKeySignature(op, key, minor);
}

void CMidiSystem::OpChangeTempoOnMeasureStart(CScoreOperator* op, long tempo)
{
    CMidiMeasure* measure = GetTempoMeasure();
    if (op == nullptr || measure == nullptr || tempo <= 0)
        return;
    for (CMidiTrackEvent* event : measure->GetEvents()) {
        if (event->GetTime() > 0)
            break;
        if (auto* existing = dynamic_cast<CMidiTempo*>(event)) {
            existing->OpChangeTempo(op, tempo);
            return;
        }
    }
    CMidiTempo::OpInsert(op, measure, 0, tempo);
}

} // namespace qn
