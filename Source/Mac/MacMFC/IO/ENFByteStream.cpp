#include "Mac/MacMFC/IO/ENFByteStream.h"

#include "UIResources/StringTable.h"

#include <QtCore/QByteArray>

#include <algorithm>
#include <cstring>

namespace qn {

IMPLEMENT_DYNAMIC(CENFException, CException)

bool CENFException::GetErrorMessage(char* lpszError, unsigned int nMaxError, unsigned int* pnHelpContext) const
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = kStringFileCorrupted;
    if (lpszError == nullptr || nMaxError == 0)
        return false;
    const QByteArray text = GetMFCString(kStringFileCorrupted).toUtf8();
    const unsigned int n = std::min(static_cast<unsigned int>(text.size()), nMaxError - 1);
    std::memcpy(lpszError, text.constData(), n);
    lpszError[n] = '\0';
    return true;
}

unsigned char CENFByteReader::PeekByte()
{
    unsigned char byte = 0;
    GetNumber(reinterpret_cast<char*>(&byte), 1);
    --m_cursor;
    return byte;
}

} // namespace qn
