#include "Score/Pagging/TabulatureVEOrganizer.h"

#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>

namespace qn {

namespace {

constexpr int kUnreachablePenalty = 10000;
constexpr int kUncomfortablePenalty = 1000;
constexpr int kStretchPenaltyPerFret = 100;
constexpr int kPenalizedStretch = 4;
// The fret reached on the highest string at the top of the playable range.
constexpr int kTopFret = 24;

bool Writable(const CTabulatureVEOrganizer::Possibility& possibility)
{
    for (std::size_t i = 0; i < possibility.notes.size(); ++i)
        if (possibility.notes[i] != nullptr &&
            (possibility.frets[i] < 0 || possibility.frets[i] > CTabulatureNoteChunk::kMaxFret))
            return false;
    return true;
}

} // namespace

int CTabulatureVEOrganizer::ComfortLimit(int string)
{
    return string <= 1 ? 13 : string == 2 ? 15 : 25;
}

void CTabulatureVEOrganizer::CleanUp()
{
    m_notes.clear();
    m_possibilities.clear();
}

int CTabulatureVEOrganizer::StringCount() const
{
    const int lines = m_pMeasure != nullptr ? m_pMeasure->GetNumStaffLines() : 0;
    return std::clamp(lines, 0, kMaxStrings);
}

int CTabulatureVEOrganizer::OpenPitch(int string) const
{
    return m_pMeasure->GetMidiPitchForTabulature(string, 0);
}

void CTabulatureVEOrganizer::Organize(CScoreOperator* op, CVerticalEventChunk* event, int baseFret)
{
    CleanUp();
    m_pMeasure = event != nullptr ? event->GetMeasure() : nullptr;
    if (m_pMeasure == nullptr)
        return;
    const int strings = StringCount();
    // A staff without strings places nothing and deletes nothing.
    if (strings < 1)
        return;
    if (baseFret < 0) {
        const CVerticalEventChunk* previous = event->GetPrevVE(false, false);
        const int previousBase = previous != nullptr ? previous->Tabulature_GetBaseFret() : 0;
        baseFret = previousBase <= kMaxBaseFret ? previousBase : 0;
    }
    event->Tabulature_GetAllNotes(m_notes);
    const int low = OpenPitch(0);
    const int high = m_pMeasure->GetMidiPitchForTabulature(strings - 1, kTopFret);
    auto key = [&](const CTabulatureNoteChunk* note) {
        const int pitch = note->GetMidiPitch(false);
        return pitch > high || pitch < low ? INT_MAX : pitch;
    };
    std::vector<CTabulatureNoteChunk*> sorted(m_notes.begin(), m_notes.end());
    std::stable_sort(sorted.begin(), sorted.end(), [&](const CTabulatureNoteChunk* a, const CTabulatureNoteChunk* b) {
        const int ka = key(a);
        const int kb = key(b);
        return ka != kb ? ka < kb : a->GetVoice() > b->GetVoice();
    });
    m_notes.assign(sorted.begin(), sorted.end());
    while (static_cast<int>(m_notes.size()) > strings) {
        CTabulatureNoteChunk* last = m_notes.back();
        m_notes.pop_back();
        last->Remove(op, nullptr);
    }
    GeneratePossibilities();
    CalculatePossibilitiesValues(baseFret);
    ApplyBest(op);
}

void CTabulatureVEOrganizer::GeneratePossibilities()
{
    m_possibilities.clear();
    const int strings = StringCount();
    const int count = static_cast<int>(m_notes.size());
    if (count == 0 || count > strings)
        return;
    Possibility work;
    work.notes.assign(static_cast<std::size_t>(strings), nullptr);
    work.frets.assign(static_cast<std::size_t>(strings), -1);
    for (int first = 0; first <= strings - count; ++first) {
        SubGeneratePossibilities(m_notes.cbegin(), first, count, work);
        work.notes[static_cast<std::size_t>(first)] = nullptr;
        work.frets[static_cast<std::size_t>(first)] = -1;
    }
}

void CTabulatureVEOrganizer::SubGeneratePossibilities(std::list<CTabulatureNoteChunk*>::const_iterator note,
                                                      int string, int remaining, Possibility& work)
{
    const int strings = StringCount();
    const auto at = static_cast<std::size_t>(string);
    work.notes[at] = *note;
    work.frets[at] = (*note)->GetMidiPitch(false) - OpenPitch(string);
    if (remaining == 1) {
        for (int above = string + 1; above < strings; ++above) {
            work.notes[static_cast<std::size_t>(above)] = nullptr;
            work.frets[static_cast<std::size_t>(above)] = -1;
        }
        m_possibilities.push_back(work);
        return;
    }
    const auto next = std::next(note);
    for (int t = string + 1; t <= strings - remaining + 1; ++t) {
        SubGeneratePossibilities(next, t, remaining - 1, work);
        work.notes[static_cast<std::size_t>(t)] = nullptr;
        work.frets[static_cast<std::size_t>(t)] = -1;
    }
}

void CTabulatureVEOrganizer::CalculatePossibilitiesValues(int baseFret)
{
    for (Possibility& possibility : m_possibilities) {
        int value = 0;
        int lowest = INT_MAX;
        int highest = INT_MIN;
        for (std::size_t i = 0; i < possibility.notes.size(); ++i) {
            if (possibility.notes[i] == nullptr)
                continue;
            const int fret = possibility.frets[i];
            if (fret < 0)
                value += kUnreachablePenalty;
            if (fret >= ComfortLimit(static_cast<int>(i)))
                value += kUncomfortablePenalty;
            value += std::abs(baseFret - fret) + fret;
            if (fret != 0) {
                lowest = std::min(lowest, fret);
                highest = std::max(highest, fret);
            }
        }
        if (highest > lowest) {
            if (highest - lowest >= kPenalizedStretch)
                value += kStretchPenaltyPerFret * (highest - lowest);
            value += lowest;
        } else if (highest == lowest) {
            value += lowest;
        }
        possibility.value = value;
    }
}

void CTabulatureVEOrganizer::ApplyBest(CScoreOperator* op)
{
    // A note holds frets 0 to 99 only: a choice that needs another fret is
    // never the one written.
    const Possibility* best = nullptr;
    for (const Possibility& possibility : m_possibilities)
        if (Writable(possibility) && (best == nullptr || possibility.value < best->value))
            best = &possibility;
    if (best == nullptr)
        return;
    for (std::size_t i = 0; i < best->notes.size(); ++i) {
        CTabulatureNoteChunk* note = best->notes[i];
        if (note == nullptr)
            continue;
        if (note->GetFret() != best->frets[i])
            note->SetParam(op, kNoteParamFret, best->frets[i]);
        if (note->GetLine() != static_cast<int>(i))
            note->SetParam(op, kNoteParamLine, static_cast<int>(i));
    }
}

} // namespace qn
