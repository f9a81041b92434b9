// The vertical event's share of the measure's commands on the selection:
// half-beam sides, noteheads, gathering chunks into a selection, and the
// widths of its lyric syllables.
#include "Score/Chunks/VerticalEventChunk.h"

#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TextData.h"
#include "Score/Drawing/TextDataDrawer.h"
#include "Score/Editor/Selection.h"
#include "Score/Structure/Score.h"

namespace qn {

namespace {

constexpr int kLyricTextStyle = 1;

CStemChunk* AsChordStem(CDurationChunk* chunk)
{
    return chunk != nullptr && chunk->GetType() == CStemChunk::kType ? static_cast<CStemChunk*>(chunk) : nullptr;
}

} // namespace

void CVerticalEventChunk::HalfBeamDirection(CScoreOperator* op)
{
    for (CDurationChunk* chunk : std::array<CDurationChunk*, kVoices>(m_voices))
        if (CStemChunk* stem = AsChordStem(chunk))
            if (stem->IsSelected())
                stem->ChangeHalfBeamDirection(op);
}

void CVerticalEventChunk::MassSetNoteheads(CScoreOperator* op, const CNoteChunk* model, int head)
{
    for (CDurationChunk* chunk : std::array<CDurationChunk*, kVoices>(m_voices))
        if (CStemChunk* stem = AsChordStem(chunk))
            stem->MassSetNoteheads(op, model, head);
}

void CVerticalEventChunk::FindSelectedChunks(CSelection* selection) const
{
    if (selection == nullptr)
        return;
    for (CDurationChunk* chunk : m_voices)
        if (chunk != nullptr && chunk->IsSelected())
            selection->AddChunk(chunk);
    if (m_pArpeggio != nullptr && m_pArpeggio->IsSelected())
        selection->AddChunk(m_pArpeggio);
}

void CVerticalEventChunk::FindAllChunks(CSelection* selection) const
{
    if (selection == nullptr)
        return;
    for (CDurationChunk* chunk : m_voices)
        if (chunk != nullptr)
            selection->AddChunk(chunk);
    if (m_pArpeggio != nullptr)
        selection->AddChunk(m_pArpeggio);
}

void CVerticalEventChunk::RecalculateLyricSize(CDC* dc)
{
    const CMeasure* measure = GetMeasure();
    const CScore* score = measure != nullptr ? measure->GetScore() : nullptr;
    const CETextStyleMgr* styles = score != nullptr ? &score->GetTextStyles() : nullptr;
    for (CLyricSyllabe& syllable : m_lyrics) {
        if (syllable.IsEmpty()) {
            syllable.SetWidth(0);
            continue;
        }
        const CTextData text(syllable.GetText(), kLyricTextStyle);
        syllable.SetWidth(CTextDataDrawer(dc, &text, styles, 100.0, false).GetTextWidthFast());
    }
}

} // namespace qn
