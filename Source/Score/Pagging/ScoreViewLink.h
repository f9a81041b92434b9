// What the editing context needs of the score view that owns it: whether it
// shows its print preview, the area it shows, scrolling it to a point and
// updating every view of its document.  The context sits below the view,
// so the view installs these once; without a link (or a view) the answers
// are "no preview", an empty area, and nothing is scrolled or updated.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

namespace qn {

class CQuillatone4View;

struct ScoreViewLink
{
    bool (*isInPrintPreview)(CQuillatone4View*) = nullptr;
    // The client rectangle moved by the scroll position (scrolled pixels).
    CRect (*visibleArea)(CQuillatone4View*) = nullptr;
    // Scrolls so that the zoomed pixel point becomes the top left.
    void (*zoomedScroll)(CQuillatone4View*, CPoint point, int mode, bool passOn) = nullptr;
    void (*updateAllViews)(CQuillatone4View*) = nullptr;
};

// Installs the link (a static object that outlives every view); null
// removes it.
void SetScoreViewLink(const ScoreViewLink* link);
const ScoreViewLink* GetScoreViewLink();

} // namespace qn
