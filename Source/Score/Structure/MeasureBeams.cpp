// A measure's beams, voices and stem directions tidied after notes were
// entered, converted from MIDI or edited.
#include "Score/Structure/Measure.h"

#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/MeasureChunkLists.h"

#include <algorithm>
#include <array>
#include <vector>

namespace qn {

namespace {

// Voice slots whose stems AutoStemDirs turns: the second and the fourth.
constexpr std::array<int, 2> kTurnedSlots = {1, 3};

bool IsChordStem(const CDurationChunk* chunk)
{
    return chunk != nullptr && chunk->GetType() == CStemChunk::kType;
}

// A stem a beam joins: a chord stem or a tablature stem.
bool IsBeamableStem(const CDurationChunk* chunk)
{
    return IsChordStem(chunk) || (chunk != nullptr && chunk->GetType() == CTabulatureStemChunk::kType);
}

// Where the beam groups of a measure of the metre begin, in time from the
// measure's start (the first is 0).  Compound metres (6/8, 9/8, 12/8,
// 6/16 ...) group by their dotted beats, 3/8 is one group, other metres
// of eighths or sixteenths group in twos with a three at the end (5/8 as
// 2+3, 7/8 as 2+2+3); simple metres group by beats, except that 4/4 is
// grouped by half bars (`fine` gives its beats, for runs that hold
// values shorter than an eighth).
std::vector<int> BeamGroupStarts(int numerator, int denominator, int length, bool fine)
{
    std::vector<int> starts;
    if (numerator <= 0 || denominator <= 0 || length <= 0)
        return {0};
    const int unit = CTimeSignatureChunk::kWholeNote / denominator;
    const auto every = [&](int group) {
        for (int t = 0; t < length; t += std::max(group, 1))
            starts.push_back(t);
    };
    if (denominator >= 8 && numerator % 3 == 0)
        every(numerator == 3 ? length : 3 * unit);
    else if (denominator >= 8) {
        for (int u = 0;; u += 2) {
            starts.push_back(u * unit);
            if (numerator - u <= 3)
                break;
        }
    } else if (numerator == 4 && denominator == 4 && !fine)
        every(2 * unit);
    else
        every(unit);
    return starts;
}

// The index of the group of `starts` (ascending) that `time` falls in.
int GroupAt(const std::vector<int>& starts, int time)
{
    return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), time) - starts.begin()) - 1;
}

} // namespace

std::vector<CVerticalEventChunk*> CMeasure::GetVerticalEvents() const
{
    return ChunksOfClass<CVerticalEventChunk>(*this);
}

void CMeasure::AutoBeamGroupOfStemsPhase1(CScoreOperator* op, const std::vector<CDurationChunk*>& stems)
{
    std::vector<CDurationChunk*> group;
    const auto close = [&] {
        if (group.size() >= 2)
            AutoBeamGroupOfStemsPhase2(op, group);
        group.clear();
    };
    for (CDurationChunk* chunk : stems) {
        if (chunk == nullptr)
            continue;
        if (chunk->GetDuration() < kEighth)
            close();
        else if (chunk->GetBeam() == nullptr)
            group.push_back(chunk);
    }
    close();
}

void CMeasure::BeamByMetre(CScoreOperator* op)
{
    const CTimeSignatureChunk* signature = GetTimeSignature();
    const int numerator = signature != nullptr ? signature->GetNumerator() : 4;
    const int denominator = signature != nullptr ? signature->GetDenominator() : 4;
    const int length = GetTimeLength();
    const std::vector<int> groups = BeamGroupStarts(numerator, denominator, length, false);
    const std::vector<int> beats = BeamGroupStarts(numerator, denominator, length, true);
    const std::vector<CVerticalEventChunk*> events = GetVerticalEvents();

    for (int voice = 0; voice < CVerticalEventChunk::kVoices; ++voice) {
        // Runs of unbeamed stems of an eighth or shorter in one group and
        // in the same tuplet (or none); a rest, a longer value or a beamed
        // stem ends a run.
        std::vector<std::vector<CDurationChunk*>> runs(1);
        int runGroup = -1;
        const CTupletChunkData* runTuplet = nullptr;
        for (const CVerticalEventChunk* event : events) {
            if (!Contains(event) || event->GetGraceType() != kGraceNone)
                continue;
            CDurationChunk* chunk = event->GetVoiceChunk(voice);
            if (chunk == nullptr)
                continue;
            const CTupletChunkData* tuplet = chunk->GetTupletCount() > 0 ? chunk->GetTuplet(0) : nullptr;
            const int group = GroupAt(groups, chunk->GetTimePos());
            const bool beamable = IsChordStem(chunk) && chunk->GetDuration() >= kEighth && chunk->GetBeam() == nullptr;
            if (!beamable || group != runGroup || tuplet != runTuplet) {
                if (!runs.back().empty())
                    runs.emplace_back();
                runGroup = -1;
            }
            if (!beamable)
                continue;
            runs.back().push_back(chunk);
            runGroup = group;
            runTuplet = tuplet;
        }
        for (const std::vector<CDurationChunk*>& run : runs) {
            // Shorter values than eighths are beamed by beats where the
            // metre groups eighths over more than one.
            const bool shorter = std::any_of(run.begin(), run.end(), [](const CDurationChunk* chunk) {
                return chunk->GetDuration() > kEighth;
            });
            std::vector<CDurationChunk*> piece;
            int pieceBeat = -1;
            for (CDurationChunk* chunk : run) {
                const int beat = shorter ? GroupAt(beats, chunk->GetTimePos()) : 0;
                if (beat != pieceBeat && !piece.empty()) {
                    AutoBeamGroupOfStemsPhase2(op, piece);
                    piece.clear();
                }
                piece.push_back(chunk);
                pieceBeat = beat;
            }
            AutoBeamGroupOfStemsPhase2(op, piece);
        }
    }
}

void CMeasure::AutoBeamGroupOfStemsPhase2(CScoreOperator* op, const std::vector<CDurationChunk*>& stems)
{
    if (stems.size() < 2)
        return;
    CBeamChunkData* beam = CBeamChunkData::CreateBeam(op, m_pStaff);
    if (beam == nullptr)
        return;
    for (CDurationChunk* chunk : stems)
        beam->Associate(op, chunk);
    beam->GetPitchesFromStems(op);
}

void CMeasure::SetupBeams(CScoreOperator* op, const CMeasure* reference)
{
    if (reference == nullptr)
        return;
    // The reference's beams by voice, each at its first stem, all found
    // before anything changes (the reference may be this measure).
    std::array<std::vector<CBeamChunkData*>, CVerticalEventChunk::kVoices> beams;
    for (const CVerticalEventChunk* event : reference->GetVerticalEvents())
        for (int voice = 0; voice < CVerticalEventChunk::kVoices; ++voice) {
            const CDurationChunk* chunk = event->GetVoiceChunk(voice);
            if (!IsBeamableStem(chunk))
                continue;
            CBeamChunkData* beam = chunk->GetBeam();
            if (beam != nullptr && beam->IsFirstStem(chunk))
                beams[static_cast<std::size_t>(voice)].push_back(beam);
        }
    for (int voice = 0; voice < CVerticalEventChunk::kVoices; ++voice)
        for (const CBeamChunkData* beam : beams[static_cast<std::size_t>(voice)]) {
            const int from = beam->GetFirstStem()->GetTimePos();
            const int to = beam->GetLastStem()->GetTimePos();
            std::vector<CDurationChunk*> run;
            for (const CVerticalEventChunk* event : GetVerticalEvents()) {
                CDurationChunk* chunk = event->GetVoiceChunk(voice);
                if (IsBeamableStem(chunk) && chunk->GetTimePos() >= from && chunk->GetTimePos() <= to)
                    run.push_back(chunk);
            }
            AutoBeamGroupOfStemsPhase1(op, run);
        }
}

void CMeasure::RemoveBeams(CScoreOperator* op)
{
    const std::vector<CMeasureChunk*> snapshot(m_chunks.begin(), m_chunks.end());
    for (CMeasureChunk* chunk : snapshot) {
        // A removal takes the beam's piece with it: what left the list is
        // gone and is not looked at.
        if (chunk->GetType() != CBeamChunk::kType || !Contains(chunk))
            continue;
        CBeamChunkData* beam = static_cast<CBeamChunk*>(chunk)->GetBeamData();
        if (beam != nullptr && beam->GetNumPieces() <= 1 && !beam->IsGrace())
            beam->Remove(op, nullptr);
    }
}

void CMeasure::RegenerateAutoBeams(CScoreOperator* op)
{
    RemoveBeams(op);
    AutoBeamStems(op);
}

void CMeasure::AutoStemDirs(CScoreOperator* op)
{
    for (CVerticalEventChunk* event : GetVerticalEvents())
        for (const int voice : kTurnedSlots)
            if (CDurationChunk* chunk = event->GetVoiceChunk(voice); IsChordStem(chunk))
                static_cast<CStemChunk*>(chunk)->Flip(op, false);
}

void CMeasure::AutoVoices(CScoreOperator* op, const std::function<bool()>& stopped)
{
    ReorderVoices(op, false, true, true, stopped);
}

void CMeasure::AutoJoinVoices(CScoreOperator* op, int* used)
{
    for (CVerticalEventChunk* event : GetVerticalEvents())
        if (Contains(event))
            event->AutoJoinVoices(op, used);
}

} // namespace qn
