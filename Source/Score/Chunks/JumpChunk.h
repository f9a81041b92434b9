// Jump symbols: segno, coda, "To Coda", fine and the da capo / dal segno
// instructions.  A jump belongs to a barline, which keeps and owns the list
// of its jumps; the jump keeps its barline, its kind, a vertical position
// and a horizontal offset from the barline's x.  Jumps are laid out and hit
// only on the top staff of a laid-out line.
//
// Jump symbols (qn::CJumpChunk, JumpChunk.h) belong to a barline, which owns
// and writes them (their records follow its own); a loaded jump joins only the
// barline its record names and only when that barline lists it, once. Their
// atoms (Score/Operations/JumpOperations.h) name the barline through its part
// and the jump by its identifier; moves of one drag join into one step. The
// kinds' commands, drawing and rectangle extents are one table
// (qn::kJumpKinds).
//
// Record 'repe' (numbers big-endian), written right after its barline's
// record: repeat type (1), barline id (4), horizontal offset (4), vertical
// position (4), hidden (1).  A jump joins only the barline its record names,
// and only when that barline's record lists it, once.
#pragma once

#include "Score/Chunks/Chunk.h"

#include <cstdint>
#include <vector>

namespace qn {

class CBarlineChunk;
class CPasteAssociationsMap;
struct ClipboardData;

enum RepeatType
{
    kRepeatNone = 0,
    kDaCapoAlCoda = 1,
    kDalSegnoAlCoda = 2,
    kDaCapoAlFine = 3,
    kDaCapoAlSegno = 4,
    kFine = 5,
    kSegno = 6,
    kDalSegnoAlFine = 7,
    kCoda = 8,
    kToCoda = 9,
    kRepeatLastMeasure = 10,
    kDaCapo = 11,
    kDalSegno = 12
};

// One kind of jump: the palette command that stands for it, whether
// anything is drawn, the extent of its hit rectangle left of the anchor and
// right of it in glyph units, and whether it keeps its rectangle at the
// start of a line and at the end of one.
struct JumpKind
{
    int type;
    unsigned command;
    bool drawn;
    int unitsLeft;
    int unitsRight;
    bool atLineStart;
    bool atLineEnd;
};

// Kinds 0 to 12; any other type is drawn as nothing with kind 0's command
// and extent.
extern const JumpKind kJumpKinds[13];
const JumpKind& GetJumpKind(int type);

class CJumpChunk : public CChunk
{
public:
    static constexpr uint32_t kType = 0x72657065;  // 'repe'
    static constexpr int kDefaultVerticalPos = 0x08800E00;
    static constexpr unsigned kCaptionInsert = 44083;  // "Insert jump symbol"
    static constexpr unsigned kCaptionDelete = 44084;  // "Delete jump symbol"
    static constexpr unsigned kCaptionVisibility = 44115;  // "Change chunk visibility"
    // The sub-index of the jump's handle.
    static constexpr int kHandle = 3;

    CJumpChunk(uint32_t id, int type);
    // As the score-file reader makes it: the type comes with the record.
    explicit CJumpChunk(uint32_t id) : CJumpChunk(id, kRepeatNone) {}
    // Leaves its barline's list.
    ~CJumpChunk() override;

    CBarlineChunk* GetBarline() const { return m_pBarline; }
    int GetRepeatType() const { return m_nType; }
    int GetVerticalPos() const { return m_nVerticalPos; }
    int GetOffset() const { return m_nOffset; }
    void SetPosDirect(int verticalPos, int offset);

    // Sets the barline and puts the jump into its list at the index
    // (appended for -1).
    void InsertSelfToBarline(CBarlineChunk* barline, int index = -1);
    // Leaves the barline's list; with `deleteIt` the jump destroys itself.
    void RemoveSelf(bool deleteIt);

    // Undoable; the moves of one drag join into one step.
    void SetPos(CScoreOperator* op, int verticalPos, int offset);
    void SetHidden(CScoreOperator* op, bool hidden);
    // "Delete jump symbol": the position and a shown jump are recorded
    // first, so that undo brings the jump back as it was.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // A jump of the same kind and hidden state on the target barline, at
    // the default position.
    void PasteCopyOfSelfToBarlineChunk(CBarlineChunk* target, CScoreOperator* op, CPasteAssociationsMap* map,
                                       const ClipboardData* options);

    // One handle at the rectangle's anchor and the vertical position; the
    // drag moves the offset by the distance dragged.
    void CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect) override;
    void RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;

    // The hit rectangle for a barline at x with the staff's glyph unit:
    // none for the text kinds at a line start, none for a segno or coda at
    // a line end.
    void CalculateRectangles(CStaffRectPool* pool, int x, std::vector<int>& list, int unit, bool atLineStart,
                             bool atLineEnd);
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    unsigned GetMainCommand(CStaffRect*) override { return GetJumpKind(m_nType).command; }

    // Row 0 holds the barline's identifier.
    void PrepareLoadData() override;
    void Load(CENFLoader& loader) override;
    // Joins the barline the record names when that barline lists the jump.
    void ConnectSelfTo(CScoreObject* object) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    void SetParentID(uint32_t id);
    uint32_t GetParentID_Load() const;

private:
    CBarlineChunk* m_pBarline = nullptr;
    int m_nType;
    int m_nVerticalPos = kDefaultVerticalPos;
    int m_nOffset = 0;
};

} // namespace qn
