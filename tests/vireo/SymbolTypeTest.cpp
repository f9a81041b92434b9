#include "vireo/SymbolType.h"

#include <gtest/gtest.h>

using namespace vireo;

TEST(VireoSymbolTypes, Numbering)
{
    EXPECT_EQ(Space, 1);
    EXPECT_EQ(Digit0, 17);
    EXPECT_EQ(UpperA, 34);
    EXPECT_EQ(LowerA, 66);
    EXPECT_EQ(Tilde, 95);
    EXPECT_EQ(Rest1, 112);
    EXPECT_EQ(TimeSign42, 166);
    EXPECT_EQ(NoSymbol, 171);
    EXPECT_EQ(TimeSignNumber19, 190);
    EXPECT_EQ(Flag5, 206);
    EXPECT_EQ(ShortTieAbove, 208);
}

TEST(VireoSymbolTypes, ToString)
{
    std::string s = "keep";
    SymbolData d;
    d.type = UpperA;
    d.toString(s);
    EXPECT_EQ(s, "A");
    d.type = Space;
    d.toString(s);
    EXPECT_EQ(s, "_");
    s = "keep";
    d.type = Apostrophe;
    d.toString(s);
    EXPECT_EQ(s, "keep");
    d.type = Sharp;
    d.toString(s);
    EXPECT_EQ(s, "keep");
    d.type = Tilde;
    d.toString(s);
    EXPECT_EQ(s, "~");
}

TEST(VireoSymbolTypes, Queries)
{
    EXPECT_EQ(SymbolTypeQuery::toNotehead(Sharp), NoteheadSolid);
    EXPECT_EQ(SymbolTypeQuery::toNotehead(Note2Down), NoteheadHalf);
    EXPECT_EQ(SymbolTypeQuery::toNotehead(Note0), NoteheadBreve);
    EXPECT_EQ(SymbolTypeQuery::toTimeSignatureSymbolType(4, 8), None);
    EXPECT_EQ(SymbolTypeQuery::toTimeSignatureSymbolType(12, 8), TimeSign128);
    EXPECT_EQ(SymbolTypeQuery::toTimeSignature(TimeSign128), std::make_pair(12, 8));
    EXPECT_EQ(SymbolTypeQuery::toTimeSignature(TimeSignCommon), std::make_pair(-1, -1));
    EXPECT_EQ(SymbolTypeQuery::getAlnumKind(LowerJ), 3);
    EXPECT_EQ(SymbolTypeQuery::getAlnumKind(LowerA), 0);
    EXPECT_EQ(SymbolTypeQuery::getAlnumKind(LowerG), 2);
    EXPECT_EQ(SymbolTypeQuery::getAlnumKind(Digit5), 1);
    EXPECT_TRUE(SymbolTypeQuery::hasAscender(LowerI));
    EXPECT_FALSE(SymbolTypeQuery::hasNoAscenderAndNoDescender(LowerY));
    EXPECT_TRUE(SymbolTypeQuery::hasNoAscenderAndNoDescender(Comma));
    EXPECT_EQ(SymbolTypeQuery::fromUnicode('A'), UpperA);
    EXPECT_EQ(SymbolTypeQuery::toUnicode(UpperA), 65u);
    EXPECT_EQ(SymbolTypeQuery::fromUnicode(200), None);
    EXPECT_EQ(SymbolTypeQuery::toDigit(Digit7), 7);
    EXPECT_EQ(SymbolTypeQuery::toDigit(UpperA), -1);
    EXPECT_TRUE(SymbolTypeQuery::isStemUpNote(Note8Up));
    EXPECT_FALSE(SymbolTypeQuery::isStemUpNote(Note8Down));
    EXPECT_TRUE(SymbolTypeQuery::isStemDownNote(Note128Down));
    EXPECT_FALSE(SymbolTypeQuery::isRest(Rest1Or2));
    EXPECT_EQ(SymbolTypeQuery::fromTimeSignNumber(TimeSignNumber12), 12);
    EXPECT_EQ(SymbolTypeQuery::fromTimeSignNumber(NoSymbol), -1);
    // Every time signature with numbers maps back to itself.
    for (int t = TimeSign22; t <= TimeSign42; ++t) {
        const auto pair = SymbolTypeQuery::toTimeSignature(static_cast<SymbolType>(t));
        if (pair.first < 0)
            continue;
        EXPECT_EQ(SymbolTypeQuery::toTimeSignatureSymbolType(pair.first, pair.second), t);
    }
}
