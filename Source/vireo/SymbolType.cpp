#include "vireo/SymbolType.h"

namespace vireo {

namespace {

struct TimeSignature
{
    SymbolType type;
    int numerator;
    int denominator;
};

const TimeSignature kTimeSignatures[] = {
    {TimeSign22, 2, 2}, {TimeSign24, 2, 4}, {TimeSign34, 3, 4},  {TimeSign44, 4, 4},  {TimeSign38, 3, 8},
    {TimeSign68, 6, 8}, {TimeSign12, 1, 2}, {TimeSign58, 5, 8},  {TimeSign78, 7, 8},  {TimeSign98, 9, 8},
    {TimeSign128, 12, 8}, {TimeSign54, 5, 4}, {TimeSign64, 6, 4}, {TimeSign74, 7, 4}, {TimeSign21, 2, 1},
    {TimeSign41, 4, 1}, {TimeSign32, 3, 2}, {TimeSign42, 4, 2},
};

bool IsOneOf(SymbolType t, std::initializer_list<SymbolType> types)
{
    for (SymbolType u : types)
        if (t == u)
            return true;
    return false;
}

} // namespace

void SymbolData::toString(std::string& out) const
{
    if (type == None || type == Space || type == Underscore) {
        out = "_";
        return;
    }
    if (type == Apostrophe || type < None || type > Tilde)
        return;
    out = std::string(1, static_cast<char>(type + 31));
}

bool SymbolTypeQuery::hasAscender(SymbolType t)
{
    return isUppercaseLetter(t) || isDigit(t)
        || IsOneOf(t, {LowerB, LowerD, LowerF, LowerH, LowerI, LowerJ, LowerK, LowerL, LowerT});
}

bool SymbolTypeQuery::hasDescender(SymbolType t)
{
    return IsOneOf(t, {LowerG, LowerJ, LowerP, LowerQ, LowerY});
}

bool SymbolTypeQuery::hasNoAscenderAndNoDescender(SymbolType t)
{
    return !hasAscender(t) && !hasDescender(t);
}

int SymbolTypeQuery::getAlnumKind(SymbolType t)
{
    if (isUppercaseLetter(t) || isDigit(t))
        return 1;
    if (!isLowercaseLetter(t))
        return 0;
    return (hasAscender(t) ? 1 : 0) + (hasDescender(t) ? 2 : 0);
}

SymbolType SymbolTypeQuery::fromUnicode(unsigned int code)
{
    return code < 128 ? static_cast<SymbolType>(static_cast<int>(code) - 31) : None;
}

unsigned int SymbolTypeQuery::toUnicode(SymbolType t)
{
    return isAsciiChar(t) ? static_cast<unsigned>(t) + 31 : 0;
}

SymbolType SymbolTypeQuery::toNotehead(SymbolType t)
{
    switch (t) {
    case Note0: return NoteheadBreve;
    case Note1: return NoteheadWhole;
    case Note2Up:
    case Note2Down: return NoteheadHalf;
    default: return NoteheadSolid;
    }
}

std::pair<int, int> SymbolTypeQuery::toTimeSignature(SymbolType t)
{
    for (const TimeSignature& s : kTimeSignatures)
        if (s.type == t)
            return {s.numerator, s.denominator};
    return {-1, -1};
}

SymbolType SymbolTypeQuery::toTimeSignatureSymbolType(int numerator, int denominator)
{
    for (const TimeSignature& s : kTimeSignatures)
        if (s.numerator == numerator && s.denominator == denominator)
            return s.type;
    return None;
}

} // namespace vireo
