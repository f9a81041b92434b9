// The keyboard of the editing context: the fret typed into a tablature note,
// the keys and characters of the text editor, and the lyric keys that move
// from syllable to syllable and from line to line.  The view offers every
// key press and every byte of a typed character here first; what is not
// taken goes back to the view's own keys.
#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Editor/TextEditor.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"

#include <string>

namespace qn {

namespace {

// Virtual-key codes.
constexpr unsigned kKeyBackspace = 8;
constexpr unsigned kKeyEnter = 13;
constexpr unsigned kKeyShift = 16;
constexpr unsigned kKeyEscape = 27;
constexpr unsigned kKeySpace = 32;
constexpr unsigned kKeyEnd = 35;
constexpr unsigned kKeyLeft = 37;
constexpr unsigned kKeyUp = 38;
constexpr unsigned kKeyRight = 39;
constexpr unsigned kKeyDown = 40;
constexpr unsigned kKeyDelete = 46;
constexpr unsigned kKeyDigit0 = 48;
constexpr unsigned kKeyDigit9 = 57;
// A staff holds at most this many lyric lines.
constexpr int kMostLyricLines = 10;

bool ShiftHeld()
{
    return (GetKeyState(static_cast<int>(kKeyShift)) & 0x8000) != 0;
}

void Record(const std::string& call)
{
    RecordStandInCall("CScoreContext::" + call);
}

} // namespace

// ---------------------------------------------------------------------------
// Keys

bool CScoreContext::ProcessKey(unsigned int key, unsigned int flags)
{
    // Recorded for whoever watches the view's forwarding.
    Record("ProcessKey(" + std::to_string(key) + ", " + std::to_string(flags) + ")");
    if (m_pScore == nullptr || IsBusy())
        return false;

    if (CTabulatureNoteChunk* note = GetEditedTabNote()) {
        switch (key) {
        case kKeyEnter:
        case kKeyEscape:
        case kKeySpace:
            // The view handles the key as well.
            StopEditingTabulatureNote();
            return false;
        case kKeyBackspace:
        case kKeyDelete:
            note->DelNum(m_pOperator);
            note->PlaySelf();
            StartEditingTabulatureNote(note, false);
            return true;
        default:
            // Digits arrive as characters.
            return key >= kKeyDigit0 && key <= kKeyDigit9;
        }
    }

    if (m_pTextEditor == nullptr)
        return false;
    if (key == kKeyEscape) {
        FinishTextEditing(true);
        return true;
    }
    const int reason = m_nEditingReason;
    if (IsLyricReason(reason)) {
        switch (key) {
        case kKeyDown:
        case kKeyUp: {
            const int line = reason + (key == kKeyDown ? 1 : -1);
            if (!IsLyricReason(line))
                return true;
            const uint32_t id = m_nEditedChunkID;
            FinishTextEditing(false);
            RebuildCurrentSystemRects();
            auto* event = dynamic_cast<CVerticalEventChunk*>(FindMeasureChunkByID(id));
            if (CStaffRect* rect = EnsureHitRect(event)) {
                SetCurrentFromRect(rect);
                StartLyricEditing(rect, static_cast<EditingReason>(line));
            }
            return true;
        }
        case kKeyEnter:
            EnterOnLyricLine(ShiftHeld());
            return true;
        case kKeyLeft:
            if (!m_pTextEditor->IsCarretAtBegin())
                break;
            MoveToNeighbourSyllable(false);
            return true;
        case kKeyRight:
            if (!m_pTextEditor->IsCarretAtEnd())
                break;
            MoveToNeighbourSyllable(true);
            return true;
        case kKeyBackspace:
            if (!m_pTextEditor->IsCarretAtBegin())
                break;
            BackspaceAtSyllableStart();
            return true;
        default:
            break;
        }
    }
    // Every other key belongs to the editor, so that the view's page keys
    // do nothing while a text is edited.
    return m_pTextEditor->ProcessKey(key, ShiftHeld());
}

bool CScoreContext::ProcessChar(unsigned int character, unsigned int flags)
{
    Record("ProcessChar(" + std::to_string(character) + ", " + std::to_string(flags) + ")");
    if (m_pScore == nullptr || IsBusy())
        return false;
    if (CTabulatureNoteChunk* note = GetEditedTabNote()) {
        if (character >= '0' && character <= '9') {
            note->AddNum(m_pOperator, static_cast<int>(character - '0'));
            note->PlaySelf();
            StartEditingTabulatureNote(note, false);
            return true;
        }
    }
    if (m_pTextEditor == nullptr)
        return false;
    if (IsLyricReason(m_nEditingReason) &&
        (character == ' ' || character == '-' || character == '_' || character == '\t')) {
        SeparatorOnLyricLine(static_cast<char>(character));
        return true;
    }
    return m_pTextEditor->ProcessChar(character, false);
}

// ---------------------------------------------------------------------------
// Lyric moves

void CScoreContext::RebuildCurrentSystemRects()
{
    // The rectangles are made anew: none of the old ones may stay current.
    DropCurrentRect();
    if (m_pCurrentSystem != nullptr)
        m_pCurrentSystem->CreateRectangles(false);
}

CStaffRect* CScoreContext::EnsureHitRect(CVerticalEventChunk* event)
{
    if (event == nullptr)
        return nullptr;
    if (CStaffRect* rect = event->GetSingleStaffRect())
        return rect;
    if (m_pScore == nullptr)
        return nullptr;
    DropCurrentRect();
    if (m_pScore->GetLayoutGeneration() != m_nLayoutGeneration)
        Validate_Correct();
    EnsureRectanglesOfChunk(event);
    return event->GetSingleStaffRect();
}

void CScoreContext::ContinueLyricAt(CVerticalEventChunk* event, int reason, bool atEnd)
{
    // Each step below may lay the pages out again: the rectangle is taken
    // from the event anew each time.
    CStaffRect* rect = EnsureHitRect(event);
    if (rect == nullptr)
        return;
    SetCurrentFromRect(rect);
    CRect visible(0, 0, 0, 0);
    if (m_pHost != nullptr) {
        visible = m_pHost->GetContextClientRect();
        const CPoint scroll = m_pHost->GetContextScrollPosition();
        visible.OffsetRect(scroll.x, scroll.y);
    }
    ShowStaffRect(rect, true, &visible, false);
    ValidateIfNeeded();
    EnsureRectanglesOfChunk(event);
    rect = event->GetSingleStaffRect();
    if (rect == nullptr)
        return;
    SetCurrentFromRect(rect);
    StartLyricEditing(rect, static_cast<EditingReason>(reason));
    if (atEnd && m_pTextEditor != nullptr)
        m_pTextEditor->ProcessKey(kKeyEnd, false);
}

void CScoreContext::MoveToNeighbourSyllable(bool next)
{
    const int reason = m_nEditingReason;
    const uint32_t id = m_nEditedChunkID;
    CScopedScoreAction action(m_pOperator, kCaptionSetLyric);
    FinishTextEditing(false);
    RebuildCurrentSystemRects();
    const auto* event = dynamic_cast<CVerticalEventChunk*>(FindMeasureChunkByID(id));
    CVerticalEventChunk* other = nullptr;
    if (event != nullptr)
        other = next ? event->GetNextVE(false, true) : event->GetPrevVE(false, true);
    // Past the first or last syllable the editing simply ends.
    ContinueLyricAt(other, reason, !next);
}

void CScoreContext::BackspaceAtSyllableStart()
{
    const int reason = m_nEditingReason;
    const int line = reason - kEditingFirstLyric;
    const uint32_t id = m_nEditedChunkID;
    CScopedScoreAction action(m_pOperator, kCaptionSetLyric);
    FinishTextEditing(false);
    RebuildCurrentSystemRects();
    auto* event = dynamic_cast<CVerticalEventChunk*>(FindMeasureChunkByID(id));
    CVerticalEventChunk* previous = event != nullptr ? event->GetPrevVE(false, true) : nullptr;
    CStaffRect* previousRect = nullptr;
    if (previous != nullptr) {
        // The hyphen or extender that joined the previous syllable to this
        // one goes.
        const CLyricSyllabe syllable = previous->GetLyric(line);
        if (syllable.GetSeparator() != ' ')
            previous->SetLyricLine(m_pOperator, line, syllable.GetText(), ' ');
        previousRect = EnsureHitRect(previous);
    }
    // On a staff's first syllable an empty line leaves the staff.
    EnsureRectanglesOfChunk(event);
    const CStaffRect* rect = event != nullptr ? event->GetSingleStaffRect() : nullptr;
    if (rect != nullptr && rect->m_pStaff != nullptr &&
        (previous == nullptr || previousRect == nullptr || previousRect->m_pStaff != rect->m_pStaff) &&
        rect->m_pStaff->IsLyricLineEmpty(line))
        rect->m_pStaff->RemoveLyricLine(m_pOperator, line);
    if (previousRect != nullptr)
        ContinueLyricAt(previous, reason, true);
}

void CScoreContext::EnterOnLyricLine(bool shift)
{
    const int reason = m_nEditingReason;
    // The tenth line is the last: Enter stays there, as Down does.
    if (reason >= kEditingLastLyric)
        return;
    // The stored syllable and the opened line are one step.
    CScopedScoreAction action(m_pOperator, kCaptionSetLyric);
    FinishTextEditing(false);
    RebuildCurrentSystemRects();
    CENFStaff* staff = m_pCurrentStaff;
    CVerticalEventChunk* first = staff != nullptr ? staff->FindFirstVeInStaff() : nullptr;
    CStaffRect* rect = EnsureHitRect(first);
    if (rect == nullptr || rect->m_pStaff == nullptr)
        return;
    staff = rect->m_pStaff;
    if (shift && staff->GetNumLyricLines() < kMostLyricLines)
        staff->InsertLyricLine(m_pOperator, reason - kEditingFirstLyric);
    ContinueLyricAt(first, reason + 1, false);
}

void CScoreContext::SeparatorOnLyricLine(char separator)
{
    CTextEditor* editor = m_pTextEditor.get();
    const int reason = m_nEditingReason;
    const int line = reason - kEditingFirstLyric;
    editor->SetSeparator(separator);
    const bool empty = editor->GetText().GetLine(0).IsEmpty();
    if (!empty) {
        // A tab moves on and stores the syllable only when it was changed.
        if (separator != '\t')
            editor->SetModified(true);
    } else if (separator == '-' || separator == '_') {
        // A lone hyphen or extender is the syllable's text.
        editor->ProcessChar(static_cast<unsigned char>(separator), false);
        editor->SetModified(true);
    } else if (separator == ' ') {
        editor->SetModified(true);
    }
    const uint32_t id = m_nEditedChunkID;
    CScopedScoreAction action(m_pOperator, kCaptionSetLyric);
    FinishTextEditing(false);
    const auto* event = dynamic_cast<CVerticalEventChunk*>(FindMeasureChunkByID(id));
    CVerticalEventChunk* next = event != nullptr ? event->GetNextVE(false, true) : nullptr;
    if (separator == '_' && !empty && next != nullptr) {
        // The next event carries the extender; editing goes on after it.
        next->SetLyricLine(m_pOperator, line, CString("_"), '_');
        next = next->GetNextVE(false, true);
    }
    RebuildCurrentSystemRects();
    if (next != nullptr)
        EnsureRectanglesOfChunk(next);
    if (next != nullptr && next->GetSingleStaffRect() == nullptr) {
        // An event at the top of the next page gets its rectangles and
        // staff positions from that page.
        CPart* part = GetCurrentPart();
        const int page = GetCurrentPageIndexInPart();
        CENFPage* following = part != nullptr && page + 1 < part->GetNumberOfPages() ? part->GetPage(page + 1) : nullptr;
        if (following != nullptr) {
            following->CreateRectangles();
            following->CalculateStaffs(&GetPagesDC());
        }
    }
    if (next != nullptr && next->GetSingleStaffRect() != nullptr)
        ContinueLyricAt(next, reason, false);
}

} // namespace qn
