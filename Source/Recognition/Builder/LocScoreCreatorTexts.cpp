// The page score builder's texts: the staves and notes the text pass
// places lyrics by, the syllables it writes and the title it keeps.
#include "Recognition/Builder/LocScoreCreator.h"

#include "Score/Chunks/VerticalEventChunk.h"
#include "Undo/ScoreOperator.h"

namespace qn {

std::vector<CLocScoreCreator::StaveNotes> CLocScoreCreator::GetStavesWithNotes()
{
    std::vector<StaveNotes> staves;
    if (!m_recogPage)
        return staves;
    const ContextSlots saved = SaveContextSlots();
    CloseCurrentSystem(0);
    while (SetCurrentSystem(0, kNext)) {
        CloseCurrentStave(0);
        while (SetCurrentStave(0, kNext)) {
            const CRecogStaff* staff = GetCurrentStaff(0);
            if (staff == nullptr || staff->IsOssia())
                continue;
            StaveNotes stave;
            stave.rect = CRect(staff->rect.left, staff->rect.top, staff->rect.right, staff->rect.bottom);
            for (CVerticalEventChunk* event : GetVesFromCurrentStaff(0)) {
                if (event->GetGraceType() != kGraceNone || !event->HasStems())
                    continue;
                stave.events.push_back(event);
                stave.eventRects.emplace_back(event->GetRecogPosLeft(), event->GetRecogPosTop(),
                                              event->GetRecogPosRight(), event->GetRecogPosBottom());
            }
            staves.push_back(std::move(stave));
        }
    }
    RestoreContextSlots(saved);
    return staves;
}

bool CLocScoreCreator::InsertTempoAtStave(int stave, const CRect& rect, int kind)
{
    if (!m_recogPage || stave < 0)
        return false;
    // The staves in the order GetStavesWithNotes lists them.
    const ContextSlots saved = SaveContextSlots();
    bool made = false;
    int index = 0;
    CloseCurrentSystem(0);
    while (!made && index <= stave && SetCurrentSystem(0, kNext)) {
        CloseCurrentStave(0);
        while (SetCurrentStave(0, kNext)) {
            const CRecogStaff* staff = GetCurrentStaff(0);
            if (staff == nullptr || staff->IsOssia())
                continue;
            if (index++ == stave) {
                made = InsertTempoSymbolToCurrentStaff(0, rect, kind) != nullptr;
                break;
            }
        }
    }
    RestoreContextSlots(saved);
    return made;
}

void CLocScoreCreator::InsertLyric(CVerticalEventChunk* event, int line, const std::string& text, char separator)
{
    if (event == nullptr || line < 0 || text.empty())
        return;
    event->SetLyricLine(m_operator.get(), line, CString(text.c_str()), separator == '-' ? '-' : ' ');
}

} // namespace qn
