// The drawing context of a score view: it draws music symbols with the
// music font on a framework drawing context.  So far the least of it: the
// calls the chunks make, each a virtual that draws nothing yet, and the
// current staff line with its colour state.  Tests record the calls.
//
// Vertical positions are staff pitches or extended pitches as each call
// names them; x positions are page units.
#pragma once

namespace qn {

class CENFStaff;
class CString;
class CStemArticulation;

class CScoreDC
{
public:
    // State flags of the drawing colour.
    static constexpr unsigned kStateSelected = 0x01;
    static constexpr unsigned kStateHidden = 0x10;

    virtual ~CScoreDC() = default;

    CENFStaff* GetCurrentStaff() const { return m_pCurrentStaff; }
    void SetCurrentStaff(CENFStaff* staff) { m_pCurrentStaff = staff; }
    // Makes the staff line's origin the drawing origin.
    virtual void SetupDrawingPositionForStaff(CENFStaff*) {}

    // The colour for the state flags (selected; hidden 0x10) and the voice,
    // and back to the colour before.
    virtual void SetDefaultColor(unsigned /*flags*/, int /*voice*/, int) {}
    virtual void RestoreColor(int) {}

    // A clef symbol of a type (as the clef chunk draws it) at a staff pitch,
    // small for a clef change inside a line.
    virtual void DrawClef(int /*type*/, int /*x*/, int /*staffPitch*/, bool /*small*/) {}
    // A note name of a tablature clef's string at the string's staff pitch.
    virtual void DrawSpecialTabClef(int /*x*/, int /*staffPitch*/, const CString& /*text*/) {}
    // A key signature from x: the naturals (at their staff pitches) first,
    // then the accidentals of the kind (32 flats, else sharps), one
    // accidental width apart from half a width right of x.
    virtual void DrawKeySignature(int /*x*/, int /*kind*/, int /*naturalCount*/, const int* /*naturalPitches*/,
                                  int /*count*/, const int* /*keyPitches*/)
    {
    }
    // A time signature centred at x: the numerator over the denominator, or
    // the common-time or cut-time glyph for a denominator of 0.
    virtual void DrawTimeSignature(int /*centreX*/, int /*numerator*/, int /*denominator*/, bool /*tablature*/) {}

    // A stem with its flags (none when beamed or for values up to 4), grace
    // slash and single-note tremolo strokes; pitches in staff pitches,
    // height in 1/256 step.
    virtual void DrawStem(int /*x*/, int /*value*/, int /*lowestPitch*/, int /*highestPitch*/, int /*height*/,
                          int /*graceType*/, int /*tremoloStrokes*/, bool /*beamed*/)
    {
    }
    // A stem's articulation marks and fermata above `top` and below
    // `bottom` (staff pitches).
    virtual void DrawStemArticulation(int /*x*/, int /*top*/, int /*bottom*/, const CStemArticulation&,
                                      int /*fermata*/)
    {
    }
    // The dots of a chord at `count` staff pitches.
    virtual void DrawStemDots(int /*x*/, int /*dots*/, int /*count*/, const int* /*positions*/) {}
    // Ledger lines for the two head columns of a stem.
    virtual void DrawLedgerLines(int /*x*/, int /*leftHighest*/, int /*leftLowest*/, int /*rightLowest*/,
                                 int /*rightHighest*/, int /*headWidthType*/, int /*lowestLine*/,
                                 int /*highestLine*/)
    {
    }
    // The line joining a cross-staff chord to its neighbour in the voice.
    virtual void DrawCrossStaffVoicingLine(int /*xFrom*/, int /*pitchExFrom*/, int /*xTo*/, int /*pitchExTo*/,
                                           int /*style*/, int /*voice*/, unsigned /*flags*/)
    {
    }
    // A note head left (true) or right of the stem line at x; pitch is the
    // note's pitch word.
    virtual void DrawNotehead(int /*x*/, int /*pitch*/, int /*value*/, bool /*left*/, int /*shape*/) {}
    virtual void DrwaNoteheadGrace(int /*x*/, int /*pitch*/, bool /*left*/) {}
    // An accidental whose right edge is at x.
    virtual void DrawAccidental(int /*x*/, int /*pitch*/, int /*accidental*/) {}
    virtual void DrawAccidentalGrace(int /*x*/, int /*pitch*/, int /*accidental*/) {}

private:
    CENFStaff* m_pCurrentStaff = nullptr;
};

} // namespace qn
