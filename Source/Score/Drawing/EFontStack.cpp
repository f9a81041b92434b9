#include "Score/Drawing/EFontStack.h"

#include "Mac/MacMFC/GDI/DC.h"

#include <cstring>

namespace qn {

CEFontStack::CEFontStack(CDC* dc, int height, const tagLOGFONTA& font, int align, COLORREF colour) : m_pDC(dc)
{
    if (m_pDC == nullptr)
        return;
    tagLOGFONTA description{};
    description.lfCharSet = 1;
    description.lfHeight = height;
    description.lfWeight = font.lfWeight;
    description.lfItalic = font.lfItalic;
    std::strncpy(description.lfFaceName, font.lfFaceName, 255);
    description.lfFaceName[255] = '\0';
    m_bCreated = m_font.CreateFontIndirect(&description) != 0;
    if (!m_bCreated)
        return;
    m_pPreviousFont = m_pDC->SelectObject(&m_font);
    if (m_pPreviousFont == nullptr)
        return;
    m_nPreviousBkMode = m_pDC->SetBkMode(TRANSPARENT);
    m_previousColour = m_pDC->SetTextColor(colour);
    m_nPreviousAlign = m_pDC->SetTextAlign(static_cast<unsigned>(align));
}

CEFontStack::~CEFontStack()
{
    if (!m_bCreated)
        return;
    if (m_pPreviousFont != nullptr) {
        m_pDC->SetTextAlign(m_nPreviousAlign);
        m_pDC->SetTextColor(m_previousColour);
        m_pDC->SetBkMode(m_nPreviousBkMode);
    }
    // Even a context that had no font must not keep this one, which dies here.
    m_pDC->SelectObject(m_pPreviousFont);
}

} // namespace qn
