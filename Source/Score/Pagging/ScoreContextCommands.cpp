#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Score/Editor/PointEx.h"
#include "Score/Editor/Selection.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/PageInfo.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Spanning/OssiaChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/NewScoreTemplates.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <functional>
#include <string>

namespace qn {

void CScoreContext::RecordCommand(const std::string& name)
{
    RecordStandInCall("CScoreContext::" + name);
}

namespace {

// Captions of the structure commands.
constexpr unsigned kCaptionInsertSystemBelow = 44001;
constexpr unsigned kCaptionInsertSystemAbove = 44002;
constexpr unsigned kCaptionRemoveSystem = 44003;
constexpr unsigned kCaptionInsertStaffAbove = 44005;
constexpr unsigned kCaptionInsertStaffBelow = 44006;
constexpr unsigned kCaptionInsertOssiaAbove = 44137;
constexpr unsigned kCaptionInsertOssiaBelow = 44138;
constexpr unsigned kCaptionRemoveOssia = 44139;
// Staff insertion is offered freely below this many ordinary staves.
constexpr int kFreeStaffInsertionLimit = 4;
// An ossia over a whole measure: from its start to its end.
constexpr int kMeasureStart = 0;
constexpr int kMeasureEnd = 32768;
constexpr int kEveryPosition = 2147483647;
constexpr int kDialogOK = 1;

} // namespace

void CScoreContext::ForgetSelection()
{
    // The selection's lists name symbols and measures that may be gone.
    m_pSelection.reset();
    m_pTempSelection.reset();
    m_pCurRect = nullptr;
}

void CScoreContext::Repaginate()
{
    if (m_pScore == nullptr)
        return;
    if (CPart* part = GetCurrentPart())
        m_pScore->RearrangePages(part);
    ValidateIfNeeded();
}

void CScoreContext::InsertSystemNextToLine(bool above)
{
    ValidateIfNeeded();
    CPart* part = GetCurrentPart();
    CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    CSystem* old = m_pCurrentSystem != nullptr
                       ? (above ? m_pCurrentSystem->GetFirstSystem() : m_pCurrentSystem->GetLastSystem())
                       : nullptr;
    if (m_pOperator == nullptr || manager == nullptr || old == nullptr)
        return;
    const int pageWidth = m_pCurrentPage != nullptr ? m_pCurrentPage->GetInsideWidth() : 0;
    CScopedScoreAction action(m_pOperator, above ? kCaptionInsertSystemAbove : kCaptionInsertSystemBelow);
    const unsigned long index = manager->FindSystemPosition(old);
    CSystem* added = manager->InsertNewSystem(m_pOperator, above ? index : index + 1, above);
    if (added == nullptr)
        return;
    old->CopyPropertiesTo(added, m_pOperator, true, false);
    // The signatures that began the line now begin it at the new system.
    if (above)
        old->MoveSignaturesTo(m_pOperator, added);
    // As wide as the page: the new system forms a line of its own.
    m_pOperator->ExecuteAtom(new COpSystemResize(added, pageWidth));
    ReorderPartVoices(part);
}

void CScoreContext::InsertSystemBelow()
{
    InsertSystemNextToLine(false);
}

void CScoreContext::InsertSystemAbove()
{
    InsertSystemNextToLine(true);
}

void CScoreContext::RemoveSystem()
{
    ValidateIfNeeded();
    CPart* part = GetCurrentPart();
    CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    if (m_pOperator == nullptr || manager == nullptr || m_pCurrentSystem == nullptr)
        return;
    CSystem* system = m_pCurrentSystem->GetFirstSystem();
    CSystem* last = m_pCurrentSystem->GetLastSystem();
    if (system == nullptr)
        return;
    {
        CScopedScoreAction action(m_pOperator, kCaptionRemoveSystem);
        // The part keeps one system: the last one left is emptied instead.
        while (system != nullptr) {
            const unsigned long index = manager->FindSystemPosition(system);
            CSystem* next = index + 1 < manager->GetNumOfSystems() ? manager->GetSystemRef(index + 1) : nullptr;
            if (manager->GetNumOfSystems() < 2) {
                system->RemoveContents(m_pOperator);
                break;
            }
            const bool wasLast = system == last;
            system->Remove(m_pOperator);
            if (wasLast)
                break;
            system = next;
        }
        ReorderPartVoices(part);
    }
    // No pointer into the removed line stays.
    ForgetSelection();
    m_pCurrentSystem = nullptr;
    m_pCurrentStaff = nullptr;
    m_pCurRect = nullptr;
    m_nLayoutGeneration = 0;
    Repaginate();
}

void CScoreContext::InsertStaffNextToCurrent(bool below)
{
    ValidateIfNeeded();
    if (m_pOperator == nullptr || m_pCurrentSystem == nullptr || m_pCurrentStaff == nullptr)
        return;
    {
        CScopedScoreAction action(m_pOperator, below ? kCaptionInsertStaffBelow : kCaptionInsertStaffAbove);
        if (m_pCurrentSystem->AddStaff(m_pOperator, m_pCurrentStaff, below, kStaffNormal, kEveryPosition) ==
            nullptr)
            return;
        ReorderPartVoices(GetCurrentPart());
    }
    Repaginate();
}

void CScoreContext::InsertStaffAbove()
{
    InsertStaffNextToCurrent(false);
}

void CScoreContext::InsertStaffBelow()
{
    InsertStaffNextToCurrent(true);
}

void CScoreContext::RemoveStaff()
{
    ValidateIfNeeded();
    if (m_pOperator == nullptr || m_pCurrentStaff == nullptr)
        return;
    CENFStaff* staff = m_pCurrentStaff;
    // The laid-out staff goes with the next layout: nothing points at it.
    ForgetSelection();
    staff->Remove(m_pOperator);
    m_nLayoutGeneration = 0;
    Repaginate();
}

bool CScoreContext::CanRemoveStaff()
{
    ValidateIfNeeded();
    return m_pCurrentSystem != nullptr && m_pCurrentSystem->GetNumENFNoOssiaStaffs() > 1;
}

bool CScoreContext::CanStaffInsert(bool below)
{
    ValidateIfNeeded();
    const CPart* part = GetCurrentPart();
    const CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    if (manager == nullptr || m_pCurrentSystem == nullptr || m_pCurrentStaff == nullptr)
        return false;
    if (manager->GetNumOfNoOssiaStaffs() < kFreeStaffInsertionLimit)
        return true;
    // With four or more only a hidden neighbour of the part is shown again.
    const CStaff* staff = m_pCurrentStaff->GetStaff();
    const int n = staff != nullptr ? staff->GetNumberNoOssia() : -1;
    if (n < 0 || (!below && n == 0) || (below && n > 2))
        return false;
    const CStaff* neighbour = manager->GetNoOssiaStaffRef(below ? n + 1 : n - 1);
    return neighbour != nullptr && !m_pCurrentSystem->IsStaffVisible(neighbour);
}

bool CScoreContext::CanStaffInsertAbove()
{
    return CanStaffInsert(false);
}

bool CScoreContext::CanStaffInsertBelow()
{
    return CanStaffInsert(true);
}

void CScoreContext::InsertPartAbove()
{
    ValidateIfNeeded();
    InsertPart(m_nCurrentPart);
}

void CScoreContext::InsertPartBelow()
{
    ValidateIfNeeded();
    InsertPart(m_nCurrentPart + 1);
}

void CScoreContext::InsertPart(int index)
{
    ValidateIfNeeded();
    if (m_pScore == nullptr)
        return;
    CPageInfo page;
    CScoreSetup scoreSetup;
    CSystemSetup systemSetup;
    CPageInfoManager templates;
    const int answer = m_pHost != nullptr
                           ? m_pHost->ChooseNewPart(m_pScore, page, scoreSetup, systemSetup, templates)
                           : 2;
    const int position = std::clamp(index, 0, m_pScore->GetPartCount());
    if (answer == kDialogOK && m_pOperator != nullptr &&
        m_pScore->InsertPart(position, m_pOperator, page, scoreSetup, systemSetup, templates) != nullptr)
        MakePartCurrent(position);
    AfterPartChange();
}

void CScoreContext::MakePartCurrent(int index)
{
    m_nCurrentPart = index;
    m_nCurrentPageIndex = GetFirstPageIndexOfPart(index);
    m_nCurSystemIdx = 0;
    m_nCurStaffIdx = 0;
    m_pCurrentPage = nullptr;
    m_pCurrentSystem = nullptr;
    m_pCurrentStaff = nullptr;
    m_pCurRect = nullptr;
}

void CScoreContext::AfterPartChange()
{
    m_nLayoutGeneration = 0;
    if (m_pScore != nullptr && m_pScore->GetLayoutGeneration() != 0)
        Validate_Correct();
    ShowCurrentSystem(0, nullptr);
}

bool CScoreContext::CanDeletePart() const
{
    return m_pScore != nullptr && m_pScore->GetPartCount() > 1;
}

void CScoreContext::DeletePart()
{
    ValidateIfNeeded();
    CPart* part = GetCurrentPart();
    if (!CanDeletePart() || part == nullptr || m_pOperator == nullptr)
        return;
    const int index = m_pScore->GetPartNum(part);
    // The laid-out objects of the part go with it.
    ForgetSelection();
    MakePartCurrent(0);
    m_pScore->DeletePart(part, m_pOperator);
    // The part before the removed one, or the first, becomes current.
    MakePartCurrent(std::max(index - 1, 0));
    AfterPartChange();
}

CENFStaff* CScoreContext::FindStaffForOssia(const CPoint& point, CPointEx& where)
{
    where = CPointEx(point, m_fZoom > 0.0 ? m_fZoom : 100.0);
    FindActivePage(where);
    FindActiveOnPage(where, false, 0);
    return m_pCurrentStaff;
}

void CScoreContext::InsertOssia(const CPoint& point, bool above)
{
    CPointEx where;
    CENFStaff* staff = FindStaffForOssia(point, where);
    if (staff == nullptr || m_pOperator == nullptr)
        return;
    const int x = where.GetLogicalPoint().x;
    CMeasure* found = nullptr;
    int local = 0;
    if (!staff->FindMeasureForScreenX(x, found, local, false) || found == nullptr)
        return;
    ValidateIfNeeded();
    staff = m_pCurrentStaff;
    CENFSystem* line = m_pCurrentSystem;
    if (staff == nullptr || line == nullptr || staff->GetStaff() == nullptr)
        return;
    CSystem* system = found->GetSystem();
    {
        CScopedScoreAction action(m_pOperator, above ? kCaptionInsertOssiaAbove : kCaptionInsertOssiaBelow);
        // On an ossia staff the new one is of its kind.
        const STAFF_TYPE type =
            staff->IsOssia() ? staff->GetStaff()->GetKind() : (above ? kStaffOssiaAbove : kStaffOssiaBelow);
        CStaff* added = line->AddStaff(m_pOperator, staff, !above, type, x - staff->GetOriginX());
        CMeasure* measure =
            added != nullptr && system != nullptr ? system->GetMeasure(added->GetIndex()) : nullptr;
        if (measure != nullptr) {
            COssiaChunkData::Create(m_pOperator, measure, kMeasureStart, measure, kMeasureEnd);
            if (!measure->IsVisible())
                measure->Show(m_pOperator, true);
        }
    }
    m_pCurRect = nullptr;
    Repaginate();
}

void CScoreContext::RemoveOssia(const CPoint& point)
{
    ValidateIfNeeded();
    CPointEx where;
    CENFStaff* staff = FindStaffForOssia(point, where);
    if (staff == nullptr || !staff->IsOssia() || staff->GetStaff() == nullptr || m_pOperator == nullptr)
        return;
    const uint32_t id = staff->IsPointInOssia(where.GetLogicalPoint().x - staff->GetOriginX());
    CStaff* scoreStaff = staff->GetStaff();
    CLongChunkData* ossia = id != 0 ? scoreStaff->FindLongChunkByID(id) : nullptr;
    if (ossia == nullptr)
        return;
    ForgetSelection();
    {
        CScopedScoreAction action(m_pOperator, kCaptionRemoveOssia);
        ossia->Remove(m_pOperator, nullptr);
        // The staff goes once no ossia is left on it.
        if (!scoreStaff->ManageOssiaStaff(m_pOperator))
            scoreStaff->Remove(m_pOperator);
    }
    m_pCurRect = nullptr;
    m_nLayoutGeneration = 0;
    Repaginate();
}

bool CScoreContext::CanRemoveOssia()
{
    ValidateIfNeeded();
    return m_pCurrentStaff != nullptr && m_pCurrentStaff->IsOssia();
}

namespace {

constexpr unsigned kCaptionBeamNotes = 44016;
constexpr unsigned kCaptionFlipStems = 44092;
constexpr unsigned kCaptionSplitVoices = 44099;
constexpr unsigned kCaptionVerticalAlignment = 44136;
constexpr unsigned kCaptionSwapStems = 44155;
constexpr unsigned kCaptionHalfBeamDirection = 44197;
constexpr unsigned kCaptionDeleteSelectedArticulations = 44199;
constexpr unsigned kCaptionAlignSymbols = 41745;

} // namespace

bool CScoreContext::RunOnSelection(unsigned caption, bool validateFirst, const std::function<bool(CPart&)>& command)
{
    if (m_pOperator == nullptr || m_pScore == nullptr)
        return false;
    if (validateFirst)
        ValidateIfNeeded();
    // The command clears the part's selection: its undo selects again the
    // measures selected whole, as a Delete's does.
    const SSelectedMeasures selected = MeasuresSelectedWhole();
    bool done = false;
    {
        CScopedScoreAction action(m_pOperator, caption);
        if (!validateFirst)
            ValidateIfNeeded();
        CPart* part = GetCurrentPart();
        // The rectangle under the mouse may show a symbol the command removes.
        DropCurrentRect();
        done = part != nullptr && command(*part);
    }
    KeepMeasuresTheEditUnselected(selected);
    return done;
}

void CScoreContext::BeamNotes()
{
    RunOnSelection(kCaptionBeamNotes, false, [this](CPart& part) {
        part.BeamNotes(m_pOperator);
        return true;
    });
    // Beams change the spacing, which changes the lines again.
    Repaginate();
    Repaginate();
    CancelSelectionRect(true);
}

bool CScoreContext::FlipStems()
{
    const bool flipped =
        RunOnSelection(kCaptionFlipStems, false, [this](CPart& part) { return part.FlipStems(m_pOperator); });
    // Nothing flipped: the layout stands as it was.
    if (flipped)
        Repaginate();
    CancelSelectionRect(true);
    return flipped;
}

void CScoreContext::SplitVoices()
{
    RunOnSelection(kCaptionSplitVoices, false, [this](CPart& part) {
        part.SplitVoices(m_pOperator);
        return true;
    });
    CancelSelectionRect(true);
}

void CScoreContext::VerticalAlignment()
{
    RunOnSelection(kCaptionVerticalAlignment, true, [this](CPart& part) {
        part.VerticalAlignment(m_pOperator);
        return true;
    });
    CancelSelectionRect(true);
}

void CScoreContext::SwapStems()
{
    RunOnSelection(kCaptionSwapStems, true, [this](CPart& part) {
        part.SwapStems(m_pOperator);
        return true;
    });
    CancelSelectionRect(true);
}

void CScoreContext::HalfBeamDirection()
{
    RunOnSelection(kCaptionHalfBeamDirection, true, [this](CPart& part) {
        part.HalfBeamDirection(m_pOperator);
        return true;
    });
    CancelSelectionRect(true);
}

void CScoreContext::DeleteSelectedArticulations()
{
    RunOnSelection(kCaptionDeleteSelectedArticulations, true, [this](CPart& part) {
        part.DeleteSelectedArticulations(m_pOperator);
        return true;
    });
}

void CScoreContext::AlignChordsToSelected()
{
    if (m_pOperator == nullptr || m_pScore == nullptr)
        return;
    {
        CScopedScoreAction action(m_pOperator, kCaptionAlignSymbols);
        m_pScore->ChunksAlignToSelected(m_pOperator, CGuitarChordChunk::kType);
    }
    Repaginate();
}

bool CScoreContext::NormalizeVelocity(double factor)
{
    return m_pScore != nullptr && m_pScore->NormalizeVelocity(m_pOperator, factor);
}

bool CScoreContext::NormalizeTempo(double factor)
{
    if (m_pScore == nullptr || !m_pScore->NormalizeTempo(m_pOperator, factor))
        return false;
    RecreateSystemRectanglesForTempoController();
    m_nLayoutGeneration = 0;
    return true;
}

bool CScoreContext::ClearVelocity()
{
    return m_pScore != nullptr && m_pScore->ClearVelocity(m_pOperator);
}

bool CScoreContext::ClearTempo()
{
    if (m_pScore == nullptr || !m_pScore->ClearTempo(m_pOperator))
        return false;
    RecreateSystemRectanglesForTempoController();
    return true;
}

void CScoreContext::InvalidateView()
{
    if (m_pHost != nullptr)
        m_pHost->RefreshViewAndRulers();
}

void CScoreContext::RearrangePages()
{
    if (m_pScore == nullptr)
        return;
    ValidateIfNeeded();
    if (CPart* part = GetCurrentPart())
        m_pScore->RearrangePages(part);
}

void CScoreContext::RearrangePagesAfterEdit()
{
    if (m_pScore == nullptr)
        return;
    ValidateIfNeeded();
    CPart* part = GetCurrentPart();
    if (part == nullptr)
        return;
    // The line clicked in is edited; the system manager knows the systems
    // the edit set up again beyond it.
    const CSystem* first = m_pCurrentSystem != nullptr ? m_pCurrentSystem->GetFirstSystem() : nullptr;
    const CSystem* last = m_pCurrentSystem != nullptr ? m_pCurrentSystem->GetLastSystem() : nullptr;
    if (first != nullptr && last != nullptr && first->GetSystemManager() == part->GetSystemManager())
        m_pScore->RearrangePagesAfterEdit(part, first->GetPosition(), last->GetPosition());
    else
        m_pScore->RearrangePagesAfterEdit(part, -1, -1);
}

bool CScoreContext::GetCurrentPageImage(CString& path, int& image) const
{
    const CPart* part = GetCurrentPart();
    if (part == nullptr || m_pScore == nullptr)
        return false;
    return part->GetImageData(GetCurrentPageIndexInPart(), path, image);
}

bool CScoreContext::HasCurrentPageImage() const
{
    CString path;
    int image = 0;
    return GetCurrentPageImage(path, image);
}

} // namespace qn
