#include "Recognition/Arcs/Ending.h"

#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocPage.h"

namespace qn {

void CEnding::InsertToEMF(CLocScoreCreator& creator, int slot, CLocPage* page) const
{
    creator.SetStaveWithNumber(slot, m_stave);
    CRect claim = m_rect;
    if (page != nullptr && page->IsGuitar(claim))
        return;
    CRect rect = m_rect;
    creator.InsertEnding(slot, rect, m_beginning, m_end, m_numbers);
}

} // namespace qn
