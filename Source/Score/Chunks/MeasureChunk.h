// The chunks kept in a measure's sorted chunk list (vertical events,
// clefs, texts, tempo marks, the pieces and markers of spanning symbols,
// MIDI events, ...): a parent measure and a horizontal logical position.
//
// Logical position: 0 is the left edge of the measure's inside area (after
// its begin zone of clef, key and time signature), 32768 its right edge; a
// chunk's x on the page is begin-zone width + position / 32768 x inside
// width, truncated.
//
// Vertical units shared by all score symbols: a staff pitch is 16 bits,
// 0x8000 the bottom line of a staff, one more per diatonic step.  A pitch
// word (notes, rests) adds the staff band in bits 16 to 21 (kPitchBandMask):
// 0x080000 own staff, 0x010000 the staff below, 0x200000 the staff above;
// any other value counts as the own staff.  An extended pitch (PitchEx) is a
// pitch word shifted left by 8 bits: 256 per step, band in bits 24 to 29.
//
// Record payload (after the chunk's empty one): parent measure id (4 bytes,
// 0 when none), logical position (4).  Loading keeps the measure id in
// pending row 0; ConnectSelfTo takes that measure as parent, and the
// measure, not the chunk, files the chunk in its list.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Score/Chunks/Chunk.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace qn {

class CMeasure;
class CPasteAssociationsMap;
class CScoreObjectList;
class CStaff;
class IPropertiesOwner;
struct ClipboardData;

// Staff bands of pitch words and of extended pitches.
constexpr int kPitchBandMask = 0x2F0000;
constexpr int kPitchOwnStaff = 0x080000;
constexpr int kPitchStaffBelow = 0x010000;
constexpr int kPitchStaffAbove = 0x200000;
constexpr int kPitchExBandMask = 0x2F000000;
constexpr int kPitchExOwnStaff = 0x08000000;
constexpr int kPitchExStaffBelow = 0x01000000;
constexpr int kPitchExStaffAbove = 0x20000000;
// The bottom line of a staff and the right edge of a measure's inside.
constexpr int kStaffBottomLine = 0x8000;
constexpr int kLogicalWidth = 32768;
// Measure time units: a whole note lasts 172032.
constexpr int kWholeNoteTime = 172032;

class CMeasureChunk : public CChunk
{
public:
    // Captions of the chunks' undoable steps (string identifiers).
    static constexpr unsigned kCaptionVisibility = 44115;  // "Change chunk visibility"
    static constexpr unsigned kCaptionDeleteSymbol = 44040;  // "Delete symbol"
    // Handle sub-indexes: the chunk's position and its measure's vertical base.
    static constexpr int kHandlePosition = 1;
    static constexpr int kHandleMeasureBase = 8;

    // The identifier first, unlike CChunk.
    CMeasureChunk(uint32_t id, uint32_t type);
    // A chunk destroyed while its measure still lists it leaves the list.
    ~CMeasureChunk() override;

    bool IsMeasureChunk() const override { return true; }
    void RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;
    // Records the deletion (showing the chunk first, so that undo brings
    // back a visible chunk); without recording deletes it at once.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    void PrepareLoadData() override;
    void Load(CENFLoader& loader) override;
    void ConnectSelfTo(CScoreObject* object) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;

    virtual bool IsLongChunk() const { return false; }
    // True for the pieces of crescendo and accelerando lines, hairpins,
    // glissandi, ossias, pedal lines, slurs, tremolos and trills.
    virtual bool IsDynaChunk() const;
    virtual void UnhighlightAll() { Unhighlight(); }
    // The name shown instead of the symbol's own (dynamics, expressions).
    virtual void SetUncommonNameDirect(const CString&) {}
    virtual CString GetUncommonName() const { return CString(); }

    // Makes the measure the parent and files the chunk in its list; false,
    // with nothing changed, when it already is the parent.
    virtual bool InsertSelfToMeasure(CMeasure* measure);
    // Takes the chunk out of its parent (destroying it with `destroy`); false,
    // with nothing changed, when the measure is not the parent.
    virtual bool RemoveSelfFromMeasure(CMeasure* measure, bool destroy, CScoreObjectList* removed);
    // Adds the chunk's hit rectangles for a measure drawn at x offset with
    // the unit width; their indexes go to the list.
    virtual void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                          unsigned flags) = 0;
    // Undoable moves: within the measure, and into another measure.
    virtual void MoveTo(CScoreOperator* op, int position);
    virtual void MoveTo(CScoreOperator* op, CMeasure* measure, int position);
    // Whether the chunk may stand at the position; when not, `suggested`
    // (when given) receives a position it may take.
    virtual bool CanBeMovedTo(int /*position*/, int* /*suggested*/) { return true; }
    // Undoable change of the parent measure (only when it differs).
    virtual void ChangeMeasure(CScoreOperator* op, CMeasure* measure);
    virtual int GetPitchEx() const { return 0; }
    virtual void SetPitchEx(CScoreOperator*, int) {}
    // Brings this chunk and the other to one position; false when neither
    // may go where the other stands or suggests.
    virtual bool LevelWith(CScoreOperator* op, CMeasureChunk* other);
    virtual void SetLogicalPos(int position);
    virtual void PostRecogRecalculation() {}
    virtual bool HasSelected(uint32_t /*type*/) const { return IsSelected(); }
    virtual IPropertiesOwner* GetDocProperties() const;
    // A copy in the measure at the own position plus the offset, or null.
    virtual CMeasureChunk* PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op,
                                           CPasteAssociationsMap* associations, const ClipboardData* clipboard,
                                           int offset);
    // The time in the measure that the chunk's place stands for, between
    // the vertical events around it; 0 without a measure.
    virtual int GetTimePosFromPosition() const;

    CMeasure* GetMeasure() const { return m_pMeasure; }
    int GetLogicalPos() const { return m_nLogicalPos; }
    // Counts the position changes of chunks in measures, so that a measure
    // knows when its list may have left its order.
    static unsigned PositionChanges() { return sPositionChanges.load(std::memory_order_relaxed); }
    // The system's index in the high 32 bits, the position in the low 32.
    long long GetFullLogicalPos() const;
    // The page x of the position in the measure's current layout.
    int GetCurrentPos() const;
    CStaff* GetStaff() const;
    // One undoable step (44115) naming the chunk.
    virtual void SetHidden(CScoreOperator* op, bool hidden);
    void SetUncommonName(CScoreOperator* op, const CString& name);
    // The parent measure's identifier while loading.
    void SetParentID(uint32_t id);
    uint32_t GetParentID_Load() const;

    // The x of a logical position in a measure's current layout, and the
    // logical position (truncated, not clamped) of an x; false for a
    // measure without inside width.
    static int PositionToX(const CMeasure* measure, int position);
    static bool XToPosition(const CMeasure* measure, int x, int& position);

protected:
    // Only for the measure's own bookkeeping.
    friend class CMeasure;
    void SetMeasureDirect(CMeasure* measure)
    {
        m_pMeasure = measure;
        OnMeasureChanged();
    }
    // After the chunk came into a measure or left it: a chunk that places a
    // spanning symbol (an end, a piece, an event of its stems) tells it.
    virtual void OnMeasureChanged() {}

private:
    static std::atomic<unsigned> sPositionChanges;

    CMeasure* m_pMeasure = nullptr;
    int m_nLogicalPos = 0;
};

} // namespace qn
