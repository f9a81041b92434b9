// The shared base of the symbols drawn as an editable curve, slurs ('slu-')
// and ties ('tie-'): four points of a cubic Bezier shape, kept as (x, y)
// pairs of signed 32-bit values in the order begin, first control, second
// control, end.  The derived kind gives the points their units and
// reference; the control points start at (1200, -256).  The pieces of both
// kinds derive from CArcChunk, which adds nothing to a spanning piece.
//
// Slurs and ties share the arc base (Score/Spanning/ArcChunkData.h): four
// points of a Bezier shape, saved after the spanning fields and recorded point
// by point before a deletion, so that undo restores the shape. A slur
// (SlurChunkData.h) has markers, takes the stems from its begin to its end
// marker (each stem lists its slurs) and a playback extension word: its pieces
// draw their share of one curve. The end marker sits right after the last
// stem, but only edits put it there, recorded (the editor's placement, a voice
// change, a marker drag, a trim, a measure divide or join through
// CStaff::FitSlurEnds, a stem whose event moves and carries the markers of the
// symbols that end or begin at it); the staff's check at every layout and load
// moves no marker, so that a layout never changes what undo gives back and a
// save loads back to the same bytes. A tie (TieChunkData.h) has no markers:
// its ends are two notes, and a tie and a note always name each other (loading
// links a note only when its record names the tie on the same side; a note
// that goes leaves its ties; a tie that lost a note saves 0 for it and is
// dropped on load). A note's TieWith makes a tie in one undoable step, and
// deleting a note records the deletion of its ties, so undo brings them back.
// A deassociation atom keeps the side its chunk left
// (CLongChunkData::GetAssociationSide; the tie answers 0 or 1), and its undo
// puts the chunk back on that side (AssociateDirect(chunk, side)), so a tie
// that kept only its last note comes back as it was. A tie made or deleted
// first records the pitches its second note and the notes tied on from it play
// where their clef tells none (CNoteChunk::RecordUntoldPitchesTiedOn): the
// chain sounds as another first note until the undo gives them theirs.
//
// Record payload after the spanning symbol's: the four points, each x then
// y (4 bytes each, signed): 32 bytes.  The kinds append their own fields.
//
// The saved points are those GetArcPoint answers and the point atoms
// change: for a slur the points themselves; a tie draws from points it
// computes from the layout and keeps the saved ones apart, so that a save
// depends only on what is saved and undone.
//
// An undoable deletion first records the four saved points as they are, so
// that undo gives the re-created symbol its shape back.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongChunkData.h"

#include <array>
#include <cstdint>

namespace qn {

class CArcChunkData : public CLongChunkData
{
public:
    static constexpr int kPoints = 4;
    static constexpr int kBegin = 0;
    static constexpr int kFirstControl = 1;
    static constexpr int kSecondControl = 2;
    static constexpr int kEnd = 3;
    static constexpr CPoint kDefaultControl{1200, -256};

    CArcChunkData(uint32_t type, uint32_t id);

    const CPoint& GetPoint(int index) const { return m_points[Slot(index)]; }
    void SetPointDirect(int index, const CPoint& point) { m_points[Slot(index)] = point; }
    // Undoable change of one point (consecutive changes of a point join).
    void ChangePoint(CScoreOperator* op, int index, const CPoint& point);

    // The saved points (those the point atoms change).
    bool GetArcPoint(int index, CPoint& point) const override;
    bool SetArcPointDirect(int index, const CPoint& point) override;
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) const override;

    // Records the four points as they are (atoms with a recording
    // operator, direct otherwise); deletes nothing: the kind's removal
    // calls it and then deletes the symbol.
    bool RecordShape(CScoreOperator* op);
    // The lowest and highest of the two end heights and the two control
    // heights (each relative to its end): the hit rectangle's extent.
    void GetHeightRange(int& low, int& high) const;

private:
    static std::size_t Slot(int index) { return static_cast<std::size_t>(index & 3); }

    std::array<CPoint, kPoints> m_points;
};

class CArcChunk : public CLongChunk
{
public:
    CArcChunk(uint32_t id, uint32_t type, CArcChunkData* data) : CLongChunk(id, type, data) {}
};

} // namespace qn
