#include "Recognition/Signs/KeySignature.h"

#include <algorithm>

namespace qn {

vireo::Rect KeySignature::getUnionRect() const
{
    vireo::Rect u{0, 0, 0, 0};
    for (int i = 0; i < std::min(count, static_cast<int>(kMaxAccidentals)); ++i) {
        const vireo::Rect& r = rects[i];
        if (u.width == 0 || u.height == 0) {
            u = r;
            continue;
        }
        const int left = std::min(u.x, r.x), top = std::min(u.y, r.y);
        const int right = std::max(u.x + u.width, r.x + r.width), bottom = std::max(u.y + u.height, r.y + r.height);
        u = vireo::Rect{left, top, right - left, bottom - top};
    }
    return u;
}

void KeySignature::FillPositionLevels(KIND kind, CLEF clef, int out[7])
{
    // The seventh bass flat, F flat, in the space below the stave (level 9).
    static const int kFlatLevels[6][7] = {
        {4, 1, 5, 2, 6, 3, 7}, {6, 3, 7, 4, 8, 5, 9}, {3, 0, 4, 1, 5, 2, 6},
        {5, 2, 6, 3, 7, 4, 8}, {-1, -1, -1, -1, -1, -1, -1}, {2, 6, 3, 7, 4, 8, 5},
    };
    static const int kSharpsC[4][7] = {
        {6, 2, 5, 1, 4, 0, 3}, {1, 4, 0, 3, 6, 2, 5}, {-1, -1, -1, -1, -1, -1, -1}, {5, 1, 4, 0, 3, -1, -1},
    };
    if (clef < kTreble || clef > kSoprano)
        return;
    const int* row = nullptr;
    if (kind == kFlats)
        row = kFlatLevels[clef];
    else if (kind == kSharps && clef >= kTenor)
        row = kSharpsC[clef - kTenor];
    if (row != nullptr)
        std::copy(row, row + 7, out);
}

int OverlapPerMille(const vireo::Rect& a, const vireo::Rect& b)
{
    const int narrower = std::min(a.width, b.width);
    if (narrower <= 0)
        return 0;
    return a.horizontalIntersection(b) * 1000 / narrower;
}

} // namespace qn
