#include "Recognition/Symbols/LocLostLocalizer.h"
#include "Recognition/Run/RecognitionSettings.h"

#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Threads/IdleHelpers.h"
#include "Recognition/Notes/EmfWholeNote.h"
#include "Recognition/Notes/LocWholeNote.h"
#include "Recognition/Notes/WholeNotesRecognitionCenter.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/FloodFill.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "Recognition/Symbols/Arpeggio.h"
#include "Recognition/Symbols/LocDynamic.h"
#include "Recognition/Symbols/LocRest.h"
#include "Recognition/Symbols/TrillRecognizer.h"
#include "Recognition/Symbols/VireoSlots.h"
#include "vireo/Vireo.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <exception>
#include <memory>
#include <numeric>
#include <typeinfo>
#include <vector>

namespace qn {

namespace {

int TopLine(const StaveVCut& cut)
{
    return cut.lineY[0];
}

int BottomLine(const StaveVCut& cut)
{
    return cut.lineY[std::clamp(cut.lineCount, 1, kMaxCutLines) - 1];
}

const StaveVCut& FirstCut(const StaveDescr& s)
{
    return s.cuts[0];
}

const StaveVCut& LastCut(const StaveDescr& s)
{
    return s.cuts[std::clamp(s.cutCount, 1, kMaxCuts) - 1];
}

// The stave's height at its first cut.
int StaveHeightAtStart(const StaveDescr& s)
{
    return BottomLine(FirstCut(s)) - TopLine(FirstCut(s));
}

// How far apart the letters of a word stand at most, in line distances:
// bold tempo words over a stave leave 0.1-0.2 between letters, while a
// rest stands at least half a line distance from the next sign at its
// height.
constexpr double kWordLetterGapSpaces = 0.35;

QNRECT ToQN(const CLocLostLocalizer::Candidate& c)
{
    return QNRECT{c.left, c.top, c.right, c.bottom};
}

CRect ToCRect(const CLocLostLocalizer::Candidate& c)
{
    return CRect(c.left, c.top, c.right, c.bottom);
}

CLocLostLocalizer::Candidate FromCRect(const CRect& r)
{
    CLocLostLocalizer::Candidate c;
    c.left = static_cast<short>(r.left);
    c.top = static_cast<short>(r.top);
    c.right = static_cast<short>(r.right);
    c.bottom = static_cast<short>(r.bottom);
    return c;
}

bool Inside(const CLocLostLocalizer::Candidate& inner, const CLocLostLocalizer::Candidate& outer)
{
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// The hidden setting that lets the neural recognizer read single digits
// left on the page.

bool Fits16(int v)
{
    return v >= 0 && v <= SHRT_MAX;
}

} // namespace

CLocLostLocalizer::CLocLostLocalizer(CRLE& rle, CStaffCuts* cuts, RECOGNIZED_PAGE_INFO* info, PageDescr* descr,
                                     CLocPage* page, CEmfWholeNote* wholeNotes)
    : m_rle(rle), m_cuts(cuts), m_info(info), m_descr(descr), m_page(page), m_wholeNotes(wholeNotes),
      m_measureRepeat(info, &rle, descr, cuts)
{
    if (rle.tiff != nullptr) {
        m_width = rle.PageWidth();
        m_height = rle.PageHeight();
    }
    m_columns.assign(static_cast<size_t>(std::max(m_width, 1)), 0);
    m_list.reserve(1000);
}

CLocLostLocalizer::~CLocLostLocalizer() = default;

// --- Localization -------------------------------------------------------------

void CLocLostLocalizer::StartRecognition(CProgressInterface* progress)
{
    if (progress != nullptr)
        progress->BeginSubproces(2);
    StartLocalization();
    if (progress != nullptr) {
        progress->Step(1);
        if (progress->WasCancel()) {
            progress->EndSubproces();
            return;
        }
    }
    CallRecognize(progress);
    if (progress != nullptr) {
        progress->Step(1);
        progress->EndSubproces();
    }
}

void CLocLostLocalizer::LocalizeAndFill(std::vector<vireo::Rect>& out)
{
    StartLocalization();
    FillWithFoundRects(out);
}

void CLocLostLocalizer::FillWithFoundRects(std::vector<vireo::Rect>& out) const
{
    out.resize(m_list.size());
    for (size_t i = 0; i < m_list.size(); ++i) {
        const Candidate& c = m_list[i];
        out[i] = vireo::Rect{c.left, c.top, c.right - c.left + 1, c.bottom - c.top + 1};
    }
}

void CLocLostLocalizer::StartLocalization()
{
    // Candidates are 16-bit: a page beyond that gets no second look rather
    // than wrapped coordinates.
    if (m_descr == nullptr || m_rle.colRuns == nullptr || m_rle.rowRuns == nullptr || !Fits16(m_width) ||
        !Fits16(m_height) || m_width == 0 || m_height == 0)
        return;
    const int n = std::clamp(m_descr->staveCount, 0, kMaxStaves);
    if (n == 0)
        return;
    for (int i = 0; i <= 2 * n; ++i) {
        const bool outer = i % 2 == 0;
        if (outer && (m_mask & kOuterAreas) == 0)
            continue;
        if (!outer && (m_mask & kStaveAreas) == 0)
            continue;
        int left = 0, right = 0, top = 0, bottom = 0, w = 0;
        if (i == 0) {
            const StaveDescr& s = m_descr->staves[0];
            left = s.startX;
            right = s.endX;
            top = 0;
            bottom = std::min(TopLine(FirstCut(s)), TopLine(LastCut(s)));
            w = StaveHeightAtStart(s) / 2;
        } else if (!outer) {
            const StaveDescr& s = m_descr->staves[i / 2];
            const int h = StaveHeightAtStart(s);
            left = s.startX;
            right = s.endX;
            top = std::min(TopLine(FirstCut(s)), TopLine(LastCut(s))) - h / 2;
            bottom = std::max(BottomLine(FirstCut(s)), BottomLine(LastCut(s))) + h / 2;
            w = h / 2;
        } else if (i == 2 * n) {
            const StaveDescr& s = m_descr->staves[n - 1];
            left = s.startX;
            right = s.endX;
            top = std::max(BottomLine(FirstCut(s)), BottomLine(LastCut(s)));
            bottom = m_height;
            w = StaveHeightAtStart(s) / 2;
        } else {
            const StaveDescr& a = m_descr->staves[i / 2 - 1];
            const StaveDescr& b = m_descr->staves[i / 2];
            left = std::min(a.startX, b.startX);
            right = std::max(a.endX, b.endX);
            top = std::min(BottomLine(FirstCut(a)), BottomLine(LastCut(a)));
            bottom = std::max(TopLine(FirstCut(b)), TopLine(LastCut(b)));
            w = (StaveHeightAtStart(a) + StaveHeightAtStart(b)) / 4;
        }
        top = std::max(top, 0);
        bottom = std::min(bottom, m_height);
        left = std::max(left, 0);
        right = std::min(right, m_width);
        if (top >= bottom || left >= right)
            continue;
        Candidate area;
        area.left = static_cast<short>(left);
        area.right = static_cast<short>(right);
        area.top = static_cast<short>(top);
        area.bottom = static_cast<short>(bottom);
        LocalizeInRect(area, w);
    }
}

void CLocLostLocalizer::LocalizeInRect(const Candidate& area, int w)
{
    const int width = area.right - area.left;
    if (width <= 0 || area.bottom <= area.top)
        return;
    if (m_columns.size() < static_cast<size_t>(width))
        m_columns.resize(static_cast<size_t>(width));
    short* d = m_columns.data();
    std::fill(d, d + width, short(0));
    short lo, hi, avg;
    int sum = 0;
    const QNRECT q = ToQN(area);
    m_rle.GetVerticalProjection(&q, &lo, &hi, &avg, d, m_rle.colRuns, &sum);
    // First differences.
    for (int i = 0; i + 1 < width; ++i)
        d[i] = static_cast<short>(d[i + 1] - d[i]);
    d[width - 1] = 0;
    // Runs of rises summed into their first, runs of falls into their last
    // position.
    for (int i = 0; i < width;) {
        if (d[i] == 0) {
            ++i;
            continue;
        }
        const bool rising = d[i] > 0;
        int j = i;
        int total = 0;
        while (j < width && d[j] != 0 && (d[j] > 0) == rising) {
            total += d[j];
            d[j] = 0;
            ++j;
        }
        d[rising ? i : j - 1] = static_cast<short>(std::clamp(total, SHRT_MIN, SHRT_MAX));
        i = j;
    }
    for (int i = 0; i < width;) {
        if (d[i] < 4) {
            ++i;
            continue;
        }
        const int start = i;
        int end = start;
        int running = d[start];
        long best = LONG_MAX;
        for (int j = start + 1; j <= start + w - 1 && j < width; ++j) {
            running += d[j];
            if (d[j] < 0 && std::labs(running) < best) {
                best = std::labs(running);
                end = j;
            }
        }
        if (end - start >= 2) {
            Candidate strip = area;
            strip.left = static_cast<short>(area.left + start);
            strip.right = static_cast<short>(std::min<int>(area.left + end + 1, area.right));
            LocalizeInRectSt2(strip);
        }
        i = std::max((start + end) / 2 + 2, start + 1);
    }
}

template <class F>
void CLocLostLocalizer::RowBands(const Candidate& r, std::vector<short>& buffer, F&& each)
{
    const int n = r.bottom - r.top;
    if (n <= 0 || r.right <= r.left)
        return;
    if (buffer.size() <= static_cast<size_t>(n))
        buffer.resize(static_cast<size_t>(n) + 1);
    short* rows = buffer.data();
    std::fill(rows, rows + n, short(0));
    short lo, hi, avg;
    const QNRECT q = ToQN(r);
    m_rle.GetHorizontalProjection(&q, &lo, &hi, &avg, rows, m_rle.rowRuns);
    for (int y = 0; y < n;) {
        if (rows[y] < 2) {
            ++y;
            continue;
        }
        int e = y;
        while (e < n && rows[e] >= 1)
            ++e;
        Candidate band = r;
        band.top = static_cast<short>(r.top + y);
        band.bottom = static_cast<short>(r.top + e);
        each(band);
        y = e;
    }
}

void CLocLostLocalizer::LocalizeInRectSt2(const Candidate& r)
{
    // The bands are copied out first: stage 3 reuses no buffer of this one,
    // but stays clear of it all the same.
    std::vector<Candidate> bands;
    RowBands(r, m_rows2, [&](const Candidate& band) { bands.push_back(band); });
    for (const Candidate& band : bands)
        LocalizeInRectSt3(band);
}

void CLocLostLocalizer::LocalizeInRectSt3(const Candidate& band)
{
    const int n = band.right - band.left;
    if (n <= 0 || band.bottom <= band.top)
        return;
    if (m_columns3.size() <= static_cast<size_t>(n))
        m_columns3.resize(static_cast<size_t>(n) + 1);
    short* cols = m_columns3.data();
    std::fill(cols, cols + n, short(0));
    short lo, hi, avg;
    int sum = 0;
    const QNRECT q = ToQN(band);
    m_rle.GetVerticalProjection(&q, &lo, &hi, &avg, cols, m_rle.colRuns, &sum);
    const int m = *std::min_element(cols, cols + n);
    const int t = m + 2;
    std::vector<Candidate> strips;
    for (int x = 0; x < n;) {
        if (cols[x] <= t) {
            ++x;
            continue;
        }
        int e = x;
        while (e < n && cols[e] >= t)
            ++e;
        Candidate strip = band;
        strip.left = static_cast<short>(band.left + x);
        strip.right = static_cast<short>(band.left + e);
        strips.push_back(strip);
        x = e;
    }
    for (const Candidate& strip : strips)
        LocalizeInRectSt4(strip);
}

void CLocLostLocalizer::LocalizeInRectSt4(const Candidate& strip)
{
    std::vector<Candidate> bands;
    RowBands(strip, m_rows4, [&](const Candidate& band) { bands.push_back(band); });
    for (const Candidate& band : bands)
        if (!AddToSimilarRect(band))
            m_list.push_back(band);
}

bool CLocLostLocalizer::AddToSimilarRect(const Candidate& r)
{
    Candidate merged = r;
    bool any = false;
    // Iterative: each pass absorbs the last entry that touches the growing
    // union, until none does.
    for (;;) {
        size_t hit = m_list.size();
        for (size_t i = m_list.size(); i-- > 0;)
            if (CheckForRectCollision(m_list[i], merged)) {
                hit = i;
                break;
            }
        if (hit == m_list.size())
            break;
        merged = Union(merged, m_list[hit]);
        RemoveAt(hit);
        any = true;
    }
    if (any)
        m_list.push_back(merged);
    return any;
}

void CLocLostLocalizer::RemoveAt(size_t i)
{
    if (i >= m_list.size())
        return;
    m_list[i] = m_list.back();
    m_list.pop_back();
}

bool CLocLostLocalizer::CheckForRectCollision(const Candidate& a, const Candidate& b)
{
    const auto in = [](const Candidate& r, int x, int y) {
        return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
    };
    const auto cornerIn = [&](const Candidate& r, const Candidate& o) {
        return in(r, o.left, o.top) || in(r, o.right, o.top) || in(r, o.left, o.bottom) || in(r, o.right, o.bottom);
    };
    return cornerIn(a, b) || cornerIn(b, a);
}

bool CLocLostLocalizer::ShouldConnectRects(const Candidate& a, const Candidate& b, int D)
{
    if (Inside(a, b) || Inside(b, a))
        return false;
    const Candidate u = Union(a, b);
    return u.right - u.left <= D && u.bottom - u.top <= D;
}

CLocLostLocalizer::Candidate CLocLostLocalizer::Union(const Candidate& a, const Candidate& b)
{
    Candidate u;
    u.left = std::min(a.left, b.left);
    u.top = std::min(a.top, b.top);
    u.right = std::max(a.right, b.right);
    u.bottom = std::max(a.bottom, b.bottom);
    return u;
}

// --- Recognition ------------------------------------------------------------

int CLocLostLocalizer::NearestStave(int x, int y) const
{
    if (m_descr == nullptr)
        return 0;
    int best = 0;
    long long bestValue = LLONG_MAX;
    const int n = std::clamp(m_descr->staveCount, 0, kMaxStaves);
    for (int k = 0; k < n; ++k) {
        const StaveDescr& s = m_descr->staves[k];
        const StaveVCut& c0 = FirstCut(s);
        const StaveVCut& c1 = LastCut(s);
        const long long m0 = (TopLine(c0) + BottomLine(c0)) / 2;
        const long long m1 = (TopLine(c1) + BottomLine(c1)) / 2;
        long long v = 0;
        if (x < c0.x)
            v = static_cast<long long>(x - c0.x) * (x - c0.x) + (y - m0) * (y - m0);
        else if (x > c1.x)
            v = static_cast<long long>(x - c1.x) * (x - c1.x) + (y - m1) * (y - m1);
        else
            v = (y - (m0 + m1) / 2) * (y - (m0 + m1) / 2);
        if (v < bestValue) {
            bestValue = v;
            best = k;
        }
    }
    return best;
}

int CLocLostLocalizer::SearchAboveRect(const Candidate& r) const
{
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    for (size_t i = 0; i < m_list.size(); ++i) {
        const Candidate& e = m_list[i];
        if (e.marked)
            continue;
        if (e.bottom <= r.top && e.left >= r.left - w / 2 && e.right <= r.right + w / 2 && r.top - e.bottom < h / 2)
            return static_cast<int>(i);
    }
    return -1;
}

void CLocLostLocalizer::CallRecognize(CProgressInterface* progress)
{
    if (m_descr == nullptr || m_page == nullptr || m_descr->staveCount <= 0)
        return;
    if ((m_mask & kRests) != 0)
        m_rest = std::make_unique<CLocRest>(m_page, m_rle, m_cuts, m_info, *m_descr);
    if ((m_mask & kWholeNotes) != 0)
        m_wholeNote = std::make_unique<CLocWholeNote>(&m_rle, m_cuts, m_descr, nullptr, m_page);
    if ((m_mask & kDynamics) != 0)
        m_dynamic = std::make_unique<CLocDynamic>(m_rle, m_cuts, m_descr, m_page);
    if ((m_mask & kMeasureRepeats) != 0)
        m_measureRepeat.Initialize(m_info, &m_rle, m_descr, m_cuts);
    // The recognizers go on every way out.
    struct Release
    {
        CLocLostLocalizer& owner;
        ~Release()
        {
            owner.m_rest.reset();
            owner.m_wholeNote.reset();
            owner.m_dynamic.reset();
        }
    } release{*this};

    const int n = std::clamp(m_descr->staveCount, 1, kMaxStaves);
    long long total = 0;
    for (int k = 0; k < n; ++k)
        total += m_descr->staves[k].lineSpacing;
    const int average = static_cast<int>(total / n);

    if (progress != nullptr)
        progress->BeginSubproces(2);
    struct Close
    {
        CProgressInterface* progress;
        ~Close()
        {
            if (progress != nullptr)
                progress->EndSubproces();
        }
    } close{progress};

    std::vector<vireo::Rect> wholeNoteBlobs;
    if ((m_mask & kWholeNotes) != 0)
        for (const Candidate& c : m_list)
            if (!c.marked)
                wholeNoteBlobs.push_back({c.left, c.top, c.right - c.left, c.bottom - c.top});
    for (size_t i = 0; i < m_list.size(); ++i) {
        Candidate& c = m_list[i];
        if (c.marked || c.left == c.right || c.top == c.bottom)
            continue;
        Candidate copy = c;
        if (RecognizeInRect(copy))
            m_list[i].marked = true;
    }
    if (progress != nullptr)
        progress->Step(1);
    if ((m_mask & kJoin) != 0 && (progress == nullptr || !progress->WasCancel())) {
        DeleteCheckedRectangles();
        RecognizeWithJoin(average, progress);
        DeleteCheckedRectangles();
    }
    if (progress != nullptr)
        progress->Step(1);
    if ((m_mask & kWholeNotes) != 0)
        RecognizeWholeNotesOverPage(wholeNoteBlobs);
    if ((m_mask & kRests) != 0) {
        // On the page as it was before anything was erased.
        CLocPage::CUnerasedImage unerased(*m_page, true);
        RecognizeRestsWithVireo();
        RecognizeTrillsWithVireo();
        if (CGProperties::GetHiddenBool(kSettingSingleDigits, false))
            RecognizeSingleDigitsWithVireo();
    }
}

bool CLocLostLocalizer::RecognizeRest(Candidate& rect, int stave)
{
    CRect r = ToCRect(rect);
    int type = 0, confidence = 0;
    if (!m_rest->Recognize(r, stave, type, confidence))
        return false;
    int absorbed = -1;
    int resultType = type;
    for (;;) {
        const bool wasMarked = rect.marked;
        rect = FromCRect(r);
        rect.marked = wasMarked;
        resultType = type;
        if (absorbed >= 0)
            m_list[static_cast<size_t>(absorbed)].marked = true;
        if (type < CLocRest::kEighth || type > CLocRest::kThirtySecond)
            break;
        const int above = SearchAboveRect(rect);
        if (above < 0)
            break;
        CRect u = ToCRect(Union(rect, m_list[static_cast<size_t>(above)]));
        int again = 0;
        if (!m_rest->Recognize(u, stave, again, confidence))
            break;
        r = u;
        type = again;
        absorbed = above;
    }
    try {
        m_page->GetLocStave(stave);
        m_page->m_mgrRest.Add(stave, ToCRect(rect), resultType, 0);
    } catch (const CLocExc&) {
        // The blob is a rest all the same.
    }
    return true;
}

bool CLocLostLocalizer::RecognizeWholeNote(Candidate& rect, int stave)
{
    CLocStave* locStave = m_page->FindLocStave(stave);
    if (locStave == nullptr)
        return false;
    CRect r = ToCRect(rect);
    int result = 0, unused = 0;
    if (!m_wholeNote->Recognize(r, stave, result, unused, locStave->GetParams()))
        return false;
    if (m_wholeNotes != nullptr) {
        try {
            m_wholeNotes->AddWholeNote(stave, *m_wholeNote);
        } catch (const CLocExc&) {
            // The blob is a whole note all the same.
        }
    }
    return true;
}

bool CLocLostLocalizer::RecognizeArpeggio(Candidate& rect, int stave)
{
    const CLocStave* locStave = m_page->FindLocStave(stave);
    const int period = locStave != nullptr ? locStave->GetParams().m_nStaveHeight / 4 : 0;
    if (period <= 0 || m_width <= 0)
        return false;
    m_arpeggioScratch.resize(static_cast<size_t>(m_width));
    CRect r = ToCRect(rect);
    if (!IsArpeggioInRect(m_rle, r, m_arpeggioScratch.data(), m_width, period))
        return false;
    m_page->m_arpeggio.AddArpeggio(r, stave);
    return true;
}

void CLocLostLocalizer::RecognizeWholeNotesOverPage(const std::vector<vireo::Rect>& blobs)
{
    if (m_info == nullptr)
        return;
    WholeNotesRecognitionCenter center(*m_page, *m_info);
    for (vireo::Rect r : blobs) {
        m_page->FitToBoundaries(r);
        center.FoundRects().push_back(r);
    }
    std::vector<WholeNotesRecognitionCenter::WholeNote> notes;
    center.Recognize(notes);

    // The networks of the band search judge a note alone in its square, so
    // the notes a second apart touching one it found are looked for beside
    // it as the localizer looks beside its own.
    const size_t found = m_wholeNote != nullptr ? notes.size() : 0;
    for (size_t i = 0; i < found; ++i) {
        const WholeNotesRecognitionCenter::WholeNote seed = notes[i];
        CLocStave* stave = m_page->FindLocStave(seed.stave);
        if (stave == nullptr)
            continue;
        const int added =
            m_wholeNote->RecognizeAround(VireoUtil::toCRect(seed.rect), seed.pitch, seed.stave, stave->GetParams());
        for (int k = 1; k <= added; ++k) {
            const vireo::Rect r = VireoUtil::toVireoRect(m_wholeNote->m_rcNotes[k]);
            const int pitch = m_wholeNote->m_nPitches[k];
            const WholeNotesRecognitionCenter::WholeNote near{r, pitch, seed.stave};
            if (!WholeNotesRecognitionCenter::Holds(notes, notes.size(), near, seed.rect.width))
                notes.push_back(near);
        }
    }
    if (m_wholeNotes != nullptr) {
        try {
            WholeNotesRecognitionCenter::InsertToManager(notes, *m_wholeNotes);
        } catch (const CLocExc&) {
            // The notes handed over before stay.
        }
    }
    std::vector<vireo::Rect> rects;
    for (const auto& n : notes)
        rects.push_back(n.rect);
    DeleteWholeNotesRectangles(rects);
}

void CLocLostLocalizer::DeleteWholeNotesRectangles(const std::vector<vireo::Rect>& notes)
{
    for (const vireo::Rect& n : notes)
        for (size_t i = 0; i < m_list.size();) {
            const Candidate& c = m_list[i];
            const vireo::Rect e{c.left, c.top, c.right - c.left, c.bottom - c.top};
            const long long smaller = std::min(static_cast<long long>(e.width) * e.height,
                                               static_cast<long long>(n.width) * n.height);
            if (smaller > 0 && static_cast<long long>(e.intersectionArea(n)) * 1000 / smaller >= 400)
                RemoveAt(i);
            else
                ++i;
        }
}

bool CLocLostLocalizer::RecognizeInRect(Candidate& rect)
{
    const int s = NearestStave((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    if (m_rest != nullptr && RecognizeRest(rect, s))
        return true;
    if (m_wholeNote != nullptr && RecognizeWholeNote(rect, s))
        return true;
    return RecognizeOthersInRect(rect, s);
}

bool CLocLostLocalizer::RecognizeOthersInRect(Candidate& rect, int s)
{
    if ((m_mask & kArpeggios) != 0 && RecognizeArpeggio(rect, s))
        return true;
    if (m_dynamic != nullptr) {
        CRect copy = ToCRect(rect);
        if (m_dynamic->Recognize(copy, s))
            return true;
    }
    if ((m_mask & kMeasureRepeats) != 0 && RecognizeMeasureRepeat(rect, s))
        return true;
    return false;
}

bool CLocLostLocalizer::RecognizeMeasureRepeat(Candidate& rect, int stave)
{
    if (m_page == nullptr || m_descr == nullptr || !m_measureRepeat.Localize(stave, ToCRect(rect)))
        return false;
    const CRect sign = m_measureRepeat.GetRect();
    const int cx = sign.left + (sign.Width() - 1) / 2;
    const int cy = sign.top + (sign.Height() - 1) / 2;
    StaveVCut cut{};
    cut.x = cx;
    CStaffCuts::GetStaveCutForDescr(&cut, &m_descr->staves[stave]);
    const int lines = std::clamp(cut.lineCount, 1, kMaxCutLines);
    int side = cut.lineY[lines - 1] - cut.lineY[0] + 1;
    if (lines <= 3)
        side += 2 * cut.extra;
    const vireo::Rect square{cx - side / 2, cy - side / 2, side, side};
    if (!m_page->IsWithinPageBoundaries(square) || (!m_page->m_simileNet && m_page->m_pVireo == nullptr))
        return false;
    const vireo::SymbolData answer =
        m_page->m_simileNet ? m_page->m_simileNet(square) : m_page->m_pVireo->recognizeSimileMark(square);
    if (answer.type != vireo::SymbolType::SimileMark)
        return false;
    m_page->m_mgrMeasureRepeat.Add(stave, sign, m_measureRepeat.IsWeak());
    return true;
}

// What the rest and whole-note recognizers answer for the union of two
// candidates, asked of recognizers of its own slot that start from the
// state of the localizer's: known only when neither took it, nothing
// threw and the whole-note recognizer's running means stayed as they were
// (the union then goes on to the other recognizers as it comes).
struct CLocLostLocalizer::JoinAnswer
{
    size_t i = 0;
    size_t j = 0;
    bool known = false;
};

// The answers worked out ahead for the pairs the join pass visits next, in
// its order, while no pair is taken.
struct CLocLostLocalizer::JoinForecast
{
    // Pairs worked out at once.
    static constexpr size_t kAhead = 256;

    std::vector<JoinAnswer> answers;
    size_t next = 0;
    // Per slot: a rest recognizer copied from the localizer's, and a
    // whole-note recognizer set to the localizer's before each union.
    struct Slot
    {
        std::unique_ptr<CLocRest> rest;
        std::unique_ptr<CLocWholeNote> wholeNote;
    };
    std::vector<Slot> perSlot;
    std::unique_ptr<CVireoSlots> nets;

    void Forget()
    {
        answers.clear();
        next = 0;
    }
};

const CLocLostLocalizer::JoinAnswer* CLocLostLocalizer::ForeseenJoin(JoinForecast& forecast, size_t i, size_t j,
                                                                     int D)
{
    if (forecast.next < forecast.answers.size()) {
        const JoinAnswer& a = forecast.answers[forecast.next];
        if (a.i == i && a.j == j) {
            ++forecast.next;
            return &a;
        }
    }
    // The pairs from (i, j) on, as the pass visits them while none is taken.
    forecast.Forget();
    for (size_t a = i; a + 1 < m_list.size() && forecast.answers.size() < JoinForecast::kAhead; ++a) {
        if (m_list[a].marked)
            continue;
        for (size_t b = a == i ? j : a + 1; b < m_list.size() && forecast.answers.size() < JoinForecast::kAhead; ++b) {
            if (m_list[b].marked || !ShouldConnectRects(m_list[a], m_list[b], D))
                continue;
            const Candidate u = Union(m_list[a], m_list[b]);
            if (u.left == u.right || u.top == u.bottom)
                continue;
            JoinAnswer answer;
            answer.i = a;
            answer.j = b;
            forecast.answers.push_back(answer);
        }
    }
    if (forecast.perSlot.empty()) {
        forecast.perSlot.resize(static_cast<size_t>(SpreadSlots()));
        forecast.nets = std::make_unique<CVireoSlots>(m_page->m_pVireo);
    }
    SpreadItems(static_cast<int>(forecast.answers.size()), [&](int item, int slotIndex) {
        JoinAnswer& answer = forecast.answers[static_cast<size_t>(item)];
        JoinForecast::Slot& slot = forecast.perSlot[static_cast<size_t>(slotIndex)];
        const Candidate u = Union(m_list[answer.i], m_list[answer.j]);
        const int s = NearestStave((u.left + u.right) / 2, (u.top + u.bottom) / 2);
        try {
            if (m_rest != nullptr) {
                if (slot.rest == nullptr)
                    slot.rest = std::make_unique<CLocRest>(*m_rest);
                CRect r = ToCRect(u);
                int type = 0, confidence = 0;
                if (slot.rest->Recognize(r, s, type, confidence))
                    return;
            }
            if (m_wholeNote != nullptr) {
                if (CLocStave* stave = m_page->FindLocStave(s)) {
                    if (slot.wholeNote == nullptr)
                        slot.wholeNote = std::make_unique<CLocWholeNote>();
                    *slot.wholeNote = *m_wholeNote;
                    slot.wholeNote->m_pNet = forecast.nets->At(slotIndex);
                    CRect r = ToCRect(u);
                    int result = 0, unused = 0;
                    if (slot.wholeNote->Recognize(r, s, result, unused, stave->GetParams()) ||
                        !slot.wholeNote->SameMeans(*m_wholeNote))
                        return;
                }
            }
            answer.known = true;
        } catch (...) {
            // Left to the pass, which meets the exception in its turn.
        }
    });
    forecast.next = 1;
    return forecast.answers.empty() ? nullptr : &forecast.answers.front();
}

void CLocLostLocalizer::RecognizeWithJoin(int averageLineDistance, CProgressInterface* progress)
{
    const int D = 4 * averageLineDistance;
    if (progress != nullptr)
        progress->BeginSubproces(std::max<int>(static_cast<int>(m_list.size()) - 1, 0));
    // The unions are worked out ahead only where idle workers can share
    // them, and only by this class's own recognizers.
    JoinForecast forecast;
    const bool ahead = SpreadSlots() > 1 && typeid(*this) == typeid(CLocLostLocalizer) && m_page != nullptr &&
                       (m_rest != nullptr || m_wholeNote != nullptr);
    for (size_t i = 0; i + 1 < m_list.size(); ++i) {
        for (size_t j = i + 1; j < m_list.size() && !m_list[i].marked; ++j) {
            if (m_list[j].marked)
                continue;
            if (!ShouldConnectRects(m_list[i], m_list[j], D))
                continue;
            const Candidate before = Union(m_list[i], m_list[j]);
            if (before.left == before.right || before.top == before.bottom)
                continue;
            Candidate u = before;
            const JoinAnswer* foreseen = ahead ? ForeseenJoin(forecast, i, j, D) : nullptr;
            bool taken = false;
            if (foreseen != nullptr && foreseen->known) {
                taken = RecognizeOthersInRect(u, NearestStave((u.left + u.right) / 2, (u.top + u.bottom) / 2));
            } else {
                taken = RecognizeInRect(u);
                // The recognizers' state may have moved: what was worked
                // out ahead is worked out again.
                forecast.Forget();
            }
            if (!taken)
                continue;
            forecast.Forget();
            m_list[i].marked = true;
            m_list[j].marked = true;
            for (Candidate& e : m_list)
                if (!e.marked && (Inside(e, u) || Inside(e, before)))
                    e.marked = true;
            break;
        }
        if (progress != nullptr) {
            progress->Step(1);
            if (progress->WasCancel())
                break;
        }
    }
    if (progress != nullptr)
        progress->EndSubproces();
}

void CLocLostLocalizer::DeleteCheckedRectangles()
{
    for (size_t i = 0; i < m_list.size();) {
        if (m_list[i].marked)
            RemoveAt(i);
        else
            ++i;
    }
}


void CLocLostLocalizer::RecognizeSingleDigitsWithVireo()
{
    const int staves = m_page->GetStaveCount();
    for (size_t i = 0; i < m_list.size();) {
        const Candidate& c = m_list[i];
        const vireo::Rect rect{c.left, c.top, c.right - c.left, c.bottom - c.top};
        const int s = NearestStave(rect.x + rect.width / 2, rect.y + rect.height / 2);
        if (c.marked || s >= staves) {
            ++i;
            continue;
        }
        if (m_page->m_singleDigits.Recognize(rect, s, m_page->GetLocStave(s)->GetParams()))
            RemoveAt(i);
        else
            ++i;
    }
}

void CLocLostLocalizer::RecognizeTrillsWithVireo()
{
    if (m_page == nullptr)
        return;
    // A candidate's answer depends on the page alone, not on the trills the
    // walk took before it: the answers are worked out first, side by side
    // where idle helpers stand by (each slot with a recognizer, a flood fill
    // and networks of its own), and the walk below takes them, judging the
    // collisions in its own order as before.  A candidate whose search threw
    // ends the walk where it comes, as the search itself would have.
    struct Answer
    {
        vireo::SymbolData found;
        std::exception_ptr error;
    };
    const int count = static_cast<int>(m_list.size());
    std::vector<Answer> answers(m_list.size());
    {
        const CLocPage::HeldSlotNetworks networks(*m_page);
        const size_t slotCount = static_cast<size_t>(std::max(SpreadSlots(), 1));
        std::vector<std::unique_ptr<TrillRecognizer>> recognizers(slotCount);
        std::vector<std::unique_ptr<FloodFill>> fills(slotCount);
        SpreadItems(count, [&](int item, int slot) {
            const Candidate& c = m_list[static_cast<size_t>(item)];
            if (c.marked)
                return;
            std::unique_ptr<TrillRecognizer>& trills = recognizers[static_cast<size_t>(slot)];
            if (trills == nullptr) {
                trills = std::make_unique<TrillRecognizer>(*m_page);
                // Slot 0 is the page's own thread: it keeps the page's fill
                // and the staves' buffers as one walk did.
                if (slot > 0) {
                    if (m_page->m_pFloodFill != nullptr)
                        fills[static_cast<size_t>(slot)] =
                            std::make_unique<FloodFill>(m_page->m_pFloodFill->GetImage());
                    trills->setOwnScratch(fills[static_cast<size_t>(slot)].get());
                }
            }
            vireo::Rect rect{c.left, c.top, c.right - c.left, c.bottom - c.top};
            m_page->FitToBoundaries(rect);
            try {
                answers[static_cast<size_t>(item)].found = trills->Recognize(rect);
            } catch (...) {
                answers[static_cast<size_t>(item)].error = std::current_exception();
            }
        });
    }
    // Where each candidate of the list came from, through the removals.
    std::vector<size_t> origin(m_list.size());
    std::iota(origin.begin(), origin.end(), size_t{0});
    for (size_t i = 0; i < m_list.size();) {
        const Candidate& c = m_list[i];
        if (c.marked) {
            ++i;
            continue;
        }
        const Answer& answer = answers[origin[i]];
        if (answer.error != nullptr)
            std::rethrow_exception(answer.error);
        const vireo::SymbolData& found = answer.found;
        const CRect sign = VireoUtil::toCRect(found.rect);
        if (found.type != vireo::Trill || m_page->m_mgrTrill.IsCollision(sign)) {
            ++i;
            continue;
        }
        const int s = NearestStave(found.rect.x + found.rect.width / 2, found.rect.y + found.rect.height / 2);
        m_page->m_mgrTrill.Add(s, sign);
        RemoveAt(i);
        origin[i] = origin.back();
        origin.pop_back();
    }
}

bool CLocLostLocalizer::StandsInAWord(size_t i, int lineSpacing) const
{
    const Candidate& c = m_list[i];
    const int height = c.bottom - c.top;
    const double gap = kWordLetterGapSpaces * lineSpacing;
    for (size_t j = 0; j < m_list.size(); ++j) {
        const Candidate& o = m_list[j];
        if (j == i || 2 * (o.bottom - o.top) < height)
            continue;
        const int shared = std::min(c.bottom, o.bottom) - std::max(c.top, o.top);
        if (2 * shared < std::min(height, o.bottom - o.top))
            continue;
        const int apart = std::max(o.left - c.right, c.left - o.right);
        if (apart >= 0 && apart <= gap)
            return true;
    }
    return false;
}

void CLocLostLocalizer::RecognizeRestsWithVireo()
{
    if (m_rest == nullptr || m_page == nullptr)
        return;
    for (size_t i = 0; i < m_list.size();) {
        const Candidate& c = m_list[i];
        if (c.marked) {
            ++i;
            continue;
        }
        const vireo::Rect rect{c.left, c.top, c.right - c.left, c.bottom - c.top};
        const int s = NearestStave(rect.x + rect.width / 2, rect.y + rect.height / 2);
        int type = CLocRest::kNoRest;
        const vireo::SymbolData found = m_rest->RecognizeWithVireo(rect, *m_page->GetLocStave(s), type);
        if (found.rect.width != 0 && found.rect.height != 0 &&
            !StandsInAWord(i, m_page->GetLocStave(s)->GetParams().GetLineSpacing())) {
            m_page->m_mgrRest.Add(s, VireoUtil::toCRect(found.rect), type, static_cast<int>(found.type));
            RemoveAt(i);
        } else {
            ++i;
        }
    }
}

} // namespace qn

namespace qn {

int CRecogRoutines::LocalizePedalsAndDynamic(RECOGNIZED_PAGE_INFO* page, PageDescr* descr, CProgressInterface* progress)
{
    CLocLostLocalizer lost(crle, &staffCuts, page, descr, &locPage);
    lost.SetMask(CLocLostLocalizer::kEarlyMask);
    lost.StartRecognition(progress);
    return 1;
}

} // namespace qn
