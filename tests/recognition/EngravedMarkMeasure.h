// One engraved mark of a LilyPond page through the dynamics classifier:
// the rectangle fitted to its ink, its six invariants (each times 1000)
// and its distance to a mark's reference, each against the value computed
// apart from the page's pixels.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/Symbols/DynamicSymbol.h"
#include "Recognition/Symbols/LocDynamic.h"

#include <gtest/gtest.h>

namespace qn::test {

struct EngravedMark
{
    const char* name;
    CRect box;      // as engraved
    int stave;
    CRect fitted;   // as the classifier fits it
    int invariants[6];
    int distance;   // to the mark's reference, truncated
};

// The fitted rectangle (the box when the classifier refuses to fit it);
// the classifier holds the mark's invariants afterwards.
inline CRect ExpectMeasured(CLocDynamic& classifier, const CSymbol& manager, const EngravedMark& t)
{
    CRect R = t.box;
    if (!classifier.ImproveRect(R, t.stave)) {
        ADD_FAILURE() << t.name << " not fitted";
        return t.box;
    }
    EXPECT_EQ(R, t.fitted) << t.name << " fitted to " << R.left << "," << R.top << " " << R.right << "," << R.bottom;
    classifier.CalculateMoments(R);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(classifier.Invariants()[i], t.invariants[i]) << t.name << " invariant " << i + 1;
    EXPECT_EQ(static_cast<int>(manager.Distance(classifier.Invariants())), t.distance)
        << t.name << " against limit " << manager.GetLimit();
    return R;
}

} // namespace qn::test
