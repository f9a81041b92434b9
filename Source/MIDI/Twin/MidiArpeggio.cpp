#include "MIDI/Twin/MidiArpeggio.h"

#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "Score/Chunks/ArpeggioChunk.h"

#include <algorithm>

namespace qn {

namespace {

CMidiArpeggio* GroupOf(const CArpeggioChunk* arpeggio)
{
    return arpeggio != nullptr ? dynamic_cast<CMidiArpeggio*>(arpeggio->GetCorrespondingMidiObject()) : nullptr;
}

} // namespace

CArpeggioChunk* CMidiArpeggio::GetCorrespondingScoreArpeggio() const
{
    return dynamic_cast<CArpeggioChunk*>(GetCorrespondingScoreObject());
}

void CMidiArpeggio::SetCorrespondingScoreArpeggio(CArpeggioChunk* arpeggio)
{
    SetCorrespondingScoreObject(arpeggio);
}

CMidiArpeggio* CMidiArpeggio::GetUpArpeggio() const
{
    const CArpeggioChunk* arpeggio = GetCorrespondingScoreArpeggio();
    return arpeggio != nullptr ? GroupOf(arpeggio->GetUp()) : nullptr;
}

CMidiArpeggio* CMidiArpeggio::GetDownArpeggio() const
{
    const CArpeggioChunk* arpeggio = GetCorrespondingScoreArpeggio();
    return arpeggio != nullptr ? GroupOf(arpeggio->GetDown()) : nullptr;
}

void CMidiArpeggio::GetAllNotes(std::list<CMidiNote*>& notes) const
{
    notes.clear();
    CArpeggioChunk* arpeggio = GetCorrespondingScoreArpeggio();
    if (arpeggio == nullptr) {
        notes.assign(m_notes.begin(), m_notes.end());
        return;
    }
    // A chain never closes on itself (CanChain); the count bounds the walk anyway.
    int left = 64;
    for (const CArpeggioChunk* each = arpeggio->GetTopmost(); each != nullptr && left-- > 0; each = each->GetDown())
        if (const CMidiArpeggio* group = GroupOf(each))
            notes.insert(notes.end(), group->GetNotes().begin(), group->GetNotes().end());
}

bool CMidiArpeggio::HasNote(const CMidiNote* note) const
{
    std::list<CMidiNote*> notes;
    GetAllNotes(notes);
    return std::find(notes.begin(), notes.end(), note) != notes.end();
}

bool CMidiArpeggio::GetTimes(const std::list<CMidiNote*>& notes, long& start, long& end)
{
    start = end = 0;
    if (notes.empty())
        return false;
    start = notes.front()->GetAbsTime();
    end = start + notes.front()->GetDuration();
    for (const CMidiNote* note : notes) {
        if (note->GetAbsTime() != start)
            return false;
        end = std::min(end, note->GetAbsTime() + note->GetDuration());
    }
    return true;
}

void CMidiArpeggio::GetMinMaxPitch(const std::list<CMidiNote*>& notes, int& min, int& max, int& count)
{
    min = max = -1;
    count = 0;
    const CMidiNote* previous = nullptr;
    for (const CMidiNote* note : notes) {
        if (previous == nullptr || note->GetPitch() != previous->GetPitch())
            ++count;
        min = min < 0 ? note->GetPitch() : std::min(min, note->GetPitch());
        max = std::max(max, note->GetPitch());
        previous = note;
    }
}

std::vector<long> CMidiArpeggio::Starts(const std::vector<int>& pitches, long start, long end, int spread)
{
    std::vector<long> starts;
    if (pitches.empty() || end <= start)
        return starts;
    const long long spreadTime = static_cast<long long>(end - start) * spread;
    if (spreadTime < 128 || pitches.front() == pitches.back())
        return starts;
    int distinct = 1;
    for (std::size_t i = 1; i < pitches.size(); ++i)
        if (pitches[i] != pitches[i - 1])
            ++distinct;
    const double step = static_cast<double>(spreadTime / 128) / distinct;
    double at = static_cast<double>(start);
    for (std::size_t i = 0; i < pitches.size(); ++i) {
        if (i > 0 && pitches[i] != pitches[i - 1])
            at += step;
        starts.push_back(static_cast<long>(at + 0.5));
    }
    return starts;
}

void CMidiArpeggio::GetUsedMeasures(std::vector<CMidiMeasure*>& measures) const
{
    measures.clear();
    std::list<CMidiNote*> notes;
    GetAllNotes(notes);
    for (const CMidiNote* note : notes)
        if (CMidiMeasure* measure = note->GetMeasure();
            measure != nullptr && std::find(measures.begin(), measures.end(), measure) == measures.end())
            measures.push_back(measure);
}

void CMidiArpeggio::MarkAllForRecalculation()
{
    std::vector<CMidiMeasure*> measures;
    GetUsedMeasures(measures);
    for (CMidiMeasure* measure : measures)
        measure->MarkForRecalculation(false);
}

void CMidiArpeggio::MarkMeasureForRecalculation(CMidiMeasure*)
{
    MarkAllForRecalculation();
}

void CMidiArpeggio::RecalculateGroup(CMidiMeasure*)
{
    const CArpeggioChunk* arpeggio = GetCorrespondingScoreArpeggio();
    if (arpeggio == nullptr || GroupOf(arpeggio->GetUp()) != nullptr)
        return;  // the chain's topmost arpeggio plays for all
    std::list<CMidiNote*> collected;
    GetAllNotes(collected);
    long start = 0;
    long end = 0;
    if (!GetTimes(collected, start, end) || start >= end)
        return;
    std::vector<CMidiNote*> order(collected.begin(), collected.end());
    std::stable_sort(order.begin(), order.end(),
                     [](const CMidiNote* a, const CMidiNote* b) { return a->GetPitch() < b->GetPitch(); });
    if (arpeggio->GetArpeggioType() == kArpeggioDown && order.size() >= 2)
        std::reverse(order.begin(), order.end());
    std::vector<int> pitches;
    for (const CMidiNote* note : order)
        pitches.push_back(note->GetPitch());
    const std::vector<long> starts = Starts(pitches, start, end, arpeggio->GetSpread());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        CMidiNote* note = order[i];
        CMidiTrack* track = note->GetTrack();
        if (track == nullptr || note->GetPrevTiedNote() != nullptr || !note->ApplyGroup(this))
            continue;
        const long oldEnd = note->GetAbsTime() + note->GetDuration();
        const long length = oldEnd - starts[i];
        if (length <= 0 || starts[i] == note->GetAbsTime())
            continue;
        const long shownTime = note->GetDisplayTime();
        const long shownLength = note->GetDisplayDuration();
        CMidiNote* tied = note->GetNextTiedNote();
        note->SetNextTiedNote(nullptr);
        track->MoveNote(note, starts[i], length);
        note->SetNextTiedNote(tied);
        note->SetDisplayTime(shownTime);
        note->SetDisplayDuration(shownLength);
    }
}

} // namespace qn
