// The base of every symbol of a score (a note head, a stem, a clef, a slur
// piece, a text, ...): a score object that knows its hit rectangles and
// edit handles on the laid-out page, its hidden flag, and the interface
// that layout, drawing, editing and the score file call on any chunk.
//
// Rectangles and handles live in pools (CRectManager) that the layout owns;
// the chunk keeps only their indexes and the pool they belong to.
//
// Saving writes one record: StartObject(type, id), SaveContents (each class
// writes its base class's payload first), FinishObject, and then the records
// of what the chunk owns (SaveSubChunks).  Loading runs Load with the reader
// at the payload: each class reads its base class's fields first; other
// objects' identifiers wait in the pending rows (PrepareLoadData shapes them)
// until ConnectSelfTo is offered the loaded objects.
#pragma once

#include "Mac/MacMFC/Core/CompactList.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/ScoreObject.h"

#include <cstdint>
#include <vector>

namespace qn {

class CENFSaver;
class CENFStaff;
class CScoreDC;
class CScoreOperator;

// Four-character type codes, first character in the most significant byte.
constexpr uint32_t ChunkCode(const char (&text)[5])
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(text[3]));
}

class CChunk : public CScoreObject
{
public:
    CChunk(uint32_t type, uint32_t id);
    // Releases every rectangle and handle it still holds back to its pool.
    ~CChunk() override;

    virtual bool IsHidden() const { return m_bHidden; }
    virtual void SetHiddenDirect(bool hidden) { m_bHidden = hidden; }
    // The identifier that stands for the chunk (its own).
    virtual uint32_t GetImportantID() const { return GetID(); }

    // Edit handles.
    virtual void AddEditShapePoint(CEditShapePointPool* pool, int index);
    // Forgets the handle; with `release` its pool entry is freed.
    virtual void RemoveEditShapePoint(int index, bool release);
    // A dragged handle moved to (x, pitchEx).
    virtual void RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op);
    // Adds the chunk's handles for the rectangle, their indexes to the list.
    virtual void CreateEditShapePoints(CEditShapePointPool* pool, std::vector<int>& list, CStaffRect* rect);

    virtual void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) = 0;
    // Deletes the chunk, or the part of it under the rectangle; false when
    // nothing was deleted.
    virtual bool Remove(CScoreOperator* op, CStaffRect* rect);

    // Hit rectangles.  RemoveRect of an index the chunk does not hold
    // changes nothing; otherwise the pool entry leaves the chunk and, with
    // `release`, is freed.  RemoveAllRects forgets the indexes and frees
    // nothing (entries that still name the chunk forget it).
    virtual void RemoveRect(int index, bool release);
    virtual void RemoveAllRects();
    virtual void AddRect(CStaffRectPool* pool, int index);
    // A chunk none of whose rectangles is left lets go of the list's room
    // and pool, as a chunk never given any holds none (its page's
    // rectangles were left to their first use, which adds them again).
    void ReleaseRectRoomIfEmpty();

    virtual void ChangeVoice(CScoreOperator* op, int voice);
    // False for a chunk that lacks what it needs (a stem without notes).
    virtual bool IsComplete() const { return true; }
    virtual int GetVoice() const { return -1; }
    // The sub-object with the identifier (a vertical event's stems and
    // rests, a stem's note heads), or null.
    virtual CChunk* FindSubChunkByID(uint32_t) const { return nullptr; }

    // The editor's modes and options that IsOperationRealizable is asked
    // under: insertion, deletion, selection (of one, of all), insertion of
    // any symbol, and the option that accepts every chunk.
    static constexpr unsigned kModeInsert = 0x10;
    static constexpr unsigned kModeDelete = 0x40;
    static constexpr unsigned kModeSelect = 0x100;
    static constexpr unsigned kModeInsertAny = 0x10000;
    static constexpr unsigned kModeSelectAll = 0x100000;
    static constexpr unsigned kOptionAny = 0x1;
    // The answer of a symbol with one palette command of its own: any
    // chunk option or selection; deletion with no command or its own;
    // insertion of its own; insertion of anything with no command.
    static bool AcceptsOwnTool(unsigned mode, unsigned command, unsigned flags, unsigned ownCommand);

    // Whether a palette command applies to the chunk under the rectangle in
    // the editor's mode (insertion 0x10, deletion 0x40, ...).
    virtual bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags);
    // The palette command that stands for the chunk under the rectangle.
    virtual unsigned GetMainCommand(CStaffRect* rect) = 0;
    virtual unsigned GetSubCommand1(CStaffRect*) { return 0; }
    virtual unsigned GetSubCommand2(CStaffRect*) { return 0; }
    virtual unsigned GetSubCommand3(CStaffRect*) { return 0; }
    virtual unsigned GetSubCommand4(CStaffRect*) { return 0; }
    virtual bool IsSimpleSymbol() const { return false; }
    virtual bool IsMeasureChunk() const { return false; }

    // The record, then the records of what the chunk owns.  The flag is
    // handed on unchanged (the clipboard's copy mode).
    virtual void Save(CENFSaver& saver, bool copyMode);
    virtual void SaveSubChunks(CENFSaver&, bool) {}
    // Shapes the pending rows: three.
    virtual void PrepareLoadData();
    virtual bool IsSelectedForCopy() { return IsSelected(); }
    // True for the begin and end markers of spanning symbols.
    virtual bool IsLongChunkEnd() const { return false; }
    // The class's payload (the chunk's own is empty).
    virtual void SaveContents(CENFSaver&, bool) {}

    void Load(CENFLoader& loader) override;

    // Draws every rectangle on its staff line (bit 8 of the flags set when
    // `staff` is null or the rectangle's line); the current staff comes back.
    void DrawAll(CScoreDC* dc, CENFStaff* staff, unsigned flags, bool drawAll);
    // Draws only the rectangles on `staff`, with `current` as current line.
    void DrawAllOnStaff(CENFStaff* staff, CScoreDC* dc, CENFStaff* current, unsigned flags, bool drawAll);
    // The first rectangle, or null.
    CStaffRect* GetSingleStaffRect() const;
    // The first rectangle on the staff line (any line for null), or null.
    CStaffRect* GetRectForStaff(const CENFStaff* staff) const;
    CStaffRect* GetRect(int index) const;

    const CCompactList<int, CStaffRectPool>& GetRects() const { return m_rects; }
    const CCompactList<int, CEditShapePointPool>& GetEditShapePoints() const { return m_editShapePoints; }
    CStaffRectPool* GetRectPool() const { return m_rects.tag(); }
    CEditShapePointPool* GetEditShapePointPool() const { return m_editShapePoints.tag(); }

    static constexpr unsigned kDrawOnOwnStaff = 0x100;

private:
    bool m_bHidden = false;  // first: it fills the room the base leaves at its end
    // The indices of the chunk's rectangles and edit handles in their pools,
    // each list's pool held in its block (most chunks of a long score have
    // none made).
    CCompactList<int, CStaffRectPool> m_rects;
    CCompactList<int, CEditShapePointPool> m_editShapePoints;
};

} // namespace qn
