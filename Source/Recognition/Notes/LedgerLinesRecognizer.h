// Ledger lines above or below one stave within a range of columns, grouped
// by note: first the lines one spacing beyond the outer staff line, then
// from every line found a further one, one spacing further out, until the
// neighbouring stave, the page edge or a missing line stops the chain.
// Lengths are page pixels; rows grow downwards.
#pragma once

#include "vireo/Geometry.h"

#include <vector>

namespace qn {

class CLocPage;
class CLocStave;
class CLocStaveParams;

// The ledger lines over one another, each as {x, centre row, width, 1}.
struct LedgerGroup
{
    std::vector<vireo::Rect> lines;
    // The lines' bounding rectangle; all zero for an empty group.
    vireo::Rect UnionRect() const;
};

class LedgerLinesRecognizer
{
public:
    struct Ledger
    {
        int x = 0, y = 0, width = 0, height = 0;
        int centre = 0;
        int previous = 0;   // the row of the line one step nearer the stave
    };

    // The pieces found along a row of searches: an overlapping line merges
    // into the current piece, any other one starts the next.
    class PieceRow
    {
    public:
        void Add(const Ledger& found, std::vector<Ledger>& out);
        void Finish(std::vector<Ledger>& out);

    private:
        Ledger m_current;
        bool m_has = false;
    };

    explicit LedgerLinesRecognizer(const CLocPage& page) : m_rPage(page) {}

    // Appends the groups found between the columns to groups (not cleared).
    void Recognize(int xFirst, int xLast, bool above, CLocStaveParams& params, std::vector<LedgerGroup>& groups) const;
    void RecognizeFirstLedgerLines(int xFirst, int xLast, bool above, CLocStaveParams& params,
                                   std::vector<Ledger>& ledgers) const;
    void RecognizeRestLedgerLines(std::vector<Ledger>& ledgers, CLocStaveParams& params) const;
    void LedgerTriesToLedgerLines(const std::vector<Ledger>& ledgers, std::vector<LedgerGroup>& groups) const;
    // The dense two-row strips of the band: their union and mean top row.
    Ledger FindLedgerLine(const vireo::Rect& band, CLocStaveParams& params) const;
    bool TestLedgerLine(const Ledger& line, const CLocStave& stave) const;

private:
    const CLocPage& m_rPage;
};

} // namespace qn
