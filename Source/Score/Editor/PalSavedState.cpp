#include "Score/Editor/PalSavedState.h"

#include "Mac/MacMFC/IO/ENFByteStream.h"
#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"

#include <algorithm>
#include <cstdint>

namespace qn {

namespace {

// Moves the cursor over `count` bytes; damage when they are not there.
void Skip(CENFLoader& loader, unsigned long long count)
{
    const long long at = loader.m_cursor;
    if (count > static_cast<unsigned long long>(std::max(0LL, loader.GetReadEnd() - at)))
        throw new CENFException(CENFException::truncated, at);
    loader.m_cursor = at + static_cast<long long>(count);
}

// A list of entries: each a flag byte, with 8 more bytes when it is not 0.
void SkipEntries(CENFLoader& loader)
{
    const int32_t count = GetENFNumber<int32_t>(loader);
    for (int32_t i = 0; i < count; ++i)
        if (GetENFNumber<uint8_t>(loader) != 0)
            Skip(loader, 8);
}

} // namespace

void CPalSavedState::Load(CENFLoader& loader)
{
    if (GetENFNumber<uint8_t>(loader) == 0)
        return;
    GetENFNumber<uint32_t>(loader);
    Skip(loader, GetENFNumber<uint32_t>(loader));
    Skip(loader, 2ULL * GetENFNumber<uint32_t>(loader));
    SkipEntries(loader);
    SkipEntries(loader);
}

void CPalSavedState::Save(CENFSaver& saver)
{
    PutENFNumber<uint8_t>(saver, 0);
}

} // namespace qn
