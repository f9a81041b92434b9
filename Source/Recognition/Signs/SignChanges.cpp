// The signs at the start of a measure inside a line: naturals cancelling
// the current key, a new key signature, and a time signature after them.
// A key change goes to the page's key-signature manager, cancelling
// naturals to its trash (erased from the image only).

#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Page/LocMgrKeySign.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecogRoutines.h"
#include "vireo/SymbolType.h"
#include "vireo/Vireo.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace qn {

namespace {

int CountOf(int key)
{
    return key > 0 ? std::min(key & 0xff, 7) : 0;
}

// 0x100 sharps, 0x200 flats, 0 no key.
int KindOf(int key)
{
    return key > 0 ? key & 0x300 : 0;
}

// Whether the symbol network reads the box as a rest: a quarter rest
// opening a measure on the line where the clef puts a key's first
// accidental passes the projections' test of a sharp.  No network, no
// answer.
bool NetworkReadsARest(const vireo::Vireo* network, const QNRECT& box)
{
    if (network == nullptr || box.right <= box.left || box.bottom <= box.top)
        return false;
    const std::shared_ptr<vireo::SymbolData> answer =
        network->recognizeSymbol(vireo::Rect{box.left, box.top, box.right - box.left, box.bottom - box.top});
    return answer != nullptr && vireo::SymbolTypeQuery::isRest(answer->type);
}

// Whether a stave above stave k in its system holds the key `key` in the
// column of `at` (within two staff spaces): the staves of a system print a
// key change in one column.
bool SystemHoldsKeyAbove(const PageDescr* descr, const CLocMgrKeySign& keys, int k, int key, const QNRECT& at,
                         int space)
{
    if (descr == nullptr || key <= 0 || k <= 0 || k >= descr->staveCount)
        return false;
    int first = k;
    while (first > 0 && SystemContinues(descr->staves[first - 1]))
        --first;
    const int flat = KindOf(key) == 0x200 ? 1 : 0;
    for (int i = 0; i < keys.GetSymbolCount(); ++i) {
        const CLocMgrKeySign::TLocMgrKeySignData* e = keys.GetEntry(i);
        if (e == nullptr || e->stave < first || e->stave >= k || e->rect.IsRectEmpty() || e->flat != flat ||
            e->accCount != CountOf(key))
            continue;
        if (e->rect.left <= at.right + 2 * space && at.left - 2 * space <= e->rect.right)
            return true;
    }
    return false;
}

} // namespace

std::vector<short> CRecogRoutines::StrokeList(int left, int right, int top, int bottom, int tall) const
{
    std::vector<short> list(4, 0);
    left = std::max(left, 0);
    right = std::min(right, crle.PageWidth());
    top = std::max(top, 0);
    bottom = std::min(bottom, crle.PageHeight());
    int open = -1, t = 0, b = 0;
    auto close = [&](int x) {
        if (open < 0)
            return;
        for (int v : {open, t, x, b})
            list.push_back(static_cast<short>(v));
        open = -1;
    };
    for (int x = left; x < right; ++x) {
        // The longest black run of the column within the rows.
        int best = 0, bt = 0, bb = 0;
        if (const short* record = crle.colRuns != nullptr ? crle.GetColPointer(static_cast<short>(x), crle.colRuns)
                                                          : nullptr) {
            const short* runs = record + kRunRecordHeader;
            const int pairs = RunPairs(record);
            for (int p = FirstPairEndingAfter(record, top); p < pairs && runs[2 * p] < bottom; ++p) {
                const int a = std::max<int>(runs[2 * p], top), e = std::min<int>(runs[2 * p + 1], bottom);
                if (e - a > best) {
                    best = e - a;
                    bt = a;
                    bb = e;
                }
            }
        }
        if (tall > 0 && best >= tall) {
            if (open < 0) {
                open = x;
                t = bt;
                b = bb;
            }
            t = std::min(t, bt);
            b = std::max(b, bb);
        } else {
            close(x);
        }
    }
    close(right);
    list[0] = static_cast<short>(std::min<size_t>(list.size(), 32767));
    return list;
}

bool CRecogRoutines::KeyChangeRecorded(int old, int key, int naturals)
{
    if (naturals == 0 && key == 0)
        return false;
    old = std::max(old, 0);
    const bool sameKind = KindOf(key) == KindOf(old);
    if (naturals == 0)
        return (sameKind || KindOf(old) == 0) && CountOf(old) < CountOf(key);
    if (sameKind)
        return naturals <= CountOf(old);
    return CountOf(old) == naturals;
}

int CRecogRoutines::GetSgnClfChange(int k, int x, short* clef, short* key, short* time, QNRECT (*rects)[9],
                                    StaveDescr* (&triple)[3], short** traces)
{
    const int u = std::max<int>(1, lineUnit);
    StaveDescr* stave = triple[1];
    if (stave == nullptr && pageDescr != nullptr && k >= 0 && k < pageDescr->staveCount)
        stave = &pageDescr->staves[k];
    if (stave == nullptr || k < 0 || k >= kMaxStaves)
        return 0;
    QNRECT* slot = rects[k];
    StaveVCut cut{};
    cut.x = x;
    CStaffCuts::GetStaveCutForDescr(&cut, stave);
    if (cut.lineCount < 5)
        return 0;   // no stave to search on
    const short L0 = static_cast<short>(cut.lineY[0]), L4 = static_cast<short>(cut.lineY[4]);
    slot[0] = QNRECT{static_cast<short>(x), L0, static_cast<short>(x), L4};
    slot[1] = slot[0];
    const int old = key[k], c = clef[k];
    // The sticks right of the measure start, where naturals may stand: as
    // far as the first may begin and a stave height on, within half a stave
    // above and below.  The stave's trace buffers stay as they are.
    const int H = L4 - L0;
    std::vector<short> sticks;
    short* stickTraces[11] = {};
    auto sticksFrom = [&](int from) {
        sticks = StrokeList(from, from + 2 * (cut.lineY[4] - cut.lineY[1]) + H, L0 - H / 2, L4 + H / 2 + 1, H / 3);
        stickTraces[0] = sticks.data();
        return stickTraces;
    };
    // Naturals right of the measure start, then a key after them.
    int n = FindBackKey(c, old, &slot[1], triple, sticksFrom(x));
    QNRECT naturals{};
    if (n > 0) {
        naturals = QNRECT{slot[1].left, L0, slot[1].right, L4};
        slot[0] = slot[1];
        slot[0].right = static_cast<short>(slot[0].right + u);
        slot[1].right = static_cast<short>(slot[1].right + u);
    }
    int found = FindKeySign(0, c, &slot[1], triple, traces);
    if (found != 0 && NetworkReadsARest(locPage.m_pVireo, slot[1]))
        found = 0;
    // Fewer accidentals of the same kind, or a key after none: naturals
    // may follow the accidentals that stay.
    if (n == 0 && found != 0 && (KindOf(old) == 0 || KindOf(old) == KindOf(found)) && CountOf(found) < CountOf(old)) {
        n = FindBackKey(c, old, &slot[CountOf(found)], triple, sticksFrom(slot[CountOf(found)].right));
        if (n > 0)
            naturals = QNRECT{slot[CountOf(found)].left, L0, slot[CountOf(found)].right, L4};
    }
    bool changed = KeyChangeRecorded(old, found, n);
    // A key the staves above print in this column is taken although no
    // naturals cancel the one before: that one may be a misreading, and
    // some editions print none.
    if (!changed && found != 0 && n == 0 && (KindOf(found) != KindOf(old) || CountOf(found) != CountOf(old)) &&
        SystemHoldsKeyAbove(pageDescr, locPage.m_mgrKeySign, k, found,
                            QNRECT{slot[1].left, L0, slot[std::max(CountOf(found), 1)].right, L4}, std::max(H / 4, 1)))
        changed = true;

    if (changed) {
        key[k] = static_cast<short>(found != 0 ? found : -n);
        slot[8] = slot[CountOf(found)];
        if (found != 0) {
            locPage.m_mgrKeySign.Add(k, (found >> 9) & 1, CountOf(found), &slot[1]);
        } else {
            // Naturals alone: the key of no accidentals, held where the
            // naturals stand (an entry without accidentals would have no
            // place on the page).
            CLocMgrKeySign& keys = locPage.m_mgrKeySign;
            keys.Add(k, 1, 0, &slot[1]);
            if (auto* entry = keys.GetEntry(keys.GetSymbolCount() - 1))
                entry->AddNatural(CRect(naturals.left, naturals.top, naturals.right, naturals.bottom));
        }
        if (n > 0)
            locPage.m_mgrTrash.AddSymbol(k, CRect(naturals.left, naturals.top, naturals.right, naturals.bottom));
    } else {
        slot[8] = slot[0];
        key[k] = 0;
    }
    const int t = LookForTimeSignature(&slot[8], traces != nullptr ? traces[5] : nullptr, stave);
    time[k] = static_cast<short>(t);
    bool result = t != 0;
    if (t == 0) {
        slot[8] = changed ? slot[CountOf(found)] : slot[0];
        result = changed;
    }
    if (n > 0)
        slot[1].left = slot[0].left;
    return result ? 1 : 0;
}

} // namespace qn
