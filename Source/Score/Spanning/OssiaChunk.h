// One piece of an ossia passage: draws nothing, and its hit rectangle is
// the zone of its measure where the ossia staff is shown.  It answers for
// its data, so that an ossia is selected and deleted as a whole.
#pragma once

#include "Score/Spanning/LongChunk.h"

namespace qn {

class COssiaChunkData;

class COssiaChunk : public CLongChunk
{
public:
    // The editor's mode bit for which an ossia zone is hit.
    static constexpr unsigned kModeOssia = 0x100;

    COssiaChunk(uint32_t id, COssiaChunkData* data);

    bool IsSelected() const override;
    void Select() override;
    void Unselect() override;
    // Only in the ossia mode, and not for the any-symbol option.
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    int GetBasePitchEx() const override;

    COssiaChunkData* GetOssiaData() const;
};

} // namespace qn
