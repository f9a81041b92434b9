// The score drawing context: symbols drawn at one point.  Dynamics, tempo
// words, expressions, breath and pedal marks, program-change signs,
// metronome and rubato marks through the music font, chord symbols through
// the chord diagram drawer and styled texts through the text block drawer.
// Each draws at the device x of its x and the y of its extended pitch in
// the caller's colour, and nothing without a device or a staff.
#include "Score/Drawing/ScoreDC.h"

#include "Mac/MacMFC/Core/String.h"
#include "Score/Drawing/GuitarChordChunkDrawer.h"
#include "Score/Drawing/TextDataDrawer.h"
#include "Score/Drawing/OrlaneFont.h"

namespace qn {

namespace {

// Metronome and rubato marks are drawn at three quarters of the staff's
// size.
int MarkSize(int lineDistance)
{
    return 3 * lineDistance / 4;
}

} // namespace

COrlaneFont& CScoreDC::UseFont(int staffSize)
{
    m_pFont->Use(m_pDC, staffSize, m_nTypicalLineDistance, m_fZoom);
    return *m_pFont;
}

void CScoreDC::DrawDynaSymbol(int x, int pitchEx, int kind)
{
    if (CanDrawOnStaff())
        UseFont().DrawDynaSymbol(DeviceX(x), GetScaledPosForPitchEx(pitchEx), kind);
}

void CScoreDC::DrawDynaSymbolUncommon(int x, int pitchEx, const CString& text)
{
    if (CanDrawOnStaff())
        UseFont().DrawDynaSymbolUncommon(DeviceX(x), GetScaledPosForPitchEx(pitchEx), text);
}

void CScoreDC::DrawTempoSymbol(int x, int pitchEx, int kind)
{
    if (CanDrawOnStaff())
        UseFont().DrawTempoSymbol(DeviceX(x), GetScaledPosForPitchEx(pitchEx), kind);
}

void CScoreDC::DrawTempoSymbolUncommon(int x, int pitchEx, const CString& text)
{
    if (CanDrawOnStaff())
        UseFont().DrawTempoSymbolUncommon(DeviceX(x), GetScaledPosForPitchEx(pitchEx), text);
}

void CScoreDC::DrawExpressionSymbol(int x, int pitchEx, const CString& text)
{
    if (CanDrawOnStaff())
        UseFont().DrawExpression(DeviceX(x), GetScaledPosForPitchEx(pitchEx), text);
}

void CScoreDC::DrawBreathSymbol(int x, int pitchEx)
{
    if (CanDrawOnStaff())
        UseFont().DrawBreathSymbol(DeviceX(x), GetScaledPosForPitchEx(pitchEx));
}

void CScoreDC::DrawPedalSymbol(int x, int pitchEx, int kind)
{
    if (CanDrawOnStaff())
        UseFont().DrawPedalSymbol(DeviceX(x), GetScaledPosForPitchEx(pitchEx), kind);
}

// A sign at or above the middle of its staff is drawn as the upper form.
void CScoreDC::DrawProgramChangeSign(int x, int pitchEx)
{
    if (CanDrawOnStaff())
        UseFont().DrawProgramChangeSign(DeviceX(x), GetScaledPosForPitchEx(pitchEx), pitchEx >= kHookTurnPitchEx);
}

void CScoreDC::DrawTempoMark(int x, int pitchEx, int unit, int dots, int value)
{
    if (!CanDrawOnStaff())
        return;
    UseFont(MarkSize(GetScaledLineDistance())).DrawTempoMark(DeviceX(x), GetScaledPosForPitchEx(pitchEx), unit, dots,
                                                              value);
}

void CScoreDC::DrawTempoRubato(int x, int pitchEx, int perMille)
{
    if (!CanDrawOnStaff())
        return;
    CString text;
    text.Format("R=%i\xE2\x80\xB0", perMille);  // the per-mille sign
    UseFont(MarkSize(GetScaledLineDistance()))
        .DrawCenteredText(DeviceX(x), GetScaledPosForPitchEx(pitchEx), COrlaneFont::kSmallTextSlot, text);
}

// The grid and its marks take the colour of the state flags; the drawer
// works on a copy of the chord, so the score's chord stays as it is.
void CScoreDC::DrawGuitarChord(int x, int pitchEx, int scale, const CGuitarChordChunkDrawer& drawer, unsigned flags,
                               int mode)
{
    if (!CanDrawOnStaff())
        return;
    COrlaneFont& font = UseFont();
    const unsigned colour = GetDefaultColor(-1, flags, 0);
    drawer.Draw(m_pDC, &font, DeviceX(x), GetScaledPosForPitchEx(pitchEx), scale, m_fZoom, nullptr, nullptr, colour,
                colour, flags, mode);
}

void CScoreDC::DrawTextData(int x, int pitchEx, const CTextData* text)
{
    if (!CanDrawOnStaff() || text == nullptr)
        return;
    CTextDataDrawer drawer(m_pDC, text, m_pTextStyles, m_fZoom, false);
    drawer.Draw(DeviceX(x), GetScaledPosForPitchEx(pitchEx));
}

} // namespace qn
