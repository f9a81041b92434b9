#include "MIDI/Twin/MidiArticulationGroups.h"

#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Twin/Score2Midi.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Structure/Measure.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <vector>

namespace qn {

namespace {

constexpr uint32_t kNoArticulationGroupID = 0xFFFFFFFF;

const CStemChunk* NotationStem(const CDurationChunk* chunk)
{
    return chunk != nullptr && chunk->GetType() == CStemChunk::kType ? static_cast<const CStemChunk*>(chunk)
                                                                      : nullptr;
}

// A percentage byte: -1 when its high bit switches it off.
int PercentOf(int byte)
{
    return (byte & 0x80) != 0 ? -1 : (byte & 0x7F);
}

} // namespace

// ---------------------------------------------------------------------------
// The articulation base

CMidiArticulationGroup::~CMidiArticulationGroup()
{
    m_pStem = nullptr;
}

void CMidiArticulationGroup::SetCorrespondingScoreStem(CDurationChunk* stem)
{
    if (stem != m_pStem) {
        if (CMidiMeasure* old = StemMeasure())
            RemoveMeasureAssociation(old);
        m_pStem = stem;
    }
    RemoveAllNotes();
    if (m_pStem != nullptr)
        for (CNoteBaseChunk* note = m_pStem->GetFirstNote(); note != nullptr; note = m_pStem->GetNextNote(note))
            if (CMidiNote* twin = NoteTwinOf(note))
                InsertNote(twin);
    Reassociate();
}

CMidiMeasure* CMidiArticulationGroup::StemMeasure() const
{
    CMeasure* measure = m_pStem != nullptr ? m_pStem->GetParentMeasure() : nullptr;
    return MeasureTwinOf(measure);
}

void CMidiArticulationGroup::GetUsedMeasures(std::vector<CMidiMeasure*>& measures) const
{
    measures.clear();
    if (m_pStem == nullptr || m_notes.empty())
        return;
    if (CMidiMeasure* measure = StemMeasure())
        measures.push_back(measure);
}

void CMidiArticulationGroup::Reassociate()
{
    RemoveUnusedAssociations();
    if (m_pStem != nullptr && !m_notes.empty())
        AddMeasureAssociation(m_notes.front()->GetMeasure());
}

bool CMidiArticulationGroup::InsertNote(CMidiNote* note)
{
    return InsertNoteOnly(note);
}

void CMidiArticulationGroup::RestoreNoteOrder()
{
    if (m_pStem == nullptr || m_notes.size() < 2)
        return;
    // The places the stem's notes hold in the list take them in the stem's
    // order; any other member keeps its place.
    std::vector<CMidiNote*> ordered;
    for (CNoteBaseChunk* note = m_pStem->GetFirstNote(); note != nullptr; note = m_pStem->GetNextNote(note))
        if (CMidiNote* twin = NoteTwinOf(note);
            twin != nullptr && std::find(m_notes.begin(), m_notes.end(), twin) != m_notes.end() &&
            std::find(ordered.begin(), ordered.end(), twin) == ordered.end())
            ordered.push_back(twin);
    std::size_t next = 0;
    for (CMidiNote*& member : m_notes)
        if (std::find(ordered.begin(), ordered.end(), member) != ordered.end())
            member = ordered[next++];
}

bool CMidiArticulationGroup::RemoveNote(CMidiNote* note)
{
    if (note == nullptr)
        return true;
    if (note->RemoveFromGroup(this))
        return true;
    RemoveNoteOnly(note);
    if (m_notes.empty() && m_pStem == nullptr) {
        if (note->GetMeasure() != nullptr)
            RemoveMeasureAssociation(note->GetMeasure());
        else
            RemoveUnusedAssociations();
    }
    return true;
}

long CMidiArticulationGroup::GetAbsStartTime() const
{
    if (m_pStem != nullptr)
        for (CNoteBaseChunk* note = m_pStem->GetFirstNote(); note != nullptr; note = m_pStem->GetNextNote(note))
            if (const CMidiNote* twin = NoteTwinOf(note))
                return twin->GetAbsTime();
    return 0;
}

int CMidiArticulationGroup::ArticulationByte(int field) const
{
    const CStemChunk* stem = NotationStem(m_pStem);
    return stem != nullptr ? stem->GetArticulation().GetByte(static_cast<CStemArticulation::Field>(field)) : 0;
}

int CMidiArticulationGroup::NeighbourPitch(const CMidiNote* note, int steps, int accidental)
{
    const auto* score = dynamic_cast<const CNoteChunk*>(note->GetCorrespondingScoreNote());
    if (score == nullptr)
        return note->GetPitch();
    const int pitch = score->GetMidiPitch(score->GetPitch() + steps, static_cast<unsigned char>(accidental));
    return pitch > 0 ? CMidiNote::ClampPitch(pitch) : note->GetPitch();
}

CMidiNote* CMidiArticulationGroup::TopNoteIn(const CMidiMeasure* measure) const
{
    if (m_notes.empty())
        return nullptr;
    CMidiNote* top = m_notes.back();
    if (top->GetMeasure() != measure || !top->ApplyGroup(this))
        return nullptr;
    return top;
}

// ---------------------------------------------------------------------------
// Accents

int CMidiAccent::GetPercent() const
{
    if (GetType() == kMidiGroupSforzato || GetType() == kMidiGroupSforzando)
        return 30;
    return PercentOf(ArticulationByte(CStemArticulation::kAccentPercent));
}

void CMidiAccent::RecalculateGroup(CMidiMeasure* measure)
{
    if (NotationStem(GetCorrespondingScoreStem()) == nullptr)
        return;
    const int percent = GetPercent();
    if (percent < 0)
        return;
    for (CMidiNote* note : NotesToPerform(measure)) {
        const CNoteBaseChunk* score = note->GetCorrespondingScoreNote();
        if (score == nullptr)
            continue;
        const long long velocity = score->GetVelocity();
        note->SetVelocity(CMidiNote::ClampVelocity(static_cast<int>(velocity + percent * velocity / 100)), true);
    }
}

// ---------------------------------------------------------------------------
// Staccato and tenuto

int CMidiStaccatoTenuto::GetPercent() const
{
    return PercentOf(ArticulationByte(IsStaccato() ? CStemArticulation::kStaccatoPercent
                                                   : CStemArticulation::kTenutoPercent));
}

void CMidiStaccatoTenuto::RecalculateGroup(CMidiMeasure* measure)
{
    // The continuations of an earlier run went when the conversion set the
    // notes up again; only the notes are changed here.
    const int percent = GetPercent();
    if (NotationStem(GetCorrespondingScoreStem()) == nullptr || percent < 0)
        return;
    for (CMidiNote* note : NotesToPerform(measure)) {
        if (note->GetNextTiedNote() != nullptr)
            continue;
        const long long length = note->GetDuration();
        long long wanted = IsStaccato() ? length * percent / 100 : length + length * percent / 100;
        wanted = std::max<long long>(wanted, 1);
        if (measure->GetNextMeasure() == nullptr && note->GetTime() + wanted > measure->GetMeasureDuration()) {
            wanted = measure->GetMeasureDuration() - note->GetTime();
            if (wanted <= 0)
                continue;
        }
        SetPlayLength(note, static_cast<long>(wanted));
        // The continuations the track made across the barline are ours.
        ListContinuations(note);
    }
}

// ---------------------------------------------------------------------------
// Figure ornaments

void CMidiFigureGroup::SetCorrespondingScoreStem(CDurationChunk* stem)
{
    if (stem != GetCorrespondingScoreStem())
        RemoveAddedEvents();
    CMidiArticulationGroup::SetCorrespondingScoreStem(stem);
}

void CMidiFigureGroup::RecalculateGroup(CMidiMeasure* measure)
{
    const std::vector<CMidiTrackEvent*> reuse = AddedIn(measure);
    std::size_t index = 0;
    CMidiNote* main = TopNoteIn(measure);
    const CMidi* midi = measure->GetMidi();
    long mainLength = 0;
    std::vector<FigureNote> figure;
    if (main != nullptr &&
        MakeFigure(main, midi != nullptr ? midi->GetDivision() : CMidi::kDefaultDivision, mainLength, figure)) {
        CMidiNote* saved = main->GetNextTiedNote();
        main->SetNextTiedNote(nullptr);
        const long start = main->GetTime();
        SetPlayLength(main, mainLength);
        CMidiNote* last = main;
        for (const FigureNote& step : figure) {
            CMidiNote* added = MakeFigureNote(main, reuse, index, start + step.offset, step.length, step.pitch);
            last->SetNextAddedNote(added);
            last = added;
        }
        ContinueSavedTie(last, saved);
    }
    RemoveAdded(reuse, index);
    RemoveEventsFromUnusedMeasures();
}

bool CMidiMordent::MakeFigure(const CMidiNote* main, long, long& mainLength, std::vector<FigureNote>& figure) const
{
    const long length = main->GetDuration();
    if (length < 8)
        return false;
    const long c = length / 8;
    const int aux = IsInverted() ? NeighbourPitch(main, -1, ArticulationByte(CStemArticulation::kLowerAccidental))
                                 : NeighbourPitch(main, 1, ArticulationByte(CStemArticulation::kUpperAccidental));
    mainLength = c;
    figure = {{c, c, aux}, {2 * c, length - 2 * c, main->GetPitch()}};
    return true;
}

std::vector<std::pair<long, long>> CMidiTremolo::Figure(long length, int strokes, long division, long& mainLength)
{
    std::vector<std::pair<long, long>> figure;
    mainLength = 0;
    const double e = static_cast<double>(division) / std::pow(2.0, strokes);
    if (e <= 0 || length <= e)
        return figure;
    const long f = static_cast<long>(e - e / 3 + 0.5);
    // No repetition shorter than a tick.
    if (f < 1)
        return figure;
    mainLength = f;
    for (double h = e; h <= length - e; h += e)
        figure.emplace_back(static_cast<long>(h + 0.5), f);
    return figure;
}

bool CMidiTremolo::MakeFigure(const CMidiNote* main, long division, long& mainLength,
                              std::vector<FigureNote>& figure) const
{
    const auto repeats =
        Figure(main->GetDuration(), ArticulationByte(CStemArticulation::kTremoloStrokes), division, mainLength);
    if (mainLength <= 0)
        return false;
    for (const auto& [time, length] : repeats)
        figure.push_back({time, length, main->GetPitch()});
    return true;
}

bool CMidiTurn::MakeFigure(const CMidiNote* main, long, long& mainLength, std::vector<FigureNote>& figure) const
{
    const long length = main->GetDuration();
    if (length < 5)
        return false;
    const long c = length / 5;
    const int pitch = main->GetPitch();
    const int upper = NeighbourPitch(main, 1, ArticulationByte(CStemArticulation::kUpperAccidental));
    const int lower = NeighbourPitch(main, -1, ArticulationByte(CStemArticulation::kLowerAccidental));
    mainLength = c;
    figure = {{c, c, lower}, {2 * c, c, pitch}, {3 * c, c, upper}, {4 * c, c, pitch}};
    return true;
}

std::vector<std::unique_ptr<CMidiArticulationGroup>> MakeArticulationGroups(const CStemArticulation& set)
{
    std::vector<std::unique_ptr<CMidiArticulationGroup>> groups;
    if (set.GetByte(CStemArticulation::kAccent) != 0)
        groups.push_back(std::make_unique<CMidiAccent>(kNoArticulationGroupID, kMidiGroupAccent));
    if (set.GetByte(CStemArticulation::kSoftAccent) != 0)
        groups.push_back(std::make_unique<CMidiAccent>(kNoArticulationGroupID, kMidiGroupSoftAccent));
    if (set.GetByte(CStemArticulation::kSforzato) == 1)
        groups.push_back(std::make_unique<CMidiAccent>(kNoArticulationGroupID, kMidiGroupSforzato));
    else if (set.GetByte(CStemArticulation::kSforzato) >= 2)
        groups.push_back(std::make_unique<CMidiAccent>(kNoArticulationGroupID, kMidiGroupSforzando));
    if (set.GetByte(CStemArticulation::kStaccato) != 0)
        groups.push_back(std::make_unique<CMidiStaccatoTenuto>(kNoArticulationGroupID, true));
    if (set.GetByte(CStemArticulation::kTenuto) != 0)
        groups.push_back(std::make_unique<CMidiStaccatoTenuto>(kNoArticulationGroupID, false));
    if (set.GetByte(CStemArticulation::kMordent) != 0)
        groups.push_back(std::make_unique<CMidiMordent>(kNoArticulationGroupID, false));
    if (set.GetByte(CStemArticulation::kInvertedMordent) != 0)
        groups.push_back(std::make_unique<CMidiMordent>(kNoArticulationGroupID, true));
    if (set.GetByte(CStemArticulation::kTremoloStrokes) != 0)
        groups.push_back(std::make_unique<CMidiTremolo>(kNoArticulationGroupID));
    if (set.GetByte(CStemArticulation::kTurn) != 0)
        groups.push_back(std::make_unique<CMidiTurn>(kNoArticulationGroupID));
    return groups;
}

} // namespace qn
