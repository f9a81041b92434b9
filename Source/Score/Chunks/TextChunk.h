// Free texts and rehearsal marks: lines of text in one of the score's text
// styles, anchored at a logical position of a measure and a base pitch, and
// drawn in the style's font and colour.  A rehearsal mark is a text whose
// style is always the rehearsal-mark style (5).
//
// Free texts and rehearsal marks (qn::CTextChunk, qn::CRehearsalChunk,
// TextChunk.h) hold their lines and style as one value, qn::CTextData
// (TextData.h), which the text editor edits (line and column indexes outside
// the text change nothing) and which qn::COpTextChangeData
// (Score/Operations/TextOperations.h) records whole. A rehearsal mark always
// has the rehearsal-mark style (5). A text is drawn in its style's colour,
// style 0's for an index outside the table.
//
// Record 'text' (numbers big-endian), after the simple-position chunk's
// payload (measure id, logical position, base pitch, hidden from version
// 582): the text block of CTextData (style (2), line count (2), lines).
// Files of version 585 and older had no rehearsal-mark style: a style above
// 4 read from them moves up by one.
//
// Record 'fing': from version 586 the text's payload and the hidden flag
// once more (1).  Older files hold the simple-position payload, a number n
// (2) and the hidden flag (1): the mark reads the character '1' + n.
#pragma once

#include "Score/Chunks/MeasureSimplePosChunk.h"
#include "Score/Chunks/TextData.h"

namespace qn {

class CDC;
class CETextStyleMgr;

class CTextChunk : public CMeasureSimplePosChunk
{
public:
    static constexpr uint32_t kType = 0x74657874;     // 'text'
    static constexpr unsigned kCommand = 16529;       // "Text"
    static constexpr unsigned kCaptionChange = 44126;  // "Change text"
    static constexpr unsigned kCaptionDelete = 44127;  // "Delete text"
    static constexpr int kDefaultBasePitch = 0x8801000;
    // The colour-state bit of a text drawn in its style's colour.
    static constexpr unsigned kStyleColour = 0x40;

    explicit CTextChunk(uint32_t id) : CTextChunk(id, kType) {}

    // A new text at the position of the measure: the chunk, or null.
    static CTextChunk* Create(CScoreOperator* op, CMeasure* measure, int position);

    const CTextData& GetData() const { return m_data; }
    // Undoable as "Change text"; directly without a recording operator.
    void SetData(CScoreOperator* op, const CTextData& data);
    // The lines and the style, unrecorded.
    virtual void SetDataDirect(const CTextData& data);
    // A copy of the data in another style, when it differs.
    void SetTextStyle(CScoreOperator* op, int style);
    // A text in the style falls back to style 0.
    void RemoveTextStyle(CScoreOperator* op, int style);

    // Width and height of the laid-out text at zoom 100 (-1 until set).
    void RecalculateSize(CDC* dc);
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // Set while the editor's text editor is open on the chunk, which is
    // then not drawn.
    bool IsEditing() const { return m_bEditing; }
    void SetEditing(bool editing) { m_bEditing = editing; }

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    // In the style's colour (style 0's for a style outside the table).
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    // "Delete text": the lines are recorded first, so that undo brings them
    // back.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    unsigned GetMainCommand(CStaffRect*) override { return kCommand; }
    // One rectangle from the position's x, the laid-out width to the right
    // and the height down from the base pitch; the third argument is the
    // staff line's line distance.
    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int lineDistance, std::vector<int>& list,
                                  unsigned flags) override;
    // A copy at the own position plus the offset, its style translated
    // through the paste's style map and entered among the used styles.
    CMeasureChunk* PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op, CPasteAssociationsMap* associations,
                                   const ClipboardData* clipboard, int offset) override;

    // The score's text styles, or null for a text outside a score.
    const CETextStyleMgr* GetTextStyles() const;

protected:
    CTextChunk(uint32_t id, uint32_t type);
    // A new chunk of the type through the measure-chunk insertion.
    static CTextChunk* CreateOfType(CScoreOperator* op, CMeasure* measure, uint32_t type, int position);
    CTextData& Data() { return m_data; }

private:
    CTextData m_data;
    int m_nWidth = -1;
    int m_nHeight = -1;
    bool m_bEditing = false;
};

class CRehearsalChunk : public CTextChunk
{
public:
    static constexpr uint32_t kType = 0x66696E67;  // 'fing'
    static constexpr unsigned kCommand = 16577;    // "Rehearsal marks"
    static constexpr int kStyle = 5;

    // An empty mark, filled by loading.
    explicit CRehearsalChunk(uint32_t id);
    // The mark '1' + n.
    CRehearsalChunk(uint32_t id, int n);

    static CRehearsalChunk* Create(CScoreOperator* op, CMeasure* measure, int position);
    // The text of the mark numbered n as old files store it: the character
    // '1' + n while that is a printable character, else the decimal n + 1.
    static CString NumberText(int n);

    // The lines; the style stays the rehearsal-mark style.
    void SetDataDirect(const CTextData& data) override;
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;
    unsigned GetMainCommand(CStaffRect*) override { return kCommand; }
};

} // namespace qn
