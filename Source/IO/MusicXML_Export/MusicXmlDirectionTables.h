// The tables the MusicXML export writes its directions and barlines from:
// the element names of dynamics, the bar styles and repeats of each barline
// type on either side, the contents of the jump symbols and the lengths of beat
// units.
#pragma once

namespace qn {

// A vertical position (base pitch word, signed) below this places a
// direction "below" the staff, at or above it "above".
constexpr int kMusicXmlBelowThreshold = 0x8800601;

// The placement handed to StartDirection for a base pitch word: 1 below,
// -1 above.
int MusicXmlPlacement(int basePitchWord);

// The first dynamic kind with a MusicXML element (ppp); the names are those
// the marks show (kDynaTypes).  Null for a kind without one.
constexpr int kFirstMusicXmlDynamic = 3;
const char* MusicXmlDynamicName(int kind);

// Beat units 1 (breve) to 9 (128th): their lengths in quarter notes.
constexpr int kMusicXmlBeatUnitCount = 9;
inline constexpr double kMusicXmlBeatLengths[kMusicXmlBeatUnitCount] = {8, 4, 2, 1, 0.5, 0.25, 0.125, 0.0625, 0.03125};
// The length of a beat unit in quarter notes, 1 outside 1 to 9.
double MusicXmlBeatLength(int noteValue);

// What a barline type writes on the left (beginning of a system) and on
// the right (its end): bar style and repeat direction, null for none.
struct MusicXmlBarlineRow
{
    int type;
    const char* leftStyle;
    const char* leftRepeat;
    const char* rightStyle;
    const char* rightRepeat;
};
inline constexpr MusicXmlBarlineRow kMusicXmlBarlines[] = {
    {0, nullptr, nullptr, nullptr, nullptr},
    {1, nullptr, nullptr, nullptr, nullptr},
    {2, nullptr, nullptr, "light-light", nullptr},
    {3, nullptr, nullptr, "light-heavy", nullptr},
    {4, "heavy-light", "forward", nullptr, nullptr},
    {5, nullptr, nullptr, "light-heavy", "backward"},
    {6, "heavy-light", "forward", "light-heavy", "backward"},
    {7, "heavy-light", "forward", "light-light", nullptr},
    {8, "heavy-light", "forward", "light-heavy", nullptr},
};
// The row of a barline type; types outside the table write nothing.
const MusicXmlBarlineRow& MusicXmlBarline(int type);

// A jump symbol's content: its words, or the name of the empty element
// that stands for it, and the sound that plays it.
// The sound attribute and value that make readers play it.
struct MusicXmlJumpRow
{
    int kind;
    const char* words;
    const char* element;
    const char* soundAttribute;
    const char* soundValue;
};
inline constexpr MusicXmlJumpRow kMusicXmlJumps[] = {
    {1, "D.C. al Coda", nullptr, "dacapo", "yes"},  {2, "D.S. al Coda", nullptr, "dalsegno", "segno"},
    {3, "D.C. al Fine", nullptr, "dacapo", "yes"},  {4, "D.C. al Segno", nullptr, "dacapo", "yes"},
    {5, "Fine", nullptr, "fine", "yes"},            {6, nullptr, "segno", "segno", "segno"},
    {7, "D.S. al Fine", nullptr, "dalsegno", "segno"}, {8, nullptr, "coda", "coda", "coda"},
    {9, "To Coda", nullptr, "tocoda", "coda"},      {11, "D.C.", nullptr, "dacapo", "yes"},
    {12, "D.S.", nullptr, "dalsegno", "segno"},
};
// The row of a jump kind, null for a kind without content (10 among them).
const MusicXmlJumpRow* MusicXmlJump(int kind);

// The jump kinds an end barline writes, in order, before its barline; a
// beginning barline writes the coda and then the segno after its own.
inline constexpr int kMusicXmlEndingJumps[] = {1, 2, 3, 4, 5, 7, 9, 11, 12};
inline constexpr int kMusicXmlBeginningJumps[] = {8, 6};

} // namespace qn
