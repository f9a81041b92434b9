#include "Recognition/Text/PageTexts.h"

#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "Recognition/Text/OCRSpecialStrings.h"
#include "Recognition/Text/OcrInterpreter.h"
#include "Recognition/Text/QNOcr.h"
#include "Recognition/Text/TesseractOcr.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Recognition/ocr/MacRoman.h"
#include "Recognition/ocr/OCRInfo.h"
#include "Score/Chunks/TempoSymbolChunk.h"

#include <QtCore/QString>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

namespace qn {

namespace {

// How tall a line above the first stave must stand to be the title, in
// staff spaces of that stave: above a tempo word's height (about two
// spaces with its descender), below a title's.
constexpr double kTitleMinSpaces = 2.5;
// How far a syllable's middle may lie beyond its own half width from the
// middle of the note it is sung on, in staff spaces.
constexpr double kLyricReachSpaces = 1.0;
// How far a syllable's top may reach up into the note it is sung on (its
// head, or a stem down), in staff spaces: a syllable stands under its note,
// and what the engine reads among the notes is no lyric.
constexpr double kLyricOverlapSpaces = 0.25;
// How far a syllable's bottom stays above the stave below it, in that
// stave's spaces: lower, the words are its notes' stems and flags.
constexpr double kClearOfStaveBelowSpaces = 1.0;
// Two lyric lines under one stave are the same verse when their heights
// overlap by more than this share of the lower one.
constexpr double kSameVerseOverlap = 0.5;
// How far under a stave its first verse may start, in staff spaces below
// the lower of its bottom line and its lowest note: a verse is set close
// under its notes, and words further down are other text (a page's footer
// under its last stave, a heading of the next piece).
constexpr double kFirstVerseReachSpaces = 5.0;
// How sure the text engine must be of words to make them a verse or a
// plain text, in percent: the lower middle of their figures (a verse's
// scraps left out).  The music's ink read as letters (pedal marks, flags,
// the ends of slurs) comes with figures well under those of printed words.
constexpr int kTrustedConfidence = 75;
// How far below a stave's last verse the next verse may start, in that
// verse's heights: verses stack under their stave, and the third or fourth
// of a song may come nearer to the stave below than to its own.
constexpr double kNextVerseGapHeights = 1.0;
// How far above a stave's top line a tempo word may stand, in that stave's
// spaces (a tempo mark sits over the stave, clear of the notes above it).
constexpr double kTempoReachSpaces = 8.0;
// The fewest letters in a row that make a plain text a word.
constexpr int kWordLetters = 3;
// The most words one tempo word of the table spans ("Allegro ma non
// troppo" is read as its first word).
constexpr int kTempoWindow = 3;

int Middle(int a, int b) { return (a + b) / 2; }

// The builder's text kind of a special-strings kind (0: plain text).
CLocScoreCreator::TextKind TextKindOf(uint32_t kind)
{
    using K = CLocScoreCreator::TextKind;
    switch (kind) {
    case COCRSpecialStrings::kDynamics: return K::Dynamics;
    case COCRSpecialStrings::kCrescendo: return K::Crescendo;
    case COCRSpecialStrings::kTempoChange: return K::TempoChange;
    case COCRSpecialStrings::kTempo: return K::Tempo;
    case COCRSpecialStrings::kJump: return K::Jump;
    case COCRSpecialStrings::kTrill: return K::Trill;
    case COCRSpecialStrings::kOctave: return K::Octave;
    default: return K::Plain;
    }
}

// Whether the UTF-8 text holds a letter of any alphabet.
bool HasLetter(const std::string& s)
{
    const QString text = QString::fromUtf8(s.data(), static_cast<int>(s.size()));
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

bool IsHyphen(const std::string& s) { return s == "-" || s == "\xE2\x80\x93" || s == "\xE2\x80\x94"; }

double Spacing(const TextStave& stave) { return std::max(1, stave.rect.Height()) / 4.0; }

struct Syllable
{
    CRect rect;
    std::string text;
    char separator = ' ';
    int confidence = 100;
};

// Whether the word is a dynamic mark of the special strings ("p", "mf"):
// a line of such words under the notes of a stave is no verse.
bool NamesDynamic(const Syllable& s)
{
    uint32_t kind = 0;
    int value = 0;
    CString display;
    unsigned extra = 0;
    return COcrInterpreter::FindString(CString(s.text.c_str()), kind, value, display, extra) &&
           kind == COCRSpecialStrings::kDynamics;
}

// Performance words that stand under a stave as directions (besides the
// special strings): expression, touch and pedal words, in their usual
// forms and abbreviations, compared in lower case without the signs
// around them.
bool IsPerformanceWord(const std::string& s)
{
    static const std::set<QString> words = {
        "legato",     "sempre",    "dolce",    "dolciss",    "dolcissimo", "espress",   "espressivo", "cantabile",
        "cantando",   "con",       "senza",    "sordina",    "sordino",    "sordini",   "poco",       "molto",
        "assai",      "marcato",   "marc",     "staccato",   "stacc",      "sostenuto", "sost",       "tranquillo",
        "simile",     "sim",       "ped",      "pedal",      "leggiero",   "legg",      "leggierissimo",
        "rubato",     "calando",   "morendo",  "smorzando",  "smorz",      "animato",   "agitato",    "stretto",
        "tenuto",     "ten",       "riten",    "ritenuto",   "rallent",    "perdendosi", "mezza",     "voce",
        "sotto",      "corda",     "corde",    "tre",        "una",        "expressif", "doux",       "retenu",
        "cédez",      "rit",       "ritard",   "stringendo", "string",     "piacere",   "mano",       "sinistra",
        "destra",     "grazioso",  "scherzando", "energico", "pesante",    "tempo",     "primo",      "mezzo",
        "piano",      "forte",     "pianissimo", "fortissimo",
    };
    // Without the stops, commas and quotes around it.
    QString word = QString::fromUtf8(s.data(), static_cast<int>(s.size())).toLower();
    while (!word.isEmpty() && !word.back().isLetter())
        word.chop(1);
    while (!word.isEmpty() && !word.front().isLetter())
        word.remove(0, 1);
    return words.count(word) != 0;
}

// Whether the word names a direction: a special string of any kind, or a
// performance word.
bool NamesDirection(const std::string& text)
{
    uint32_t kind = 0;
    int value = 0;
    CString display;
    unsigned extra = 0;
    return COcrInterpreter::FindString(CString(text.c_str()), kind, value, display, extra) ||
           IsPerformanceWord(text);
}

// Whether a syllable is a scrap rather than a sung word: a single letter,
// or letters with digits or signs no lyric holds (what the engine reads in
// flags, rests, slurs and pedal marks: "r", "I5", "A|").  A word's own
// punctuation, apostrophes, quotes and the underscores of a melisma are
// fine.
bool IsScrap(const std::string& text)
{
    static const QString wordSigns = QString::fromUtf8(".,;:!?'\u2019\u2018\"\u201c\u201d\u201e\u00ab\u00bb()_-");
    const QString t = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
    int letters = 0;
    for (const QChar c : t) {
        if (c.isLetter())
            ++letters;
        else if (!wordSigns.contains(c))
            return true;
    }
    return letters < 2;
}

// The lower middle of the figures, 0 for none.
int LowerMedian(std::vector<int> figures)
{
    if (figures.empty())
        return 0;
    const auto middle = figures.begin() + static_cast<long>((figures.size() - 1) / 2);
    std::nth_element(figures.begin(), middle, figures.end());
    return *middle;
}

// The line's syllables: hyphen words mark the syllable before them, a
// trailing hyphen its own syllable; words without a letter go (digits and
// signs the engine read in the music's ink).
std::vector<Syllable> Syllables(const TextLine& line)
{
    std::vector<Syllable> out;
    for (const TextWord& word : line.words) {
        if (IsHyphen(word.text)) {
            if (!out.empty())
                out.back().separator = '-';
            continue;
        }
        std::string text = word.text;
        char separator = ' ';
        while (!text.empty() && text.back() == '-') {
            text.pop_back();
            separator = '-';
        }
        if (!HasLetter(text))
            continue;
        out.push_back(Syllable{word.rect, text, separator, word.confidence});
    }
    return out;
}

// Whether a word is ink of stave k read as letters: it stands on one of
// the stave's notes, or reaches down to the stave (the stems and flags of
// notes over it); false when there is no such stave.
bool OnStave(const CRect& word, const std::vector<TextStave>& staves, int k)
{
    if (k < 0 || k >= static_cast<int>(staves.size()))
        return false;
    const TextStave& stave = staves[static_cast<size_t>(k)];
    if (word.bottom > stave.rect.top - kClearOfStaveBelowSpaces * Spacing(stave))
        return true;
    return std::any_of(stave.notes.begin(), stave.notes.end(), [&](const CRect& note) {
        return word.left < note.right && note.left < word.right && word.top < note.bottom && note.top < word.bottom;
    });
}

// The last stave above the line's middle; -1 for none.
int LastStaveAbove(const CRect& line, const std::vector<TextStave>& staves)
{
    const int mid = Middle(line.top, line.bottom);
    int k = -1;
    for (int i = 0; i < static_cast<int>(staves.size()); ++i)
        if (staves[static_cast<size_t>(i)].rect.bottom < mid)
            k = i;
    return k;
}

// The stave a line stands under: the last one above the line's middle,
// when the line is nearer to it than to the next stave; -1 for none.
int StaveAbove(const CRect& line, const std::vector<TextStave>& staves)
{
    const int mid = Middle(line.top, line.bottom);
    const int k = LastStaveAbove(line, staves);
    if (k < 0)
        return -1;
    // A verse stands under the lowest notes of its stave: measured from
    // them, and from the top line of the stave below.
    const TextStave& own = staves[static_cast<size_t>(k)];
    int lower = own.rect.bottom;
    for (const CRect& note : own.notes)
        lower = std::max(lower, static_cast<int>(note.bottom));
    const size_t next = static_cast<size_t>(k) + 1;
    if (next < staves.size() && staves[next].rect.top > mid && staves[next].rect.top - mid <= mid - lower)
        return -1;
    return k;
}

// Whether the text holds what marks the page's furniture (a web address,
// the word copyright) rather than its music.  A lone copyright sign is no
// mark: the engine reads note heads as one.
bool NamesFurniture(const std::string& text)
{
    const QString t = QString::fromUtf8(text.data(), static_cast<int>(text.size())).toLower();
    return t.contains("www") || t.contains("http") || t.contains("copyright") || t.contains("licen") ||
           t.contains("typeset");
}

// Whether the line stands on a stave (what the engine read in its ink).
bool OnAStave(const TextLine& line, const std::vector<TextStave>& staves)
{
    return std::any_of(staves.begin(), staves.end(), [&](const TextStave& s) {
        return line.rect.left < s.rect.right && s.rect.left < line.rect.right && line.rect.top < s.rect.bottom &&
               s.rect.top < line.rect.bottom;
    });
}

// The lines of the page's furniture (its footer or header block): each
// line naming it, and the lines stacked on those, above or below, each
// within the smaller line's height of the next and beside it; the block
// never reaches onto a stave.
std::set<const TextLine*> Furniture(const std::vector<TextLine>& lines, const std::vector<TextStave>& staves)
{
    std::set<const TextLine*> found;
    std::vector<const TextLine*> pending;
    for (const TextLine& line : lines)
        if (std::any_of(line.words.begin(), line.words.end(), [](const TextWord& w) { return NamesFurniture(w.text); }))
            if (found.insert(&line).second)
                pending.push_back(&line);
    while (!pending.empty()) {
        const TextLine* seed = pending.back();
        pending.pop_back();
        for (const TextLine& line : lines) {
            if (found.count(&line) != 0 || line.rect.right <= seed->rect.left || seed->rect.right <= line.rect.left ||
                OnAStave(line, staves))
                continue;
            const int gap = std::max(line.rect.top - seed->rect.bottom, seed->rect.top - line.rect.bottom);
            if (gap <= std::min(line.rect.Height(), seed->rect.Height()) && found.insert(&line).second)
                pending.push_back(&line);
        }
    }
    return found;
}

// Whether a line starts near enough under the stave to be its first verse.
bool WithinFirstVerseReach(const CRect& line, const TextStave& stave)
{
    int lowest = stave.rect.bottom;
    for (const CRect& note : stave.notes)
        lowest = std::max(lowest, static_cast<int>(note.bottom));
    return line.top - lowest <= kFirstVerseReachSpaces * Spacing(stave);
}

// The height of a line's lettering: its tallest word holding a letter.  A
// metronome mark's note beside a tempo word is read as a sign taller than
// the words, and a line of such signs is no taller than its letters.
int LetterHeight(const TextLine& line)
{
    int height = 0;
    for (const TextWord& word : line.words)
        if (HasLetter(word.text))
            height = std::max(height, word.rect.Height());
    return height;
}

std::string Title(const std::vector<TextLine>& lines, const std::vector<TextStave>& staves, CRect& rect)
{
    const TextStave& first = staves.front();
    const TextLine* best = nullptr;
    for (const TextLine& line : lines) {
        if (line.rect.bottom >= first.rect.top || LetterHeight(line) < kTitleMinSpaces * Spacing(first))
            continue;
        if (best == nullptr || LetterHeight(line) > LetterHeight(*best))
            best = &line;
    }
    std::string title;
    if (best != nullptr)
        rect = best->rect;
    if (best != nullptr)
        for (const TextWord& word : best->words) {
            if (word.text.empty())
                continue;
            if (!title.empty() && !IsHyphen(word.text) && !IsHyphen(title.substr(title.size() - 1)))
                title += ' ';
            title += word.text;
        }
    return title;
}

} // namespace

namespace {

bool Overlaps(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The stave a line stands over: the nearest stave whose top line is below
// the line's foot, within kTempoReachSpaces of its spaces; -1 for none.
int StaveBelow(const CRect& line, const std::vector<TextStave>& staves)
{
    int best = -1;
    for (int k = 0; k < static_cast<int>(staves.size()); ++k) {
        const CRect& stave = staves[static_cast<size_t>(k)].rect;
        if (stave.top < line.bottom || line.right <= stave.left || stave.right <= line.left)
            continue;
        if (stave.top - line.bottom > kTempoReachSpaces * Spacing(staves[static_cast<size_t>(k)]))
            continue;
        if (best < 0 || stave.top < staves[static_cast<size_t>(best)].rect.top)
            best = k;
    }
    return best;
}

// The tempo words of the line over its stave; the words they take are
// marked in `used`.
void PlanTempos(const TextLine& line, const std::vector<TextStave>& staves, std::vector<PlacedTempo>& tempos,
                std::vector<bool>& used)
{
    const int stave = StaveBelow(line.rect, staves);
    if (stave < 0)
        return;
    const int count = static_cast<int>(line.words.size());
    for (int i = 0; i < count;) {
        int taken = 0;
        if (HasLetter(line.words[static_cast<size_t>(i)].text)) {
            for (int n = std::min(kTempoWindow, count - i); n >= 1 && taken == 0; --n) {
                std::string text;
                CRect rect = line.words[static_cast<size_t>(i)].rect;
                for (int j = i; j < i + n; ++j) {
                    const TextWord& word = line.words[static_cast<size_t>(j)];
                    text += (j > i ? " " : "") + word.text;
                    rect.left = std::min(rect.left, word.rect.left);
                    rect.top = std::min(rect.top, word.rect.top);
                    rect.right = std::max(rect.right, word.rect.right);
                    rect.bottom = std::max(rect.bottom, word.rect.bottom);
                }
                uint32_t kind = 0;
                int value = 0;
                CString display;
                unsigned extra = 0;
                if (!COcrInterpreter::FindString(CString(text.c_str()), kind, value, display, extra) ||
                    kind != COCRSpecialStrings::kTempo)
                    continue;
                // Only the words the score has a tempo mark for.
                if (const int mark = CTempoSymbolChunk::FindKindByWord(display.GetString()); mark != 0) {
                    tempos.push_back(PlacedTempo{stave, mark, text, rect});
                    taken = n;
                }
            }
        }
        std::fill(used.begin() + i, used.begin() + i + taken, true);
        i += taken > 0 ? taken : 1;
    }
}

// The stave nearest to the rectangle's middle, among those it stands
// beside (any when it stands beside none); -1 without staves.
int NearestStave(const CRect& rect, const std::vector<TextStave>& staves)
{
    const int mid = Middle(rect.top, rect.bottom);
    int best = -1;
    int bestDistance = 0;
    bool bestBeside = false;
    for (int k = 0; k < static_cast<int>(staves.size()); ++k) {
        const CRect& stave = staves[static_cast<size_t>(k)].rect;
        const bool beside = rect.left < stave.right && stave.left < rect.right;
        const int d = mid < stave.top ? stave.top - mid : mid > stave.bottom ? mid - stave.bottom : 0;
        if (best < 0 || (beside && !bestBeside) || (beside == bestBeside && d < bestDistance)) {
            best = k;
            bestDistance = d;
            bestBeside = beside;
        }
    }
    return best;
}

// Whether the word lies on a stave (within half a space of its lines) or
// on one of its notes: ink of the music read as letters.
bool OnMusic(const CRect& word, const std::vector<TextStave>& staves)
{
    for (const TextStave& stave : staves) {
        const int half = static_cast<int>(Spacing(stave) / 2);
        const CRect around(stave.rect.left, stave.rect.top - half, stave.rect.right, stave.rect.bottom + half);
        if (Overlaps(word, around))
            return true;
        if (std::any_of(stave.notes.begin(), stave.notes.end(), [&](const CRect& n) { return Overlaps(word, n); }))
            return true;
    }
    return false;
}

// Whether the UTF-8 text holds a word of at least kWordLetters letters.
bool HasWord(const std::string& s)
{
    int run = 0;
    for (const QChar c : QString::fromUtf8(s.data(), static_cast<int>(s.size()))) {
        run = c.isLetter() ? run + 1 : 0;
        if (run >= kWordLetters)
            return true;
    }
    return false;
}

// The line's words not taken by its tempo words, as the interpreter plans
// them: each special string or plain text at its stave.
// Whether the text reads as a chord name.
bool IsChordName(const std::string& text)
{
    CGuitarChunkData chord;
    return CLocScoreCreator::CanBeGuitar(text) && COcrInterpreter::ConvertToGuitar(CString(text.c_str()), chord);
}

// Whether the engine is unsure of the line's free words within `rect`: the
// lower middle of their confidence is under kTrustedConfidence.
bool Doubtful(const CRect& rect, const TextLine& line, const std::vector<bool>& taken)
{
    std::vector<int> figures;
    for (size_t i = 0; i < line.words.size(); ++i)
        if (!taken[i] && Overlaps(rect, line.words[i].rect))
            figures.push_back(line.words[i].confidence);
    return !figures.empty() && LowerMedian(figures) < kTrustedConfidence;
}

void PlanDirections(const TextLine& line, const std::vector<TextStave>& staves, const PageMarks& marks,
                    const std::vector<bool>& taken, std::vector<PlacedText>& texts, std::vector<PlacedChord>& chords)
{
    std::vector<COcrInterpreter::Word> words;
    for (size_t i = 0; i < line.words.size(); ++i)
        if (!taken[i] && !OnMusic(line.words[i].rect, staves))
            words.push_back(COcrInterpreter::Word{line.words[i].rect, line.words[i].text});
    if (words.empty())
        return;
    const int lineStave = StaveBelow(line.rect, staves) >= 0 ? StaveBelow(line.rect, staves)
                                                              : NearestStave(line.rect, staves);
    const auto marked = [](const CRect& r, const std::vector<CRect>& found) {
        return std::any_of(found.begin(), found.end(), [&](const CRect& f) { return Overlaps(r, f); });
    };
    const std::vector<COcrInterpreter::Insertion> planned = COcrInterpreter::PlanWords(words, false);
    // Chord symbols come in rows over their stave; a lone one is as likely
    // a scrap of the music's ink.
    if (StaveBelow(line.rect, staves) >= 0 && planned.size() >= 2 &&
        std::all_of(planned.begin(), planned.end(), [](const COcrInterpreter::Insertion& in) {
            return in.kind == COcrInterpreter::Insertion::kPlainText && IsChordName(in.text);
        })) {
        for (const COcrInterpreter::Insertion& in : planned)
            chords.push_back(PlacedChord{lineStave, in.text, in.rect});
        return;
    }
    for (COcrInterpreter::Insertion in : planned) {
        int stave = lineStave;
        switch (in.kind) {
        case COCRSpecialStrings::kTempo:
            // A tempo word the score has no mark for stays a text.
            in.kind = COcrInterpreter::Insertion::kPlainText;
            in.value = 0;
            break;
        case COCRSpecialStrings::kDynamics:
        case COCRSpecialStrings::kCrescendo: stave = NearestStave(in.rect, staves); break;
        case COCRSpecialStrings::kOctave:
            if (marked(in.rect, marks.octaves))
                continue;
            stave = NearestStave(in.rect, staves);
            break;
        case COCRSpecialStrings::kTrill:
            if (marked(in.rect, marks.trills))
                continue;
            break;
        case COcrInterpreter::Insertion::kPlainText:
            // A chord name is no direction, and what the engine reads in
            // the music's ink (slurs, hairpins, beams) comes as short
            // scraps: a text holds a word.
            if (CLocScoreCreator::CanBeGuitar(in.text) || !HasWord(in.text) || Doubtful(in.rect, line, taken))
                continue;
            break;
        default: break;
        }
        if (stave >= 0)
            texts.push_back(PlacedText{stave, in.kind, in.value, in.text, in.rect});
    }
}

} // namespace

PageTextPlan PlanPageTexts(const std::vector<TextLine>& lines, const std::vector<TextStave>& staves,
                           const PageMarks& marks)
{
    PageTextPlan plan;
    if (staves.empty())
        return plan;
    plan.title = Title(lines, staves, plan.titleRect);

    std::vector<const TextLine*> ordered;
    for (const TextLine& line : lines)
        ordered.push_back(&line);
    std::stable_sort(ordered.begin(), ordered.end(), [](const TextLine* a, const TextLine* b) {
        return a->rect.top != b->rect.top ? a->rect.top < b->rect.top : a->rect.left < b->rect.left;
    });
    // Per stave: the verses found so far (their vertical extent) and the
    // notes each verse has given a syllable.
    struct Verse
    {
        int top;
        int bottom;
        std::set<int> taken;
    };
    // The height the next verse is measured by: the taller of the last
    // verse and the line (the engine's lines take their descenders or not).
    const auto VerseHeight = [](const Verse& last, const CRect& line) {
        return std::max({1, last.bottom - last.top, static_cast<int>(line.Height())});
    };
    std::map<int, std::vector<Verse>> verses;
    std::set<const TextLine*> lyricLines;
    // The page's furniture is neither verse nor direction.
    const std::set<const TextLine*> furniture = Furniture(lines, staves);
    for (const TextLine* line : ordered) {
        if (furniture.count(line) != 0)
            continue;
        int k = StaveAbove(line->rect, staves);
        if (k >= 0 && !WithinFirstVerseReach(line->rect, staves[static_cast<size_t>(k)])) {
            // Far under its stave: a further verse of it, or no verse.
            const auto found = verses.find(k);
            const bool next = found != verses.end() && !found->second.empty() &&
                              line->rect.top - found->second.back().bottom <=
                                  kNextVerseGapHeights * VerseHeight(found->second.back(), line->rect);
            if (!next)
                continue;
        }
        if (k < 0) {
            // A verse just under the verses of the stave above is one more
            // of them.
            const int above = LastStaveAbove(line->rect, staves);
            const auto found = verses.find(above);
            if (found == verses.end() || found->second.empty())
                continue;
            const Verse& last = found->second.back();
            const int gap = line->rect.top - last.bottom;
            if (gap < 0 || gap > kNextVerseGapHeights * VerseHeight(last, line->rect))
                continue;
            k = above;
        }
        const TextStave& stave = staves[static_cast<size_t>(k)];
        const std::vector<Syllable> syllables = Syllables(*line);
        if (syllables.empty() || stave.notes.empty() || std::all_of(syllables.begin(), syllables.end(), NamesDynamic))
            continue;
        std::vector<Verse>& own = verses[k];
        int verse = static_cast<int>(own.size());
        for (int v = 0; v < static_cast<int>(own.size()); ++v) {
            const Verse& other = own[static_cast<size_t>(v)];
            const int overlap = std::min(other.bottom, line->rect.bottom) - std::max(other.top, line->rect.top);
            const int lower = std::max(1, std::min(other.bottom - other.top, line->rect.Height()));
            if (overlap > kSameVerseOverlap * lower) {
                verse = v;
                break;
            }
        }
        const std::set<int> taken = verse < static_cast<int>(own.size()) ? own[static_cast<size_t>(verse)].taken
                                                                          : std::set<int>();
        std::set<int> used = taken;
        std::vector<PlacedSyllable> placed;
        std::vector<int> sureness;
        int last = -1;
        const double reach = kLyricReachSpaces * Spacing(stave);
        for (const Syllable& s : syllables) {
            if (OnStave(s.rect, staves, k + 1))
                continue;
            const int middle = Middle(s.rect.left, s.rect.right);
            int best = -1;
            int bestDistance = 0;
            for (int j = last + 1; j < static_cast<int>(stave.notes.size()); ++j) {
                if (used.count(j) != 0)
                    continue;
                const CRect& note = stave.notes[static_cast<size_t>(j)];
                if (s.rect.top < note.bottom - kLyricOverlapSpaces * Spacing(stave))
                    continue;
                const int d = std::abs(Middle(note.left, note.right) - middle);
                if (d > s.rect.Width() / 2.0 + reach)
                    continue;
                if (best < 0 || d < bestDistance) {
                    best = j;
                    bestDistance = d;
                }
            }
            if (best < 0)
                continue;
            used.insert(best);
            last = best;
            placed.push_back(PlacedSyllable{k, best, verse, s.text, s.separator, s.rect});
            sureness.push_back(s.confidence);
        }
        // Words that mostly stand apart from the notes are some other text;
        // so are words that are mostly directions (sempre legato, Ped.),
        // mostly scraps, or read without the engine's trust (the music's ink
        // read as text).
        if (2 * placed.size() <= syllables.size())
            continue;
        const auto directions = std::count_if(placed.begin(), placed.end(),
                                              [](const PlacedSyllable& p) { return NamesDirection(p.text); });
        if (2 * directions >= static_cast<long>(placed.size()))
            continue;
        std::vector<int> trusted;
        for (size_t i = 0; i < placed.size(); ++i)
            if (!IsScrap(placed[i].text))
                trusted.push_back(sureness[i]);
        if (2 * trusted.size() <= placed.size() || LowerMedian(trusted) < kTrustedConfidence)
            continue;
        if (verse == static_cast<int>(own.size()))
            own.push_back(Verse{line->rect.top, line->rect.bottom, {}});
        Verse& target = own[static_cast<size_t>(verse)];
        target.top = std::min(target.top, static_cast<int>(line->rect.top));
        target.bottom = std::max(target.bottom, static_cast<int>(line->rect.bottom));
        target.taken = used;
        plan.syllables.insert(plan.syllables.end(), placed.begin(), placed.end());
        lyricLines.insert(line);
    }
    std::stable_sort(plan.syllables.begin(), plan.syllables.end(), [](const PlacedSyllable& a, const PlacedSyllable& b) {
        return std::tie(a.stave, a.line, a.note) < std::tie(b.stave, b.line, b.note);
    });
    for (const TextLine* line : ordered) {
        const bool title = !plan.title.empty() && Overlaps(plan.titleRect, line->rect);
        if (title || lyricLines.count(line) != 0 || furniture.count(line) != 0)
            continue;
        std::vector<bool> taken(line->words.size(), false);
        PlanTempos(*line, staves, plan.tempos, taken);
        PlanDirections(*line, staves, marks, taken, plan.texts, plan.chords);
    }
    return plan;
}

bool ReadPageTexts(RECOGNIZED_PAGE_INFO& page, PageDescr& description, CLocScoreCreator& creator,
                   vireo::Vireo& recognizer, std::vector<CRect>* syllables, const PageMarks& marks)
{
    const std::vector<CLocScoreCreator::StaveNotes> staves = creator.GetStavesWithNotes();
    if (staves.empty() || page.pix == nullptr)
        return false;
    std::unique_ptr<CTextOcr> engine;
    bool utf8 = true;
    auto tesseract = std::make_unique<CTesseractOcr>(GetTesseractDataDir(), nullptr, true);
    if (tesseract->IsReady()) {
        engine = std::move(tesseract);
    } else {
        engine = std::make_unique<CQNOcr>(recognizer, nullptr);
        utf8 = false;
    }
    engine->Recognize(&page, &description, nullptr);

    std::vector<TextLine> lines;
    for (const CLineResults& read : engine->GetLinesResults()) {
        TextLine line;
        line.rect = read.getLineRect();
        for (const COCRWord& word : read.Words())
            for (const COCRInfo& piece : word.Explode("-")) {
                const std::string text(piece.Recognized.GetString(), piece.Recognized.GetLength());
                line.words.push_back(TextWord{piece.Rect, utf8 ? text : MacRomanToUtf8(text), piece.Confidence});
            }
        lines.push_back(std::move(line));
    }
    std::vector<TextStave> shapes;
    for (const CLocScoreCreator::StaveNotes& stave : staves)
        shapes.push_back(TextStave{stave.rect, stave.eventRects});

    const PageTextPlan plan = PlanPageTexts(lines, shapes, marks);
    if (!plan.title.empty())
        creator.SetRecognizedTitle(plan.title, plan.titleRect.bottom);
    for (const PlacedSyllable& s : plan.syllables) {
        creator.InsertLyric(staves[static_cast<size_t>(s.stave)].events[static_cast<size_t>(s.note)], s.line, s.text,
                            s.separator);
        if (syllables != nullptr)
            syllables->push_back(s.rect);
    }
    for (const PlacedTempo& t : plan.tempos)
        creator.InsertTempoAtStave(t.stave, t.rect, t.kind);
    for (const PlacedText& t : plan.texts)
        creator.InsertTextAtStave(t.stave, TextKindOf(t.kind), t.variety, t.rect, t.text);
    for (const PlacedChord& c : plan.chords) {
        CGuitarChunkData chord;
        if (COcrInterpreter::ConvertToGuitar(CString(c.text.c_str()), chord))
            creator.InsertGuitarAtStave(c.stave, c.rect, chord);
    }
    return true;
}

} // namespace qn
