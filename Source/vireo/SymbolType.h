// The symbol types the recognizer's networks name, and its two result
// records.  Values 1 to 95 are the printable ASCII characters 32 to 126
// (value = code - 31).
#pragma once

#include "vireo/Geometry.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vireo {

enum SymbolType : int32_t {
    None = 0,
    Space = 1,
    ExclamationMark = 2,
    QuotationMark = 3,
    NumberSign = 4,
    Dollar = 5,
    Percent = 6,
    Ampersand = 7,
    Apostrophe = 8,
    LeftParenthesis = 9,
    RightParenthesis = 10,
    Asterisk = 11,
    Plus = 12,
    Comma = 13,
    Minus = 14,
    Dot = 15,
    Slash = 16,
    Digit0 = 17,
    Digit1 = 18,
    Digit2 = 19,
    Digit3 = 20,
    Digit4 = 21,
    Digit5 = 22,
    Digit6 = 23,
    Digit7 = 24,
    Digit8 = 25,
    Digit9 = 26,
    Colon = 27,
    Semicolon = 28,
    Less = 29,
    Equality = 30,
    Greater = 31,
    QuestionMark = 32,
    AtSign = 33,
    UpperA = 34,
    UpperB = 35,
    UpperC = 36,
    UpperD = 37,
    UpperE = 38,
    UpperF = 39,
    UpperG = 40,
    UpperH = 41,
    UpperI = 42,
    UpperJ = 43,
    UpperK = 44,
    UpperL = 45,
    UpperM = 46,
    UpperN = 47,
    UpperO = 48,
    UpperP = 49,
    UpperQ = 50,
    UpperR = 51,
    UpperS = 52,
    UpperT = 53,
    UpperU = 54,
    UpperV = 55,
    UpperW = 56,
    UpperX = 57,
    UpperY = 58,
    UpperZ = 59,
    LeftBracket = 60,
    Backslash = 61,
    RightBracket = 62,
    Caret = 63,
    Underscore = 64,
    GraveAccent = 65,
    LowerA = 66,
    LowerB = 67,
    LowerC = 68,
    LowerD = 69,
    LowerE = 70,
    LowerF = 71,
    LowerG = 72,
    LowerH = 73,
    LowerI = 74,
    LowerJ = 75,
    LowerK = 76,
    LowerL = 77,
    LowerM = 78,
    LowerN = 79,
    LowerO = 80,
    LowerP = 81,
    LowerQ = 82,
    LowerR = 83,
    LowerS = 84,
    LowerT = 85,
    LowerU = 86,
    LowerV = 87,
    LowerW = 88,
    LowerX = 89,
    LowerY = 90,
    LowerZ = 91,
    LeftCurlyBracket = 92,
    VerticalBar = 93,
    RightCurlyBracket = 94,
    Tilde = 95,
    Note0 = 96,
    Note1 = 97,
    Note2Up = 98,
    Note2Down = 99,
    Note4Up = 100,
    Note4Down = 101,
    Note8Up = 102,
    Note8Down = 103,
    Note16Up = 104,
    Note16Down = 105,
    Note32Up = 106,
    Note32Down = 107,
    Note64Up = 108,
    Note64Down = 109,
    Note128Up = 110,
    Note128Down = 111,
    Rest1 = 112,
    Rest2 = 113,
    Rest4 = 114,
    Rest8 = 115,
    Rest16 = 116,
    Rest32 = 117,
    Rest64 = 118,
    Rest128 = 119,
    Sharp = 120,
    Flat = 121,
    Natural = 122,
    DoubleFlat = 123,
    DoubleSharp = 124,
    TimeSignCommon = 125,
    TimeSignCut = 126,
    TimeSign22 = 127,
    TimeSign24 = 128,
    TimeSign34 = 129,
    TimeSign44 = 130,
    TimeSign38 = 131,
    TimeSign68 = 132,
    DynamicCresc = 133,
    DynamicDecresc = 134,
    DynamicF = 135,
    DynamicFF = 136,
    DynamicFFF = 137,
    DynamicFFFF = 138,
    DynamicFP = 139,
    DynamicMF = 140,
    DynamicMP = 141,
    DynamicP = 142,
    DynamicPP = 143,
    DynamicPPP = 144,
    DynamicPPPP = 145,
    DynamicSF = 146,
    DynamicSFZ = 147,
    ClefTreble = 148,
    ClefBass = 149,
    ClefAlto = 150,
    ClefNeutral = 151,
    TimeSign12 = 152,
    TimeSign58 = 153,
    TimeSign78 = 154,
    TimeSign98 = 155,
    TimeSign128 = 156,
    ClefBassSegment = 157,
    PedalDown = 158,
    PedalUp = 159,
    TimeSign54 = 160,
    TimeSign64 = 161,
    TimeSign74 = 162,
    TimeSign21 = 163,
    TimeSign41 = 164,
    TimeSign32 = 165,
    TimeSign42 = 166,
    NoteheadBreve = 167,
    NoteheadWhole = 168,
    NoteheadHalf = 169,
    NoteheadSolid = 170,
    NoSymbol = 171,
    TimeSignNumber1 = 172,
    TimeSignNumber2 = 173,
    TimeSignNumber3 = 174,
    TimeSignNumber4 = 175,
    TimeSignNumber5 = 176,
    TimeSignNumber6 = 177,
    TimeSignNumber7 = 178,
    TimeSignNumber8 = 179,
    TimeSignNumber9 = 180,
    TimeSignNumber10 = 181,
    TimeSignNumber11 = 182,
    TimeSignNumber12 = 183,
    TimeSignNumber13 = 184,
    TimeSignNumber14 = 185,
    TimeSignNumber15 = 186,
    TimeSignNumber16 = 187,
    TimeSignNumber17 = 188,
    TimeSignNumber18 = 189,
    TimeSignNumber19 = 190,
    StemMiddle = 191,
    SimileMark = 193,
    Rest1Or2 = 194,
    Rest8Reversed = 195,
    Rest4Different = 196,
    Rest4UpperPart = 197,
    Rest4LowerPart = 198,
    Rest8UpperPart = 199,
    Rest8LowerPart = 200,
    Trill = 201,
    Flag1 = 202,
    Flag2 = 203,
    Flag3 = 204,
    Flag4 = 205,
    Flag5 = 206,
    ShortTieBelow = 207,
    ShortTieAbove = 208,
};

// The result of one classification.
struct SymbolData
{
    Rect rect;
    SymbolType type = None;
    // How far the answer stood above the next best (at most 0.95).
    float confidence = 0;
    // The next best answer of a network that ranks its answers.
    SymbolType runnerUp = None;

    // The character of a character type ("_" for None, Space and
    // Underscore); out is left as it was for the apostrophe and for every
    // type above the characters.
    void toString(std::string& out) const;
};

struct SymbolCandidate
{
    enum Flags : uint32_t { Umlaut = 1 };

    SymbolType type = None;
    float probability = 0;
    uint32_t flags = 0;
};

// A character of the text recognition with its ranked alternatives, best
// first; whoever creates the record chooses how many.
struct ComplexSymbolData
{
    Rect rect;
    std::vector<SymbolCandidate> candidates;
};

class SymbolTypeQuery
{
public:
    static bool isAlphanumeric(SymbolType t) { return isDigit(t) || isLetter(t); }
    static bool isUppercaseLetter(SymbolType t) { return t >= UpperA && t <= UpperZ; }
    static bool isLowercaseLetter(SymbolType t) { return t >= LowerA && t <= LowerZ; }
    static bool isLetter(SymbolType t) { return isUppercaseLetter(t) || isLowercaseLetter(t); }
    static bool isDigit(SymbolType t) { return t >= Digit0 && t <= Digit9; }
    static bool hasAscender(SymbolType t);
    static bool hasDescender(SymbolType t);
    static bool hasNoAscenderAndNoDescender(SymbolType t);
    static int getAlnumKind(SymbolType t);
    static bool isAsciiChar(SymbolType t) { return t >= Space && t <= Tilde; }
    static bool isAsciiChar(unsigned int code) { return code < 128; }
    static SymbolType fromUnicode(unsigned int code);
    static unsigned int toUnicode(SymbolType t);
    static int toDigit(SymbolType t) { return isDigit(t) ? t - Digit0 : -1; }
    static bool isAccidental(SymbolType t) { return t >= Sharp && t <= DoubleSharp; }
    static bool isNote(SymbolType t) { return t >= Note0 && t <= Note128Down; }
    static bool isStemNote(SymbolType t) { return t >= Note2Up && t <= Note128Down; }
    static bool isStemUpNote(SymbolType t) { return t % 2 == 0 && t >= Note2Up && t <= Note128Up; }
    static bool isStemDownNote(SymbolType t) { return t % 2 == 1 && t >= Note2Down && t <= Note128Down; }
    static bool isRest(SymbolType t) { return t >= Rest1 && t <= Rest128; }
    static SymbolType toNotehead(SymbolType t);
    // (-1, -1) for every type that is not a time signature with numbers.
    static std::pair<int, int> toTimeSignature(SymbolType t);
    // None when there is no such signature.
    static SymbolType toTimeSignatureSymbolType(int numerator, int denominator);
    static int fromTimeSignNumber(SymbolType t)
    {
        return t >= TimeSignNumber1 && t <= TimeSignNumber19 ? t - 171 : -1;
    }
};

} // namespace vireo
