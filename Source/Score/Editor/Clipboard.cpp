#include "Score/Editor/Clipboard.h"

namespace qn {

CClipboard::~CClipboard()
{
    Kill();
}

void CClipboard::Kill()
{
    m_bEmpty = true;
}

} // namespace qn
