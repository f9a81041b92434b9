// One arc found on a scanned page: a tie or slur candidate, or a hairpin.
// The score builder hands it to the measures to find the note heads it
// joins.  Coordinates are page pixels, y growing downwards.
//
// Only the fields the score reads are here; the run-length image, the page
// and the hairpin lines come with the arc recognizer.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

namespace qn {

class CArcheInfo
{
public:
    // Tool identifiers of the kinds.
    static constexpr int kKindTie = 16414;
    static constexpr int kKindSlur = 16436;
    static constexpr int kKindCrescendo = 16504;
    static constexpr int kKindDecrescendo = 16505;

    CArcheInfo() = default;
    // A tie or slur from its two leg ends; `turnedUp` for a bowl below the
    // notes (legs rising from a low crest), else an arch above them.
    CArcheInfo(const CPoint& leftEnd, const CPoint& rightEnd, bool turnedUp, int kind = kKindTie)
        : m_nKind(kind), m_leftEnd(leftEnd), m_rightEnd(rightEnd), m_nTurned(turnedUp ? 1 : 0)
    {
        m_rect = CRect(leftEnd.x, leftEnd.y, rightEnd.x, rightEnd.y);
        CalculateBigRect();
    }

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

    CRect m_rect{0, 0, 0, 0};     // the crest rows between the legs
    int m_nStave = 0;             // the page stave it belongs to
    int m_nKind = kKindTie;
    int m_nInserted = 0;          // set by the score builder
    CPoint m_leftEnd{0, 0};       // end of the left leg
    CPoint m_rightEnd{0, 0};      // end of the right leg
    CRect m_bigRect{0, 0, 0, 0};  // ends and crest
    int m_nTurned = 0;            // 1: turned up (a bowl), 0: an arch
    int m_nShortTie = 0;
};

} // namespace qn
