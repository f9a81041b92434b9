// One piece of a spanning symbol: the measure chunk ('xxx~') that draws and
// hit-tests the part of the symbol lying in its measure.  Pieces are derived
// state: the data rebuilds them from its ends (CheckMeasures) and sets their
// extents (RecalculateSelf); they are never saved or loaded.
//
// Extents, in the measure's layout units: begin x (0, or the begin end's
// position in the first piece), end x (the measure's width, or the end's
// position in the last piece), and the summed lengths of the pieces before
// and after this one, from which a piece draws its share of the shape.
//
// What a kind's piece provides (override): Draw, CalculateChunkRectangles,
// GetMainCommand and, as needed, its own edit handles.
#pragma once

#include "Score/Chunks/MeasureChunk.h"

#include <cstdint>

namespace qn {

class CLongChunkData;
class CScore;

class CLongChunk : public CMeasureChunk
{
public:
    // The position 32767 sorts the piece after the ordinary chunks.
    static constexpr int kPiecePosition = 0x7FFF;
    // Handle keys: bit sets.
    static constexpr int kHandleBegin = 1;
    static constexpr int kHandleEnd = 2;
    static constexpr int kHandleBasePitch = 4;

    CLongChunk(uint32_t id, uint32_t type, CLongChunkData* data);
    // Leaves its data's piece list.
    ~CLongChunk() override;

    bool IsLongChunk() const override { return true; }

protected:
    void OnMeasureChanged() override;

public:
    // Pieces are neither loaded nor saved.
    void Load(CENFLoader&) override {}
    void Save(CENFSaver&, bool) override {}
    // Hiding is per symbol.
    bool IsHidden() const override;
    void SetHiddenDirect(bool hidden) override;
    // The step names the data: undo and redo find it again when the pieces
    // were built anew, with new identifiers.
    void SetHidden(CScoreOperator* op, bool hidden) override;
    // The data's identifier.
    uint32_t GetImportantID() const override;
    // Handle drags: bit 4 the base pitch, then bit 2 the end, bit 1 the begin.
    void RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;
    // A begin handle on the first piece, an end handle on the last.
    void CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect) override;
    // Deleting a piece deletes the whole symbol.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    void ChangeVoice(CScoreOperator* op, int voice) override;
    int GetVoice() const override;
    // The least drawing: nothing (kinds draw their shape).
    void Draw(CScoreDC*, CStaffRect*, unsigned, bool) override {}
    unsigned GetMainCommand(CStaffRect*) override { return 0; }
    // The least rectangle: the extent at the base pitch (kinds refine it).
    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                  unsigned flags) override;

    CLongChunkData* GetLongChunkData() const { return m_pData; }
    CLongChunkData* GetData() const { return m_pData; }
    bool IsFirst() const;
    bool IsLast() const;
    virtual int GetBasePitchEx() const;

    // The data's begin (end) offset on the first (last) piece, else 0.
    int GetBegOffset(int lineDistance) const;
    int GetEndOffset(int lineDistance) const;
    // Previous length minus the begin offset unless first; next length plus
    // the end offset unless last.
    int GetPrevLengthWithOffset(int lineDistance) const;
    int GetNextLengthWithOffset(int lineDistance) const;
    CScore* GetScore() const;
    void HighlightAssociated(bool on);

    int GetBeginX() const { return m_nBeginX; }
    int GetEndX() const { return m_nEndX; }
    int GetPrevLength() const { return m_nPrevLength; }
    int GetNextLength() const { return m_nNextLength; }
    // Written only by the data's extent pass.
    void SetExtents(int beginX, int endX) { m_nBeginX = beginX; m_nEndX = endX; }
    void SetLengths(int previous, int next) { m_nPrevLength = previous; m_nNextLength = next; }
    // The data is going, and the piece with it: the piece leaves the
    // selections and forgets the data.
    void ForgetData();

protected:
    // One hit rectangle over the piece's extent (plus `extraRight`) from
    // `top` to `bottom`, appended to the list.
    void AddExtentRect(CStaffRectPool* pool, int xOffset, int extraRight, int top, int bottom,
                       std::vector<int>& list);

private:
    // Leaves every selection as the piece of its data in its measure, which
    // an undo or redo that makes the symbol again selects again.
    void LeaveSelections();

    CLongChunkData* m_pData;
    int m_nBeginX = 0;
    int m_nEndX = 0;
    int m_nPrevLength = 0;
    int m_nNextLength = 0;
};

// A piece of a symbol that is selected as a whole: selecting any piece
// selects its data (a piece without data keeps its own flag).
class CWholeLongChunk : public CLongChunk
{
public:
    using CLongChunk::CLongChunk;

    bool IsSelected() const override;
    void Select() override;
    void Unselect() override;
};

} // namespace qn
