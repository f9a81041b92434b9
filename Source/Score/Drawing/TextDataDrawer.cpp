#include "Score/Drawing/TextDataDrawer.h"

#include "Score/Chunks/ExpressionChunk.h"
#include "Score/Chunks/TextData.h"

#include <algorithm>

namespace qn {

CTextDataDrawer::CTextDataDrawer(CDC*, const CTextData* text, const CETextStyleMgr*, double zoom, bool)
    : m_pText(text), m_fZoom(zoom)
{
}

int CTextDataDrawer::GetTextHeight() const
{
    if (m_pText == nullptr)
        return 0;
    return static_cast<int>(m_pText->GetLineCount() * kLineHeight * m_fZoom / 100.0);
}

int CTextDataDrawer::GetTextWidthFast() const
{
    if (m_pText == nullptr)
        return 0;
    int widest = 0;
    for (const CString& line : m_pText->GetLines())
        widest = std::max(widest, TextWidthInCharacters(line));
    return static_cast<int>(widest * kCharacterWidth * m_fZoom / 100.0);
}

} // namespace qn
