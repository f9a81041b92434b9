// In-place text editing of the editing context: the editor opened on a
// text chunk, at a point for a new text or on a lyric syllable, its end
// that stores the text, its drawing and the text-style dialog of the right
// button.  The keys that drive it are ScoreContextKeys.cpp.
//
// The chunk under edit is remembered by its identifier and found again
// from the score when editing ends: an undo during the editing may have
// taken it away, and the hit rectangles may have been made again.
#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/TextEditor.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

namespace qn {

namespace {

// The text reasons that edit an existing text chunk.
bool EditsTextChunk(int reason)
{
    return reason == CScoreContext::kEditingText || reason == CScoreContext::kEditingRehearsal;
}

} // namespace

bool CScoreContext::IsBusy() const
{
    return m_pHost != nullptr && m_pHost->IsContextBusy();
}

CChunk* CScoreContext::FindMeasureChunkByID(uint32_t id) const
{
    if (id == 0 || m_pScore == nullptr)
        return nullptr;
    for (int p = 0; p < m_pScore->GetPartCount(); ++p) {
        const CSystemManager* manager = m_pScore->GetPart(p)->GetSystemManager();
        for (int s = 0; manager != nullptr && s < manager->GetNumOfStaffs(); ++s) {
            const CStaff* staff = manager->GetStaffRef(s);
            for (int m = 0; staff != nullptr && m < staff->GetNumOfMeasures(); ++m) {
                const CMeasure* measure = staff->GetMeasure(m);
                if (CChunk* found = measure != nullptr ? measure->FindChunkByID(id) : nullptr)
                    return found;
            }
        }
    }
    return nullptr;
}

CChunk* CScoreContext::GetEditedChunk() const
{
    return FindMeasureChunkByID(m_nEditedChunkID);
}

template <typename Chunk>
Chunk* CScoreContext::FreshRect(CStaffRect*& rect)
{
    auto* chunk = dynamic_cast<Chunk*>(rect != nullptr ? rect->GetChunk() : nullptr);
    if (chunk == nullptr)
        return nullptr;
    const uint32_t id = chunk->GetID();
    FinishTextEditing(false);
    GetPagesDC();
    ValidateIfNeeded();
    chunk = dynamic_cast<Chunk*>(FindMeasureChunkByID(id));
    if (chunk != nullptr)
        EnsureRectanglesOfChunk(chunk);
    rect = chunk != nullptr ? chunk->GetSingleStaffRect() : nullptr;
    return rect != nullptr && rect->m_pStaff != nullptr ? chunk : nullptr;
}

// ---------------------------------------------------------------------------
// Starts

void CScoreContext::StartTextEditing(const CPointEx& point, CStaffRect* rect, EditingReason reason)
{
    if (m_pScore == nullptr || rect == nullptr || !EditsTextChunk(reason))
        return;
    auto* chunk = FreshRect<CTextChunk>(rect);
    if (chunk == nullptr)
        return;
    const double zoom = m_fZoom > 0.0 ? m_fZoom : 100.0;
    // The editor stands at the rectangle's left and its bottom.
    const CRect device = GetDeviceRect(rect);
    auto editor = std::make_unique<CTextEditor>(device.left, device.bottom, zoom, m_pHost, &m_pScore->GetTextStyles());
    editor->SetText(chunk->GetData());
    editor->VerifyPosition();
    m_nEditingReason = reason;
    m_nEditedChunkID = chunk->GetID();
    chunk->SetEditing(true);
    if (CDC* dc = GetDrawingContext()) {
        editor->Draw(dc, true);
        ReleaseDC(dc);
    }
    editor->OnClick(point.GetDevicePoint(), true);
    m_pTextEditor = std::move(editor);
}

void CScoreContext::StartTextEditing(const CPointEx& point, EditingReason reason)
{
    if (m_pScore == nullptr || (reason != kEditingNewText && reason != kEditingNewRehearsal))
        return;
    FinishTextEditing(false);
    FindActiveOnPage(point, true, 0);
    ValidateIfNeeded();
    // A text belongs to a staff: off every staff there is nowhere to put it.
    if (m_pCurrentStaff == nullptr)
        return;
    const double zoom = m_fZoom > 0.0 ? m_fZoom : 100.0;
    const CPoint at = point.GetDevicePoint();
    m_pTextEditor = std::make_unique<CTextEditor>(at.x, at.y, zoom, m_pHost, &m_pScore->GetTextStyles());
    if (reason == kEditingNewRehearsal)
        m_pTextEditor->SetStyle(CRehearsalChunk::kStyle);
    m_nEditingReason = reason;
    m_nEditedChunkID = 0;
}

void CScoreContext::StartLyricEditing(CStaffRect* rect, EditingReason reason)
{
    // Lines past the tenth are not stored: no editor opens for them.
    if (m_pScore == nullptr || rect == nullptr || !IsLyricReason(reason))
        return;
    auto* event = FreshRect<CVerticalEventChunk>(rect);
    const CMeasure* measure = event != nullptr ? event->GetMeasure() : nullptr;
    if (measure == nullptr)
        return;
    const int line = reason - kEditingFirstLyric;
    const double zoom = m_fZoom > 0.0 ? m_fZoom : 100.0;
    CENFStaff* staff = rect->m_pStaff;
    CScoreDC& pages = GetPagesDC();
    CDC* dc = GetDrawingContext();
    if (dc != nullptr)
        pages.BeginPainting(dc, false, false);
    pages.SetCurrentStaff(staff);
    const int y = pages.GetLyricPositionToDraw(staff->GetLyricBasePos(), line, measure->GetNumLyricLines());
    if (dc != nullptr) {
        pages.EndPainting();
        ReleaseDC(dc);
    }
    const int x = static_cast<int>((staff->GetOriginX() + rect->m_nAnchorX) * zoom / 100.0);
    const CLyricSyllabe syllable = event->GetLyric(line);
    auto editor = std::make_unique<CTextEditor>(x, y, zoom, m_pHost, &m_pScore->GetTextStyles());
    editor->SetText(CTextData(syllable.GetText(), CTextEditor::kCentredStyle));
    editor->VerifyPosition();
    editor->SetSeparator(syllable.GetSeparator());
    event->SetEditedLyricLine(line);
    m_nEditingReason = reason;
    m_nEditedChunkID = event->GetID();
    m_pTextEditor = std::move(editor);
}

// ---------------------------------------------------------------------------
// The end

void CScoreContext::FinishTextEditing(bool rearrange)
{
    if (m_pTextEditor == nullptr)
        return;
    // Recorded for whoever watches the view end the editing.
    RecordStandInCall("CScoreContext::FinishTextEditing");
    // The editor leaves first: what the storing below calls finds no
    // editor to end again.
    const std::unique_ptr<CTextEditor> editor = std::move(m_pTextEditor);
    const int reason = m_nEditingReason;
    const uint32_t editedID = m_nEditedChunkID;
    CChunk* edited = GetEditedChunk();
    m_nEditingReason = kEditingNone;
    m_nEditedChunkID = 0;
    const CTextData& text = editor->GetText();
    const double zoom = m_fZoom > 0.0 ? m_fZoom : 100.0;
    const CPointEx at(editor->GetAnchor(), zoom);

    if (reason == kEditingNewText || reason == kEditingNewRehearsal) {
        if (m_pCurrentStaff != nullptr && !text.IsEmpty()) {
            CScoreDC& pages = GetPagesDC();
            pages.SetCurrentStaff(m_pCurrentStaff);
            const int pitchEx = pages.GetStaffPitchExNumber(at.GetDevicePoint().y, false, 0x8000000);
            if (reason == kEditingNewRehearsal)
                InsertRehearsal(at.m_logical.x, pitchEx, text);
            else
                InsertText(at.m_logical.x, pitchEx, text);
        }
    } else if (EditsTextChunk(reason)) {
        if (auto* chunk = dynamic_cast<CTextChunk*>(edited)) {
            chunk->SetEditing(false);
            if (text.IsEmpty()) {
                ForgetRectOf(chunk);
                chunk->Remove(m_pOperator, nullptr);
            } else if (text != chunk->GetData()) {
                chunk->SetData(m_pOperator, text);
            }
        }
        DropCurrentRect();
    } else if (IsLyricReason(reason)) {
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(edited)) {
            const int line = reason - kEditingFirstLyric;
            const CLyricSyllabe stored = event->GetLyric(line);
            const CString typed = text.GetLine(0);
            // An unchanged syllable records nothing.
            if (editor->IsModified() &&
                (typed != stored.GetText() || editor->GetSeparator() != stored.GetSeparator()))
                event->SetLyricLine(m_pOperator, line, typed, editor->GetSeparator());
            event->SetEditedLyricLine(-1);
        }
        if (m_pCurRect != nullptr && m_pCurRect->GetChunk() != nullptr)
            Hilight(m_pCurRect, 0, true);
    }
    // Whatever the reason, no event keeps a line marked as being edited (the
    // chunk is looked up again: a removed text is gone).
    if (auto* event = dynamic_cast<CVerticalEventChunk*>(FindMeasureChunkByID(editedID)))
        event->SetEditedLyricLine(-1);

    if (m_pScore != nullptr) {
        CDC* dc = GetDrawingContext();
        m_pScore->RecalculateTextsSizes(dc);
        if (dc != nullptr)
            ReleaseDC(dc);
    }
    UpdateView();
    if (rearrange) {
        RearrangePages();
        ValidateIfNeeded();
    }
}

// ---------------------------------------------------------------------------
// Drawing and the text-style dialog

void CScoreContext::DrawTextEditors(CDC* dc)
{
    if (dc == nullptr)
        return;
    if (m_pTextEditor != nullptr)
        m_pTextEditor->Draw(dc, true);
    else if (m_pParkedTextEditor != nullptr)
        m_pParkedTextEditor->Draw(dc, false);
}

void CScoreContext::EditTextStyleOfEditor(const CPoint& q)
{
    if (m_pTextEditor == nullptr)
        return;
    if (!m_pTextEditor->OnClick(q, true)) {
        FinishTextEditing(true);
        return;
    }
    // The editor is parked while the dialog runs: the paint shows it
    // without caret, and no key reaches it.
    const bool lyric = m_nEditingReason >= kEditingFirstLyric && m_nEditingReason <= kEditingLastLyric + 1;
    const int current = m_pTextEditor->GetText().GetStyle();
    m_pParkedTextEditor = std::move(m_pTextEditor);
    const int style = m_pHost != nullptr ? m_pHost->EditTextStyle(current, lyric) : -1;
    m_pTextEditor = std::move(m_pParkedTextEditor);
    if (style >= 0)
        m_pTextEditor->SetStyle(style);
    // The dialog may have changed the styles and the layout with them: the
    // rectangle under the mouse is the edited chunk's own again, never one
    // kept from before.
    ValidateIfNeeded();
    CChunk* edited = GetEditedChunk();
    if (edited != nullptr)
        EnsureRectanglesOfChunk(edited);
    m_pCurRect = edited != nullptr ? edited->GetSingleStaffRect() : nullptr;
}

} // namespace qn
