// What the editor has selected, in three lists kept apart: the hit
// rectangles found under the rubber band, the symbols (chunks) gathered
// from them and the measures selected as a whole; with the band that
// produced it and the device rectangle whose picture the copy command
// takes.  The selection owns nothing it lists: the rectangles belong to
// the layout, the chunks and measures to the score, so a selection is
// built again whenever the layout is.  Lists keep the order things were
// added in; a copy copies the lists and the band pointer.  A symbol or
// measure leaves every selection as it is destroyed (an undo or redo takes
// away what its step made), so the lists name only live objects; what
// finds the chunks and measures that left so can be kept for the
// selection's owner, which selects them again when a history step gives
// them back.
//
// The selection (qn::CSelection, Selection.h) keeps three lists in insertion
// order that it does not own: hit rectangles, chunks and whole measures, with
// the band that produced it and the bitmap rectangle of the copy command (the
// band's device corners, not normalised). Clear empties the rectangles only:
// GetChunks gathers the chunks of the rectangles the palettes' active tool
// acts on (a symbol with two rectangles is listed twice),
// GetMeasuresFromChunks the measures of measure chunks and stems (once each;
// none found keeps the old list); SelectMeasuresRange widens the measures to
// the full block of staves and systems they span, staff by staff, skipping
// slots without a measure (ossia, short staves); a chunk or measure that is
// destroyed leaves every selection; the context keeps what finds it again
// (CSelection::RecallOf: its identifier, or a spanning symbol's piece by the
// symbol's identifier and its measure's, since the symbol builds its pieces
// anew) and, after an undo or redo, selects the chunks and the measures
// selected as a whole the step gave back (CScoreContext::FollowHistorySteps).
// A Delete or Cut also unselects the measures it empties but leaves (the last
// system of a score it empties, a measure it hides), and the commands that
// act on the selection and clear it (beams, voices, stems, alignment) every
// measure: the context keeps them with the step
// (KeepMeasuresTheEditUnselected), its undo selects them again and its redo
// unselects them as the edit did; Highlight goes through the
// context's Hilight; Substract, the common voice (-2 no chunks, -1 mixed) and
// the first and last measure positions and numbers answer their sentinels when
// nothing qualifies. RemoveStaffRect takes the rectangle out (the staves' pass
// takes out what the band no longer meets). The band (qn::CSelectionRect,
// SelectionRect.h) holds begin, end and previous end, inversion and zoom size
// (more than 40 device pixels one way), and gives each drawing step's
// rectangles (GetDrawRects: nothing to erase on the first step, the clip moved
// by the scroll since the step before).
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Score/Editor/SelectionRect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qn {

class CChunk;
class CEMFPalettes;
class CMeasure;
class CScoreContext;
class CScoreObject;
class CStaffRect;
class CSystemManager;

class CSelection
{
public:
    // The voice queries' answers when there is no common voice.
    static constexpr int kMixedVoices = -1;
    static constexpr int kNoChunks = -2;

    CSelection();
    CSelection(const CSelection& other);
    CSelection& operator=(const CSelection& other);
    ~CSelection();

    // What finds a destroyed chunk again once a history step makes it anew:
    // its identifier; for a piece of a spanning symbol, which the symbol
    // builds anew with an identifier of its own whenever the symbol is made
    // again, the symbol's identifier with that of the piece's measure.  A
    // measure selected as a whole is found by its identifier.
    struct SRecall
    {
        uint32_t id = 0;
        uint32_t measure = 0;  // 0: the chunk with the identifier itself
        bool wholeMeasure = false;

        friend bool operator<(const SRecall& a, const SRecall& b)
        {
            if (a.wholeMeasure != b.wholeMeasure)
                return b.wholeMeasure;
            return a.id != b.id ? a.id < b.id : a.measure < b.measure;
        }
        friend bool operator==(const SRecall& a, const SRecall& b)
        {
            return a.id == b.id && a.measure == b.measure && a.wholeMeasure == b.wholeMeasure;
        }
    };
    static SRecall RecallOf(const CChunk* chunk);
    static SRecall RecallOf(const CMeasure* measure);

    // The object goes (from its destructor, on any thread): every selection
    // stops listing it.  A chunk that knows more of itself than its
    // identifier leaves before it goes, with what finds it again.
    static void Forget(const CScoreObject* object);
    static void Forget(const CScoreObject* object, const SRecall& recall);

    // What finds the listed chunks and measures that were destroyed again,
    // gathered for the owner of the selection: the selection and its copies
    // add to the one given (none: nothing is kept).
    using ForgottenChunks = std::vector<SRecall>;
    void KeepForgottenChunksIn(std::shared_ptr<ForgottenChunks> sink);
    // What the sink holds, taken out of it (under the lock the forgetting
    // takes: chunks may be destroyed on any thread).
    static ForgottenChunks TakeForgotten(ForgottenChunks& sink);
    static void AddForgotten(ForgottenChunks& sink, const ForgottenChunks& ids);

    // Hit rectangles (null is ignored).
    void AddStaffRect(CStaffRect* rect);
    // Takes the rectangle out of the list wherever it stands (a rectangle
    // the band no longer meets).
    void RemoveStaffRect(CStaffRect* rect);
    const std::vector<CStaffRect*>& GetStaffRects() const { return m_staffRects; }
    // Chunks, once per rectangle they have (null is ignored).
    void AddChunk(CChunk* chunk);
    const std::vector<CChunk*>& GetChunkList() const { return m_chunks; }
    // Measures selected as a whole (null is ignored).
    void AddMeasure(CMeasure* measure);
    const std::vector<CMeasure*>& GetMeasures() const { return m_measures; }
    // The measure a chunk stands in: a measure chunk's own, a stem's through
    // its vertical event; null for the others.
    static CMeasure* MeasureOfChunk(CChunk* chunk);

    // Empties the rectangle list only; chunks and measures stay.
    void Clear() { m_staffRects.clear(); }
    void ClearChunks();
    // All three lists are empty.
    bool IsEmpty() const { return m_staffRects.empty() && m_chunks.empty() && m_measures.empty(); }
    bool IsInSelection(const CStaffRect* rect) const;
    bool IsInSelection(const CMeasure* measure) const;

    // The chunk list again from the rectangles: the chunk of each listed
    // rectangle the active tool of the palettes acts on (null: the
    // application's palettes).
    void GetChunks(CEMFPalettes* palettes);
    // The measure list again from the chunks: the measure of each measure
    // chunk and of each stem's vertical event, once each.  Chunks that give
    // no measure leave the list as it was.
    void GetMeasuresFromChunks();
    // Marks the listed chunks and measures selected.
    void Select();
    // Unselects the chunks of the listed rectangles the active tool acts on.
    void Unselect(CEMFPalettes* palettes);
    // Shows (on) or removes the highlight of every listed rectangle (on the
    // active staff only) and every listed measure, through the context.
    void Highlight(CScoreContext* context, int on);
    // The rectangles and measures of this selection the other one does not
    // list, in this selection's order; no chunks, no band.
    std::unique_ptr<CSelection> Substract(const CSelection* other) const;

    // The voice every listed chunk is in; kMixedVoices when two differ,
    // kNoChunks for an empty chunk list.
    int GetVoiceForSelection() const;
    // First and last listed chunk (null for an empty list).
    CChunk* GetFirstChunk() const { return m_chunks.empty() ? nullptr : m_chunks.front(); }
    CChunk* GetLastChunk() const { return m_chunks.empty() ? nullptr : m_chunks.back(); }

    // Among the listed measures of the staff at the position (-1: of any
    // staff), the one of the topmost staff, then of the first system; null
    // when none.  Positions are the staff's and the system's in the part.
    CMeasure* FindFirstSelectedMeasureOnStaff(int staffPosition) const;
    // Lowest and highest system position of the listed measures; INT_MAX
    // and -1 when none.
    int FindFirstSelectedMeasureIdx() const;
    int FindLastSelectedMeasureIdx() const;
    // Lowest and highest measure number (the system's); INT_MAX and -1.
    int FindFirstSelectedMeasureNumber() const;
    int FindLastSelectedMeasureNumber() const;
    // Widens the listed measures to the full block of staves and systems
    // they span: staff by staff, system by system, each measure highlighted.
    // A slot without a measure (an ossia's, a short staff's) is skipped.
    // Returns the block's first system position, -1 when nothing was listed.
    int SelectMeasuresRange(CSystemManager* manager);

    // The rubber band (not owned; null for none); the bitmap rectangle
    // becomes its device corners as they stand, not normalised.
    void SetSelectionRect(CSelectionRect* rect);
    CSelectionRect* GetSelectionRect() const { return m_pSelectionRect; }
    const CRect& GetBitmapRect() const { return m_bitmapRect; }
    void SetBitmapRect(const CRect& rect) { m_bitmapRect = rect; }

    // Empties the list of hit rectangles.
    void ClearStaffRects() { m_staffRects.clear(); }

private:
    std::vector<CStaffRect*> m_staffRects;  // not owned
    std::vector<CChunk*> m_chunks;          // not owned
    std::vector<CMeasure*> m_measures;      // not owned
    CSelectionRect* m_pSelectionRect = nullptr;  // not owned
    CRect m_bitmapRect{0, 0, 0, 0};
    std::shared_ptr<ForgottenChunks> m_pForgotten;  // shared with the owner
};

} // namespace qn
