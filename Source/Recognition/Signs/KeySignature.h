// A key-signature candidate of the image recognizers: its stave, the clef
// under which it was found, its kind and up to seven accidentals; and the
// levels at which the accidentals of a key signature stand under a clef.
#pragma once

#include "vireo/Geometry.h"

namespace qn {

struct KeySignature
{
    enum CLEF { kTreble = 0, kBass = 1, kTenor = 2, kAlto = 3, kOtherC = 4, kSoprano = 5 };
    enum KIND { kSharps = 0, kFlats = 1, kNaturals = 2, kNaturalsToo = 3 };
    static constexpr int kMaxAccidentals = 7;

    KeySignature() = default;
    KeySignature(int staveNumber, CLEF c, KIND k, int v) : stave(staveNumber), clef(c), kind(k), value(v) {}

    // The bounding box of the first `count` rectangles; (0, 0, 0, 0) for
    // none.
    vireo::Rect getUnionRect() const;
    bool IsNaturals() const { return kind == kNaturals || kind == kNaturalsToo; }

    // The levels (half spacings down from the top line, -1 the space above
    // it) of the first to seventh accidental of a key signature of that kind
    // under that clef; out is left as it is for a combination without a
    // table (sharps under the treble and bass clefs, other kinds, clefs
    // above 5).
    static void FillPositionLevels(KIND kind, CLEF clef, int out[7]);

    int stave = 0;
    CLEF clef = kTreble;
    KIND kind = kSharps;
    vireo::Rect rects[kMaxAccidentals] = {};
    int count = 0;
    int value = 0;
};

// The horizontal overlap of a and b in thousandths of the narrower width;
// 0 when either is empty.
int OverlapPerMille(const vireo::Rect& a, const vireo::Rect& b);

// Row and column conversions between the levels above (counting down from
// the top line) and the codes of the projection search (counting up from
// the bottom line of a five-line stave: 0 the bottom line, 1 the space
// above it, ... 8 the top line).
constexpr int LevelToBottomCode(int level)
{
    return 8 - level;
}
constexpr int BottomCodeToLevel(int code)
{
    return 8 - code;
}

} // namespace qn
