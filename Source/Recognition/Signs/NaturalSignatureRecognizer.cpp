#include "Recognition/Signs/NaturalSignatureRecognizer.h"

#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Notes/NoteImage.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

bool Empty(const vireo::Rect& r)
{
    return r.width == 0 || r.height == 0;
}

bool Intersect(const vireo::Rect& a, const vireo::Rect& b)
{
    return a.horizontalIntersection(b) > 0 && a.verticalIntersection(b) > 0;
}

// From half a space above the natural's upper end to half a space below
// its lower end.
void NaturalBand(const StaveVCut& cut, int L, int& top, int& bottom)
{
    top = (cut.GetLevel(L - 4) + cut.GetLevel(L - 3)) / 2;
    bottom = (cut.GetLevel(L + 3) + cut.GetLevel(L + 4)) / 2;
}

} // namespace

void NaturalSignatureRecognizer::FillLevels(int out[kPatterns][7])
{
    static const int kLevels[kPatterns][7] = {
        {0, 3, -1, 2, 5, 1, 4},   // treble sharps
        {4, 1, 5, 2, 6, 3, 7},    // treble flats
        {2, 5, 1, 4, 7, 3, 6},    // bass sharps
        {6, 3, 7, 4, 8, 5, 10},   // bass flats
        {6, 2, 5, 1, 4, 0, 3},    // tenor sharps
        {3, 0, 4, 1, 5, 2, 6},    // tenor flats
        {1, 4, 0, 3, 6, 2, 5},    // alto sharps
        {5, 2, 6, 3, 7, 4, 8},    // alto flats
    };
    for (int p = 0; p < kPatterns; ++p)
        std::copy(kLevels[p], kLevels[p] + 7, out[p]);
}

void NaturalSignatureRecognizer::CreateNaturalBlacknessParams(int L, bool up, bool beyond, BlacknessParams& out)
{
    // A left stick that may pass beyond leaves out the spaces below it, a
    // right one those above it.
    StickParams(L, up && beyond, !up && beyond, out);
}

NaturalSignatureRecognizer::Natural NaturalSignatureRecognizer::FindPotencialNatural(CLocStave& stave,
                                                                                     const vireo::Rect& window,
                                                                                     const BlacknessParams& left,
                                                                                     const BlacknessParams& right) const
{
    vireo::Rect sticks[2];
    FindStickPair(stave, window, left, right, sticks);
    return Natural{sticks[0], sticks[1]};
}

bool NaturalSignatureRecognizer::PitchTest(CLocStave& stave, const Natural pair[2], const int levels[2]) const
{
    if (m_page.GetRLE() == nullptr)
        return false;
    // Black pixels of the columns x to x + 2 over rows top to bottom - 1.
    auto strip = [&](int x, int top, int bottom) {
        int n = 0;
        for (int c = x; c < x + 3; ++c)
            n += Column(c, top, bottom);
        return n;
    };
    int counted = 0;
    for (int i = 0; i < 2; ++i) {
        const int L = levels[i];
        const Natural& n = pair[i];
        StaveVCut cut;
        if (!CutAt(stave, (n.left.x + n.right.x) / 2, cut))
            return false;
        auto y = [&](int l) { return cut.GetLevel(l); };
        // The left stick reaches from half a space above the natural's top
        // to the line below its level.
        int x = n.left.x;
        const int lc = strip(x, (y(L - 3) + y(L - 4)) / 2, y(L + 2) + 1);
        const int lu = strip(x, (y(L - 4) + y(L - 5)) / 2, y(L + 1) + 1);
        const int ld = strip(x, (y(L - 2) + y(L - 3)) / 2, y(L + 3) + 1);
        counted += lc >= lu && lc >= ld ? 1 : 0;
        // The right stick from the line above its level to half a space
        // below the natural's bottom.
        x = n.right.x;
        const int rc = strip(x, y(L - 2), (y(L + 3) + y(L + 4) + 1) / 2);
        const int ru = strip(x, y(L - 3), (y(L + 2) + y(L + 3) + 1) / 2);
        const int rd = strip(x, y(L - 1), (y(L + 4) + y(L + 5) + 1) / 2);
        counted += rc >= ru && rc >= rd ? 1 : 0;
    }
    return counted >= 3;
}

vireo::Rect NaturalSignatureRecognizer::RecognizeNatural(const Natural& n, int level, const CLocStave& stave) const
{
    return ConfirmedBox(n.left, n.right, level, NaturalBand, stave, vireo::Natural);
}

int NaturalSignatureRecognizer::FindFirstTwoNaturals(CLocStave& stave, int x, KeySignature& k,
                                                     const int* levels) const
{
    const StaveDescr* descr = stave.GetParams().m_pStaveDescr;
    const int LS = LineSpacing(stave);
    if (descr == nullptr || LS <= 0)
        return -1;
    const int L1 = levels[0], L2 = levels[1];
    BlacknessParams left1, right1, left2, right2;
    CreateNaturalBlacknessParams(L1, true, false, left1);
    CreateNaturalBlacknessParams(L1, false, true, right1);
    CreateNaturalBlacknessParams(L2, true, true, left2);
    CreateNaturalBlacknessParams(L2, false, false, right2);
    const int right = descr->endX;
    const int k3 = (2 * LS + 1) / 3;
    int c = std::max(x, 1);
    while (right - c - 10 >= 0) {
        const vireo::Rect window{c, 0, right - 10 - c + 1, 1};
        Natural pair[2];
        pair[0] = FindPotencialNatural(stave, window, left1, right1);
        if (Empty(pair[0].left))
            return -1;
        if (!Empty(pair[0].right)) {
            const vireo::Rect& r1 = pair[0].right;
            const int from = L2 > L1 ? r1.x + r1.width : pair[0].left.x + (LS + 2) / 5;
            const int to = r1.x + k3 - 1;
            if (to >= from)
                pair[1] = FindPotencialNatural(stave, vireo::Rect{from, 0, to - from + 1, 1}, left2, right2);
            const int pairLevels[2] = {L1, L2};
            if (!Empty(pair[1].left) && !Empty(pair[1].right) &&
                (L2 <= L1 || !Intersect(pair[1].left, pair[0].right)) && PitchTest(stave, pair, pairLevels)) {
                k.rects[0] = RecognizeNatural(pair[0], L1, stave);
                if (!Empty(k.rects[0]))
                    k.rects[1] = RecognizeNatural(pair[1], L2, stave);
                if (!Empty(k.rects[0]) && !Empty(k.rects[1])) {
                    k.count = 2;
                    return pair[1].left.x + pair[1].left.width - 1;
                }
            }
        }
        c = pair[0].left.x < c ? c + 2 : pair[0].left.x + 1;
    }
    return -1;
}

void NaturalSignatureRecognizer::FindRemainingNaturals(CLocStave& stave, int x, const int* levels,
                                                       KeySignature& k) const
{
    const int LS = LineSpacing(stave);
    const int c = (2 * LS + 2) / 5;
    vireo::Rect window{x + c, 0, LS, 1};
    for (int i = 0; i < 5; ++i) {
        const int previous = levels[i + 1], own = levels[i + 2];
        const int next = i + 3 < 7 ? levels[i + 3] : 1000;
        BlacknessParams left, right;
        CreateNaturalBlacknessParams(own, true, own < previous, left);
        CreateNaturalBlacknessParams(own, false, next < own, right);
        const Natural n = FindPotencialNatural(stave, window, left, right);
        if (Empty(n.left) || Empty(n.right))
            return;
        const vireo::Rect box = RecognizeNatural(n, own, stave);
        if (Empty(box))
            return;
        if (k.count < KeySignature::kMaxAccidentals)
            k.rects[k.count++] = box;
        window = vireo::Rect{n.left.x + c, 0, LS, 1};
    }
}

int NaturalSignatureRecognizer::FindInStave(CLocStave& stave, KeySignature* row, int count)
{
    const StaveDescr* descr = stave.GetParams().m_pStaveDescr;
    if (descr == nullptr || LineSpacing(stave) <= 0)
        return count;   // a degenerate stave finds nothing
    int patterns[kPatterns][7];
    FillLevels(patterns);
    const int first = count;
    for (const auto& levels : patterns) {
        int x = descr->startX + 10;
        // A full row ends the search; the candidates so far are settled.
        while (count < kRowCapacity) {
            KeySignature& k = row[count];
            k = KeySignature(stave.GetNumber(), KeySignature::kTreble, KeySignature::kNaturals, 0);
            k.count = 2;
            const int r = FindFirstTwoNaturals(stave, x, k, levels);
            if (r == -1)
                break;
            FindRemainingNaturals(stave, r, levels, k);
            const vireo::Rect& last = k.rects[std::clamp(k.count, 1, 7) - 1];
            x = last.x + last.width + 4;
            ++count;
        }
    }
    int to = count;
    ResolveConflicts(row, first, to, count);
    return count;
}

int NaturalSignatureRecognizer::WidthDeviation(const KeySignature& k)
{
    const int n = std::clamp(k.count, 0, static_cast<int>(KeySignature::kMaxAccidentals));
    if (n == 0)
        return 0;
    int sum = 0;
    for (int i = 0; i < n; ++i)
        sum += k.rects[i].width;
    const int mean = sum / n;
    int deviation = 0;
    for (int i = 0; i < n; ++i)
        deviation += std::abs(k.rects[i].width - mean);
    return deviation;
}

int NaturalSignatureRecognizer::ResolveConflicts(KeySignature* row, int from, int to, int& count) const
{
    auto remove = [&](int i) {
        std::copy(row + i + 1, row + count, row + i);
        --count;
        --to;
    };
    int a = from;
    while (a < to) {
        bool aRemoved = false;
        int b = a + 1;
        while (b < to) {
            const vireo::Rect ua = row[a].getUnionRect(), ub = row[b].getUnionRect();
            if (row[a].stave != row[b].stave || !Intersect(ua, ub) || OverlapPerMille(ua, ub) < 150) {
                ++b;
                continue;
            }
            bool bLoses;
            if (row[a].count != row[b].count)
                bLoses = row[b].count < row[a].count;
            else
                bLoses = WidthDeviation(row[b]) >= WidthDeviation(row[a]);
            if (bLoses) {
                remove(b);
                continue;
            }
            remove(a);
            aRemoved = true;
            break;
        }
        if (!aRemoved)
            ++a;
    }
    return to;
}

} // namespace qn
