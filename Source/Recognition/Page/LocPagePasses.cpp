// The page's late passes: ottava lines, arches, fingerings and their
// conflicts with tuplet numbers, and the tablature numbers.
#include "Recognition/Page/LocPage.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Arcs/Tuplet.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Symbols/LocTABRecognizer.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace qn {

namespace {

// The centre of a recognizer rectangle, as the page's distance tests take it.
vireo::Point CentreOf(const vireo::Rect& r)
{
    return vireo::Point{(2 * r.x + r.width - 1) / 2, (2 * r.y + r.height - 1) / 2};
}

} // namespace

void CLocPage::RecognizeFingerings()
{
    for (const CLocSingleDigits::Digit& d : m_singleDigits.GetDigits()) {
        const CRect r = VireoUtil::toCRect(d.rect);
        // A digit in a bracket is the bracket's number; one over a beam may
        // be either until the fingerings of the beam are counted.
        const CTuplet* tuplet = m_arches.GetTuplet(r);
        if (tuplet != nullptr && tuplet->m_source != CTuplet::kFromBeam)
            continue;
        int stave = -1;
        if (GetLocStave(r, &stave) == nullptr)
            continue;
        m_mgrFingering.Add(stave, r, d.digit);
    }
}

std::pair<int, int> CLocPage::StemOfNearestNote(const vireo::Rect& r) const
{
    const vireo::Point c = CentreOf(r);
    std::pair<int, int> best{-1, -1};
    long long bestDistance = 0;
    for (int s = 0; s < GetStaveCount(); ++s) {
        const CLocStave* stave = GetLocStave(s);
        for (int k = 0; k < stave->GetStemCount(); ++k) {
            const CLocStem& stem = stave->GetLocStem(k);
            for (int n = 0; n < stem.m_nFirstEmptyNote && n < CLocStem::kMaxNotes; ++n) {
                const vireo::Point h = CentreOf(VireoUtil::toVireoRect(stem.GetLocNote(n).m_rcNoteHead));
                const long long dx = h.x - c.x, dy = h.y - c.y;
                const long long d = dx * dx + dy * dy;
                if (best.first < 0 || d < bestDistance) {
                    best = {s, k};
                    bestDistance = d;
                }
            }
        }
    }
    return best;
}

void CLocPage::ResolveTupletFingeringsCollisions()
{
    std::vector<std::pair<int, int>> owners;
    for (int i = 0; i < m_mgrFingering.GetSymbolCount(); ++i)
        owners.push_back(StemOfNearestNote(VireoUtil::toVireoRect(m_mgrFingering.GetSymbol(i)->rect)));
    // Several fingerings on the notes of one beam are fingerings, not the
    // beam's tuplet number.
    for (int b = 0; b < m_mgrBeam.GetSize(); ++b) {
        const CLocBeamPage& beam = m_mgrBeam.GetGroup(b);
        std::vector<CRect> collected;
        for (size_t f = 0; f < owners.size(); ++f)
            for (int n = 0; n < beam.GetNumStems(); ++n) {
                const CLocBeamPage::StemInfo& entry = beam.GetStemInfo(n);
                if (owners[f].first >= 0 && entry.m_nStave == owners[f].first && entry.m_nStem == owners[f].second)
                    collected.push_back(m_mgrFingering.GetSymbol(static_cast<int>(f))->rect);
            }
        if (collected.size() >= 2)
            for (const CRect& r : collected)
                m_arches.RemoveBeamTuplet(r);
    }
    for (int i = 0; i < m_mgrFingering.GetSymbolCount();) {
        if (m_arches.GetTuplet(m_mgrFingering.GetSymbol(i)->rect) != nullptr)
            m_mgrFingering.RemoveSymbol(i);
        else
            ++i;
    }
    m_mgrFingering.Manage();
}

void CLocPage::ResolveTABNumbersFingeringsCollisions()
{
    if (m_pTabNumbers == nullptr)
        return;
    for (int i = 0; i < m_mgrFingering.GetSymbolCount();) {
        if (m_pTabNumbers->NumberCollidesWith(m_mgrFingering.GetSymbol(i)->rect))
            m_mgrFingering.RemoveSymbol(i);
        else
            ++i;
    }
}

void CLocPage::RecognizeTABNumbers(RECOGNIZED_PAGE_INFO* page, PageDescr* pageDescr,
                                   short (*barlineTable)[36][150][5], CProgressInterface* progress)
{
    m_pTabNumbers.reset();
    m_pTabStaves.reset();
    m_tabStavesWritten.clear();
    if (pageDescr == nullptr || barlineTable == nullptr || m_pRLE == nullptr)
        return;
    // The staves whole: a six-line stave that the description keeps as
    // five lines is read on its six strings.
    std::unique_ptr<PageDescr> whole = m_pRecogRoutines != nullptr ? m_pRecogRoutines->TablatureStaves(*pageDescr)
                                                                   : std::make_unique<PageDescr>(*pageDescr);
    // Only a page with a stave of four or six lines has numbers to read.
    // They are written into the score only where its staff has the
    // tablature's lines: on a staff of five they would be notes of no pitch.
    const int staves = std::clamp<int>(whole->staveCount, 0, kMaxStaves);
    bool tablature = false;
    for (int k = 0; k < staves; ++k) {
        const int lines = whole->staves[k].cuts[0].lineCount;
        tablature = tablature || lines == 4 || lines == 6;
        m_tabStavesWritten.push_back((lines == 4 || lines == 6) && pageDescr->staves[k].cuts[0].lineCount == lines);
    }
    if (!tablature)
        return;
    m_pTabStaves = std::move(whole);
    m_pTabNumbers = std::make_unique<CLocTABRecognizer>(m_pRLE, this);
    m_pTabNumbers->Recognize(page, m_pTabStaves.get(), barlineTable, progress);
}

void CLocPage::RecognizeOttavas(PageDescr* pageDescr, CProgressInterface* progress)
{
    m_ottava.Localize(pageDescr, progress);
}

void CLocPage::RecognizeArches(RECOGNIZED_PAGE_INFO* page, PageDescr* pageDescr, short** traces)
{
    // Arches cross what was erased: they are looked for on the page as it
    // was.  The run-length image keeps showing it afterwards.
    CUnerasedImage unerased(*this, false);
    m_arches.Localize(page, pageDescr, traces);
}

CLocMgrGraceNotes::TLocMgrGraceNotesData* CLocMgrGraceNotes::Add(int stave, const CRect& r)
{
    const vireo::Rect b = VireoUtil::toVireoRect(r);
    const long long areaB = static_cast<long long>(b.width) * b.height;
    for (const auto& held : m_symbols) {
        const vireo::Rect a = VireoUtil::toVireoRect(held->rect);
        const long long m = std::min(static_cast<long long>(a.width) * a.height, areaB);
        if (m > 0 && static_cast<long long>(a.intersectionArea(b)) * 1000 / m >= 500)
            return nullptr;
    }
    auto group = std::make_unique<TLocMgrGraceNotesData>(stave, r);
    TLocMgrGraceNotesData* out = group.get();
    Append(std::move(group));
    return out;
}

CLocMgrGraceNotes::TLocMgrGraceNotesData* CLocMgrGraceNotes::GetGroup(int i)
{
    return static_cast<TLocMgrGraceNotesData*>(GetSymbol(i));
}

std::vector<CRect> CLocMgrGraceNotes::BoxesOnStave(int stave) const
{
    std::vector<CRect> boxes;
    for (const auto& held : m_symbols)
        if (held->stave == stave)
            boxes.push_back(held->rect);
    return boxes;
}


} // namespace qn
