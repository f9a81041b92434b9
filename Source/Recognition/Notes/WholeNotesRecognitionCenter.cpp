#include "Recognition/Notes/WholeNotesRecognitionCenter.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Notes/EmfWholeNote.h"
#include "Recognition/Notes/LedgerLinesRecognizer.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Notes/LocWholeNote.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/PageDescr.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

int Right(const vireo::Rect& r) { return r.x + r.width - 1; }
int Bottom(const vireo::Rect& r) { return r.y + r.height - 1; }
// Half-open overlap of [a, a + la) and [b, b + lb).
bool Overlap(int a, int la, int b, int lb) { return a > b ? a < b + lb : b < a + la; }
bool OverlapX(const vireo::Rect& a, const vireo::Rect& b) { return Overlap(a.x, a.width, b.x, b.width); }
bool OverlapY(const vireo::Rect& a, const vireo::Rect& b) { return Overlap(a.y, a.height, b.y, b.height); }

vireo::Rect Union(const vireo::Rect& a, const vireo::Rect& b)
{
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(Right(a), Right(b)) - x + 1, std::max(Bottom(a), Bottom(b)) - y + 1};
}

StaveVCut CutOf(const CLocStave& stave, int x) { return CLocStem::StaveCutAt(stave.GetParams(), x); }

int Middle(int from, int length) { return WholeNotesRecognizer::Middle(from, length); }

int LineDistance(const CLocStave& stave) { return WholeNotesRecognizer::LineDistance(stave); }

// The longest ledger line of a whole note or chord, in line spacings.
constexpr int kLongestLedgerSpacings = 5;

} // namespace

WholeNotesRecognitionCenter::WholeNotesRecognitionCenter(CLocPage& page, const RECOGNIZED_PAGE_INFO& info)
    : m_locPage(page), m_pageInfo(info), m_recognizer(page)
{
}

void WholeNotesRecognitionCenter::Recognize(std::vector<WholeNote>& notes)
{
    const size_t before = notes.size();
    RecognizeOnStaves(notes);
    const size_t first = notes.size();
    RecognizeOutsideStaves(notes);
    DropRepeated(notes, first);
    DropBeforeStaveStarts(notes, before);
}

void WholeNotesRecognitionCenter::DropBeforeStaveStarts(std::vector<WholeNote>& notes, size_t first) const
{
    first = std::min(first, notes.size());
    size_t out = first;
    for (size_t i = first; i < notes.size(); ++i) {
        const WholeNote& n = notes[i];
        const CLocStave* stave = m_locPage.GetLocStave(n.stave);
        const StaveDescr* d = stave != nullptr ? stave->GetParams().m_pStaveDescr : nullptr;
        if (d == nullptr || 2 * n.rect.x + n.rect.width >= 2 * (d->startX + LineDistance(*stave)))
            notes[out++] = n;
    }
    notes.resize(out);
}

bool WholeNotesRecognitionCenter::Holds(const std::vector<WholeNote>& notes, size_t end, const WholeNote& n,
                                        int within)
{
    const size_t last = std::min(end, notes.size());
    for (size_t i = 0; i < last; ++i)
        if (notes[i].stave == n.stave && notes[i].pitch == n.pitch && std::abs(notes[i].rect.x - n.rect.x) <= within)
            return true;
    return false;
}

void WholeNotesRecognitionCenter::DropRepeated(std::vector<WholeNote>& notes, size_t first)
{
    first = std::min(first, notes.size());
    size_t out = first;
    for (size_t i = first; i < notes.size(); ++i)
        if (!Holds(notes, first, notes[i], notes[i].rect.width))
            notes[out++] = notes[i];
    notes.resize(out);
}

// --- Inside and near the staves -----------------------------------------------------------

void WholeNotesRecognitionCenter::UpdateFoundRects(std::vector<vireo::Rect>& rects) const
{
    for (size_t i = 0; i < rects.size();) {
        const vireo::Rect& r = rects[i];
        const long long area = static_cast<long long>(r.width) * r.height;
        if (area > 0 && static_cast<long long>(m_locPage.m_mgrRest.MaxIntersectionArea(r)) * 1000 / area >= kRestCover)
            rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void WholeNotesRecognitionCenter::RecognizeOnStaves(std::vector<WholeNote>& notes)
{
    std::vector<vireo::Rect> rects = m_foundRects;
    UpdateFoundRects(rects);
    std::vector<vireo::Rect> areas, bands;
    CreateSearchAreas(rects, areas);
    DivideForStaves(areas, bands);
    for (const vireo::Rect& band : bands)
        m_recognizer.Recognize(band, notes);
}

bool WholeNotesRecognitionCenter::IsBarlineBetween(const vireo::Rect& a, const vireo::Rect& b) const
{
    const int left = std::min(a.x, b.x), right = std::max(Right(a), Right(b));
    const int top = std::min(a.y, b.y), bottom = std::max(Bottom(a), Bottom(b));
    auto between = [&](const vireo::Rect& q) {
        if (q.x < left || q.x + q.width - 1 > right)
            return false;
        return q.y > top ? q.y <= bottom : top < q.y + q.height;
    };
    const CLocMgrBarline& mgr = m_locPage.m_mgrBarline;
    for (int i = 0; i < mgr.GetSymbolCount(); ++i)
        if (between(VireoUtil::toVireoRect(mgr.GetSymbol(i)->rect)))
            return true;
    for (const CLocMgrBarline::Barline& barline : mgr.barlines) {
        const int sticks = std::clamp(barline.stickCount, 0, CLocMgrBarline::kMaxSticks);
        for (int k = 0; k < sticks; ++k)
            if (between(barline.sticks[k]))
                return true;
    }
    return false;
}

void WholeNotesRecognitionCenter::CreateSearchAreas(const std::vector<vireo::Rect>& rects,
                                                    std::vector<vireo::Rect>& areas) const
{
    areas.reserve(areas.size() + 100 * static_cast<size_t>(std::max(m_locPage.GetStaveCount(), 0)));
    for (const vireo::Rect& r : rects) {
        const CLocStave* stave = m_locPage.GetLocStave(VireoUtil::toCRect(r), nullptr);
        if (stave == nullptr)
            return;
        const int s = LineDistance(*stave);
        const vireo::Rect widened{r.x - s, r.y, r.width + 2 * s, r.height};
        int joined = -1;
        for (size_t i = 0; i < areas.size();) {
            const vireo::Rect a = areas[i];
            if (!OverlapY(a, widened) || !OverlapX(a, widened) || IsBarlineBetween(a, r)) {
                ++i;
                continue;
            }
            if (joined < 0) {
                areas[i] = Union(a, r);
                joined = static_cast<int>(i);
                ++i;
                continue;
            }
            vireo::Rect& e = areas[static_cast<size_t>(joined)];
            e = Union(Union(e, a), r);
            areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (joined < 0)
            areas.push_back(r);
    }
}

void WholeNotesRecognitionCenter::DivideForStaves(const std::vector<vireo::Rect>& areas,
                                                  std::vector<vireo::Rect>& bands) const
{
    for (const vireo::Rect& a : areas)
        for (int k = 0; k < m_locPage.GetStaveCount(); ++k) {
            const CLocStave* stave = m_locPage.GetLocStave(k);
            if (stave == nullptr)
                continue;
            const StaveVCut cut = CutOf(*stave, Middle(a.x, a.width));
            const int n = std::clamp<int>(cut.lineCount, 0, kMaxCutLines);
            if (n <= 0)
                continue;
            const int top = cut.GetLevel(-2), bottom = cut.GetLevel(2 * n);
            if (top >= Bottom(a) || bottom <= a.y)
                continue;
            const int y0 = std::max(a.y, top), y1 = std::min(Bottom(a), bottom);
            bands.push_back({a.x, y0, a.width, y1 - y0 + 1});
        }
}

// --- Along the ledger lines ---------------------------------------------------------------

tagBITMAPINFO* WholeNotesRecognitionCenter::StoreBitmap(std::unique_ptr<uint8_t[]>& copy)
{
    copy = m_locPage.m_remover.CloneBitmap();
    if (copy == nullptr)
        return nullptr;
    return m_locPage.m_remover.SetDIBInPageInfo(reinterpret_cast<tagBITMAPINFO*>(copy.get()));
}

void WholeNotesRecognitionCenter::RestoreBitmap(tagBITMAPINFO* bitmap)
{
    m_locPage.m_remover.SetDIBInPageInfo(bitmap);
    m_locPage.m_remover.GenerateRLE();
}

void WholeNotesRecognitionCenter::RedrawLedgerLines()
{
    const tagBITMAPINFO* stored = m_locPage.GetStoredBmp();
    for (int k = 0; k < m_locPage.GetStaveCount(); ++k) {
        CLocStave* stave = m_locPage.GetLocStave(k);
        if (stave == nullptr)
            continue;
        for (int i = 0; i < stave->GetStemCount(); ++i)
            stave->GetLocStem(i).RedrawLedgerLines(m_locPage.m_remover, stored, stave->GetParams());
    }
    m_locPage.m_remover.GenerateRLE();
}

void WholeNotesRecognitionCenter::RecognizeOutsideStaves(std::vector<WholeNote>& notes)
{
    const int staves = std::min(m_locPage.GetStaveCount(), CEmfWholeNote::kMaxStaves);
    if (staves <= 0)
        return;
    std::vector<LedgerGroup> groups;
    groups.reserve(1000);
    std::vector<size_t> starts{0};
    {
        // The page's own bitmap comes back on every way out.
        struct Restore
        {
            WholeNotesRecognitionCenter& center;
            std::unique_ptr<uint8_t[]> copy;
            tagBITMAPINFO* bitmap = nullptr;
            ~Restore()
            {
                if (bitmap != nullptr)
                    center.RestoreBitmap(bitmap);
            }
        } restore{*this, nullptr};
        if (m_locPage.GetStoredBmp() != nullptr)
            restore.bitmap = StoreBitmap(restore.copy);
        // A page whose recognized symbols were never erased (no stored
        // page) still has its ledger lines: it is searched as it is.
        if (restore.bitmap != nullptr)
            RedrawLedgerLines();
        const LedgerLinesRecognizer ledgers(m_locPage);
        for (int k = 0; k < staves; ++k) {
            CLocStave* stave = m_locPage.GetLocStave(k);
            const StaveDescr* d = stave != nullptr ? stave->GetParams().m_pStaveDescr : nullptr;
            if (d != nullptr) {
                ledgers.Recognize(d->startX, d->endX, true, stave->GetParams(), groups);
                ledgers.Recognize(d->startX, d->endX, false, stave->GetParams(), groups);
            }
            starts.push_back(groups.size());
        }
    }
    for (int k = 0; k < staves; ++k)
        for (size_t g = starts[static_cast<size_t>(k)]; g < starts[static_cast<size_t>(k) + 1]; ++g)
            if (!IsBeamGroup(groups[g]))
                RecognizeWholeNotesInLedgerGroup(groups[g], k, notes);
}

bool WholeNotesRecognitionCenter::IsBeamGroup(const LedgerGroup& group) const
{
    for (const vireo::Rect& line : group.lines) {
        CRect r = VireoUtil::toCRect(line);
        r.bottom = std::max<int>(r.bottom, r.top + 1);
        if (m_locPage.IsBeam(r, 0) || m_locPage.IsBeamNeighbourhood(VireoUtil::toCRect(line), 0))
            return true;
    }
    return false;
}

void WholeNotesRecognitionCenter::PrepareStartingRects(const LedgerGroup& group, const CLocStave& stave,
                                                       std::vector<vireo::Rect>& starts) const
{
    const std::vector<vireo::Rect>& l = group.lines;
    if (l.empty())
        return;
    const size_t m = l.size();
    for (size_t k = 0; k + 1 < m; ++k) {
        starts.push_back(l[k]);
        starts.push_back({l[k].x, (l[k].y + l[k + 1].y) / 2, l[k].width, 1});
    }
    const StaveVCut cut = CutOf(stave, Middle(l[0].x, l[0].width));
    const int n = std::clamp<int>(cut.lineCount, 1, kMaxCutLines);
    const int y0 = Middle(l[0].y, l[0].height);
    const int d = l[0].y < cut.GetLevel(0) ? (cut.GetLevel(0) - y0 + 1) / -2 : (y0 - cut.GetLine(n - 1) + 1) / 2;
    starts.push_back(l[m - 1]);
    starts.push_back({l[m - 1].x, l[m - 1].y + d, l[m - 1].width, 1});
}

void WholeNotesRecognitionCenter::RecognizeWholeNotesInLedgerGroup(const LedgerGroup& group, int stave,
                                                                   std::vector<WholeNote>& notes)
{
    CLocStave* locStave = m_locPage.GetLocStave(stave);
    if (locStave == nullptr || group.lines.empty())
        return;
    // A ledger line reaches a little past the heads of its note or chord
    // (seconds side by side); a line this long is the foot of a line of
    // words, a slur or a bracket.
    const int longest = kLongestLedgerSpacings * LineDistance(*locStave);
    for (const vireo::Rect& line : group.lines)
        if (line.width > longest)
            return;
    std::vector<vireo::Rect> starts;
    starts.reserve(32);
    PrepareStartingRects(group, *locStave, starts);
    const vireo::Rect& first = group.lines.front();
    const StaveVCut cut = CutOf(*locStave, Middle(first.x, first.width));
    const int n = std::clamp<int>(cut.lineCount, 0, kMaxCutLines);
    const bool above = cut.GetLevel(0) > Middle(first.y, first.height);
    const int firstLevel = above ? -2 : 2 * n;
    const int step = above ? -1 : 1;
    std::vector<vireo::Rect> queue;
    queue.reserve(1000);
    for (size_t k = 0; k < starts.size(); ++k) {
        queue.clear();
        queue.push_back(starts[k]);
        ProcessQueue(queue, *locStave, firstLevel + static_cast<int>(k) * step, notes);
    }
}

void WholeNotesRecognitionCenter::ProcessQueue(std::vector<vireo::Rect>& queue, CLocStave& stave, int level,
                                               std::vector<WholeNote>& notes)
{
    const int minW = (3 * LineDistance(stave) + 2) / 4;
    for (size_t q = 0; q < queue.size(); ++q) {
        const vireo::Rect r = queue[q];
        const vireo::Rect* head = nullptr;
        vireo::Rect found;
        for (int i = 0; i < stave.GetStemCount() && head == nullptr; ++i) {
            const CLocStem& stem = stave.GetLocStem(i);
            const int count = std::clamp<int>(stem.m_nFirstEmptyNote, 0, CLocStem::kMaxNotes);
            for (int j = 0; j < count; ++j) {
                const vireo::Rect h = VireoUtil::toVireoRect(stem.GetLocNote(j).m_rcNoteHead);
                if (OverlapX(h, r) && OverlapY(h, r)) {
                    found = h;
                    head = &found;
                    break;
                }
            }
        }
        if (head == nullptr) {
            m_recognizer.RecognizeUsingMiddle(r, stave, level, notes);
            continue;
        }
        const vireo::Rect left{r.x, r.y, head->x - r.x, r.height};
        const vireo::Rect right{head->x + head->width, r.y, r.x + r.width - (head->x + head->width), r.height};
        // A stretch under the queue's limit of 1000 entries only.
        if (left.width >= minW && left.width > 0)
            queue.push_back(left);
        if (right.width >= minW && right.width > 0)
            queue.push_back(right);
    }
}

// --- To the whole-note manager ------------------------------------------------------------

void WholeNotesRecognitionCenter::InsertToManager(const std::vector<WholeNote>& notes, CEmfWholeNote& manager)
{
    if (notes.empty())
        return;
    std::vector<WholeNote> work = notes;
    const int D = notes.front().rect.width;
    while (!work.empty()) {
        const WholeNote head = work.front();
        std::vector<size_t> group{0};
        for (size_t i = 1; i < work.size(); ++i) {
            const WholeNote& n = work[i];
            if (n.stave == head.stave && std::abs(head.rect.x - n.rect.x) <= D && n.pitch != head.pitch)
                group.push_back(i);
        }
        CLocWholeNote localizer;
        localizer.ClearNotes();
        for (size_t g = 0; g < group.size() && g < static_cast<size_t>(kMaxChordNotes); ++g) {
            const WholeNote& n = work[group[g]];
            localizer.InsertExternalNote(VireoUtil::toCRect(n.rect), n.pitch);
        }
        manager.AddWholeNote(head.stave, localizer);
        for (size_t g = group.size(); g-- > 0;)
            work.erase(work.begin() + static_cast<std::ptrdiff_t>(group[g]));
    }
}

} // namespace qn
