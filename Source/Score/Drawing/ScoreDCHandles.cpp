// The drawing context's editing aids: the strokes of the controller lanes,
// edit handles and the dotted line between paired handles, the
// staff-property marker, the outline of a hit rectangle, guide lines and
// the line that joins the notes of a voice across staves.  Each operation
// that sets a pen or brush takes it back before it returns, and none draws
// without a device.
#include "Score/Drawing/ScoreDC.h"

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Score/Drawing/OrlaneFont.h"
#include "Score/Pagging/StaffRect.h"

#include <cstdlib>

namespace qn {

namespace {

constexpr unsigned kVelocityStrokeColour = 0x00AA00;
constexpr unsigned kTempoLevelColour = 0x0080FF;
constexpr unsigned kHandleFrameColour = 0x555555;
constexpr unsigned kRectOutlineColour = 0xFF0000;
constexpr unsigned kGuideColour = 0x00FF00;
constexpr int kLaneStrokeWidth = 3;
// The velocity lane's strokes end on this staff pitch of the current staff.
constexpr int kVelocityBasePitch = 0x7FF9;
// Lane labels are written in this text slot of the music font.
constexpr int kLaneLabelSlot = 4;

// One straight stroke with a pen of its own, taken back after it.
void Stroke(CScoreDC& dc, CDC& device, unsigned colour, int width, int style, const CPoint& from, const CPoint& to)
{
    dc.SetPen(colour, width, style);
    device.MoveTo(from.x, from.y);
    device.LineTo(to.x, to.y);
    dc.RestorePen(1);
}

} // namespace

void CScoreDC::DrawVLineForGrctController(int x, int pitchEx)
{
    if (m_pDC == nullptr)
        return;
    const int xd = DeviceX(x);
    Stroke(*this, *m_pDC, kVelocityStrokeColour, kLaneStrokeWidth, PS_SOLID,
           CPoint(xd, GetScaledPosForPitchEx(pitchEx)), CPoint(xd, GetScaledPosForPitch(kVelocityBasePitch)));
}

void CScoreDC::DrawVLineForGrctController(int x, int pitchExFrom, int pitchExTo, unsigned colour)
{
    if (m_pDC == nullptr)
        return;
    const int xd = DeviceX(x);
    Stroke(*this, *m_pDC, colour, kLaneStrokeWidth, PS_SOLID, CPoint(xd, GetScaledPosForPitchEx(pitchExFrom)),
           CPoint(xd, GetScaledPosForPitchEx(pitchExTo)));
}

void CScoreDC::DrawHLineForGrctController(int xFrom, int xTo, int pitchEx)
{
    if (m_pDC == nullptr)
        return;
    const int y = GetScaledPosForPitchEx(pitchEx);
    Stroke(*this, *m_pDC, kTempoLevelColour, kLaneStrokeWidth, PS_SOLID, CPoint(DeviceX(xFrom), y),
           CPoint(DeviceX(xTo), y));
}

void CScoreDC::DrawText(int x, int pitchEx, const CString& text)
{
    if (m_pDC == nullptr)
        return;
    UseFont().DrawCenteredText(DeviceX(x), GetScaledPosForPitchEx(pitchEx), kLaneLabelSlot, text);
}

void CScoreDC::DrawEditShapePoint(CEditShapePoint* handle)
{
    if (handle == nullptr)
        return;
    // The hit tests read the position even where nothing is painted.
    const int x = DeviceX(handle->m_nX);
    const int y = GetScaledPosForPitchEx(handle->m_nPitchEx);
    handle->m_nDeviceX = x;
    handle->m_nDeviceY = y;
    if (m_pDC == nullptr)
        return;
    SetPen(kHandleFrameColour, 0, PS_SOLID);
    SetBrush(m_colours[kColourHighlighted]);
    m_pDC->Rectangle(x - 2, y - 2, x + 3, y + 3);
    RestoreBrush(1);
    RestorePen(1);
}

void CScoreDC::DrawEditShapePointConnection(CEditShapePoint* handle)
{
    if (m_pDC == nullptr || handle == nullptr)
        return;
    const CEditShapePoint* pair = handle->GetPair();
    if (pair == nullptr)
        return;
    Stroke(*this, *m_pDC, m_colours[kColourHighlighted], 0, PS_DOT,
           CPoint(DeviceX(handle->m_nX), GetScaledPosForPitchEx(handle->m_nPitchEx)),
           CPoint(DeviceX(pair->m_nX), GetScaledPosForPitchEx(pair->m_nPitchEx)));
}

CRect CScoreDC::DrawStaffPropRect(int x, int y)
{
    if (m_pDC == nullptr)
        return CRect(0, 0, 0, 0);
    const CDCStaffInfo* staff = CurrentStaffInfo();
    const int xm = DeviceX(x);
    const int ym = (staff != nullptr ? staff->m_nTop : 0) + Zoomed(y);
    SetBrush(m_colours[kColourHighlighted]);
    SetPen(m_colours[kColourDefault], 0, PS_SOLID);
    const tagPOINT triangle[] = {{xm - 10, ym - 7}, {xm - 3, ym}, {xm - 10, ym + 7}};
    m_pDC->Polygon(triangle, 3);
    RestorePen(1);
    RestoreBrush(1);
    return CRect(xm - 10, ym - 7, xm - 3, ym + 7);
}

void CScoreDC::DrawRect(const CStaffRect& rect)
{
    if (m_pDC == nullptr)
        return;
    SetPen(kRectOutlineColour, 0, PS_SOLID);
    const int xl = DeviceX(rect.m_nLeft);
    const int xr = DeviceX(rect.m_nRight);
    const int yt = GetScaledPosForPitchEx(rect.m_nTop);
    const int yb = GetScaledPosForPitchEx(rect.m_nBottom);
    m_pDC->MoveTo(xl, yt);
    m_pDC->LineTo(xl, yb);
    m_pDC->LineTo(xr, yb);
    m_pDC->LineTo(xr, yt);
    m_pDC->LineTo(xl, yt);
    const int anchor = DeviceX(rect.m_nAnchorX);
    m_pDC->MoveTo(anchor, static_cast<int>((yb + 3LL * yt) / 4));
    m_pDC->LineTo(anchor, static_cast<int>((yt + 3LL * yb) / 4));
    RestorePen(1);
}

void CScoreDC::DrawVLine(int x, int pitchExFrom, int pitchExTo)
{
    if (m_pDC == nullptr)
        return;
    const int xd = DeviceX(x);
    Stroke(*this, *m_pDC, kGuideColour, 0, PS_SOLID, CPoint(xd, GetScaledPosForPitchEx(pitchExFrom)),
           CPoint(xd, GetScaledPosForPitchEx(pitchExTo)));
}

void CScoreDC::DrawDotedLine(int x1, int y1, int x2, int y2, int step)
{
    if (m_pDC == nullptr || (x1 == x2 && y1 == y2))
        return;
    // A dash is at least a pixel long, so the walk always moves on.
    const long long dash = step > 0 ? step : 1;
    const long long dx = static_cast<long long>(x2) - x1;
    const long long dy = static_cast<long long>(y2) - y1;
    const bool horizontal = std::llabs(dx) > std::llabs(dy);
    const long long length = horizontal ? std::llabs(dx) : std::llabs(dy);
    // The point `along` pixels from the first one on the longer axis; the
    // other coordinate follows the line, truncated toward zero.
    const auto at = [&](long long along) {
        const long long minor = (horizontal ? dy : dx) * along / length;
        const long long major = horizontal ? (dx < 0 ? -along : along) : (dy < 0 ? -along : along);
        const long long x = x1 + (horizontal ? major : minor);
        const long long y = y1 + (horizontal ? minor : major);
        return CPoint(static_cast<int>(x), static_cast<int>(y));
    };
    for (long long start = 0; start <= length; start += 2 * dash) {
        const CPoint from = at(start);
        const CPoint to = at(start + dash);
        m_pDC->MoveTo(from.x, from.y);
        m_pDC->LineTo(to.x, to.y);
    }
}

void CScoreDC::DrawCrossStaffVoicingLine(int xFrom, int pitchExFrom, int xTo, int pitchExTo, int style, int voice,
                                         unsigned flags)
{
    if (m_pDC == nullptr)
        return;
    SetPen(GetDefaultColor(voice, flags, 0), m_nLineThickness, PS_SOLID);
    const int h = GetScaledLineDistance() / 2;
    const int xa = DeviceX(xFrom) + h;
    const int xb = DeviceX(xTo) - h;
    const int ya = GetScaledPosForPitchEx(pitchExFrom);
    const int yb = GetScaledPosForPitchEx(pitchExTo);
    if (style != 0) {
        DrawDotedLine(xa, ya, xb, yb, h);
    } else {
        m_pDC->MoveTo(xa, ya);
        m_pDC->LineTo(xb, yb);
    }
    RestorePen(1);
}

} // namespace qn
