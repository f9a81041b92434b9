// A measure's beams, voices and stem directions tidied after notes were
// entered, converted from MIDI or edited.
#include "Score/Structure/Measure.h"

#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/MeasureChunkLists.h"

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
            if (!IsChordStem(chunk))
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
                if (IsChordStem(chunk) && chunk->GetTimePos() >= from && chunk->GetTimePos() <= to)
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
