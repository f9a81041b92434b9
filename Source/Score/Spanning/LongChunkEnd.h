// A marker of a spanning symbol: the invisible measure chunk ('xxx[' begin,
// 'xxx]' end) at the logical position where the symbol begins or ends.  It
// and its data name each other; a marker that goes unlinks itself.
//
// A paste looks each marker's measure up in the paste map with its unreduced
// source position; the map's later entry of a measure (the next measure, for a
// paste at an offset) takes one measure off the shifted position, and the
// marker walks on only while the position lies beyond its measure. A marker
// that finds no measure is not placed, and then nothing is created.
//
// Record: the measure chunk's fields (measure id, logical position), then
// the owner id (u32, 0 when unlinked).
#pragma once

#include "Score/Chunks/MeasureChunk.h"

#include <cstdint>

namespace qn {

class CENFStaff;
class CLongChunkData;

class CLongChunkEnd : public CMeasureChunk
{
public:
    CLongChunkEnd(uint32_t id, uint32_t type);
    // Unlinks itself from its owner.
    ~CLongChunkEnd() override;

    bool IsLongChunkEnd() const override { return true; }

protected:
    void OnMeasureChanged() override;

public:
    // Marks the marker and, when it differs, the owner (which marks both).
    void ToCopy(bool toCopy) override;
    void Load(CENFLoader& loader) override;
    // The owner: a data of the own kind whose id is the owner id and which
    // names this marker at the same end; other objects go to the base.
    void ConnectSelfTo(CScoreObject* object) override;
    // After loading, a marker without an owner, or whose owner is not
    // useful (and goes as well), removes itself.
    bool RemoveSelfIfInvalid(CScoreObjectList* removed) override;
    // Never drawn, no hit rectangle.
    void Draw(CScoreDC*, CStaffRect*, unsigned, bool) override {}
    void CalculateChunkRectangles(CStaffRectPool*, int, int, std::vector<int>&, unsigned) override {}
    unsigned GetMainCommand(CStaffRect*) override { return 0; }
    // Deletes the whole symbol; false without owner.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // The owner's voice; -1 without one.
    int GetVoice() const override;
    // Measure-chunk rows, then row 1 with one entry (the owner id).
    void PrepareLoadData() override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    // Marks the marker when the owner's voice is one of the voices.
    void ToCopyVoices(const int* voices, int count, bool);

    CLongChunkData* GetOwner() const { return m_pOwner; }
    // Only the data's linking calls this.
    void SetOwnerDirect(CLongChunkData* owner) { m_pOwner = owner; }
    bool IsLeftEnd() const;
    bool IsRightEnd() const;
    bool IsBeginCode() const;
    // The owner id while loading (row 1).
    void SetLongChunkDataID(uint32_t id);
    uint32_t GetLongChunkDataID_Load() const;

    // Moves the marker to a logical position of its measure, possibly into
    // the previous or next measure of the staff (never across the staff
    // line's first or last measure); the begin never passes the end (a
    // move beyond the other marker stops one unit short of it).
    void Move(CENFStaff* staffLine, int position, CScoreOperator* op);
    // The same from an x relative to the staff line's origin, then the
    // owner rebuilds its pieces.
    void MoveToScreenPos(int x, CENFStaff* staffLine, CScoreOperator* op);

private:
    CLongChunkData* m_pOwner = nullptr;
};

} // namespace qn
