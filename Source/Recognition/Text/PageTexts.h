// The texts of a recognized page that reach its score: the title, read
// above the first stave, the lyric lines under the staves, each syllable
// given to the note it stands under, and the tempo words over a stave.
// PlanPageTexts decides from plain rectangles and words (page pixels, UTF-8); ReadPageTexts reads the
// page with a text engine and writes the plan through the page builder.
// The words left over become the dynamics, crescendo and tempo-change
// words, repeat instructions, trills, octave lines and plain texts they name.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vireo {
class Vireo;
}

namespace qn {

class CLocScoreCreator;
struct PageDescr;
struct RECOGNIZED_PAGE_INFO;

// A stave: its rectangle (top to bottom line) and the rectangles of its
// events that carry notes, left to right.
//
// The text pass (Recognition/Text/PageTexts.h), run when the recognition dialog's "Text" box is ticked
// (hidden setting 516, off at every start): after the page's symbols are in the page score,
// qn::ReadPageTexts reads the page's text bands with Tesseract (mode 3; the in-house engine when
// Tesseract cannot start), and qn::PlanPageTexts decides from rectangles and words alone: the line
// above the first stave with the tallest lettering (its tallest word holding a letter, so a metronome
// mark's note beside a tempo word does not count), at least 2.5 staff spaces high, is the title - a
// line under a stave, nearer to it than to the next and within five spaces under its lowest note, or
// starting within one verse height under that stave's last verse (a third verse may stand nearer to the
// stave below), is a lyric line when most of its syllables are no directions (special strings,
// expression and pedal words such as "sempre legato" or "Ped.") nor all single letters, and most of
// its syllables (words with a letter) stand under notes (each to the nearest free note right of the
// last one, within its half width and a staff space, its top no more than a quarter space into the
// note: what the engine reads among low notes is no lyric, nor a word on a note of the stave below or
// reaching within a space of it: stems and flags), hyphens marking the syllable before them - lines
// under one stave numbered as verses. The builder gives the staves and their note events
// (CLocScoreCreator::GetStavesWithNotes), writes the syllables through its operator (InsertLyric) and
// keeps the title, which the merge gives the score when it has none, shown over the first part's first
// page (CMetaLocScoreCreator::GiveTitle) and, once laid out - raised to where the page showed it when
// the layout's title band would draw it lower, over the notes above the first stave (PlaceTitle).
// Rows of chord names over a stave become its chord symbols, the other words directions and plain
// texts (the page's footer block none), and the page's fingerings are written as texts. With the text
// pass on, the page's
// trills are written after it, and a trill standing on a syllable it wrote is left out
// (CLocMgrTrill::InsertClearOf): letters such as "de" can pass for the sign. Checks: PageTexts* -
// SongPlan* and PageTextPlan* in qn_recognition_tests on tests/recognition/pages/lyrics/song-300.tif
// (make-lyrics-page.py) - the program road RecognitionProgramRoad.WithTextTicked* in qn_app_tests
// (picture docs/screenshots/recognition- text.png).
//
// The text engines (Source/Recognition/Text/): the music recognizers ask them for numbers (tuplets,
// endings, octave 8s, multi-measure counts, frets). With the recognition dialog's Text box ticked the
// page pass reads the whole page's text bands (Recognition/Text/PageTexts.h, Tesseract by default) and
// qn::CLocScoreCreator writes the title, the lyric syllables and, over the stave a line stands on, the
// tempo words that the score has a tempo mark for (looked up in the special-strings table,
// InsertTempoAtStave; Recognition/Builder/LocScoreCreatorTexts.cpp), the other directions and plain
// texts (InsertTextAtStave), rows of chord names (InsertGuitarAtStave) and the fingerings
// (InsertTextToCurrentStaff, while SetWritesTexts is on); the interpreter's InsertToENF is not used.
struct TextStave
{
    CRect rect;
    std::vector<CRect> notes;
};

// A word as the engine read it; a hyphen between syllables is a word "-"
// of its own.
struct TextWord
{
    CRect rect;
    std::string text;
    int confidence = 100;  // the engine's, in percent
};

struct TextLine
{
    CRect rect;
    std::vector<TextWord> words;
};

// A syllable on lyric line `line` (0 the first verse) of note `note` of
// stave `stave`; separator '-' when a hyphen follows it, else ' '.
struct PlacedSyllable
{
    int stave = 0;
    int note = 0;
    int line = 0;
    std::string text;
    char separator = ' ';
    CRect rect;  // where the page shows it

    bool operator==(const PlacedSyllable& o) const
    {
        return stave == o.stave && note == o.note && line == o.line && text == o.text && separator == o.separator;
    }
};

// A tempo word ("Allegro", "Andante" ...) standing over stave `stave`, with
// the kind of tempo mark it names.
struct PlacedTempo
{
    int stave = 0;
    int kind = 0;
    std::string text;
    CRect rect;

    bool operator==(const PlacedTempo& o) const { return stave == o.stave && kind == o.kind && text == o.text; }
};

// A word or phrase at stave `stave` that names a score symbol of the
// special-strings table other than a tempo word (`kind` and `variety` from
// the table, `text` its display text), or a plain text (kind 0).
struct PlacedText
{
    int stave = 0;
    uint32_t kind = 0;
    int variety = 0;
    std::string text;
    CRect rect;

    bool operator==(const PlacedText& o) const
    {
        return stave == o.stave && kind == o.kind && variety == o.variety && text == o.text;
    }
};

// A chord name ("Am", "G7") in a row of them over stave `stave`.
struct PlacedChord
{
    int stave = 0;
    std::string text;
    CRect rect;

    bool operator==(const PlacedChord& o) const { return stave == o.stave && text == o.text; }
};

// What the page's symbol passes found that a word may also name: the
// rectangles of the trills and of the octave lines (page pixels).
struct PageMarks
{
    std::vector<CRect> trills;
    std::vector<CRect> octaves;
};

struct PageTextPlan
{
    std::string title;  // empty: none read
    CRect titleRect;
    std::vector<PlacedSyllable> syllables;
    std::vector<PlacedTempo> tempos;
    std::vector<PlacedText> texts;
    std::vector<PlacedChord> chords;
};

// The title is the line above the first stave with the tallest lettering,
// at least kTitleMinSpaces staff spaces high.  A line under a stave, nearer
// to it than to the stave below and within kFirstVerseReachSpaces under its
// lowest note (nearer counted from the notes of both staves), or just under
// its last verse, and not of the page's furniture (a block of lines, one
// holding a web address or the words copyright, licence or typeset, which
// gives no texts either), unless most of its placed syllables name
// directions, half or more are scraps (single letters, letters with digits
// or signs) or the engine's confidence in the others is low (the lower
// middle under kTrustedConfidence), is a lyric
// line of that stave when most of its syllables (words with a letter, not
// on the stave below) stand under notes: each syllable goes to the nearest free note right of the previous
// syllable's note, within its own half width and kLyricReachSpaces staff
// spaces of the note's middle, its top no higher than kLyricOverlapSpaces
// into the note.  A line that is neither, over a stave and at most
// kTempoReachSpaces of its staff spaces above its top line, gives that
// stave the tempo words of the special-strings table it holds: one to
// three of its words together, left to right, the longer match first (a
// word with no letter, such as a metronome mark's figures, is none).
// The rest of such a line, its words clear of every stave and note, goes
// through the interpreter's plan of special strings and phrases: dynamics,
// crescendo words and octave lines at the stave nearest to their middle,
// the others (tempo changes, repeat instructions, trills, plain texts) at
// the line's stave: the one it stands over, else the nearest; a tempo word
// the score has no mark for is a plain text.  A trill or
// an octave line the symbol passes found there already is not planned
// again, nor a phrase that holds no word of three letters (what the engine
// reads in slurs, hairpins and beams), nor a plain text whose words the
// engine is unsure of (their confidence's lower middle under
// kTrustedConfidence).  A line over a stave of two or more
// chord names and nothing else gives that stave its chord symbols; a chord
// name elsewhere is nothing.
PageTextPlan PlanPageTexts(const std::vector<TextLine>& lines, const std::vector<TextStave>& staves,
                           const PageMarks& marks = PageMarks());

// The page's text bands read with the page text engine (Tesseract, or the
// in-house engine when Tesseract cannot start), planned and written into
// the builder's page score: the syllables onto their events, the title kept
// by the builder for the score, the tempo words and the other texts at their
// staves.  The rectangles of the syllables written
// go to `syllables` when given.  False when the builder holds no staves.
bool ReadPageTexts(RECOGNIZED_PAGE_INFO& page, PageDescr& description, CLocScoreCreator& creator,
                   vireo::Vireo& recognizer, std::vector<CRect>* syllables = nullptr,
                   const PageMarks& marks = PageMarks());

} // namespace qn
