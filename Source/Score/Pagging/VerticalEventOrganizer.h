// Places what the voices of one vertical event hold side by side: the
// horizontal offsets of its stems and rests and the columns of the
// accidentals of its notes.
//
// Units: offsets count quarters of a note-head width (4 is one head) to the
// right of the event's own position; vertical places are pitch words as the
// notes hold them, one unit per staff step.  The ends of stems and rests
// come as extended pitches (pitch x 256); an arithmetic shift right by 8
// makes them pitch words.
//
// The work grid has one row per pitch from the lowest row up to, not
// including, the highest; each row keeps the right edge up to which it is
// occupied (0 free) and the note head of a right-hand column that stands in
// it.  Stems and rests are placed in draw-priority order: each goes as far
// right as the rows it covers need, then reserves them (one quarter for a
// stem line, a head width on three rows around a head of the right-hand
// column, six quarters beyond the stem for an unbeamed flag, its width for
// a rest).  Accidentals are then given columns from the chord leftwards:
// those that would touch vertically go in different passes, each pass in
// turn takes the leftmost free column over the rows it covers.
//
// The results are derived values (not saved, rebuilt from the event's
// content on every call): they are written into the chunks directly, never
// through the score operator, so an undone edit that re-runs the
// arrangement gives back exactly the places it had before.
//
// A short-lived object: made on the stack for one `Organize`; it never owns
// score objects.
//
// Callers: it is made on the stack by
// CVerticalEventChunk::ManageStemPositions, which every change of a stem,
// rest, note side, value, draw priority, voice slot or rest pitch, a stem's
// note-side management and the measure's recalculation of its events call; a
// loaded score is arranged when its stems finish loading. A down stem that may
// share heads with an up stem before it goes first; a stem reserves +4 beyond
// the far column of a chord with seconds; a rest takes the largest edge of its
// rows. Accidentals are sorted by their heads' left offset, right-hand column
// and pitch, each ending where its rows are first occupied. The results are
// the CDurationChunk offset and the CNoteChunk accidental position; an undone
// edit runs the same direct setters. A stem without notes or an event without
// rows leaves every offset at 0.
#pragma once

#include <climits>
#include <vector>

namespace qn {

class CDurationChunk;
class CNoteChunk;
class CRestChunk;
class CStemChunk;
class CVerticalEventChunk;

class CVerticalEventOrganizer
{
public:
    // One pitch that carries an accidental.
    struct VEOAccidentalData
    {
        int pitch = 0;
        // Work flag of the passes.
        bool placed = false;
        // The offset at which the accidental ends on the right.
        int column = 0;
        // Order of placement.
        int priority = 0;
        // The smallest drawing offset of the heads at the pitch.
        int leftOffset = 0;
        // Staff steps above and below, width in quarters of a head: the
        // largest of the heads' accidentals at the pitch.
        int above = 0;
        int below = 0;
        int width = 0;
        // A head in the right-hand column of a chord with seconds.
        bool rightColumn = false;
    };

    // The rows are kept within this window of pitch words, around the
    // staff's own band.
    static constexpr int kLowestRowLimit = 0x87F00;
    static constexpr int kHighestRowLimit = 0x88100;
    // Rows of room kept above and below the extremes of the chunks.
    static constexpr int kRowMargin = 5;
    // "Nothing occupied": the result of an empty search.
    static constexpr int kNoPosition = INT_MAX;
    // Reservations in quarters of a head: a stem line, a head, a flag.
    static constexpr int kStemLineWidth = 1;
    static constexpr int kHeadWidth = 4;
    static constexpr int kFlagWidth = 6;

    explicit CVerticalEventOrganizer(CVerticalEventChunk* event);
    ~CVerticalEventOrganizer();
    CVerticalEventOrganizer(const CVerticalEventOrganizer&) = delete;
    CVerticalEventOrganizer& operator=(const CVerticalEventOrganizer&) = delete;

    // The whole arrangement.
    void Organize();
    CVerticalEventChunk* GetEvent() const { return m_pEvent; }

    // The stems and rests of the voice slots, offsets set to 0, in draw
    // priority order (equal priorities keep voice order); an up stem
    // changes places with the first later down stem it may share heads
    // with.
    void PrepareChunkList();
    // The row window from the chunks' extents; false when there is nothing
    // to arrange (a stem without notes, no extent, an empty window).
    bool CalculateMinMaxPitch();
    void ManageStem(CStemChunk* stem);
    void ManageRest(CRestChunk* rest);
    void ManageAccidentals();

    // The accidental steps.
    void CreateAccidentalsList();
    // Merges one record into the list: a pitch already there keeps the
    // smallest left offset and the largest extents and width.
    void AddAccidental(const VEOAccidentalData& data);
    void SetupAccidentalsPriority();
    void ClearAccidentalSet();
    void SetupAccidentalsPositions();
    // The leftmost offset occupied in the row of the pitch by the chunks
    // and the accidentals placed so far; kNoPosition when none.
    int FindPositionForPitch(int pitch) const;
    // The leftmost offset occupied over the rows the accidental covers.
    int FindPositionForAccidental(const VEOAccidentalData& data) const;
    void ApplyAccidentalsData();

    // Placement order: larger left offset first, then right-hand-column
    // records, then the higher pitch.
    static bool AccidentalSorter(const VEOAccidentalData& a, const VEOAccidentalData& b);
    // Ascending priority.
    static bool AccidentalPrioritySorter(const VEOAccidentalData& a, const VEOAccidentalData& b);

    // The work state, for reading.
    const std::vector<CDurationChunk*>& GetChunkList() const { return m_chunks; }
    const std::vector<VEOAccidentalData>& GetAccidentals() const { return m_accidentals; }
    int GetLowestRow() const { return m_nLowest; }
    int GetHighestRow() const { return m_nHighest; }
    // The right edge of the row of the pitch; -1 outside the rows.
    int GetRowRightEdge(int pitch) const;
    // The right-hand-column head recorded in the row of the pitch, or null.
    CNoteChunk* GetRowNote(int pitch) const;

private:
    struct Row
    {
        CNoteChunk* note = nullptr;
        int rightEdge = 0;
    };

    Row* RowAt(int pitch);
    const Row* RowAt(int pitch) const;
    // Gives the rows from `bottom` to `top` (those that exist) the edge and
    // forgets their heads.
    void Reserve(int bottom, int top, int rightEdge);
    VEOAccidentalData* FindAccidental(int pitch);

    CVerticalEventChunk* m_pEvent;        // not owned
    std::vector<CDurationChunk*> m_chunks;  // not owned
    std::vector<Row> m_rows;
    std::vector<VEOAccidentalData> m_accidentals;
    int m_nLowest = 0;
    int m_nHighest = 0;
};

} // namespace qn
