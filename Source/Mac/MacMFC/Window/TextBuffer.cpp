#include "Mac/MacMFC/Window/TextBuffer.h"

#include "Mac/MacMFC/Core/String.h"

#include <algorithm>
#include <cstring>

namespace qn {

int CopyToBuffer(const CString& text, char* buffer, int nMaxCount)
{
    if (buffer == nullptr || nMaxCount <= 0)
        return 0;
    int count = std::min(text.GetLength(), nMaxCount - 1);
    const char* bytes = text.GetString();
    if (count < text.GetLength()) {
        while (count > 0 && (static_cast<unsigned char>(bytes[count]) & 0xC0) == 0x80)
            --count;
    }
    std::memcpy(buffer, bytes, static_cast<std::size_t>(count));
    buffer[count] = '\0';
    return count;
}

} // namespace qn
