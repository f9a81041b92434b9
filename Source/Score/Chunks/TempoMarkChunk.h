// Metronome marks ('temk'): a beat unit (a dotted note value) and a number
// of those beats per minute, drawn as the note value followed by the
// number.  A mark that is not shown still sets the tempo of playback.
//
// Record payload after the free-place chunk's (measure, position, base
// pitch, the hidden flag from version 582): beat unit (1), dots (1), value
// (2), the hidden flag once more (1), the shown flag (1, from version 522;
// older marks are shown).  The unit is kept within 1 to 9 (0 stays and
// reads as a quarter), the dots within 0 to 6.
#pragma once

#include "Score/Chunks/MeasureSimplePosChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Chunks/TempoChange.h"

namespace qn {

class CTempoMarkChunk : public CMeasureSimplePosChunk, public ITempoChange
{
public:
    static constexpr uint32_t kType = 0x74656D6B;  // 'temk'
    static constexpr int kDefaultBasePitch = 0x8800C00;
    static constexpr int kDefaultValue = 120;
    static constexpr unsigned kCaptionProperties = 44116;  // "Tempo mark properties"
    static constexpr unsigned kCaptionRemove = 44097;      // "Remove tempo mark"
    static constexpr unsigned kCommand = 16528;            // "Metronome Mark"

    // A shown quarter at 120.
    explicit CTempoMarkChunk(uint32_t id);
    ~CTempoMarkChunk() override = default;

    // A new mark with the identifier at the position, or null when the
    // chunk made there is not a tempo mark.
    static CTempoMarkChunk* Create(CScoreOperator* op, CMeasure* measure, int position, uint32_t id);

    // The note value of a beat as a time where a quarter lasts 16384 (a
    // unit of 0 is a quarter; unit and dots are first kept in range).
    static long long GetAbsBaseTime(int unit, int dots);
    // The unit and dots as the mark keeps them.
    static int UsableUnit(int unit);
    static int UsableDots(int dots);

    // Direct: the values (kept in range); the twin plays them.
    void SetData(int unit, int dots, int value, bool shown);
    void GetData(int& unit, int& dots, int& value) const;
    bool IsShown() const { return m_bShown; }
    // Undoable as "Tempo mark properties"; the shown flag stays.
    void ChangeData(CScoreOperator* op, int unit, int dots, int value);

    // ITempoChange
    int GetBPM() const override;
    void OpSetBPM(CScoreOperator* op, long bpm) override;
    int GetMidiTimePos() const override;
    void OpSetMidiTimePos(CScoreOperator* op, int midiSystem, unsigned timePos) override;

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    // Records the mark's data, its place and a shown mark before the
    // deletion, so that undo brings the whole mark back.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    unsigned GetMainCommand(CStaffRect*) override { return kCommand; }
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    // None when the mark is not shown; else from half the unit left of the
    // mark to eight units right, six steps up from the base pitch.
    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                  unsigned flags) override;

private:
    int m_nUnit = kQuarter;
    int m_nDots = 0;
    int m_nValue = kDefaultValue;
    bool m_bShown = true;
};

// The rectangle the tempo marks and rubato marks take: from half the unit
// left of their place to eight units right, six steps up.
void AddTempoChunkRectangle(CMeasureChunk* chunk, int basePitchEx, CStaffRectPool* pool, int xOffset, int width,
                            std::vector<int>& list);

} // namespace qn
