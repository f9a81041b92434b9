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
    // The editor's mode bit for which an ossia zone is hit.
    static constexpr unsigned kModeOssia = 0x100;

    COssiaChunk(uint32_t id, COssiaChunkData* data);

    // Only in the ossia mode, and not for the any-symbol option.
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    int GetBasePitchEx() const override;

    COssiaChunkData* GetOssiaData() const;
};

} // namespace qn
