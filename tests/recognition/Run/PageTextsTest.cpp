// The text pass of a recognized page: the planner that picks the title and
// gives lyric syllables to notes, on small made-up pages, and the whole
// recognition run on a LilyPond song page with the text setting on and off.
#include "../PageScoreTestSupport.h"
#include "../RunSettings.h"
#include "../WholePageRun.h"

#include "Recognition/Run/RecognitionSettings.h"
#include "Recognition/Text/OCRSpecialStrings.h"
#include "Recognition/Text/PageTexts.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Part.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qn;

namespace {

// Two staves of 20-pixel spaces, notes every 200 pixels from x 300.
std::vector<TextStave> TwoSongStaves()
{
    std::vector<TextStave> staves(2);
    staves[0].rect = CRect(100, 400, 2300, 480);
    staves[1].rect = CRect(100, 800, 2300, 880);
    for (TextStave& s : staves)
        for (int x = 300; x < 2200; x += 200)
            s.notes.emplace_back(x - 12, s.rect.top + 20, x + 12, s.rect.top + 60);
    return staves;
}

// A word of `width` pixels centred at x, on a line from y top, 40 high,
// read with the engine's `confidence`.
TextWord SongWordAt(const std::string& text, int x, int top, int width = 60, int confidence = 100)
{
    return TextWord{CRect(x - width / 2, top, x + width / 2, top + 40), text, confidence};
}

TextLine SongLineOf(std::vector<TextWord> words)
{
    TextLine line;
    line.rect = words.front().rect;
    for (const TextWord& w : words)
        line.rect = CRect(std::min(line.rect.left, w.rect.left), std::min(line.rect.top, w.rect.top),
                          std::max(line.rect.right, w.rect.right), std::max(line.rect.bottom, w.rect.bottom));
    line.words = std::move(words);
    return line;
}

std::string PlannedSyllablesText(const PageTextPlan& plan)
{
    std::string out;
    for (const PlacedSyllable& s : plan.syllables)
        out += std::to_string(s.stave) + "/" + std::to_string(s.line) + "/" + std::to_string(s.note) + ":" + s.text +
               (s.separator == '-' ? "-" : "") + " ";
    return out;
}

struct SongPlanCase
{
    const char* name;
    std::vector<TextLine> lines;
    const char* title;
    const char* syllables;
};

std::vector<SongPlanCase> SongPlanCases()
{
    return {
        // Words under the notes of the first stave, a hyphen between two
        // syllables and one read with its hyphen attached.
        {"verse under a stave",
         {SongLineOf({SongWordAt("Sing", 300, 520), SongWordAt("a", 500, 520, 20), SongWordAt("morn", 700, 520),
                      SongWordAt("-", 800, 530, 14), SongWordAt("ing", 900, 520), SongWordAt("sing-", 1100, 520),
                      SongWordAt("ing", 1300, 520)})},
         "",
         "0/0/0:Sing 0/0/1:a 0/0/2:morn- 0/0/3:ing 0/0/4:sing- 0/0/5:ing "},
        // No note takes two syllables: a second word at a note already sung
        // is left out, and the words after it still find their notes.
        {"two words at one note",
         {SongLineOf({SongWordAt("one", 310, 520), SongWordAt("two", 340, 520), SongWordAt("three", 520, 520),
                      SongWordAt("four", 690, 520)})},
         "",
         "0/0/0:one 0/0/1:three 0/0/2:four "},
        // Two lines under one stave are two verses; the lower stave keeps
        // its own.
        {"two verses and a second stave",
         {SongLineOf({SongWordAt("high", 300, 520), SongWordAt("low", 500, 520)}),
          SongLineOf({SongWordAt("deep", 300, 580), SongWordAt("wide", 500, 580)}),
          SongLineOf({SongWordAt("last", 1100, 920)})},
         "",
         "0/0/0:high 0/0/1:low 0/1/0:deep 0/1/1:wide 1/0/4:last "},
        // A third verse nearer to the stave below than to its own stays
        // with the verses above it.
        {"a third verse nearer the stave below",
         {SongLineOf({SongWordAt("one", 300, 520), SongWordAt("two", 500, 520)}),
          SongLineOf({SongWordAt("three", 300, 580), SongWordAt("four", 500, 580)}),
          SongLineOf({SongWordAt("five", 300, 640), SongWordAt("six", 500, 640)})},
         "",
         "0/0/0:one 0/0/1:two 0/1/0:three 0/1/1:four 0/2/0:five 0/2/1:six "},
        // Chord names just above the lower stave, and words that stand
        // nowhere near the notes, are no lyrics.
        {"other text under a stave",
         {SongLineOf({SongWordAt("C7", 300, 740), SongWordAt("Am", 700, 740)}),
          SongLineOf({SongWordAt("dolce", 400, 520), SongWordAt("e", 1000, 520, 20),
                      SongWordAt("cantabile", 1400, 520, 200)})},
         "",
         ""},
        // The tallest line above the first stave is the title; a tempo word
        // of ordinary height is not, nor is a line of digits.
        {"title above the first stave",
         {SongLineOf({TextWord{CRect(900, 80, 1200, 150), "Morning"}, TextWord{CRect(1230, 80, 1400, 150), "Song"}}),
          SongLineOf({TextWord{CRect(200, 300, 380, 343), "Allegro"}}),
          SongLineOf({TextWord{CRect(1800, 100, 1900, 190), "12"}})},
         "Morning Song",
         ""},
        // What the engine reads among low notes (their heads taken for
        // letters, signs and digits) stands on the notes, not under them.
        {"words among the notes",
         {SongLineOf({SongWordAt("oO", 300, 440), SongWordAt("\xC2\xA9", 500, 440, 20), SongWordAt("4", 700, 440, 20),
                      SongWordAt("ave", 900, 440)})},
         "",
         ""},
        // A tempo word with its metronome mark: the mark's note, read as a
        // sign, stands taller than the title's letters, but the line's
        // lettering is the tempo word's.
        {"a metronome mark's note above the first stave",
         {SongLineOf({TextWord{CRect(900, 80, 1400, 150), "Heidenr\xC3\xB6slein"}}),
          SongLineOf({TextWord{CRect(200, 250, 380, 293), "Lieblich."}, TextWord{CRect(400, 200, 430, 300), "\xC2\xAB"},
                      TextWord{CRect(440, 260, 470, 280), "="}, TextWord{CRect(480, 255, 540, 293), "69."}})},
         "Heidenr\xC3\xB6slein",
         ""},
        // Expression and pedal words under the notes are directions, and
        // so are single letters read in the music's ink.
        {"directions under the notes",
         {SongLineOf({SongWordAt("sempre", 300, 520, 160), SongWordAt("legato", 500, 520, 160)}),
          SongLineOf({SongWordAt("Ped.", 1100, 920), SongWordAt("Ped.", 1500, 920)}),
          SongLineOf({SongWordAt("a", 1100, 520, 20), SongWordAt("\xE2\x80\x98tempo", 1300, 520, 100)})},
         "",
         ""},
        {"single letters under the notes",
         {SongLineOf({SongWordAt("r", 300, 520, 16), SongWordAt("I", 700, 520, 10), SongWordAt("u", 1100, 520, 16)})},
         "",
         ""},
        // Pedal marks under the lower stave, read as words the engine is
        // unsure of, are no verse.
        {"pedal marks read as doubtful words",
         {SongLineOf({SongWordAt("Reo.", 300, 920, 60, 61), SongWordAt("Roo.", 700, 920, 60, 66),
                      SongWordAt("Red.", 1100, 920, 60, 53), SongWordAt("Reo.", 1500, 920, 60, 61)})},
         "",
         ""},
        // Flags, rests and slurs read as letters with digits and signs, or
        // as single letters, are no verse however sure the engine is.
        {"scraps of the music's ink read with confidence",
         {SongLineOf({SongWordAt("I5", 300, 520, 30, 89), SongWordAt("r", 500, 520, 16, 92),
                      SongWordAt("A|", 700, 520, 30, 76), SongWordAt("Dt", 900, 520, 30, 88),
                      SongWordAt("t", 1100, 520, 16, 88)})},
         "",
         ""},
        // One doubtful syllable in a verse read well keeps its place.
        {"a verse with one doubtful syllable",
         {SongLineOf({SongWordAt("Sing", 300, 520, 60, 95), SongWordAt("a", 500, 520, 20, 90),
                      SongWordAt("morn", 700, 520, 60, 40), SongWordAt("ing", 900, 520, 60, 92)})},
         "",
         "0/0/0:Sing 0/0/1:a 0/0/2:morn 0/0/3:ing "},
        // A footer block that names no web address but its typesetting and
        // licence, just under the last stave's notes, is no verse.
        {"a footer of typesetting and licence under the last stave",
         {SongLineOf({SongWordAt("Typeset", 300, 920, 140), SongWordAt("using", 500, 920, 100),
                      SongWordAt("LilyPond", 700, 920, 140), SongWordAt("by", 900, 920, 40)}),
          SongLineOf({SongWordAt("Placed", 300, 965, 120), SongWordAt("in", 500, 965, 30),
                      SongWordAt("the", 700, 965, 60), SongWordAt("Public", 900, 965, 120),
                      SongWordAt("Domain", 1100, 965, 140)})},
         "",
         ""},
        // Dynamics written out in words are directions.
        {"dynamics in words under the notes",
         {SongLineOf({SongWordAt("piano", 300, 520, 100), SongWordAt("forte", 700, 520, 100)})},
         "",
         ""},
        // A verse among directions is still a verse.
        {"a verse with a direction word in it",
         {SongLineOf({SongWordAt("dolce", 300, 520), SongWordAt("is", 500, 520), SongWordAt("the", 700, 520),
                      SongWordAt("night", 900, 520)})},
         "",
         "0/0/0:dolce 0/0/1:is 0/0/2:the 0/0/3:night "},
        // Words far under the last stave (the page's footer) are no verse,
        // though they stand under its notes.
        {"a footer far under the last stave",
         {SongLineOf({SongWordAt("Typeset", 300, 1300), SongWordAt("using", 500, 1300),
                      SongWordAt("LilyPond", 700, 1300)})},
         "",
         ""},
        // A verse further under its stave than a first verse may start
        // continues the verses above it.
        {"a third verse far under its stave",
         {SongLineOf({SongWordAt("one", 300, 520), SongWordAt("two", 500, 520)}),
          SongLineOf({SongWordAt("three", 300, 565), SongWordAt("four", 500, 565)}),
          SongLineOf({SongWordAt("five", 300, 610), SongWordAt("six", 500, 610)})},
         "",
         "0/0/0:one 0/0/1:two 0/1/0:three 0/1/1:four 0/2/0:five 0/2/1:six "},
        // The next verse is measured by the taller of the two lines: the
        // engine reads one line with its descenders and the next without.
        {"a verse read lower than the one above it",
         {SongLineOf({TextWord{CRect(270, 560, 330, 587), "one"}, TextWord{CRect(470, 560, 530, 587), "two"}}),
          SongLineOf({SongWordAt("three", 300, 620), SongWordAt("four", 500, 620)})},
         "",
         "0/0/0:one 0/0/1:two 0/1/0:three 0/1/1:four "},
        {"no title among short lines", {SongLineOf({TextWord{CRect(200, 300, 380, 343), "Allegro"}})}, "", ""},
    };
}

class SongPlanTable : public ::testing::TestWithParam<int>
{
};

TEST_P(SongPlanTable, PlacesTitleAndSyllables)
{
    const SongPlanCase c = SongPlanCases()[static_cast<size_t>(GetParam())];
    const PageTextPlan plan = PlanPageTexts(c.lines, TwoSongStaves());
    EXPECT_EQ(plan.title, c.title) << c.name;
    EXPECT_EQ(PlannedSyllablesText(plan), c.syllables) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SongPlanTable, ::testing::Range(0, static_cast<int>(SongPlanCases().size())));

// High notes of the stave below, read by the engine as a line of words
// just under a verse, are no second verse.
TEST(PageTextPlan, HeadsOverTheStaveBelowAreNoVerse)
{
    std::vector<TextStave> staves = TwoSongStaves();
    staves[1].notes = {CRect(288, 640, 312, 700), CRect(488, 630, 512, 690)};
    const std::vector<TextLine> lines = {SongLineOf({SongWordAt("one", 300, 520), SongWordAt("two", 500, 520)}),
                                         SongLineOf({SongWordAt("es", 300, 600, 30), SongWordAt("mad", 500, 595, 30)})};
    EXPECT_EQ(PlannedSyllablesText(PlanPageTexts(lines, staves)), "0/0/0:one 0/0/1:two ");
}

// The stems and flags of notes over the stave below, read as letters
// reaching down to that stave under the last verse, are no verse either.
TEST(PageTextPlan, StemsOverTheStaveBelowAreNoVerse)
{
    const std::vector<TextLine> lines = {
        SongLineOf({SongWordAt("one", 300, 520), SongWordAt("two", 500, 520)}),
        SongLineOf({SongWordAt("three", 300, 580), SongWordAt("four", 500, 580)}),
        SongLineOf({TextWord{CRect(293, 650, 307, 790), "N"}, TextWord{CRect(493, 650, 507, 790), "N"}})};
    EXPECT_EQ(PlannedSyllablesText(PlanPageTexts(lines, TwoSongStaves())), "0/0/0:one 0/0/1:two 0/1/0:three 0/1/1:four ");
}

// A row of chord names over a stave is its chord symbols; a lone chord
// name, or one among other words, is none (scraps of the music's ink read
// as letters look like them).
TEST(PageTextPlan, ARowOfChordNamesOverAStaveIsItsChordSymbols)
{
    const struct
    {
        const char* name;
        TextLine line;
        const char* chords;
    } cases[] = {
        {"a row", SongLineOf({SongWordAt("Am", 300, 340, 40), SongWordAt("G7", 900, 340, 40), SongWordAt("Dm", 1500, 340, 40)}),
         "0:Am 0:G7 0:Dm "},
        {"a lone one", SongLineOf({SongWordAt("Am", 300, 340, 40)}), ""},
        {"among words", SongLineOf({SongWordAt("Am", 300, 340, 40), SongWordAt("dolce", 900, 340, 100)}), ""},
        {"far from the staves", SongLineOf({SongWordAt("Am", 300, 1200, 40), SongWordAt("G7", 900, 1200, 40)}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PageTextPlan plan = PlanPageTexts({c.line}, TwoSongStaves());
        std::string out;
        for (const PlacedChord& chord : plan.chords)
            out += std::to_string(chord.stave) + ":" + chord.text + " ";
        EXPECT_EQ(out, c.chords);
    }
}

// A verse under the low notes of its stave stays with that stave, though
// it stands nearer to the stave below than the stave's bottom line is.
TEST(PageTextPlan, AVerseUnderLowNotesIsTheirStaves)
{
    std::vector<TextStave> staves = TwoSongStaves();
    staves[0].notes[0].bottom = 620;  // a low note on ledger lines
    const std::vector<TextLine> lines = {SongLineOf({SongWordAt("deep", 300, 660), SongWordAt("down", 500, 660)})};
    EXPECT_EQ(PlannedSyllablesText(PlanPageTexts(lines, staves)), "0/0/0:deep 0/0/1:down ");
}

// The page's footer (a block of lines, one with a web address or a
// copyright sign) is neither a verse nor a direction, though it starts just
// under the notes of the last stave.
TEST(PageTextPlan, ThePagesFooterIsNoVerseNorText)
{
    const std::vector<TextLine> lines = {
        SongLineOf({SongWordAt("Public", 300, 920, 120), SongWordAt("Domain", 500, 920, 140)}),
        SongLineOf({SongWordAt("Typeset", 300, 970, 140), SongWordAt("using", 500, 970, 100),
                    SongWordAt("www.LilyPond.org", 800, 970, 300)}),
        SongLineOf({SongWordAt("\xC2\xA9", 300, 1020, 30), SongWordAt("Licensed", 500, 1020, 140)})};
    const PageTextPlan plan = PlanPageTexts(lines, TwoSongStaves());
    EXPECT_EQ(PlannedSyllablesText(plan), "");
    EXPECT_TRUE(plan.texts.empty());
}

// A footer block never reaches onto a stave: what the engine reads in the
// staves' ink (a note head read as a copyright sign among it) does not join
// it to the verses above.
TEST(PageTextPlan, TheFooterStopsAtTheStaves)
{
    const std::vector<TextLine> lines = {
        SongLineOf({SongWordAt("high", 300, 520), SongWordAt("low", 500, 520)}),
        SongLineOf({SongWordAt("\xC2\xA9", 300, 560, 30)}),
        SongLineOf({SongWordAt("\xC2\xA9", 300, 600, 30)}),
        SongLineOf({SongWordAt("\xC2\xA9", 300, 640, 30)}),
        SongLineOf({SongWordAt("\xC2\xA9", 300, 680, 30)}),
        SongLineOf({SongWordAt("\xC2\xA9", 300, 720, 30)}),
        SongLineOf({SongWordAt("\xC2\xA9", 300, 760, 30)}),
        SongLineOf({SongWordAt("\xC2\xA9", 300, 800, 30)}),
        SongLineOf({SongWordAt("\xC2\xA9", 300, 840, 30)}),
        SongLineOf({SongWordAt("Typeset", 300, 900, 140), SongWordAt("www.LilyPond.org", 800, 900, 300)})};
    EXPECT_EQ(PlannedSyllablesText(PlanPageTexts(lines, TwoSongStaves())), "0/0/0:high 0/0/1:low ");
}

std::string PlannedTemposText(const PageTextPlan& plan)
{
    std::string out;
    for (const PlacedTempo& t : plan.tempos)
        out += std::to_string(t.stave) + ":" + std::to_string(t.kind) + ":" + t.text + " ";
    return out;
}

// Tempo words over a stave become the stave's tempo marks; a verse, the
// title, words far above the stave and words the score has no mark for do
// not.  Kinds: 4 Andante, 5 Allegro, 9 a tempo.
TEST(PageTextPlan, TempoWordsOverAStave)
{
    const struct
    {
        const char* name;
        std::vector<TextLine> lines;
        const char* tempos;
    } cases[] = {
        {"over the first stave", {SongLineOf({SongWordAt("Allegro", 300, 340, 120)})}, "0:5:Allegro "},
        {"with a metronome mark",
         {SongLineOf({SongWordAt("Andante", 300, 340, 120), SongWordAt("=", 420, 340, 20),
                      SongWordAt("92", 460, 340, 40)})},
         "0:4:Andante "},
        {"two words, over the second stave", {SongLineOf({SongWordAt("a", 900, 720, 20), SongWordAt("tempo", 960, 720)})},
         "1:9:a tempo "},
        {"case ignored", {SongLineOf({SongWordAt("ALLEGRO", 300, 340, 120)})}, "0:5:ALLEGRO "},
        {"far above the stave", {SongLineOf({SongWordAt("Allegro", 300, 100, 120)})}, ""},
        {"no mark of the score for it", {SongLineOf({SongWordAt("Vivace", 300, 340, 120)})}, ""},
        {"a sung word", {SongLineOf({SongWordAt("Allegro", 300, 520, 60), SongWordAt("sing", 500, 520)})}, ""},
        {"plain words", {SongLineOf({SongWordAt("Verse", 300, 340, 100), SongWordAt("one", 420, 340)})}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlannedTemposText(PlanPageTexts(c.lines, TwoSongStaves())), c.tempos);
    }
}

std::string PlannedTextsText(const PageTextPlan& plan)
{
    std::string out;
    for (const PlacedText& t : plan.texts) {
        const char* kind = "text";
        switch (t.kind) {
        case COCRSpecialStrings::kDynamics: kind = "dyna"; break;
        case COCRSpecialStrings::kCrescendo: kind = "cres"; break;
        case COCRSpecialStrings::kTempoChange: kind = "tchg"; break;
        case COCRSpecialStrings::kJump: kind = "jump"; break;
        case COCRSpecialStrings::kTrill: kind = "tril"; break;
        case COCRSpecialStrings::kOctave: kind = "octv"; break;
        default: break;
        }
        out += std::to_string(t.stave) + ":" + kind + std::to_string(t.variety) + ":" + t.text + " ";
    }
    return out;
}

// The words of a line that is neither title nor verse become the symbols
// they name or plain texts: dynamics and crescendo words and octave lines
// at the stave nearest to them, the others at the stave the line stands
// over; tempo words stay the tempo marks' own, and one the score has no
// mark for is a plain text; words on the music, scraps without a word of
// three letters, words the engine is unsure of, chord
// names, and a trill or an octave line the symbol passes found already
// are left out.
TEST(PageTextPlan, OtherWordsBecomeDirectionsAtTheirStaves)
{
    const PageMarks found{{CRect(1490, 330, 1530, 370)}, {CRect(1790, 330, 1900, 370)}};
    const struct
    {
        const char* name;
        std::vector<TextLine> lines;
        const char* texts;
        const char* tempos;
    } cases[] = {
        {"a dynamic under a note of the first stave", {SongLineOf({SongWordAt("p", 300, 600, 20)})}, "0:dyna2:p ",
         ""},
        {"a dynamic just over the second stave", {SongLineOf({SongWordAt("mf", 300, 720, 40)})}, "1:dyna4:mf ", ""},
        {"a crescendo word and a plain text apart on one line",
         {SongLineOf({SongWordAt("cresc.", 400, 600, 100), SongWordAt("dolce", 1600, 600, 100)})},
         "0:cres0:cresc. 1:text0:dolce ", ""},
        {"a tempo word and the tempo change after it",
         {SongLineOf({SongWordAt("Allegro", 300, 340, 120), SongWordAt("poco", 700, 340, 80),
                      SongWordAt("rit.", 800, 340, 60)})},
         "0:tchg1:poco rit. ", "0:5:Allegro "},
        {"a repeat instruction of several words",
         {SongLineOf({SongWordAt("D.C.", 2000, 340, 60), SongWordAt("al", 2060, 340, 30),
                      SongWordAt("Fine", 2110, 340, 60)})},
         "0:jump6:D.C. al Fine ", ""},
        {"a trill and an octave line read where none was found",
         {SongLineOf({SongWordAt("tr", 900, 340, 30), SongWordAt("8va", 1200, 340, 50)})}, "0:tril0:tr 0:octv5:8va ",
         ""},
        {"a trill and an octave line found already",
         {SongLineOf({SongWordAt("tr", 1510, 330, 30), SongWordAt("8va", 1820, 330, 50)})}, "", ""},
        {"a tempo word the score has no mark for", {SongLineOf({SongWordAt("Vivace", 300, 340, 120)})},
         "0:text0:Vivace ", ""},
        {"scraps of the music's ink read as letters",
         {SongLineOf({SongWordAt("\xE2\x80\x94\xE2\x80\x94", 300, 340, 60), SongWordAt("rm2", 900, 340, 60),
                      SongWordAt("a", 1500, 340, 20), SongWordAt("ee", 1530, 340, 30), SongWordAt("N", 1570, 340, 20)})},
         "", ""},
        {"expression words under the notes",
         {SongLineOf({SongWordAt("sempre", 300, 520, 160), SongWordAt("legato", 500, 520, 160)})},
         "0:text0:sempre legato ", ""},
        // Pedal marks under the lower stave, read as words the engine is
        // unsure of, are no text; a sure word beside them is.
        {"pedal marks read as doubtful words",
         {SongLineOf({SongWordAt("Reo.", 300, 920, 60, 61), SongWordAt("Roo.", 700, 920, 60, 66),
                      SongWordAt("dolce", 1600, 920, 100, 93)})},
         "1:text0:dolce ", ""},
        {"chord names", {SongLineOf({SongWordAt("Am", 300, 340, 40), SongWordAt("G7", 900, 340, 40)})}, "", ""},
        {"letters read on the stave and its notes",
         {SongLineOf({SongWordAt("oO", 300, 420, 40), SongWordAt("ave", 900, 440, 60)})}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PageTextPlan plan = PlanPageTexts(c.lines, TwoSongStaves(), found);
        EXPECT_EQ(PlannedTextsText(plan), c.texts);
        EXPECT_EQ(PlannedTemposText(plan), c.tempos);
    }
}

TEST(PageTextPlan, PageWithoutStavesGivesNothing)
{
    const PageTextPlan plan = PlanPageTexts({SongLineOf({SongWordAt("Title", 500, 100, 300)})}, {});
    EXPECT_TRUE(plan.title.empty());
    EXPECT_TRUE(plan.syllables.empty());
}

std::string SongPagePath()
{
    return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/lyrics/song-300.tif";
}

// The first-verse syllable of every event with notes, in reading order,
// with "-" after one a hyphen follows; "." for an event without one.
std::vector<std::string> SungSyllables(const test::WholePageRun& run)
{
    std::vector<std::string> out;
    run.ForEachMeasure([&](const CMeasure& measure) {
        std::vector<CVerticalEventChunk*> events;
        measure.AddVesToList(events);
        for (const CVerticalEventChunk* event : events) {
            if (!event->HasStems())
                continue;
            const CLyricSyllabe s = event->GetLyric(0);
            out.push_back(s.IsEmpty() ? "." : std::string(s.GetText().GetString()) + (s.GetSeparator() == '-' ? "-" : ""));
        }
    });
    return out;
}

// The score saved with its recognized texts taken out again.
std::vector<char> SavedWithoutTexts(test::WholePageRun& run)
{
    run.ForEachMeasure([&](const CMeasure& measure) {
        std::vector<CVerticalEventChunk*> events;
        measure.AddVesToList(events);
        for (CVerticalEventChunk* event : events)
            for (int line = event->GetNumLyricLines() - 1; line >= 0; --line)
                event->SetLyricLineDirect(CLyricSyllabe(), line);
    });
    run.score.SetTitleAndComposerDirect(CString(), run.score.GetComposer());
    if (CPart* part = run.score.GetPart(0)) {
        part->SetParamDirect(CPart::kHeaderFlag0, 0);
        part->SetParamDirect(CPart::kTitlePosition, 0);
    }
    return test::SaveScoreBytes(run.score);
}

TEST(PageTextsRun, SongPageGivesTitleAndSyllablesUnderTheirNotes)
{
    test::RunSettings settings;
    settings.SetBool(kSettingText, true);
    test::WholePageRun run(SongPagePath());
    ASSERT_TRUE(run.recognized);
    EXPECT_EQ(std::string(run.score.GetTitle().GetString()), "Morning Song");
    ASSERT_GT(run.score.GetPartCount(), 0);
    EXPECT_EQ(run.score.GetPart(0)->GetParam(CPart::kHeaderFlag0), 1);
    // The page's first line begins close under the title: the title is drawn
    // where the page showed it, higher than the layout's title band, so that
    // it stands clear of the notes above the first stave.
    EXPECT_LT(run.score.GetPart(0)->GetParam(CPart::kTitlePosition), 0);
    const std::vector<std::string> expected = {
        "Sing", "a",   "song", "of", "morn-", "ing", "light", "birds", "are",  "sing-", "ing",
        "wake", "and", "rise", "to", "greet", "the", "new",   "day",   "sun",  "is",    "high",
        "let",  "us",  "walk", "a-", "long",  "the", "road",  "then",  "home", "we",    "go"};
    const std::vector<std::string> sung = SungSyllables(run);
    ASSERT_EQ(sung.size(), expected.size());
    int right = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sung[i], expected[i]) << "note " << i;
        right += sung[i] == expected[i] ? 1 : 0;
    }
    RecordProperty("syllables_right", right);
}

TEST(PageTextsRun, TextSettingOffLeavesTheScoreWithoutTextsAndTheNotesAlike)
{
    std::vector<char> withTexts;
    {
        test::RunSettings settings;
        settings.SetBool(kSettingText, true);
        test::WholePageRun run(SongPagePath());
        ASSERT_TRUE(run.recognized);
        withTexts = SavedWithoutTexts(run);
    }
    test::RunSettings settings;
    test::WholePageRun run(SongPagePath());
    ASSERT_TRUE(run.recognized);
    EXPECT_TRUE(run.score.GetTitle().IsEmpty());
    for (const std::string& s : SungSyllables(run))
        EXPECT_EQ(s, ".");
    // The text pass adds its texts and changes nothing else.
    EXPECT_EQ(test::SaveScoreBytes(run.score), withTexts);
}

} // namespace
