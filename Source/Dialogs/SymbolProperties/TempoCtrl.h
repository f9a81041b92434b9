// The metronome mark preview of the tempo dialog: the beat unit's note, an
// equals sign and the number, drawn with the music font as in the score.
#pragma once

#include "Mac/MacMFC/Controls/Static.h"
#include "Score/Chunks/NoteValues.h"

namespace qn {

class CTempoCtrl : public CStatic
{
    DECLARE_DYNAMIC(CTempoCtrl)
public:
    // Where the mark stands in the preview: this far from the left, and this
    // far below the middle of the preview.
    static constexpr int kMarkLeft = 20;
    static constexpr int kMarkBelowMiddle = 24;

    CTempoCtrl() = default;

    // The mark shown; repaints when the preview is on screen.
    void SetChunk(ENF_DURATION unit, int dots, int tempo);
    void OnDraw(CDC* pDC) override;

    ENF_DURATION m_nUnit = kQuarter;
    int m_nDots = 0;
    int m_nTempo = 120;
};

} // namespace qn
