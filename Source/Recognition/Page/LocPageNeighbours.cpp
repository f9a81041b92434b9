#include "Recognition/Page/LocPageNeighbours.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocRemover.h"

namespace qn {

void CLocMgrRecording::InsertSymbolToEMF(int i, CLocScoreCreator& creator, int)
{
    creator.Record(std::string(m_name) + " " + std::to_string(GetSymbol(i)->stave));
}

void CLocMgrGuitarChord::Add(int stave, const CRect& rect, const CGuitarChunkData& chord)
{
    Append(std::make_unique<TLocMgrGuitarChordData>(stave, rect, chord));
}

CGuitarChunkData CLocMgrGuitarChord::GetChord(int i) const
{
    const auto* data = dynamic_cast<const TLocMgrGuitarChordData*>(GetSymbol(i));
    return data != nullptr ? data->chord : CGuitarChunkData{};
}

void CLocMgrGuitarChord::InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot)
{
    CRect rect = GetSymbol(i)->rect;
    creator.InsertGuitarToCurrentStaff(slot, rect, GetChord(i), false, 0);
}

void CLocMgrMultiMeasureRests::Add(int stave, const CRect& rect, int count, const CRect& countRect)
{
    Append(std::make_unique<TLocMgrMultiMeasureRestsData>(stave, rect, count, countRect));
}

void CLocMgrMultiMeasureRests::RemoveFromImage(CLocRemover& remover)
{
    for (int i = 0; i < GetSymbolCount(); ++i) {
        remover.RemoveRect(GetSymbol(i)->rect);
        const auto* rest = dynamic_cast<const TLocMgrMultiMeasureRestsData*>(GetSymbol(i));
        if (rest != nullptr && rest->countRect.right > rest->countRect.left &&
            rest->countRect.bottom > rest->countRect.top)
            remover.RemoveRect(rest->countRect);
    }
}

int CLocMgrMultiMeasureRests::GetCount(int i) const
{
    const auto* rest = dynamic_cast<const TLocMgrMultiMeasureRestsData*>(GetSymbol(i));
    return rest != nullptr ? rest->count : 0;
}

void CLocMgrMultiMeasureRests::InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot)
{
    const int count = GetCount(i);
    if (count <= 0) {
        CLocMgrRecording::InsertSymbolToEMF(i, creator, slot);
        return;
    }
    CRect rect = GetSymbol(i)->rect;
    creator.InsertMultiMeasureRest(slot, rect, count);
}

void CLocMgrGraceNotes::InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot)
{
    const auto* group = dynamic_cast<const TLocMgrGraceNotesData*>(GetSymbol(i));
    if (group == nullptr || group->stems.empty() || group->stems.front().m_nFirstEmptyNote < 1)
        return;
    creator.InsertGraceNote(slot, group->rect, group->stems.front().GetLocNote(0).m_nEMFPitch, group->kind);
}

} // namespace qn
