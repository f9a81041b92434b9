// Draws a block of text lines (a free text or a rehearsal mark) in the font
// of its text style, scaled by the zoom, and answers the questions of text
// editing: line and block widths, the x of a caret, the caret under a point;
// it also draws the caret and the selection.
//
// Columns count bytes of the UTF-8 line, as the text editor does.  Line
// heights come from the style's character height (negative in the style):
// H = -lfHeight of the scaled font; line i lies between y + i * H and
// y + (i + 1) * H below the block's top y.  A line index past the last line
// reads the last line, a negative one the first; a block without lines reads
// every line as empty.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/GDI/LogFont.h"

#include <memory>

namespace qn {

class CDC;
class CETextStyleMgr;
class CTextData;
struct tagETextStyle;

class CTextDataDrawer
{
public:
    // `zoom` in percent.  A style index outside the table uses style 0; a
    // null table or text draws and measures nothing.  Without a drawing
    // context the drawer measures on a context of its own without a device.
    CTextDataDrawer(CDC* dc, const CTextData* text, const CETextStyleMgr* styles, double zoom, bool centred);
    virtual ~CTextDataDrawer();

    CTextDataDrawer(const CTextDataDrawer&) = delete;
    CTextDataDrawer& operator=(const CTextDataDrawer&) = delete;

    // Draws the block with its top at y; each line stands on its bottom edge.
    void Draw(int x, int y);
    virtual void DrawTextLine(int line, int x, int y);

    // The width of the first min(column, length) bytes of the line.
    virtual int GetXCarretPos(int line, int column) const;
    int GetLineWidth(int line) const;
    int GetLineWidthFast(int line) const;
    int GetTextWidth() const;
    int GetTextWidthFast() const;
    int GetTextHeight() const;
    // The line height H.
    int GetLineHeight() const { return m_nLineHeight; }
    // The caret under a point relative to the block's left edge and top:
    // the line is y / H unclamped; the column counts the bytes of the
    // characters wholly left of x on the (clamped) line (never inside a
    // character), -1 at or left of the left edge.
    virtual void GetCarretPosForPoint(int x, int y, int& column, int& line) const;

    void DrawCarret(int x, int y, int column, int line, bool show);
    void DrawSelection(CDC* dc, int x, int y, int startColumn, int startLine, int endColumn, int endLine) const;

    // The scaled font description.
    const tagLOGFONTA& GetLogFont() const { return m_logFont; }

private:
    // Selects the drawer's font for the outermost of nested uses.
    class FontUse
    {
    public:
        explicit FontUse(const CTextDataDrawer& drawer);
        ~FontUse();
        FontUse(const FontUse&) = delete;
        FontUse& operator=(const FontUse&) = delete;

    private:
        const CTextDataDrawer& m_drawer;
    };

    CString LineText(int line) const;
    int MeasureBytes(const CString& text, int bytes) const;
    void DrawRehearsalFrame(int x, int y);
    // One selection rectangle on `line` from column `from` to column `to`.
    void DrawSelectionLine(CDC* dc, int x, int y, int line, int from, int to) const;
    int SelectionTop(int y, int line) const;

    std::unique_ptr<CDC> m_pOwnDC;
    CDC* m_pDC;
    const CTextData* m_pText;
    const tagETextStyle* m_pStyle = nullptr;
    tagLOGFONTA m_logFont{};
    double m_fZoom;
    bool m_bCentred;
    int m_nLineHeight = 0;
    CFont m_font;
    mutable int m_nFontUsage = 0;
    mutable CFont* m_pReplacedFont = nullptr;
};

} // namespace qn
