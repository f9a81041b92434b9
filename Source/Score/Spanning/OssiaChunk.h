// One piece of an ossia passage: draws nothing, and its hit rectangle is
// the zone of its measure where the ossia staff is shown.  Selecting or
// deleting any piece selects or deletes the whole ossia.
#pragma once

#include "Score/Spanning/LongChunk.h"

namespace qn {

class COssiaChunkData;

class COssiaChunk : public CWholeLongChunk
{
public:
    COssiaChunk(uint32_t id, COssiaChunkData* data);

    // Only when selecting, and not for the any-chunk option.
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    int GetBasePitchEx() const override;

    COssiaChunkData* GetOssiaData() const;
};

} // namespace qn
