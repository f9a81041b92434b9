#include "App/Document/MidiScoreConversion.h"

#include "App/Document/Quillatone4Doc.h"
#include "App/Quillatone4App.h"
#include "MIDI/Midi2Score.h"
#include "MIDI/Midi2ScoreDialog.h"
#include "MIDI/MidiModel.h"
#include "MIDI/MidiNote.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Operations/ScoreOperator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <memory>

namespace qn {

CMidiScoreConversion* CMidiScoreConversion::m_pThis = nullptr;

namespace {

// A new measure's width and barline type.
constexpr int kNewSystemWidth = 10;
constexpr int kSingleBarline = 1;

// The played notes of the track: each tie chain once.
template <class Visit>
void ForEachNote(const CMidiTrack* track, Visit visit)
{
    for (const CMidiMeasure* measure : track->GetMeasures())
        for (CMidiTrackEvent* event : measure->GetEvents())
            if (auto* note = dynamic_cast<CMidiNote*>(event); note != nullptr && note->GetPrevTiedNote() == nullptr)
                visit(note);
}

// Treble for a track whose notes lie on average at middle C or above,
// bass below.
ClefType ClefFor(const CMidiTrack* track)
{
    long long sum = 0;
    long long count = 0;
    ForEachNote(track, [&](const CMidiNote* note) {
        sum += note->GetPitch();
        ++count;
    });
    constexpr int kMiddleC = 60;
    return count > 0 && sum < kMiddleC * count ? kClefBass : kClefTreble;
}

bool HoldsNotes(const CMidiTrack* track)
{
    for (const CMidiMeasure* measure : track->GetMeasures())
        for (const CMidiTrackEvent* event : measure->GetEvents())
            if (dynamic_cast<const CMidiNote*>(event) != nullptr)
                return true;
    return false;
}

} // namespace

CMidiScoreConversion::CMidiScoreConversion(const CMidi* source, const Options& options)
    : m_pSource(source), m_options(options)
{
    m_pThis = this;
}

CMidiScoreConversion::~CMidiScoreConversion()
{
    if (m_pThis == this)
        m_pThis = nullptr;
}

CMidiScoreConversion::Options CMidiScoreConversion::OptionsOf(const CMidi2ScoreDialog& dialog)
{
    Options options;
    if (dialog.m_bNoQuantization == 0) {
        options.startGrid = dialog.GetResNoteOn();
        options.endGrid = dialog.GetResNoteOffDur();
    }
    options.durations = dialog.m_nEndMode == 1;
    options.measuresPerSystem = std::max(0, dialog.m_nMeasuresPerSystem);
    return options;
}

CMidiScoreConversion::Span CMidiScoreConversion::Place(long played, long length) const
{
    const long start = Snap(played, m_options.startGrid);
    long end = m_options.durations ? start + Snap(length, m_options.endGrid) : Snap(played + length, m_options.endGrid);
    // A note rounded to nothing keeps one step of its grid.
    if (end <= start)
        end = start + std::max(1L, m_options.endGrid);
    return {start, end};
}

int CMidiScoreConversion::MeasuresNeeded(const CMidiPart* part, const std::vector<CMidiTrack*>& tracks) const
{
    long last = 0;
    for (const CMidiTrack* track : tracks)
        ForEachNote(track, [&](const CMidiNote* note) {
            last = std::max(last, Place(note->GetAbsTime(), note->GetTotalDuration(kMidiPlayTime)).end);
        });
    // The measures up to the last note's end; past the part's own end its
    // last measure repeats.
    int count = 0;
    const CMidiSystem* system = nullptr;
    for (int s = 0; s < part->GetNumSystems(); ++s) {
        system = part->GetSystem(s);
        if (system == nullptr || system->GetStartTime() >= last)
            return std::max(count, 1);
        ++count;
    }
    const long length = system != nullptr ? system->GetEndTime() - system->GetStartTime() : 0;
    if (system != nullptr && length > 0 && system->GetEndTime() < last)
        count += static_cast<int>((last - system->GetEndTime() + length - 1) / length);
    return std::max(count, 1);
}

long CMidiScoreConversion::Snap(long time, long grid)
{
    if (grid < 2)
        return time;
    return (time + grid / 2) / grid * grid;
}

std::vector<CMidiTrack*> CMidiScoreConversion::TracksWithNotes(const CMidi* midi, int part)
{
    std::vector<CMidiTrack*> tracks;
    const CMidiPart* source = midi != nullptr ? midi->GetPart(part) : nullptr;
    for (int i = 0; source != nullptr && i < source->GetNumTracks(); ++i)
        if (CMidiTrack* track = source->GetTrack(i); track != nullptr && HoldsNotes(track))
            tracks.push_back(track);
    return tracks;
}

CQuillatone4Doc* CMidiScoreConversion::Run()
{
    m_pTarget = nullptr;
    if (m_newFile)
        m_newFile();
    else if (CQuillatone4App* app = CQuillatone4App::GetInstance())
        app->OnFileNew();
    CQuillatone4Doc* made = m_pTarget;
    m_pTarget = nullptr;
    return made;
}

bool CMidiScoreConversion::BuildStructure(CQuillatone4Doc* doc)
{
    CScore* score = doc != nullptr ? doc->GetScore() : nullptr;
    if (score == nullptr || m_pSource == nullptr)
        return false;
    bool any = false;
    for (int p = 0; p < m_pSource->GetNumParts(); ++p) {
        const std::vector<CMidiTrack*> tracks = TracksWithNotes(m_pSource, p);
        const CMidiPart* source = m_pSource->GetPart(p);
        if (tracks.empty() || source->GetNumSystems() < 1)
            continue;
        auto made = std::make_unique<CPart>(doc->GetIdGenerator().GetNewID());
        made->CreatePartEmpty(score);
        made->SetNameDirect(source->GetName());
        CPart* part = made.release();
        score->AddPart(part);
        CSystemManager* manager = part->GetSystemManager();
        CScoreOperator op(doc, nullptr, &doc->GetIdGenerator());
        op.BeginOperation(0);
        for (std::size_t t = 0; t < tracks.size(); ++t)
            if (CStaff* staff = manager->InsertNewStaff(&op, kStaffNormal, static_cast<unsigned long>(t)))
                staff->ShowAll(&op);
        const int measures = MeasuresNeeded(source, tracks);
        while (static_cast<int>(manager->GetNumOfSystems()) < measures)
            manager->InsertNewSystem(manager->GetNumOfSystems(), kNewSystemWidth, kSingleBarline);
        const CMidiSystem* previous = nullptr;
        for (int s = 0; s < std::min(measures, source->GetNumSystems()); ++s) {
            const CMidiSystem* system = source->GetSystem(s);
            if (system != nullptr && (previous == nullptr || system->GetSignature() != previous->GetSignature()))
                if (CSystem* target = manager->GetSystemRef(static_cast<unsigned long>(s)))
                    target->SetTimeSignature(&op, system->GetNumerator(), system->GetDenominator());
            previous = system;
        }
        for (std::size_t t = 0; t < tracks.size(); ++t)
            if (CStaff* staff = manager->GetNoOssiaStaffRef(static_cast<int>(t)))
                if (CMeasure* first = staff->GetMeasure(0))
                    first->SetBeginingClef(&op, ClefFor(tracks[t]));
        manager->SetupClefsKeysInFirstHiddenMeasures(&op);
        op.FinishOperation();
        any = true;
    }
    if (any)
        m_pTarget = doc;
    return any;
}

bool CMidiScoreConversion::WriteNotes(CQuillatone4Doc* doc)
{
    CMidi* twin = doc != nullptr ? doc->GetMidi() : nullptr;
    CScore* score = doc->GetScore();
    if (twin == nullptr || score == nullptr)
        return false;
    CScoreOperator op(doc, nullptr, &doc->GetIdGenerator());
    int target = 0;
    for (int p = 0; p < m_pSource->GetNumParts(); ++p) {
        const std::vector<CMidiTrack*> tracks = TracksWithNotes(m_pSource, p);
        if (tracks.empty() || m_pSource->GetPart(p)->GetNumSystems() < 1)
            continue;
        CMidiPart* part = twin->GetPart(target++);
        if (part == nullptr)
            return false;
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            // Track 0 of the twin is its tempo track; the staves follow.
            CMidiTrack* into = part->GetTrack(static_cast<int>(t) + 1);
            if (into == nullptr)
                return false;
            op.BeginOperation(0);
            ForEachNote(tracks[t], [&](const CMidiNote* note) {
                const Span span = Place(note->GetAbsTime(), note->GetTotalDuration(kMidiPlayTime));
                CMidiMeasure* at = into->GetMeasureForTime(span.start, false);
                CMidiInstrument* instrument = into->GetInstrumentForTrack(span.start);
                if (at != nullptr && instrument != nullptr)
                    CMidiNote::OpInsert(&op, at, instrument, span.start - at->GetSystem()->GetStartTime(),
                                        span.end - span.start, note->GetPitch(), note->GetVelocity());
            });
            CMidi2Score::ReconvertTrack(into, &op);
            op.FinishOperation();
        }
        if (m_options.measuresPerSystem > 0)
            if (CPart* scorePart = score->GetPart(target - 1)) {
                score->RearrangePages(scorePart);
                op.BeginOperation(0);
                scorePart->SetNumMeasuresPerSystem(&op, 0, static_cast<int>(scorePart->GetSystemManager()->GetNumOfSystems()) - 1,
                                                   m_options.measuresPerSystem);
                op.FinishOperation();
            }
    }
    score->RearrangePages(nullptr);
    return true;
}

} // namespace qn
