// Rubato marks ('temr'): bend the tempo in force by a per mille amount
// (100 is ten percent faster).  Shown as "R=%i‰"; edited as a height in
// the staff's tempo controller lane.  The tempo a mark bends is that of the
// latest tempo mark or tempo word strictly before it in its part, never
// another rubato mark's, nor one of an ossia staff (the ossia is not
// played).
//
// Record payload after the free-place chunk's (measure, position, base
// pitch, the hidden flag from version 582): per mille (4, signed).
#pragma once

#include "Score/Chunks/MeasureSimplePosChunk.h"
#include "Score/Chunks/TempoChange.h"

namespace qn {

class CTempoRubatoChunk : public CMeasureSimplePosChunk, public ITempoChange
{
public:
    static constexpr uint32_t kType = 0x74656D72;  // 'temr'
    static constexpr int kDefaultBasePitch = 0x8800C00;
    static constexpr int kMaxPerMille = 150;
    static constexpr unsigned kCaptionProperties = 64753;  // "Tempo rubato properties"
    // The lane: -150 at its bottom, 0 at the staff's middle line, 150 at its top.
    static constexpr int kLaneBottom = 0x7FF900;
    static constexpr int kLaneTop = 0x800F00;
    // The base tempo when the mark cannot reach its score.
    static constexpr int kFallbackBPM = 120;

    explicit CTempoRubatoChunk(uint32_t id);
    ~CTempoRubatoChunk() override = default;

    // Inserts a mark with the identifier at the position and gives it the
    // per mille (truncated); the mark, or null when the chunk made there is
    // not one.  The caller opens and finishes the action.
    static CTempoRubatoChunk* Create(CScoreOperator* op, CMeasure* measure, int position, uint32_t id,
                                     float perMille);

    // The lane position of a per mille and back (both kept in the lane).
    static int GetPitchForPermill(int perMille);
    static int GetPermillForPitch(int pitch);

    int GetData(int& perMille) const { return perMille = m_nPerMille; }
    // Direct; the twin plays the new tempo.
    void SetData(int perMille);
    // Undoable as "Tempo rubato properties".
    void ChangeData(CScoreOperator* op, int perMille);

    // The tempo the mark bends: the latest tempo mark or word strictly
    // before it off the ossia staves, else the score's default tempo.
    int GetBaseBPM() const;

    // ITempoChange: the base bent by the per mille, rounded half up.
    int GetBPM() const override;
    // Nothing for the current tempo or a base tempo of 0 or less.
    void OpSetBPM(CScoreOperator* op, long bpm) override;
    int GetMidiTimePos() const override;
    void OpSetMidiTimePos(CScoreOperator* op, int midiSystem, unsigned timePos) override;

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    // Records the per mille, its place and a shown mark before the
    // deletion, so that undo brings the whole mark back.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // No palette tool acts on it.
    bool IsOperationRealizable(CStaffRect*, unsigned, unsigned, unsigned) override { return false; }
    unsigned GetMainCommand(CStaffRect*) override { return 0; }
    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                  unsigned flags) override;

private:
    int m_nPerMille = 0;
};

} // namespace qn
