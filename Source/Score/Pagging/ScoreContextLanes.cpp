// The editing context's controller lanes: their display mode and the two
// strokes that draw into them.  A stroke in the velocity lane sets the
// loudness of the chords it crosses; a stroke in the tempo lane leaves one
// hidden rubato mark at every note or rest it crosses.  Each stroke keeps
// one edit open from the press to the release: one undo step.
#include "Score/Pagging/ScoreContext.h"

#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/TempoRubatoChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/EMFPalettes.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/LayoutLength.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <vector>

namespace qn {

namespace {

// A device y is read as a pitch of the current staff itself.
constexpr int kOwnStaffHint = 0x8000000;
// The staff tags of an extended pitch, cleared before it is read as a
// height in the lane.
constexpr int kCrossStaffBits = 0x2F000000;
// A mark stands strictly inside its measure.
constexpr int kFirstInsidePosition = 1;
constexpr int kLastInsidePosition = 32767;

// A chunk is in the stroke from x0 (left out) to x1 (taken in), whichever
// way the stroke went.
bool InStroke(int x, int x0, int x1)
{
    return (x > x0 && x <= x1) || (x >= x1 && x < x0);
}

// A new hidden rubato mark of the per mille at the place, within the
// caller's edit.
void PlaceHiddenRubato(CScoreOperator* op, CMeasure* measure, int position, int perMille)
{
    if (CTempoRubatoChunk* mark = CTempoRubatoChunk::Create(op, measure, position, op->GetNewID(),
                                                            static_cast<float>(perMille)))
        mark->SetHidden(op, true);
}

// The systems after the line's first begin with the tempos carried
// forward again.
void CarryTemposForward(const CENFSystem* line)
{
    const CSystem* first = line != nullptr ? line->GetFirstSystem() : nullptr;
    if (CSystemManager* manager = first != nullptr ? first->GetSystemManager() : nullptr)
        manager->UpdateBeginningTempo();
}

} // namespace

void CScoreContext::GrCtSetMode(unsigned char mode)
{
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    m_nGrCtMode = static_cast<unsigned char>((m_nGrCtMode & 0xF0) | (mode & 0x0F));
    if (GrCtIsForegroundAny()) {
        palettes->StoreState();
        palettes->Flags(CEMFPalettes::kEditModeMask, 0);
        palettes->UncheckAll(1);
    } else {
        palettes->RestoreState();
    }
    palettes->RedrawCursor(IsGrCtVisible(), ShouldShowGrCtCursor(), false);
}

void CScoreContext::RecreateSystemRectanglesForTempoController()
{
    ValidateIfNeeded();
    if (m_pCurrentPage == nullptr)
        return;
    // The rectangle under the mouse is one of those that go.
    DropCurrentRect();
    for (int line = 0; line < m_pCurrentPage->GetNumOfSystems(); ++line)
        m_pCurrentPage->GetENFSystem(line)->RecreateRectangles();
}

// --- Tempo marks ---------------------------------------------------------------

void CScoreContext::InsertTempoRubatoForTempoController(int x, int pitchEx)
{
    ValidateIfNeeded();
    if (m_pCurrentStaff == nullptr || m_pOperator == nullptr)
        return;
    const int height = pitchEx & ~kCrossStaffBits;
    if (static_cast<unsigned>(height - CTempoRubatoChunk::kLaneBottom) >
        static_cast<unsigned>(CTempoRubatoChunk::kLaneTop - CTempoRubatoChunk::kLaneBottom))
        return;  // the press lies outside the lane's heights
    CMeasure* measure = nullptr;
    int local = 0;
    int position = 0;
    if (m_pCurrentStaff->FindMeasureForScreenX(x, measure, local, true) &&
        measure->GetLogicalPosForCurrentX(local, position) && position >= kFirstInsidePosition &&
        position <= kLastInsidePosition) {
        measure->Show(m_pOperator, true);
        PlaceHiddenRubato(m_pOperator, measure, position, CTempoRubatoChunk::GetPermillForPitch(height));
    }
    CarryTemposForward(m_pCurrentSystem);
    if (m_pCurrentSystem != nullptr)
        m_pCurrentSystem->RecreateRectangles();
}

bool CScoreContext::UpdateTempoRubatoForTempoController(int x0, int pitchEx, int x1)
{
    CENFStaff* staff = m_pCurrentStaff;
    if (staff == nullptr || m_pOperator == nullptr)
        return false;
    std::vector<CMeasureChunk*> marks;
    std::vector<CMeasureChunk*> events;
    for (CMeasureChunk* chunk = staff->GetNextChunk(nullptr, 0); chunk != nullptr;
         chunk = staff->GetNextChunk(chunk, 0)) {
        if (!InStroke(staff->GetChunkX(chunk), x0, x1))
            continue;
        if (chunk->GetType() == CTempoRubatoChunk::kType)
            marks.push_back(chunk);
        else if (chunk->GetType() == CVerticalEventChunk::kType)
            events.push_back(chunk);
    }
    for (CMeasureChunk* mark : marks) {
        ForgetRectOf(mark);
        mark->Remove(m_pOperator, nullptr);
    }
    const int perMille = CTempoRubatoChunk::GetPermillForPitch(pitchEx & ~kCrossStaffBits);
    for (CMeasureChunk* event : events)
        PlaceHiddenRubato(m_pOperator, event->GetMeasure(), event->GetLogicalPos(), perMille);
    if (marks.empty() && events.empty())
        return false;
    staff->CalculateGrctControllersTempoRectangles();
    return true;
}

// --- Strokes -------------------------------------------------------------------

int CScoreContext::LanePitchEx(int deviceY)
{
    CScoreDC& dc = GetPagesDC();
    dc.SetCurrentStaff(m_pCurrentStaff);
    return dc.GetStaffPitchExNumber(deviceY, false, kOwnStaffHint);
}

void CScoreContext::BeginVelocityStroke(const CPointEx& pt)
{
    m_DragAnchor = pt;
    m_nMouseMode = kMouseVelocityLane;
    if (m_pOperator != nullptr)
        m_pOperator->BeginOperation(kCaptionChangeVelocity);
}

bool CScoreContext::ContinueVelocityStroke(const CPointEx& pt)
{
    if (m_pCurrentStaff == nullptr)
        return false;
    const int origin = m_pCurrentStaff->GetOriginX();
    const int x0 = ClampLayoutLength(static_cast<long long>(m_DragAnchor.m_logical.x) - origin);
    const int p0 = LanePitchEx(m_DragAnchor.m_device.y);
    const int x1 = ClampLayoutLength(static_cast<long long>(pt.m_logical.x) - origin);
    const int p1 = LanePitchEx(pt.m_device.y);
    const bool changed = m_pCurrentStaff->UpdateGrctControllerVerticalEvents(m_pOperator, x0, p0, x1, p1);
    m_DragAnchor = pt;
    return changed;
}

void CScoreContext::BeginTempoStroke(const CPointEx& pt)
{
    // The tempo curve is drawn over the line's first ordinary staff.
    if (m_pCurrentSystem == nullptr || m_pCurrentStaff == nullptr ||
        m_pCurrentStaff != m_pCurrentSystem->GetFirstNonOssiaStaff())
        return;
    m_DragAnchor = pt;
    m_nMouseMode = kMouseTempoLane;
    const int pitchEx = LanePitchEx(pt.m_device.y);
    if (m_pOperator != nullptr)
        m_pOperator->BeginOperation(kCaptionEditTempo);
    InsertTempoRubatoForTempoController(pt.m_logical.x, pitchEx);
    RecreateSystemRectanglesForTempoController();
    UpdateView();
    Repaginate();
}

bool CScoreContext::ContinueTempoStroke(const CPointEx& pt)
{
    if (m_pCurrentStaff == nullptr)
        return false;
    const int origin = m_pCurrentStaff->GetOriginX();
    const int x0 = ClampLayoutLength(static_cast<long long>(m_DragAnchor.m_logical.x) - origin);
    const int p0 = LanePitchEx(m_DragAnchor.m_device.y);
    const int x1 = std::max(0, ClampLayoutLength(static_cast<long long>(pt.m_logical.x) - origin));
    if (x1 == x0)
        return false;
    const bool changed = UpdateTempoRubatoForTempoController(x0, p0, x1);
    m_DragAnchor = pt;
    return changed;
}

void CScoreContext::EndLaneStroke()
{
    const bool tempo = m_nMouseMode == kMouseTempoLane;
    m_nMouseMode = 0;
    if (m_pOperator != nullptr && m_pOperator->m_nDepth > 0)
        m_pOperator->FinishOperation();
    if (tempo) {
        // The marks the moves made change the tempos the next systems
        // begin with.
        CarryTemposForward(m_pCurrentSystem);
        RecreateSystemRectanglesForTempoController();
        Repaginate();
    }
    ValidateIfNeeded();
}

} // namespace qn
