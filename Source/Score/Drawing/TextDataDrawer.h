// Lays a text out in its style for measuring and drawing.  So far the least
// of it: fixed sizes, kLineHeight page units per line and kCharacterWidth
// per character of the longest line (UTF-8 characters), both scaled by the
// zoom; fonts are not measured yet.
#pragma once

namespace qn {

class CDC;
class CETextStyleMgr;
class CTextData;

class CTextDataDrawer
{
public:
    static constexpr int kLineHeight = 400;
    static constexpr int kCharacterWidth = 200;

    // `zoom` in percent; the flag asks for the editor's caret layout (not
    // used yet).  The text and the table stay the caller's.
    CTextDataDrawer(CDC* dc, const CTextData* text, const CETextStyleMgr* styles, double zoom, bool editing);

    int GetTextHeight() const;
    int GetTextWidthFast() const;

private:
    const CTextData* m_pText;
    double m_fZoom;
};

} // namespace qn
