// A slur: a curve over or under a run of stems of one staff, for all voices
// or one voice, which in playback lengthens the notes under it (legato).
// The data ('slu-') lives in its staff's list with its markers 'slu[' and
// 'slu]'; one piece ('slu~') per covered measure draws the share of the
// whole curve that falls in its measure, so a slur across a system break is
// two clipped halves of one curve.  The data keeps the stems under it in
// staff order; each stem keeps its slurs (CStemChunk::AssociateSlur).
//
// The four arc points: 0 the begin height (its x is carried along), 1 the
// first control (x from the begin, y relative to the begin height), 2 the
// second control (x back from the end, y relative to the end height), 3 the
// end height (its x is carried along as loaded or copied; the total length
// of the current layout is GetTotalLength).  Heights are extended pitches;
// lengths are measure layout units.
//
// Record payload after the arc's: voice (1 byte, -1 is 0xFF), extension (1
// byte: the percentage with the off bit 0x80), extra flag (1 byte).  A
// loaded height without any staff-band bit gets the own-staff bit.
#pragma once

#include "Score/Spanning/ArcChunkData.h"

#include <cstdint>
#include <vector>

namespace qn {

class CSlurChunk;
class CStemChunk;
class CVerticalEventChunk;

class CSlurChunkData : public CArcChunkData
{
public:
    static constexpr uint32_t kType = 0x736C752D;       // 'slu-'
    static constexpr uint32_t kPieceType = 0x736C757E;  // 'slu~'
    static constexpr uint32_t kBeginType = 0x736C755B;  // 'slu['
    static constexpr uint32_t kEndType = 0x736C755D;    // 'slu]'
    static constexpr unsigned kCaptionDelete = 44055;      // "Delete legato"
    static constexpr unsigned kCaptionProperties = 44105;  // "Slur properties"
    static constexpr int kDefaultHeight = 0x08800A00;
    static constexpr CPoint kDefaultSlurControl{600, 375};
    static constexpr int kExtensionOff = 0x80;
    static constexpr int kExtensionMask = 0x7F;
    // Palette command of the slur tool.
    static constexpr unsigned kSlurCommand = 16436;

    explicit CSlurChunkData(uint32_t id);
    // Lets go of its stems and destroys its MIDI twin.
    ~CSlurChunkData() override;

    // Codes 'slu-', 'slu[', 'slu]', all ids from the operator, inside an
    // open operation; null when a step failed.  Pieces come with the next
    // CheckMeasures.
    static CSlurChunkData* Create(CScoreOperator* op, CMeasure* measure1, int position1, CMeasure* measure2,
                                  int position2);
    // The kinds table's creator (a slur keeps no sub-type).
    static CLongChunkData* Make(uint32_t id, LongChunkSubType) { return new CSlurChunkData(id); }

    // --- Spanning-symbol overrides.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) const override;
    void CheckMeasures() override;
    int GetVoice() const override { return m_nVoice; }
    void SetVoiceDirect(int voice) override;
    int GetBegOffset(int lineDistance) const override;
    int GetEndOffset(int lineDistance) const override;
    void PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int firstSystem,
                         int offset) override;
    void CopyParametersFrom(CScoreOperator* op, CLongChunkData* source) override;
    // The stems from the begin marker up to the end marker; the markers
    // stay where they are.
    void ReassociateStems() override;
    void ReassociateMidi() override;
    // The voice, then the end fitted to the stems (one action).
    void ChangeVoice(CScoreOperator* op, int voice) override;
    // After a marker moved: the stems again and the end fitted to them.
    void ValidateEnsPositions(CScoreOperator* op) override;
    void HighlightAssociated(bool on) override;
    CLongChunk* CreatePiece(uint32_t id) override;
    unsigned GetRemoveCaption() const override { return kCaptionDelete; }
    // Voice -1, not hidden, the shape as it is, and the extension.
    void RecordDefaults(CScoreOperator* op) override;
    bool GetKindValue(LongChunkValue which, int& value) const override;
    bool SetKindValueDirect(LongChunkValue which, int value) override;
    void ChangeExtendDurationValue(CScoreOperator* op, int percent, bool on) override;

    // --- Playback extension.
    int GetExtendDurationValue() const { return m_nExtension & kExtensionMask; }
    bool IsExtendDurationOff() const { return (m_nExtension & kExtensionOff) != 0; }
    // The percentage, with the off bit unless `on`; the measures of the
    // slur's note group play again (the staff's track, when the slur has
    // no group yet).
    void SetExtendDurationValue(int percent, bool on);
    int GetExtensionWord() const { return m_nExtension; }
    bool GetExtraFlag() const { return m_bExtraFlag; }
    void SetExtraFlagDirect(bool flag) { m_bExtraFlag = flag; }

    // --- Shape.
    // Control heights made positive (up) or negative (down).
    void SetDirection(CScoreOperator* op, bool up);
    // Control heights from the difference of the end heights.
    void OptimizeShape(CScoreOperator* op);
    // Ends placed on the first and last stem (below or above), then the
    // shape optimized; nothing without stems.
    void GetPositionFromStems(CScoreOperator* op, bool below);
    // Puts an end marker that shares the last stem's measure right after
    // that stem: recorded through the operator when it records, else moved
    // directly (its measure sorted in either case).
    void FitEndToStems(CScoreOperator* op);
    void SetYPosition(CScoreOperator* op, bool begin, int height);
    int GetYPosition(bool begin) const { return GetPoint(begin ? kBegin : kEnd).y; }
    // The curve sags (the first control lies below the begin).
    bool IsSmile() const { return GetPoint(kFirstControl).y < 0; }

    // --- Stems.
    const std::vector<CStemChunk*>& GetStems() const { return m_stems; }
    int GetNumSpannedStems() const override { return static_cast<int>(m_stems.size()); }
    CStemChunk* GetFirstStem() const { return m_stems.empty() ? nullptr : m_stems.front(); }
    CStemChunk* GetLastStem() const { return m_stems.empty() ? nullptr : m_stems.back(); }
    bool IsFirst(const CVerticalEventChunk* event) const;
    bool IsLast(const CVerticalEventChunk* event) const;
    int GetNumVerticalEvents() const;
    // The stem's side of the link is CStemChunk::AssociateSlur.
    void AssociateStem(CStemChunk* stem);
    void DeassociateStem(CStemChunk* stem);
    void DeassociateAllStems();

private:
    // Heights of stored points without a staff band get the own staff.
    static int WithBand(int height);

    std::vector<CStemChunk*> m_stems;  // not owned
    // Set while the slur goes with its whole grid: its stems leave without
    // its twin group hearing of each.
    bool m_bGoingWithGrid = false;
    int m_nVoice = -1;
    int m_nExtension;
    bool m_bExtraFlag = false;
};

class CSlurChunk : public CArcChunk
{
public:
    // Handle keys of the four points.
    static constexpr int kHandleBeginPoint = 0;
    static constexpr int kHandleFirstControl = 1;
    static constexpr int kHandleSecondControl = 2;
    static constexpr int kHandleEndPoint = 3;
    // A dragged control height keeps at least this distance.
    static constexpr int kMinControlHeight = 256;

    CSlurChunk(uint32_t id, CSlurChunkData* data);

    // One slur is selected as a whole.
    bool IsSelected() const override;
    void Select() override;
    void Unselect() override;
    void RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;
    void CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect) override;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    unsigned GetMainCommand(CStaffRect*) override { return CSlurChunkData::kSlurCommand; }
    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                  unsigned flags) override;
    int GetBasePitchEx() const override { return 0; }

    CSlurChunkData* GetSlur() const;
    // The curve S, C1, C2, E of the whole slur placed for this piece's
    // rectangle; with `clamp` every piece rebuilds the same curve and the
    // controls stay between the ends.
    void CalculateControllPoints(CPoint points[4], const CStaffRect* rect, bool clamp) const;
};

} // namespace qn
