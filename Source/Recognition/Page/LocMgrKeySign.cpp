#include "Recognition/Page/LocMgrKeySign.h"

#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocMgrBarline.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocRemover.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Mac/MacMFC/Threads/IdleHelpers.h"
#include "Recognition/Signs/KeyPageImage.h"
#include "Recognition/Signs/KeySignatureRecognizer.h"
#include "Recognition/Signs/NaturalSignatureRecognizer.h"
#include "Recognition/Symbols/RunProbe.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <vector>

namespace qn {

namespace {

// The clefs whose flats the bass-clef row gathers, in its order.
constexpr KeySignature::CLEF kFlatClefs[] = {KeySignature::kBass, KeySignature::kTenor, KeySignature::kAlto,
                                             KeySignature::kSoprano};

// The first n of `part` (clamped to a row) after the `total` candidates of
// row, as long as the row has room.
void AppendCandidates(KeySignature* row, int& total, const KeySignature* part, int n)
{
    n = std::clamp(n, 0, static_cast<int>(CLocMgrKeySign::kRowCapacity));
    for (int i = 0; i < n && total < CLocMgrKeySign::kRowCapacity; ++i)
        row[total++] = part[i];
}

// Overlap by at least one pixel in x and in y.
bool Touch(const CRect& a, const CRect& b)
{
    const vireo::Rect va = VireoUtil::toVireoRect(a), vb = VireoUtil::toVireoRect(b);
    return va.horizontalIntersection(vb) > 0 && va.verticalIntersection(vb) > 0;
}

} // namespace

// --- Entries ------------------------------------------------------------------

void CLocMgrKeySign::TLocMgrKeySignData::Grow(const CRect& r, bool firstOfItsList, bool otherEmpty)
{
    if (firstOfItsList && otherEmpty)
        rect = r;
    else
        rect.UnionRect(rect, r);
}

void CLocMgrKeySign::TLocMgrKeySignData::AddAcc(const CRect& r)
{
    if (accCount >= kMaxSymbols)
        return;
    accs[accCount++] = r;
    Grow(r, accCount == 1, naturalCount == 0);
}

void CLocMgrKeySign::TLocMgrKeySignData::AddNatural(const CRect& r)
{
    if (naturalCount >= kMaxSymbols)
        return;
    naturals[naturalCount++] = r;
    Grow(r, naturalCount == 1, accCount == 0);
}

const CRect& CLocMgrKeySign::TLocMgrKeySignData::GetAccRc(int n) const
{
    if (n < 0 || n >= accCount)
        throw CLocExc_BadNum(n);
    return accs[n];
}

// --- Adding -------------------------------------------------------------------

bool CLocMgrKeySign::HoldsNoKey(int stave) const
{
    const CLocPage* page = GetLocPage();
    const CLocStave* s = page != nullptr ? page->GetLocStave(stave) : nullptr;
    if (s == nullptr)
        return false;
    const int lines = s->GetParams().GetLineCount();
    if (lines > 0 && lines != 5)
        return true;
    // A tablature of six lines is kept as five with its sixth beside them.
    const CRecogRoutines* context = page->GetContext();
    const StaveDescr* descr = s->GetParams().m_pStaveDescr;
    return context != nullptr && descr != nullptr && context->SixthLineOf(*descr) != 0;
}

void CLocMgrKeySign::Add(int stave, int flat, int count, QNRECT* rects)
{
    if (HoldsNoKey(stave))
        return;
    auto e = std::make_unique<TLocMgrKeySignData>(stave, flat);
    for (int i = 0; rects != nullptr && i < std::min(count, static_cast<int>(kMaxSymbols)); ++i)
        e->AddAcc(CRect(rects[i].left, rects[i].top, rects[i].right, rects[i].bottom));
    Append(std::move(e));
}

bool CLocMgrKeySign::AddConditionally(const KeySignature& c)
{
    if (c.IsNaturals())
        return AddNaturals(c);
    return AddConditionally(c.stave, c.kind == KeySignature::kFlats, c.count, c.rects);
}

bool CLocMgrKeySign::AddConditionally(int stave, bool flat, int count, const vireo::Rect* rects)
{
    if (HoldsNoKey(stave))
        return false;
    auto e = std::make_unique<TLocMgrKeySignData>(stave, flat ? 1 : 0);
    e->conditional = 1;
    for (int i = 0; rects != nullptr && i < count; ++i)
        e->AddAcc(VireoUtil::toCRect(rects[i]));
    const int n = e->accCount;
    for (int i = 0; i < GetSymbolCount();) {
        const TLocMgrKeySignData* heldEntry = GetEntry(i);
        if (heldEntry == nullptr || heldEntry->stave != stave || !Touch(heldEntry->rect, e->rect)) {
            ++i;
            continue;
        }
        const TLocMgrKeySignData& held = *heldEntry;
        if (held.flat != e->flat || n > held.accCount) {
            RemoveSymbol(i);
            continue;
        }
        if (n < 3 || n == held.accCount)
            return false;
        // n < held's count: the held entry goes only when its accidentals
        // after the n-th stand apart by more than twice the widest gap
        // among its first n.
        int widest = 0;
        auto gap = [&](int k) { return held.accs[k + 1].left - (held.accs[k].right - 1); };
        for (int k = 0; k <= n - 2; ++k)
            widest = std::max(widest, gap(k));
        const int next = gap(n - 1);
        if (2 * widest >= next)
            return false;
        RemoveSymbol(i);
    }
    Append(std::move(e));
    return true;
}

bool CLocMgrKeySign::AddNaturals(const KeySignature& c)
{
    if (HoldsNoKey(c.stave))
        return false;
    const vireo::Rect u = c.getUnionRect();
    int D = 0;
    if (const CLocStave* stave = GetLocPage() != nullptr ? GetLocPage()->GetLocStave(c.stave) : nullptr) {
        if (const StaveDescr* descr = stave->GetParams().m_pStaveDescr) {
            StaveVCut cut{};
            cut.x = u.x + u.width - 1;
            CStaffCuts::GetStaveCutForDescr(&cut, descr);
            D = cut.GetLevel(6) - cut.GetLevel(0);
        }
    }
    for (int i = 0; i < GetSymbolCount(); ++i) {
        TLocMgrKeySignData* heldEntry = GetEntry(i);
        if (heldEntry == nullptr || heldEntry->stave != c.stave)
            continue;
        TLocMgrKeySignData& held = *heldEntry;
        const vireo::Rect h = VireoUtil::toVireoRect(held.rect);
        if (OverlapPerMille(u, h) > 250)
            return false;
        if (h.x < u.x)
            continue;
        if (h.x - (u.x + u.width - 1) > D)
            continue;
        for (int k = 0; k < std::min(c.count, static_cast<int>(KeySignature::kMaxAccidentals)); ++k)
            held.AddNatural(VireoUtil::toCRect(c.rects[k]));
        return true;
    }
    auto e = std::make_unique<TLocMgrKeySignData>(c.stave, 1);
    e->conditional = 1;
    for (int k = 0; k < std::min(c.count, static_cast<int>(KeySignature::kMaxAccidentals)); ++k)
        e->AddNatural(VireoUtil::toCRect(c.rects[k]));
    Append(std::move(e));
    return true;
}

// --- The recognizers' rows ----------------------------------------------------

void CLocMgrKeySign::ResolveConflicts(KeySignature (*rows)[kRowCapacity], int* counts) const
{
    auto remove = [&](int row, int index) {
        KeySignature* r = rows[row];
        std::move(r + index + 1, r + counts[row], r + index);
        --counts[row];
    };
    for (int ra = 0; ra < kRows; ++ra)
        for (int a = 0; a < counts[ra];) {
            bool aRemoved = false;
            for (int rb = 0; rb < kRows && !aRemoved; ++rb)
                for (int b = 0; b < counts[rb];) {
                    if (ra == rb && a == b) {
                        ++b;
                        continue;
                    }
                    const KeySignature& A = rows[ra][a];
                    const KeySignature& B = rows[rb][b];
                    if (A.stave != B.stave ||
                        OverlapPerMille(A.getUnionRect(), B.getUnionRect()) < 150) {
                        ++b;
                        continue;
                    }
                    const vireo::Rect ua = A.getUnionRect(), ub = B.getUnionRect();
                    if (A.count > B.count || (A.count == B.count && ua.x < ub.x)) {
                        remove(rb, b);
                        if (rb == ra && b < a)
                            --a;
                        continue;
                    }
                    remove(ra, a);
                    aRemoved = true;
                    break;
                }
            if (!aRemoved)
                ++a;
        }
}

int CLocMgrKeySign::FindTrebleClefSharpsSignature(KeySignature* row)
{
    if (GetLocPage() == nullptr)
        return 0;
    return Run(TrebleSharpSignatureRecognizer(*GetLocPage()), row);
}

int CLocMgrKeySign::FindTrebleClefFlatsSiganture(KeySignature* row)
{
    if (GetLocPage() == nullptr)
        return 0;
    return Run(TrebleFlatSignatureRecognizer(*GetLocPage()), row);
}

int CLocMgrKeySign::FindBassClefSharpsSignature(KeySignature* row)
{
    if (GetLocPage() == nullptr)
        return 0;
    return Run(BassSharpSignatureRecognizer(*GetLocPage()), row);
}

int CLocMgrKeySign::FindBassClefFlatsSignature(KeySignature* row)
{
    // Four runs (bass, tenor, alto, soprano) into one row: it ends full at
    // 128 candidates.
    if (GetLocPage() == nullptr)
        return 0;
    auto scratch = std::make_unique<KeySignature[]>(kRowCapacity);
    int total = 0;
    for (KeySignature::CLEF clef : kFlatClefs)
        AppendCandidates(row, total, scratch.get(), FindFlats(clef, scratch.get()));
    return total;
}

int CLocMgrKeySign::FindFlats(KeySignature::CLEF clef, KeySignature* row)
{
    return Run(FlatSignatureRecognizer(*GetLocPage(), clef), row);
}

int CLocMgrKeySign::FindCClefSharpSignatures(KeySignature* row)
{
    if (GetLocPage() == nullptr)
        return 0;
    return Run(CClefSharpSignatureRecognizer(*GetLocPage()), row);
}

int CLocMgrKeySign::FindNaturalKeySignature(KeySignature* row)
{
    if (GetLocPage() == nullptr)
        return 0;
    return Run(NaturalSignatureRecognizer(*GetLocPage()), row);
}

int CLocMgrKeySign::Run(KeySignatureRecognizer&& recognizer, KeySignature* row) const
{
    const KeyPageImage* image = m_image;
    if (m_slotImages != nullptr && InSpreadItem()) {
        // A search on a helper reads an image of its slot's own: an image
        // holds what it has read and is touched by one thread at a time.
        std::unique_ptr<KeyPageImage>& own = (*m_slotImages)[static_cast<size_t>(SpreadSlot())];
        if (own == nullptr)
            own = std::make_unique<KeyPageImage>(GetLocPage() != nullptr ? GetLocPage()->GetRLE() : nullptr);
        image = own.get();
    }
    recognizer.ShareImage(image);
    return recognizer.Recognize(row);
}

void CLocMgrKeySign::RunSearches(KeySignature (*rows)[kRowCapacity], int* counts)
{
    // The recognizers read the same columns and cuts of the page: each is
    // unpacked once for all of them.
    KeyPageImage image(GetLocPage() != nullptr ? GetLocPage()->GetRLE() : nullptr);
    m_image = &image;
    struct Release
    {
        const KeyPageImage*& image;
        ~Release() { image = nullptr; }
    } release{m_image};
    counts[0] = FindTrebleClefSharpsSignature(rows[0]);
    counts[1] = FindTrebleClefFlatsSiganture(rows[1]);
    counts[2] = FindBassClefSharpsSignature(rows[2]);
    counts[3] = FindBassClefFlatsSignature(rows[3]);
    counts[4] = FindCClefSharpSignatures(rows[4]);
    counts[5] = FindNaturalKeySignature(rows[5]);
    if (m_keepAnswers)
        image.ForEachSymbol([this](const vireo::Rect& box, vireo::SymbolType type, unsigned asked) {
            m_answers.push_back({box, type, asked});
        });
}

void CLocMgrKeySign::RunSearchesSideBySide(KeySignature (*rows)[kRowCapacity], int* counts)
{
    // The nine searches (the bass-clef row's four clefs each a search of its
    // own) read only the page; each writes a row of its own, and the rows
    // are put together as one walk writes them.  A box's answer and a
    // column's cut do not depend on which image read them first: the rows
    // are those of one image shared by every search.
    constexpr int kSearches = 9;
    const CLocPage::HeldSlotNetworks networks(*GetLocPage());
    std::vector<std::unique_ptr<KeyPageImage>> images(static_cast<size_t>(SpreadSlots()));
    m_slotImages = &images;
    struct Release
    {
        std::vector<std::unique_ptr<KeyPageImage>>*& images;
        ~Release() { images = nullptr; }
    } release{m_slotImages};
    auto found = std::make_unique<KeySignature[][kRowCapacity]>(kSearches);
    int written[kSearches] = {};
    SpreadItems(kSearches, [&](int item, int) {
        KeySignature* row = found[item];
        switch (item) {
        case 0: written[item] = FindTrebleClefSharpsSignature(row); break;
        case 1: written[item] = FindTrebleClefFlatsSiganture(row); break;
        case 2: written[item] = FindBassClefSharpsSignature(row); break;
        case 7: written[item] = FindCClefSharpSignatures(row); break;
        case 8: written[item] = FindNaturalKeySignature(row); break;
        default: written[item] = FindFlats(kFlatClefs[item - 3], row); break;
        }
    });
    const auto take = [&](int r, int item) {
        const int n = std::clamp(written[item], 0, static_cast<int>(kRowCapacity));
        std::copy(found[item], found[item] + n, rows[r]);
        counts[r] = written[item];
    };
    take(0, 0);
    take(1, 1);
    take(2, 2);
    for (int item = 3; item < 7; ++item)
        AppendCandidates(rows[3], counts[3], found[item], written[item]);
    take(4, 7);
    take(5, 8);
    if (m_keepAnswers) {
        // Every box once, in box order, with what any search looked for in it.
        std::map<std::array<int, 4>, SymbolAnswer> boxes;
        for (const auto& image : images)
            if (image != nullptr)
                image->ForEachSymbol([&](const vireo::Rect& box, vireo::SymbolType type, unsigned asked) {
                    auto [at, added] =
                        boxes.emplace(std::array<int, 4>{box.x, box.y, box.width, box.height}, SymbolAnswer{box, type, asked});
                    if (!added)
                        at->second.asked |= asked;
                });
        for (const auto& [key, answer] : boxes)
            m_answers.push_back(answer);
    }
}

void CLocMgrKeySign::Recognize()
{
    // Six rows of 128 candidates, on the heap.
    auto rows = std::make_unique<KeySignature[][kRowCapacity]>(kRows);
    int counts[kRows] = {};
    m_answers.clear();
    if (SpreadSlots() > 1 && GetLocPage() != nullptr)
        RunSearchesSideBySide(rows.get(), counts);
    else
        RunSearches(rows.get(), counts);
    for (int& c : counts)
        c = std::clamp(c, 0, static_cast<int>(kRowCapacity));
    ResolveConflicts(rows.get(), counts);
    for (int r = 0; r < kRows; ++r)
        for (int i = 0; i < counts[r]; ++i) {
            const KeySignature& c = rows[r][i];
            if (c.IsNaturals()) {
                AddNaturals(c);
                continue;
            }
            vireo::Rect local[KeySignature::kMaxAccidentals] = {};
            const int n = std::clamp(c.count, 0, static_cast<int>(KeySignature::kMaxAccidentals));
            std::copy(c.rects, c.rects + n, local);
            AddConditionally(c.stave, c.kind == KeySignature::kFlats, n, local);
        }
}

// --- Clean-up, image and output -----------------------------------------------

void CLocMgrKeySign::RemoveKeySignStems()
{
    CLocPage* page = GetLocPage();
    if (page == nullptr)
        return;
    for (int i = 0; i < GetSymbolCount(); ++i) {
        if (GetEntry(i) == nullptr)
            continue;
        TLocMgrKeySignData& e = *GetEntry(i);
        CLocStave* stave = page->GetLocStave(e.stave);
        if (stave == nullptr)
            continue;
        // A stroke of a sign ends within the rows of the key it is read
        // in.  A stick that reaches a line spacing and more past them, up
        // to a beam or down to a head out of those rows, is a note's stem
        // beside a sign (an accidental and a fingering digit the search
        // took for a key); the heads find it, and a stem with a head later
        // tells the sign is the note's.  A stick within the key's rows that
        // runs past one of its signs is a stroke of the key still: the
        // strokes of a barline the search took for two sharps run past
        // each of them, but not past both.
        const int reach = stave->GetParams().GetLineSpacing();
        const auto keyStroke = [&](const CRect& stick) {
            return stick.top >= e.rect.top - reach && stick.bottom <= e.rect.bottom + reach;
        };
        auto sweep = [&](const CRect& r) {
            for (int s = 0; s < stave->GetStemCount();) {
                const CRect& stick = stave->GetLocStem(s).m_rcVertStick;
                if (Touch(stick, r) && (reach <= 0 || keyStroke(stick))) {
                    page->RemoveStem(e.stave, s);
                    e.stemsTaken = true;
                } else {
                    ++s;
                }
            }
        };
        for (int k = 0; k < e.accCount; ++k)
            sweep(e.accs[k]);
        for (int k = 0; k < e.naturalCount; ++k)
            sweep(e.naturals[k]);
    }
}

void CLocMgrKeySign::RemoveKeySignThatAreAccidentals()
{
    CLocPage* page = GetLocPage();
    if (page == nullptr)
        return;
    for (int k = 0; k < page->GetStaveCount(); ++k) {
        CLocStave* stave = page->GetLocStave(k);
        if (stave == nullptr)
            continue;
        const int spacing = stave->GetParams().GetLineSpacing();
        for (int s = 0; s < stave->GetStemCount(); ++s) {
            const CRect full = stave->GetLocStem(s).m_rcFull;
            for (int i = 0; i < GetSymbolCount();) {
                const TLocMgrKeySignData* e = GetEntry(i);
                if (e != nullptr && e->conditional && e->accCount + e->naturalCount <= 2) {
                    CRect wide = e->rect;
                    wide.right += spacing;
                    if (Touch(wide, full)) {
                        RemoveSymbol(i);
                        continue;
                    }
                }
                ++i;
            }
        }
    }
}

void CLocMgrKeySign::RemoveFromImage(CLocRemover& remover)
{
    for (int i = 0; i < GetSymbolCount(); ++i) {
        const TLocMgrKeySignData* entry = GetEntry(i);
        if (entry == nullptr) {
            remover.RemoveRect(GetSymbol(i)->rect);
            continue;
        }
        const TLocMgrKeySignData& e = *entry;
        for (int k = 0; k < e.accCount; ++k)
            remover.RemoveRect(e.accs[k]);
        for (int k = 0; k < e.naturalCount; ++k)
            remover.RemoveRect(e.naturals[k]);
    }
}

void CLocMgrKeySign::RemoveChangesOtherStavesLack()
{
    CLocPage* page = GetLocPage();
    if (page == nullptr)
        return;
    // A signature that begins farther from the stave's start than this
    // (clef and a full key fit before it) changes the key inside the line.
    constexpr int kLineStartSpacings = 8;
    // The staves of a system print a change in one column, within this.
    constexpr int kColumnSpacings = 2;
    // A clef and the room about it between a barline and the key after it.
    constexpr int kAfterBarlineSpacings = 5;
    const CLocMgrBarline& barlines = page->m_mgrBarline;
    const auto fiveLines = [](const CLocStave* stave) {
        return stave != nullptr && stave->GetParams().GetLineCount() == 5 &&
               stave->GetParams().m_pStaveDescr != nullptr && stave->GetParams().GetLineSpacing() > 0;
    };
    std::vector<int> lacking;
    for (int i = 0; i < GetSymbolCount(); ++i) {
        const TLocMgrKeySignData* e = GetEntry(i);
        const CLocStave* stave = e != nullptr ? page->GetLocStave(e->stave) : nullptr;
        if (!fiveLines(stave) || e->rect.IsRectEmpty())
            continue;
        const int s = stave->GetParams().GetLineSpacing();
        if (e->rect.left - stave->GetParams().m_pStaveDescr->startX <= kLineStartSpacings * s)
            continue;
        const auto [first, last] = page->GetSystemRange(page->GetSystemOfStave(e->stave));
        bool shared = true;
        for (int t = first; t <= last && shared; ++t) {
            if (t == e->stave || !fiveLines(page->GetLocStave(t)))
                continue;
            bool shown = false;
            for (int j = 0; j < GetSymbolCount() && !shown; ++j) {
                const TLocMgrKeySignData* o = GetEntry(j);
                shown = o != nullptr && o->stave == t && !o->rect.IsRectEmpty() &&
                        o->rect.left <= e->rect.right + kColumnSpacings * s &&
                        e->rect.left - kColumnSpacings * s <= o->rect.right;
            }
            shared = shown;
        }
        // The accidentals of a note stand just before its head; a key
        // leaves room before the music after it.  A sign whose stick the
        // stem search took is a note's stem itself.
        bool beforeNote = e->stemsTaken;
        CRect wide = e->rect;
        wide.right += s;
        for (int k = 0; k < stave->GetStemCount() && !beforeNote; ++k)
            beforeNote = Touch(wide, stave->GetLocStem(k).m_rcFull);
        // A key changes at a barline: right after it, or after the clef
        // that follows it.
        bool afterBarline = false;
        for (int b = 0; b < barlines.GetSymbolCount() && !afterBarline; ++b) {
            const CRect& bar = barlines.GetSymbol(b)->rect;
            afterBarline = bar.top <= e->rect.bottom && e->rect.top <= bar.bottom &&
                           bar.right <= e->rect.left + s / 2 && e->rect.left - bar.right <= kAfterBarlineSpacings * s;
        }
        // An accidental's strokes end within its sign; a note's stem right
        // after a barline, read as a flat, runs on out of it to its head.
        bool strokeRunsOn = false;
        if (const CRLE* rle = page->GetRLE())
            for (int x = e->rect.left; x < e->rect.right && !strokeRunsOn; ++x) {
                const PixelRun run = ColRunAt(*rle, x, (e->rect.top + e->rect.bottom) / 2);
                strokeRunsOn = run.black && (run.end - e->rect.bottom > s || e->rect.top - run.start > s);
            }
        if (!shared && (beforeNote || !afterBarline || strokeRunsOn))
            lacking.push_back(i);
    }
    for (auto i = lacking.rbegin(); i != lacking.rend(); ++i) {
        const TLocMgrKeySignData* e = GetEntry(*i);
        const int s = page->GetLocStave(e->stave)->GetParams().GetLineSpacing();
        // The naturals that cancelled the old key stand just before it.
        CLocMgrTrash& trash = page->m_mgrTrash;
        for (int k = 0; k < trash.GetSymbolCount();) {
            const TLocMgrData* t = trash.GetSymbol(k);
            if (t != nullptr && t->stave == e->stave && t->rect.left < e->rect.right &&
                e->rect.left - 4 * s < t->rect.right)
                trash.RemoveSymbol(k);
            else
                ++k;
        }
        RemoveSymbol(*i);
    }
}

CRect CLocMgrKeySign::WrittenRect(const TLocMgrKeySignData& e)
{
    CRect r = e.rect;
    if (e.naturalCount > 0)
        r.left = e.naturals[0].right + 5;
    return r;
}

void CLocMgrKeySign::InsertSymbolToEMF(int i, CLocScoreCreator& creator, int slot)
{
    if (GetSymbolCount() == 0)
        return;
    if (i < 0 || i >= GetSymbolCount())
        i = 0;
    const TLocMgrKeySignData* e = GetEntry(i);
    if (e == nullptr)
        return;   // a plain record carries no key
    creator.InsertKeySignToCurrentStaff(slot, WrittenRect(*e), e->flat != 0 ? 32 : 128, e->accCount);
}

} // namespace qn
