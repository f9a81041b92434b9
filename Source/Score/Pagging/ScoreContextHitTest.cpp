// The editing context's hit testing and selection: the staff and hit
// rectangle under the mouse (steered by the palettes' tool), the selection
// built from the rubber band or from the symbols' selected flags, and the
// rubber band's drawing.
#include "Score/ScoreObject.h"
#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Drawing/ShadowNote.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Editor/Selection.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"
#include "Score/Editor/SelectionRect.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/TupletChunk.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"

#include <algorithm>
#include <memory>

namespace qn {

namespace {

// The tool filter: the mode bits the hit tests look at.
unsigned ToolMode()
{
    return CEMFPalettes::GetInstance()->GetModeWord() & CEMFPalettes::kEditModeMask;
}

unsigned ActiveCommand()
{
    return CEMFPalettes::GetInstance()->GetActiveCommand();
}

// Runs `search` on every page of the part.
template <typename Search>
void OnEveryPage(CPart* part, Search search)
{
    if (part != nullptr)
        for (int p = 0; p < part->GetNumberOfPages(); ++p)
            search(part->GetPage(p));
}

} // namespace

bool CScoreContext::GetAutoUnhilightRect()
{
    const CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    const uint8_t cluster = palettes->GetCommandState(kClusterCommand);
    const bool armed = (cluster & CEMFPalettes::kChecked) != 0 && (cluster & CEMFPalettes::kEnabled) != 0;
    return !((palettes->GetModeWord() & kInsertMode) != 0 && armed);
}

bool CScoreContext::FindActiveOnPage(const CPointEx& pt, bool closest, unsigned filter)
{
    if (m_pHost != nullptr && m_pHost->IsImageDisplay())
        return false;
    ValidateIfNeeded();
    CScoreDC& dc = GetPagesDC();
    const bool locked = CEMFPalettes::GetInstance()->IsActiveStaffLocked();
    const bool rectsAllowed = !m_bVelocityShown && !m_bTempoShown;
    CENFStaff* const oldStaff = m_pCurrentStaff;

    if (!locked && m_pCurrentPage != nullptr) {
        CENFStaff* staff = nullptr;
        CENFSystem* line = nullptr;
        const bool found = closest ? m_pCurrentPage->FindClosestStaffForPoint(pt, &dc, staff, line)
                                   : m_pCurrentPage->FindStaffForPoint(pt, &dc, staff, line);
        if (found && staff != nullptr && line != nullptr) {
            m_pCurrentSystem = line;
            m_nCurSystemIdx = m_pCurrentPage->GetNumOfSystem(line);
            m_pCurrentStaff = staff;
            m_nCurStaffIdx = line->GetNumOfStaff(staff);
        }
    }
    const bool changed = m_pCurrentStaff != oldStaff;
    if (changed)
        DropCurrentRect();
    if (m_pCurrentStaff == nullptr)
        return changed;

    dc.SetCurrentStaff(m_pCurrentStaff);
    const int pitch = dc.GetStaffPitchNumber(pt.GetDevicePoint().y, false, CScoreDC::kSelectorOwn);
    if (rectsAllowed) {
        CStaffRect* rect = nullptr;
        if (m_pCurrentStaff->FindStaffRect(pt.GetLogicalPoint().x, pitch & 0xFFFF, ToolMode(), ActiveCommand(), filter,
                                           rect) &&
            rect != nullptr) {
            ValidateIfNeeded();
            if (m_pCurRect != nullptr && m_pCurRect != rect)
                Hilight(m_pCurRect, 0, true);
            Hilight(rect, 1, true);
            m_pCurRect = rect;
            return changed;
        }
    }
    // Nothing under the point: the highlight stays only for Cluster in
    // insert mode.
    if (m_pCurRect != nullptr && GetAutoUnhilightRect())
        DropCurrentRect();
    return changed;
}

void CScoreContext::SetSelectionRect(std::unique_ptr<CSelectionRect> rect)
{
    m_pSelectionRect = std::move(rect);
}

void CScoreContext::SetTempSelection(std::unique_ptr<CSelection> selection)
{
    m_pTempSelection = std::move(selection);
}

// --- Searches -----------------------------------------------------------------

void CScoreContext::FindSelectedRectsInPart(CSelection* sel, int mode, unsigned command, unsigned filter)
{
    ValidateIfNeeded();
    if (sel == nullptr)
        return;
    CScoreDC& dc = GetPagesDC();
    OnEveryPage(GetCurrentPart(), [&](CENFPage* page) {
        page->FindActiveRects(sel, &dc, static_cast<unsigned>(mode), command, filter);
    });
}

void CScoreContext::FindSelectedRectsOnPage(CSelection* sel, int mode, unsigned command, unsigned filter)
{
    ValidateIfNeeded();
    if (sel != nullptr && m_pCurrentPage != nullptr)
        m_pCurrentPage->FindActiveRects(sel, &GetPagesDC(), static_cast<unsigned>(mode), command, filter);
}

void CScoreContext::FindSelectedRectsOnCurrStaff(CSelection* sel, int mode, unsigned command)
{
    ValidateIfNeeded();
    if (sel != nullptr && m_pCurrentStaff != nullptr)
        m_pCurrentStaff->FindActiveRects(sel, &GetPagesDC(), static_cast<unsigned>(mode), command, 0);
}

void CScoreContext::FindSelectedMeasuresInPart(CSelection* sel)
{
    ValidateIfNeeded();
    if (sel == nullptr)
        return;
    CScoreDC& dc = GetPagesDC();
    CPart* part = GetCurrentPart();
    OnEveryPage(part, [&](CENFPage* page) { page->FindActiveMeasures(sel, &dc); });
    // The measures the band touches, completed to the block they span.
    if (part != nullptr)
        sel->SelectMeasuresRange(part->GetSystemManager());
}

void CScoreContext::FindSelectedChunksInPart(CSelection* sel)
{
    CPart* part = GetCurrentPart();
    if (sel != nullptr && part != nullptr)
        part->FindSelectedChunks(sel);
}

void CScoreContext::FindAllChunksInPart(CSelection* sel, int firstSystem, int lastSystem, int staff)
{
    CPart* part = GetCurrentPart();
    if (sel != nullptr && part != nullptr)
        part->FindAllChunks(sel, firstSystem, lastSystem, staff);
}

void CScoreContext::FindAllMeasuresInPart(CSelection* sel, int firstSystem, int lastSystem, int staff)
{
    CPart* part = GetCurrentPart();
    if (sel != nullptr && part != nullptr)
        part->FindAllMeasures(sel, firstSystem, lastSystem, staff);
}

// --- Building the selection ---------------------------------------------------

void CScoreContext::UpdateSelectionFromRect(bool rects, bool measures)
{
    ValidateIfNeeded();
    CPart* part = GetCurrentPart();
    if (m_pSelection != nullptr) {
        if (part != nullptr)
            part->ClearSelection();
        m_pSelection->ClearStaffRects();
    }
    if (m_pTempSelection == nullptr) {
        auto selection = std::make_unique<CSelection>();
        selection->SetSelectionRect(m_pSelectionRect.get());
        if (m_pSelectionRect != nullptr) {
            if (rects)
                FindSelectedRectsInPart(selection.get(), static_cast<int>(ToolMode()), ActiveCommand(), 0);
            if (measures)
                FindSelectedMeasuresInPart(selection.get());
        }
        if (!selection->IsEmpty())
            m_pTempSelection = std::move(selection);
    }
    m_pSelection = std::move(m_pTempSelection);
    if (m_pSelection != nullptr) {
        if (m_pSelection->GetSelectionRect() != nullptr)
            m_pSelection->GetSelectionRect()->SetInvertion();
        m_pSelection->GetChunks(CEMFPalettes::GetInstance());
        m_pSelection->Select();
    }
}

void CScoreContext::KeepForgottenChunks()
{
    for (CSelection* selection : {m_pSelection.get(), m_pTempSelection.get()})
        if (selection != nullptr)
            selection->KeepForgottenChunksIn(m_pForgottenChunks);
}

CScoreContext::SSelectedMeasures CScoreContext::MeasuresSelectedWhole() const
{
    SSelectedMeasures selected;
    const CUndoManager* history = m_pOperator != nullptr ? m_pOperator->GetUndoManager() : nullptr;
    selected.undoLength = history != nullptr ? history->GetUndoStackLength() : 0;
    for (const CSelection* selection : {m_pSelection.get(), m_pTempSelection.get()})
        if (selection != nullptr) {
            for (const CMeasure* measure : selection->GetMeasures())
                if (measure->IsMeasureSelected())
                    selected.measures.push_back(measure);
            for (const CChunk* chunk : selection->GetChunkList())
                if (chunk != nullptr && chunk->IsSelected())
                    selected.chunks.push_back(CSelection::RecallOf(chunk));
        }
    std::sort(selected.chunks.begin(), selected.chunks.end());
    selected.chunks.erase(std::unique(selected.chunks.begin(), selected.chunks.end()), selected.chunks.end());
    return selected;
}

void CScoreContext::KeepMeasuresTheEditUnselected(const SSelectedMeasures& before)
{
    const CUndoManager* history = m_pOperator != nullptr ? m_pOperator->GetUndoManager() : nullptr;
    if (history == nullptr || (before.measures.empty() && before.chunks.empty()) ||
        history->GetUndoStackLength() != before.undoLength + 1)
        return;
    // The lists name only live measures: those the edit took away left
    // them for the forgotten ones.
    SUnselectedByEdit kept;
    kept.edit = history->GetLastOperation();
    kept.before = before.undoLength;
    for (const CSelection* selection : {m_pSelection.get(), m_pTempSelection.get()})
        if (selection != nullptr)
            for (const CMeasure* measure : selection->GetMeasures())
                if (!measure->IsMeasureSelected() &&
                    std::find(before.measures.begin(), before.measures.end(), measure) != before.measures.end() &&
                    std::find(kept.measures.begin(), kept.measures.end(), measure->GetID()) == kept.measures.end())
                    kept.measures.push_back(measure->GetID());
    if (CPart* part = GetCurrentPart(); part != nullptr && !before.chunks.empty()) {
        CSelection all;
        part->FindAllChunks(&all, -1, -1, -1);
        for (const CChunk* chunk : all.GetChunkList())
            if (!chunk->IsSelected())
                if (const CSelection::SRecall recall = CSelection::RecallOf(chunk);
                    std::binary_search(before.chunks.begin(), before.chunks.end(), recall))
                    kept.chunks.push_back(recall);
        std::sort(kept.chunks.begin(), kept.chunks.end());
        kept.chunks.erase(std::unique(kept.chunks.begin(), kept.chunks.end()), kept.chunks.end());
    }
    m_nUndoLengthSeen = history->GetUndoStackLength();
    if (!kept.measures.empty() || !kept.chunks.empty())
        m_unselectedByEdits.push_back(std::move(kept));
}

void CScoreContext::FollowEditsUnselectedMeasures(const CUndoManager& history, CPart* part)
{
    const unsigned int now = history.GetUndoStackLength();
    const unsigned int seen = m_nUndoLengthSeen;
    m_nUndoLengthSeen = now;
    if (m_unselectedByEdits.empty())
        return;
    std::vector<CMeasure*> measures;
    std::vector<CChunk*> chunks;
    if (part != nullptr) {
        CSelection all;
        part->FindAllMeasures(&all, -1, -1, -1);
        measures = all.GetMeasures();
        const bool anyChunks = std::any_of(m_unselectedByEdits.begin(), m_unselectedByEdits.end(),
                                           [](const SUnselectedByEdit& kept) { return !kept.chunks.empty(); });
        if (anyChunks) {
            CSelection symbols;
            part->FindAllChunks(&symbols, -1, -1, -1);
            chunks.assign(symbols.GetChunkList().begin(), symbols.GetChunkList().end());
        }
    }
    const auto each = [&measures, &chunks](const SUnselectedByEdit& kept, bool select) {
        for (CMeasure* measure : measures)
            if (std::find(kept.measures.begin(), kept.measures.end(), measure->GetID()) != kept.measures.end())
                select ? measure->SelectMeasure() : measure->UnselectMeasure();
        if (kept.chunks.empty())
            return;
        for (CChunk* chunk : chunks)
            if (std::binary_search(kept.chunks.begin(), kept.chunks.end(), CSelection::RecallOf(chunk)))
                select ? chunk->Select() : chunk->Unselect();
    };
    std::vector<SUnselectedByEdit> still;
    for (SUnselectedByEdit& kept : m_unselectedByEdits) {
        if (now == kept.before && history.GetNextOperation() == kept.edit) {
            // The edit undone: as before it.
            each(kept, true);
        } else if (now == kept.before + 1 && history.GetLastOperation() == kept.edit) {
            // The edit redone: as after it; the undo of a later step leaves
            // the selection alone.
            if (seen == kept.before)
                each(kept, false);
        } else if (now <= kept.before + 1) {
            continue;  // elsewhere below the edit, or the edit is gone
        }
        still.push_back(std::move(kept));
    }
    m_unselectedByEdits.swap(still);
}

bool CScoreContext::FollowHistorySteps()
{
    const CUndoManager* history = m_pOperator != nullptr ? m_pOperator->GetUndoManager() : nullptr;
    if (history == nullptr)
        return false;
    const COperation* lastEdit = history->GetLastOperation();
    const unsigned int editLength = history->GetUndoStackLength();
    const bool edited = lastEdit != m_pLastEditSeen || editLength != m_nEditLengthSeen;
    m_pLastEditSeen = lastEdit;
    m_nEditLengthSeen = editLength;
    if (history->GetHistorySteps() == m_nHistoryStepsSeen) {
        // An edit that wrote new symbols into measures selected as a whole
        // (the MIDI views' rewrites) left them selected, unlisted.
        if (!edited || MeasuresSelectedWhole().measures.empty())
            return false;
        m_pTempSelection.reset();
        UpdateSelectionFromChunks();
        return true;
    }
    m_nHistoryStepsSeen = history->GetHistorySteps();
    CPart* part = GetCurrentPart();
    FollowEditsUnselectedMeasures(*history, part);
    CSelection::ForgottenChunks forgotten = CSelection::TakeForgotten(*m_pForgottenChunks);
    std::sort(forgotten.begin(), forgotten.end());
    forgotten.erase(std::unique(forgotten.begin(), forgotten.end()), forgotten.end());
    if (part != nullptr && !forgotten.empty()) {
        // A symbol or measure an undo or redo makes again has the identifier
        // it had; a spanning symbol's piece is found by its symbol and
        // measure.
        CSelection all;
        part->FindAllChunks(&all, -1, -1, -1);
        std::vector<bool> back(forgotten.size(), false);
        const auto find = [&forgotten](const CSelection::SRecall& recall) -> std::ptrdiff_t {
            const auto at = std::lower_bound(forgotten.begin(), forgotten.end(), recall);
            return at != forgotten.end() && *at == recall ? at - forgotten.begin() : -1;
        };
        for (CChunk* chunk : all.GetChunkList())
            if (const std::ptrdiff_t at = find(CSelection::RecallOf(chunk)); at >= 0) {
                chunk->Select();
                back[static_cast<std::size_t>(at)] = true;
            }
        for (CMeasure* measure : all.GetMeasures())
            if (const std::ptrdiff_t at = find(CSelection::RecallOf(measure)); at >= 0) {
                measure->SelectMeasure();
                back[static_cast<std::size_t>(at)] = true;
            }
        // The others may come back with a later step.
        CSelection::ForgottenChunks waiting;
        for (std::size_t i = 0; i < forgotten.size(); ++i)
            if (!back[i])
                waiting.push_back(forgotten[i]);
        forgotten.swap(waiting);
    }
    CSelection::AddForgotten(*m_pForgottenChunks, forgotten);
    // The band's list names what the step took away, not what it gave back.
    m_pTempSelection.reset();
    UpdateSelectionFromChunks();
    return true;
}

void CScoreContext::UpdateSelectionFromChunks()
{
    if (FollowHistorySteps())
        return;
    KeepForgottenChunks();
    const bool valid = m_pScore == nullptr || m_nLayoutGeneration == m_pScore->GetLayoutGeneration() ||
                       Validate_Correct();
    const CRect bitmap = m_pSelection != nullptr ? m_pSelection->GetBitmapRect() : CRect(0, 0, 0, 0);
    if (m_pSelection != nullptr)
        m_pSelection->ClearStaffRects();
    if (m_pTempSelection == nullptr) {
        auto selection = std::make_unique<CSelection>();
        // With no selected flag on anywhere the walk over every symbol of
        // the part would find nothing.
        if (valid && CScoreObject::AnySelected())
            FindSelectedChunksInPart(selection.get());
        if (!selection->IsEmpty())
            m_pTempSelection = std::move(selection);
    }
    if (m_pTempSelection != nullptr) {
        m_pSelection = std::make_unique<CSelection>(*m_pTempSelection);
        m_pSelection->SetBitmapRect(bitmap);
    } else {
        m_pSelection.reset();
    }
    KeepForgottenChunks();
}

CSelection* CScoreContext::SelectAllInCurrPart(int first, int last, int staff)
{
    const bool valid = m_pScore == nullptr || m_nLayoutGeneration == m_pScore->GetLayoutGeneration() ||
                       Validate_Correct();
    if (m_pSelection != nullptr)
        m_pSelection->ClearStaffRects();
    if (m_pTempSelection == nullptr) {
        auto selection = std::make_unique<CSelection>();
        if (valid)
            FindAllChunksInPart(selection.get(), first, last, staff);
        if (!selection->IsEmpty())
            m_pTempSelection = std::move(selection);
    }
    m_pSelection = std::move(m_pTempSelection);
    return m_pSelection.get();
}

CSelection* CScoreContext::SelectAllMeasuresInCurrPart(int firstSystem, int lastSystem, int staff)
{
    ValidateIfNeeded();
    const CRect bitmap = m_pSelection != nullptr ? m_pSelection->GetBitmapRect() : CRect(0, 0, 0, 0);
    if (m_pSelection != nullptr)
        m_pSelection->ClearStaffRects();
    if (m_pTempSelection == nullptr) {
        auto selection = std::make_unique<CSelection>();
        FindAllMeasuresInPart(selection.get(), firstSystem, lastSystem, staff);
        if (!selection->IsEmpty())
            m_pTempSelection = std::move(selection);
    }
    m_pSelection = std::move(m_pTempSelection);
    if (m_pSelection != nullptr) {
        m_pSelection->Select();
        m_pSelection->SetBitmapRect(bitmap);
    }
    return m_pSelection.get();
}

CSelection* CScoreContext::SelectAllMeasuresInCurrentStaff(int firstSystem, int lastSystem)
{
    ValidateIfNeeded();
    CPart* part = GetCurrentPart();
    if (m_pSelection != nullptr) {
        if (part != nullptr)
            part->ClearSelection();
        m_pSelection.reset();
    }
    if (part != nullptr) {
        part->ClearSelection();
        part->UnhighlightAll();
    }
    if (m_pScore != nullptr)
        m_pScore->UnhighlightAll();
    const int staff =
        m_pCurrentStaff != nullptr && m_pCurrentStaff->GetStaff() != nullptr ? m_pCurrentStaff->Number() : -1;
    return SelectAllMeasuresInCurrPart(firstSystem, lastSystem, staff);
}

CSelection* CScoreContext::GetPartSelection(int firstSystem, int lastSystem, int staff)
{
    SelectAllInCurrPart(firstSystem, lastSystem, staff);
    return m_pSelection.get();
}

CSelection* CScoreContext::GetPartSelectionCopy(int, int, int)
{
    SelectAllInCurrPart(-1, -1, -1);
    return m_pSelection != nullptr && !m_pSelection->IsEmpty() ? new CSelection(*m_pSelection) : nullptr;
}

CSelection* CScoreContext::GetSelectionCopy()
{
    return m_pSelection != nullptr ? new CSelection(*m_pSelection) : nullptr;
}

void CScoreContext::SetSelectionBitmapRectToWholeCurrentPage()
{
    if (m_pSelection == nullptr)
        return;
    CScoreDC& dc = GetPagesDC();
    m_pSelection->SetBitmapRect(dc.GetPageWithoutShadowRect(m_nCurrentPageIndex));
}

void CScoreContext::CancelSelectionRect(bool keepSelection)
{
    ValidateIfNeeded();
    if (!keepSelection) {
        // The band's symbols lose the highlight it gave them.
        if (m_pTempSelection != nullptr)
            m_pTempSelection->Highlight(this, 0);
        m_pTempSelection.reset();
        if (m_pSelection != nullptr) {
            CPart* part = GetCurrentPart();
            m_pSelection.reset();
            if (part != nullptr) {
                part->ClearSelection();
                part->UnhighlightAll();
            }
        }
    }
    m_pSelectionRect.reset();
    m_nMouseMode = 0;
    // Hidden until the mouse moves again.
    m_pShadowNote->m_bVisible = false;
}

// --- Symbol pick --------------------------------------------------------------

namespace {

constexpr unsigned kCustomTimeSignatureCommand = 16497;
constexpr unsigned kCustomRhythmicGroupCommand = 16503;
constexpr unsigned kRepeatLastMeasureCommand = 16473;
constexpr unsigned kMultiMeasureRestCommand = 16431;
constexpr unsigned kSuppressSelectorSetting = 8377;

} // namespace

void CScoreContext::GetSymbolFromPoint(CPointEx& pt)
{
    ValidateIfNeeded();
    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    // While the tools change below, the custom tools open no dialog.
    palettes->Flags(0, CEMFPalettes::kModeRestoring);
    const auto trigger = [this](unsigned command) {
        if (command != 0 && m_pHost != nullptr)
            m_pHost->TriggerCommand(command);
    };
    const auto post = [this](unsigned command) {
        if (command != 0 && m_pHost != nullptr)
            m_pHost->PostCommand(command);
    };
    CChunk* symbol = m_pCurRect != nullptr ? m_pCurRect->GetChunk() : nullptr;
    if (symbol != nullptr) {
        palettes->UncheckAll(1);
        const unsigned command = symbol->GetMainCommand(m_pCurRect);
        if (command == kCustomRhythmicGroupCommand) {
            auto* tuplet = dynamic_cast<CTupletChunk*>(symbol);
            if (const CTupletChunkData* data = tuplet != nullptr ? tuplet->GetTupletData() : nullptr) {
                CEMFPalettes::m_aCustoms[3] = static_cast<uint16_t>(data->GetActual());
                CEMFPalettes::m_aCustoms[4] = static_cast<uint16_t>(data->GetNormal());
            }
        } else if (command == kCustomTimeSignatureCommand) {
            if (auto* time = dynamic_cast<CTimeSignatureChunk*>(symbol)) {
                int numerator = 0;
                int denominator = 0;
                time->GetNumDenom(numerator, denominator);
                CEMFPalettes::m_aCustoms[1] = static_cast<uint16_t>(numerator);
                CEMFPalettes::m_aCustoms[2] = static_cast<uint16_t>(denominator);
            }
        }
        trigger(command);
        post(symbol->GetSubCommand1(m_pCurRect));
        post(symbol->GetSubCommand2(m_pCurRect));
        post(symbol->GetSubCommand3(m_pCurRect));
        post(symbol->GetSubCommand4(m_pCurRect));
    } else {
        CMeasure* measure = nullptr;
        int position = 0;
        if (m_pCurrentStaff == nullptr ||
            !m_pCurrentStaff->FindMeasureForScreenX(pt.m_logical.x, measure, position, false) || measure == nullptr) {
            palettes->Flags(CEMFPalettes::kModeRestoring, 0);
            return;
        }
        const bool repeated = measure->IsRepeatLast();
        const CSystem* system = measure->GetSystem();
        const int rests = system != nullptr ? system->GetMultiRest() : 0;
        if (!repeated && rests == 0) {
            palettes->Flags(CEMFPalettes::kModeRestoring, 0);
            return;
        }
        if (repeated) {
            palettes->UncheckAll(1);
            post(kRepeatLastMeasureCommand);
        }
        if (rests != 0) {
            palettes->UncheckAll(1);
            CEMFPalettes::m_aCustoms[0] = static_cast<uint16_t>(rests);
            trigger(kMultiMeasureRestCommand);
        }
    }
    if (m_pHost != nullptr && !CGProperties::GetBool(kSuppressSelectorSetting, false))
        m_pHost->ShowPaletteSelector();
    palettes->Flags(CEMFPalettes::kModeRestoring, 0);
}

// --- The rubber band ----------------------------------------------------------

void CScoreContext::ActivateSelectionRect(bool)
{
    // The band was painted over: its next step draws it whole and erases
    // nothing.
    if (m_pSelectionRect != nullptr)
        m_pSelectionRect->SetFirstDraw();
}

void CScoreContext::DrawSelectionRectangle()
{
    if (m_pSelectionRect == nullptr || m_pHost == nullptr)
        return;
    const CRect client = m_pHost->GetContextClientRect();
    CDC* dc = GetDrawingContext();
    if (dc == nullptr)
        return;
    CScoreDC& pages = GetPagesDC();
    pages.BeginPainting(dc, false, false);
    DrawSelectionRectangle(&pages, client, m_pHost->GetContextScrollPosition());
    pages.EndPainting();
    ReleaseDC(dc);
}

void CScoreContext::DrawSelectionRectangle(CScoreDC* dc, CRect clip, CPoint scroll)
{
    if (m_pSelectionRect == nullptr)
        return;
    CScoreDC* target = dc != nullptr ? dc : m_pPagesDC.get();
    if (target == nullptr)
        return;
    // The frame of the band as it was goes, the frame as it is now is
    // drawn, each two pixels wide; the band's first step erases nothing.
    CRect* eraseRect = nullptr;
    CRect* drawRect = nullptr;
    CRect clipOut;
    m_pSelectionRect->GetDrawRects(eraseRect, drawRect, clip, clipOut, scroll);
    const std::unique_ptr<CRect> erase(eraseRect);
    const std::unique_ptr<CRect> draw(drawRect);
    target->DrawDragRect(draw.get(), CSize(2, 2), erase.get(), CSize(2, 2), &clip, &clipOut);
}

void CScoreContext::DrawSelectionRectangle(CPoint clientPt, CPointEx pt, CRect client)
{
    const double zoom = m_fZoom > 0.0 ? m_fZoom : 100.0;
    const auto move = [&pt, zoom](int dx, int dy) {
        pt = CPointEx(CPoint(pt.m_device.x + dx, pt.m_device.y + dy), zoom);
    };
    // Each test takes the client point as it came: beyond a corner the end
    // moves on both axes.
    if (clientPt.x <= client.left)
        move(client.left - clientPt.x + 1, 0);
    if (clientPt.x > client.right - 2)
        move(client.right - clientPt.x - 2, 0);
    if (clientPt.y <= client.top)
        move(0, client.top - clientPt.y + 1);
    if (clientPt.y > client.bottom - 2)
        move(0, client.bottom - clientPt.y - 2);
    if (m_pSelectionRect != nullptr)
        m_pSelectionRect->SetSelEnd(pt);
    DrawSelectionRectangle();
}

} // namespace qn
