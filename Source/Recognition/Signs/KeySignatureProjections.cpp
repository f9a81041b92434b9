// Key signatures by column profiles of the page image, without the symbol
// network: the sharps or flats of the stave's clef walked along their staff
// positions from the clef (or a measure start), each accidental located in
// its window and handed to the accidental shape tests, the better of the
// two kinds kept; and the naturals that cancel a key at a measure start.
// Every measurement goes into local profiles; the caller's trace buffers
// are only read.

#include "Recognition/Signs/KeyOrders.h"

#include "Recognition/Notes/Projections.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Signs/KeySignature.h"
#include "Score/Chunks/ClefChunk.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qn {

using namespace projections;

#define QN_KEY(a, b, c, d, e, f, g) {0x80 + (a), 0x80 + (b), 0x80 + (c), 0x80 + (d), 0x80 + (e), 0x80 + (f), 0x80 + (g)}
// The seventh flat, F flat, stands below the sixth as keys are engraved:
// in the lowest space under the treble clef, in the space below the stave
// under the bass clef.
const KeyOrder treble_sharps = QN_KEY(8, 5, 9, 6, 3, 7, 4), treble_flats = QN_KEY(4, 7, 3, 6, 2, 5, 1);
const KeyOrder altoA_sharps = QN_KEY(5, 2, 6, 3, 7, 4, 8), altoA_flats = QN_KEY(1, 4, 0, 3, 6, 9, 5);
const KeyOrder altoC_sharps = QN_KEY(7, 4, 8, 5, 9, 6, 3), altoC_flats = QN_KEY(3, 6, 2, 5, 1, 4, 0);
const KeyOrder altoE_sharps = QN_KEY(2, 6, 3, 7, 4, 8, 5), altoE_flats = QN_KEY(5, 8, 4, 7, 3, 6, 2);
const KeyOrder bass_sharps = QN_KEY(6, 3, 7, 4, 1, 5, 2), bass_flats = QN_KEY(2, 5, 1, 4, 0, 3, -1);
const KeyOrder soprano_sharps = QN_KEY(3, 7, 4, 8, 5, 2, 6), soprano_flats = QN_KEY(6, 2, 5, 1, 4, 0, 3);
const KeyOrder baritone_sharps = QN_KEY(4, 8, 5, 2, 6, 3, 7), baritone_flats = QN_KEY(7, 3, 6, 2, 5, 1, 4);
#undef QN_KEY

const unsigned char* KeyOrderOf(int clef, bool flats)
{
    switch (clef) {
    case kClefTreble:
    case kClefTrebleOttavaAlta:
    case kClefTrebleOttavaBassa: return flats ? treble_flats : treble_sharps;
    case kClefBass:
    case kClefBassOttavaAlta:
    case kClefBassOttavaBassa: return flats ? bass_flats : bass_sharps;
    case 3: return flats ? altoA_flats : altoA_sharps;
    case 4: return flats ? altoC_flats : altoC_sharps;
    case 5: return flats ? altoE_flats : altoE_sharps;
    case kClefSoprano: return flats ? soprano_flats : soprano_sharps;
    case kClefBaritoneF:
    case kClefBaritoneC: return flats ? baritone_flats : baritone_sharps;
    default: return nullptr;
    }
}

int ChooseSharpsOrFlats(int sharps, int sharpLeft, int flats, int flatLeft, int u)
{
    if (sharps > 0 && flats > 0) {
        if (flatLeft + u <= sharpLeft)
            sharps = 0;
        else
            flats = 0;
    }
    if (sharps > flats)
        return sharps | 0x100;
    if (flats > sharps)
        return flats | 0x200;
    return 0;
}

namespace {

constexpr int kSharpKind = 16, kFlatKind = 1;

QNRECT Rect(int l, int t, int r, int b)
{
    return QNRECT{static_cast<short>(l), static_cast<short>(t), static_cast<short>(r), static_cast<short>(b)};
}

bool CutOf(const StaveDescr* stave, int x, StaveVCut& cut)
{
    if (stave == nullptr)
        return false;
    cut = StaveVCut{};
    cut.x = x;
    CStaffCuts::GetStaveCutForDescr(&cut, stave);
    return cut.lineCount >= 5 && cut.lineY[4] > cut.lineY[0];
}

// The y of position p (half spacings up from the bottom line); beyond the
// lines a whole stave height up or down.
int CodeY(const StaveVCut& cut, int p)
{
    const int H = cut.lineY[4] - cut.lineY[0];
    if (p < 0)
        return CodeY(cut, p + 8) + H;
    if (p > 8)
        return CodeY(cut, p - 8) - H;
    return cut.GetLevel(BottomCodeToLevel(p));
}

// The first peak of a profile near its value `value` (the first column
// reaching it, else the highest of the first run above value - tolerance);
// -1 for none.
int Peak(const Profile& p, int value, int tolerance)
{
    return p.n() == 0 ? -1 : PeakNear(p.v.data(), 0, 1, p.n(), value, tolerance);
}

// min < mean - d or max > mean + d (either end), or both ends.
bool Contrast(const Profile& p, int d, bool both)
{
    const bool low = p.min < p.mean - d, high = p.max > p.mean + d;
    return both ? low && high : low || high;
}

// Whether a stroke through the part of the stave [top, bottom) between the
// columns [left, right) stands three quarters of the part tall.
bool LongStroke(const CRLE& rle, int left, int right, int top, int bottom)
{
    const int h = bottom - top;
    const Profile p = Columns(rle, left, top, right, bottom);
    return p.n() > 0 && p.max >= h / 2 + h / 4;
}

// Columns of the profile walking from i by step while their counts pass
// the threshold, i included; at most `limit`.
int Extent(const Profile& p, int i, int step, int threshold, int limit)
{
    int n = 0;
    for (int k = i; k >= 0 && k < p.n() && n < limit && p.at(k) > threshold; k += step)
        ++n;
    return n;
}

} // namespace

int CRecogRoutines::CheckForAccd(short kind, QNRECT* slot, short code, short* profile, StaveDescr* stave)
{
    if (kind == kFlatKind)
        return CheckForFlat(slot, code, profile, stave);
    if (kind == kSharpKind)
        return CheckForSharp(slot, code, profile, stave);
    return 0;
}

int CRecogRoutines::CheckForSharp(QNRECT* slot, short code, short*, StaveDescr* stave)
{
    const CRLE& rle = crle;
    StaveVCut cut;
    if (slot->right <= slot->left || !CutOf(stave, (slot->left + slot->right) / 2, cut))
        return 0;
    const int p = KeyCodePosition(static_cast<unsigned char>(code));
    const int H = cut.lineY[4] - cut.lineY[0], O = CodeY(cut, p), c = 2 * H / 5;
    if (c <= 0)
        return 0;
    int left = slot->left, end = slot->right;
    // 1. A blank column or a barline or stem ends the window.
    {
        const Profile whole = Columns(rle, left, cut.lineY[0], end, cut.lineY[4] + 1);
        int empty = -1;
        for (int i = 0; i < whole.n() && empty < 0; ++i)
            if (whole.at(i) == 0)
                empty = i;
        if (empty >= 0) {
            end = left + empty - 2;
        } else if (whole.max > H - 3) {
            const int peak = Peak(whole, whole.max, 4);
            if (peak >= 3)
                end = left + peak - 2;
        }
    }
    if (end <= left)
        return 0;
    // 2. The band around the position: its first strong column.
    const Profile band = Columns(rle, left, O - c, end, O + c);
    if (!Contrast(band, 2, true))
        return 0;
    const int o = left + Peak(band, band.max, 7);
    const int from = std::max(o - c, 0), to = std::min(o + c, end);
    if (to <= from)
        return 0;
    // 3. The extents of the sign from o in the half bands above and below.
    int leftExtent = c, rightExtent = 1 << 20, rightMost = 0;
    for (int half = 0; half < 2; ++half) {
        const int top = half == 0 ? O - H / 4 : O, bottom = half == 0 ? O : O + H / 4;
        const Profile h = Columns(rle, from, top, to, bottom);
        if (!Contrast(h, 1, false))
            return 0;
        const int i = o - from;
        int ml = 1 << 20, mr = 1 << 20;
        for (int k = std::max(i - c, 0); k < i; ++k)
            ml = std::min(ml, h.at(k));
        for (int k = i; k < std::min(i + c, h.n()); ++k)
            mr = std::min(mr, h.at(k));
        if (ml == 1 << 20)
            ml = h.at(i);
        int tr = p % 2 != 0 ? (h.mean + 3 * mr) / 4 : (h.mean + mr) / 2;
        if (tr == 0)
            tr = 1;
        leftExtent = std::min(leftExtent, Extent(h, i, -1, (h.mean + ml) / 2, c));
        const int r = Extent(h, i, 1, tr, h.n());
        rightMost = std::max(rightMost, r);
        rightExtent = std::min(rightExtent, r);
    }
    const int L = o - leftExtent, Rplain = o + rightExtent;
    const int R = rightMost - rightExtent <= 2 ? o + rightMost : Rplain;
    // 4. Width and place.
    const int width = R - L;
    if (width < c / 4 + c / 8 + c / 16 || width > 2 * c || (L + R) / 2 < slot->left)
        return 0;
    // 5. Long strokes above or below the band are stems or barlines.
    if (cut.lineY[4] - (O + c) >= H / 8 && LongStroke(rle, L, R, O + c, cut.lineY[4]))
        return 0;
    if ((O - c) - cut.lineY[0] >= H / 8 && LongStroke(rle, L, R, cut.lineY[0], O - c))
        return 0;
    // 6. Two strokes over the band, and not too narrow for its height.
    const Profile strokes = Columns(rle, L, O - c, Rplain, O + c);
    if (strokes.n() < 2 || UX_BadGrow(strokes.v.data(), static_cast<short>(strokes.n())) ||
        4 * (Rplain - L) < 2 * c)
        return 0;
    std::vector<short> buffer(static_cast<size_t>(std::max(width, 2 * c) + 8), 0);
    return CheckForSharpInRectangle(Rect(L, O - c, R, O + c), slot, static_cast<short>(O),
                                    static_cast<short>(width / 2), static_cast<short>(c), static_cast<short>(H),
                                    buffer.data());
}

int CRecogRoutines::CheckForFlat(QNRECT* slot, short code, short*, StaveDescr* stave)
{
    const CRLE& rle = crle;
    const int u = std::max<int>(1, lineUnit);
    StaveVCut cut;
    const int left0 = std::max(slot->left - u, 0);
    if (slot->right <= left0 || !CutOf(stave, (left0 + slot->right) / 2, cut))
        return 0;
    const int p = KeyCodePosition(static_cast<unsigned char>(code));
    const int H = cut.lineY[4] - cut.lineY[0], O = CodeY(cut, p);
    if (H / 8 <= 0)
        return 0;
    // 1. A barline or stem limits the window.
    int limit = slot->right;
    {
        const Profile whole = Columns(rle, left0, cut.lineY[0], slot->right, cut.lineY[4] + 1);
        if (whole.n() > 0 && whole.max > H - 3)
            limit = std::min(limit, left0 + Peak(whole, whole.max, 4) - 2);
    }
    // 2. The flat's stem: the first strong column of the band, moved left
    // while the profile stays at or above its mean.
    const Profile band = Columns(rle, left0, O - H / 4, slot->right, O + H / 4);
    if (band.n() == 0)
        return 0;
    int v = Peak(band, band.max, H / 8);
    if (v < 0)
        return 0;
    while (v >= 0 && band.at(v) >= band.mean)
        --v;
    const int left = left0 + v + 1;
    int right = std::min(left0 + v + H / 8 + H / 2 + 1, limit);
    if (right - left <= H / 8)
        return 0;
    // 3. The body right of the stem.
    const Profile body = Columns(rle, left, O - H / 8, right, O + H / 8);
    if (!(body.min + 1 < body.mean && body.mean < body.max - 1))
        return 0;
    const int t = (body.min + 2 * body.mean) / 3;
    if (body.at(H / 8) <= t)
        return 0;
    int bodyEnd = H / 8 + 1;
    while (bodyEnd < body.n() && body.at(bodyEnd) > t)
        ++bodyEnd;
    if (bodyEnd < H / 16 || bodyEnd > H / 8 + H / 4)
        return 0;
    right = left + bodyEnd;
    // 4. Ink enough around the position.
    if (Columns(rle, left, O - H / 4, right, O + H / 4).max <= H / 4)
        return 0;
    // 5. Long strokes through the left half.
    const int mid = (left + right) / 2;
    if (cut.lineY[4] - (O + H / 4) >= H / 4 && LongStroke(rle, left, std::max(mid, left + 1), O + H / 4, cut.lineY[4]))
        return 0;
    if ((O - H / 2) - cut.lineY[0] >= H / 4 && LongStroke(rle, left, std::max(mid, left + 1), cut.lineY[0], O - H / 2))
        return 0;
    std::vector<short> buffer(static_cast<size_t>(std::max(right - left, H) + 8), 0);
    return CheckForFlatInRectangle(Rect(left, O - H / 4, right, O + H / 4), slot, static_cast<short>(O),
                                   static_cast<short>(H), buffer.data());
}

int CRecogRoutines::CheckForKeySign(QNRECT* places, const unsigned char* order, short* profile, StaveDescr* stave,
                                    int inMeasure)
{
    if (stave == nullptr || stave->cutCount <= 0 || order == nullptr)
        return 0;
    const int u = std::max<int>(1, lineUnit);
    const int H = stave->cuts[0].lineY[4] - stave->cuts[0].lineY[0];
    const int kind = places[0].top;
    if (H <= 0 || (kind != kSharpKind && kind != kFlatKind))
        return 0;
    const int pageRight = crle.PageWidth() - u;
    const bool cClef = order != treble_sharps && order != treble_flats && order != bass_sharps && order != bass_flats;
    // The accidental at its position; under a C clef once more an octave
    // off when it is not there.
    auto check = [&](QNRECT* slot, unsigned char code) {
        const QNRECT window = *slot;
        if (CheckForAccd(static_cast<short>(kind), slot, static_cast<short>(code), profile, stave) > 0)
            return true;
        const int p = KeyCodePosition(code);
        if (!cClef || (p > 2 && p < 6))
            return false;
        *slot = window;
        const int other = p >= 6 ? p - 7 : p + 7;
        return CheckForAccd(static_cast<short>(kind), slot, static_cast<short>(0x80 + other), profile, stave) > 0;
    };
    const int start = places[0].left;
    const int top = stave->cuts[0].lineY[0], bottom = stave->cuts[0].lineY[4];
    // The probe.
    places[0] = Rect(start, top, std::min(start + (inMeasure ? (H + 1) / 2 + (H + 2) / 4 : H), pageRight), bottom);
    if (!check(&places[0], order[0]))
        return 0;
    if (!inMeasure) {
        QNRECT probe = places[0];
        if (CheckForTimeSignature(&probe, profile, stave) != 0)
            return 0;
    }
    const int w = (H + 2) / 4 + (H + 4) / 8;
    int previousLeft = start;
    for (int i = 0; i < 7; ++i) {
        const int from = i == 0 ? places[0].left - u : places[i].left;
        places[i] = Rect(std::min(from, pageRight), top, std::min(from + w, pageRight), bottom);
        if (!check(&places[i], order[i]))
            return i;
        if (!inMeasure && places[i].left - previousLeft > H / 4) {
            QNRECT area = places[i];
            if (CheckForTimeSignature(&area, profile, stave) != 0)
                return 0;
        }
        previousLeft = places[i].left;
        if (i + 1 < 8)
            places[i + 1] = Rect(places[i].right, top, places[i].right, bottom);
    }
    return 7;
}

int CRecogRoutines::FindKeySign(int atStart, int clef, QNRECT* places, StaveDescr* (&triple)[3], short** traces)
{
    const unsigned char* sharps = KeyOrderOf(clef, false);
    const unsigned char* flats = KeyOrderOf(clef, true);
    if (sharps == nullptr || flats == nullptr || places == nullptr)
        return 0;
    const int u = std::max<int>(1, lineUnit);
    const int x = places[0].right;
    QNRECT sharpSlots[8], flatSlots[8];
    std::copy(places, places + 8, sharpSlots);
    std::copy(places, places + 8, flatSlots);
    int xs = x, xf = x;
    if (atStart) {
        if (clef == kClefTreble || clef == kClefTrebleOttavaAlta || clef == kClefTrebleOttavaBassa) {
            xs = x - u;
            xf = x + u;
        } else if (clef == 4 || clef == 5) {
            xf = x + u;
        }
    }
    sharpSlots[0] = Rect(xs, kSharpKind, xs, places[0].bottom);
    flatSlots[0] = Rect(xf, kFlatKind, xf, places[0].bottom);
    short* profile = traces != nullptr ? traces[5] : nullptr;
    const int s = CheckForKeySign(sharpSlots, sharps, profile, triple[1], !atStart);
    const int f = CheckForKeySign(flatSlots, flats, profile, triple[1], !atStart);
    const int key = ChooseSharpsOrFlats(s, sharpSlots[0].left, f, flatSlots[0].left, u);
    if (key != 0)
        std::copy((key & 0x200) != 0 ? flatSlots : sharpSlots, ((key & 0x200) != 0 ? flatSlots : sharpSlots) + 8,
                  places);
    return key;
}

namespace {

// One stick of a later natural in a window's column profile: its columns
// [first, end) and the threshold it ended with.
struct Stick
{
    int first = -1, end = -1, threshold = 0;
    bool Empty() const { return first < 0 || end <= first; }
};

Stick FollowStick(const Profile& p, int from, int threshold)
{
    Stick s;
    int i = std::max(from, 0);
    while (i < p.n() && p.at(i) <= threshold)
        ++i;
    if (i >= p.n())
        return s;
    s.first = i;
    while (i < p.n() && p.at(i) > threshold) {
        threshold = std::max(threshold, p.at(i) - p.at(i) / 4);
        ++i;
    }
    s.end = i;
    s.threshold = threshold;
    return s;
}

// The tallest column of [first, end) over rows [top, bottom).
int Tallest(const CRLE& rle, const Stick& s, int x0, int top, int bottom)
{
    if (s.Empty() || bottom <= top)
        return 0;
    return Columns(rle, x0 + s.first, top, x0 + s.end, bottom).max;
}

} // namespace

int CRecogRoutines::FindBackKey(int clef, int key, QNRECT* rect, StaveDescr* (&triple)[3], short** traces)
{
    const CRLE& rle = crle;
    const int u = std::max<int>(1, lineUnit);
    StaveDescr* stave = triple[1];
    const int oldLeft = rect->left;
    StaveVCut cut;
    if (stave == nullptr || !CutOf(stave, rect->right, cut)) {
        rect->right = rect->left;
        return 0;
    }
    const int* y = cut.lineY;
    const int H = y[4] - y[0];
    // 1. The first two sticks right of the rectangle, read from the list.
    const short* list = traces != nullptr ? traces[0] : nullptr;
    int at = -1;
    if (list != nullptr)
        for (int i = 4; i + 4 <= list[0] && at < 0; i += 4)
            if (list[i] > rect->right)
                at = i;
    if (at < 0 || at + 8 > list[0] || list[at] > rect->right + 2 * (y[4] - y[1])) {
        rect->left = rect->right = static_cast<short>(oldLeft);
        return 0;
    }
    const QNRECT s1 = Rect(list[at], list[at + 1], list[at + 2], list[at + 3]);
    const QNRECT s2 = Rect(list[at + 4], list[at + 5], list[at + 6], list[at + 7]);
    auto fail = [&]() {
        const int mid = (oldLeft + s1.left) / 2;
        *rect = Rect(mid, s1.top, mid, s1.bottom);
        return 0;
    };
    // 2. A natural: two sticks, the left one higher.
    const int maxWidth = 2 * (u + (u + 1) / 2);
    const bool within = (s2.top <= s1.top && s1.top < s2.bottom) || (s2.top <= s1.bottom && s1.bottom < s2.bottom);
    const int drop = s2.top - s1.bottom;
    if (!within || s1.right - s1.left >= H / 2 || s2.left - s1.right >= H / 4 || s1.right - s1.left > maxWidth ||
        s2.right - s2.left > maxWidth || !(std::abs(drop) > H / 4 && std::abs(drop) < H / 2 + H / 16) ||
        std::abs(s1.top - s2.top) < u || std::abs(s1.bottom - s2.bottom) < u)
        return fail();
    // 3. Its position: the nearest of p = 10 down to -2, the higher on a tie.
    const int centre = (s1.bottom + s2.top) / 2;
    auto positionY = [&](int p) {
        if (p == 10)
            return y[0] - (y[1] - y[0]);
        if (p == 9)
            return y[0] - (y[1] - y[0]) / 2;
        if (p == -1)
            return y[4] + (y[4] - y[3]) / 2;
        if (p == -2)
            return y[4] + (y[4] - y[3]);
        return cut.GetLevel(BottomCodeToLevel(p));
    };
    int best = 10, bestDistance = 1 << 20;
    for (int p = 10; p >= -2; --p) {
        const int d = std::abs(positionY(p) - centre);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    if (bestDistance >= H / 8)
        return fail();
    // 4. One of the current key's positions.
    const unsigned char* order = KeyOrderOf(clef, (key & 0x100) == 0);
    const int count = std::min(key & 0xff, 7);
    if (order == nullptr || count == 0)
        return fail();
    int k = -1;
    for (int i = 0; i < count && k < 0; ++i)
        if (KeyCodePosition(order[i]) == best)
            k = i;
    if (k < 0)
        return fail();
    // 5. The first natural.
    *rect = Rect(s1.left, s1.top, s2.right, s2.bottom);
    const int firstLeft = s1.left;
    int found = 1;
    // 6. The naturals of the later accidentals, each right of the last one.
    const int d = y[4] - y[3], dTop = y[1] - y[0];
    auto farY = [&](int p) {
        if (p > 8)
            return y[0] - (p - 8) * dTop / 2;
        if (p < 0)
            return y[4] - p * d / 2;
        return cut.GetLevel(BottomCodeToLevel(p));
    };
    const int half = H / 2 - (H + 8) / 16;
    for (int j = k + 1; j < count; ++j) {
        const int cy = farY(KeyCodePosition(order[j]));
        const int l = rect->right + 1, r = std::min(l + H / 2, rle.PageWidth());
        const int t = std::max(cy - half, 0), b = std::min(cy + half, rle.PageHeight());
        if (r <= l || b <= t)
            break;
        const Profile p = Columns(rle, l, t, r, b);
        const Stick first = FollowStick(p, 0, H / 4);
        if (first.Empty())
            break;
        const int lowered = std::max(first.threshold - (first.threshold + 4) / 8, H / 4);
        const Stick second = FollowStick(p, first.end + u / 2, lowered);
        if (second.Empty())
            break;
        const int middle = (t + b) / 2;
        const int firstTop = middle - Tallest(rle, first, l, t, middle);
        const int firstBottom = firstTop + Tallest(rle, first, l, firstTop, b);
        const int secondBottom = middle + Tallest(rle, second, l, middle, b);
        const int secondTop = secondBottom - Tallest(rle, second, l, t, secondBottom);
        const int overlap = firstBottom - secondTop;
        const int joint = std::max(firstBottom, secondBottom) - std::min(firstTop, secondTop);
        const bool natural = first.first < H / 2 && second.first - first.end < H / 4 &&
                             first.end - first.first < first.threshold && second.end - second.first < second.threshold &&
                             overlap > H / 4 && overlap < stave->lineThickness * 5 / 2 + H / 2 &&
                             joint - overlap > 2 * u && secondBottom - firstBottom >= u && secondTop - firstTop >= u;
        if (!natural)
            break;
        ++found;
        *rect = Rect(l + first.first, firstTop, l + second.end, secondBottom);
    }
    // 7. The accidentals from the first cancelled one to the key's end.
    const int n = count - k;
    rect->left = static_cast<short>(firstLeft);
    return 2 * found > n ? n : 0;
}

} // namespace qn
