#include "MIDI/Model/MidiStyles.h"

#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>

namespace qn {

namespace {

constexpr int kVoices = 4;

// The voice's stem of a vertical event, or null (a rest, an empty slot).
CDurationChunk* StemOf(const CVerticalEventChunk* event, int voice)
{
    CDurationChunk* chunk = event->GetVoiceChunk(voice);
    return chunk != nullptr && chunk->GetType() == CStemChunk::kType ? chunk : nullptr;
}

// The vertical events of a score measure in order.
std::vector<CVerticalEventChunk*> VerticalEvents(const CMeasure* measure)
{
    std::vector<CVerticalEventChunk*> events;
    if (measure != nullptr)
        for (CMeasureChunk* chunk : measure->GetChunks())
            if (chunk->GetType() == CVerticalEventChunk::kType)
                events.push_back(static_cast<CVerticalEventChunk*>(chunk));
    return events;
}

// The MIDI notes of the stem's notes that have one, in the stem's order.
std::vector<CMidiNote*> MidiNotesOf(const CDurationChunk* stem)
{
    std::vector<CMidiNote*> notes;
    for (CNoteBaseChunk* note = stem->GetFirstNote(); note != nullptr; note = stem->GetNextNote(note))
        if (CMidiNote* midi = NoteTwinOf(note))
            notes.push_back(midi);
    return notes;
}

bool IsSwingable(const CDurationChunk* stem)
{
    return stem != nullptr && stem->GetDuration() == kEighth;
}

bool AnyTied(const std::vector<CMidiNote*>& notes)
{
    return std::any_of(notes.begin(), notes.end(), [](const CMidiNote* note) {
        return note->GetPrevTiedNote() != nullptr || note->GetNextTiedNote() != nullptr;
    });
}

// The eighth of the voice that ends the previous measure and may start a
// pair across the barline: beamed, no tuplet, played as notated, ending
// exactly where the measure starts.
CDurationChunk* CandidateBefore(const CMeasure* scoreMeasure, const CMidiMeasure* measure, int voice)
{
    const std::vector<CVerticalEventChunk*> before = VerticalEvents(scoreMeasure->GetPrevMeasure());
    if (before.empty() || measure->GetSystem() == nullptr)
        return nullptr;
    CDurationChunk* stem = StemOf(before.back(), voice);
    if (!IsSwingable(stem) || !stem->HasBeam() || stem->GetTupletCount() > 0)
        return nullptr;
    CNoteBaseChunk* first = stem->GetFirstNote();
    const CMidiNote* note = NoteTwinOf(first);
    if (note == nullptr || note->GetDuration() != note->GetDisplayDuration() ||
        note->GetAbsTime() + note->GetDuration() != measure->GetSystem()->GetStartTime())
        return nullptr;
    return stem;
}

} // namespace

void CMidiStyle::Release()
{
    if (m_nRefCount-- <= 1)
        delete this;
}

// ---------------------------------------------------------------------------
// Swing

void CStyleSwing::SwingPair(CDurationChunk* first, CDurationChunk* second)
{
    long shift = 0;
    for (CMidiNote* note : MidiNotesOf(first)) {
        CMidiTrack* track = note->GetTrack();
        if (track == nullptr)
            continue;
        const long d = note->GetDuration();
        const long notated = note->GetDisplayDuration();
        track->SetNoteLength(note, 4 * d / 3);
        note->SetDisplayDuration(notated);
        for (CMidiNote* piece = note->GetNextTiedNote(); piece != nullptr; piece = piece->GetNextTiedNote())
            if (piece->GetCorrespondingScoreObject() == nullptr && !piece->IsAutomatic()) {
                piece->SetAddingGroup(this);
                ListAdded(piece);
            }
        shift = 4 * d / 3 - d;
    }
    for (CMidiNote* note : MidiNotesOf(second)) {
        CMidiTrack* track = note->GetTrack();
        const CMidiMeasure* measure = note->GetMeasure();
        if (track == nullptr || measure == nullptr || measure->GetSystem() == nullptr)
            continue;
        const long d = note->GetDuration();
        const long shownTime = note->GetDisplayTime();
        const long shownLength = note->GetDisplayDuration();
        track->MoveNote(note, measure->GetSystem()->GetStartTime() + note->GetTime() + shift, 2 * d / 3);
        note->SetDisplayTime(shownTime);
        note->SetDisplayDuration(shownLength);
    }
}

void CStyleSwing::RecalculateFirst(CMidiMeasure* measure)
{
    // The pieces an earlier pass made here go: the notes they continued
    // were converted again.
    if (measure != nullptr)
        RemoveAddedEvents(measure);
    const CMeasure* scoreMeasure = measure != nullptr ? measure->GetCorrespondingScoreMeasure() : nullptr;
    if (scoreMeasure == nullptr)
        return;
    const std::vector<CVerticalEventChunk*> events = VerticalEvents(scoreMeasure);
    for (int voice = 0; voice < kVoices; ++voice) {
        CDurationChunk* candidate = CandidateBefore(scoreMeasure, measure, voice);
        for (const CVerticalEventChunk* event : events) {
            if (event->GetVoiceChunk(voice) == nullptr)
                continue;
            CDurationChunk* stem = StemOf(event, voice);
            if (stem == nullptr)
                continue;  // a rest keeps the candidate
            if (!IsSwingable(stem)) {
                candidate = nullptr;
            } else if (candidate == nullptr) {
                candidate = stem;
            } else if (!stem->HasBeam() || stem->GetBeam()->GetPrevStem(stem) != candidate ||
                       stem->GetTupletCount() > 0 || candidate->GetTupletCount() > 0) {
                candidate = stem;
            } else {
                if (!AnyTied(MidiNotesOf(candidate)) && !AnyTied(MidiNotesOf(stem)))
                    SwingPair(candidate, stem);
                candidate = nullptr;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Random

CMidiRandomStyle::CMidiRandomStyle(unsigned int timeRange, unsigned int velocityRange, Generator generator)
    : CMidiStyle(kMidiGroupRandomStyle), m_nTimeRange(timeRange), m_nVelocityRange(velocityRange)
{
    SetGenerator(std::move(generator));
}

void CMidiRandomStyle::SetGenerator(Generator generator)
{
    if (generator) {
        m_generator = std::move(generator);
        return;
    }
    const auto seed = static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count());
    m_generator = [engine = std::mt19937(seed)]() mutable { return static_cast<uint32_t>(engine() >> 1); };
}

namespace {

// A draw of 0 to 2^31 - 1 as a value in [-1, 1).
double Unit(uint32_t draw)
{
    return static_cast<double>(draw & 0x7FFFFFFFu) * std::ldexp(1.0, -30) - 1.0;
}

} // namespace

long CMidiRandomStyle::TimeDeviation(unsigned int range, uint32_t draw)
{
    const double x = Unit(draw);
    const double sign = x >= 0 ? 1.0 : -1.0;
    return static_cast<long>(static_cast<double>(range) * sign * x * x);
}

int CMidiRandomStyle::VelocityDeviation(unsigned int range, uint32_t draw)
{
    const double y = Unit(draw);
    const double factor = y > 0 ? 1.27 : -1.27;
    return static_cast<int>(static_cast<double>(range) * factor * y * y);
}

void CMidiRandomStyle::RecalculateFirst(CMidiMeasure* measure)
{
    const CMeasure* scoreMeasure = measure != nullptr ? measure->GetCorrespondingScoreMeasure() : nullptr;
    if (scoreMeasure == nullptr)
        return;
    const std::vector<CVerticalEventChunk*> events = VerticalEvents(scoreMeasure);
    for (int voice = 0; voice < kVoices; ++voice)
        for (const CVerticalEventChunk* event : events) {
            CDurationChunk* stem = StemOf(event, voice);
            if (stem == nullptr)
                continue;
            for (CMidiNote* note : MidiNotesOf(stem)) {
                CMidiTrack* track = note->GetTrack();
                if (track == nullptr || note->GetPrevTiedNote() != nullptr)
                    continue;
                ModifyNote(*track, *note);
                if (note->GetNextTiedNote() != nullptr)
                    ModifyTiedNotes(*track, *note);
            }
        }
}

void CMidiRandomStyle::ModifyNote(CMidiTrack& track, CMidiNote& note)
{
    const uint32_t r1 = m_generator();
    const uint32_t r2 = m_generator();
    const long dt = TimeDeviation(m_nTimeRange, r1);
    const int dv = VelocityDeviation(m_nVelocityRange, r2);
    const CMidiMeasure* measure = note.GetMeasure();
    const CMidiSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    if (system == nullptr)
        return;
    const long t = std::labs(note.GetTime() + dt);
    if (t >= system->GetEndTime() - system->GetStartTime())
        return;
    const long shownTime = note.GetDisplayTime();
    const int shownVelocity = note.GetDisplayVelocity();
    track.MoveNotePreserveTies(&note, system->GetStartTime() + t);
    note.SetVelocity(CMidiNote::ClampVelocity(note.GetVelocity() + dv), false);
    note.SetDisplayTime(shownTime);
    note.SetDisplayVelocity(shownVelocity, false);
}

void CMidiRandomStyle::ModifyTiedNotes(CMidiTrack& track, CMidiNote& note)
{
    if (note.GetMeasure() == nullptr || note.GetMeasure()->GetSystem() == nullptr)
        return;
    long at = note.GetAbsTime() + note.GetDuration();
    const int velocity = note.GetVelocity();
    for (CMidiNote* next = note.GetNextTiedNote(); next != nullptr; next = next->GetNextTiedNote()) {
        const long shownTime = next->GetDisplayTime();
        const int shownVelocity = next->GetDisplayVelocity();
        track.MoveNotePreserveTies(next, at);
        next->SetVelocity(velocity, false);
        next->SetDisplayTime(shownTime);
        next->SetDisplayVelocity(shownVelocity, false);
        at += next->GetDuration();
    }
}

// ---------------------------------------------------------------------------
// Styles groups

CMidiStylesGroup::~CMidiStylesGroup()
{
    RemoveAllStyles();
}

CMidiStylesGroup& CMidiStylesGroup::operator=(const CMidiStylesGroup& other)
{
    if (this == &other)
        return *this;
    // Taken first: a style this group holds alone may be the other's too.
    for (CMidiStyle* style : other.m_styles)
        style->AddRef();
    RemoveAllStyles();
    m_styles = other.m_styles;
    return *this;
}

void CMidiStylesGroup::AddStyle(CMidiStyle* style)
{
    if (style == nullptr)
        return;
    style->AddRef();
    if (style->GetType() == kMidiGroupRandomStyle)
        m_styles.push_back(style);
    else
        m_styles.insert(m_styles.begin(), style);
}

void CMidiStylesGroup::RemoveStyle(MidiGroupType type)
{
    const auto it =
        std::find_if(m_styles.begin(), m_styles.end(), [type](const CMidiStyle* s) { return s->GetType() == type; });
    if (it == m_styles.end())
        return;
    CMidiStyle* style = *it;
    m_styles.erase(it);
    style->Release();
}

CMidiStyle* CMidiStylesGroup::GetStyle(MidiGroupType type) const
{
    for (CMidiStyle* style : m_styles)
        if (style->GetType() == type)
            return style;
    return nullptr;
}

void CMidiStylesGroup::RemoveAllStyles()
{
    std::vector<CMidiStyle*> styles;
    styles.swap(m_styles);
    for (CMidiStyle* style : styles)
        style->Release();
}

bool CMidiStylesGroup::ReachesNeighbours() const
{
    return std::any_of(m_styles.begin(), m_styles.end(), [](const CMidiStyle* s) { return s->ReachesNeighbours(); });
}

void CMidiStylesGroup::RecalculateGroup(CMidiMeasure* measure)
{
    for (CMidiStyle* style : std::vector<CMidiStyle*>(m_styles))
        style->RecalculateGroup(measure);
}

void CMidiStylesGroup::RecalculateFirst(CMidiMeasure* measure)
{
    for (CMidiStyle* style : std::vector<CMidiStyle*>(m_styles))
        style->RecalculateFirst(measure);
}

void CMidiStylesGroup::RecalculateLast(CMidiMeasure* measure)
{
    for (CMidiStyle* style : std::vector<CMidiStyle*>(m_styles))
        style->RecalculateLast(measure);
}

} // namespace qn
