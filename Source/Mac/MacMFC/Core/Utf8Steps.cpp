#include "Mac/MacMFC/Core/Utf8Steps.h"

#include <algorithm>

namespace qn {

namespace {

bool IsContinuation(const char* bytes, int position)
{
    return (static_cast<unsigned char>(bytes[position]) & 0xC0) == 0x80;
}

} // namespace

int Utf8NextCharacter(const char* bytes, int size, int position)
{
    if (position < 0)
        return 0;
    if (position >= size)
        return size;
    int next = position + 1;
    while (next < size && IsContinuation(bytes, next))
        ++next;
    return next;
}

int Utf8PreviousCharacter(const char* bytes, int size, int position)
{
    if (position <= 0)
        return 0;
    int previous = std::min(position, size) - 1;
    while (previous > 0 && IsContinuation(bytes, previous))
        --previous;
    return previous;
}

} // namespace qn
