// A measure's chunks converted for a tablature or a melody staff, and its
// automatic beaming.
#include "Score/Structure/Measure.h"

#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Staff.h"

#include <array>
#include <vector>

namespace qn {

namespace {

bool HasAnyVoice(const CVerticalEventChunk& event)
{
    for (const CDurationChunk* chunk : event.GetVoices())
        if (chunk != nullptr)
            return true;
    return false;
}

} // namespace

void CMeasure::StoreMidiPitches()
{
    for (CVerticalEventChunk* event : GetVerticalEvents())
        event->StoreMidiPitches();
}

void CMeasure::Tabulature_ConvertChunks(CScoreOperator* op)
{
    const bool tablature = m_pStaff != nullptr && m_pStaff->IsTabulature();
    for (CVerticalEventChunk* event : GetVerticalEvents())
        if (Contains(event))
            event->Tabulature_Convert(op, tablature);
}

void CMeasure::Tabulature_RemoveIncorrectChunks(CScoreOperator* op)
{
    for (CVerticalEventChunk* event : GetVerticalEvents())
        if (Contains(event) && !HasAnyVoice(*event))
            event->Remove(op, nullptr);
}

void CMeasure::AutoBeamStems(CScoreOperator* op)
{
    std::array<std::vector<CDurationChunk*>, 4> voices;
    for (const CVerticalEventChunk* event : GetVerticalEvents()) {
        for (std::size_t voice = 0; voice < voices.size(); ++voice) {
            CDurationChunk* chunk = event->GetVoiceChunk(static_cast<int>(voice));
            if (chunk != nullptr &&
                (chunk->GetType() == CStemChunk::kType || chunk->GetType() == CTabulatureStemChunk::kType))
                voices[voice].push_back(chunk);
        }
    }
    for (const auto& stems : voices)
        if (!stems.empty())
            AutoBeamStems(op, stems);
}

void CMeasure::AutoBeamStems(CScoreOperator*, const std::vector<CDurationChunk*>&)
{
    // No grouping rule: beams are made by hand or copied from another
    // measure, never guessed here.
}

} // namespace qn
