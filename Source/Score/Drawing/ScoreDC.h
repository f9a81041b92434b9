// The drawing context of a score view: it draws music symbols with the
// music font on a framework drawing context.  So far the least of it: the
// calls the chunks make, each a virtual that draws nothing yet, and the
// current staff line with its colour state.  Tests record the calls.
//
// Vertical positions are staff pitches or extended pitches as each call
// names them; x positions are page units.
#pragma once

namespace qn {

class CDC;
class CENFStaff;
class CGuitarChordChunkDrawer;
class CPoint;
class CString;
class CStemArticulation;
class CTextData;

class CScoreDC
{
public:
    // State flags of the drawing colour.
    static constexpr unsigned kStateSelected = 0x01;
    static constexpr unsigned kStateHidden = 0x10;

    virtual ~CScoreDC() = default;

    // Printing and picture export leave out what only the editor shows.
    bool IsPrintMode() const { return m_bPrintMode; }
    void SetPrintMode(bool print) { m_bPrintMode = print; }
    // The program-change sign at x and an extended pitch.
    virtual void DrawProgramChangeSign(int /*x*/, int /*pitchEx*/) {}
    // A dynamic mark of a kind, or the text written in its place; an
    // expression's text; the breath mark.
    virtual void DrawDynaSymbol(int /*x*/, int /*pitchEx*/, int /*kind*/) {}
    virtual void DrawDynaSymbolUncommon(int /*x*/, int /*pitchEx*/, const CString& /*text*/) {}
    virtual void DrawExpressionSymbol(int /*x*/, int /*pitchEx*/, const CString& /*text*/) {}
    virtual void DrawBreathSymbol(int /*x*/, int /*pitchEx*/) {}
    // A chord symbol at x and its base pitch, its diagram at a scale in
    // percent, in a display mode (name and diagram, diagram, name, nothing).
    virtual void DrawGuitarChord(int /*x*/, int /*pitchEx*/, int /*scale*/, const CGuitarChordChunkDrawer& /*drawer*/,
                                 unsigned /*flags*/, int /*mode*/)
    {
    }

    CENFStaff* GetCurrentStaff() const { return m_pCurrentStaff; }
    void SetCurrentStaff(CENFStaff* staff) { m_pCurrentStaff = staff; }
    // Makes the staff line's origin the drawing origin.
    virtual void SetupDrawingPositionForStaff(CENFStaff*) {}

    // The colour for the state flags (selected; hidden 0x10) and the voice,
    // and back to the colour before.
    virtual void SetDefaultColor(unsigned /*flags*/, int /*voice*/, int) {}
    virtual void RestoreColor(int) {}

    // An arpeggio's wavy line at x from an extended pitch on one staff line
    // down to one on another, with an arrowhead at its lower end.
    virtual void DrawArpeggio(int /*x*/, CENFStaff* /*topStaff*/, int /*topPitchEx*/, CENFStaff* /*bottomStaff*/,
                              int /*bottomPitchEx*/, bool /*arrow*/)
    {
    }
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
    // `count` stacked beams from xStart to xEnd along the line leftEnd +
    // slope x (x - xOrigin) / totalWidth (extended pitches), below the
    // notes when inverted, small for grace and tablature beams.
    virtual void DrawBeam(int /*count*/, int /*totalWidth*/, int /*slope*/, int /*xOrigin*/, int /*xStart*/,
                          int /*xEnd*/, int /*leftEnd*/, bool /*inverted*/, bool /*small*/)
    {
    }
    // A note head left (true) or right of the stem line at x; pitch is the
    // note's pitch word.
    virtual void DrawNotehead(int /*x*/, int /*pitch*/, int /*value*/, bool /*left*/, int /*shape*/) {}
    virtual void DrwaNoteheadGrace(int /*x*/, int /*pitch*/, bool /*left*/) {}
    // An accidental whose right edge is at x.
    virtual void DrawAccidental(int /*x*/, int /*pitch*/, int /*accidental*/) {}
    virtual void DrawAccidentalGrace(int /*x*/, int /*pitch*/, int /*accidental*/) {}
    // A tablature note's fret number on its line (staff pitch), the frame
    // around a fret being typed, and a tablature chord's rhythm sign above
    // (true) or below the staff.
    virtual void DrawTabulatureNote(int /*x*/, int /*staffPitch*/, int /*fret*/) {}
    virtual void DrawTabulatureNoteFrame(int /*left*/, int /*top*/, int /*right*/, int /*bottom*/) {}
    virtual void DrawTabulatureDuration(int /*x*/, int /*value*/, int /*dots*/, bool /*above*/) {}

    // Starts painting a view; the second flag keeps tablature rests
    // undrawn.
    virtual void BeginPainting(CDC* /*dc*/, bool /*first*/, bool suppressTabulatureRests)
    {
        m_bSuppressTabulatureRests = suppressTabulatureRests;
    }
    bool SuppressesTabulatureRests() const { return m_bSuppressTabulatureRests; }
    // A rest symbol of a note value (1 breve ... 9 128th) at a pitch word.
    virtual void DrawRest(int /*x*/, int /*value*/, int /*pitch*/) {}
    // A tablature rest, marked for voice 0 or not.
    virtual void DrawTabulatureRest(int /*x*/, int /*value*/, int /*dots*/, bool /*firstVoice*/) {}
    // A syllable, or an extender line under a text, on a lyric line; the
    // vertical place follows from the staff's lyric base position, the line
    // and the measure's number of lyric lines.
    virtual void DrawLyricSyllabe(int /*x*/, int /*basePos*/, int /*line*/, int /*lineCount*/, const CString& /*text*/)
    {
    }
    virtual void DrawLyricUnderline(int /*xLeft*/, int /*xRight*/, int /*basePos*/, int /*line*/,
                                    int /*lineCount*/, const CString& /*text*/, bool /*snap*/)
    {
    }
    // A hairpin wedge whole from xStart to xEnd, clipped to clipLeft ..
    // clipRight: its two lines meet at the middle of upper and lower
    // (extended pitches) at the start when closedAtStart, else at the end.
    virtual void DrawHarpin(int /*xStart*/, int /*clipLeft*/, int /*clipRight*/, int /*xEnd*/,
                            bool /*closedAtStart*/, int /*upperPitchEx*/, int /*lowerPitchEx*/)
    {
    }
    // A trill line from xStart to xEnd at an extended pitch, clipped to
    // clipLeft .. clipRight; the piece that begins it (first) also draws the
    // trill sign with the accidental code.
    virtual void DrawTrill(bool /*first*/, int /*xStart*/, int /*clipLeft*/, int /*clipRight*/, int /*xEnd*/,
                           int /*pitchEx*/, int /*accidental*/)
    {
    }
    // The cubic Bezier curve of four points (begin, two controls, end; x in
    // page units, y extended pitches), clipped to the x range left..right.
    virtual void DrawArc(const CPoint* /*points*/, int /*left*/, int /*right*/) {}
    // A pedal mark of a kind (1 press, else release) at x and an extended
    // pitch.
    virtual void DrawPedalSymbol(int /*x*/, int /*pitchEx*/, int /*kind*/) {}
    // A long pedal whole from xStart to xEnd, clipped to clipLeft ..
    // clipRight, along basePitchEx with hooks up to topPitchEx: a single
    // diagonal line, or a line with a notch at each of `count` x positions
    // (measured from clipLeft).
    virtual void DrawLongPedalN(int /*xStart*/, int /*clipLeft*/, int /*clipRight*/, int /*xEnd*/,
                                int /*basePitchEx*/, int /*topPitchEx*/)
    {
    }
    virtual void DrawLongPedalMultiV(int /*xStart*/, int /*clipLeft*/, int /*clipRight*/, int /*xEnd*/,
                                     int /*basePitchEx*/, int /*topPitchEx*/, const int* /*notches*/, int /*count*/)
    {
    }
    // A metronome mark: the dotted note value of the beat and the number of
    // beats per minute; a tempo word of a kind (1 Lento .. 9 a tempo) or the
    // text written in its place; a rubato mark's "R=%i‰" with its per
    // mille.  All at x and an extended pitch.
    virtual void DrawTempoMark(int /*x*/, int /*pitchEx*/, int /*unit*/, int /*dots*/, int /*value*/) {}
    virtual void DrawTempoSymbol(int /*x*/, int /*pitchEx*/, int /*kind*/) {}
    virtual void DrawTempoSymbolUncommon(int /*x*/, int /*pitchEx*/, const CString& /*text*/) {}
    virtual void DrawTempoRubato(int /*x*/, int /*pitchEx*/, int /*perMille*/) {}
    // A tuplet's bracket from (xStart, leftPitchEx) to (xEnd, rightPitchEx)
    // with its text, clipped to clipLeft..clipRight; angle: 0 flat, 1 beamed,
    // 2 round, 3 none; inside: the document's inside-bracket setting.
    virtual void DrawTuplet(int /*xStart*/, int /*leftPitchEx*/, int /*clipLeft*/, int /*clipRight*/, int /*xEnd*/,
                            int /*rightPitchEx*/, const CString& /*text*/, int /*angle*/, bool /*tablature*/,
                            int /*inside*/)
    {
    }
    // An octave line from lineStart to lineEnd at an extended pitch, clipped
    // to left .. right: "8va" (alta) or "8vb" on its first piece, then a
    // dashed line ending in a vertical stroke.
    virtual void DrawAll8(bool /*first*/, int /*lineStart*/, int /*left*/, int /*right*/, int /*lineEnd*/,
                          bool /*alta*/, int /*pitchEx*/)
    {
    }
    // The straight glissando line from (x1, pitchEx1) to (x2, pitchEx2),
    // clipped to the x range left..right.
    virtual void DrawGlissando(int /*x1*/, int /*pitchEx1*/, int /*x2*/, int /*pitchEx2*/, int /*left*/,
                               int /*right*/)
    {
    }
    // The strokes of a two-note tremolo: their count, the tremolo's whole
    // length and the rise of its ends, its left x, the piece's clip range,
    // the first stem's free end and whether the strokes are inverted.
    virtual void DrawLongTremolo(int /*strokes*/, int /*totalLength*/, int /*endDifference*/, int /*xStart*/,
                                 int /*left*/, int /*right*/, int /*firstEnd*/, bool /*inverted*/)
    {
    }
    // A crescendo line: on the piece where the line starts (lineStart equal
    // to clipLeft) the word "crescendo" (or "decrescendo") at (x, pitchEx);
    // with dashes the dashed extension from lineStart on to lineEnd, clipped
    // to clipLeft .. clipRight.
    virtual void DrawCresc(int /*x*/, int /*pitchEx*/, bool /*crescendo*/, unsigned /*flags*/, bool /*dashes*/,
                           int /*lineStart*/, int /*clipLeft*/, int /*clipRight*/, int /*lineEnd*/)
    {
    }
    // The same with the user's text instead of the word.
    virtual void DrawCrescUncommon(int /*x*/, int /*pitchEx*/, const CString& /*text*/, unsigned /*flags*/,
                                   bool /*dashes*/, int /*lineStart*/, int /*clipLeft*/, int /*clipRight*/,
                                   int /*lineEnd*/)
    {
    }
    // A tempo line: "accel." (sub-type 3), "decel." (4) or "rit." (9),
    // nothing for others, with the extension as DrawCresc.
    virtual void DrawAccelerando(int /*x*/, int /*pitchEx*/, int /*subType*/, unsigned /*flags*/, bool /*dashes*/,
                                 int /*lineStart*/, int /*clipLeft*/, int /*clipRight*/, int /*lineEnd*/)
    {
    }
    // The same with the user's text in the tempo-text style.
    virtual void DrawAccelerandoUncommon(int /*x*/, int /*pitchEx*/, const CString& /*text*/, unsigned /*flags*/,
                                         bool /*dashes*/, int /*lineStart*/, int /*clipLeft*/, int /*clipRight*/,
                                         int /*lineEnd*/)
    {
    }
    // A jump symbol of a repeat type at the anchor x and an extended pitch:
    // its text (right-aligned to one music-font size right of x, or
    // centred on x) or its glyph; nothing for the types that draw nothing.
    virtual void DrawJumpSymbol(int /*x*/, int /*pitchEx*/, int /*type*/) {}
    // A text's lines in its style from x down from an extended pitch.
    virtual void DrawTextData(int /*x*/, int /*pitchEx*/, const CTextData* /*text*/) {}

    // Measures: a measure's staff lines (count, offset of the bottom line,
    // mask of hidden lines) over a width, marked as a repeat of the last
    // measure, in the selection colour, with the error shade, and as the
    // last measure of its line; the multi-measure rest bar with its count
    // centred at x.
    virtual void DrawStaffLines(int /*lineCount*/, int /*lineOffset*/, unsigned /*hiddenMask*/, int /*width*/,
                                bool /*repeatLast*/, bool /*selected*/, bool /*errorShade*/, bool /*last*/)
    {
    }
    virtual void DrawMultiMeasureRest(int /*x*/, int /*count*/) {}

private:
    CENFStaff* m_pCurrentStaff = nullptr;
    bool m_bPrintMode = false;
    bool m_bSuppressTabulatureRests = false;
};

} // namespace qn
