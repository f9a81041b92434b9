// One piece of a tuplet: draws the share of the bracket in its measure and
// answers for its data, so that a tuplet is selected, hidden and deleted as
// a whole.  The first piece has the handle of the left end, the last the
// handle of the right end; with a flat (or no) angle both ends keep one
// height, the left one.
#pragma once

#include "Score/Spanning/LongChunk.h"

namespace qn {

class CTupletChunkData;

// The editor's tool of each common tuplet, by (actual, normal); any other
// pair is the custom group (16503).
struct TupletCommandRow
{
    int actual;
    int normal;
    unsigned command;
};
inline constexpr TupletCommandRow kTupletCommands[] = {
    {2, 3, 16498}, {3, 2, 16499}, {4, 3, 16500}, {5, 4, 16501}, {6, 4, 16502}, {7, 4, 16561},
};

class CTupletChunk : public CLongChunk
{
public:
    // The editor's tools of the common tuplets and of any other group.
    static constexpr unsigned kCommandDuplet = 16498;
    static constexpr unsigned kCommandTriplet = 16499;
    static constexpr unsigned kCommandQuadruplet = 16500;
    static constexpr unsigned kCommandQuintuplet = 16501;
    static constexpr unsigned kCommandSextuplet = 16502;
    static constexpr unsigned kCommandCustom = 16503;
    static constexpr unsigned kCommandSeptuplet = 16561;
    // Document properties of the bracket.
    static constexpr unsigned kTripletAngleProperty = 8208;   // 0 flat, 1 beamed, 2 round, 3 none
    static constexpr unsigned kInsideBracketProperty = 8209;

    CTupletChunk(uint32_t id, CTupletChunkData* data);

    bool IsSelected() const override;
    void Select() override;
    void Unselect() override;
    void RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;
    void CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect) override;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    unsigned GetMainCommand(CStaffRect*) override;
    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int lineDistance, std::vector<int>& list,
                                  unsigned flags) override;

    CTupletChunkData* GetTupletData() const;
    // The tool of a pair of counts (the custom group for any other pair).
    static unsigned GetCommandFor(int actual, int normal);
    // The document's "Triplet Angle" (0 without a document).
    int GetTripletAngle() const;
    // True when the left height serves for both ends (flat or no angle).
    bool KeepLeftRightPitchTogether() const;
    static bool KeepsEndsTogether(int angle);
    // The right end's height as drawn.
    int GetDrawnRightHeight() const;
};

} // namespace qn
