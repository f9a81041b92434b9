// The score drawing context: symbols that span a stretch of a staff.
// Hairpins, the dashed extensions of crescendo, accelerando and octave
// lines with their texts, trills, long pedals, glissandi and tuplet
// brackets.  A symbol that crosses line breaks is drawn once per laid-out
// line: each call has the whole symbol's begin and end x and the clip range
// of the piece on the current line.  Every operation draws nothing without
// a device or a staff, takes back each pen it sets and removes its clip.
#include "Score/Drawing/ScoreDC.h"

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/GDI/Rgn.h"
#include "Score/Drawing/ArcDrawer.h"
#include "Score/Drawing/OrlaneFont.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace qn {

namespace {

// Gap between a crescendo word and its dashes (line distances), and the
// same for accelerando words; an octave sign's gap is 7/2 line distances.
constexpr int kCrescendoDashGap = 10;
constexpr int kAccelerandoDashGap = 5;
constexpr int kOctaveDashGapHalves = 7;
// A trill's wave starts this many line distances right of its sign.
constexpr int kTrillWaveGap = 2;
// A glissando's pen width (page units) and the clip's reach above and below
// its ends (pixels).
constexpr int kGlissandoWidth = 2;
constexpr int kGlissandoClipMargin = 10;
// The bar of a straight tuplet bracket (page units).
constexpr int kTupletBarWidth = 45;
// Round tuplet brackets on staves with a line distance below this are one
// pixel thick; from it on a fifth of the line distance.
constexpr int kThinTupletLineDistance = 10;
constexpr int kTupletCurveDivisor = 5;
// The tuplet clip reaches this many line distances past the bracket's
// ends, room for the hooks and the label.
constexpr int kTupletClipReach = 6;
// One line distance in extended pitch (two steps of 256).
constexpr int kLineDistanceEx = 512;
constexpr int kStepEx = 256;

// A pitch-ex moved up by `by`, saturating instead of wrapping.
int PitchExUp(int pitchEx, int by)
{
    return pitchEx <= INT_MAX - by ? pitchEx + by : INT_MAX;
}

// `count` line distances, saturating.
int Times(long long count, int lineDistance)
{
    return static_cast<int>(std::clamp(count * lineDistance, static_cast<long long>(INT_MIN),
                                       static_cast<long long>(INT_MAX)));
}

// The midpoint of two device coordinates without overflow.
int Middle(int a, int b)
{
    return static_cast<int>((static_cast<long long>(a) + b) / 2);
}

} // namespace

// ---------------------------------------------------------------------------
// Shared steps

bool CScoreDC::CanDrawOnStaff() const
{
    return m_pDC != nullptr && CurrentStaffInfo() != nullptr;
}

void CScoreDC::SelectDeviceClip(int left, int top, int right, int bottom)
{
    const CPoint origin = m_pDC->GetViewportOrg();
    CRgn clip;
    clip.CreateRectRgn(left + origin.x, top + origin.y, right + origin.x, bottom + origin.y);
    m_pDC->SelectClipRgn(&clip);
}

CScoreDC::DevicePen CScoreDC::GetDevicePen() const
{
    DevicePen pen;
    CPen* current = m_pDC != nullptr ? m_pDC->GetCurrentPen() : nullptr;
    if (current != nullptr) {
        tagLOGPEN log{};
        current->GetLogPen(&log);
        pen.style = static_cast<int>(log.lopnStyle);
        pen.width = log.lopnWidth.x;
        pen.colour = log.lopnColor;
    }
    return pen;
}

int CScoreDC::GetHookPitchEx(int pitchEx)
{
    return pitchEx <= kHookTurnPitchEx ? pitchEx + kStepEx : pitchEx - kStepEx;
}

bool CScoreDC::DrawTextLineDashes(int pitchEx, unsigned flags, bool dashes, int lineStart, int clipLeft,
                                  int clipRight, int lineEnd, int offset)
{
    if (dashes) {
        SetDefaultColor(flags | kStateHidden, -1, 0);
        DrawDashes(lineStart, clipLeft, clipRight, lineEnd, pitchEx, GetHookPitchEx(pitchEx), offset);
        RestoreColor(1);
    }
    // Only the line that holds the symbol's start shows its text.
    return lineStart == clipLeft;
}

// ---------------------------------------------------------------------------
// Hairpins and dashed extensions

void CScoreDC::DrawHarpin(int xStart, int clipLeft, int clipRight, int xEnd, bool closedAtStart, int upperPitchEx,
                          int lowerPitchEx)
{
    if (!CanDrawOnStaff())
        return;
    const int r = std::max(1, Zoomed(kThinLineWidth));
    const int y1 = GetScaledPosForPitchEx(upperPitchEx);
    const int y2 = GetScaledPosForPitchEx(lowerPitchEx);
    const auto [low, high] = std::minmax(y1, y2);
    SelectDeviceClip(DeviceX(clipLeft), low - r - 1, DeviceX(clipRight), high + r + 1);
    const DevicePen pen = GetDevicePen();
    SetPen(pen.colour, r, pen.style);
    const int m = Middle(y1, y2);
    const int opposite = static_cast<int>(2LL * m - y1);
    const int xb = DeviceX(xStart);
    const int xe = DeviceX(xEnd);
    const int closed = closedAtStart ? xb : xe;
    const int open = closedAtStart ? xe : xb;
    m_pDC->MoveTo(open, opposite);
    m_pDC->LineTo(closed, m);
    m_pDC->LineTo(open, y1);
    RestorePen(1);
    m_pDC->SelectClipRgn(nullptr);
}

void CScoreDC::DrawDashes(int xStart, int clipLeft, int clipRight, int xEnd, int linePitchEx, int hookPitchEx,
                          int startOffset)
{
    if (!CanDrawOnStaff())
        return;
    const long long start = static_cast<long long>(DeviceX(xStart)) + startOffset;
    const int xe = DeviceX(xEnd);
    // A start right of the end draws nothing, not even the hook.
    if (start >= xe)
        return;
    const int xs = static_cast<int>(start);
    const int yl = GetScaledPosForPitchEx(linePitchEx);
    const int yh = GetScaledPosForPitchEx(hookPitchEx);
    const int reach = static_cast<int>(std::min<long long>(std::llabs(static_cast<long long>(yh) - yl), INT_MAX / 4));
    SelectDeviceClip(DeviceX(clipLeft), yl - reach - 1, DeviceX(clipRight) + 1, yh + reach + 1);
    const DevicePen pen = GetDevicePen();
    SetPen(pen.colour, pen.width, PS_DASH);
    m_pDC->MoveTo(xs, yl);
    m_pDC->LineTo(xe, yl);
    SetPen(pen.colour, pen.width, PS_SOLID);
    m_pDC->LineTo(xe, yh);
    RestorePen(2);
    m_pDC->SelectClipRgn(nullptr);
}

// ---------------------------------------------------------------------------
// Crescendo and accelerando words with their extension

void CScoreDC::DrawCresc(int x, int pitchEx, bool crescendo, unsigned flags, bool dashes, int lineStart,
                         int clipLeft, int clipRight, int lineEnd)
{
    if (!CanDrawOnStaff())
        return;
    const int l = GetScaledLineDistance();
    if (DrawTextLineDashes(pitchEx, flags, dashes, lineStart, clipLeft, clipRight, lineEnd, kCrescendoDashGap * l))
        UseFont().DrawCrescendoSymbol(DeviceX(x), GetScaledPosForPitchEx(pitchEx), crescendo);
}

void CScoreDC::DrawCrescUncommon(int x, int pitchEx, const CString& text, unsigned flags, bool dashes, int lineStart,
                                 int clipLeft, int clipRight, int lineEnd)
{
    if (!CanDrawOnStaff())
        return;
    const int offset = Times(text.GetLength(), GetScaledLineDistance());
    if (DrawTextLineDashes(pitchEx, flags, dashes, lineStart, clipLeft, clipRight, lineEnd, offset))
        UseFont().DrawDynaSymbolUncommon(DeviceX(x), GetScaledPosForPitchEx(pitchEx), text);
}

void CScoreDC::DrawAccelerando(int x, int pitchEx, int subType, unsigned flags, bool dashes, int lineStart,
                               int clipLeft, int clipRight, int lineEnd)
{
    if (!CanDrawOnStaff())
        return;
    const int l = GetScaledLineDistance();
    if (DrawTextLineDashes(pitchEx, flags, dashes, lineStart, clipLeft, clipRight, lineEnd, kAccelerandoDashGap * l))
        UseFont().DrawAccelerandoSymbol(DeviceX(x), GetScaledPosForPitchEx(pitchEx), subType);
}

void CScoreDC::DrawAccelerandoUncommon(int x, int pitchEx, const CString& text, unsigned flags, bool dashes,
                                       int lineStart, int clipLeft, int clipRight, int lineEnd)
{
    if (!CanDrawOnStaff())
        return;
    const int offset = Times(text.GetLength(), GetScaledLineDistance());
    if (DrawTextLineDashes(pitchEx, flags, dashes, lineStart, clipLeft, clipRight, lineEnd, offset))
        UseFont().DrawTempoSymbolUncommon(DeviceX(x), GetScaledPosForPitchEx(pitchEx), text);
}

// ---------------------------------------------------------------------------
// Octave lines and trills

void CScoreDC::DrawAll8(bool first, int lineStart, int left, int right, int lineEnd, bool alta, int pitchEx)
{
    if (!CanDrawOnStaff())
        return;
    COrlaneFont& font = UseFont();
    if (first)
        font.DrawAll8Symbol(DeviceX(lineStart), GetScaledPosForPitchEx(pitchEx), alta);
    DrawDashes(lineStart, left, right, lineEnd, pitchEx, GetHookPitchEx(pitchEx),
               kOctaveDashGapHalves * GetScaledLineDistance() / 2);
}

void CScoreDC::DrawTrill(bool first, int xStart, int clipLeft, int clipRight, int xEnd, int pitchEx, int accidental)
{
    if (!CanDrawOnStaff())
        return;
    COrlaneFont& font = UseFont();
    const int l = GetScaledLineDistance();
    const int xs = DeviceX(xStart);
    const int y = GetScaledPosForPitchEx(pitchEx);
    if (first)
        font.DrawTrillSymbol(xs, y, accidental);
    const long long wave = static_cast<long long>(xs) + kTrillWaveGap * l;
    const int xe = DeviceX(xEnd);
    // A trill shorter than the sign's room shows only the sign.
    if (wave >= xe)
        return;
    const int w = static_cast<int>(wave);
    SelectDeviceClip(DeviceX(clipLeft), y - l, DeviceX(clipRight), y + l);
    font.DrawTrillWave(w, y, xe - w);
    m_pDC->SelectClipRgn(nullptr);
}

// ---------------------------------------------------------------------------
// Long pedals

void CScoreDC::DrawLongPedalN(int xStart, int clipLeft, int clipRight, int xEnd, int basePitchEx, int topPitchEx)
{
    DrawPedalLine(xStart, clipLeft, clipRight, xEnd, basePitchEx, topPitchEx, nullptr, 0, false);
}

void CScoreDC::DrawLongPedalMultiV(int xStart, int clipLeft, int clipRight, int xEnd, int basePitchEx,
                                   int topPitchEx, const int* notches, int count)
{
    DrawPedalLine(xStart, clipLeft, clipRight, xEnd, basePitchEx, topPitchEx, notches, count, true);
}

void CScoreDC::DrawPedalLine(int xStart, int clipLeft, int clipRight, int xEnd, int basePitchEx, int topPitchEx,
                             const int* notches, int count, bool notched)
{
    if (!CanDrawOnStaff())
        return;
    const int ya = GetScaledPosForPitchEx(basePitchEx);
    const int yb = GetScaledPosForPitchEx(topPitchEx);
    const auto [low, high] = std::minmax(ya, yb);
    SelectDeviceClip(DeviceX(clipLeft) - 1, low - 1, DeviceX(clipRight) + 1, high + 1);
    const int xb = DeviceX(xStart);
    const int xe = DeviceX(xEnd);
    m_pDC->MoveTo(xb, yb);
    m_pDC->LineTo(xb, ya);
    if (!notched) {
        m_pDC->LineTo(xe, yb);
        m_pDC->LineTo(xe, ya);
    } else {
        const int l = GetScaledLineDistance();
        const int notchY = Middle(ya, yb);
        for (int i = 0; notches != nullptr && i < count; ++i) {
            const int xn = DeviceX(clipLeft + notches[i]);
            m_pDC->LineTo(xn - l, ya);
            m_pDC->LineTo(xn, notchY);
            m_pDC->LineTo(xn + l, ya);
        }
        m_pDC->LineTo(xe, ya);
        m_pDC->LineTo(xe, yb);
    }
    m_pDC->SelectClipRgn(nullptr);
}

// ---------------------------------------------------------------------------
// Glissandi and tuplet brackets

void CScoreDC::DrawGlissando(int x1, int pitchEx1, int x2, int pitchEx2, int left, int right)
{
    if (!CanDrawOnStaff())
        return;
    const int y1 = GetScaledPosForPitchEx(pitchEx1);
    const int y2 = GetScaledPosForPitchEx(pitchEx2);
    const auto [low, high] = std::minmax(y1, y2);
    SelectDeviceClip(DeviceX(left), low - kGlissandoClipMargin, DeviceX(right), high + kGlissandoClipMargin);
    SetPen(m_pDC->GetTextColor(), Zoomed(kGlissandoWidth), PS_SOLID);
    m_pDC->MoveTo(DeviceX(x1), y1);
    m_pDC->LineTo(DeviceX(x2), y2);
    RestorePen(1);
    m_pDC->SelectClipRgn(nullptr);
}

void CScoreDC::DrawTuplet(int xStart, int leftPitchEx, int clipLeft, int clipRight, int xEnd, int rightPitchEx,
                          const CString& text, int angle, bool tablature, int inside)
{
    if (!CanDrawOnStaff())
        return;
    const int l = GetScaledLineDistance();
    const int xb = DeviceX(xStart);
    const int xe = DeviceX(xEnd);
    const int y1 = GetScaledPosForPitchEx(leftPitchEx);
    const int y2 = GetScaledPosForPitchEx(rightPitchEx);
    int p = y1 - GetScaledPosForPitchEx(PitchExUp(leftPitchEx, kLineDistanceEx));
    if (tablature)
        p /= 2;
    const bool above = leftPitchEx >= kHookTurnPitchEx;
    const int g = Zoomed(kTupletBarWidth);

    const auto [low, high] = std::minmax(y1, y2);
    const int reach = kTupletClipReach * l + std::abs(p) + std::abs(g);
    SelectDeviceClip(DeviceX(clipLeft), low - reach, DeviceX(clipRight), high + reach);
    if (angle == 0 || angle == 1) {
        const int u = above ? p : -p;
        const tagPOINT bracket[] = {{xb, y1 + u}, {xb, y1},         {xe, y2},         {xe, y2 + u},
                                    {xe - g, y2 + u}, {xe - g, y2 + g}, {xb + g, y1 + g}, {xb + g, y1 + u}};
        m_pDC->Polygon(bracket, 8);
    } else if (angle == 2) {
        const int quarter = static_cast<int>((static_cast<long long>(xe) - xb) / 4);
        const int j = above ? -l : l;
        const CPoint curve[4] = {CPoint(xb, y1), CPoint(xb + quarter, y1 + j), CPoint(xe - quarter, y2 + j),
                                 CPoint(xe, y2)};
        CArcDrawer::Draw(m_pDC, curve, l < kThinTupletLineDistance ? 1 : l / kTupletCurveDivisor, true);
    }

    if (!text.IsEmpty()) {
        const bool flipped = inside != 0;
        const bool labelAbove = above != flipped;
        const int k = angle == 2 && !(flipped && labelAbove) ? l : l / 2;
        COrlaneFont& font = UseFont(tablature ? l / 2 : l);
        const int x = Middle(xb, xe);
        const int m = Middle(y1, y2);
        if (labelAbove)
            font.DrawCenteredText(x, m - k, COrlaneFont::kTupletSlot, text);
        else
            font.DrawTopCenteredText(x, m + k, COrlaneFont::kTupletSlot, text);
    }
    m_pDC->SelectClipRgn(nullptr);
}

} // namespace qn
