// A document's score of one part for the layout benchmarks: `staves`
// staves and `systems` systems of one width, on the default pages.
#pragma once

#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

namespace qn::bench {

inline CPart* BuildPartScore(CQuillatone4Doc& doc, int staves, int systems, int width)
{
    doc.SetScore(new CScore);
    doc.GetScore()->CreateScoreEmpty(&doc);
    CPart* part = doc.GetScore()->InsertPart(nullptr, 0);
    CSystemManager& manager = *part->GetSystemManager();
    for (int staff = 1; staff < staves; ++staff) {
        manager.InsertNewStaff(0u, kStaffNormal, static_cast<unsigned long>(staff));
        manager.InsertNewMeasuresToStaff(static_cast<unsigned long>(staff), nullptr, nullptr);
    }
    manager.GetFirstSystem()->SetFavouriteWidth(width);
    const auto present = static_cast<int>(manager.GetNumOfSystems());
    if (systems > present)
        manager.InsertNewSystems(manager.GetNumOfSystems(), systems - present, width, kBarlineSingle);
    return part;
}

} // namespace qn::bench
