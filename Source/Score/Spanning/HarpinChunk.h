// One piece of a hairpin: draws and hit-tests the share of the wedge in its
// measure and carries the wedge's edit handles.  Handle keys are bit sets:
// 1 begin marker, 2 end marker, 4 the drag sets the base pitch, 8 it sets
// the opening, 16 and 32 the upper and lower handle of the open end.
#pragma once

#include "Score/Spanning/DynamicCommonChunk.h"

namespace qn {

class CHairpinChunkData;

class CHarpinChunk : public CDynamicCommonChunk
{
public:
    static constexpr int kHandleOpening = 8;
    static constexpr int kHandleUpper = 16;
    static constexpr int kHandleLower = 32;

    CHarpinChunk(uint32_t id, CHairpinChunkData* data);

    // The opening (against the height before the drag), then the base
    // pitch and the marker.
    void RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;
    // The closed point's handle moves its marker and the height; the open
    // end's two move their marker and the opening.
    void CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect) override;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    unsigned GetMainCommand(CStaffRect* rect) override;
    // The wedge's height over the piece's extent (on the last piece also
    // the end offset).
    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                  unsigned flags) override;

    CHairpinChunkData* GetHairpinData() const;

private:
    void AddHandle(CEditShapePointPool* pool, std::vector<int>& list, const CStaffRect* rect, int x, int pitchEx,
                   int key, int offset);
};

} // namespace qn
