#include "Score/Editor/Clipboard.h"

#include "Score/Structure/Score.h"

namespace qn {

CClipboard::CClipboard()
{
    m_Data.m_bBefore = true;
    m_Data.m_bInsert = false;
    m_Data.m_bWholeStructure = false;
    m_Data.m_bReplace = false;
}

CClipboard::~CClipboard()
{
    Kill();
}

void CClipboard::Kill()
{
    // The private score owns the clipboard part.
    m_pPart = nullptr;
    delete m_pScore;
    m_pScore = nullptr;
}

} // namespace qn
