// The drawing context of a score view: it draws music symbols with the
// music font on a framework drawing context.
//
// It works in two phases.  A calculation pass (BeginCalculations,
// CalculatePage and CalculateStaff for every laid-out page and staff,
// FinishCalculations) fixes the page rectangles and, per page, the device
// positions of its staves at the current zoom.  Painting (BeginPainting ..
// EndPainting) then turns layout positions into device pixels through those
// tables: a layout length u becomes int(u * zoom / 100), truncated toward
// zero; a staff pitch becomes a y on the current staff.  Without a device
// every drawing call draws nothing.
//
// Vertical positions are staff pitches or extended pitches as each call
// names them; x positions are page units (1/360 mm), measured from the
// current x.  Colours are 0x00BBGGRR.
//
// The chunks' drawing calls are virtual so that tests can record them; the
// context's own framework calls are recorded through a recording qn::CDC.
//
// The drawing context's editing aids (ScoreDCHandles.cpp): edit handles (5 x 5
// squares whose device position is stored for the hit tests, dotted lines to
// paired handles), the staff-property marker, the outline of a hit rectangle,
// guide lines, the strokes and labels of the controller lanes, dashed lines
// and the voice line across staves. Each takes back the pens and brushes it
// sets and draws nothing without a device.
//
// qn::CScoreDC () is the one object through which laid-out pages, lines,
// staves and symbols are measured and drawn: it owns the music font
// (qn::COrlaneFont). A calculation pass registers every laid-out page
// (CalculatePage, which also places the page by the view mode: side by side,
// stacked, in facing pairs) and every laid-out staff (CalculateStaff), giving
// per page a table of qn::CDCStaffInfo records with device positions at the
// current zoom; a pass after a pagination that kept pages keeps the records of
// the pages at the start and the end (ResumeCalculations, AppendKeptPages;
// each record keeps the page's serial and where the pass stood before it) and
// registers only those between; FinishCalculations takes the typical line
// distance, from the count of staff records at each line distance that
// registering and forgetting records keep (no walk over every staff). Painting
// is bracketed by BeginPainting (device, black print, printing; the colour
// slots are read from the application's settings 1552 to 1570 each time,
// through qn::CGProperties::GetDword) and EndPainting; without a device
// nothing is drawn. Page lengths become device pixels as int(u x zoom / 100),
// truncated toward zero (CScoreDC::Zoomed); a staff pitch becomes a y on the
// current staff, its selector naming the staff below or above
// (ScoreDCPitch.cpp). Pens, brushes, text colours and raster modes go on
// stacks: every Set of a drawing operation has its Restore there, so each
// operation leaves the device as it found it. Colours follow the state flags
// of the hit rectangles (GetDefaultColor); symbols off the active staff fade
// two thirds toward the page background. Lookups of pages and staves never
// index outside the tables: an unregistered page or staff is taken as the
// first, and with no page at all positions are 0 and nothing is drawn.
//
// Barlines (ScoreDCBarlines.cpp) are drawn from the first staff of a line at
// the current x: DrawBarline turns the type into bars (thin 91, heavy 274, gap
// 182 page units, each with a least device width at small zooms,
// GetBarlineWidths) and repeat dots, with the substitutions at line ends and
// starts taken from CBarlineChunk::GetDrawnType: each bar runs through the
// line's staves (DrawBarlineLine), leaving out ossia staves not shown at the
// barline and bridging to the nearest shown staff above within the barline
// group (staff position flags 0x4 joined above, 0x8 not last of its group).
// Measure numbers and ending brackets (label from
// CBarlineChunk::GetEndingText) draw above the current staff. Clefs, time and
// key signatures and jump symbols (ScoreDCSignatures.cpp, the jump texts in
// one table there) draw through the music font; the octave clefs add a small
// "8" to the treble or bass glyph. Slurs and ties (DrawArc, ScoreDCArc.cpp)
// are clipped around their points and drawn by qn::CArcDrawer (ArcDrawer.h): a
// band along the Bezier curve, thin at the ends and full width (a sixth of the
// line distance, 1 below a line distance of 12) in the middle, painted with
// lines only; on a printer, and for a thickness of 1, it is one Bezier stroke.
// None of these push onto the pen, brush or text-colour stacks: the caller's
// colour stays.
//
// Key and time signatures draw from their hit rectangles: a key signature's
// rectangle keeps the clef in effect where it stands (the measure's first
// clef, or its last one for a change shown at the line's end), which places
// its accidentals; a time signature draws at its rectangle's centre.
//
// Lines and texts of whole lines and pages (ScoreDCLines.cpp,
// ScoreDCTitles.cpp): the active line's background and the spacing guides (10
// pixels inside the page), the bracket of a staff group (a bar and the music
// font's hooks) and the grand staff's curly brace (a "{" of a text font as
// tall as the span), the arpeggio from a pitch on one staff to one on another
// (the current staff is kept), and the ossia clip (a union of the zones'
// rectangles from device row 0 to just below the staff, empty without zones).
// Operations that take two staves look both up, so the second becomes current.
// Staff names, the title, the composer and lyrics are text blocks of the
// standard styles (1 lyrics, 2 title, 3 composer, 4 part names) drawn by
// qn::CTextDataDrawer, each with its style's colour pushed on the text-colour
// stack (style 0's when the table is shorter; lyrics black when printing
// black): without a style table they draw nothing. A lyric line lies line text
// heights below its pitch, raised by eighths of a text height; an extender or
// hyphen row is one text of GetLyricFillRow copies (none for a fill text of no
// width, at most 4096).
//
// The other spanning symbols (ScoreDCSpanning.cpp) are drawn once per laid-out
// line: each call has the whole symbol's begin and end x and the clip range of
// the piece on the current line, and clips to that piece (a device rectangle
// offset by the viewport origin, taken off afterwards). Hairpins take a pen of
// the device pen's style and colour, 91 page units wide: crescendo,
// accelerando and octave lines draw a dashed extension (DrawDashes) with a
// hook toward the staff (GetHookPitchEx: upward from the middle line of the
// own staff down, kHookTurnPitchEx), the worded ones in the hidden-symbol
// colour and with their word only on the line that holds their start; a
// trill's wave starts two line distances right of its sign; glissandi take a
// pen in the device's text colour; tuplet brackets are an 8-point polygon
// (straight), a curve through the arc drawer (round) or nothing, with their
// label above or below the bracket by its side and the document's flip
// setting. A dashed extension whose start (begin plus the text's room) is not
// left of its end draws nothing. The single-point symbols (ScoreDCTexts.cpp)
// are the music font's calls at the device x of their x and the y of their
// height (metronome and rubato marks at three quarters of the staff's size);
// chord symbols go to qn::CGuitarChordChunkDrawer::Draw in the state colour
// (the drawer works on a copy of the chord) and styled texts to a
// qn::CTextDataDrawer over the context's text styles. Every pen these set is
// taken back before they return; without a device or a staff they draw
// nothing.
//
// The laid-out pages run the calculation pass when asked; no editing context
// runs it before a paint yet but the score view's editing context
// (qn::CScoreContext::GetPagesDC, which runs it for every part's pages when
// the layout or the zoom changed).
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Score/Pagging/ENFOssiaEnds.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace qn {

class CDC;
class CEditShapePoint;
class CENFStaff;
class CStaffRect;
class CGuitarChordChunkDrawer;
class CPoint;
class CString;
class CStemArticulation;
class CTextData;

// Drawing context: the score's own forward declarations.
class CBitmap;
class CBrush;
class CENFPage;
class CETextStyleMgr;
class COrlaneFont;
class CPen;
class CQuillatone4Doc;
enum ViewModeType : int;

// A staff as the last calculation pass registered it.
struct CDCStaffInfo
{
    // Position flags.
    static constexpr int kFirstInLine = 0x1;
    static constexpr int kLastInLine = 0x2;
    static constexpr int kJoinedAbove = 0x4;
    static constexpr int kNoLastOfGroup = 0x8;

    int m_nTop = 0;                 // device y of the top line
    int m_nLineDistance = 2;        // device line distance, at least 2
    double m_fLineDistance = 0.0;   // the same, not truncated
    int m_nStaffX = 0;              // page x of the staff's left end
    int m_nSpaceAbove = 0;          // device pixels
    int m_nSpaceBelow = 0;          // device pixels
    int m_nStavesInLine = 0;
    int m_nTopPitch = 0x8008;
    int m_nBottomPitch = 0x8000;
    bool m_bOssia = false;
    std::vector<CENFOssiaEnds> m_ossiaZones;
    int m_nPositionFlags = 0;
    int m_nStaffNumber = 0;
};

// Where a calculation pass stands between two pages.
struct CDCCalculationState
{
    int m_nNextPageX = 0;
    int m_nNextPageY = 0;
    int m_nRowHeight = 0;
    int m_nPagesInRow = 0;
    int m_nWorkspaceBottom = 0;
    int m_nWorkspaceRight = 0;
    bool operator==(const CDCCalculationState& other) const
    {
        return m_nNextPageX == other.m_nNextPageX && m_nNextPageY == other.m_nNextPageY &&
               m_nRowHeight == other.m_nRowHeight && m_nPagesInRow == other.m_nPagesInRow &&
               m_nWorkspaceBottom == other.m_nWorkspaceBottom && m_nWorkspaceRight == other.m_nWorkspaceRight;
    }
};

// A page as the last calculation pass registered it.
struct CDCPageInfo
{
    std::vector<CDCStaffInfo> m_staves;
    // The laid-out staves in the order of m_staves.
    std::vector<const CENFStaff*> m_staffObjects;
    const CENFPage* m_pPage = nullptr;
    unsigned long m_nSerial = 0;     // CENFPage::GetSerial
    CDCCalculationState m_before;    // the pass before the page
    int m_nStartX = 0;               // the current x the page set
    CRect m_rect;  // page units
    int m_nTopMargin = 0;
    int m_nLeftMargin = 0;
    int m_nBottomMargin = 0;
    int m_nRightMargin = 0;
};

class CScoreDC
{
public:
    // State flags of the drawing colour.
    static constexpr unsigned kStateSelected = 0x01;
    static constexpr unsigned kStateHidden = 0x10;

    virtual ~CScoreDC();

    // Printing and picture export leave out what only the editor shows.
    bool IsPrintMode() const { return m_bPrintMode; }
    void SetPrintMode(bool print) { m_bPrintMode = print; }
    // The program-change sign at x and an extended pitch.
    virtual void DrawProgramChangeSign(int x, int pitchEx);
    // A dynamic mark of a kind, or the text written in its place; an
    // expression's text; the breath mark.
    virtual void DrawDynaSymbol(int x, int pitchEx, int kind);
    virtual void DrawDynaSymbolUncommon(int x, int pitchEx, const CString& text);
    virtual void DrawExpressionSymbol(int x, int pitchEx, const CString& text);
    virtual void DrawBreathSymbol(int x, int pitchEx);
    // A chord symbol at x and its base pitch, its diagram at a scale in
    // percent, in a display mode (name and diagram, diagram, name, nothing).
    virtual void DrawGuitarChord(int x, int pitchEx, int scale, const CGuitarChordChunkDrawer& drawer, unsigned flags,
                                 int mode);

    CENFStaff* GetCurrentStaff() const { return m_pCurrentStaff; }
    // Makes the laid-out staff current (its page and index in the last
    // calculation pass) and returns (page index, staff index); a staff the
    // pass did not register is taken as staff 0 of page 0.
    std::pair<int, int> SetCurrentStaff(CENFStaff* staff);
    // Makes the current staff's left end the drawing origin (current x).
    virtual void SetupDrawingPositionForStaff(CENFStaff*);

    // The colour for the state flags (selected; hidden 0x10) and the voice,
    // and back to the colour before.
    virtual void SetDefaultColor(unsigned flags, int voice, int colour);
    virtual void RestoreColor(int count);

    // An arpeggio's wavy line at x from an extended pitch on one staff line
    // down to one on another, with an arrowhead at its lower end; the
    // current staff stays (ScoreDCLines.cpp).
    virtual void DrawArpeggio(int x, CENFStaff* topStaff, int topPitchEx, CENFStaff* bottomStaff, int bottomPitchEx,
                              bool arrow);
    // A clef symbol of a type (as the clef chunk draws it) at a staff pitch,
    // small for a clef change inside a line; the octave clefs (6 to 9) add
    // their "8" to the treble or bass glyph.
    virtual void DrawClef(int type, int x, int staffPitch, bool small);
    // A note name of a tablature clef's string at the string's staff pitch.
    virtual void DrawSpecialTabClef(int x, int staffPitch, const CString& text);
    // A key signature from x: the naturals (at their staff pitches) first,
    // then the accidentals of the kind (its accidental code: 32 flats, 128
    // sharps), one line distance apart from half a line distance right of x.
    virtual void DrawKeySignature(int x, int kind, int naturalCount, const int* naturalPitches, int count,
                                  const int* keyPitches);
    // A time signature centred at x: the numerator over the denominator, or
    // the common-time or cut-time glyph for a denominator of 0; small (the
    // tablature's) at half size above the staff.
    virtual void DrawTimeSignature(int centreX, int numerator, int denominator, bool small);

    // A stem with its flags (none when beamed or for values up to 4), grace
    // slash and single-note tremolo strokes; pitches in staff pitches,
    // height in 1/256 step.
    virtual void DrawStem(int x, int value, int lowestPitch, int highestPitch, int height, int graceType,
                          int tremoloStrokes, bool beamed);
    // A stem's articulation marks and fermata above `top` and below
    // `bottom` (staff pitches).
    virtual void DrawStemArticulation(int x, int top, int bottom, const CStemArticulation& articulation,
                                      int fermata);
    // The dots of a chord at `count` staff pitches.
    virtual void DrawStemDots(int x, int dots, int count, const int* positions);
    // Ledger lines for the two head columns of a stem.
    virtual void DrawLedgerLines(int x, int leftHighest, int leftLowest, int rightLowest, int rightHighest,
                                 int headWidthType, int lowestLine, int highestLine);
    // The line joining a cross-staff chord to its neighbour in the voice:
    // half a line distance in from both ends, dashed for a style other
    // than 0, in the voice's colour for the state flags.
    virtual void DrawCrossStaffVoicingLine(int xFrom, int pitchExFrom, int xTo, int pitchExTo, int style, int voice,
                                           unsigned flags);
    // `count` stacked beams from xStart to xEnd along the line leftEnd +
    // slope x (x - xOrigin) / totalWidth (extended pitches), below the
    // notes when inverted, small for grace and tablature beams.
    virtual void DrawBeam(int count, int totalWidth, int slope, int xOrigin, int xStart, int xEnd, int leftEnd,
                          bool inverted, bool small);
    // How far (extended pitch) the beam of `level` (0 the first, next to
    // the stem's end) stands from the first: the next beams stack toward
    // the notes.  A partial beam of a stem's extra levels starts there.
    static int BeamLevelOffset(int level, bool inverted, bool small);
    // A note head left (true) or right of the stem line at x; pitch is the
    // note's pitch word.
    virtual void DrawNotehead(int x, int pitch, int value, bool left, int shape);
    virtual void DrwaNoteheadGrace(int x, int pitch, bool left);
    // An accidental whose right edge is at x.
    virtual void DrawAccidental(int x, int pitch, int accidental);
    virtual void DrawAccidentalGrace(int x, int pitch, int accidental);
    // A tablature note's fret number on its line (staff pitch), the frame
    // around a fret being typed, and a tablature chord's rhythm sign above
    // (true) or below the staff.
    virtual void DrawTabulatureNote(int x, int staffPitch, int fret);
    virtual void DrawTabulatureNoteFrame(int left, int top, int right, int bottom);
    virtual void DrawTabulatureDuration(int x, int value, int dots, bool above);

    // Starts painting on a device: black print (colours not printed) and
    // printing (a printer or the print rendering, which also keeps
    // tablature rests undrawn).  Reads the colour settings.
    virtual void BeginPainting(CDC* dc, bool blackPrint, bool printing);
    bool SuppressesTabulatureRests() const { return m_bSuppressTabulatureRests; }
    // A rest symbol of a note value (1 breve ... 9 128th) at a pitch word.
    virtual void DrawRest(int x, int value, int pitch);
    // A tablature rest, marked for voice 0 or not (above or below the
    // staff).
    virtual void DrawTabulatureRest(int x, int value, int dots, bool firstVoice);
    // A syllable, or a row of copies of a fill text (extender or hyphens)
    // from xLeft to xRight, on a lyric line (ScoreDCTitles.cpp): the place
    // is GetLyricPositionToDraw(basePos, line, lineCount); the vertical
    // event passes its measure's number of lyric lines as the raise.
    // Snapped rows start and end on multiples of the fill text's width.
    virtual void DrawLyricSyllabe(int x, int basePos, int line, int lineCount, const CString& text);
    virtual void DrawLyricUnderline(int xLeft, int xRight, int basePos, int line, int lineCount,
                                    const CString& text, bool snap);
    // A hairpin wedge whole from xStart to xEnd, clipped to clipLeft ..
    // clipRight: its two lines meet at the middle of upper and lower
    // (extended pitches) at the start when closedAtStart, else at the end.
    virtual void DrawHarpin(int xStart, int clipLeft, int clipRight, int xEnd, bool closedAtStart, int upperPitchEx,
                            int lowerPitchEx);
    // A trill line from xStart to xEnd at an extended pitch, clipped to
    // clipLeft .. clipRight; the piece that begins it (first) also draws the
    // trill sign with the accidental code.
    virtual void DrawTrill(bool first, int xStart, int clipLeft, int clipRight, int xEnd, int pitchEx, int accidental);
    // The cubic Bezier curve of four points (begin, two controls, end; x in
    // page units, y extended pitches), clipped to the x range left..right,
    // drawn as a band by the arc drawer.
    virtual void DrawArc(const CPoint* points, int left, int right);
    // A pedal mark of a kind (1 press, else release) at x and an extended
    // pitch.
    virtual void DrawPedalSymbol(int x, int pitchEx, int kind);
    // A long pedal whole from xStart to xEnd, clipped to clipLeft ..
    // clipRight, along basePitchEx with hooks up to topPitchEx: a single
    // diagonal line, or a line with a notch at each of `count` x positions
    // (measured from clipLeft).
    virtual void DrawLongPedalN(int xStart, int clipLeft, int clipRight, int xEnd, int basePitchEx, int topPitchEx);
    virtual void DrawLongPedalMultiV(int xStart, int clipLeft, int clipRight, int xEnd, int basePitchEx, int topPitchEx,
                                     const int* notches, int count);
    // A metronome mark: the dotted note value of the beat and the number of
    // beats per minute; a tempo word of a kind (1 Lento .. 9 a tempo) or the
    // text written in its place; a rubato mark's "R=%i‰" with its per
    // mille.  All at x and an extended pitch.
    virtual void DrawTempoMark(int x, int pitchEx, int unit, int dots, int value);
    virtual void DrawTempoSymbol(int x, int pitchEx, int kind);
    virtual void DrawTempoSymbolUncommon(int x, int pitchEx, const CString& text);
    virtual void DrawTempoRubato(int x, int pitchEx, int perMille);
    // A tuplet's bracket from (xStart, leftPitchEx) to (xEnd, rightPitchEx)
    // with its text, clipped to clipLeft..clipRight; angle: 0 flat, 1 beamed,
    // 2 round, 3 none; inside: the document's inside-bracket setting.
    virtual void DrawTuplet(int xStart, int leftPitchEx, int clipLeft, int clipRight, int xEnd, int rightPitchEx,
                            const CString& text, int angle, bool tablature, int inside);
    // An octave line from lineStart to lineEnd at an extended pitch, clipped
    // to left .. right: "8va" (alta) or "8vb" on its first piece, then a
    // dashed line ending in a vertical stroke.
    virtual void DrawAll8(bool first, int lineStart, int left, int right, int lineEnd, bool alta, int pitchEx);
    // The straight glissando line from (x1, pitchEx1) to (x2, pitchEx2),
    // clipped to the x range left..right.
    virtual void DrawGlissando(int x1, int pitchEx1, int x2, int pitchEx2, int left, int right);
    // The strokes of a two-note tremolo: their count, the tremolo's whole
    // length and the rise of its ends, its left x, the piece's clip range,
    // the first stem's free end and whether the strokes are inverted.
    virtual void DrawLongTremolo(int strokes, int totalLength, int endDifference, int xStart, int left, int right,
                                 int firstEnd, bool inverted);
    // A crescendo line: on the piece where the line starts (lineStart equal
    // to clipLeft) the word "crescendo" (or "decrescendo") at (x, pitchEx);
    // with dashes the dashed extension from lineStart on to lineEnd, clipped
    // to clipLeft .. clipRight.
    virtual void DrawCresc(int x, int pitchEx, bool crescendo, unsigned flags, bool dashes, int lineStart, int clipLeft,
                           int clipRight, int lineEnd);
    // The same with the user's text instead of the word.
    virtual void DrawCrescUncommon(int x, int pitchEx, const CString& text, unsigned flags, bool dashes, int lineStart,
                                   int clipLeft, int clipRight, int lineEnd);
    // A tempo line: "accel." (sub-type 3), "decel." (4) or "rit." (9),
    // nothing for others, with the extension as DrawCresc.
    virtual void DrawAccelerando(int x, int pitchEx, int subType, unsigned flags, bool dashes, int lineStart,
                                 int clipLeft, int clipRight, int lineEnd);
    // The same with the user's text in the tempo-text style.
    virtual void DrawAccelerandoUncommon(int x, int pitchEx, const CString& text, unsigned flags, bool dashes,
                                         int lineStart, int clipLeft, int clipRight, int lineEnd);
    // A jump symbol of a repeat type at the anchor x and an extended pitch:
    // its text (right-aligned to one line distance right of x, or centred
    // on x) or its glyph; nothing for the types that draw nothing.
    virtual void DrawJumpSymbol(int x, int pitchEx, int type);
    // A text's lines in its style from x down from an extended pitch.
    virtual void DrawTextData(int x, int pitchEx, const CTextData* text);

    // Laid-out staff: hit rectangles, ossia zones and edit handles.
    // Whether a hit rectangle (x from the current x) may touch the device
    // clip horizontally: the rectangle widened by its own device width on
    // both sides overlaps it.  True when either is null.
    bool CheckLeftRight(const CStaffRect* rect, const CRect* clip) const;
    // Replaces the current staff record's ossia zones.
    void SetOssiaDataForStaff(const std::vector<CENFOssiaEnds>& zones);
    // Clips drawing to the zones of an ossia staff (from device row 0 down
    // to just below the current staff; no zone: nothing shows), and takes
    // the clip off (ScoreDCLines.cpp; virtual: tests record them).
    virtual void SetupOssiaDrawingRegion(const std::vector<CENFOssiaEnds>& zones);
    virtual void FinishOssiaDrawing();
    // An edit handle: its device position (x of its layout x, y of its
    // pitch-ex on the current staff) is stored in it for hit tests (also
    // without a device), and a 5 x 5 pixel square is drawn there; a dotted
    // line joins a paired handle to its pair (virtual: tests record them).
    virtual void DrawEditShapePoint(CEditShapePoint* handle);
    virtual void DrawEditShapePointConnection(CEditShapePoint* handle);

    // --- Painting, colours and page geometry --------------------------------

    // State flags of the drawing colour (the hit rectangles' flag word).
    static constexpr unsigned kStateHighlighted = 0x02;
    static constexpr unsigned kStateHighlightedEvent = 0x04;
    static constexpr unsigned kStateActiveStaff = 0x08;
    static constexpr unsigned kStateErase = 0x20;
    static constexpr unsigned kStateOwnColour = 0x40;
    static constexpr unsigned kStatePrintBlack = 0x80;
    static constexpr unsigned kStateSlur = 0x100;

    // Colour slots, read from the application's settings at every
    // BeginPainting (see kColourSettings in ScoreDC.cpp).
    enum ColourSlot : int
    {
        kColourDefault = 0,
        kColourVoice1 = 1,  // .. kColourVoice1 + 3
        kColourHidden = 5,
        kColourHiddenVoice1 = 6,  // .. kColourHiddenVoice1 + 3
        kColourSelected = 10,
        kColourHighlighted = 11,
        kColourHighlightedEvent = 12,
        kColourPageBackground = 13,
        kColourImagePageBackground = 14,
        kColourError = 15,
        kColourSelectedMeasure = 16,
        kColourMargins = 17,
        kColourSlurs = 18,
        kColourSlotCount = 19
    };
    // Layout widths of lines and the page shadow (page units).
    static constexpr int kThinLineWidth = 91;
    static constexpr int kThickFrameWidth = 182;
    static constexpr int kStemWidth = 60;
    static constexpr int kShadowSize = 457;
    // Start of the first page and gap between pages (page units).
    static constexpr int kPageStart = 3600;
    static constexpr int kPageGap = 3 * kShadowSize;

    explicit CScoreDC(CETextStyleMgr* styles = nullptr);
    CScoreDC(const CScoreDC&) = delete;
    CScoreDC& operator=(const CScoreDC&) = delete;

    // The document whose settings name the music font's text fonts.
    void SetDocument(CQuillatone4Doc* document);
    COrlaneFont& GetFont() { return *m_pFont; }
    CETextStyleMgr* GetTextStyleMgr() const { return m_pTextStyles; }
    // Forgets the device.
    void EndPainting();
    CDC* GetDC() const { return m_pDC; }
    bool IsBlackPrint() const { return m_bBlackPrint; }

    double GetZoom() const { return m_fZoom; }
    void SetZoom(double zoom) { m_fZoom = zoom; }
    // A page length in device pixels: int(u * zoom / 100), toward zero.
    int Zoomed(int u) const;
    int GetLineThickness() const { return m_nLineThickness; }
    int GetTypicalLineDistance() const { return m_nTypicalLineDistance; }
    bool GetColorByVoice() const { return m_bColorByVoice; }
    void SetColorByVoice(bool byVoice) { m_bColorByVoice = byVoice; }
    unsigned GetColour(ColourSlot slot) const { return m_colours[slot]; }

    // Drawing objects: each Set selects a new object and keeps the one it
    // displaces; each Restore takes `count` of them back, most recent first.
    void SetPen(unsigned colour, int width, int style);
    CPen* GetPen() const;
    void RestorePen(int count);
    void SetBrush(unsigned colour);
    CBrush* GetBrush() const;
    void RestoreBrush(int count);
    void SetTextColor(unsigned colour);
    void RestoreTextColor(int count);
    // A solid pen of width 0, a brush and the text colour, all in `colour`.
    void SetColor(unsigned colour);
    void SetROP2(int mode);
    void RestoreROP2(int count);
    // The colour for state flags and a voice (-1 none); `colour` is kept
    // with kStateOwnColour.  Colours off the active staff fade toward the
    // page background.
    unsigned GetDefaultColor(int voice, unsigned flags, unsigned colour) const;
    // The tint of the active line's background.
    unsigned GetBackSystemColor() const;
    // Depths of the stacks (tests check that drawing leaves them as found).
    std::size_t PenDepth() const { return m_penStack.size(); }
    std::size_t BrushDepth() const { return m_brushStack.size(); }
    std::size_t TextColourDepth() const { return m_textColourStack.size(); }

    // Calculation pass.
    void BeginCalculations(ViewModeType mode);
    void CalculatePage(const CENFPage* page, int width, int height, int leftMargin, int topMargin, int rightMargin,
                       int bottomMargin, int titleHeight, int composerHeight, bool closesRow);
    void CalculateStaff(int staffNumber, const CENFStaff* staff, int lineX, int spaceAbove, int lineDistance,
                        int spaceBelow, int stavesInLine, bool joinedAbove, bool notLastOfGroup, bool first,
                        bool last, bool ossia, const std::vector<CENFOssiaEnds>& ossiaZones, int topPitch,
                        int bottomPitch);
    // Ends the pass: its final state and the typical line distance, from
    // the count of staves at each distance (the staves themselves are not
    // walked again).  Records a resumed pass set aside and did not take
    // back go.
    void FinishCalculations();
    // A pass again after a pagination that kept pages (CENFPage::GetSerial):
    // the records of pages 0 to `from` - 1 and of the last `kept` pages stay,
    // those between go, and the pass goes on at page `from` (CalculatePage
    // for each page made again), as it stood there before.
    void ResumeCalculations(int from, int kept);
    // After the pages made again: the kept records follow when the pass
    // stands where it stood before them, at the same page index (true); or
    // they go too, for the caller to calculate those pages again (false).
    bool AppendKeptPages();
    // The serial of the page a record was made for (0 out of range).
    unsigned long GetPageSerial(int page) const;
    int GetWorkspaceRight() const { return m_nWorkspaceRight; }
    int GetWorkspaceBottom() const { return m_nWorkspaceBottom; }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    // The page's record; null when out of range.
    const CDCPageInfo* GetPageInfo(int page) const;
    // The staff record of a page; null when out of range.
    const CDCStaffInfo* GetStaffInfo(int page, int staff) const;
    int GetCurrentPageIndex() const { return m_nCurrentPage; }
    int GetCurrentStaffIndex() const { return m_nCurrentStaffIndex; }

    // Current x and its stack (lines and barlines move it and put it back).
    int GetCurrentX() const { return m_nCurrentX; }
    void SetCurrentX(int x) { m_nCurrentX = x; }
    void PushCurrentX() { m_savedX.push_back(m_nCurrentX); }
    void PopCurrentX();

    // Page queries (page index as registered).
    int FindPageForPoint(const CPoint& point) const;
    // The page whose height holds the point's y, the nearest in x of
    // those: a system laid out past the paper's side draws its symbols
    // there; -1 when none does.
    int FindPageBesidePoint(const CPoint& point) const;
    CPoint GetPagePos(int page) const;
    CRect GetPageWithoutShadowRect(int page) const;
    CRect GetPageWithShadowRect(int page) const;
    // (0, 0) for an index out of range.
    CPoint GetPageOrigin(int page) const;
    CPoint GetPageZoomedOrigin(int page) const;

    // Page drawing (virtual: tests of the laid-out page record them).
    virtual void PageRectangle(const CENFPage* page, bool imagePage);
    virtual void DrawMargins(const CENFPage* page, int top, int bottom, int left, int right);
    virtual void DrawPageNumber(const CENFPage* page, bool atTop, int offset, int leftMargin, int rightMargin,
                                int alignment, int number);
    virtual void DrawPageImage(const CENFPage* page, CBitmap* image, CRect* clip);
    virtual void DrawPageImageAltText(const CENFPage* page, const CString& text, CRect* clip);
    // The drag feedback: the frame of `lastRect` (within `clipLast`) is
    // taken back, the frame of `rect` (within `clip`) drawn; corners as
    // they stand, either rectangle may be null, a null clip clips nothing.
    // A painter cannot take back what it drew: the window's next paint,
    // which draws the band anew with nothing to take back, covers it.
    virtual void DrawDragRect(const CRect* rect, CSize size, const CRect* lastRect, CSize lastSize, const CRect* clip,
                      const CRect* clipLast);
    // A rectangle in page units with the current pen and brush.
    void Rectangle(int left, int top, int right, int bottom);

    // --- Staff positions and pitch placement --------------------------------

    // Staff selectors of a staff pitch and of an extended pitch.
    static constexpr int kSelectorMask = 0x2F0000;
    static constexpr int kSelectorBelow = 0x10000;
    static constexpr int kSelectorAbove = 0x200000;
    static constexpr int kSelectorOwn = 0x80000;

    int GetScaledLineDistance() const;
    int GetScaledStaffYCenter() const;
    int GetScaledPosForPitch(int pitch) const;
    int GetScaledPosForPitchEx(int pitchEx) const;
    double GetScaledPosForPitchF(int pitch) const;
    double GetScaledPosForPitchExF(int pitchEx) const;
    // The pitch (no selector) of device y on a staff record; 0 for a staff
    // out of range.
    int GetStaffPitchNumber(int y, int page, int staff) const;
    // The pitch with selector of device y on the current staff, claimed by
    // a neighbour of the same line when `considerNeighbours`.
    int GetStaffPitchNumber(int y, bool considerNeighbours, int hint) const;
    int GetStaffPitchExNumber(int y, bool considerNeighbours, int hintEx) const;
    int GetTabulaturePitchNumber(int y, int page, int staff) const;
    int GetTabulaturePitchNumber(int y) const;
    CPoint GetStaffPos(CENFStaff* staff);
    int GetStaffHeight(CENFStaff* staff);
    CRect GetStaffRect() const;
    // The staff lines of one measure (virtual: tests record it).
    virtual void DrawStaffLines(int lineCount, int lowestLinePitch, unsigned hiddenLines, int width, bool repeatSign,
                                bool selectedMeasure, bool error, bool fillBackground);

    // --- Notes, stems, rests and beams ---------------------------------------

    // The note cursor's head: a filled ellipse, no music font.
    void DrawSimpleNotehead(int x, int pitch);
    virtual void DrawMultiMeasureRest(int x, int count);
    // One beam band (pitch-ex heights); narrowed bands are half as thick
    // and clipped half a line distance in at each end.
    void DrawBeamLine(int length, int rise, int x, int clipFrom, int clipTo, int startPitchEx, bool small,
                      bool narrowed);

    // --- Laid-out lines and pages --------------------------------------------

    // The calculation pass's vertical cursor (page units); lines move it by
    // their distances between their staves.
    int GetRunningY() const { return m_nRunningY; }
    void AddToRunningY(int delta) { m_nRunningY += delta; }
    // Braces, grand-staff braces, staff names, titles, the active line's
    // background, spacing guides and staff-property markers (virtual: tests
    // record them; ScoreDCLines.cpp and ScoreDCTitles.cpp).  Those that take
    // two staves look both up, so the second becomes the current staff.  A
    // marker answers the device rectangle drawn, empty without a device.
    // The bracket joining staves from the upper's top to the lower's bottom
    // line, at the upper's left end.
    virtual void DrawBrace(CENFStaff* upper, CENFStaff* lower);
    // The curly brace of a grand staff, moved left of a bracket when shifted.
    virtual void DrawGrandStaff(CENFStaff* upper, CENFStaff* lower, bool shifted);
    // The name centred on the staff from page x `x`, at three quarters of
    // the size when small, in the part-name style.
    virtual void DrawStaffName(CENFStaff* staff, const CString& name, int x, bool small);
    // The title centred on the current page, the composer right-aligned at
    // its right margin, each standing on y below the top margin.
    virtual void DrawTitle(int y, const CString& text);
    virtual void DrawComposer(int y, const CString& text);
    // The tinted background of the active line, 10 pixels inside the page.
    virtual void DrawSystemRect(CENFStaff* first, CENFStaff* last);
    // Bands at the outer edges of the spaces above and below each staff.
    virtual void DrawSpacings(CENFStaff* first, CENFStaff* last);
    virtual CRect DrawStaffPropRect(int x, int y);

    // Controller lines, the outline of a hit rectangle and guide lines
    // (ScoreDCHandles.cpp).  x from the current x, heights as extended
    // pitches of the current staff; nothing without a device, and every
    // pen or brush set is taken back.
    // A velocity-lane stroke from the pitch down to staff pitch 0x7FF9.
    void DrawVLineForGrctController(int x, int pitchEx);
    // A tempo-lane stroke between two heights in a colour.
    void DrawVLineForGrctController(int x, int pitchExFrom, int pitchExTo, unsigned colour);
    // A tempo-lane level from one x to another.
    void DrawHLineForGrctController(int xFrom, int xTo, int pitchEx);
    // A lane label centred at x and the height.
    void DrawText(int x, int pitchEx, const CString& text);
    // The outline of a hit rectangle with a tick at its anchor x.
    void DrawRect(const CStaffRect& rect);
    // A thin green guide line between two heights.
    void DrawVLine(int x, int pitchExFrom, int pitchExTo);
    // Device coordinates: dashes of `step` pixels along the longer axis,
    // one every 2 x step from the first point while a dash's start has not
    // passed the second point, in the current pen; nothing when the points
    // coincide.
    void DrawDotedLine(int x1, int y1, int x2, int y2, int step);

    // --- Barlines, endings and measure numbers (ScoreDCBarlines.cpp) --------

    // Device widths of barline parts at a zoom: the gap unit and its half,
    // the thin bar and its half, the heavy bar and its half, the offset of
    // repeat dots (each at least 1 however small the zoom).
    struct BarlineWidths
    {
        int gap;
        int halfGap;
        int thin;
        int halfThin;
        int heavy;
        int halfHeavy;
        int dotOffset;
    };
    static BarlineWidths GetBarlineWidths(double zoom);
    // Layout widths of the barline gap and the heavy bar.
    static constexpr int kBarlineGapWidth = 182;
    static constexpr int kHeavyBarlineWidth = 274;
    // Every part of a barline of a type at the current x, through the staves
    // of the current staff's line; at a line start every type is one bar
    // joined through all staves, at a line end the repeat starts are left
    // out.
    virtual void DrawBarline(int type, bool lineStart, bool lineEnd);
    // One bar at a device x and width through every staff of the current
    // staff's line shown at the current x, joined to the staff above where
    // the staves' flags (or joinAll) say so.
    virtual void DrawBarlineLine(int deviceX, int width, bool joinAll);
    // The bar of one staff of the current page, reaching up over
    // `joinCount` staves.
    virtual void DrawBarlineLineForStaff(int staffIndex, int deviceX, int width, int joinCount);
    // Repeat dots at a device x on every staff of the line shown there.
    virtual void DrawBarlineDots(int deviceX);
    // The measure number centred above the current staff at the current x;
    // nothing for 0 or less.
    virtual void DrawBarlineNumber(int number);
    // The bracket of alternative endings at the current x: its opening hook
    // and label where endings begin (not at a line end), the closing hook of
    // the previous ending where one ends (not at a line start).
    virtual void DrawBarlineAltRepeat(bool lineStart, bool lineEnd, unsigned endingMask, bool closePrevious);
    virtual void DrawAltRepeatBeg(int deviceX, unsigned endingMask, int thickness);
    virtual void DrawAltRepeatEnd(int deviceX, int thickness);

    // --- Lines, braces, titles and lyrics (ScoreDCLines.cpp, ScoreDCTitles.cpp)
    // The curly brace "{" of a grand staff in device pixels: a text font as
    // tall as the span (and a ninth more), standing right-aligned on the
    // bottom.
    void DrawGrandStaff(int deviceX, int deviceTop, int deviceBottom);
    // The bracket of a staff group in device pixels: a bar left of x and the
    // music font's hooks at both ends, in the active staff's colour.
    void DrawBrace(int deviceX, int deviceTop, int deviceBottom);
    // The device y of a lyric line: `line` lyric text heights below the
    // extended pitch, raised by `raise` eighths of a text height.
    int GetLyricPositionToDraw(int pitchEx, int line, int raise);
    // Where a row of fill-text copies of device width `width` starts, and
    // how many copies it holds, between two device x: (to - from) / width
    // + 1 copies from `from`; snapped, `from` moves on to
    // from + width - from % width and `to` back to to - to % width.  No
    // copies for a width of 0 or less; at most kMostLyricFillCopies.
    struct LyricFillRow
    {
        int start;
        int copies;
    };
    static constexpr int kMostLyricFillCopies = 4096;
    static LyricFillRow GetLyricFillRow(int deviceFrom, int deviceTo, int width, bool snap);
    // Layout widths of the bracket bar and of the grand-staff brace's font.
    static constexpr int kBraceBarWidth = 274;
    static constexpr int kBraceFontSize = 914;
    static constexpr int kGrandStaffFontWidth = 1524;
    // Indexes of the standard text styles these use.
    static constexpr int kLyricStyle = 1;
    static constexpr int kTitleStyle = 2;
    static constexpr int kComposerStyle = 3;
    static constexpr int kPartNameStyle = 4;

    // --- Spanning lines and text symbols (ScoreDCSpanning.cpp, ScoreDCTexts.cpp)

    // Extended pitches up to this one (the middle line of the own staff)
    // lie low: hooks of dashed extensions turn upward there, program-change
    // signs and tuplet brackets take their lower form.
    static constexpr int kHookTurnPitchEx = 0x88004 * 256;
    // The dashed extension of a text line from the device x of xStart plus
    // startOffset (pixels) to that of xEnd, along the line pitch, ending in
    // a hook to the hook pitch; clipped to clipLeft .. clipRight.  Nothing,
    // not even the hook, when the start is not left of the end.  Pen style
    // dashed, width and colour of the device's pen.
    void DrawDashes(int xStart, int clipLeft, int clipRight, int xEnd, int linePitchEx, int hookPitchEx,
                    int startOffset);
    // The hook pitch of a dashed extension along pitchEx: one step up from
    // a low line, one step down from a high one.
    static int GetHookPitchEx(int pitchEx);

private:
    CENFStaff* m_pCurrentStaff = nullptr;
    bool m_bPrintMode = false;
    bool m_bSuppressTabulatureRests = false;

    // Drawing context: painting, colours, tables.
    // The staff a selector names from the current staff, and the fallback
    // offset (device pixels) when it lies outside the page; null when the
    // page has no staves.
    const CDCStaffInfo* ResolveStaff(int selector, int* offset) const;
    const CDCStaffInfo* CurrentStaffInfo() const;
    int PageIndexOf(const CENFPage* page) const;
    // The music font set up for the current staff.
    COrlaneFont& UseFont();
    int DeviceX(int x) const;

    std::unique_ptr<COrlaneFont> m_pFont;
    double m_fZoom = 100.0;
    int m_nWorkspaceBottom = 0;
    int m_nWorkspaceRight = 0;
    void* m_hDC = nullptr;
    CDC* m_pDC = nullptr;
    bool m_bBlackPrint = false;
    int m_nLineThickness = 1;
    int m_nTypicalLineDistance = 2147483647;
    bool m_bColorByVoice = true;
    std::vector<CPen*> m_penStack;
    std::vector<CBrush*> m_brushStack;
    std::vector<unsigned> m_textColourStack;
    std::vector<int> m_ropStack;
    unsigned m_colours[kColourSlotCount] = {};
    int m_nCurrentPage = 0;
    int m_nCurrentStaffIndex = -1;
    std::map<const CENFStaff*, std::pair<int, int>> m_staffMap;
    std::map<const CENFPage*, int> m_pageMap;
    std::vector<CDCPageInfo> m_pages;
    // How many staves the records (those kept aside by a resumed pass too)
    // hold at each device line distance: the typical distance is worked
    // from these few values, not from every staff of the score.
    std::map<int, int> m_lineDistanceCounts;
    CETextStyleMgr* m_pTextStyles = nullptr;
    int m_nCurrentX = 0;
    std::vector<int> m_savedX;
    int m_nRunningY = 0;
    int m_nNextPageX = kPageStart;
    int m_nNextPageY = kPageStart;
    int m_nRowHeight = 0;
    int m_nPagesInRow = 0;
    int m_nViewMode = 0;
    // The pass's state after its last page, and the records a resumed pass
    // keeps at its end.
    CDCCalculationState m_finalState;
    int m_nFinalX = 0;
    int m_nFinalRunningY = 0;
    std::vector<CDCPageInfo> m_keptPages;
    std::size_t m_nKeptAt = 0;
    CDCCalculationState CurrentState() const;
    void RestoreState(const CDCCalculationState& state);
    // The map entries of a record go.
    void ForgetRecord(const CDCPageInfo& page);

    // Barlines.
    // Whether a staff record of the current page shows at x from its left
    // end (page units): always, or for an ossia inside one of its zones.
    static bool IsStaffShownAt(const CDCStaffInfo& staff, int x);
    // An ending bracket's hook at device x on the current staff: its
    // vertical stroke and its bar, `reach` pixels long (leftward when
    // negative).
    void DrawEndingHook(int deviceX, int thickness, int reach);

    // Spanning lines and text symbols.
    struct DevicePen
    {
        int style = 0;
        int width = 0;
        unsigned colour = 0;
    };
    bool CanDrawOnStaff() const;
    // Clips drawing to a device rectangle (offset by the viewport origin).
    void SelectDeviceClip(int left, int top, int right, int bottom);
    // Style, width and colour of the device's selected pen (a solid black
    // hairline when none is selected).
    DevicePen GetDevicePen() const;
    // The music font set up for a staff size other than the current one.
    COrlaneFont& UseFont(int staffSize);
    // The dashes of a crescendo or accelerando line in the hidden colour;
    // true on the line that holds the symbol's start, where its text goes.
    bool DrawTextLineDashes(int pitchEx, unsigned flags, bool dashes, int lineStart, int clipLeft, int clipRight,
                            int lineEnd, int offset);
    void DrawPedalLine(int xStart, int clipLeft, int clipRight, int xEnd, int basePitchEx, int topPitchEx,
                       const int* notches, int count, bool notched);
};

} // namespace qn
