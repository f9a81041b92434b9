#include "Recognition/Builder/LocScoreCreator.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Recognition/Raster/PageDescr.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Structure/RecogRect.h"
#include "Undo/ScoreIdGenerator.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/OssiaChunkData.h"
#include "Score/Spanning/AccelerandoChunkData.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Spanning/CrescendoChunkData.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/PedalChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/ArcheInfo.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace qn {

namespace {

constexpr int kScoreUnitsPerInch = 9144;
constexpr int kStaffNamePosition = 2286;

// Staff bracketing flags a stave's barline, brace and bracket codes set.
constexpr uint32_t kBarGroupBegins = 0x2, kBarGroupEnds = 0x4;
constexpr uint32_t kBrace = 0x10, kBraceBegins = 0x20, kBraceEnds = 0x40;
constexpr uint32_t kBracket = 0x100, kBracketBegins = 0x200, kBracketEnds = 0x400;

int Code(int32_t word)
{
    return (word >> 2) & 3;
}

uint32_t ApplyGroupCode(uint32_t flags, int code, uint32_t inside, uint32_t begins, uint32_t ends)
{
    switch (code) {
    case 1: return flags | inside | begins;
    case 2: return flags | inside | ends;
    case 3: return flags | inside;
    default: return flags;
    }
}

uint32_t ApplyBarlineCode(uint32_t flags, int code)
{
    switch (code) {
    case 0: return flags | kBarGroupBegins | kBarGroupEnds;
    case 1: return flags & ~kBarGroupEnds;
    case 2: return flags & ~kBarGroupBegins;
    default: return flags & ~(kBarGroupBegins | kBarGroupEnds);
    }
}

int16_t ToShort(int v)
{
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

// The image rectangle of a stave's lines at its first cut, from its first
// to its last cut.
CRect LinesRect(const StaveDescr& d)
{
    const StaveVCut& first = d.cuts[0];
    const StaveVCut& last = d.cuts[d.cutCount - 1];
    const int lines = first.lineCount;
    const int top = first.lineY[0];
    const int bottom = first.lineY[lines > 0 ? lines - 1 : 0];
    return CRect(first.x, top, last.x, bottom);
}

void CheckStave(const StaveDescr& d)
{
    if (d.cutCount < 1 || d.cutCount > kMaxCuts)
        throw CLocScoreCreatorError("a stave of the page description has no usable cut");
    if (d.cuts[0].lineCount < 0 || d.cuts[0].lineCount > kMaxCutLines)
        throw CLocScoreCreatorError("a stave of the page description has an impossible line count");
}

} // namespace

CLocScoreCreator::CLocScoreCreator() = default;

CLocScoreCreator::CLocScoreCreator(CScore* score, CDictionary* dictionary, CQuillatone4Doc* document)
    : m_score(score), m_dictionary(dictionary), m_document(document)
{
    if (m_score != nullptr) {
        m_ids = &m_score->GetIDGenerator();
        m_operator = std::make_unique<CScoreOperator>(nullptr, nullptr, m_ids);
        m_operator->m_pOverrideScore = m_score;
        m_operator->BeginOperation(0);
    }
    m_addToBottom = CGProperties::GetHiddenInt(kSettingPartLinking, 0) != 0;
}

CLocScoreCreator::~CLocScoreCreator()
{
    if (m_operator)
        m_operator->FinishOperation();
}

IPropertiesOwner* CLocScoreCreator::GetDocProperties() const
{
    return GetDocumentProperties(m_document);
}

uint32_t CLocScoreCreator::NewID()
{
    if (m_ids == nullptr)
        throw CLocScoreCreatorError("the builder has no page score to make objects for");
    return m_ids->GetNewID();
}

void CLocScoreCreator::RequirePage(const char* what) const
{
    if (m_score == nullptr || m_part == nullptr || m_state < kPageOpen || !m_recogPage)
        throw CLocScoreCreatorError(std::string(what) + " needs an open page");
}

// ---------------------------------------------------------------- life cycle

void CLocScoreCreator::BeginPart()
{
    if (m_score == nullptr)
        throw CLocScoreCreatorError("the builder has no page score");
    auto* part = new CPart(NewID());
    part->CreatePart(m_score);
    m_score->AddPart(part);
    CPageInfoManager templates = part->GetPageTemplates();
    templates.m_nMode = 0;
    part->SetPageTemplatesDirect(templates);
    m_part = part;
    m_state = kPartOpen;
    m_pageIndex = -1;
}

void CLocScoreCreator::EndPart()
{
    m_part = nullptr;
    m_currentStem = nullptr;
    m_state = kIdle;
}

void CLocScoreCreator::BeginPage(const char* imagePath, int pageNumber, const CPageInfo& pageInfo, int resolution,
                                 const CScanAsRead& scan)
{
    if (m_part == nullptr || m_state < kPartOpen)
        throw CLocScoreCreatorError("a page needs an open part");
    if (resolution <= 0)
        throw CLocScoreCreatorError("a page needs a resolution above 0");
    m_state = kPageOpen;
    m_lineHeads.clear();
    ++m_pageIndex;
    m_recogPage = std::make_unique<CRecogPage>();
    for (Slot& s : m_slots)
        s = Slot();
    m_currentStem = nullptr;
    if (imagePath != nullptr && scan.image != nullptr)
        m_part->AssociateImage(m_pageIndex, imagePath, pageNumber, scan);
    else if (imagePath != nullptr)
        m_part->AssociateImage(m_pageIndex, imagePath, pageNumber, CString(""));
    m_pageInfo = pageInfo;
    m_resolution = resolution;
}

void CLocScoreCreator::CreatePageStructure(PageDescr* descr)
{
    RequirePage("the page structure");
    if (m_state != kPageOpen || !m_lineHeads.empty())
        throw CLocScoreCreatorError("the page structure is built once per page");
    if (descr == nullptr || descr->staveCount < 0 || descr->staveCount > kMaxStaves)
        throw CLocScoreCreatorError("the page description has an impossible stave count");
    for (int i = 0; i < descr->staveCount; ++i)
        CheckStave(descr->staves[i]);
    for (int a = 0; a < descr->staveCount;)
        a = CreateSystemOnPage(descr, a);
    SetupStaffDistances();
    m_state = kStructureBuilt;
}

int CLocScoreCreator::CreateSystemOnPage(PageDescr* descr, int a)
{
    RequirePage("a system");
    if (descr == nullptr || descr->staveCount < 0 || descr->staveCount > kMaxStaves || a < 0 ||
        a >= descr->staveCount)
        throw CLocScoreCreatorError("a system must start at a stave of the page description");
    const int n = descr->staveCount;
    int c = 1;
    for (int i = a; i < n - 1 && (descr->staves[i].beginFlags & kBeginJoinNext) != 0; ++i)
        ++c;
    for (int i = a; i < a + c; ++i)
        CheckStave(descr->staves[i]);

    const StaveDescr& widthStave = descr->staves[c == 1 ? a : a + c - 2];
    const int width = PixelToQNDiuX(widthStave.cuts[widthStave.cutCount - 1].x - widthStave.cuts[0].x);

    CSystemManager* manager = m_part->GetSystemManager();
    while (manager->GetNumOfNoOssiaStaffs() < c) {
        CStaff* staff = manager->InsertNewStaff(NewID(), kStaffNormal, m_addToBottom ? 2147483647UL : 0UL);
        for (unsigned long s = 0; s < manager->GetNumOfSystems(); ++s) {
            CMeasure* m = NewMeasure(manager->GetSystemRef(s), staff);
            m->SetFavouriteMeasureParamDirect(CMeasure::kTopDistance, 0);
            m->SetFavouriteMeasureParamDirect(CMeasure::kBottomDistance, 0);
        }
    }

    CSystem* system = nullptr;
    if (m_lineHeads.empty() && manager->GetNumOfSystems() == 1) {
        system = manager->GetSystemRef(0);
    } else {
        const uint32_t systemId = NewID();
        const uint32_t barlineId = NewID();
        system = manager->InsertNewSystem(systemId, barlineId, manager->GetNumOfSystems(), false);
        for (int i = 0; i < manager->GetNumOfStaffs(); ++i)
            NewMeasure(system, manager->GetStaffRef(i));
    }
    m_lineHeads.push_back(system);

    SetMeasuresVisibilityInSystem(system, c);
    system->SetFavouriteWidth(width);

    CRecogSystem* recog = m_recogPage->AddNewSystem();
    int smallestLeft = INT_MAX;
    for (int i = 0; i < c; ++i) {
        const StaveDescr& d = descr->staves[a + i];
        const int lines = d.cuts[0].lineCount;
        CRect r = LinesRect(d);
        if (lines < 4) {
            const int g = (5 - lines) * d.lineSpacing / 2;
            r.top -= g;
            r.bottom += g;
        }
        recog->AddNewStaff(QNRECT{ToShort(r.left), ToShort(r.top), ToShort(r.right), ToShort(r.bottom)}, a + i, false,
                           lines, d.lineSpacing);
        smallestLeft = std::min(smallestLeft, r.left);
    }

    ++m_systemsCreated;
    if (c < m_smallest) {
        m_smallest = c;
        m_smallestCount = 1;
        m_smallestPage = m_pagesEnded + 1;
    } else if (c == m_smallest) {
        ++m_smallestCount;
    }
    if (c > m_largest) {
        m_largest = c;
        m_largestCount = 1;
        m_largestPage = m_pagesEnded + 1;
    } else if (c == m_largest) {
        ++m_largestCount;
    }

    const int indent = PixelToQNDiuX(smallestLeft);
    system->SetFavouriteSystemParamDirect(CSystem::kLeftIndent, indent);
    system->SetFavouriteSystemParamDirect(CSystem::kRightIndent, m_pageInfo.m_nWidth - width - indent - 1);

    int cursor = a;
    for (int k = 0; k < system->GetNumOfMeasures() && cursor < a + c; ++k) {
        CMeasure* m = system->GetMeasureRef(k);
        if (m == nullptr || m->GetStaff() == nullptr || m->GetStaff()->IsOssia())
            continue;
        const StaveDescr& d = descr->staves[cursor];
        CStaff* staff = m->GetStaff();
        uint32_t flags = staff->GetBracketing();
        flags = ApplyBarlineCode(flags, Code(d.barState));
        flags = ApplyGroupCode(flags, Code(d.braceFlags), kBrace, kBraceBegins, kBraceEnds);
        flags = ApplyGroupCode(flags, Code(d.bracketFlags), kBracket, kBracketBegins, kBracketEnds);
        staff->SetBracketingDirect(flags);

        const CRect r = LinesRect(d);
        m->SetRecogRectDirect(CRecogRect(m_pageIndex, r));
        int lines = d.cuts[0].lineCount;
        const int pixels = lines == 1 ? d.lineSpacing : r.Height() / std::max(lines - 1, 1);
        m->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, PixelToQNDiuX(pixels));
        if (lines == 0) {
            const CMeasure* previous = m->GetPrevMeasure();
            if (previous == nullptr)
                lines = 5;
            else if (previous->GetNumStaffLines() == 3 &&
                     previous->GetFavouriteMeasureParam(CMeasure::kHiddenLines) == 2)
                lines = 2;  // two lines are kept as three with one hidden
            else
                lines = previous->GetNumStaffLines();
        }
        m->AutoSetupNumLines(lines);
        if (m->IsVisible())
            ++cursor;
    }
    return a + c;
}

void CLocScoreCreator::SetupStaffDistances()
{
    RequirePage("the staff distances");
    CMeasure* previous = nullptr;
    CSystem* previousSystem = nullptr;
    const CRecogStaff* previousStaff = nullptr;
    const int total = m_recogPage->NumOfStaffs();
    int k = 0;
    for (int s = 0; s < m_recogPage->GetSystemCount(); ++s) {
        const CRecogSystem* recog = m_recogPage->GetSystem(s);
        for (int j = 0; j < recog->GetStaffCount(); ++j, ++k) {
            const CRecogStaff* staff = recog->GetStaff(j);
            CMeasure* m = VisibleMeasure(LineHead(s), j);
            if (m == nullptr)
                throw CLocScoreCreatorError("a recognized stave has no visible measure");
            int gap = PixelToQNDiuX(staff->rect.top - (previousStaff != nullptr ? previousStaff->rect.bottom : 0));
            CSystem* system = m->GetSystem();
            if (gap < 0) {
                system->SetFavouriteSystemParamDirect(CSystem::kTopOffset, gap);
                gap = 0;
            } else if (system != previousSystem) {
                system->SetFavouriteSystemParamDirect(CSystem::kTopOffset, 0);
            }
            if (previous != nullptr) {
                gap /= 2;
                previous->SetFavouriteMeasureParamDirect(CMeasure::kBottomDistance, gap);
            }
            m->SetFavouriteMeasureParamDirect(CMeasure::kTopDistance, gap);
            if (k == total - 1)
                m->SetFavouriteMeasureParamDirect(CMeasure::kBottomDistance,
                                                  m_pageInfo.m_nHeight - PixelToQNDiuX(staff->rect.bottom));
            previous = m;
            previousSystem = system;
            previousStaff = staff;
        }
    }
    CloseCurrentSystem(3);
}

void CLocScoreCreator::CreateOssias(PageDescr* descr)
{
    RequirePage("the ossias");
    if (descr == nullptr || descr->staveCount < 0 || descr->staveCount > kMaxStaves)
        throw CLocScoreCreatorError("the page description has an impossible stave count");
    int k = 0;
    for (int s = 0; s < m_recogPage->GetSystemCount(); ++s) {
        m_slots[3] = Slot{s, -1};
        for (int j = 0; j < m_recogPage->GetSystem(s)->GetStaffCount(); ++j, ++k) {
            if (k >= descr->staveCount)
                throw CLocScoreCreatorError("the page description has fewer staves than the page");
            m_slots[3].stave = j;
            if (descr->staves[k].ossia != 0) {
                CheckStave(descr->staves[k]);
                InsertOssia(descr->staves[k], k, 3);
            }
            m_recogPage->GetSystem(s)->GetStaff(j)->number = k;
        }
    }
    CloseCurrentSystem(3);
    SetupStaffDistances();
}

void CLocScoreCreator::InsertOssia(const StaveDescr& descr, int, int slot)
{
    RequirePage("an ossia");
    if (!ValidSlot(slot) || GetCurrentStaff(slot) == nullptr)
        throw CLocScoreCreatorError("an ossia needs a current stave");
    CheckStave(descr);
    const int lineHead = m_slots[slot].system;
    int xs = 0, xe = 0;
    CMeasure* m1 = FindMeasureInCurrentStaff(slot, PixelToQNDiuX(descr.startX), xs);
    CMeasure* m2 = FindMeasureInCurrentStaff(slot, PixelToQNDiuX(descr.endX), xe);
    if (m1 == nullptr || m2 == nullptr)
        throw CLocScoreCreatorError("an ossia lies outside its stave's measures");
    CSystem* s1 = m1->GetSystem();
    CSystem* s2 = m2->GetSystem();

    CRecogSystem* recog = GetCurrentSystem(slot);
    const int saved = m_slots[slot].stave;
    int p = saved;
    const int number = recog->GetStaff(saved)->number;
    while (p < recog->GetStaffCount() && recog->GetStaff(p)->IsOssia())
        ++p;
    const CRect r = LinesRect(descr);
    recog->InsertNewStaff(p, QNRECT{ToShort(r.left), ToShort(r.top), ToShort(r.right), ToShort(r.bottom)}, number,
                          true, descr.cuts[0].lineCount, descr.lineSpacing);

    CSystemManager* manager = m_part->GetSystemManager();
    const unsigned long index = manager->FindStaffPosition(m1->GetStaff());
    CStaff* staff = manager->InsertNewStaff(NewID(), kStaffOssiaAbove, index);
    for (unsigned long s = 0; s < manager->GetNumOfSystems(); ++s)
        NewMeasure(manager->GetSystemRef(s), staff);
    const int distance = PixelToQNDiuX(r.Height()) / 4;
    CSystem* stop = NextLineHead(lineHead);
    for (CSystem* s = LineHead(lineHead); s != nullptr && s != stop; s = s->GetNextSystem()) {
        CMeasure* m = s->GetMeasureRef(staff->GetIndex());
        if (m == nullptr)
            continue;
        m->SetVisibleDirect(true);
        m->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, distance);
    }
    CMeasure* e1 = s1->GetMeasureRef(staff->GetIndex());
    CMeasure* e2 = s2->GetMeasureRef(staff->GetIndex());
    if (e1 != nullptr)
        e1->SetVisibleDirect(true);
    m_slots[slot].stave = saved;
    if (e1 == nullptr || e2 == nullptr)
        return;
    auto* data = new COssiaChunkData(NewID());
    if (!data->InsertSelf(staff)) {
        delete data;
        return;
    }
    AddMarkers(data, COssiaChunkData::kBeginType, e1, LogicalPos(e1, xs), COssiaChunkData::kEndType, e2,
               LogicalPos(e2, xe));
}

void CLocScoreCreator::EndPage()
{
    RequirePage("the end of a page");
    m_state = kPartOpen;
    m_recogPage.reset();
    m_currentStem = nullptr;
    if (!m_lineHeads.empty()) {
        int m = INT_MAX, r = INT_MAX;
        for (const CSystem* s : m_lineHeads) {
            m = std::min(m, s->GetFavouriteSystemParam(CSystem::kLeftIndent));
            r = std::min(r, s->GetFavouriteSystemParam(CSystem::kRightIndent));
        }
        m_pageInfo.m_nLeft = m;
        m_pageInfo.m_nRight = r;
        for (CSystem* s : m_lineHeads) {
            s->SetFavouriteSystemParamDirect(CSystem::kLeftIndent, s->GetFavouriteSystemParam(CSystem::kLeftIndent) - m);
            s->SetFavouriteSystemParamDirect(CSystem::kStaffNamePos, kStaffNamePosition - m);
            s->SetFavouriteSystemParamDirect(CSystem::kRightIndent,
                                             s->GetFavouriteSystemParam(CSystem::kRightIndent) - r);
        }
        if (CMeasure* first = m_lineHeads.front()->GetFirstVisibleMeasure()) {
            const int top = first->GetFavouriteMeasureParam(CMeasure::kTopDistance);
            const int t = std::clamp(top, 0, kMaxTopMargin);
            m_pageInfo.m_nTop = t;
            first->SetFavouriteMeasureParamDirect(CMeasure::kTopDistance, top - t);
        }
        if (CMeasure* last = m_lineHeads.back()->GetLastVisibleMeasure()) {
            const int d4 = 4 * last->GetFavouriteMeasureParam(CMeasure::kLineDistance);
            const int bottom = last->GetFavouriteMeasureParam(CMeasure::kBottomDistance);
            const int b = std::max(std::min(bottom, d4 + kMaxTopMargin) - d4, 0);
            m_pageInfo.m_nBottom = b;
            last->SetFavouriteMeasureParamDirect(CMeasure::kBottomDistance, bottom - b);
        }
    }
    CPageInfoManager templates = m_part->GetPageTemplates();
    templates.AppendRecognizedPageInfo(m_pageInfo);
    m_part->SetPageTemplatesDirect(templates);
    ++m_pagesEnded;
}

// ------------------------------------------------------------- context slots

bool CLocScoreCreator::SetCurrentSystem(int slot, int n)
{
    if (!ValidSlot(slot))
        return false;
    Slot& s = m_slots[slot];
    const int system = n == 0 ? 0 : n == kNext ? s.system + 1 : n;
    if (system < 0 || system >= GetNumberOfSystemsOnPage()) {
        s = Slot();
        return false;
    }
    s.system = system;
    s.stave = -1;
    return true;
}

bool CLocScoreCreator::SetCurrentStave(int slot, int n)
{
    if (!ValidSlot(slot))
        return false;
    Slot& s = m_slots[slot];
    const int stave = n == -1 ? s.stave - 1 : n == 0 ? 0 : n == kNext ? s.stave + 1 : n;
    if (stave >= 0 && stave < GetNumberOfStavesInSystem(slot)) {
        s.stave = stave;
        return true;
    }
    s.stave = -1;
    return false;
}

void CLocScoreCreator::CloseCurrentSystem(int slot)
{
    if (ValidSlot(slot))
        m_slots[slot] = Slot();
}

void CLocScoreCreator::CloseCurrentStave(int slot)
{
    if (ValidSlot(slot))
        m_slots[slot].stave = -1;
}

void CLocScoreCreator::SetContextIndices(int from, int to)
{
    if (ValidSlot(from) && ValidSlot(to))
        m_slots[to] = m_slots[from];
}

CLocScoreCreator::ContextSlots CLocScoreCreator::SaveContextSlots() const
{
    ContextSlots saved{};
    for (int k = 0; k < kSlots; ++k) {
        saved.system[k] = m_slots[k].system;
        saved.stave[k] = m_slots[k].stave;
    }
    return saved;
}

void CLocScoreCreator::RestoreContextSlots(const ContextSlots& saved)
{
    for (int k = 0; k < kSlots; ++k) {
        m_slots[k].system = saved.system[k];
        m_slots[k].stave = saved.stave[k];
    }
}

int CLocScoreCreator::GetNumOfCurrentSystem(int slot) const
{
    return ValidSlot(slot) ? m_slots[slot].system : -1;
}

int CLocScoreCreator::GetNumOfCurrentStave(int slot) const
{
    return ValidSlot(slot) ? m_slots[slot].stave : -1;
}

CRecogSystem* CLocScoreCreator::GetCurrentSystem(int slot) const
{
    if (!ValidSlot(slot) || !m_recogPage)
        return nullptr;
    return m_recogPage->GetSystem(m_slots[slot].system);
}

CRecogStaff* CLocScoreCreator::GetCurrentStaff(int slot) const
{
    const CRecogSystem* system = GetCurrentSystem(slot);
    return system != nullptr ? system->GetStaff(m_slots[slot].stave) : nullptr;
}

int CLocScoreCreator::GetNumberOfStavesInSystem(int slot) const
{
    const CRecogSystem* system = GetCurrentSystem(slot);
    return system != nullptr ? system->GetStaffCount() : 0;
}

int CLocScoreCreator::GetNumberOfSystemsOnPage(int) const
{
    return m_recogPage ? m_recogPage->GetSystemCount() : 0;
}

int CLocScoreCreator::GetStaveNumberOnPage(int slot) const
{
    const CRecogStaff* staff = GetCurrentStaff(slot);
    return staff != nullptr ? staff->number : -1;
}

int CLocScoreCreator::GetStafflineDistance(int slot) const
{
    const CRecogStaff* staff = GetCurrentStaff(slot);
    return staff != nullptr ? (staff->rect.bottom - staff->rect.top) / 4 : 0;
}

bool CLocScoreCreator::SetStaveWithNumber(int slot, int n)
{
    if (m_score == nullptr) {
        RecordStandInCall("CLocScoreCreator::SetStaveWithNumber(" + std::to_string(slot) + "," + std::to_string(n) +
                          ")");
        return true;
    }
    if (!ValidSlot(slot) || !m_recogPage)
        return false;
    const int system = m_recogPage->GetSystemNo(n);
    if (system < 0)
        return false;
    int first = 0, last = 0;
    m_recogPage->GetSystemRange(system, first, last);
    m_slots[slot] = Slot{system, n - first};
    return true;
}

bool CLocScoreCreator::SetClosestStaff(int slot, int y)
{
    return m_recogPage && SetStaveWithNumber(slot, m_recogPage->GetClosestStaffNo(y));
}

bool CLocScoreCreator::SetStaffForText(int slot, int y)
{
    return m_recogPage && SetStaveWithNumber(slot, m_recogPage->GetStaffForText(y));
}

bool CLocScoreCreator::SetStaffForLyric(int slot, int y)
{
    if (!m_recogPage)
        return false;
    const int n = m_recogPage->GetStaffForLyric(y);
    return n >= 0 && SetStaveWithNumber(slot, n);
}

bool CLocScoreCreator::SetStaffForGuitar(int slot, int y)
{
    if (!m_recogPage)
        return false;
    const int n = m_recogPage->GetStaffForGuitar(y);
    return n >= 0 && SetStaveWithNumber(slot, n);
}

// ------------------------------------------------------------------- lookups

CSystem* CLocScoreCreator::LineHead(int system) const
{
    return system >= 0 && system < static_cast<int>(m_lineHeads.size())
               ? m_lineHeads[static_cast<std::size_t>(system)]
               : nullptr;
}

CSystem* CLocScoreCreator::NextLineHead(int system) const
{
    return LineHead(system + 1);
}

CMeasure* CLocScoreCreator::VisibleMeasure(const CSystem* system, int stave)
{
    if (system == nullptr || stave < 0)
        return nullptr;
    for (int k = 0; k < system->GetNumOfMeasures(); ++k) {
        CMeasure* m = system->GetMeasureRef(k);
        if (m != nullptr && m->IsVisible() && stave-- == 0)
            return m;
    }
    return nullptr;
}

CMeasure* CLocScoreCreator::MeasureOfSlot(const CSystem* system, int slot) const
{
    return ValidSlot(slot) ? VisibleMeasure(system, m_slots[slot].stave) : nullptr;
}

int CLocScoreCreator::LeftOfSlotSystem(int slot) const
{
    const CRecogSystem* system = GetCurrentSystem(slot);
    return system != nullptr ? system->GetBounds().left : 0;
}

CSystem* CLocScoreCreator::WalkLine(int slot, int x, int& xInSystem) const
{
    xInSystem = x;
    if (!ValidSlot(slot))
        return nullptr;
    CSystem* s = LineHead(m_slots[slot].system);
    if (s == nullptr)
        return nullptr;
    const CSystem* stop = NextLineHead(m_slots[slot].system);
    int sum = 0;
    while (x >= sum + s->GetFavouriteWidth()) {
        CSystem* next = s->GetNextSystem();
        if (next == nullptr || next == stop)
            break;
        sum += s->GetFavouriteWidth();
        s = next;
    }
    xInSystem = x - sum;
    return s;
}

CMeasure* CLocScoreCreator::FindMeasureInCurrentStaff(int slot, int x, int& xInSystem) const
{
    const CSystem* s = WalkLine(slot, x - PixelToQNDiuX(LeftOfSlotSystem(slot)), xInSystem);
    return s != nullptr ? MeasureOfSlot(s, slot) : nullptr;
}

CSystem* CLocScoreCreator::FindSystemInCurrentSystem(int slot, int x, int& xInSystem) const
{
    return WalkLine(slot, x, xInSystem);
}

CMeasure* CLocScoreCreator::GetFirstMeasureOfCurrentStaff(int slot) const
{
    return ValidSlot(slot) ? MeasureOfSlot(LineHead(m_slots[slot].system), slot) : nullptr;
}

CStaff* CLocScoreCreator::GetStaffForCurrentPos(int slot) const
{
    const CMeasure* m = GetFirstMeasureOfCurrentStaff(slot);
    return m != nullptr ? m->GetStaff() : nullptr;
}

void CLocScoreCreator::SetMeasuresVisibilityInSystem(CSystem* system, int count) const
{
    if (system == nullptr)
        return;
    const int n = system->GetNumOfMeasures();
    int seen = 0;
    for (int i = 0; i < n; ++i) {
        CMeasure* m = system->GetMeasureRef(m_addToBottom ? i : n - 1 - i);
        if (m == nullptr)
            continue;
        if (m->GetStaff() != nullptr && m->GetStaff()->IsOssia()) {
            m->SetVisibleDirect(false);
            continue;
        }
        m->SetVisibleDirect(seen < count);
        ++seen;
    }
}

bool CLocScoreCreator::IsMeasureFirstInSystem(const CMeasure* measure) const
{
    return measure != nullptr && IsMeasureFirstInSystem(measure->GetSystem());
}

bool CLocScoreCreator::IsMeasureFirstInSystem(const CSystem* system) const
{
    return system != nullptr && std::find(m_lineHeads.begin(), m_lineHeads.end(), system) != m_lineHeads.end();
}

bool CLocScoreCreator::IsMeasureLastInSystem(const CMeasure* measure) const
{
    return measure != nullptr && IsMeasureLastInSystem(measure->GetSystem());
}

bool CLocScoreCreator::IsMeasureLastInSystem(const CSystem* system) const
{
    if (system == nullptr)
        return false;
    const CSystem* next = system->GetNextSystem();
    return next == nullptr || IsMeasureFirstInSystem(next);
}

int CLocScoreCreator::PixelToQNDiuX(int v) const
{
    if (m_resolution <= 0)
        return 0;
    return static_cast<int>(static_cast<long long>(v) * kScoreUnitsPerInch / m_resolution);
}

CRect CLocScoreCreator::PixelRectToQNDiuRect(const CRect& r) const
{
    return CRect(PixelToQNDiuX(r.left), PixelToQNDiuX(r.top), PixelToQNDiuX(r.right), PixelToQNDiuX(r.bottom));
}

CPoint CLocScoreCreator::PixelPointToQNDiuPoint(const CPoint& p) const
{
    return CPoint(PixelToQNDiuX(p.x), PixelToQNDiuX(p.y));
}

int CLocScoreCreator::LogicalPos(const CMeasure* measure, int xInSystem)
{
    if (measure == nullptr || measure->GetSystem() == nullptr)
        return 0;
    const int b = measure->GetBeginOffset();
    const int inside = measure->GetSystem()->GetFavouriteWidth() - b;
    if (inside <= 0)
        return 0;
    const double p = std::trunc(static_cast<double>(xInSystem - b) * kLogicalWidth / inside);
    if (p < 0 || p > kLogicalWidth - 1) {
        ++m_clamped;
        return p < 0 ? 0 : kLogicalWidth - 1;
    }
    return static_cast<int>(p);
}

CMeasure* CLocScoreCreator::MeasureAtPixel(int slot, int x, int& xInSystem) const
{
    return FindMeasureInCurrentStaff(slot, PixelToQNDiuX(x), xInSystem);
}

int CLocScoreCreator::PitchAt(int slot, int y) const
{
    const CRecogStaff* staff = GetCurrentStaff(slot);
    return staff != nullptr ? staff->GetPitchExForY(y) : CRecogStaff::kMiddlePitch;
}

CMeasure* CLocScoreCreator::NewMeasure(CSystem* system, CStaff* staff)
{
    CMeasure* m = COpMeasureCreate::DoIt(staff, system, NewID());
    if (m == nullptr)
        throw CLocScoreCreatorError("a measure cell of the page score is taken");
    return m;
}

} // namespace qn
