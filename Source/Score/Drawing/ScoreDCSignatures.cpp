// The score drawing context: clefs, time and key signatures and the jump
// symbols (segno, coda and the da capo and dal segno texts).
#include "Score/Drawing/ScoreDC.h"

#include "Mac/MacMFC/Core/String.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/JumpChunk.h"
#include "Score/Drawing/OrlaneFont.h"

#include <algorithm>
#include <iterator>

namespace qn {

namespace {

// The pitch a time signature is centred on: the middle line.
constexpr int kTimeSignaturePitch = 0x8004;
// The accidental code of a cancelling natural.
constexpr int kNaturalCode = 8;

// How a jump symbol is drawn.
enum class JumpDrawing
{
    kRightText,    // right-aligned one line distance right of x
    kCentredText,  // centred on x
    kSegno,
    kCoda,
    kToCoda,
};

struct JumpSymbol
{
    int type;
    JumpDrawing drawing;
    const char* text;
};

// The repeat types that draw something; all others draw nothing.
constexpr JumpSymbol kJumpSymbols[] = {
    {kDaCapoAlCoda, JumpDrawing::kRightText, "d.c. al coda"},
    {kDalSegnoAlCoda, JumpDrawing::kRightText, "d.s. al coda"},
    {kDaCapoAlFine, JumpDrawing::kRightText, "d.c. al fine"},
    {kDaCapoAlSegno, JumpDrawing::kRightText, "d.c. al segno"},
    {kFine, JumpDrawing::kRightText, "Fine"},
    {kSegno, JumpDrawing::kSegno, nullptr},
    {kDalSegnoAlFine, JumpDrawing::kRightText, "d.s. al fine"},
    {kCoda, JumpDrawing::kCoda, nullptr},
    {kToCoda, JumpDrawing::kToCoda, nullptr},
    {kDaCapo, JumpDrawing::kCentredText, "D.C."},
    {kDalSegno, JumpDrawing::kCentredText, "D.S."},
};

} // namespace

void CScoreDC::DrawClef(int type, int x, int staffPitch, bool small)
{
    const CDCStaffInfo* staff = CurrentStaffInfo();
    if (m_pDC == nullptr || staff == nullptr)
        return;
    const int xd = DeviceX(x);
    const int y = GetScaledPosForPitch(staffPitch);
    const int l = staff->m_nLineDistance;
    const int c = small ? (3 * l) / 4 : l;
    COrlaneFont& font = UseFont();
    const auto octave = [&](int base, int ex, int ey) {
        font.DrawCenteredText(ex, ey, COrlaneFont::kSmallTextSlot, CString("8"));
        font.DrawClef(base, small, xd, y);
    };
    switch (type) {
    case kClefTrebleOttavaAlta: {
        const int o = small ? l / 2 : l;
        octave(kClefTreble, xd + o / 2, y - 3 * o);
        break;
    }
    case kClefTrebleOttavaBassa:
        octave(kClefTreble, xd + c / 2 + 2 * c, y + c / 2 + 2 * c);
        break;
    case kClefBassOttavaAlta:
        octave(kClefBass, xd + c / 2, y - c);
        break;
    case kClefBassOttavaBassa:
        octave(kClefBass, xd + 2 * c, y + 3 * c);
        break;
    default:
        font.DrawClef(type, small, xd, y);
        break;
    }
}

void CScoreDC::DrawTimeSignature(int centreX, int numerator, int denominator, bool small)
{
    const CDCStaffInfo* staff = CurrentStaffInfo();
    if (m_pDC == nullptr || staff == nullptr)
        return;
    const int l = staff->m_nLineDistance;
    int y;
    if (small) {
        m_pFont->Use(m_pDC, l / 2, m_nTypicalLineDistance, m_fZoom);
        y = staff->m_nTop - l - l / 2;
    } else {
        UseFont();
        y = GetScaledPosForPitch(kTimeSignaturePitch);
    }
    m_pFont->DrawTimeSignature(DeviceX(centreX), y, numerator, denominator);
}

void CScoreDC::DrawKeySignature(int x, int kind, int naturalCount, const int* naturalPitches, int count,
                                const int* keyPitches)
{
    const CDCStaffInfo* staff = CurrentStaffInfo();
    if (m_pDC == nullptr || staff == nullptr)
        return;
    const int l = staff->m_nLineDistance;
    COrlaneFont& font = UseFont();
    int e = DeviceX(x) + l / 2;
    for (int i = 0; naturalPitches != nullptr && i < naturalCount; ++i, e += l)
        font.DrawAccidental(e, GetScaledPosForPitch(naturalPitches[i]), kNaturalCode, false);
    for (int i = 0; keyPitches != nullptr && i < count; ++i, e += l)
        font.DrawAccidental(e, GetScaledPosForPitch(keyPitches[i]), kind, false);
}

void CScoreDC::DrawJumpSymbol(int x, int pitchEx, int type)
{
    const CDCStaffInfo* staff = CurrentStaffInfo();
    const auto found = std::find_if(std::begin(kJumpSymbols), std::end(kJumpSymbols),
                                    [type](const JumpSymbol& symbol) { return symbol.type == type; });
    if (m_pDC == nullptr || staff == nullptr || found == std::end(kJumpSymbols))
        return;
    const JumpSymbol& symbol = *found;
    const int xd = DeviceX(x);
    const int y = GetScaledPosForPitchEx(pitchEx);
    COrlaneFont& font = UseFont();
    switch (symbol.drawing) {
    case JumpDrawing::kRightText:
        font.DrawRightAlignedText(xd + staff->m_nLineDistance, y, COrlaneFont::kCodaTextSlot, CString(symbol.text));
        break;
    case JumpDrawing::kCentredText:
        font.DrawCenteredText(xd, y, COrlaneFont::kCodaTextSlot, CString(symbol.text));
        break;
    case JumpDrawing::kSegno:
        font.DrawSegno(xd, y);
        break;
    case JumpDrawing::kCoda:
        font.DrawCoda(xd, y);
        break;
    case JumpDrawing::kToCoda:
        font.DrawToCoda(xd, y);
        break;
    }
}

} // namespace qn
