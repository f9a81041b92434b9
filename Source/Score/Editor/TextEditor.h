// The in-place editor of a free text, rehearsal mark, fingering or lyric
// syllable on the page: a private copy of the text being typed, a caret, a
// selection and the rectangle the text occupies.  It draws itself with a
// blinking caret (the host's timer 3 repaints the view), reacts to keys,
// typed bytes, clicks and drags, and copies, cuts and pastes plain text
// through the system clipboard.  It never touches the score: the editing
// context reads the text, style, separator and modified flag back when
// editing ends.
//
// The text is UTF-8 and the editor works on whole characters.  Typed bytes
// arrive one at a time; a character goes in when its last byte has come,
// and a broken sequence is dropped.  Columns count bytes, but every column
// the caret or a selection end rests on is a character boundary, or, after
// an Up or Down move onto a shorter line, a column past the line's end (the
// caret then shows at the line's end and keeps its column for the next
// vertical move).
//
// The in-place text editor (qn::CTextEditor, TextEditor.h) holds a private
// copy of the text being typed (qn::CTextData), a caret, a selection and the
// rectangle the text occupies: it reaches the view only through
// qn::CScoreContextHost (timer 3 for the blinking caret, the drawing context a
// click is measured on) and the system clipboard through the framework's
// GetClipboardText / SetClipboardText. It works on whole UTF-8 characters:
// typed bytes arrive one per ProcessChar and a character goes in when complete
// (broken sequences are dropped); caret steps, deletions, selection ends,
// copies and the caret under a click
// (qn::CTextDataDrawer::GetCarretPosForPoint) never split one (character
// steps: Mac/MacMFC/Core/Utf8Steps.h). Columns count bytes; after Up or Down
// onto a shorter line the caret keeps its column past the line's end and shows
// at the end. A paste goes in as one insertion, at most 64 KB cut at a
// character, with a message when cut. Backspace, Enter and Delete leave
// nothing selected, with Shift too.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"
#include "Score/Chunks/TextData.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace qn {

class CDC;
class CETextStyleMgr;
class CScoreContextHost;
class CTextDataDrawer;
struct tagLOGFONTA;

class CTextEditor
{
public:
    using Clock = std::chrono::steady_clock;

    // The host's timer that repaints the blinking caret, and its period.
    static constexpr unsigned int kBlinkTimer = 3;
    static constexpr unsigned int kBlinkPeriodMs = 500;
    // The most text one paste inserts.
    static constexpr int kMaxPasteBytes = 64 * 1024;
    // The style of lyric syllables: the text is centred on the anchor.
    static constexpr int kCentredStyle = 1;
    // Fill and outline of the selection.
    static constexpr unsigned int kSelectionColour = 0xAAAAAA;
    // Keys (virtual-key codes) the editor handles.
    static constexpr unsigned int kKeyBackspace = 8;
    static constexpr unsigned int kKeyEnter = 13;
    static constexpr unsigned int kKeyPageUp = 33;
    static constexpr unsigned int kKeyPageDown = 34;
    static constexpr unsigned int kKeyEnd = 35;
    static constexpr unsigned int kKeyHome = 36;
    static constexpr unsigned int kKeyLeft = 37;
    static constexpr unsigned int kKeyUp = 38;
    static constexpr unsigned int kKeyRight = 39;
    static constexpr unsigned int kKeyDown = 40;
    static constexpr unsigned int kKeyDelete = 46;

    // An editor opened at (x, y) (view pixels at the zoom; x is the centre
    // line of centred text) over one empty line of style 0; starts the
    // host's timer 3.  The host and the style table are not owned and may
    // be null (nothing is timed; nothing is measured or drawn).
    CTextEditor(int x, int y, double zoom, CScoreContextHost* host, const CETextStyleMgr* styles);
    // Stops the host's timer 3.
    virtual ~CTextEditor();
    CTextEditor(const CTextEditor&) = delete;
    CTextEditor& operator=(const CTextEditor&) = delete;

    // Caret steps over one character; past the line's ends they leave the
    // column for VerifyPosition to bring back.
    virtual void StepRight();
    virtual void StepLeft();
    // Brings the caret into the text onto a character boundary.
    virtual void VerifyPosition();
    // The column to keep after a vertical move: the same one.
    virtual int GetXPosForLineChange(int column, int oldLine, int newLine);
    // Deletes the character before the caret (or joins the line with the
    // one above); without keepSelection a selection is deleted instead.
    virtual void OnBackspace(bool keepSelection);
    // A drawer over a text for one drawing or measuring pass.
    virtual std::unique_ptr<CTextDataDrawer> CreateTextDataDrawer(CDC* dc, const CTextData* text,
                                                                  const CETextStyleMgr* styles, double zoom,
                                                                  bool centred);

    void SetStyle(int style) { m_text.SetStyle(style); }
    // The text to edit (at least one line is kept); nothing is selected;
    // the caret stays where it is until VerifyPosition.
    void SetText(const CTextData& text);
    const CTextData& GetText() const { return m_text; }
    bool IsModified() const { return m_bModified; }
    void SetModified(bool modified) { m_bModified = modified; }
    char GetSeparator() const { return m_cSeparator; }
    void SetSeparator(char separator) { m_cSeparator = separator; }
    const CRect& GetRect() const { return m_rect; }
    const CPoint& GetAnchor() const { return m_anchor; }
    int GetCaretColumn() const { return m_nCaretColumn; }
    int GetCaretLine() const { return m_nCaretLine; }

    // One key press; always true.  Shift extends (or starts) the selection
    // with a moving key; a moving key without Shift, and Backspace, Enter
    // and Delete with or without it, leave nothing selected.
    bool ProcessKey(unsigned int key, bool shift);
    // One typed byte (sign-extended or not); false when it is refused (a
    // control character unless admitControl, a value that is no byte, a
    // byte that breaks a UTF-8 sequence).  The byte that completes a
    // character inserts it, replacing the selection.
    bool ProcessChar(unsigned int character, bool admitControl);
    // False outside the rectangle; otherwise the caret goes to the
    // character under the point, and a new selection starts there when
    // startSelection (else the selection's moving end follows).
    bool OnClick(const CPoint& point, bool startSelection);
    // With the left button held (flag 1), OnClick(point, false).
    bool OnMouseMove(const CPoint& point, unsigned int flags);
    // Selection, text and (when showCaret, in the visible half of the
    // blinking) the caret; the rectangle is first fitted to the text.
    void Draw(CDC* dc, bool showCaret);
    bool IsCarretAtBegin() const;
    bool IsCarretAtEnd() const;

    // The selected text, lines joined by CR LF.
    CString GetSelectedText() const;
    // Nothing without a selection.
    void Copy();
    void Cut();
    // The clipboard's text in one insertion: line feeds break lines, other
    // control bytes and broken sequences are dropped; a text longer than
    // kMaxPasteBytes is cut at a character with a message.
    void Paste();

    void OnEnter();
    void OnDel();
    void OnLeft();
    void OnRight();
    void OnUp();
    void OnDown();
    void OnHome();
    void OnEnd();
    void OnPageUp();
    void OnPageDown();
    // Anchor and moving end at the caret; the moving end at the caret.
    void StartSelection();
    void SetSelection();
    bool HasSelection() const;
    // Deletes the selected text; caret and both ends stand at its start.
    void DeleteSelected();
    // The blinking starts again (caret visible) and timer 3 is restarted.
    void StartTimer();
    // The selection's ends, the earlier first.
    void GetSel(int& startColumn, int& startLine, int& endColumn, int& endLine) const;
    // The font of the text's style (style 0 for an index outside the
    // table); null without a style table.
    const tagLOGFONTA* GetLogFont() const;
    // Fits the rectangle to the text the drawer measures.
    void CorrectRectangle(CTextDataDrawer* drawer);
    // The caret alone (on the host's drawing context when dc is null).
    void DrawCarret(CDC* dc, bool show);

protected:
    // The time the blinking is counted against.
    virtual Clock::time_point Now() const { return Clock::now(); }

private:
    // GetSel with both ends inside the text, on character boundaries.
    void GetTextSel(int& startColumn, int& startLine, int& endColumn, int& endLine) const;
    // The column limited to 0 .. the line's length.
    int ClampedColumn(int column, int line) const;
    // After a vertical move: a column inside the line goes back to the
    // start of its character; one past the end is kept.
    void KeepCaretOnCharacter();
    void ClearSelection();
    // Inserts whole characters (no line breaks) at the caret.
    void InsertAtCaret(const std::string& bytes);
    // Puts the text of `lines` (at least one) in at the caret.
    void InsertLinesAtCaret(const std::vector<std::string>& lines);
    // Drops a partly typed character.
    void ForgetPendingBytes();
    void ShowPasteCut();

    Clock::time_point m_blinkStart;
    bool m_bModified = false;
    CPoint m_anchor;
    CRect m_rect;
    CTextData m_text;
    const CETextStyleMgr* m_pStyles;
    int m_nCaretColumn = 0;
    int m_nCaretLine = 0;
    int m_nSelAnchorColumn = 0;
    int m_nSelMovingColumn = 0;
    int m_nSelAnchorLine = 0;
    int m_nSelMovingLine = 0;
    double m_fZoom;
    CScoreContextHost* m_pHost;
    char m_cSeparator = 0;
    // The bytes of a character typed so far, and how many it needs.
    std::string m_pending;
    int m_nPendingLength = 0;
};

} // namespace qn
