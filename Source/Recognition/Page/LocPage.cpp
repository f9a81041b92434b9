#include "Recognition/Page/LocPage.h"

#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Symbols/LocTABRecognizer.h"

#include "Mac/MacMFC/Threads/IdleHelpers.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Symbols/VireoSlots.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

void CheckStave(int n)
{
    if (n < 0 || n >= CLocPage::kMaxLocStaves)
        throw CLocExc_BadNumStave(n);
}

} // namespace

CLocPage::CLocPage(CRLE* rle, CStaffCuts* staffCuts, CRecogRoutines* context)
    : m_pRecogRoutines(context),
      m_pRLE(rle),
      m_pStaffCuts(staffCuts),
      m_sticks(rle, staffCuts, this),
      m_longSticks(rle, staffCuts, this, 2),
      m_arpeggio(this),
      m_mgrTrash(this),
      m_mgrGuitar(this),
      m_mgrGuitarChord(this),
      m_mgrText(this),
      m_mgrBeam(this),
      m_mgrClef(this),
      m_mgrKeySign(this),
      m_mgrTimeSign(this),
      m_mgrRest(this),
      m_mgrBarline(this),
      m_mgrJumps(this),
      m_mgrMultiMeasureRests(this),
      m_mgrGraceNotes(this),
      m_mgrOssia(this),
      m_mgrMeasureRepeat(this),
      m_mgrTrill(this),
      m_mgrFingering(this),
      m_mgrLongPedal(this),
      m_pedalPed(this),
      m_pedalStar(this),
      m_dynPPPP(this),
      m_dynPPP(this),
      m_dynPP(this),
      m_dynP(this),
      m_dynMP(this),
      m_dynFP(this),
      m_dynMF(this),
      m_dynF(this),
      m_dynFF(this),
      m_dynFFF(this),
      m_dynFFFF(this),
      m_dynSF(this),
      m_dynSFZ(this),
      m_arches(rle, this),
      m_singleDigits(this),
      m_ottava(rle, this),
      m_remover(rle)
{
    for (int i = 0; i < kMaxLocStaves; ++i) {
        m_apStaves[i] = nullptr;
        m_allowVisiting[i] = {1, 1};
    }
}

CLocPage::~CLocPage()
{
    // Staves and the stored bitmap belong to the pass; a worker that stops
    // in the middle of one still gives them back.
    for (CLocStave*& s : m_apStaves) {
        delete s;
        s = nullptr;
    }
}

void CLocPage::InitStaves()
{
    for (int i = 0; i < kMaxLocStaves; ++i) {
        delete m_apStaves[i];
        m_apStaves[i] = nullptr;
        m_allowVisiting[i] = {1, 1};
    }
    m_nStaves = 0;
}

const vireo::Vireo* CLocPage::Network() const
{
    if (m_pSlotNetworks != nullptr && InSpreadItem())
        return m_pSlotNetworks->At(SpreadSlot());
    return m_pVireo;
}

CLocPage::HeldSlotNetworks::HeldSlotNetworks(CLocPage& page)
    : m_page(page), m_previous(page.m_pSlotNetworks), m_networks(std::make_unique<CVireoSlots>(page.m_pVireo))
{
    page.m_pSlotNetworks = m_networks.get();
}

CLocPage::HeldSlotNetworks::~HeldSlotNetworks()
{
    m_page.m_pSlotNetworks = m_previous;
}

void CLocPage::Clear()
{
    m_mgrBarline.Clear();
    m_mgrTrash.Clear();
    m_mgrGuitar.Clear();
    m_mgrText.Clear();
    m_mgrBeam.ClearBeamPages();
    m_mgrBeam.Clear();
    m_mgrClef.Clear();
    m_mgrGuitarChord.Clear();
    m_mgrKeySign.Clear();
    m_mgrTimeSign.Clear();
    m_mgrRest.Clear();
    m_mgrTrill.Clear();
    m_mgrJumps.Clear();
    m_mgrMultiMeasureRests.Clear();
    m_mgrGraceNotes.Clear();
    m_mgrBarline.Clear();
    m_mgrMeasureRepeat.Clear();
    m_mgrFingering.Clear();
    m_pTabNumbers.reset();
    m_pTabStaves.reset();
    m_tabStavesWritten.clear();
    m_mgrLongPedal.Clear();
    m_arpeggio.Clear();
    m_pedalPed.Clear();
    m_pedalStar.Clear();
    for (CLocMgr* d : std::initializer_list<CLocMgr*>{&m_dynPPPP, &m_dynPPP, &m_dynPP, &m_dynP, &m_dynMP, &m_dynFP,
                                                       &m_dynMF, &m_dynF, &m_dynFF, &m_dynFFF, &m_dynFFFF, &m_dynSF,
                                                       &m_dynSFZ})
        d->Clear();
    m_sticks.Clear();
    m_longSticks.Clear();
    m_arches.Clear();
    m_singleDigits.Clear();
    m_ottava.Clear();
    m_remover.Clear();
    InitStaves();
    ClearStoredBmp();
    // No result may depend on the pages the worker saw before.
    m_bThinStems = false;
    m_pVireo = nullptr;
    m_pFloodFill = nullptr;
}

void CLocPage::ClearLocRemover()
{
    m_remover.Clear();
}

void CLocPage::ClearStoredBmp()
{
    if (m_storedCopy != nullptr) {
        const auto* copy = reinterpret_cast<const tagBITMAPINFO*>(m_storedCopy.get());
        if (m_remover.GetPageBitmap() == copy)
            SwapDIBWithStoredAndUpdateLocRemover();
        if (m_remover.GetPageBitmap() != nullptr && m_remover.GetPageBitmap() != copy)
            m_remover.CopyBitmap(copy);
    }
    m_storedCopy.reset();
    m_pStoredBmp = nullptr;
}

void CLocPage::StoreBmp(std::unique_ptr<uint8_t[]> bitmap)
{
    ClearStoredBmp();
    m_storedCopy = std::move(bitmap);
    m_pStoredBmp = reinterpret_cast<tagBITMAPINFO*>(m_storedCopy.get());
}

void CLocPage::SwapDIBWithStoredAndUpdateLocRemover()
{
    if (m_pStoredBmp != nullptr && m_remover.GetPageBitmap() != nullptr)
        m_pStoredBmp = m_remover.SetDIBInPageInfo(m_pStoredBmp);
}

CLocPage::CUnerasedImage::CUnerasedImage(CLocPage& page, bool rebuildOnReturn) : m_page(page), m_rebuild(rebuildOnReturn)
{
    if (page.m_pStoredBmp == nullptr || page.m_remover.GetPageBitmap() == nullptr)
        return;
    page.SwapDIBWithStoredAndUpdateLocRemover();
    m_swapped = true;
    page.m_remover.GenerateRLE();
}

CLocPage::CUnerasedImage::~CUnerasedImage()
{
    if (!m_swapped)
        return;
    m_page.SwapDIBWithStoredAndUpdateLocRemover();
    if (m_rebuild)
        m_page.m_remover.GenerateRLE();
}

CLocStave* CLocPage::GetLocStave(int n)
{
    CheckStave(n);
    if (m_apStaves[n] == nullptr) {
        m_apStaves[n] = new CLocStave(this, n);
        ++m_nStaves;
    }
    return m_apStaves[n];
}

const CLocStave* CLocPage::GetLocStave(int n) const
{
    CheckStave(n);
    return m_apStaves[n];
}

CLocStave* CLocPage::FindLocStave(int n) const
{
    return n >= 0 && n < kMaxLocStaves ? m_apStaves[n] : nullptr;
}

int CLocPage::GetStaveCount() const
{
    int n = 0;
    while (n < kMaxLocStaves && m_apStaves[n] != nullptr)
        ++n;
    return n;
}

const CLocStave* CLocPage::GetLocStave(const CRect& r, int* index) const
{
    const int c = (r.top + r.bottom) / 2;
    const int count = GetStaveCount();
    int answer = -1;
    int previous = 0;
    for (int i = 0; i < count; ++i) {
        const CLocStaveParams& p = m_apStaves[i]->GetParams();
        const int d = std::abs(p.GetTopLeft().y + p.m_nStaveHeight / 2 - c);
        if (i > 0 && d > previous)
            break;
        answer = i;
        previous = d;
    }
    if (answer < 0)
        return nullptr;
    if (index != nullptr)
        *index = answer;
    return m_apStaves[answer];
}

CLocStave* CLocPage::GetLocStave(const CRect& r, int* index)
{
    int at = -1;
    if (static_cast<const CLocPage*>(this)->GetLocStave(r, &at) == nullptr)
        return nullptr;
    if (index != nullptr)
        *index = at;
    return GetLocStave(at);
}

const CLocStave* CLocPage::GetLocStave(const CLocStaveParams& params) const
{
    for (CLocStave* s : m_apStaves)
        if (s != nullptr && &s->GetParams() == &params)
            return s;
    return nullptr;
}

CLocStave* CLocPage::GetLocStave(const CLocStaveParams& params)
{
    return const_cast<CLocStave*>(static_cast<const CLocPage*>(this)->GetLocStave(params));
}

int CLocPage::GetIntersectedStaves(const vireo::Rect& r, int* out) const
{
    int n = 0;
    const int count = GetStaveCount();
    for (int i = 0; i < count && n < kMaxLocStaves; ++i)
        if (m_apStaves[i]->Intersects(r))
            out[n++] = i;
    return n;
}

CLocStem& CLocPage::GetLocStem(int s, int n)
{
    CheckStave(s);
    if (m_apStaves[s] == nullptr)
        throw CLocExc_BadNumStave(s);
    return m_apStaves[s]->GetLocStem(n);
}

const CLocStem& CLocPage::GetLocStem(int s, int n) const
{
    CheckStave(s);
    if (m_apStaves[s] == nullptr)
        throw CLocExc_BadNumStave(s);
    return static_cast<const CLocStave*>(m_apStaves[s])->GetLocStem(n);
}

void CLocPage::RemoveStem(int s, int n)
{
    CheckStave(s);
    if (m_apStaves[s] == nullptr)
        throw CLocExc_BadNumStave(s);
    m_mgrBeam.RemoveStem(s, n);
    m_apStaves[s]->RemoveStem(n);
}

int CLocPage::InsertStemAndRefreshBeamsIds(int s, const CRect& r)
{
    const int at = GetLocStave(s)->InsertStem(r);
    m_mgrBeam.UpdateStemIds(s, at, 1);
    return at;
}

void CLocPage::InsertStemFromDivided(int s, int n, CLocStem& stem)
{
    try {
        GetLocStave(s)->InsertStem(n + 1, stem);
        m_mgrBeam.CorrectAfterStemInsert(s, n, 1);
    } catch (const CLocExc&) {
    } catch (const CLocExc_BadNum&) {
        // A full stave or a bad position abandons the insertion.
    }
}

void CLocPage::DivideStems()
{
    const int count = GetStaveCount();
    for (int s = 0; s < count; ++s) {
        CLocStave& stave = *m_apStaves[s];
        for (int k = 0; k < stave.GetStemCount(); ++k) {
            CLocStem& stem = stave.GetLocStem(k);
            try {
                if (!stem.IsToDivide(stave.GetParams()))
                    continue;
                // Divided on a copy: a failure leaves the stem whole.
                CLocStem upper = stem;
                CLocStem lower(this, true);
                upper.Divide(lower);
                if (stave.GetStemCount() >= CLocStave::kSlots)
                    continue;
                stem = upper;
                InsertStemFromDivided(s, k, lower);
                ++k;
            } catch (const CLocExc&) {
            } catch (const CLocExc_BadNum&) {
            }
        }
    }
}

std::pair<int, int>& CLocPage::GetAllowVisiting(int n)
{
    CheckStave(n);
    return m_allowVisiting[n];
}

void CLocPage::SetStaveParams(int n, StaveDescr* descr, TiffStruct* tiff, int quarterWidth, int halfWidth,
                              int linesProjectionMedian)
{
    GetLocStave(n)->GetParams().Set(descr, tiff, quarterWidth, halfWidth, linesProjectionMedian);
}

const StaveDescr* CLocPage::SystemStaves(int& count) const
{
    count = 0;
    if (m_pRecogRoutines == nullptr || m_pRecogRoutines->pageDescr == nullptr)
        return nullptr;
    count = std::clamp<int>(m_pRecogRoutines->pageDescr->staveCount, 0, kMaxStaves);
    return m_pRecogRoutines->pageDescr->staves;
}

int CLocPage::GetSystemCount() const
{
    int count;
    const StaveDescr* staves = SystemStaves(count);
    int systems = 0;
    for (int i = 0; i < count; ++i)
        if (i == 0 || !(staves[i - 1].beginFlags & kBeginJoinNext))
            ++systems;
    return systems;
}

std::pair<int, int> CLocPage::GetSystemRange(int system) const
{
    int count;
    const StaveDescr* staves = SystemStaves(count);
    int sys = -1;
    for (int i = 0; i < count; ++i) {
        if (i == 0 || !(staves[i - 1].beginFlags & kBeginJoinNext))
            ++sys;
        if (sys == system) {
            int last = i;
            while (last + 1 < count && (staves[last].beginFlags & kBeginJoinNext))
                ++last;
            return {i, last};
        }
    }
    return {0, -1};
}

int CLocPage::GetSystemOfStave(int stave) const
{
    int count;
    const StaveDescr* staves = SystemStaves(count);
    int sys = -1;
    for (int i = 0; i < count && i <= stave; ++i)
        if (i == 0 || !(staves[i - 1].beginFlags & kBeginJoinNext))
            ++sys;
    return std::max(sys, 0);
}

int CLocPage::GetStavesBoundary(int n, int x) const
{
    CheckStave(n);
    CheckStave(n + 1);
    if (n + 1 == GetStaveCount())
        return GetHeight() - 1;
    const CLocStave* a = m_apStaves[n];
    const CLocStave* b = m_apStaves[n + 1];
    if (a == nullptr || b == nullptr)
        throw CLocExc_BadNumStave(a == nullptr ? n : n + 1);
    const StaveDescr* da = a->GetParams().m_pStaveDescr;
    const StaveDescr* db = b->GetParams().m_pStaveDescr;
    if (da == nullptr || db == nullptr)
        throw CLocExc_BadStaveParams();
    StaveVCut ca{}, cb{};
    ca.x = cb.x = x;
    CStaffCuts::GetStaveCutForDescr(&ca, da);
    CStaffCuts::GetStaveCutForDescr(&cb, db);
    const int la = std::clamp<int>(ca.lineCount, 1, kMaxCutLines);
    const int lb = std::clamp<int>(cb.lineCount, 1, kMaxCutLines);
    int ya = ca.lineY[la - 1];
    if (la <= 3)
        ya += CutLineDistance(ca, *da);
    int yb = cb.lineY[0];
    if (lb <= 3)
        yb -= CutLineDistance(cb, *db);
    return (ya + yb) / 2;
}

int CLocPage::GetWidth() const
{
    return m_pRecogRoutines != nullptr ? m_pRecogRoutines->pageHeader.width : 0;
}

int CLocPage::GetHeight() const
{
    return m_pRecogRoutines != nullptr ? m_pRecogRoutines->pageHeader.height : 0;
}

bool CLocPage::IsWithinPageBoundaries(const vireo::Rect& r) const
{
    return r.width > 0 && r.height > 0 && r.x >= 0 && r.x + r.width - 1 < GetWidth() && r.y >= 0 &&
           r.y + r.height - 1 < GetHeight();
}

void CLocPage::FitToBoundaries(vireo::Rect& r) const
{
    const int W = GetWidth(), H = GetHeight();
    if (r.x < 0)
        r.x = 0;
    if (r.x + r.width - 1 >= W)
        r.width = W - r.x;
    if (r.y < 0)
        r.y = 0;
    if (r.y + r.height - 1 >= H)
        r.height = H - r.y;
    if (r.width < 1 || r.height < 1)
        r = vireo::Rect{0, 0, 0, 0};
}

void CLocPage::FitToBoundaries(CRect& r) const
{
    const int W = GetWidth(), H = GetHeight();
    if (r.left < 0)
        r.left = 0;
    if (r.right > W)
        r.right = W;
    if (r.top < 0)
        r.top = 0;
    if (r.bottom > H)
        r.bottom = H;
    if (r.left >= r.right || r.top >= r.bottom)
        r.SetRectEmpty();
}

void CLocPage::InsertToEMF(CLocScoreCreator& creator, int slot)
{
    m_mgrBarline.InsertToEMF(creator, slot);
    m_mgrKeySign.InsertToEMF(creator, slot);
    m_mgrTimeSign.InsertToEMF(creator, slot);
    m_mgrClef.InsertToEMF(creator, slot);
    m_mgrBeam.InsertToEMF(creator, slot);
    InsertStemsToEMF(creator, slot);
    m_mgrRest.InsertToEMF(creator, slot);
    m_arpeggio.InsertToENF(creator, slot);
    if (m_pTabNumbers != nullptr)
        m_pTabNumbers->InsertToENF(&creator, slot, [this](int stave) {
            return stave >= 0 && stave < static_cast<int>(m_tabStavesWritten.size()) &&
                   m_tabStavesWritten[static_cast<size_t>(stave)];
        });
    m_pedalPed.InsertToEMF(creator, slot);
    m_pedalStar.InsertToEMF(creator, slot);
    // sf and sfz too: a mark recognized is never dropped.
    for (CLocMgr* d : std::initializer_list<CLocMgr*>{&m_dynPP, &m_dynP, &m_dynMP, &m_dynFP, &m_dynMF, &m_dynF, &m_dynFF,
                                                       &m_dynSF, &m_dynSFZ})
        d->InsertToEMF(creator, slot);
    m_arches.InsertToEMF(creator, slot, this);
    m_mgrJumps.InsertToEMF(creator, slot);
    m_mgrMultiMeasureRests.InsertToEMF(creator, slot);
    m_mgrGraceNotes.InsertToEMF(creator, slot);
    m_mgrMeasureRepeat.InsertToEMF(creator, slot);
    m_mgrLongPedal.InsertToEMF(creator, slot);
    m_ottava.InsertToEMF(creator, slot);
    m_mgrTrill.InsertToEMF(creator, slot);
    m_mgrFingering.InsertToEMF(creator, slot);
}

void CLocPage::InsertStemsToEMF(CLocScoreCreator& creator, int slot)
{
    const int count = GetStaveCount();
    for (int n = 0; n < count; ++n) {
        if (!creator.SetStaveWithNumber(slot, n))
            continue;
        CLocStave& stave = *m_apStaves[n];
        // Stems outside beam groups; the beam manager writes the others.
        auto write = [&](CLocStem& stem) {
            stem.InsertToEMF(creator, slot, stave.GetParams(), 0, -1, CLocStem::UPPER, CLocStem::UPPER, nullptr);
        };
        for (int k = 0; k < stave.m_nFirstEmptyStem; ++k)
            write(stave.m_LocStems[k]);
        for (CLocStem& stem : stave.m_aExternalStems)
            write(stem);
    }
}

void CLocPage::InsertGuitarChordsToEMF(CLocScoreCreator& creator, int slot)
{
    m_mgrGuitarChord.InsertToEMF(creator, slot);
}

bool CLocPage::IsBeam(CRect& r, int minWidth) const
{
    for (int i = 0; i < m_mgrBeam.GetSize(); ++i) {
        CPoint a, b;
        m_mgrBeam.GetBeamStart(i, a);
        m_mgrBeam.GetBeamEnd(i, b);
        const CRect box(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
        if (minWidth > 0 && box.Width() < minWidth)
            continue;
        if (box.left < r.right && r.left < box.right && box.top < r.bottom && r.top < box.bottom) {
            r = box;
            return true;
        }
    }
    return false;
}

bool CLocPage::IsBeamNeighbourhood(const CRect& r, int minWidth) const
{
    for (int i = 0; i < m_mgrBeam.GetSize(); ++i) {
        const CLocBeamPage& g = m_mgrBeam.GetGroup(i);
        const CLocBeam& beam = g.m_Beam;
        if (minWidth > 0 && beam.m_ptEnd.x - beam.m_ptStart.x + 1 < minWidth)
            continue;
        int stave = g.DecideWhichStaveBelongsTo();
        if (stave < 0 && g.m_nNumStems > 0) {
            CLocStem::TVertDirection dir;
            g.GetBeamInfo(stave, dir);
        }
        CLocStave* s = FindLocStave(stave);
        if (s != nullptr && beam.CanBeAdjacentBeamPart(r, s->GetParams()))
            return true;
    }
    return false;
}

void CLocPage::AddGuitar(int stave, CRect& r)
{
    for (int i = 0; i < m_mgrGuitar.GetSymbolCount(); ++i) {
        const CRect& g = m_mgrGuitar.GetSymbol(i)->rect;
        if (std::abs(g.left - r.left) <= 4 && std::abs(g.right - r.right) <= 4 && std::abs(g.bottom - r.bottom) <= 4 &&
            std::abs(g.top - r.top) < 5)
            return;
    }
    m_mgrGuitar.AddSymbol(stave, CRect(r.left, r.top, r.right + 3, r.bottom + 3));
}

} // namespace qn

namespace qn {

std::vector<std::pair<const CSymbol*, size_t>> CLocPage::DynamicMarks() const
{
    // Pedal press and release, then the dynamics marks; the fp marks are
    // not asked.  With each, the longest text that may lie on it.
    return {{&m_pedalPed, 3},  {&m_pedalStar, std::string::npos}, {&m_dynPPPP, 4}, {&m_dynPPP, 3}, {&m_dynPP, 2},
            {&m_dynP, 1},      {&m_dynMP, 2},  {&m_dynMF, 2},  {&m_dynF, 1},     {&m_dynFF, 2},  {&m_dynFFF, 3},
            {&m_dynFFFF, 4},   {&m_dynSF, 2},  {&m_dynSFZ, 3}};
}

bool CLocPage::IsDynamic(const CRect& r, CRect* mark) const
{
    for (const auto& [marks, longest] : DynamicMarks()) {
        CRect found = r;
        if (marks->FindMeeting(found) >= 0) {
            if (mark != nullptr)
                *mark = found;
            return true;
        }
    }
    return false;
}

bool CLocPage::IsDynamic(CRect& r, const std::string& text) const
{
    for (const auto& [marks, longest] : DynamicMarks()) {
        CRect found = r;
        if (marks->FindMeeting(found) >= 0 && text.size() <= longest) {
            r = found;
            return true;
        }
    }
    return false;
}

} // namespace qn
