#include "Dialogs/Transposition/ThumbKey.h"

#include "Dialogs/Transposition/TransposeDlg.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Drawing/OrlaneCodes.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

constexpr COLORREF kBlack = 0;
constexpr COLORREF kGrey = 0xC0C0C0;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr int kLineGap = 10;
constexpr int kFontHeight = 62;
constexpr int kButtonFace = 15;

// By clef 0 to 9: the glyph, its vertical offset and where the key starts.
struct ClefPicture
{
    char glyph;
    int offset;
    int keyStart;
};
constexpr ClefPicture kClefPictures[10] = {
    {'o', -8, 32},  {'o', -8, 32},  {'p', -28, 38}, {'q', -8, 36}, {'q', -18, 36},
    {'q', -28, 36}, {'o', -8, 32},  {'o', -8, 32},  {'p', -28, 38}, {'p', -28, 38},
};
// The octave dot of clefs 6 to 9, from the glyph's point.
constexpr int kOctaveDot[4][2] = {{2, -30}, {22, 28}, {2, -14}, {18, 23}};

const ClefPicture& PictureOf(int clef)
{
    return kClefPictures[clef >= 0 && clef < 10 ? clef : 0];
}

void Text(CDC& dc, int x, int y, char glyph)
{
    const char text[2] = {glyph, 0};
    dc.TextOut(x, y, text, 1);
}

} // namespace

void DrawStaff(CDC& dc, CRect& rect)
{
    dc.FillSolidRect(&rect, kWhite);
    rect.left += 2;
    rect.right -= 2;
    const int first = (rect.top + rect.bottom) / 2 - 2 * kLineGap;
    for (int i = 0; i < 5; ++i) {
        const int y = first + i * kLineGap;
        dc.MoveTo(rect.left, y);
        dc.LineTo(rect.right, y);
    }
    rect.top = first;
    rect.bottom = first + 5 * kLineGap;
}

void DrawClef(CDC& dc, tagPOINT point, int clef, int active)
{
    dc.SetTextColor(active != 0 ? kBlack : kGrey);
    const ClefPicture& picture = PictureOf(clef);
    const int x = point.x + 2;
    const int y = point.y + picture.offset - 23;
    Text(dc, x, y, picture.glyph);
    if (clef >= 6 && clef <= 9)
        Text(dc, point.x + kOctaveDot[clef - 6][0], y + kOctaveDot[clef - 6][1], '.');
}

void DrawKey(CDC& dc, tagPOINT point, int clef, int key, int active)
{
    dc.SetTextColor(active != 0 ? kBlack : kGrey);
    const int type = clef >= 1 && clef <= 9 ? clef : 1;
    const int* places = CClefChunk::GetKeyPitches(type, key < 0);
    if (places == nullptr)
        return;
    const int count = std::min(std::abs(key), 7);
    const int gap = key > 0 ? 12 : 10;
    for (int i = 0; i < count; ++i)
        Text(dc, point.x + PictureOf(clef).keyStart + i * gap, point.y - 63 + 5 * (0x8008 - places[i]),
             key > 0 ? 'r' : 't');
}

void CThumbKey::OnDraw(CDC* pDC)
{
    if (pDC == nullptr || m_pDialog == nullptr)
        return;
    CRect rect;
    GetClientRect(&rect);
    const EnumTransposeType type = m_pDialog->GetTransposeType();
    if (type == kTransposePitch) {
        pDC->FillSolidRect(&rect, GetSysColor(kButtonFace));
        return;
    }
    CFont font;
    if (font.CreateFont(kFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, kOrlaneFamily) == 0)
        return;
    CFont* before = pDC->SelectObject(&font);
    const int mode = pDC->SetBkMode(TRANSPARENT);
    DrawStaff(*pDC, rect);
    const tagPOINT corner{rect.left, rect.top};
    const bool clefActive = type == kTransposeClef;
    DrawClef(*pDC, corner, m_pDialog->GetClef(), clefActive ? 1 : 0);
    DrawKey(*pDC, corner, m_pDialog->GetClef(), m_pDialog->GetKey(), clefActive ? 0 : 1);
    pDC->SetBkMode(mode);
    pDC->SelectObject(before);
}

} // namespace qn
