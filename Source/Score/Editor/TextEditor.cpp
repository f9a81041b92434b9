#include "Score/Editor/TextEditor.h"

#include "Mac/MacMFC/Core/Utf8Steps.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Score/Drawing/TextDataDrawer.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Settings/ETextStyleMgr.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace qn {

namespace {

constexpr int kLineEnd = INT_MAX;
constexpr int kInitialSize = 100;
constexpr int kRightMargin = 5;
constexpr unsigned int kLeftButton = 1;
constexpr unsigned char kLineFeed = 10;

const char* const kPasteCutMessage =
    "The text on the clipboard is longer than 64 KB; only its first 64 KB were pasted.";

int SaturatedAdd(int a, long long b)
{
    return static_cast<int>(std::clamp(static_cast<long long>(a) + b, static_cast<long long>(INT_MIN),
                                       static_cast<long long>(INT_MAX)));
}

// Where one byte of typed UTF-8 leaves the character being assembled.
enum class Fed { Dropped, Pending, Complete };

// The bytes a lead byte announces; 0 for a byte no character starts with.
int SequenceLength(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Whether the byte may follow the bytes so far: no overlong form, no
// surrogate, nothing past U+10FFFF.
bool Continues(const std::string& pending, unsigned char byte)
{
    if ((byte & 0xC0) != 0x80)
        return false;
    if (pending.size() != 1)
        return true;
    switch (static_cast<unsigned char>(pending[0])) {
    case 0xE0:
        return byte >= 0xA0;
    case 0xED:
        return byte <= 0x9F;
    case 0xF0:
        return byte >= 0x90;
    case 0xF4:
        return byte <= 0x8F;
    default:
        return true;
    }
}

// Adds one byte to the character being assembled in `pending`.  A byte that
// cannot continue it drops what came so far and starts afresh; a complete
// character goes to `character`.
Fed FeedUtf8(std::string& pending, int& length, unsigned char byte, std::string& character)
{
    if (!pending.empty()) {
        if (Continues(pending, byte)) {
            pending += static_cast<char>(byte);
            if (static_cast<int>(pending.size()) < length)
                return Fed::Pending;
            character.swap(pending);
            pending.clear();
            return Fed::Complete;
        }
        pending.clear();
    }
    if (byte < 0x80) {
        character.assign(1, static_cast<char>(byte));
        return Fed::Complete;
    }
    length = SequenceLength(byte);
    if (length == 0)
        return Fed::Dropped;
    pending.assign(1, static_cast<char>(byte));
    return Fed::Pending;
}

bool IsControl(unsigned int character)
{
    return character < 32 || character == 127;
}

// The clipboard text up to its first zero byte, at most kMaxPasteBytes cut
// at a character; `cut` tells whether anything was left out.
std::string ClipboardBytes(const CString& text, bool& cut)
{
    const char* bytes = text.GetString();
    const int size = static_cast<int>(strnlen(bytes, static_cast<std::size_t>(std::max(text.GetLength(), 0))));
    const int kept = Utf8PrefixLength(bytes, size, CTextEditor::kMaxPasteBytes);
    cut = kept < size;
    return std::string(bytes, static_cast<std::size_t>(kept));
}

// The pasted bytes as lines: line feeds break lines, other control bytes
// and broken sequences are dropped.
std::vector<std::string> PastedLines(const std::string& bytes)
{
    std::vector<std::string> lines(1);
    std::string pending;
    int length = 0;
    std::string character;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsControl(byte)) {
            pending.clear();
            if (byte == kLineFeed)
                lines.emplace_back();
            continue;
        }
        if (FeedUtf8(pending, length, byte, character) == Fed::Complete)
            lines.back() += character;
    }
    return lines;
}

} // namespace

CTextEditor::CTextEditor(int x, int y, double zoom, CScoreContextHost* host, const CETextStyleMgr* styles)
    : m_blinkStart(Clock::now()),
      m_anchor(x, y),
      m_rect(x, y, SaturatedAdd(x, kInitialSize), SaturatedAdd(y, kInitialSize)),
      m_pStyles(styles),
      m_fZoom(zoom),
      m_pHost(host)
{
    if (m_pHost != nullptr)
        m_pHost->SetContextTimer(kBlinkTimer, kBlinkPeriodMs);
}

CTextEditor::~CTextEditor()
{
    if (m_pHost != nullptr)
        m_pHost->KillContextTimer(kBlinkTimer);
}

std::unique_ptr<CTextDataDrawer> CTextEditor::CreateTextDataDrawer(CDC* dc, const CTextData* text,
                                                                   const CETextStyleMgr* styles, double zoom,
                                                                   bool centred)
{
    return std::make_unique<CTextDataDrawer>(dc, text, styles, zoom, centred);
}

void CTextEditor::SetText(const CTextData& text)
{
    m_text = text;
    if (m_text.GetLineCount() == 0)
        m_text.AddLine(CString());
    ClearSelection();
    ForgetPendingBytes();
}

// --- Caret --------------------------------------------------------------------

int CTextEditor::ClampedColumn(int column, int line) const
{
    return std::clamp(column, 0, m_text.GetLine(line).GetLength());
}

void CTextEditor::StepRight()
{
    const CString line = m_text.GetLine(m_nCaretLine);
    if (m_nCaretColumn >= line.GetLength() || m_nCaretColumn < 0)
        m_nCaretColumn = m_nCaretColumn == kLineEnd ? kLineEnd : m_nCaretColumn + 1;
    else
        m_nCaretColumn = Utf8NextCharacter(line.GetString(), line.GetLength(), m_nCaretColumn);
}

void CTextEditor::StepLeft()
{
    const CString line = m_text.GetLine(m_nCaretLine);
    if (m_nCaretColumn > line.GetLength())
        m_nCaretColumn = line.GetLength();
    else if (m_nCaretColumn <= 0)
        m_nCaretColumn = m_nCaretColumn == INT_MIN ? INT_MIN : m_nCaretColumn - 1;
    else
        m_nCaretColumn = Utf8PreviousCharacter(line.GetString(), line.GetLength(), m_nCaretColumn);
}

void CTextEditor::VerifyPosition()
{
    m_nCaretLine = std::clamp(m_nCaretLine, 0, std::max(m_text.GetLineCount() - 1, 0));
    const CString line = m_text.GetLine(m_nCaretLine);
    m_nCaretColumn = Utf8PrefixLength(line.GetString(), line.GetLength(), ClampedColumn(m_nCaretColumn, m_nCaretLine));
}

int CTextEditor::GetXPosForLineChange(int column, int oldLine, int newLine)
{
    (void)oldLine;
    (void)newLine;
    return column;
}

void CTextEditor::KeepCaretOnCharacter()
{
    const CString line = m_text.GetLine(m_nCaretLine);
    if (m_nCaretColumn < 0)
        m_nCaretColumn = 0;
    else if (m_nCaretColumn < line.GetLength())
        m_nCaretColumn = Utf8PrefixLength(line.GetString(), line.GetLength(), m_nCaretColumn);
}

bool CTextEditor::IsCarretAtBegin() const
{
    return m_nCaretLine == 0 && m_nCaretColumn == 0;
}

bool CTextEditor::IsCarretAtEnd() const
{
    return m_text.GetLineCount() == m_nCaretLine + 1 && m_nCaretColumn == m_text.GetLine(m_nCaretLine).GetLength();
}

// --- Selection ------------------------------------------------------------------

void CTextEditor::StartSelection()
{
    m_nSelAnchorColumn = m_nSelMovingColumn = m_nCaretColumn;
    m_nSelAnchorLine = m_nSelMovingLine = m_nCaretLine;
}

void CTextEditor::SetSelection()
{
    m_nSelMovingColumn = m_nCaretColumn;
    m_nSelMovingLine = m_nCaretLine;
}

void CTextEditor::ClearSelection()
{
    m_nSelAnchorColumn = m_nSelMovingColumn = m_nSelAnchorLine = m_nSelMovingLine = 0;
}

bool CTextEditor::HasSelection() const
{
    return m_nSelAnchorColumn != m_nSelMovingColumn || m_nSelAnchorLine != m_nSelMovingLine;
}

void CTextEditor::GetSel(int& startColumn, int& startLine, int& endColumn, int& endLine) const
{
    const bool movingLater = m_nSelMovingLine > m_nSelAnchorLine ||
                             (m_nSelMovingLine == m_nSelAnchorLine && m_nSelMovingColumn > m_nSelAnchorColumn);
    startColumn = movingLater ? m_nSelAnchorColumn : m_nSelMovingColumn;
    startLine = movingLater ? m_nSelAnchorLine : m_nSelMovingLine;
    endColumn = movingLater ? m_nSelMovingColumn : m_nSelAnchorColumn;
    endLine = movingLater ? m_nSelMovingLine : m_nSelAnchorLine;
}

void CTextEditor::GetTextSel(int& startColumn, int& startLine, int& endColumn, int& endLine) const
{
    GetSel(startColumn, startLine, endColumn, endLine);
    const int last = std::max(m_text.GetLineCount() - 1, 0);
    startLine = std::clamp(startLine, 0, last);
    endLine = std::clamp(endLine, 0, last);
    // An end past its line's length (left there by an Up or Down move)
    // stands at the line's end.
    const CString start = m_text.GetLine(startLine);
    const CString end = m_text.GetLine(endLine);
    startColumn = Utf8PrefixLength(start.GetString(), start.GetLength(), ClampedColumn(startColumn, startLine));
    endColumn = Utf8PrefixLength(end.GetString(), end.GetLength(), ClampedColumn(endColumn, endLine));
}

void CTextEditor::DeleteSelected()
{
    m_bModified = true;
    if (!HasSelection())
        return;
    int startColumn = 0;
    int startLine = 0;
    int endColumn = 0;
    int endLine = 0;
    GetTextSel(startColumn, startLine, endColumn, endLine);
    std::vector<CString> lines = m_text.GetLines();
    const CString& endText = lines[static_cast<std::size_t>(endLine)];
    CString joined = lines[static_cast<std::size_t>(startLine)].Left(startColumn) + endText.Mid(endColumn);
    lines[static_cast<std::size_t>(startLine)] = joined;
    lines.erase(lines.begin() + startLine + 1, lines.begin() + endLine + 1);
    m_text.SetLines(lines);
    m_nCaretColumn = startColumn;
    m_nCaretLine = startLine;
    StartSelection();
}

CString CTextEditor::GetSelectedText() const
{
    if (!HasSelection())
        return CString();
    int startColumn = 0;
    int startLine = 0;
    int endColumn = 0;
    int endLine = 0;
    GetTextSel(startColumn, startLine, endColumn, endLine);
    if (startLine == endLine) {
        const CString line = m_text.GetLine(startLine);
        return line.Mid(startColumn, std::max(endColumn - startColumn, 0));
    }
    CString text = m_text.GetLine(startLine).Mid(startColumn);
    for (int line = startLine + 1; line < endLine; ++line)
        text += "\r\n" + m_text.GetLine(line);
    text += "\r\n" + m_text.GetLine(endLine).Left(endColumn);
    return text;
}

// --- Editing --------------------------------------------------------------------

void CTextEditor::ForgetPendingBytes()
{
    m_pending.clear();
    m_nPendingLength = 0;
}

void CTextEditor::InsertAtCaret(const std::string& bytes)
{
    InsertLinesAtCaret({bytes});
}

void CTextEditor::InsertLinesAtCaret(const std::vector<std::string>& pieces)
{
    const int column = ClampedColumn(m_nCaretColumn, m_nCaretLine);
    std::vector<CString> lines = m_text.GetLines();
    const auto at = static_cast<std::size_t>(m_nCaretLine);
    const CString before = lines[at].Left(column);
    const CString after = lines[at].Mid(column);
    std::vector<CString> inserted;
    inserted.reserve(pieces.size());
    for (const std::string& piece : pieces)
        inserted.emplace_back(piece.data(), static_cast<int>(piece.size()));
    m_nCaretColumn = inserted.back().GetLength();
    inserted.front() = before + inserted.front();
    inserted.back() += after;
    if (pieces.size() == 1)
        m_nCaretColumn += before.GetLength();
    lines[at] = inserted.front();
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at) + 1, inserted.begin() + 1, inserted.end());
    m_text.SetLines(lines);
    m_nCaretLine += static_cast<int>(pieces.size()) - 1;
    VerifyPosition();
}

bool CTextEditor::ProcessChar(unsigned int character, bool admitControl)
{
    if (!admitControl && IsControl(character)) {
        ForgetPendingBytes();
        return false;
    }
    // Bytes 128 to 255 come sign-extended or not; a larger value is no byte.
    if (character > 0xFF && character < 0xFFFFFF80u) {
        ForgetPendingBytes();
        return false;
    }
    std::string complete;
    switch (FeedUtf8(m_pending, m_nPendingLength, static_cast<unsigned char>(character & 0xFF), complete)) {
    case Fed::Dropped:
        return false;
    case Fed::Pending:
        return true;
    case Fed::Complete:
        break;
    }
    m_bModified = true;
    if (HasSelection())
        DeleteSelected();
    InsertAtCaret(complete);
    return true;
}

void CTextEditor::OnBackspace(bool keepSelection)
{
    m_bModified = true;
    if (!keepSelection && HasSelection()) {
        DeleteSelected();
        VerifyPosition();
        return;
    }
    const CString line = m_text.GetLine(m_nCaretLine);
    if (m_nCaretColumn > line.GetLength()) {
        // Past a shorter line's end: only to its end.
        m_nCaretColumn = line.GetLength();
    } else if (m_nCaretColumn > 0) {
        const int previous = Utf8PreviousCharacter(line.GetString(), line.GetLength(), m_nCaretColumn);
        std::vector<CString> lines = m_text.GetLines();
        lines[static_cast<std::size_t>(m_nCaretLine)].Delete(previous, m_nCaretColumn - previous);
        m_text.SetLines(lines);
        m_nCaretColumn = previous;
    } else if (m_nCaretLine > 0) {
        --m_nCaretLine;
        m_nCaretColumn = m_text.GetLine(m_nCaretLine).GetLength();
        m_text.JoinLines(m_nCaretLine);
    }
    VerifyPosition();
}

void CTextEditor::OnDel()
{
    m_bModified = true;
    if (HasSelection()) {
        DeleteSelected();
    } else {
        const CString line = m_text.GetLine(m_nCaretLine);
        if (m_nCaretColumn >= 0 && m_nCaretColumn < line.GetLength()) {
            const int next = Utf8NextCharacter(line.GetString(), line.GetLength(), m_nCaretColumn);
            std::vector<CString> lines = m_text.GetLines();
            lines[static_cast<std::size_t>(m_nCaretLine)].Delete(m_nCaretColumn, next - m_nCaretColumn);
            m_text.SetLines(lines);
        } else if (m_nCaretLine + 1 < m_text.GetLineCount()) {
            // The caret stays where the lines meet, also when it stood past
            // a shorter line's end.
            m_nCaretColumn = line.GetLength();
            m_text.JoinLines(m_nCaretLine);
        }
    }
    VerifyPosition();
}

void CTextEditor::OnEnter()
{
    m_bModified = true;
    if (HasSelection())
        DeleteSelected();
    m_text.DivideLine(ClampedColumn(m_nCaretColumn, m_nCaretLine), m_nCaretLine);
    ++m_nCaretLine;
    m_nCaretColumn = 0;
    VerifyPosition();
}

// --- Caret keys -----------------------------------------------------------------

void CTextEditor::OnLeft()
{
    if (m_nCaretColumn > 0) {
        StepLeft();
        VerifyPosition();
    } else if (m_nCaretLine > 0) {
        const int oldLine = m_nCaretLine;
        --m_nCaretLine;
        VerifyPosition();
        GetXPosForLineChange(0, oldLine, m_nCaretLine);
        m_nCaretColumn = kLineEnd;
        VerifyPosition();
    } else {
        StepLeft();
        VerifyPosition();
    }
}

void CTextEditor::OnRight()
{
    if (m_nCaretColumn == m_text.GetLine(m_nCaretLine).GetLength() && m_nCaretLine + 1 < m_text.GetLineCount()) {
        const int oldLine = m_nCaretLine;
        ++m_nCaretLine;
        VerifyPosition();
        GetXPosForLineChange(m_nCaretColumn, oldLine, m_nCaretLine);
        m_nCaretColumn = 0;
        VerifyPosition();
    } else {
        StepRight();
        VerifyPosition();
    }
}

void CTextEditor::OnUp()
{
    const int oldColumn = m_nCaretColumn;
    const int oldLine = m_nCaretLine;
    m_nCaretLine = oldLine > INT_MIN ? oldLine - 1 : oldLine;
    VerifyPosition();
    m_nCaretColumn = GetXPosForLineChange(oldColumn, oldLine, m_nCaretLine);
    KeepCaretOnCharacter();
}

void CTextEditor::OnDown()
{
    const int oldColumn = m_nCaretColumn;
    const int oldLine = m_nCaretLine;
    m_nCaretLine = oldLine < INT_MAX ? oldLine + 1 : oldLine;
    VerifyPosition();
    m_nCaretColumn = GetXPosForLineChange(oldColumn, oldLine, m_nCaretLine);
    KeepCaretOnCharacter();
}

void CTextEditor::OnPageUp()
{
    const int oldColumn = m_nCaretColumn;
    const int oldLine = m_nCaretLine;
    m_nCaretLine = 0;
    VerifyPosition();
    m_nCaretColumn = GetXPosForLineChange(oldColumn, oldLine, m_nCaretLine);
    KeepCaretOnCharacter();
}

void CTextEditor::OnPageDown()
{
    const int oldColumn = m_nCaretColumn;
    const int oldLine = m_nCaretLine;
    m_nCaretLine = kLineEnd;
    VerifyPosition();
    m_nCaretColumn = GetXPosForLineChange(oldColumn, oldLine, m_nCaretLine);
    KeepCaretOnCharacter();
}

void CTextEditor::OnHome()
{
    m_nCaretColumn = 0;
}

void CTextEditor::OnEnd()
{
    m_nCaretColumn = kLineEnd;
    VerifyPosition();
}

bool CTextEditor::ProcessKey(unsigned int key, bool shift)
{
    struct KeyHandler
    {
        unsigned int key;
        void (CTextEditor::*handler)();
    };
    static constexpr KeyHandler kHandlers[] = {
        {kKeyEnter, &CTextEditor::OnEnter},   {kKeyPageUp, &CTextEditor::OnPageUp},
        {kKeyPageDown, &CTextEditor::OnPageDown}, {kKeyEnd, &CTextEditor::OnEnd},
        {kKeyHome, &CTextEditor::OnHome},     {kKeyLeft, &CTextEditor::OnLeft},
        {kKeyUp, &CTextEditor::OnUp},         {kKeyRight, &CTextEditor::OnRight},
        {kKeyDown, &CTextEditor::OnDown},     {kKeyDelete, &CTextEditor::OnDel},
    };
    if (shift && !HasSelection())
        StartSelection();
    const auto* const found = std::find_if(std::begin(kHandlers), std::end(kHandlers),
                                           [key](const KeyHandler& entry) { return entry.key == key; });
    const bool handled = key == kKeyBackspace || found != std::end(kHandlers);
    if (handled) {
        ForgetPendingBytes();
        if (key == kKeyBackspace)
            OnBackspace(false);
        else
            (this->*(found->handler))();
    }
    const bool edits = key == kKeyBackspace || key == kKeyEnter || key == kKeyDelete;
    if (shift && edits)
        StartSelection();  // an edit leaves nothing selected, Shift or not
    else if (shift)
        SetSelection();
    else if (handled)
        ClearSelection();
    StartTimer();
    return true;
}

// --- Mouse ----------------------------------------------------------------------

bool CTextEditor::OnClick(const CPoint& point, bool startSelection)
{
    if (!m_rect.PtInRect(point))
        return false;
    ForgetPendingBytes();
    CDC* dc = m_pHost != nullptr ? m_pHost->GetDrawingContext() : nullptr;
    {
        const std::unique_ptr<CTextDataDrawer> drawer = CreateTextDataDrawer(dc, &m_text, m_pStyles, m_fZoom, false);
        drawer->GetCarretPosForPoint(SaturatedAdd(point.x, -static_cast<long long>(m_rect.left)),
                                     SaturatedAdd(point.y, -static_cast<long long>(m_rect.top)), m_nCaretColumn,
                                     m_nCaretLine);
    }
    if (m_pHost != nullptr && dc != nullptr)
        m_pHost->ReleaseDrawingContext(dc);
    VerifyPosition();
    SetSelection();
    if (startSelection)
        StartSelection();
    return true;
}

bool CTextEditor::OnMouseMove(const CPoint& point, unsigned int flags)
{
    if ((flags & kLeftButton) == 0)
        return false;
    return OnClick(point, false);
}

// --- Drawing --------------------------------------------------------------------

const tagLOGFONTA* CTextEditor::GetLogFont() const
{
    if (m_pStyles == nullptr)
        return nullptr;
    return &m_pStyles->GetAt(m_text.GetStyle()).font;
}

void CTextEditor::CorrectRectangle(CTextDataDrawer* drawer)
{
    if (drawer == nullptr)
        return;
    const int width = drawer->GetTextWidth();
    if (m_text.GetStyle() == kCentredStyle)
        m_rect.left = SaturatedAdd(m_anchor.x, -static_cast<long long>(width / 2));
    m_rect.right = SaturatedAdd(m_rect.left, static_cast<long long>(width) + kRightMargin);
    m_rect.bottom = SaturatedAdd(m_rect.top, drawer->GetTextHeight());
}

void CTextEditor::Draw(CDC* dc, bool showCaret)
{
    const std::unique_ptr<CTextDataDrawer> drawer = CreateTextDataDrawer(dc, &m_text, m_pStyles, m_fZoom, false);
    CorrectRectangle(drawer.get());
    if (HasSelection() && dc != nullptr) {
        CBrush brush(kSelectionColour);
        CPen pen(PS_SOLID, 0, kSelectionColour);
        CBrush* oldBrush = dc->SelectObject(&brush);
        CPen* oldPen = dc->SelectObject(&pen);
        int startColumn = 0;
        int startLine = 0;
        int endColumn = 0;
        int endLine = 0;
        GetTextSel(startColumn, startLine, endColumn, endLine);
        drawer->DrawSelection(dc, m_rect.left, m_rect.top, startColumn, startLine, endColumn, endLine);
        dc->SelectObject(oldPen);
        dc->SelectObject(oldBrush);
    }
    drawer->Draw(m_rect.left, m_rect.top);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Now() - m_blinkStart).count();
    const long long periods = elapsed >= 0 ? elapsed / kBlinkPeriodMs : 0;
    if (showCaret && periods % 2 == 0)
        drawer->DrawCarret(m_rect.left, m_rect.top, m_nCaretColumn, m_nCaretLine, true);
}

void CTextEditor::DrawCarret(CDC* dc, bool show)
{
    CDC* used = dc;
    if (used == nullptr && m_pHost != nullptr)
        used = m_pHost->GetDrawingContext();
    if (used == nullptr)
        return;
    {
        const std::unique_ptr<CTextDataDrawer> drawer =
            CreateTextDataDrawer(used, &m_text, m_pStyles, m_fZoom, false);
        drawer->DrawCarret(m_rect.left, m_rect.top, m_nCaretColumn, m_nCaretLine, show);
    }
    if (dc == nullptr)
        m_pHost->ReleaseDrawingContext(used);
}

void CTextEditor::StartTimer()
{
    m_blinkStart = Now();
    if (m_pHost != nullptr)
        m_pHost->SetContextTimer(kBlinkTimer, kBlinkPeriodMs);
}

// --- Clipboard ------------------------------------------------------------------

void CTextEditor::Copy()
{
    if (HasSelection())
        SetClipboardText(GetSelectedText());
}

void CTextEditor::Cut()
{
    if (!HasSelection())
        return;
    Copy();
    DeleteSelected();
    VerifyPosition();
}

void CTextEditor::Paste()
{
    ForgetPendingBytes();
    m_bModified = true;
    bool cut = false;
    const std::vector<std::string> lines = PastedLines(ClipboardBytes(GetClipboardText(), cut));
    if (lines.size() > 1 || !lines.front().empty()) {
        if (HasSelection())
            DeleteSelected();
        InsertLinesAtCaret(lines);
    }
    if (cut)
        ShowPasteCut();
}

void CTextEditor::ShowPasteCut()
{
    AfxMessageBox(kPasteCutMessage, MB_ICONWARNING);
}

} // namespace qn
