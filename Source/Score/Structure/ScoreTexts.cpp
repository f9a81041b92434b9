// Measuring the score's texts: every part's measures find their lyric line
// counts and the sizes of their texts and lyrics with a drawing context.
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/SystemManager.h"

#include "Score/Operations/ScoreDocumentLink.h"

namespace qn {

void CPart::RecalculateTextsSizes(CDC* dc)
{
    if (CSystemManager* manager = GetSystemManager())
        manager->RecalculateTextSizes(dc);
}

void CScore::RecalculateTextsSizes(CDC* dc)
{
    for (const auto& part : m_parts)
        part->RecalculateTextsSizes(dc);
}

void CScore::RearrangeTexts()
{
    MeasureDocumentTexts(m_pDocument, this);
}

} // namespace qn
