#include "Recognition/Notes/StemHalfNotesRecognizer.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Notes/LedgerLinesRecognizer.h"
#include "Recognition/Notes/LocNote.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Raster/PageDescr.h"
#include "vireo/Vireo.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

namespace qn {

namespace {

int Bottom(const vireo::Rect& r)
{
    return r.y + r.height - 1;
}

bool IsEmpty(const vireo::Rect& r)
{
    return r.width <= 0 || r.height <= 0;
}

int MiddleRow(const vireo::Rect& r)
{
    return (2 * r.y + r.height - 1) / 2;
}

int MiddleColumn(const vireo::Rect& r)
{
    return (2 * r.x + r.width - 1) / 2;
}

std::atomic<bool> g_openHeadSearch{false};

} // namespace

bool StemHalfNotesRecognizer::Enabled()
{
    return g_openHeadSearch;
}

void StemHalfNotesRecognizer::SetEnabled(bool on)
{
    g_openHeadSearch = on;
}

StemHalfNotesRecognizer::StemHalfNotesRecognizer(const CLocStem& stem, const CLocStem::TNoteTry* first,
                                                 const CLocStem::TNoteTry* end, CLocStaveParams& params)
    : m_stem(stem), m_first(first), m_end(end), m_params(params)
{
}

int StemHalfNotesRecognizer::LineDistance() const
{
    return m_params.GetLineSpacing();
}

void StemHalfNotesRecognizer::Recognize(Tries& found)
{
    const Info info = ComputeInfo();
    RecognizeOnStaves(info, found);
    RecognizeOnLedgerLines(info, found);
}

StemHalfNotesRecognizer::Info StemHalfNotesRecognizer::ComputeInfo() const
{
    Info info;
    info.medianSize = ComputeMedianSize();
    CalculateBeamExcludeAreas(info.beamExcludeAreas);
    const int half = (LineDistance() + 1) / 2;
    vireo::Rect stick = VireoUtil::toVireoRect(m_stem.m_rcVertStick);
    stick.y -= half;
    stick.height += 2 * half;
    info.stemRect = stick;
    return info;
}

CSize StemHalfNotesRecognizer::ComputeMedianSize() const
{
    std::vector<int> widths, heights;
    for (const CLocStem::TNoteTry* t = m_first; t != m_end && static_cast<int>(widths.size()) < kMaxSizes; ++t) {
        widths.push_back(t->rcNote.Width());
        heights.push_back(t->rcNote.Height());
    }
    if (widths.empty())
        return CSize(0, 0);
    const size_t mid = widths.size() / 2;
    std::nth_element(widths.begin(), widths.begin() + static_cast<long>(mid), widths.end());
    std::nth_element(heights.begin(), heights.begin() + static_cast<long>(mid), heights.end());
    return CSize(widths[mid], heights[mid]);
}

void StemHalfNotesRecognizer::CalculateBeamExcludeAreas(vireo::Rect* areas) const
{
    const int half = (LineDistance() + 1) / 2;
    const CLocStem::TVertDirection ends[2] = {CLocStem::UPPER, CLocStem::LOWER};
    for (int e = 0; e < 2; ++e) {
        // Beams on either side of the stick.
        vireo::Rect r = m_stem.GetStemPartAdjacentToBeam(ends[e], CLocStem::BOTH);
        if (r.width != 0 && r.height != 0) {
            r.y -= half;
            r.height += 2 * half;
        }
        areas[e] = r;
    }
}

bool StemHalfNotesRecognizer::CheckYCorrectness(int y, const Info& info) const
{
    for (const vireo::Rect& area : info.beamExcludeAreas)
        if (area.width != 0 && area.height != 0 && y >= area.y && y <= Bottom(area))
            return false;
    return y >= info.stemRect.y && y <= Bottom(info.stemRect);
}

bool StemHalfNotesRecognizer::OverlapsOtherNote(const vireo::Rect& r) const
{
    const long long areaR = IsEmpty(r) ? 0 : static_cast<long long>(r.width) * r.height;
    for (int i = 0; i < m_stem.m_nFirstEmptyNote; ++i) {
        const vireo::Rect head = VireoUtil::toVireoRect(m_stem.GetLocNote(i).m_rcNoteHead);
        const long long areaH = IsEmpty(head) ? 0 : static_cast<long long>(head.width) * head.height;
        const long long m = std::min(areaR, areaH);
        const long long w = std::min(r.x + r.width, head.x + head.width) - std::max(r.x, head.x);
        const long long h = std::min(r.y + r.height, head.y + head.height) - std::max(r.y, head.y);
        const long long a = w > 0 && h > 0 ? w * h : 0;
        if (m != 0 && a * 1000 / m >= 200)
            return true;
    }
    return false;
}

vireo::Rect StemHalfNotesRecognizer::AdjustRectWidth(const vireo::Rect& r) const
{
    const int s = LineDistance();
    const CPoint centre = m_stem.m_rcVertStick.CenterPoint();
    vireo::Rect out = r;
    if (MiddleColumn(r) < centre.x)
        out.x = r.x + r.width - s;   // the right edge kept
    out.width = s;
    return out;
}

vireo::SymbolData StemHalfNotesRecognizer::RecognizeUsingNet(const vireo::Rect& square, bool onLine) const
{
    const CLocPage* page = m_stem.GetPage();
    if (page == nullptr)
        return {};
    if (page->m_stemNoteNet)
        return page->m_stemNoteNet(square, onLine);
    if (page->m_pVireo == nullptr)
        return {};
    return onLine ? page->m_pVireo->recognizeStemNoteOnLine(square) : page->m_pVireo->recognizeStemNoteOnSpace(square);
}

bool StemHalfNotesRecognizer::Recognize(const CLocStem::TNoteTry& t, CLocNote& note, Tries& found) const
{
    const CLocPage* page = m_stem.GetPage();
    const vireo::Rect rect = VireoUtil::toVireoRect(t.rcNote);
    if (page == nullptr || !page->IsWithinPageBoundaries(rect))
        return false;
    if (m_stem.HasNote(t.nPitch) || OverlapsOtherNote(rect))
        return false;
    const int left = t.dir == CLocStem::LEFT ? 1 : 0;
    note.Recognize(left, t.nPitch, t.rcNote, vireo::Rect{}, vireo::Rect{}, m_params);
    if (!note.m_bRecognized && !note.m_bOpenCandidate)
        return false;
    const int s = LineDistance();
    const vireo::Rect R = AdjustRectWidth(VireoUtil::toVireoRect(note.m_rcNoteHead));
    const vireo::Rect square = CLocNote::CreateRectForNet(R, s);
    if (!page->IsWithinPageBoundaries(square))
        return true;
    const bool onLine = t.nPitch % 2 == 0;
    // A head already reported (found again from another level's rectangle)
    // is reported once.
    const bool reported = std::any_of(found.begin(), found.end(), [&](const CLocStem::TNoteTry& f) {
        const CRect common = f.rcNote & VireoUtil::toCRect(R);
        return f.nPitch == t.nPitch && !common.IsRectEmpty();
    });
    if (!reported && !found.IsFull() && RecognizeUsingNet(square, onLine).type == vireo::NoteheadHalf) {
        CLocStem::TNoteTry head;
        head.rcNote = VireoUtil::toCRect(R);
        head.dir = MiddleColumn(R) >= m_stem.m_rcVertStick.left ? CLocStem::RIGHT : CLocStem::LEFT;
        head.nPitch = t.nPitch;
        found.Add(head);
    }
    return true;
}

void StemHalfNotesRecognizer::RecognizeOnLevel(int level, int y, const Info& info, Tries& found) const
{
    if (!CheckYCorrectness(y, info))
        return;
    const int W = info.medianSize.cx, H = info.medianSize.cy;
    const CRect& stick = m_stem.m_rcVertStick;
    const int top = y - H / 2;
    const int pitch = 136 - level;
    const int shift = stick.Width();
    const CRect sides[2] = {CRect(stick.left - W, top, stick.left, top + H),
                            CRect(stick.right, top, stick.right + W, top + H)};
    for (int side = 0; side < 2; ++side) {
        CLocStem::TNoteTry t;
        t.rcNote = sides[side];
        t.dir = side == 0 ? CLocStem::LEFT : CLocStem::RIGHT;
        t.nPitch = pitch;
        CLocNote note(m_stem.GetPage());
        if (Recognize(t, note, found))
            continue;
        // Once more over the stick: the left one's right edge on the
        // stick's right edge, the right one's left edge on its left edge.
        t.rcNote.OffsetRect(side == 0 ? shift : -shift, 0);
        CLocNote again(m_stem.GetPage());
        Recognize(t, again, found);
    }
}

void StemHalfNotesRecognizer::RecognizeOnStaves(const Info& info, Tries& found) const
{
    if (m_first == m_end)
        return;
    const CPoint centre = m_stem.m_rcVertStick.CenterPoint();
    const StaveVCut cut = CLocStem::StaveCutAt(m_params, centre.x);
    if (cut.lineCount != 5)
        return;
    int tmin = 10, tmax = -1;
    for (const CLocStem::TNoteTry* t = m_first; t != m_end; ++t) {
        if (t->nPitch < 127 || t->nPitch > 137)
            continue;
        tmin = std::min(tmin, 136 - t->nPitch);
        tmax = std::max(tmax, 137 - t->nPitch);
        CLocNote note(m_stem.GetPage());
        Recognize(*t, note, found);
    }
    const int y0 = info.stemRect.y, y1 = Bottom(info.stemRect);
    const int a = std::max(cut.GetNearestLevel(y0), -1);
    const int nearest = cut.GetNearestLevel(y1);
    const int e = nearest > 9 ? 10 : nearest + 1;
    // Without a try on the staff both walks cover the same levels: each is
    // tried once.
    const bool none = tmin > tmax;
    for (int i = a; i <= tmin - 1; ++i)
        RecognizeOnLevel(i, cut.GetLevel(i), info, found);
    for (int i = none ? std::max(tmax, tmin) : tmax; i <= e - 1; ++i)
        RecognizeOnLevel(i, cut.GetLevel(i), info, found);
}

void StemHalfNotesRecognizer::RecognizeOnLedgerLines(const Info& info, Tries& found)
{
    const CLocPage* page = m_stem.GetPage();
    const int s = LineDistance();
    if (page == nullptr || s <= 0)
        return;
    const int W = (3 * s + 1) / 2;
    const CPoint c = m_stem.m_rcVertStick.CenterPoint();
    if (c.x - W < 0 || c.x + W >= page->GetWidth())
        return;
    const StaveVCut cut = CLocStem::StaveCutAt(m_params, c.x);
    const int n = std::min<int>(cut.lineCount, kMaxCutLines);
    if (n <= 0)
        return;
    LedgerLinesRecognizer ledgers(*page);
    std::vector<LedgerGroup> groups;
    if (m_stem.m_rcVertStick.top <= cut.GetLevel(0))
        ledgers.Recognize(c.x - W, c.x + W + 1, true, m_params, groups);
    if (m_stem.m_rcVertStick.bottom >= cut.GetLevel(2 * n - 2))
        ledgers.Recognize(c.x - W, c.x + W + 1, false, m_params, groups);
    for (const LedgerGroup& group : groups)
        RecognizeOnLedgerGroupArea(group, cut, info, found);
}

void StemHalfNotesRecognizer::RecognizeOnLedgerGroupArea(const LedgerGroup& group, const StaveVCut& cut,
                                                        const Info& info, Tries& found) const
{
    if (group.lines.empty())
        return;
    const int n = std::min<int>(cut.lineCount, kMaxCutLines);
    const int y0 = MiddleRow(group.lines.front());
    int d = 0, first = 0, g = 0;
    if (cut.GetLevel(0) < y0) {
        d = 1;
        first = 2 * n;
        g = y0 - cut.GetLevel(2 * n - 2) + 1;
    } else {
        d = -1;
        first = -2;
        g = cut.GetLevel(0) - y0 + 1;
    }
    const size_t count = group.lines.size();
    for (size_t k = 0; k + 1 < count; ++k) {
        const int level = first + 2 * static_cast<int>(k) * d;
        const int yk = MiddleRow(group.lines[k]);
        const int next = MiddleRow(group.lines[k + 1]);
        RecognizeOnLevel(level, yk, info, found);
        RecognizeOnLevel(level + d, yk + d * (std::abs(next - yk) / 2), info, found);
    }
    const int level = first + 2 * static_cast<int>(count - 1) * d;
    const int y = MiddleRow(group.lines.back());
    RecognizeOnLevel(level, y, info, found);
    RecognizeOnLevel(level + d, y + d * (g / 2), info, found);
}

} // namespace qn
