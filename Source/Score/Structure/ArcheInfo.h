// One arc-like symbol found on a scanned page: a tie or slur candidate, or a
// crescendo or decrescendo hairpin.  The arc localizer of the recognition
// page makes them; the score builder reads their fields when it looks for
// the note heads a tie joins.  Coordinates are page pixels, y growing
// downwards.
//
// The record and its line geometry live here, beside the measures that read
// it; the members that look at the page image, the stave measurements and
// the score builder are defined with the arc localizer
// (Source/Recognition/Arcs/ArcheInfo.cpp), and only the recognition calls
// them.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <cmath>
#include <vector>

namespace qn {

class CLocPage;
class CLocScoreCreator;
class CLocStaveParams;
class CRLE;
struct PageDescr;

class CArcheInfo
{
public:
    // Tool identifiers of the kinds.
    static constexpr int kKindTie = 16414;
    static constexpr int kKindSlur = 16436;
    static constexpr int kKindCrescendo = 16504;
    static constexpr int kKindDecrescendo = 16505;

    // A straight line of a hairpin: two points and their distance.
    struct Line
    {
        CPoint p1{0, 0};
        CPoint p2{0, 0};
        double length = 0.0;

        void Set(const CPoint& a, const CPoint& b)
        {
            p1 = a;
            p2 = b;
            length = std::hypot(double(b.x - a.x), double(b.y - a.y));
        }
        // The y of the line at x; p2's y for a vertical line.
        int YAt(int x) const
        {
            if (p1.x == p2.x)
                return p2.y;
            return p2.y + static_cast<int>(double(x - p2.x) * double(p1.y - p2.y) / double(p1.x - p2.x));
        }
    };

    CArcheInfo() = default;
    // A candidate of the page image and recognition page: nothing inserted,
    // no short-tie mark.
    CArcheInfo(CRLE* image, CLocPage* page) : m_pRLE(image), m_pLocPage(page) {}
    // A tie or slur from its two leg ends; `turnedUp` for a bowl below the
    // notes (legs rising from a low crest), else an arch above them.
    CArcheInfo(const CPoint& leftEnd, const CPoint& rightEnd, bool turnedUp, int kind = kKindTie)
        : m_nKind(kind), m_leftEnd(leftEnd), m_rightEnd(rightEnd), m_nTurned(turnedUp ? 1 : 0)
    {
        m_rect = CRect(leftEnd.x, leftEnd.y, rightEnd.x, rightEnd.y);
        CalculateBigRect();
    }

    bool IsHairpin() const { return m_nKind == kKindCrescendo || m_nKind == kKindDecrescendo; }
    bool IsTieOrSlur() const { return m_nKind == kKindTie || m_nKind == kKindSlur; }

    // The enclosing rectangle from the two ends and the crest rows.
    void CalculateBigRect()
    {
        m_bigRect.left = m_leftEnd.x;
        m_bigRect.right = m_rightEnd.x;
        if (m_nTurned == 1) {
            m_bigRect.top = m_leftEnd.y < m_rightEnd.y ? m_leftEnd.y : m_rightEnd.y;
            m_bigRect.bottom = m_rect.bottom;
        } else {
            m_bigRect.top = m_rect.top;
            m_bigRect.bottom = m_leftEnd.y > m_rightEnd.y ? m_leftEnd.y : m_rightEnd.y;
        }
    }

    // The y of the line rising to the right (falling to the right) at x.
    int AscendingY(int x) const { return m_ascending.YAt(x); }
    int DescendingY(int x) const { return m_descending.YAt(x); }

    // --- Recognition (Source/Recognition/Arcs/ArcheInfo.cpp) ---------------

    // Whether this new tie or slur repeats or continues `other`, found
    // before it; `other` may be extended, or take this arc's place.
    bool IsPartOfOtherArc(CArcheInfo* other) const;
    // Whether the shape is no usable tie or slur: a flat line, a hook, a
    // wide crest on stubs, a guitar frame, or solid legs.
    bool IsBrokenArc(CLocStaveParams* params) const;
    // The mean black fill of the two leg areas beside the crest (an area
    // without pixels counts as black).
    double LegsFill() const;
    // Whether a hairpin's rectangle touches a stave; otherwise sets the stave
    // it belongs to.
    bool IsOnStave(CLocStaveParams* params, int stave, int staveCount);
    // Whether the wedge of a crescendo (decrescendo) stays open between its
    // lines and the lines meet near the traced point.
    bool RecognizeCrescendoGap(CLocStaveParams* params) const;
    bool RecognizeDecrescendoGap(CLocStaveParams* params) const;
    // Writes the symbol into the builder's slot: a hairpin, or a tie (or,
    // when allowed, a slur).  Always true.
    bool InsertToEMF(CLocScoreCreator& creator, int slot, int slurAllowed,
                     const std::vector<CArcheInfo*>& adjacent);

    CRLE* m_pRLE = nullptr;       // the page image (not owned)
    CRect m_rect{0, 0, 0, 0};     // the crest rows between the legs; a hairpin's wedge
    int m_nStave = 0;             // the page stave it belongs to
    int m_nKind = kKindTie;
    Line m_ascending;             // a hairpin's line rising to the right
    Line m_descending;            // a hairpin's line falling to the right
    int m_nInserted = 0;          // set at insertion
    CPoint m_leftEnd{0, 0};       // end of the left leg
    CPoint m_rightEnd{0, 0};      // end of the right leg
    CRect m_bigRect{0, 0, 0, 0};  // ends and crest
    int m_nTurned = 0;            // 1: turned up (a bowl), 0: an arch
    CLocPage* m_pLocPage = nullptr;  // the recognition page (not owned)
    int m_nShortTie = 0;          // found by the short-tie search
    int m_nTieOnly = 0;           // kept, long and flat, only as a tie between two heads of one pitch: never a slur
};

} // namespace qn
