// The palette tools that put a spanning symbol over a selection: the
// commands each takes with the sub-kind and the caption of the step, and the
// height rules that keep a symbol clear of the notes it covers.  Heights are
// extended staff pitches (256 a staff step, 0x8000000 the own staff).
#pragma once

#include <algorithm>
#include <climits>

namespace qn::spanningtools {

// Below the notes: min(lowest, belowLimit) - belowDistance; above them:
// max(highest, aboveLimit) + aboveDistance.
struct HeightRule
{
    int belowLimit;
    int belowDistance;
    int aboveLimit;
    int aboveDistance;
    bool alwaysAbove;
};

inline constexpr HeightRule kHairpinHeight{0x87FFF00, 0x500, 0x8800900, 0x500, false};
// Crescendo words, tempo lines and tuplets.
inline constexpr HeightRule kWordsHeight{0x87FFD00, 0x300, 0x8800B00, 0x300, false};
inline constexpr HeightRule kOttavaHeight{0x87FFF00, 0x500, 0x8800B00, 0x300, false};
inline constexpr HeightRule kTrillHeight{0x87FFD00, 0x300, 0x8800B00, 0x300, true};

// The height of a symbol below (band dragged upward) or above the notes
// whose lowest and highest pitches are given, held within the int range.
constexpr int HeightFor(const HeightRule& rule, bool below, int lowest, int highest)
{
    const long long height = below && !rule.alwaysAbove
                                 ? static_cast<long long>(std::min(lowest, rule.belowLimit)) - rule.belowDistance
                                 : static_cast<long long>(std::max(highest, rule.aboveLimit)) + rule.aboveDistance;
    return static_cast<int>(std::clamp<long long>(height, INT_MIN, INT_MAX));
}

// A tool command, the sub-kind it makes and the caption of its step.
struct ToolRow
{
    unsigned command;
    int subType;
    unsigned caption;
};

inline constexpr unsigned kSlurCommand = 16436;
inline constexpr unsigned kSlurCaption = 44054;      // "Insert legato"
inline constexpr unsigned kTrillCommand = 16440;
inline constexpr unsigned kTrillCaption = 44076;     // "Insert trill"
inline constexpr unsigned kArpeggioCommand = 16556;
inline constexpr unsigned kArpeggioCaption = 44118;  // "Insert arpeggio"
inline constexpr unsigned kTupletCaption = 44081;    // "Insert tuplet"
inline constexpr unsigned kPedalCaption = 44131;     // "Insert pedal"

// Hairpins: any other command makes nothing.
inline constexpr ToolRow kHairpinTools[] = {{16504, 1, 44062}, {16505, 2, 44064}};
// Crescendo words: any command but the first makes the second row's.
inline constexpr ToolRow kWordsTools[] = {{16506, 1, 44062}, {16507, 2, 44064}};
// Tempo lines (ritardando, accelerando, decelerando).
inline constexpr ToolRow kTempoTools[] = {{16526, 9, 44056}, {16527, 3, 44058}, {16552, 4, 44060}};
// Ottava alta and bassa.
inline constexpr ToolRow kOttavaTools[] = {{16546, 5, 44072}, {16547, 6, 44074}};
// Pedal lines: 16535 a plain line, any other command the notched one.
inline constexpr ToolRow kPedalTools[] = {{16535, 7, kPedalCaption}, {16534, 8, kPedalCaption}};

// The row of a command; null when the table has none.
template <std::size_t N>
constexpr const ToolRow* FindTool(const ToolRow (&rows)[N], unsigned command)
{
    for (const ToolRow& row : rows)
        if (row.command == command)
            return &row;
    return nullptr;
}

// Rhythmic groups: `first` notes in the time of `second`, and the text.
struct GroupRow
{
    unsigned command;
    int first;
    int second;
    const char* text;
};

inline constexpr GroupRow kRhythmicGroups[] = {
    {16498, 2, 3, "2"}, {16499, 3, 2, "3"}, {16500, 4, 3, "4"}, {16501, 5, 4, "5"},
    {16502, 6, 4, "6"}, {16561, 7, 4, "7"},
};
// The custom group: the palettes' two numbers, shown as "num:den".
inline constexpr unsigned kCustomGroupCommand = 16503;

// The tuplet names of the auto-tuplet question: string kTupletNameBase + n
// for 2 <= n <= 15 ("duplets" .. "15-tuplets").
inline constexpr unsigned kTupletNameBase = 25113;
inline constexpr int kFewestTupletNotes = 2;
inline constexpr int kMostTupletNotes = 15;

} // namespace qn::spanningtools
