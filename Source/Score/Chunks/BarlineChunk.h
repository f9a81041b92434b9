// The barline between two systems of a part: the end barline of the system
// before it and the begin barline of the system after it (one of the two
// is missing at the ends of the part).  It carries the number of the bar
// that begins at it.  A barline linked to no system any more destroys
// itself.
//
// A barline that leaves its last system while the caller passes a removal list
// goes on that list and is freed only when the list goes
// (CScoreObjectList::AddRemoved), so the caller may still read it.
//
// The barline chunk draws itself once per laid-out line (Draw,
// BarlineDrawing.cpp): asked for the line's last staff, it makes the line's
// first staff current, moves the current x to its rectangle's anchor (pushed
// and popped), and calls CScoreDC::DrawBarline, DrawBarlineNumber (the number
// GetShownNumber gives) and DrawBarlineAltRepeat; what a rectangle draws (line
// start, line end, the repeat sign after a new line's clef and key) is
// CBarlineChunk::GetDrawnBarline. Drawing everything draws it on every staff,
// with its jumps.
//
// Record 'brln' (numbers big-endian): type, left system id, right system
// id, part id (4 each), the jump ids (2-byte count, 4 each), the ending
// mask (4), ending end (1), repeat count (1, from version 518; 2 before),
// break mode (1), hidden (1); the records of its jumps follow it.  The
// systems link a loaded barline to themselves, each only on the side the
// barline's record names; the barline takes the jumps its record lists that
// name it in turn, each once.  The barline owns its jumps.
#pragma once

#include "Score/Chunks/Chunk.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qn {

class CJumpChunk;
class CPart;
class CPasteAssociationsMap;
class CScoreObjectList;
struct ClipboardData;
class CSystem;

enum BarlineType
{
    kBarlineNone = 0,
    kBarlineSingle = 1,
    kBarlineDouble = 2,
    kBarlineFinal = 3,
    kBarlineBeginRepeat = 4,
    kBarlineEndRepeat = 5,
    kBarlineDoubleRepeat = 6,
    kBarlineBeginRepeatAfterDouble = 7,
    kBarlineBeginRepeatAfterFinal = 8
};

// Whether the value names one of the barline types above.
constexpr bool IsBarlineType(int type)
{
    return type >= kBarlineNone && type <= kBarlineBeginRepeatAfterFinal;
}

enum BarlineParamType
{
    kBarlineParamType = 0,
    kBarlineParamHidden = 1,
    kBarlineParamBreak = 2,
    kBarlineParamRepeatCount = 3
};

class CBarlineChunk : public CChunk
{
public:
    static constexpr uint32_t kType = 0x62726C6E;  // 'brln'

    // Attached to no system.
    CBarlineChunk(uint32_t id, CPart* part, int type);
    // As the score-file reader makes it: no part, type single.
    explicit CBarlineChunk(uint32_t id) : CBarlineChunk(id, nullptr, kBarlineSingle) {}
    // Destroys its jumps.
    ~CBarlineChunk() override;

    CPart* GetPart() const { return m_pPart; }
    int GetBarlineType() const { return m_nType; }
    int GetNumber() const { return m_nNumber; }
    void SetNumber(int number) { m_nNumber = number; }
    CSystem* GetSystemBefore() const { return m_pSystemBefore; }
    CSystem* GetSystemAfter() const { return m_pSystemAfter; }
    uint32_t GetAltRepeatNum() const { return m_nEndingMask; }
    bool GetAltRepeatEnd() const { return m_bEndingEnd; }

    // Parameters by BarlineParamType; any other value reads 0 and sets
    // nothing.
    int GetProperty(int param) const;
    void SetPropertyDirect(int param, int value);
    // Undoable (directly without a recording operator).
    void SetProperty(CScoreOperator* op, int param, int value);

    // Alternative endings: the set that begins here (bit i: ending i+1) and
    // whether one ends here.  The undoable setters then derive the type.
    void SetAltRepeatNumDirect(uint32_t mask) { m_nEndingMask = mask; }
    void SetAltRepeatEndDirect(bool end) { m_bEndingEnd = end; }
    void SetAltRepeatNum(CScoreOperator* op, uint32_t mask);
    void SetAltRepeatEnd(CScoreOperator* op, bool end);
    // The type the ending fields call for: unchanged without endings, a
    // single line where endings only begin, an end repeat where one ends
    // and others begin, a final line (from a single or double one) where
    // one only ends.
    static int GetAltBarlineType(int type, uint32_t mask, bool end);
    void SetupAltBarlineType(CScoreOperator* op);
    // For a barline where an ending ends: the mask of the barline where it
    // began (0 when none), walking left; a barline that ends an ending
    // stops the walk first.
    uint32_t GetAltRepeatEndNum(CBarlineChunk** begin) const;
    // For a barline where endings begin: the barline where they end, or
    // null; a barline where other endings begin stops the walk first.
    CBarlineChunk* FindAltRepeatEnd() const;
    // Takes over another barline's data when two systems are joined: the
    // union of the endings, the larger repeat count, an ending end of
    // either, and the other's jumps; type and break mode stay.
    void AddDataFromBarline(const CBarlineChunk* other);
    // Gives the target this barline's type, ending end and endings (each
    // recorded, the type derived again after the ending fields) and a copy
    // of every jump; repeat count, break mode, visibility and number stay
    // the target's.
    void PasteCopyOfSelfToBarlineChunk(CBarlineChunk* target, CScoreOperator* op, CPasteAssociationsMap* map,
                                       const ClipboardData* options);

    // Drawing decisions.  The text of an ending bracket: " n." for every
    // ending that begins here, in order.
    static std::string GetEndingText(uint32_t mask);
    // The type drawn at the end of a line (4, 6, 7, 8 as 1, 5, 2, 3) and at
    // the start of one (2 to 8 as a single line).
    static int GetDrawnType(int type, bool atLineStart, bool atLineEnd);
    // Whether the begin-repeat sign is drawn again after the clef and key
    // of a new line.
    static bool HasLineStartRepeat(int type);
    // The measure number shown at the barline, 0 for none: never at the
    // line-start repeat, at the part's first barline only when the first
    // measure is numbered (property 8241), by the mode of property 8243 (0
    // none, 1 at line starts, 2 at every barline but a line's last), never
    // a number below 1 nor where endings begin.
    int GetShownNumber(bool numberFirst, int mode, bool firstInLine, bool lastInLine, bool lineStartRepeat) const;
    // The same with the document's properties (defaults: on, 2).
    int GetShownNumber(bool firstInLine, bool lastInLine, bool lineStartRepeat) const;
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    // Deletes the barline between two systems as an edit: its jumps and
    // endings go, the system after it is joined into the one before
    // (`keepPositions` keeps the chunks' logical positions), which takes
    // both widths, and is removed with the barline.  False, with nothing
    // changed, when a system is missing on either side.
    bool Remove(CScoreOperator* op, bool keepPositions, CStaffRect* rect);
    using CChunk::Remove;
    // Before the barline goes with a system: its jumps and endings go and
    // its repeat count becomes a new barline's; with a recording operator
    // its type, visibility and break mode too, since undo re-creates the
    // barline as a new one and undoing these steps gives its values back.
    void PrepareRemoval(CScoreOperator* op);

    // Makes the barline the system's begin (true) or end barline, releasing
    // the barline the system had on that side, and records the system as
    // the one after (begin) or before (end) it.
    void InsertSelfToSystem(CSystem* system, bool asBegin);
    // Clears the link to the system (the system's own pointer is the
    // caller's).  Linked to neither system, the barline is destroyed: at
    // once without a removed list, with one when the list goes (it is
    // appended to it and stays readable while the caller processes it).
    void RemoveSelfFromSystem(CSystem* system, CScoreObjectList* removed);

    // Drawn once per laid-out line, when asked for the line's last staff
    // (or on every staff when drawing everything, then with its jumps on
    // that staff): from the line's first staff at the rectangle's x, in the
    // colour of the state flags, the barline as GetDrawnBarline says, its
    // shown measure number and its ending bracket (BarlineDrawing.cpp).
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    // 16456 "Barline", 16457 double, 16458 final, 16459 left repeat (also
    // 7 and 8), 16460 right repeat, 16461 double repeat.
    unsigned GetMainCommand(CStaffRect*) override;

    void PrepareLoadData() override;
    void Load(CENFLoader& loader) override;
    void ConnectSelfTo(CScoreObject* object) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    // The left (true) or right system id while loading.
    uint32_t GetSystemID_Load(bool left) const;
    // For importers: the record's part and the systems on both sides; a
    // system id of 0 keeps the one already given.
    void SetConnectionData(uint32_t partId, uint32_t leftSystemId, uint32_t rightSystemId);
    // For importers: a jump the record lists.
    void AddJumpSymbolId(uint32_t id);

    // Jump symbols, in the order they were attached.  Add and remove keep
    // the list only (the jump keeps its barline itself).
    void AddJumpSymbol(CJumpChunk* jump);
    // At the index of the list (appended past the end or for -1).
    void InsertJumpSymbol(CJumpChunk* jump, int index);
    void RemoveJumpSymbol(CJumpChunk* jump);
    // The jump's index in the list, -1 when not there.
    int GetJumpIndex(const CJumpChunk* jump) const;
    CJumpChunk* GetJumpById(uint32_t id) const;
    // Null past the end.
    CJumpChunk* GetJumpSymbol(int index) const;
    int GetJumpCount() const { return static_cast<int>(m_jumps.size()); }
    // Removes every jump through its own undoable removal.
    void RemoveJumpSymbols(CScoreOperator* op);
    // The jumps' hit rectangles for the barline at x.
    void CalculateJumpsRectangles(CStaffRectPool* pool, int x, std::vector<int>& list, int lineDistance,
                                  bool lineStart, bool lineEnd);
    // While loading: takes the jump when its record names this barline and
    // this barline's record lists it, and it has no barline yet.
    void ConnectJump(CJumpChunk* jump);
    // The jumps' records after the barline's.
    void SaveSubChunks(CENFSaver& saver, bool copyMode) override;
    // The jumps, then the barline.
    void AddToList(CScoreObjectList& list) override;

    // Merging recognized pages: the barline passes to the part that takes
    // over its system.
    void SetPartDirect(CPart* part) { m_pPart = part; }

    // Drawing on a laid-out line.
    // What one hit rectangle of a barline draws, from the rectangle's flags
    // (line start, line end, the repeat sign after a new line's clef and
    // key): the type (a begin repeat for that sign), whether it counts as
    // first or last in its line (the sign is neither), the endings that
    // begin (none at a line start of a repeat barline: its sign draws them)
    // and whether the bracket of an ending closes (not at a line start).
    struct DrawnBarline
    {
        int type;
        bool first;
        bool last;
        bool lineStartRepeat;
        uint32_t endingMask;
        bool closeEnding;
    };
    static DrawnBarline GetDrawnBarline(unsigned rectFlags, int type, uint32_t endingMask, bool endingEnd);

    // Jump kinds attached (BarlineJumpKinds.cpp).
    // A jump of the kind (RepeatType) is attached.
    bool HasJumpSymbol(int kind) const;
    // Sets flags[kind] for every kind of jump attached (flags holds an
    // entry for every RepeatType, up to kDalSegno); kinds outside the
    // enumeration are left out.
    void AddJumpSymbolTypes(bool* flags) const;

private:
    friend class CSystem;

    CPart* m_pPart;
    int m_nType;
    int m_nNumber = 0;
    unsigned m_nEndingMask = 0;
    bool m_bEndingEnd = false;
    static constexpr int kNewRepeatCount = 2;

    int m_nRepeatCount = kNewRepeatCount;
    int m_nBreakMode = 0;
    CSystem* m_pSystemBefore = nullptr;
    CSystem* m_pSystemAfter = nullptr;
    std::vector<CJumpChunk*> m_jumps;  // owned
};

} // namespace qn
