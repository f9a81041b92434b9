// The chunks of ENF 1.x staff streams: header and contents of every version,
// the decoded values, and the arcs the oldest files store only by their ends.
#include "ENF1xFileWriter.h"

#include "IO/ENF1x/ENF1xChunk.h"
#include "IO/ENF1x/ENF1xTextBlockMgr.h"
#include "Score/Records/ENFLoader.h"
#include "Score/Pagging/StaveSizes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::enf1x::Box;
using test::enf1x::Chunk;
using test::enf1x::Marker;
using test::enf1x::Writer;

// One pixel is one unit at this resolution.
constexpr int kIdentity = 9144;

std::unique_ptr<CENFLoader> ReaderOver(std::vector<char> bytes, int version)
{
    auto reader = std::make_unique<CENFLoader>(std::move(bytes), nullptr);
    reader->m_version = static_cast<unsigned short>(version);
    return reader;
}

std::vector<char> ChunkBytes(int version, const Chunk& chunk)
{
    Writer w;
    test::enf1x::WriteChunk(w, version, chunk);
    return w.bytes;
}

// Reads the chunk and checks that it took exactly its bytes.
CENF1xChunk ReadWhole(int version, const Chunk& chunk, int resolution = kIdentity)
{
    const std::vector<char> bytes = ChunkBytes(version, chunk);
    auto reader = ReaderOver(bytes, version);
    CENF1xChunk read(reader.get());
    read.LoadChunk(resolution);
    EXPECT_EQ(reader->m_cursor, static_cast<long long>(bytes.size())) << chunk.type << " of version " << version;
    read.loader = nullptr;
    return read;
}

TEST(ENF1xChunkTest, HeaderIsTwoBytesShorterBefore285)
{
    Chunk clef = Box("clef", 10, 20, 30, 40, test::enf1x::KindContents(0x82));
    clef.flags = 2;
    clef.xOffset = 7;
    // At 1143 dpi one pixel is 8 units; the one-byte x offset of 284 is
    // not scaled.
    const CENF1xChunk old = ReadWhole(284, clef, 1143);
    EXPECT_EQ(ChunkBytes(284, clef).size() + 2, ChunkBytes(285, clef).size());
    EXPECT_EQ(old.flags, 0);
    EXPECT_EQ(old.xOffset, 7);
    EXPECT_EQ(old.rect, CRect(80, 160, 240, 320));
    const CENF1xChunk current = ReadWhole(285, clef, 1143);
    EXPECT_EQ(current.flags, 2);
    EXPECT_EQ(current.xOffset, 56);
    EXPECT_EQ(current.rect, CRect(80, 160, 240, 320));
    EXPECT_EQ(current.GetClefType(), 2);
    EXPECT_TRUE(current.IsClefChange());
}

TEST(ENF1xChunkTest, ScalingTruncatesTowardZero)
{
    // 7 x 9144 / 1000 = 64.008, -7 x 9144 / 1000 = -64.008.
    const CENF1xChunk chunk = ReadWhole(299, Box("dyns", 7, -7, 0, 0, test::enf1x::KindContents(3)), 1000);
    EXPECT_EQ(chunk.rect.left, 64);
    EXPECT_EQ(chunk.rect.top, -64);
}

TEST(ENF1xChunkTest, ChunksWithoutBoxAndUnknownCodesTakeOnlyTheirHeader)
{
    for (const char* type : {"sbeg", "send", "xyz!"}) {
        const CENF1xChunk chunk = ReadWhole(299, Box(type, 1, 2, 3, 4));
        EXPECT_EQ(chunk.rect, CRect(1, 2, 3, 4)) << type;
    }
    // A code ending in ^ or ~ has no box; an unlisted one no contents.
    const CENF1xChunk reference = ReadWhole(299, Marker("zzz~"));
    EXPECT_EQ(reference.rect, CRect());
}

// Contents of each version boundary: the bytes a version stores (built
// here field by field) are exactly what the chunk reads, and the values
// land in their fields.
struct ContentsCase
{
    const char* name;
    const char* type;
    int version;
    std::function<void(Writer&)> contents;
    std::function<void(const CENF1xChunk&)> check;
};

void NoCheck(const CENF1xChunk&) {}

std::vector<ContentsCase> ContentsCases()
{
    std::vector<ContentsCase> cases;
    for (int version : {272, 273, 288, 289, 292, 293, 295, 296}) {
        cases.push_back({"stem", "stem", version,
                         [version](Writer& w) {
                             w.Append(test::enf1x::StemContents(version, 5, 1, 8, 2, {0xC0, 0x80, 0, 0, 0x43, 3}));
                         },
                         [version](const CENF1xChunk& c) {
                             EXPECT_EQ(c.GetDuration(), 5);
                             EXPECT_EQ(c.GetNumDots(), 1);
                             EXPECT_TRUE(c.IsStemUp());
                             EXPECT_FALSE(c.IsRest());
                             EXPECT_EQ(c.GetVoice(), 2);
                             const CStemArticulation a = c.GetStemArticulation();
                             EXPECT_EQ(a.GetPlacement(CStemArticulation::kStaccato), 1);
                             if (version >= 273) {
                                 EXPECT_EQ(a.GetPlacement(CStemArticulation::kMordent), -1);
                                 EXPECT_EQ(a.GetPlacement(CStemArticulation::kBowing), -2);
                                 EXPECT_EQ(a.GetByte(CStemArticulation::kTremoloStrokes), 3);
                                 EXPECT_EQ(c.GetFermata(), 1);
                             }
                         }});
    }
    for (int version : {273, 274, 289, 290}) {
        cases.push_back({"note", "not~", version,
                         [version](Writer& w) { w.Append(test::enf1x::NoteContents(version, 128, 2)); },
                         [](const CENF1xChunk& c) {
                             EXPECT_EQ(c.GetPitch(), 0x8000);
                             EXPECT_EQ(c.GetAccidental(), 2);
                         }});
    }
    for (int version : {265, 266}) {
        cases.push_back({"vertical event", "vrte", version,
                         [version](Writer& w) { w.Append(test::enf1x::VertContents(version, 12)); },
                         [version](const CENF1xChunk& c) { EXPECT_EQ(c.textOffset, version >= 266 ? 12 : 0); }});
    }
    for (int version : {277, 278, 289, 290, 291}) {
        cases.push_back({"crescendo line", "cres", version,
                         [version](Writer& w) {
                             w.U16(9).U16(3);
                             if (version < 278)
                                 w.U8(1);
                             else
                                 w.U16(1);
                             if (version >= 290)
                                 w.U16(0);
                             if (version >= 291)
                                 w.S16(-1);
                         },
                         [](const CENF1xChunk& c) {
                             EXPECT_EQ(c.GetSymbolID(), 9);
                             EXPECT_EQ(c.extra, 3);
                             EXPECT_TRUE(c.IsCrescendo());
                             EXPECT_EQ(c.GetVoice(), -1);
                         }});
    }
    for (int version : {296, 297}) {
        cases.push_back({"ritardando line", "ritt", version,
                         [version](Writer& w) {
                             w.U16(4).U16(0).U16(4);
                             if (version >= 297)
                                 w.U16(0);
                         },
                         [](const CENF1xChunk& c) { EXPECT_TRUE(c.IsAccelerando()); }});
        cases.push_back({"ritardando end", "rit^", version,
                         [version](Writer& w) {
                             w.Zeros(6).U16(0);
                             if (version >= 297)
                                 w.U16(0);
                         },
                         NoCheck});
    }
    for (int version : {277, 283, 284, 290, 291}) {
        cases.push_back({"crescendo end", "cre^", version,
                         [version](Writer& w) {
                             w.Zeros(6);
                             if (version <= 277)
                                 w.U8(0);
                             if (version >= 284)
                                 w.U16(0);
                             if (version >= 290)
                                 w.U16(0);
                             if (version >= 291)
                                 w.S16(5);
                         },
                         [version](const CENF1xChunk& c) { EXPECT_EQ(c.GetVoice(), version >= 291 ? 1 : -1); }});
    }
    for (int version : {298, 299}) {
        cases.push_back({"arpeggio", "arpg", version,
                         [version](Writer& w) {
                             w.U16(7).U8(1).U8(2).U8(3);
                             if (version >= 299)
                                 w.U8(9);
                         },
                         [version](const CENF1xChunk& c) {
                             EXPECT_EQ(c.value3, 3);
                             EXPECT_EQ(c.durationProperty, version >= 299 ? 9 : 0);
                         }});
    }
    for (int version : {279, 280}) {
        cases.push_back({"beam", "beam", version,
                         [version](Writer& w) {
                             w.U16(6).U8(0).U8(0);
                             if (version >= 280)
                                 w.U16(40000).U16(20);
                         },
                         [version](const CENF1xChunk& c) {
                             EXPECT_EQ(c.value1, version >= 280 ? 40000 : 0);  // unsigned
                             EXPECT_EQ(c.GetSymbolID(), 6);
                         }});
        cases.push_back({"tuplet", "tupl", version,
                         [version](Writer& w) {
                             w.U16(2).U8(0).U8(0);
                             if (version >= 280)
                                 w.U16(0).U16(0);
                             w.U8(3).U8(2).Zeros(4);
                         },
                         [](const CENF1xChunk& c) {
                             int first = 0;
                             int second = 0;
                             std::string text;
                             c.GetTupletData(first, second, text);
                             EXPECT_EQ(text, "3");
                         }});
    }
    for (int version : {274, 275}) {
        cases.push_back({"long pedal", "pedd", version,
                         [version](Writer& w) {
                             w.U16(3);
                             if (version < 275)
                                 w.U8(4);
                             else
                                 w.U16(4);
                             w.U8(16);
                         },
                         [](const CENF1xChunk& c) {
                             EXPECT_EQ(c.extra, 4);
                             EXPECT_EQ(c.GetPedalSymbolType(), 16);
                         }});
        // Before 275 a pedal end reads as a pedal step, in another order.
        cases.push_back({"pedal end", "ped~", version,
                         [version](Writer& w) {
                             if (version < 275)
                                 w.U16(3).U8(1).U8(16).S16(-10);
                             else
                                 w.S16(-10).U16(3).U16(1).U8(16);
                         },
                         [version](const CENF1xChunk& c) {
                             EXPECT_EQ(c.type, ChunkCode(version < 275 ? "ped^" : "ped~"));
                             EXPECT_EQ(c.value1, -10);
                             EXPECT_EQ(c.value2, 1);
                             EXPECT_EQ(c.GetSymbolID(), 3);
                         }});
    }
    for (int version : {289, 290, 291}) {
        cases.push_back({"hairpin", "dyna", version,
                         [version](Writer& w) {
                             w.U16(1).U8(1);
                             if (version >= 290)
                                 w.U8(0);
                             if (version >= 291)
                                 w.S16(3);
                         },
                         [version](const CENF1xChunk& c) { EXPECT_EQ(c.GetVoice(), version >= 291 ? 3 : -1); }});
        cases.push_back({"tempo word", "temp", version,
                         [version](Writer& w) {
                             w.U8(4).U8(0);
                             if (version >= 290)
                                 w.U32(0);
                         },
                         [](const CENF1xChunk& c) { EXPECT_EQ(c.GetTempoSymbolType(), 4); }});
    }
    for (int version : {290, 291, 292}) {
        cases.push_back({"trill", "tril", version,
                         [version](Writer& w) {
                             w.U16(1).U8(4);
                             if (version >= 292)
                                 w.U8(0);
                             if (version >= 291)
                                 w.S16(0);
                         },
                         [](const CENF1xChunk& c) { EXPECT_EQ(c.GetAccidental(), 32); }});
    }
    for (int version : {290, 291, 293, 294, 295}) {
        const int points[8] = {0, 0, 10, -10, 90, -10, 100, 0};
        for (const char* type : {"slur", "tieb"})
            cases.push_back({"arc", type, version,
                             [version, type, points](Writer& w) {
                                 w.Append(test::enf1x::ArcContents(version, type, 4, points, 1));
                             },
                             [version, type](const CENF1xChunk& c) {
                                 const bool slur = std::string(type) == "slur";
                                 const bool voiced = slur ? version >= 291 : version >= 294;
                                 EXPECT_EQ(c.voice, voiced ? 1 : -1);
                                 EXPECT_EQ(c.points[1].x, 10);
                             }});
    }
    cases.push_back({"key signature of sharps", "kysg", 299,
                     [](Writer& w) { w.Append(test::enf1x::KeyContents(16, 3)); },
                     [](const CENF1xChunk& c) {
                         EXPECT_EQ(c.GetAccidental(), 128);
                         EXPECT_EQ(c.GetNumAccidentals(), 3);
                     }});
    cases.push_back({"key signature of flats", "kysg", 299,
                     [](Writer& w) { w.Append(test::enf1x::KeyContents(8, 2)); },
                     [](const CENF1xChunk& c) { EXPECT_EQ(c.GetAccidental(), 32); }});
    cases.push_back({"time signature", "tmsg", 299, [](Writer& w) { w.Append(test::enf1x::TimeContents(6, 8)); },
                     [](const CENF1xChunk& c) {
                         int n = 0;
                         int d = 0;
                         c.GetTimeSignatureData(n, d);
                         EXPECT_EQ(n, 6);
                         EXPECT_EQ(d, 8);
                     }});
    cases.push_back({"tempo mark", "temk", 299, [](Writer& w) { w.U16(0x0104).U16(96); },
                     [](const CENF1xChunk& c) {
                         EXPECT_EQ(c.value1, 0x104);
                         EXPECT_EQ(c.value2, 96);
                     }});
    cases.push_back({"rehearsal mark", "fing", 299, [](Writer& w) { w.U8(3); },
                     [](const CENF1xChunk& c) {
                         EXPECT_EQ(c.GetRehearsalType(), 2);
                         EXPECT_TRUE(c.IsSimpleChunk());
                     }});
    return cases;
}

TEST(ENF1xChunkTest, ContentsOfEveryVersionBoundaryAreReadWhole)
{
    for (const ContentsCase& row : ContentsCases()) {
        SCOPED_TRACE(std::string(row.name) + " of version " + std::to_string(row.version));
        Writer contents;
        row.contents(contents);
        const CENF1xChunk chunk = ReadWhole(row.version, Box(row.type, 0, 0, 100, 100, contents.bytes));
        row.check(chunk);
    }
}

TEST(ENF1xChunkTest, ChunkCutShortIsDamageAndLeavesTheCursor)
{
    std::vector<char> bytes = ChunkBytes(299, Box("stem", 0, 0, 1, 1, test::enf1x::StemContents(299, 4, 0, 8, 0)));
    bytes.pop_back();
    auto reader = ReaderOver(bytes, 299);
    CENF1xChunk chunk(reader.get());
    chunk.LoadBasicHeader(kIdentity);
    const long long contentsStart = reader->m_cursor;
    try {
        chunk.LoadChunkContents(kIdentity);
        ADD_FAILURE() << "a cut chunk was read";
    } catch (CENFException* e) {
        EXPECT_EQ(e->m_cause, CENFException::truncated);
        e->Delete();
    }
    EXPECT_GE(reader->m_cursor, contentsStart);
    EXPECT_LE(reader->m_cursor, static_cast<long long>(bytes.size()));
}

TEST(ENF1xChunkTest, ResolutionBelowOneIsDamage)
{
    auto reader = ReaderOver(ChunkBytes(299, Box("clef", 1, 1, 1, 1, test::enf1x::KindContents(1))), 299);
    CENF1xChunk chunk(reader.get());
    for (int resolution : {0, -1}) {
        try {
            chunk.LoadChunk(resolution);
            ADD_FAILURE() << resolution;
        } catch (CENFException* e) {
            e->Delete();
        }
    }
}

TEST(ENF1xChunkTest, BarlineCodesTranslate)
{
    // 1.x codes 131 to 146, then codes outside the range.
    const int expected[] = {2, 3, 3, 4, 5, 4, 5, 6, 6, 6, 1, 3, 4, 5, 6, 2};
    for (int code = 131; code <= 146; ++code)
        EXPECT_EQ(ENF1xTo2x::GetBarlineType(code), expected[code - 131]) << code;
    for (int code : {0, 130, 147, 255, -1})
        EXPECT_EQ(ENF1xTo2x::GetBarlineType(code), kBarlineSingle) << code;
}

TEST(ENF1xChunkTest, BarlineEndings)
{
    struct Row
    {
        int endingByte;
        int endings;
        uint32_t scheme;
        bool altEnd;
    };
    const Row rows[] = {{2, 3, 0b1110, false}, {0, 3, 0, false}, {1, 0, 0, false}, {0x11, 1, 1, true},
                        {15, 40, 0xFFFFC000u, false}};
    for (const Row& row : rows) {
        const CENF1xChunk chunk =
            ReadWhole(299, Box("barl", 0, 0, 0, 0, test::enf1x::BarlineContents(134, row.endingByte, row.endings)));
        EXPECT_EQ(chunk.GetBarlineAltEndSheme(), row.scheme) << row.endingByte << " " << row.endings;
        EXPECT_EQ(chunk.IsBarlineAltEnd(), row.altEnd);
        EXPECT_EQ(chunk.GetBarlineType(), kBarlineBeginRepeat);
    }
    // Only a barline chunk has a barline type.
    EXPECT_EQ(ReadWhole(299, Box("clef", 0, 0, 0, 0, test::enf1x::KindContents(134))).GetBarlineType(), kBarlineSingle);
}

TEST(ENF1xChunkTest, TupletTexts)
{
    struct Row
    {
        int first;
        int second;
        const char* text;
    };
    for (const Row& row : {Row{3, 2, "3"}, Row{2, 3, "2"}, Row{7, 2, "7"}, Row{9, 8, "9:8"}, Row{3, 3, "3:3"}}) {
        CENF1xChunk chunk(nullptr);
        chunk.value1 = row.first;
        chunk.value2 = row.second;
        int first = 0;
        int second = 0;
        std::string text;
        chunk.GetTupletData(first, second, text);
        EXPECT_EQ(text, row.text);
    }
}

TEST(ENF1xChunkTest, Rounding)
{
    EXPECT_EQ(CENF1xChunk::round(2.5, nullptr), 3);
    EXPECT_EQ(CENF1xChunk::round(2.49, nullptr), 2);
    // Negative values are truncated toward zero.
    EXPECT_EQ(CENF1xChunk::round(-2.7, nullptr), -2);
    double error = 0.3;
    EXPECT_EQ(CENF1xChunk::round(2.3, &error), 3);
    EXPECT_NEAR(error, 0.7, 1e-9);
}

TEST(ENF1xChunkTest, ArcControlPoints)
{
    struct Row
    {
        const char* name;
        tagPOINT s;
        tagPOINT e;
        int tie;
        tagPOINT first;
        tagPOINT second;
    };
    const Row rows[] = {
        // f = 130 / 1000.
        {"slur over 1000", {0, 0}, {1000, 0}, 0, {65, -52}, {935, -52}},
        // f = 1.3, capped at 0.5.
        {"short slur", {0, 0}, {100, 0}, 0, {25, -20}, {75, -20}},
        // f = 0.7, compressed to 0.3667.
        {"tie over 200", {0, 0}, {200, 0}, 1, {36, -29}, {163, -29}},
        // Right to left bulges downward.
        {"slur leftward", {1000, 0}, {0, 0}, 0, {935, 52}, {65, 52}},
        // Far apart ends do not overflow.
        {"long slur", {-300000, 0}, {300000, 0}, 0, {-299935, -52}, {299935, -52}},
    };
    for (const Row& row : rows) {
        tagPOINT points[4] = {row.s, {0, 0}, {0, 0}, row.e};
        EXPECT_EQ(CENF1xChunk::QNArcPoints(points, row.tie), 1) << row.name;
        EXPECT_EQ(points[1].x, row.first.x) << row.name;
        EXPECT_EQ(points[1].y, row.first.y) << row.name;
        EXPECT_EQ(points[2].x, row.second.x) << row.name;
        EXPECT_EQ(points[2].y, row.second.y) << row.name;
    }
    tagPOINT same[4] = {{5, 5}, {1, 1}, {2, 2}, {5, 5}};
    EXPECT_EQ(CENF1xChunk::QNArcPoints(same, 0), 0);
    EXPECT_EQ(same[1].x, 1);
    EXPECT_EQ(CENF1xChunk::QNArcPoints(nullptr, 0), 0);
}

TEST(ENF1xChunkTest, RecalcArcPointsNamesThePointsByTheirEnds)
{
    tagPOINT nearA{};
    tagPOINT nearB{};
    CENF1xChunk::RecalcArcPoints({1000, 0}, {0, 0}, 0, &nearA, &nearB, 0);
    EXPECT_EQ(nearA.x, 935);
    EXPECT_EQ(nearB.x, 65);
    EXPECT_EQ(nearA.y, -52);
    CENF1xChunk::RecalcArcPoints({1000, 0}, {0, 0}, 1, &nearA, &nearB, 0);
    EXPECT_EQ(nearA.y, 52);
    CENF1xChunk::RecalcArcPoints({1000, 0}, {0, 0}, 1, nullptr, &nearB, 0);  // nothing, no crash
}

// Files up to 265 store the arc's two ends in points 2 and 3; the control
// points are computed, and the arc hangs below when an end lies on the
// box's top.
TEST(ENF1xChunkTest, ArcsOfVersion265AreRecomputedAnd266Kept)
{
    const int stored[8] = {7, 7, 8, 8, 0, 0, 1000, 0};
    struct Row
    {
        int version;
        int boxTop;
        tagPOINT expected[4];
    };
    const Row rows[] = {
        {265, -100, {{1000, 0}, {935, -52}, {65, -52}, {0, 0}}},
        {265, 0, {{0, 0}, {65, 52}, {935, 52}, {1000, 0}}},
        {266, 0, {{7, 7}, {8, 8}, {0, 0}, {1000, 0}}},
    };
    for (const Row& row : rows) {
        const CENF1xChunk chunk =
            ReadWhole(row.version, Box("slur", 0, row.boxTop, 1000, 60,
                                       test::enf1x::ArcContents(row.version, "slur", 1, stored, 0)));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(chunk.points[static_cast<std::size_t>(i)].x, row.expected[i].x) << row.version << " " << i;
            EXPECT_EQ(chunk.points[static_cast<std::size_t>(i)].y, row.expected[i].y) << row.version << " " << i;
        }
    }
}

TEST(ENF1xChunkTest, ClassesOfLineSymbols)
{
    CENF1xChunk chunk(nullptr);
    chunk.type = ChunkCode("acct");
    EXPECT_TRUE(chunk.IsMultiSimpleChunk());
    chunk.type = ChunkCode("all^");
    EXPECT_TRUE(chunk.IsMultiSimpleChunkPoint());
    chunk.type = ChunkCode("bowg");
    EXPECT_TRUE(chunk.IsSimpleChunk());
    chunk.type = ChunkCode("stem");
    chunk.stemKind = 0;
    EXPECT_TRUE(chunk.IsRest());
    chunk.voice = -1;
    EXPECT_EQ(chunk.GetVoice(), -1);
}

// Text blocks.
std::vector<char> AreaBytes(const test::enf1x::TextArea& area)
{
    return area.Bytes();
}

CENF1xTextBlockMgr LoadedArea(const std::vector<char>& area)
{
    CENFLoader reader(area, nullptr);
    CENF1xTextBlockMgr blocks;
    blocks.Load(reader, static_cast<int>(area.size()));
    return blocks;
}

TEST(ENF1xTextBlockTest, LyricSyllablesAndSeparators)
{
    test::enf1x::TextArea area;
    area.AddLyric({{0x00, "la"}, {0x0F, ""}});
    area.AddLyric({{0x0C, ""}, {0x0E, ""}, {0x01, "x"}});
    const CENF1xTextBlockMgr blocks = LoadedArea(AreaBytes(area));
    std::vector<CString> syllables;
    std::vector<char> separators;
    blocks.GetLyric(area.Position(0), syllables, separators);
    ASSERT_EQ(syllables.size(), 2u);
    EXPECT_STREQ(syllables[0].GetString(), "la");
    EXPECT_EQ(separators[0], ' ');
    EXPECT_STREQ(syllables[1].GetString(), "_");
    EXPECT_EQ(separators[1], '_');
    syllables.clear();
    separators.clear();
    blocks.GetLyric(area.Position(1), syllables, separators);
    ASSERT_EQ(syllables.size(), 3u);
    EXPECT_STREQ(syllables[0].GetString(), "-");
    EXPECT_EQ(separators[0], '-');
    EXPECT_STREQ(syllables[1].GetString(), "");
    EXPECT_EQ(separators[1], '-');
    EXPECT_STREQ(syllables[2].GetString(), "x");
}

TEST(ENF1xTextBlockTest, StyleNumbersMoveUpInFilesUpTo297)
{
    test::enf1x::TextArea area;
    area.AddText("one", 1);
    area.AddText("two", 2);
    const CENF1xTextBlockMgr blocks = LoadedArea(AreaBytes(area));
    struct Row
    {
        int version;
        int reference;
        int style;
        const char* text;
    };
    for (const Row& row : {Row{296, 0, 1, "one"}, Row{296, 1, 5, "two"}, Row{297, 1, 5, "two"}, Row{298, 1, 2, "two"}}) {
        CString text;
        int style = -1;
        EXPECT_EQ(blocks.GetText(static_cast<unsigned short>(row.version), area.Position(row.reference), text, style),
                  row.style);
        EXPECT_EQ(style, row.style);
        EXPECT_STREQ(text.GetString(), row.text);
    }
}

// Positions and back distances from a damaged file must stay inside the
// area; a text that runs off its end is damage too.
TEST(ENF1xTextBlockTest, PositionsOutsideTheAreaAreDamage)
{
    test::enf1x::TextArea area;
    area.AddText("abc", 0);
    const std::vector<char> good = AreaBytes(area);
    std::vector<char> farBack = good;
    farBack[farBack.size() - 4] = 0x7F;  // back distance 127
    std::vector<char> forward = good;
    forward[forward.size() - 4] = static_cast<char>(0xF0);  // back distance -16
    forward[forward.size() - 3] = static_cast<char>(0xFF);
    // A text of 300 letters whose reference bytes hold no zero either.
    std::vector<char> unterminated(6, '\0');
    unterminated.insert(unterminated.end(), 300, 'a');
    for (int byte : {0x32, 0x01, 0x01, 0x01})
        unterminated.push_back(static_cast<char>(byte));
    struct Row
    {
        const char* name;
        std::vector<char> area;
        int position;
    };
    const Row rows[] = {{"position 0", good, 0},       {"position past the area", good, 100},
                        {"position in the last 3 bytes", good, 3}, {"negative position", good, -4},
                        {"back distance before the area", farBack, 4}, {"back distance forward", forward, 4},
                        {"text without end", unterminated, 4}};
    for (const Row& row : rows) {
        const CENF1xTextBlockMgr blocks = LoadedArea(row.area);
        for (int kind = 0; kind < 2; ++kind) {
            try {
                CString text;
                int style = 0;
                std::vector<CString> syllables;
                std::vector<char> separators;
                if (kind == 0)
                    blocks.GetText(299, row.position, text, style);
                else
                    blocks.GetLyric(row.position, syllables, separators);
                ADD_FAILURE() << row.name << " was read";
            } catch (CENFException* e) {
                e->Delete();
            }
        }
    }
    CENF1xTextBlockMgr empty = LoadedArea({});
    EXPECT_EQ(empty.GetSize(), 0);
}

TEST(ENF1xStaffSizesTest, CountsOutsideTheTable)
{
    struct Row
    {
        int count;
        bool damaged;
        int kept;
    };
    for (const Row& row : {Row{0, false, 0}, Row{-3, false, 0}, Row{16, false, 16}, Row{17, false, 16}}) {
        Writer w;
        w.S16(row.count);
        for (int i = 0; i < std::max(row.count, 0); ++i)
            w.U16(i).U16(100 + i);
        CENFLoader reader(w.bytes, nullptr);
        CStaveSizes sizes;
        try {
            sizes.ImportFromENF1x(reader);
            EXPECT_FALSE(row.damaged) << row.count;
        } catch (CENFException* e) {
            e->Delete();
            EXPECT_TRUE(row.damaged) << row.count;
        }
        EXPECT_EQ(sizes.IsValidIndex(0), row.kept > 0) << row.count;
        EXPECT_FALSE(sizes.IsValidIndex(row.kept));
        if (row.kept > 0)
            EXPECT_EQ(sizes.GetEntry(row.kept - 1).height, 100 + row.kept - 1);
    }
}

} // namespace
} // namespace qn
