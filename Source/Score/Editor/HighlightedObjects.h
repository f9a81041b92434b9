// The score objects and measures highlighted and not yet cleared by a walk
// that unhighlights a part: when none is kept, nothing of any score is
// highlighted, and that walk over every symbol of the part is skipped; else
// the part clears the kept objects through their own measures and spanning
// symbols, the walk's work without the walk.
//
// Every highlight of a score object or measure goes through here (the hit
// rectangles, the symbols associated with a spanning symbol, the measures
// of a selection); a kept object may have been unhighlighted since, which
// only costs one walk more.  Score objects are never copied, so a flag on
// comes only from these calls.  Highlighting happens on the thread of the
// views; an object forgets itself when destroyed, on any thread.
#pragma once

#include <cstddef>
#include <vector>

namespace qn {

class CMeasure;
class CScoreObject;

class CHighlightedObjects
{
public:
    // Highlights the object (its own flag) and keeps it.
    static void Highlight(CScoreObject* object);
    // Highlights the measure (its measure flag) and keeps it.
    static void HighlightMeasure(CMeasure* measure);

    // True while some kept object may still be highlighted.
    static bool Any();
    // The number of objects kept (for tests).
    static std::size_t Count();
    // After a walk that unhighlighted a part: forgets the kept objects
    // whose flags are all off now.
    static void ForgetCleared();
    // The object goes (from its destructor).
    static void Forget(const CScoreObject* object);

    // A kept object and which of its flags were set through here.
    struct SKeptObject
    {
        CScoreObject* object = nullptr;
        bool own = false;      // its own flag (Highlight)
        bool measure = false;  // a measure's measure flag (HighlightMeasure)
    };
    // The kept objects whose flags are still on (a copy: unhighlighting
    // them may run while others are kept).
    static std::vector<SKeptObject> StillHighlighted();
};

} // namespace qn
