// Beams.  A beam joins consecutive stems of one voice, also across
// barlines.  Its shared data (`CBeamChunkData`, 'bea-') lives in the staff's
// list of spanning symbols and holds the stems in score order and the two
// end heights of the beam line; one piece (`CBeamChunk`, 'bea~') in every
// measure from the first stem's to the last stem's holds that measure's
// stems and draws the beam there.  Beams have no begin or end markers, and
// pieces are rebuilt from the stems, never saved.
//
// The beam line decides the length of its stems: each stem's beam height is
// set from the line.  Heights are extended pitches (staff pitch x 256, band
// bits included); both ends always lie in one staff band.
//
// A beam (BeamChunk.h) is a spanning symbol without markers, registered with
// the kinds' table from its own file: its shared data ('bea-') sits in the
// staff's list of spanning symbols and keeps the stems in score order with the
// two end heights of its line (both ends always in one staff band): it keeps
// one piece ('bea~') in every measure from its first stem's to its last
// stem's, rebuilt from the stems after every change of them and never saved.
// The line sets each stem's beam height; a stem on the far side of the beam
// reaches through the stack. A stem belongs to one beam at a time: from a file
// it joins only the beam that its own record names (and only once), and rests
// are never beamed. A stem that is destroyed leaves its beam's lists without
// the pieces being rebuilt (its measure may be going too); the next change of
// the beam, or the staff's clean-up, rebuilds them. The end heights change
// through COpBeamPitchEx (Score/Operations/BeamOperations.h), whose changes of
// one end join within an action. A beamed group of appoggiaturas sounds one
// after the other on the main note's beat.
//
// Record payload of 'bea-' (after the spanning symbol's): the stem ids
// (2-byte count, 4 each, in order), the left end (4, signed) and the right
// end (4, signed).
#pragma once

#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongChunkData.h"

#include <cstdint>
#include <vector>

namespace qn {

class CBeamChunk;
class CDurationChunk;
class CMeasure;
class CPasteAssociationsMap;
class CScoreDC;
class CScoreOperator;
class CStaff;

class CBeamChunkData : public CLongChunkData
{
public:
    static constexpr uint32_t kType = 0x6265612D;  // 'bea-'
    static constexpr int kInitialEnd = 0x8801000;
    // The band bits of an end, and the rest of it.
    static constexpr int kBandMask = 0x2F000000;
    static constexpr int kBandFreeMask = static_cast<int>(0xD0FFFFFFu);
    static constexpr unsigned kCaptionBeam = 44016;       // "Beam notes"
    static constexpr unsigned kCaptionDelete = 44040;     // "Delete symbol"

    explicit CBeamChunkData(uint32_t id);
    // Lets go of every stem and removes every piece from its measure.
    ~CBeamChunkData() override;

    // A new empty beam on the staff: through the operator when it records,
    // else directly with the staff's identifier generator.  Null when the
    // staff cannot take it.
    static CBeamChunkData* CreateBeam(CScoreOperator* op, CStaff* staff);

    // Stems.  Only stems and tablature stems are beamed; a stem already in
    // another beam is refused (it leaves that beam first).
    bool AssociateDirect(CChunk* stem) override;
    bool DeassociateDirect(CChunk* stem) override;
    // A stem's place in the list, and a stem put back at a place: the
    // stems are kept in score order, and stems of one moment (two voices
    // beamed together) keep the order they had, so that an undo of their
    // removal gives the beam back as it was.
    int GetAssociationSide(const CChunk* stem) const override;
    bool AssociateDirect(CChunk* stem, int place) override;
    // A stem that goes: it leaves the lists without the pieces being
    // rebuilt (its measure may be going too).
    void ForgetStem(CDurationChunk* stem);
    void Associate(CScoreOperator* op, CDurationChunk* stem);
    void Deassociate(CScoreOperator* op, CDurationChunk* stem);
    static bool CanBeBeamed(const CDurationChunk* chunk);

    const std::vector<CDurationChunk*>& GetStems() const { return m_stems; }
    int GetNumStems() const { return static_cast<int>(m_stems.size()); }
    CDurationChunk* GetFirstStem() const { return m_stems.empty() ? nullptr : m_stems.front(); }
    CDurationChunk* GetLastStem() const { return m_stems.empty() ? nullptr : m_stems.back(); }
    CDurationChunk* GetNextStem(const CDurationChunk* stem) const;
    CDurationChunk* GetPrevStem(const CDurationChunk* stem) const;
    bool IsFirstStem(const CDurationChunk* stem) const;
    bool IsLastStem(const CDurationChunk* stem) const;
    bool IsSecondStem(const CDurationChunk* stem) const;
    bool IsSecondLastStem(const CDurationChunk* stem) const;
    bool IsGrace() const;
    // Below the notes: the first stem points down.
    bool IsInverted() const;
    int GetVoice() const override;
    bool IsHidden() const override;
    bool IsCrossMeasureBeam() const;
    bool IsTabulatureBeam() const;
    bool IsUsefull() const override;
    // A beam is whole with more than one stem.
    bool IsComplete() const override { return m_stems.size() > 1; }

    // Pieces (the spanning symbol's list, each a CBeamChunk).
    CBeamChunk* GetPiece(int index) const;
    bool IsFirst(const CBeamChunk* piece) const;
    bool IsLast(const CBeamChunk* piece) const;
    // The last stem of the nearest earlier piece with stems, the first stem
    // of the nearest later one.
    CDurationChunk* GetPrevStem(const CBeamChunk* piece) const;
    CDurationChunk* GetNextStem(const CBeamChunk* piece) const;

    // Keeps the stems in score order (system, then position).
    void SortStems();
    // One piece per measure from the first stem's to the last stem's, then
    // the stems handed to them and the line recalculated.
    void CheckMeasures() override;
    void AssociateStemsInMeasures();
    // Piece extents, the stems' heights from the line, the drawing data.
    void RecalculateSelf() override;
    void CalculateDrawingData();
    // The line from the stems' own ends, clear of every note, recorded.
    void GetPitchesFromStems(CScoreOperator* op);
    // Mirrors the line about the chords (and turns up stems down).
    void Flip(CScoreOperator* op);

    int GetLeftPitchEx() const { return m_nLeftPitchEx; }
    int GetRightPitchEx() const { return m_nRightPitchEx; }
    // The beam's length summed over its pieces, at least 1 (-1 before the
    // first recalculation).
    int GetTotalWidth() const { return m_nTotalWidth; }
    int GetNaturalEndDifference() const { return m_nNaturalEndDifference; }
    int GetFirstNaturalEnd() const { return m_nFirstNaturalEnd; }
    void SetLeftPitchEx(CScoreOperator* op, int pitchEx);
    void SetRightPitchEx(CScoreOperator* op, int pitchEx);
    // Store one end and give the other the new end's band; no
    // recalculation.
    void SetLeftPitchExDirect(int pitchEx);
    void SetRightPitchExDirect(int pitchEx);

    void SetWholeBeamInversion(CScoreOperator* op, bool down);
    void ChangeStemVoices(CScoreOperator* op, int voice);
    void ChangeStemPermanentVoices(CScoreOperator* op, int voice);
    // Moves the stems after (before) the stem into a new beam; nothing on
    // the last (first) stem.
    void BreakBeamAfterStem(CScoreOperator* op, CDurationChunk* stem);
    void BreakBeamBeforeStem(CScoreOperator* op, CDurationChunk* stem);
    // Takes every stem of the other beam, which is then removed.
    void JoinBeamWith(CScoreOperator* op, CBeamChunkData* other);
    using CLongChunkData::Remove;
    // Undoable removal: the ends are recorded first so that undo restores
    // them, every stem leaves, the data is deleted.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    void CorrectStaffAttachment(CScoreOperator* op) override;
    bool IsToCopy() const override;
    void PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int, int) override;

    CLongChunk* CreatePiece(uint32_t id) override;
    bool HasMarkers() const override { return false; }
    unsigned GetRemoveCaption() const override { return kCaptionDelete; }

    void Load(CENFLoader& loader) override;
    void ConnectSelfTo(CScoreObject* object) override;
    void OnFinishLoading() override;
    void SaveContents(CENFSaver& saver, bool copyMode) const override;

    // A mark kept in memory only (never saved): non-zero keeps a beam of
    // one stem when the staff drops single-stem beams.
    int GetNoRemovalMarker() const { return m_nNoRemovalMarker; }
    void SetNoRemovalMarkerDirect(int marker) { m_nNoRemovalMarker = marker; }

private:
    // Pending row of the stem ids read from the file.
    static constexpr std::size_t kStemRow = 2;

    void MoveStemTo(CScoreOperator* op, CDurationChunk* stem, CBeamChunkData* target);

    std::vector<CDurationChunk*> m_stems;  // not owned
    // The place the stem being attached takes in the list (-1: after the
    // stems of its moment).
    int m_nComingPlace = -1;
    int m_nTotalWidth = -1;
    int m_nNaturalEndDifference = 0;
    int m_nFirstNaturalEnd = 0;
    int m_nLeftPitchEx = kInitialEnd;
    int m_nRightPitchEx = kInitialEnd;
    int m_nNoRemovalMarker = 0;
};

class CBeamChunk : public CLongChunk
{
public:
    static constexpr uint32_t kType = 0x6265617E;  // 'bea~'
    // Handle kinds of the two ends.
    static constexpr int kHandleLeftEnd = 0;
    static constexpr int kHandleRightEnd = 1;
    // Drawing flag of a tablature beam.
    static constexpr unsigned kDrawTabulatureBeams = 0x08;

    // What the piece draws at one stem (and at the neighbours before and
    // after it): x relative to the measure, the beams joining the left and
    // the right neighbour, the stem's own count, and whether its partial
    // beam points left.
    struct DrawingRecord
    {
        int x = 0;
        int left = 0;
        int right = 0;
        int own = 0;
        bool partialLeft = false;
    };

    CBeamChunk(uint32_t id, CBeamChunkData* data);
    // Forgets its stems and leaves its data's piece list.
    ~CBeamChunk() override;

    CBeamChunkData* GetBeamData() const;

    void AssociateStem(CDurationChunk* stem);
    void UnassociateStem(CDurationChunk* stem);
    void UnassociateAllStems();
    const std::vector<CDurationChunk*>& GetStems() const { return m_stems; }
    CDurationChunk* GetFirstStem() const { return m_stems.empty() ? nullptr : m_stems.front(); }
    CDurationChunk* GetLastStem() const { return m_stems.empty() ? nullptr : m_stems.back(); }

    // Each stem's beam height from the line at its place along the beam.
    void CorrectStemsHeights();
    void CalculateDrawingData(const CDurationChunk* prevLast, const CDurationChunk* nextFirst);
    const std::vector<DrawingRecord>& GetDrawingRecords() const { return m_records; }

    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    // One rectangle over the piece, 12 to 14 steps above the bottom line.
    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                  unsigned flags) override;
    // The left end's handle on the first piece, the right end's on the
    // last; none for a tablature beam.
    void CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect) override;
    void RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;
    int GetBasePitchEx() const override { return 0; }

private:
    std::vector<CDurationChunk*> m_stems;  // not owned
    std::vector<DrawingRecord> m_records;
};

} // namespace qn
