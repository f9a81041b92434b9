// A rest in one voice slot of a vertical event: a duration chunk that adds
// only its vertical place, the base pitch (a pitch word with its staff
// band), which the user drags and which may put the rest into the staff
// above or below.  A rest holds no notes and is never beamed.
//
// Sizes per note value (1 breve ... 9 128th; index 0 for any other value):
// the extent above and below the base pitch in extended-pitch units and the
// width in quarters of a note-head width.
//
// A rest (qn::CRestChunk) is a duration chunk with a base pitch (a pitch word
// whose band may put it into the staff above or below); its sizes per note
// value are one table (kRestSizes). Stems and rests are created and deleted
// through COpStemIns and COpStemDel; deleting a rest first records the resets
// of its dots, draw priority, fermata, visibility, fixed voice and base pitch,
// so that undo brings all of them back.
//
// Record payload (after the duration chunk's): the base pitch (4).
#pragma once

#include "Score/Chunks/DurationChunk.h"

namespace qn {

class CPasteAssociationsMap;
struct ClipboardData;

struct RestSize
{
    int up;
    int down;
    int width;
};

// Index: the note value, 0 for a value outside 1 to 9.
inline constexpr RestSize kRestSizes[10] = {
    {512, 512, 2},                                                    // other
    {512, 512, 6},   {512, 0, 8},    {512, 0, 8},                     // breve, whole, half
    {768, 512, 4},   {512, 512, 4},  {512, 768, 4},                   // quarter, 8th, 16th
    {1024, 768, 6},  {1024, 768, 6}, {1024, 1280, 6},                 // 32nd, 64th, 128th
};

class CRestChunk : public CDurationChunk
{
public:
    static constexpr uint32_t kType = 0x72657374;  // 'rest'
    // The middle line of a five-line staff, on the own staff.
    static constexpr int kDefaultBasePitch = 0x88004;
    // Handle kind of the rest's vertical place.
    static constexpr int kHandleBasePitch = 6;
    static constexpr unsigned kCaptionDeleteArticulation = 44042;  // "Delete articulation"
    static constexpr unsigned kCaptionDeleteRest = 44047;          // "Delete rest"

    CRestChunk(uint32_t id, ENF_DURATION value, int dots);

    // A new rest of the value in the event's voice (-1: the lowest free
    // one), undoable through the operator; null when the event has no room
    // or there is no operator to give an identifier.
    static CRestChunk* Create(CScoreOperator* op, CVerticalEventChunk* event, int voice, ENF_DURATION value);

    // The sizes of a note value (any value: the "other" row).
    static const RestSize& SizeOf(int value);

    int GetBasePitch() const { return m_nBasePitch; }
    // Stores the pitch and lets the event place its chunks again.
    void SetBasePitchDirect(int pitch);
    void SetBasePitch(CScoreOperator* op, int pitch);
    // Width in quarters of a note-head width.
    int GetWidth() const { return SizeOf(GetDuration()).width; }

    // Extents: extended pitches with the band flags.
    int GetUpEnd(bool raw) const override;
    int GetDownEnd(bool raw) const override;
    int GetHiPitch() const override { return m_nBasePitch; }
    int GetLoPitch() const override { return m_nBasePitch; }
    bool IsVisitingUp() const override;
    bool IsVisitingDown() const override;
    bool IsNotVisiting() const override;

    // Layout, drawing, editing.
    int CalculateLeftSize() const override { return 0; }
    int CalculateRightSize() const override;
    void CalculateChunkRectangles(CStaffRectPool* pool, int eventRect, int lineDistance, int x,
                                  std::vector<int>& list) override;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    void CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect) override;
    void RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    unsigned GetMainCommand(CStaffRect* rect) override;
    unsigned GetSubCommand1(CStaffRect* rect) override;
    void MassPitchChange(CScoreOperator* op, int delta, int staffChange) override;
    // A copy in the event's voice: value, dots, draw priority, fermata and
    // its value and the base pitch, each through its undoable change.
    CRestChunk* PasteCopyOfSelfToVerticalEventChunk(CVerticalEventChunk* event, int voice, CScoreOperator* op,
                                                    CPasteAssociationsMap* associations, const ClipboardData* clipboard);

    // A rest holds no notes and is never beamed.
    void UnhighlightAll() override { Unhighlight(); }
    bool InsertNote(CNoteBaseChunk*) override { return false; }
    bool RemoveNote(CNoteBaseChunk*) override { return false; }
    CNoteBaseChunk* CreateNote(uint32_t) override { return nullptr; }
    bool CanHaveVelocityMod() const override { return false; }
    CLongTremoloChunkData* GetLongTremolo() const override { return nullptr; }
    bool IsFirstInTremolo() const override { return false; }
    CDurationChunk* GetProperlyTiedStem(int) const override { return nullptr; }
    bool HasBeam() const override { return false; }
    CBeamChunkData* GetBeam() const override { return nullptr; }

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;

private:
    bool OnTablature() const;

    int m_nBasePitch = kDefaultBasePitch;
};

} // namespace qn
