// Measure chunks with a free vertical place: a base pitch (an extended
// pitch) that the user drags with the chunk's handle.  CSimpleMeasureChunk
// adds a kind value and a default hit rectangle; together they are the
// bases of breath marks, dynamics, expressions, pedal marks, tempo words,
// texts, guitar chords and tempo marks.
//
// Record payloads, after the measure chunk's: base pitch (4), hidden flag
// (1, only in files of version 582 and later); a simple symbol then adds
// its kind (2).  A base pitch read without a staff band gets the own
// staff's (0x08000000).
#pragma once

#include "Score/Chunks/MeasureChunk.h"

#include <functional>

namespace qn {

class CMeasureSimplePosChunk : public CMeasureChunk
{
public:
    // The handle's sub-index.
    static constexpr int kHandleBasePitch = 7;

    CMeasureSimplePosChunk(uint32_t id, uint32_t type, int basePitchEx);

    int GetBasePitchEx() const { return m_nBasePitchEx; }
    void SetBasePitchExDirect(int pitchEx) { m_nBasePitchEx = pitchEx; }
    // Undoable through the operator; directly when it does not record.
    void SetBasePitchEx(CScoreOperator* op, int pitchEx);
    int GetPitchEx() const override { return m_nBasePitchEx; }
    void SetPitchEx(CScoreOperator* op, int value) override { SetBasePitchEx(op, value); }
    // Where the symbol is drawn: its base pitch, moved as far as its laid-out
    // staff moved its rectangle to keep it clear of another symbol.
    int GetDrawnPitchEx() const;

    void Load(CENFLoader& loader) override;
    void ConnectSelfTo(CScoreObject* object) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    // Records the base pitch and a shown chunk before the deletion.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // One handle at the rectangle's anchor x and the base pitch (moved as
    // far as the staff moved the rectangle).
    void CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect) override;
    // Drags the symbol up and down and along the line, across the measures
    // of the handle's staff line.
    void RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;

protected:
    // Draws at the anchor x of the chunk's single rectangle, in the colour
    // of the flags, its selection and its voice; nothing without that
    // rectangle.
    void DrawAtSingleRect(CScoreDC* dc, unsigned flags, const std::function<void(int x)>& draw) const;

private:
    int m_nBasePitchEx;
};

class CSimpleMeasureChunk : public CMeasureSimplePosChunk
{
public:
    CSimpleMeasureChunk(uint32_t id, uint32_t type, int basePitchEx);

    int GetKind() const { return m_nKind; }
    void SetKindDirect(int kind) { m_nKind = kind; }
    int GetChunkSubType() const override { return m_nKind; }
    int GetWidth() const { return m_nWidth; }
    bool IsSimpleSymbol() const override { return true; }

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    // Lets the symbol check its data (CheckLen).
    void OnFinishLoading() override;
    // Records the base pitch and the deletion as "Delete symbol".
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // One rectangle from half the unit left of the symbol to its width to
    // the right, GetHeightBelow steps below and GetHeightAbove above it.
    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                  unsigned flags) override;
    CMeasureChunk* PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op, CPasteAssociationsMap* associations,
                                   const ClipboardData* clipboard, int offset) override;

    // Extent of the hit rectangle in steps above and below the base pitch.
    virtual int GetHeightAbove() const { return 1; }
    virtual int GetHeightBelow() const { return 1; }
    // Checks the data after loading and sets the width.
    virtual void CheckLen() = 0;

    // A new symbol of the type and kind in the measure: the new chunk, or
    // null when none could be made.
    static CSimpleMeasureChunk* Create(CScoreOperator* op, CMeasure* measure, uint32_t type, int kind,
                                       int position);

protected:
    void SetWidth(int width) { m_nWidth = width; }

private:
    int m_nWidth = 2;
    int m_nKind = 0;
};

} // namespace qn
