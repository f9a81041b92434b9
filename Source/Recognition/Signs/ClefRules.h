// The decisions of the clef search, apart from the image so that they can be
// tried as tables: the clef of a stave's start from the three families'
// best scores, the kind of a C clef from where it stands, and the skip of a
// dark stretch before the clef.
#pragma once

#include "Score/Chunks/ClefChunk.h"

#include <vector>

namespace qn {

// Added to a kind (the ClefType values) for a clef change inside a measure.
constexpr int kClefInMeasure = 0x80;

// Scores a family must pass to win at a stave's start.
constexpr double kBeginTrebleScore = 0.64;
constexpr double kBeginBassScore = 0.66;
constexpr double kBeginCScore = 0.55;
// What a candidate inside a measure must pass.
constexpr double kMeasureClefScore = 0.86;

// The clef of a stave's start from the best treble, bass and C scores (-1:
// none scored) and the best C clef's kind: a kind, 0 for none, or -1 when
// none passes and the percussion test is to decide.  The treble clef wins
// ties, then the bass clef.
int ChooseBeginClef(double treble, double bass, double c, int cKind);

// The kind of a C clef whose top lies m1 below the staff's top line and
// whose bottom m2 above its bottom line, from the line its middle stands
// on: alto when the two differ by less than a quarter of the staff height
// (the middle within half a space of the middle line), tenor when it
// stands high (m1 < m2), mezzo-soprano when low; from a space and a half
// off the middle line on, the outer lines: the C clef on the top line
// (baritone) and on the bottom line (soprano).
int CClefKind(int m1, int m2, int staffHeight);

// The kind of an F clef whose body's top lies m1 below the staff's top
// line: the bass clef's body begins at the top line, the F clef on the
// middle line (baritone) stands a space lower; half a space parts them.
int FClefKind(int m1, int staffHeight);

// How far, in staff spaces, the C clef search moves its window off the
// middle line to find the clefs on the outer lines: their bars leave the
// middle of the staff half empty.
constexpr int kCClefOuterLineShift = 2;

// The small 8 of an octave clef, under the clef (sounding an octave lower)
// or over it (an octave higher): in staff spaces beyond the staff's outer
// line on its side, the band where the figure lies (from, to) and the band
// further out (to, beyond) that must stay empty.
struct OctaveMarkBand
{
    double from, to, beyond;
};
// A treble clef's tail ends about 1.5 spaces below the bottom line and its
// top about as far above the top line; the figure's far edge lies at about
// 2.5 to 2.7.
constexpr OctaveMarkBand kTrebleOctaveMark{1.85, 2.85, 3.4};
// A bass clef keeps within the staff: the figure begins about a third of a
// space beyond the outer line and ends at about 1.3.
constexpr OctaveMarkBand kBassOctaveMark{0.3, 1.45, 2.0};
// The figure's width in staff spaces, at least and at most.
constexpr double kOctaveMarkNarrowest = 0.25;
constexpr double kOctaveMarkWidest = 1.2;

// Whether the ink over or under a clef shows its octave mark: `band`, black
// pixels per column of the clef's width in the band where the figure lies,
// `beyond` the same columns in the band further out; `space` the staff
// space in pixels.  The figure is narrow, of some weight, centred on the
// clef (its middle within the clef's middle three fifths: a bar number or a
// brace's end stands at the clef's side) and ends in the band (a brace, a
// barline or a note's stem going on does not).
bool ShowsOctaveMark(const std::vector<short>& band, const std::vector<short>& beyond, double space);

// The kind of a treble or bass clef at a stave's start with the octave
// marks found under (below) and over it (above): the clef an octave lower
// for a mark under it, higher for one over it, the kind itself without one
// (and for any other kind).
int OctaveClefKind(int kind, bool below, bool above);

// The columns to skip at the left of a stave's start: a dark stretch before
// the clef and separated from it by a gap (columns of at most one black
// pixel) of two columns within the first (H + 2) / 3, further right of
// (H + 8) / 16 columns.  projection: black pixels per column; 0 for none.
int SkipLeadingDarkStretch(const std::vector<short>& projection, int staffHeight);

// One bar of a percussion clef: columns [left, right), rows [top, bottom).
struct DrumBar
{
    int left = 0, right = 0, top = 0, bottom = 0;
};

// Whether two neighbouring bars (a left of b) make a percussion clef inside
// a measure of a staff whose top line is at staffTop and whose lines stand
// `space` apart.  The clef of a change is drawn smaller than the one at a
// stave's start (its bars stop short of the second and fourth lines), so
// the sizes allow both: bars a fifth to two thirds of a space wide and of
// like widths, 0.15 to 0.75 of a space apart, 1.3 to 2.4 spaces tall,
// beginning and ending together, centred on the middle line.
bool DrumBarsMakeAClef(const DrumBar& a, const DrumBar& b, int staffTop, double space);

} // namespace qn
