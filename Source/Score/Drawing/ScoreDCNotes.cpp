// The score drawing context: noteheads, accidentals, stems with flags and
// tremolo strokes, the marks of a stem, dots, rests, beams and the
// tablature forms of notes, rests and rhythm signs.
#include "Score/Drawing/ScoreDC.h"

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/GDI/Rgn.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/IntRange.h"
#include "Score/Drawing/OrlaneFont.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

constexpr int kHalfValue = kHalf;
constexpr int kEighthValue = kEighth;

// Kinds of the music font's articulation signs.
enum SignKind : int
{
    kSignStaccato = 0,
    kSignTenuto = 1,
    kSignAccent = 2,
    kSignStrongAccent = 3,
    kSignInvertedMordent = 4,
    kSignMordent = 5,
    kSignDownBow = 6,
    kSignUpBow = 7,
    kSignTurn = 8,
    kSignFermata = 9,
};

// Bowing bytes: down- and up-bow above, down- and up-bow below.
constexpr int kDownBowAbove = 255;
constexpr int kUpBowAbove = 254;
constexpr int kDownBowBelow = 1;
constexpr int kUpBowBelow = 2;
// The music font's dynamics symbols of the sforzando byte's 1 and 2.
constexpr int kDynamicsSf = 11;
constexpr int kDynamicsSfz = 12;
// Ornaments never come closer to a five-line staff than these pitches
// (with the current-staff selector).
constexpr int kOrnamentLowestAbove = 0x8800B;
constexpr int kOrnamentHighestBelow = 0x87FFD;
// Byte 13 of a stem's marks is drawn above an ornament sign (the upper
// auxiliary note), byte 14 below it.
constexpr auto kUpperOrnamentAccidental = CStemArticulation::kLowerAccidental;
constexpr auto kLowerOrnamentAccidental = CStemArticulation::kUpperAccidental;

// Beam bands in pitch-ex units: thickness and spacing, normal and small.
constexpr int kBeamThickness = 187;
constexpr int kSmallBeamThickness = 93;
constexpr int kBeamSpacing = 375;
constexpr int kSmallBeamSpacing = 187;

// The colour of the frame around a tablature fret being typed.
constexpr unsigned kTabFrameColour = 0x0000AA;

// A tablature number or text drawn over its string line: first its mask
// in the page colour, which blanks the line behind it, then itself in the
// caller's colour.  `draw` takes the mask width (0 for the sign itself).
template <typename Draw>
void DrawOverStringLine(CScoreDC& dc, Draw draw)
{
    dc.SetDefaultColor(CScoreDC::kStateErase, -1, 0);
    draw(dc.Zoomed(CScoreDC::kThinLineWidth) + 1);
    dc.RestoreColor(1);
    draw(0);
}

} // namespace

// ---------------------------------------------------------------------------
// Noteheads and accidentals

void CScoreDC::DrawNotehead(int x, int pitch, int value, bool left, int shape)
{
    if (m_pDC == nullptr)
        return;
    const int xd = DeviceX(x);
    const int y = GetScaledPosForPitch(pitch);
    const int t = m_nLineThickness;
    COrlaneFont& font = UseFont();
    // A head left of its stem is drawn right-aligned to the stem.
    if (value < kHalfValue)
        font.DrawWholeNote(xd + t - t / 2, y, value, left);
    else
        font.DrawNoteHead(xd - t / 2, y, shape, left, value == kHalfValue, t);
}

void CScoreDC::DrwaNoteheadGrace(int x, int pitch, bool left)
{
    if (m_pDC == nullptr)
        return;
    const int xd = DeviceX(x);
    const int y = GetScaledPosForPitch(pitch);
    UseFont().DrawGraceNoteHead(xd - m_nLineThickness / 2, y, left, m_nLineThickness);
}

void CScoreDC::DrawSimpleNotehead(int x, int pitch)
{
    if (m_pDC == nullptr)
        return;
    const int h = GetScaledPosForPitch(pitch + 1);
    const int u = GetScaledPosForPitch(pitch - 1);
    const int v = std::abs(h - u);
    const int r = static_cast<int>(v / 2.5);
    const int cx = DeviceX(x) - GetScaledLineDistance() / 2;
    const int cy = (h + u) / 2;
    const int odd = v % 2 != 0 ? 1 : 0;
    m_pDC->Ellipse(cx - r, cy - r, cx + r + odd + 1, cy + r + odd + 1);
}

void CScoreDC::DrawAccidental(int x, int pitch, int accidental)
{
    if (m_pDC == nullptr)
        return;
    const int xd = DeviceX(x);
    const int y = GetScaledPosForPitch(pitch);
    UseFont().DrawAccidental(xd, y, accidental, true);
}

void CScoreDC::DrawAccidentalGrace(int x, int pitch, int accidental)
{
    if (m_pDC == nullptr)
        return;
    const int xd = DeviceX(x);
    const int y = GetScaledPosForPitch(pitch);
    UseFont().DrawGraceAccidental(xd, y, accidental, true);
}

// ---------------------------------------------------------------------------
// Stems, marks and dots

void CScoreDC::DrawStem(int x, int value, int lowestPitch, int highestPitch, int height, int graceType,
                        int tremoloStrokes, bool /*beamed*/)
{
    if (m_pDC == nullptr)
        return;
    const bool up = height > 0;
    // The pitch words and the length come from the file: the stem's end is
    // held within the range, as the layout holds the stem's rectangle.
    const long long endEx = static_cast<long long>(up ? highestPitch : lowestPitch) * 256 + height;
    const int end = GetScaledPosForPitchEx(ClampToInt(endEx));
    const int other = GetScaledPosForPitch(up ? lowestPitch : highestPitch);
    const int t = m_nLineThickness;
    const int xs = DeviceX(x) - t / 2;
    if (value >= kHalfValue)
        m_pDC->Rectangle(xs, end, xs + t, other);

    COrlaneFont& font = UseFont();
    if (value >= kEighthValue) {
        const int flags = value - 4;
        if (graceType == kGraceAcciaccatura) {
            font.DrawGraceAcciaccaturaFlag(xs, end, flags, height < 0);
            return;
        }
        if (graceType == kGraceAppoggiatura) {
            font.DrawGraceAppoggiaturaFlag(xs, end, flags, height < 0);
            return;
        }
        font.DrawNoteFlag(xs, end, flags, height < 0);
    }
    if (graceType == 0 && tremoloStrokes != 0) {
        const int distance = GetScaledLineDistance();
        font.DrawTremolo(xs, up ? end + distance : end - distance, tremoloStrokes, height <= 0);
    }
}

void CScoreDC::DrawStemArticulation(int x, int top, int bottom, const CStemArticulation& articulation, int fermata)
{
    if (m_pDC == nullptr)
        return;
    COrlaneFont& font = UseFont();
    const int xd = DeviceX(x);
    int b = top;     // next free place above the chord
    int c = bottom;  // next free place below it
    const auto sign = [&](int kind, int pitch, bool above) {
        font.DrawArticulationSign(xd, GetScaledPosForPitch(pitch), kind, above);
    };
    const auto ornamentAccidental = [&](int code, int pitch) {
        font.DrawGraceAccidental(xd, GetScaledPosForPitch(pitch), code, false);
    };
    const auto placement = [&](CStemArticulation::Field field) { return articulation.GetPlacement(field); };
    const int upper = articulation.GetByte(kUpperOrnamentAccidental);
    const int lower = articulation.GetByte(kLowerOrnamentAccidental);

    // Tenuto, staccato, accent and strong accent.
    const struct
    {
        CStemArticulation::Field field;
        int kind;
        int belowShift;
        int belowStep;
    } simple[] = {
        {CStemArticulation::kTenuto, kSignTenuto, 0, 2},
        {CStemArticulation::kStaccato, kSignStaccato, 0, 2},
        {CStemArticulation::kAccent, kSignAccent, 1, 3},
        {CStemArticulation::kSoftAccent, kSignStrongAccent, 1, 3},
    };
    for (const auto& mark : simple) {
        const int side = placement(mark.field);
        if (side < 0) {
            sign(mark.kind, b, true);
            b += 2;
        } else if (side > 0) {
            sign(mark.kind, c - mark.belowShift, false);
            c -= mark.belowStep;
        }
    }

    // Mordent.
    if (const int side = placement(CStemArticulation::kMordent); side < 0) {
        b = std::max(b, kOrnamentLowestAbove);
        sign(kSignMordent, b, true);
        if (upper != 0) {
            ornamentAccidental(upper, b + 3);
            b += 5;
        } else {
            b += 2;
        }
    } else if (side > 0) {
        c = std::min(c, kOrnamentHighestBelow);
        if (upper != 0) {
            ornamentAccidental(upper, c);
            c -= 2;
        }
        sign(kSignMordent, c - 1, false);
        c -= 3;
    }

    // Inverted mordent.
    if (const int side = placement(CStemArticulation::kInvertedMordent); side < 0) {
        b = std::max(b, kOrnamentLowestAbove);
        if (lower != 0) {
            ornamentAccidental(lower, b);
            b += 2;
        }
        sign(kSignInvertedMordent, b, true);
        b += 2;
    } else if (side > 0) {
        c = std::min(c, kOrnamentHighestBelow);
        sign(kSignInvertedMordent, c - 1, false);
        c -= 3;
        if (lower != 0) {
            ornamentAccidental(lower, c);
            c -= 2;
        }
    }

    // Turn.
    if (const int side = placement(CStemArticulation::kTurn); side < 0) {
        if (lower != 0) {
            ornamentAccidental(lower, b);
            b += 2;
        }
        sign(kSignTurn, b, true);
        if (upper != 0) {
            ornamentAccidental(upper, b + 3);
            b += 5;
        } else {
            b += 3;
        }
    } else if (side > 0) {
        if (upper != 0) {
            ornamentAccidental(upper, c);
            c -= 2;
        }
        sign(kSignTurn, c - 1, false);
        if (lower != 0) {
            ornamentAccidental(lower, c - 3);
            c -= 5;
        } else {
            c -= 3;
        }
    }

    // Bowing.
    switch (articulation.GetByte(CStemArticulation::kBowing)) {
    case kDownBowAbove:
        sign(kSignDownBow, b, true);
        b += 2;
        break;
    case kUpBowAbove:
        sign(kSignUpBow, b, true);
        b += 2;
        break;
    case kDownBowBelow:
        sign(kSignDownBow, c, false);
        c -= 2;
        break;
    case kUpBowBelow:
        sign(kSignUpBow, c, false);
        c -= 2;
        break;
    default:
        break;
    }

    // Fermata: upright above with bit 7, else below.
    if ((fermata & 0x80) != 0) {
        sign(kSignFermata, b, true);
    } else if (fermata != 0) {
        sign(kSignFermata, c - 2, false);
        c -= 4;
    }

    // Sforzando, below.
    const int sforzando = articulation.GetByte(CStemArticulation::kSforzato);
    if (sforzando == 1)
        font.DrawDynaSymbol(xd, GetScaledPosForPitch(c - 2), kDynamicsSf);
    else if (sforzando == 2)
        font.DrawDynaSymbol(xd, GetScaledPosForPitch(c - 2), kDynamicsSfz);
}

void CScoreDC::DrawStemDots(int x, int dots, int count, const int* positions)
{
    if (m_pDC == nullptr || dots <= 0 || count <= 0 || positions == nullptr)
        return;
    COrlaneFont& font = UseFont();
    const int xd = DeviceX(x);
    const int distance = GetScaledLineDistance();
    for (int i = 0; i < count; ++i) {
        const int y = GetScaledPosForPitch(positions[i]);
        for (int j = 0; j < dots; ++j)
            font.DrawDot(xd + (3 * j * distance) / 4, y);
    }
}

// ---------------------------------------------------------------------------
// Rests

void CScoreDC::DrawRest(int x, int value, int pitch)
{
    if (m_pDC == nullptr)
        return;
    const int xd = DeviceX(x);
    const int y = GetScaledPosForPitch(pitch);
    UseFont().DrawRest(xd, y, value);
}

void CScoreDC::DrawMultiMeasureRest(int x, int count)
{
    if (m_pDC == nullptr)
        return;
    COrlaneFont& font = UseFont();
    const int xd = DeviceX(x);
    font.DrawMultiMeasureRestSymbol(xd, GetScaledPosForPitch(0x8004));
    CString text;
    text.Format("%i", count);
    font.DrawCenteredText(xd, GetScaledPosForPitch(0x8009), COrlaneFont::kMultiRestNumberSlot, text);
}

// ---------------------------------------------------------------------------
// Beams and two-note tremolos

void CScoreDC::DrawBeamLine(int length, int rise, int x, int clipFrom, int clipTo, int startPitchEx, bool small,
                            bool narrowed)
{
    if (m_pDC == nullptr || length <= 0 || clipFrom >= clipTo)
        return;
    int h = small ? kSmallBeamThickness : kBeamThickness;
    if (narrowed)
        h >>= 1;
    const int xl = DeviceX(x);
    const int xr = DeviceX(x + length);
    const int yA = GetScaledPosForPitchEx(startPitchEx);
    const int yB = GetScaledPosForPitchEx(startPitchEx + rise);
    int yC = GetScaledPosForPitchEx(startPitchEx - h);
    int yD = GetScaledPosForPitchEx(startPitchEx + rise - h);
    // The thinner end gets a pixel more.
    if (yC - yA < yD - yB)
        ++yC;
    else if (yD - yB < yC - yA)
        ++yD;

    int left = DeviceX(clipFrom);
    int right = DeviceX(clipTo);
    if (narrowed) {
        const int inset = GetScaledLineDistance() / 2;
        left += inset;
        right -= inset;
    }
    const CPoint origin = m_pDC->GetViewportOrg();
    const int top = std::min({yA, yB, yC, yD}) - 1;
    const int bottom = std::max({yA, yB, yC, yD}) + 1;
    CRgn clip;
    clip.CreateRectRgn(left + origin.x, top + origin.y, right + origin.x, bottom + origin.y);
    m_pDC->SelectClipRgn(&clip);
    const tagPOINT points[4] = {{xl, yA}, {xr, yB}, {xr, yD}, {xl, yC}};
    m_pDC->Polygon(points, 4);
    m_pDC->SelectClipRgn(nullptr);
}

int CScoreDC::BeamLevelOffset(int level, bool inverted, bool small)
{
    const int spacing = small ? kSmallBeamSpacing : kBeamSpacing;
    return inverted ? level * spacing : -level * spacing;
}

void CScoreDC::DrawBeam(int count, int totalWidth, int slope, int xOrigin, int xStart, int xEnd, int leftEnd,
                        bool inverted, bool small)
{
    int start = leftEnd;
    // Beams under the notes stack upward from their first band's top.
    if (inverted)
        start += small ? kSmallBeamThickness : kBeamThickness;
    for (int i = 0; i < count; ++i)
        DrawBeamLine(totalWidth, slope, xOrigin, xStart, xEnd, start + BeamLevelOffset(i, inverted, small), small,
                     false);
}

void CScoreDC::DrawLongTremolo(int strokes, int totalLength, int endDifference, int xStart, int left, int right,
                               int firstEnd, bool inverted)
{
    for (int i = 0; i < strokes; ++i) {
        const int start = inverted ? firstEnd + kBeamThickness + kBeamSpacing * i : firstEnd - kBeamSpacing * i;
        DrawBeamLine(totalLength, endDifference, xStart, left, right, start, false, i > 0);
    }
}

// ---------------------------------------------------------------------------
// Tablature

void CScoreDC::DrawTabulatureNote(int x, int staffPitch, int fret)
{
    if (m_pDC == nullptr)
        return;
    COrlaneFont& font = UseFont();
    const int xd = DeviceX(x);
    const int y = GetScaledPosForPitch(staffPitch);
    DrawOverStringLine(*this, [&](int mask) { font.DrawTabulatureNumber(xd, y, fret, mask); });
}

void CScoreDC::DrawSpecialTabClef(int x, int staffPitch, const CString& text)
{
    if (m_pDC == nullptr)
        return;
    COrlaneFont& font = UseFont();
    const int xd = DeviceX(x);
    const int y = GetScaledPosForPitch(staffPitch);
    DrawOverStringLine(*this, [&](int mask) { font.DrawTabulatureText(xd, y, text, mask); });
}

void CScoreDC::DrawTabulatureNoteFrame(int left, int top, int right, int bottom)
{
    if (m_pDC == nullptr)
        return;
    SetPen(kTabFrameColour, Zoomed(kThickFrameWidth), PS_SOLID);
    const int x1 = DeviceX(left);
    const int y1 = GetScaledPosForPitchEx(top);
    const int x2 = DeviceX(right);
    const int y2 = GetScaledPosForPitchEx(bottom);
    m_pDC->MoveTo(x1, y1);
    m_pDC->LineTo(x2, y1);
    m_pDC->LineTo(x2, y2);
    m_pDC->LineTo(x1, y2);
    m_pDC->LineTo(x1, y1);
    RestorePen(1);
}

void CScoreDC::DrawTabulatureDuration(int x, int value, int dots, bool above)
{
    const CDCStaffInfo* staff = CurrentStaffInfo();
    if (m_pDC == nullptr || staff == nullptr)
        return;
    const int distance = staff->m_nLineDistance;
    const int t = m_nLineThickness;
    int xs = DeviceX(x) - t / 2;
    if (above)
        xs += distance / 2;
    int head;
    int end;
    if (above) {
        head = staff->m_nTop - distance;
        end = head - distance - distance / 2;
    } else {
        head = staff->m_nTop + distance * ((staff->m_nTopPitch - staff->m_nBottomPitch) / 2 + 1);
        end = head + distance + distance / 2;
    }
    if (value >= kHalfValue)
        m_pDC->Rectangle(xs, head, xs + t, end);

    m_pFont->Use(m_pDC, distance / 2, m_nTypicalLineDistance, m_fZoom);
    if (value >= kEighthValue) {
        m_pFont->DrawNoteFlag(xs, end, value - 4, !above);
        m_pFont->DrawNoteHead(xs, head, 0, above, false, t);
    } else if (value >= kHalfValue) {
        m_pFont->DrawNoteHead(xs, head, 0, above, value == kHalfValue, t);
    } else {
        m_pFont->DrawWholeNote(xs, head, value, above);
    }
    for (int i = 1; i <= dots; ++i) {
        const int dotX = xs + t + (3 * distance * i) / 8 + (above ? -(3 * distance) / 16 : (5 * distance) / 12);
        const int dotY = above ? head + (distance + 5) / 6 : head - distance / 6;
        m_pFont->DrawDot(dotX, dotY);
    }
}

void CScoreDC::DrawTabulatureRest(int x, int value, int dots, bool firstVoice)
{
    const CDCStaffInfo* staff = CurrentStaffInfo();
    if (m_pDC == nullptr || staff == nullptr)
        return;
    const int distance = staff->m_nLineDistance;
    const int y = firstVoice ? staff->m_nTop - distance - distance / 2
                             : staff->m_nTop + distance * ((staff->m_nTopPitch - staff->m_nBottomPitch) / 2 + 1) +
                                   distance / 2;
    m_pFont->Use(m_pDC, distance / 2, m_nTypicalLineDistance, m_fZoom);
    const int xr = DeviceX(x) + distance / 2;
    m_pFont->DrawRest(xr, y, value);
    for (int i = 0; i < dots; ++i)
        m_pFont->DrawDot(xr + ((3 * i + 6) * distance) / 8, y);
}

} // namespace qn
