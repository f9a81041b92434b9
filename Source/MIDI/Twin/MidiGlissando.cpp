#include "MIDI/Twin/MidiGlissando.h"

#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Spanning/GlissChunkData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qn {

namespace {

CMidiNote* TwinOf(const CNoteChunk* note)
{
    return NoteTwinOf(note);
}

} // namespace

CGlissChunkData* CMidiGlissando::GetCorrespondingScoreGliss() const
{
    return dynamic_cast<CGlissChunkData*>(GetCorrespondingScoreObject());
}

void CMidiGlissando::SetCorrespondingScoreGliss(CGlissChunkData* data)
{
    SetCorrespondingScoreObject(data);
}

long CMidiGlissando::GetAbsStartTime() const
{
    const CGlissChunkData* data = GetCorrespondingScoreGliss();
    const CMidiNote* begin = data != nullptr ? TwinOf(data->GetFirstNote()) : nullptr;
    return begin != nullptr ? begin->GetAbsTime() : 0;
}

std::vector<CMidiGlissando::Step> CMidiGlissando::Slide(int p1, long t1, int y1, int p2, long t2, int y2,
                                                       long& beginLength)
{
    std::vector<Step> steps;
    beginLength = 0;
    const int n = std::abs(p2 - p1);
    if (n < 2 || t2 <= t1)
        return steps;
    const double g = static_cast<double>(t2 - t1) / n;
    const long h = static_cast<long>(std::ceil(g));
    beginLength = h;
    const double w = static_cast<double>(y2 - y1) / n;
    const int d = p1 < p2 ? 1 : -1;
    long boundary = t1 + h;
    double tau = static_cast<double>(t1 + h);
    double u = y1;
    for (int p = p1 + d; p != p2; p += d) {
        tau += g;
        const long next = static_cast<long>(tau + 0.5);
        if (next != boundary) {
            steps.push_back({boundary, next - boundary, p, CMidiNote::ClampVelocity(static_cast<int>(u + 0.5))});
            boundary = next;
        }
        u += w;
    }
    return steps;
}

void CMidiGlissando::RecalculateGroup(CMidiMeasure* measure)
{
    const CGlissChunkData* data = GetCorrespondingScoreGliss();
    if (data == nullptr) {
        RemoveAddedEvents();
        return;
    }
    CMidiNote* begin = TwinOf(data->GetFirstNote());
    CMidiNote* end = TwinOf(data->GetLastNote());
    if (begin != nullptr && end != nullptr && begin->GetMeasure() != measure &&
        begin->GetMeasure() != end->GetMeasure())
        return;  // made when the begin note's measure is recalculated
    long beginLength = 0;
    std::vector<Step> steps;
    if (begin != nullptr && end != nullptr && begin->GetMeasure() != nullptr && end->GetMeasure() != nullptr &&
        begin->GetNextTiedNote() == nullptr && end->GetPrevTiedNote() == nullptr && begin->ApplyGroup(this) &&
        end->ApplyGroup(this)) {
        long t2 = end->GetAbsTime();
        // An end note that slides on itself gives the first half of its time.
        if (const CNoteChunk* last = data->GetLastNote(); last->GetGlissando(false) != nullptr)
            t2 -= end->GetDuration() / 2;
        steps = Slide(begin->GetPitch(), begin->GetAbsTime(), begin->GetVelocity(), end->GetPitch(), t2,
                      end->GetVelocity(), beginLength);
    }
    if (steps.empty() && beginLength <= 0) {
        RemoveAddedEvents();
        return;
    }
    RemoveAddedContinuations();
    const std::vector<CMidiTrackEvent*> reuse = GetAddedEvents();
    std::size_t index = 0;
    const long shownTime = begin->GetDisplayTime();
    SetPlayLength(begin, beginLength);
    begin->SetDisplayTime(shownTime);
    CMidiNote* last = begin;
    for (const Step& step : steps) {
        CMidiNote* note = MakeFigureNoteAt(begin, reuse, index, step.time, step.length, step.pitch);
        note->SetVelocities(step.velocity, step.velocity, false);
        last->SetNextAddedNote(note);
        last = note;
    }
    RemoveAdded(reuse, index);
    RemoveEventsFromUnusedMeasures();
}

} // namespace qn
