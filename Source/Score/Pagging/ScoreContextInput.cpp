// The editing context's input and selection services as the view calls
// them.  Each records its call with its arguments (qn::RecordStandInCall).
// Built: a move without a button (page, staff and hit rectangle under the
// mouse, the note cursor), the rubber-band selection of select mode (press,
// drag, release).  The other tools' presses, the symbol pick, the lanes and
// auto-scrolling are not built yet and answer what m_standIn says.
#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Score/Chunks/Chunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Drawing/ShadowNote.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Editor/Selection.h"
#include "Score/Editor/SelectionRect.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"

#include <string>

namespace qn {

namespace {

std::string Point(const CPoint& q)
{
    return std::to_string(q.x) + ", " + std::to_string(q.y);
}

void Record(const std::string& call)
{
    RecordStandInCall("CScoreContext::" + call);
}

// The key flags of a mouse event.
constexpr unsigned int kShiftKey = 0x4;
constexpr unsigned int kControlKey = 0x8;
constexpr unsigned int kMetaKey = 0x4000;
// The note values of the palettes, double whole to 128th.
constexpr unsigned int kFirstNoteValue = 16400;
constexpr unsigned int kLastNoteValue = 16408;

bool HasMode(uint32_t mode)
{
    return (CEMFPalettes::GetInstance()->GetModeWord() & mode) != 0;
}

} // namespace

CRect CScoreContext::GetDeviceRect(const CStaffRect* rect)
{
    if (rect == nullptr || rect->m_pStaff == nullptr)
        return CRect(0, 0, 0, 0);
    CScoreDC& dc = GetPagesDC();
    dc.SetCurrentStaff(rect->m_pStaff);
    const double zoom = m_fZoom > 0.0 ? m_fZoom : 100.0;
    const int origin = rect->m_pStaff->GetOriginX();
    // The edges are pitches of the rectangle's own staff.
    const auto y = [&dc](int pitchEx) { return dc.GetScaledPosForPitch((pitchEx / 256) | CScoreDC::kSelectorOwn); };
    CRect device(static_cast<int>((origin + rect->m_nLeft) * zoom / 100.0), y(rect->m_nTop),
                 static_cast<int>((origin + rect->m_nRight) * zoom / 100.0), y(rect->m_nBottom));
    device.NormalizeRect();
    return device;
}

void CScoreContext::EraseAndDrawShadowNote(const CPoint& point)
{
    Record("EraseAndDrawShadowNote(" + Point(point) + ")");
    if (m_pScore == nullptr)
        return;
    ValidateIfNeeded();
    m_pShadowNote->m_bVisible = false;
    const CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    const uint8_t cluster = palettes->GetCommandState(kClusterCommand);
    const bool clusterArmed = (cluster & CEMFPalettes::kChecked) != 0 && (cluster & CEMFPalettes::kEnabled) != 0;
    if (!HasMode(kInsertMode) || m_bVelocityShown || m_bTempoShown ||
        (palettes->IsCommandActive(kFirstNoteValue, kLastNoteValue) == 0 && !clusterArmed))
        return;
    bool visible = point.x >= 0 && point.y >= 0;
    const double zoom = m_fZoom > 0.0 ? m_fZoom : 100.0;
    CPointEx pt(point, zoom);
    if (m_pCurrentStaff == nullptr)
        return;
    CScoreDC& dc = GetPagesDC();
    dc.SetCurrentStaff(m_pCurrentStaff);
    if (m_pCurRect != nullptr && m_pCurRect->GetChunk() != nullptr) {
        // The cursor snaps to the symbol under the mouse.
        pt.m_logical.x = m_pCurRect->m_nLeft + m_pCurrentStaff->GetOriginX() - 4;
        pt.m_device.x = static_cast<int>(pt.m_logical.x * zoom / 100.0);
    } else if (clusterArmed) {
        visible = false;
    }
    const CRect staff = m_pCurrentStaff->GetRect();
    if (pt.m_logical.x < staff.left || pt.m_logical.x > staff.right)
        visible = false;
    m_pShadowNote->m_bVisible = visible;
    if (!visible)
        return;
    m_pShadowNote->m_curDevice = pt.m_device;
    m_pShadowNote->m_curLogical = pt.m_logical;
    if (CDC* device = GetDrawingContext()) {
        m_pShadowNote->EraseAndDraw(device, m_pCurrentStaff->GetOriginX(), m_pCurrentStaff,
                                    m_pCurrentStaff->IsTabulature());
        ReleaseDC(device);
    }
    m_pShadowNote->m_lastDevice = pt.m_device;
    m_pShadowNote->m_lastLogical = pt.m_logical;
}

bool CScoreContext::MouseMove(const CPoint& q, unsigned int flags)
{
    Record("MouseMove(" + Point(q) + ", " + std::to_string(flags) + ")");
    if (m_pScore == nullptr)
        return m_standIn.mouseMoveChanges;
    const bool symbolPick = (flags & (kControlKey | kMetaKey)) != 0 && !IsInPrintPreview();
    ValidateIfNeeded();
    CPointEx pt(q, m_fZoom > 0.0 ? m_fZoom : 100.0);
    m_pShadowNote->m_bVisible = false;
    EraseAndDrawShadowNote(q);
    switch (m_nMouseMode) {
    case 0: {
        m_DragAnchor = pt;
        const bool pageChanged = FindActivePage(pt);
        const bool staffChanged = FindActiveOnPage(pt, false, symbolPick ? 1u : 0u);
        return pageChanged || staffChanged || m_standIn.mouseMoveChanges;
    }
    case 2: {
        // The rubber band: the symbols inside it are highlighted as it goes.
        const CPoint scroll = m_pHost != nullptr ? m_pHost->GetContextScrollPosition() : CPoint(0, 0);
        const CPoint clientPt(pt.m_device.x - scroll.x, pt.m_device.y - scroll.y);
        m_DragAnchor = pt;
        if (m_pTempSelection == nullptr)
            m_pTempSelection = std::make_unique<CSelection>();
        auto inside = std::make_unique<CSelection>();
        inside->SetSelectionRect(m_pSelectionRect.get());
        FindSelectedRectsInPart(inside.get(),
                                static_cast<int>(CEMFPalettes::GetInstance()->GetModeWord() & CEMFPalettes::kEditModeMask),
                                CEMFPalettes::GetInstance()->GetActiveCommand(), symbolPick ? 1u : 0u);
        std::unique_ptr<CSelection> left = m_pTempSelection->Substract(inside.get());
        left->Highlight(this, 0);
        inside->Highlight(this, 1);
        m_pTempSelection = std::move(inside);
        const CRect client = m_pHost != nullptr ? m_pHost->GetContextClientRect() : CRect(0, 0, 0, 0);
        DrawSelectionRectangle(clientPt, pt, client);
        return false;
    }
    default:
        m_DragAnchor = pt;
        return false;
    }
}

bool CScoreContext::LButtonClick(const CPoint& q, unsigned int flags)
{
    Record("LButtonClick(" + Point(q) + ", " + std::to_string(flags) + ")");
    if (m_pScore == nullptr)
        return m_standIn.clickChanges;
    const bool symbolPick =
        (flags & kShiftKey) == 0 && (flags & (kControlKey | kMetaKey)) != 0 && !IsInPrintPreview();
    // The hand tool's drag is the view's own: the press picks nothing and
    // asks for no repaint (a refresh would reset the scroll range under
    // the drag).
    if (HasMode(CEMFPalettes::kModeHand))
        return false;
    CPointEx pt(q, m_fZoom > 0.0 ? m_fZoom : 100.0);
    FindActivePage(pt);
    FindActiveOnPage(pt, false, symbolPick ? 1u : 0u);
    if (m_pCurrentStaff == nullptr)
        return true;
    m_nMouseMode = 0;
    m_pShadowNote->m_bVisible = false;
    // The lanes are not built yet (recorded above).
    if (m_bVelocityShown || m_bTempoShown)
        return true;
    if (symbolPick) {
        GetSymbolFromPoint(pt);
        return true;
    }
    if (HasMode(CEMFPalettes::kModeSelect) && !IsInPrintPreview()) {
        // A press always starts a new selection.
        m_nMouseMode = 2;
        ValidateIfNeeded();
        if (CPart* part = GetCurrentPart())
            part->ClearSelection();
        m_pTempSelection.reset();
        UpdateSelectionFromRect(true, false);
        if (m_pSelectionRect == nullptr)
            m_pSelectionRect = std::make_unique<CSelectionRect>();
        m_pSelectionRect->SetSelBegin(pt);
    }
    if (!HasMode(CEMFPalettes::kModeZoom)) {
        ValidateIfNeeded();
        if (CPart* part = GetCurrentPart())
            part->UnhighlightAll();
    }
    return true;
}

void CScoreContext::LButtonUp(const CPoint& q)
{
    Record("LButtonUp(" + Point(q) + ")");
    if (m_pScore == nullptr)
        return;
    ValidateIfNeeded();
    if (m_nMouseMode == 2) {
        // What the band holds becomes the selection, marked selected.
        UpdateSelectionFromRect(true, false);
        if (m_pSelection != nullptr)
            m_pSelection->Select();
        ValidateIfNeeded();
        m_pSelectionRect.reset();
        if (CPart* part = GetCurrentPart())
            part->UnhighlightAll();
    }
    m_nMouseMode = 0;
    FinishAllOperations();
}

void CScoreContext::RButtonClick(const CPoint& q, unsigned int flags)
{
    Record("RButtonClick(" + Point(q) + ", " + std::to_string(flags) + ")");
}

void CScoreContext::RButtonUp(const CPoint& q)
{
    Record("RButtonUp(" + Point(q) + ")");
}

void CScoreContext::MouseLeave()
{
    Record("MouseLeave");
}

bool CScoreContext::ProcessKey(unsigned int key, unsigned int flags)
{
    Record("ProcessKey(" + std::to_string(key) + ", " + std::to_string(flags) + ")");
    return m_standIn.takesKey;
}

bool CScoreContext::ProcessChar(unsigned int character, unsigned int flags)
{
    Record("ProcessChar(" + std::to_string(character) + ", " + std::to_string(flags) + ")");
    return m_standIn.takesChar;
}

void CScoreContext::MassPitchChange(int steps, int mode)
{
    Record("MassPitchChange(" + std::to_string(steps) + ", " + std::to_string(mode) + ")");
}

CPoint CScoreContext::GetPosForZoomWnd(const CPoint& q, int& index)
{
    Record("GetPosForZoomWnd(" + Point(q) + ")");
    index = m_standIn.zoomImageIndex;
    return m_standIn.zoomImagePos;
}

void CScoreContext::OnRulerChange(int marker, int position)
{
    Record("OnRulerChange(" + std::to_string(marker) + ", " + std::to_string(position) + ")");
}

void CScoreContext::ApplyAutoBeamsToSelectedMeasures()
{
    Record("ApplyAutoBeamsToSelectedMeasures");
}

void CScoreContext::ApplyAutoSpaceToSelectedMeasures()
{
    Record("ApplyAutoSpaceToSelectedMeasures");
}

void CScoreContext::CopySelection()
{
    Record("CopySelection");
}

void CScoreContext::Cut()
{
    Record("Cut");
}

void CScoreContext::DeleteSelected()
{
    Record("DeleteSelected");
}

void CScoreContext::PasteText()
{
    Record("PasteText");
}

} // namespace qn
