// The score-file property block: byte layout against hand-built fixtures,
// the older file versions, records of identifiers the reader does not
// declare, and damaged blocks.
#include "../PropertiesTestSupport.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFSaver.h"
#include "Mac/MacMFC/Properties/PropertiesManager.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Properties/TypedPropertyItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace qn {
namespace {

using test::MakeFont;
using test::SameFont;
using Bytes = std::vector<unsigned char>;

Bytes Written(const CENFSaver& saver)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(saver.GetBytes());
    return Bytes(bytes, bytes + saver.GetLength());
}

std::unique_ptr<CENFLoader> ReaderOver(const Bytes& bytes, unsigned short version = kENFVersion)
{
    auto loader = std::make_unique<CENFLoader>(std::vector<char>(bytes.begin(), bytes.end()), nullptr);
    loader->m_version = version;
    return loader;
}

Bytes SaveBlock(const CPropertiesManager& set)
{
    CENFSaver saver{CString()};
    set.Save(saver);
    return Written(saver);
}

// Loads a block; the cause of the damage when it is damaged.
std::optional<CENFException::Cause> LoadBlock(CPropertiesManager& set, CENFLoader& loader)
{
    try {
        set.Load(loader);
    } catch (CENFException* e) {
        const auto cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// The smallest block

TEST(PropertyBlock, BooleanAndIntegerRecords)
{
    IPropertiesOwner owner;
    owner.InitializeProperties(false);
    owner.CreateItem_bool(5, false, true);
    owner.CreateItem_int(9, false, 300);
    const Bytes expected{0x00, 0x00, 0x00, 0x05, 0x62, 0x01,                   // 5: "b" true
                         0x00, 0x00, 0x00, 0x09, 0x69, 0x00, 0x00, 0x01, 0x2C, // 9: "i" 300
                         0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(SaveBlock(*owner.GetPropertiesManager()), expected);
}

// ---------------------------------------------------------------------------
// Every record type

enum : unsigned int
{
    kRecordBool = 0x10,
    kRecordInt = 0x11,
    kRecordDouble = 0x12,
    kRecordDword = 0x13,
    kRecordString = 0x14,
    kRecordPath = 0x15,
    kRecordFont = 0x16,
    kRecordCommand = 0x17,
    kRecordInt64 = 0x18,
    kRecordBinary = 0x19
};

const tagLOGFONTA& FixtureFont()
{
    static const tagLOGFONTA font = [] {
        tagLOGFONTA f = MakeFont(-12, "Orlane12", 700);
        f.lfOrientation = 900;
        f.lfItalic = 1;
        f.lfCharSet = 2;
        f.lfPitchAndFamily = 0x22;
        return f;
    }();
    return font;
}

// The block of DeclareFixture's items after SetFixtureValues, by hand.
const Bytes kFixture{
    0x00, 0x00, 0x00, 0x10, 'b', 0x00,                                  // bool false
    0x00, 0x00, 0x00, 0x11, 'i', 0xFF, 0xFF, 0xFF, 0xFE,                // int -2
    0x00, 0x00, 0x00, 0x12, 'd', 0x00, 0x00, 0x01, 0x2B,                // double 2.999 as 299
    0x00, 0x00, 0x00, 0x13, '2', 0x00, 0xC0, 0x80, 0x40,                // dword 0x00C08040
    0x00, 0x00, 0x00, 0x14, 's', 0x03, 0x00, 0x03, 'R', 0xC3, 0xA9,     // string "Ré", UTF-8
    0x00, 0x00, 0x00, 0x15, 'p', 0x03, 0x00, 0x02, '/', 'a',            // file path "/a"
    0x00, 0x00, 0x00, 0x16, 'f',                                        // font:
    0xFF, 0xFF, 0xFF, 0xF4,                                             //   height -12
    0x00, 0x00, 0x00, 0x00,                                             //   width
    0x00, 0x00, 0x00, 0x00,                                             //   escapement
    0x00, 0x00, 0x03, 0x84,                                             //   orientation 900
    0x00, 0x00, 0x02, 0xBC,                                             //   weight 700
    0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x22,                     //   italic ... pitch
    0x03, 0x00, 0x08, 'O', 'r', 'l', 'a', 'n', 'e', '1', '2',           //   face name
    0x00, 0x00, 0x00, 0x17,                                             // command: no record
    0x00, 0x00, 0x00, 0x18,                                             // 64-bit: no record
    0x00, 0x00, 0x00, 0x19,                                             // bytes: no record
    0x00, 0x00, 0x00, 0x00};

// Declares the fixture's items, except `left out`, with values unlike the
// fixture's.
void DeclareFixture(IPropertiesOwner& owner, bool persistent = false, unsigned int leftOut = 0)
{
    owner.InitializeProperties(persistent);
    const std::pair<unsigned int, std::function<void()>> declarations[] = {
        {kRecordBool, [&] { owner.CreateItem_bool(kRecordBool, false, true); }},
        {kRecordInt, [&] { owner.CreateItem_int(kRecordInt, false, 1); }},
        {kRecordDouble, [&] { owner.CreateItem_double(kRecordDouble, false, 1.0); }},
        {kRecordDword, [&] { owner.CreateItem_dword(kRecordDword, false, 1); }},
        {kRecordString, [&] { owner.CreateItem_string(kRecordString, false, "one", false); }},
        {kRecordPath, [&] { owner.CreateItem_filepath(kRecordPath, false, "/one"); }},
        {kRecordFont, [&] { owner.CreateItem_font(kRecordFont, false, MakeFont(1, "One")); }},
        {kRecordCommand, [&] { owner.CreateItem_command(kRecordCommand, 100); }},
        {kRecordInt64, [&] { owner.CreateItem_int64(kRecordInt64, false, 1); }},
        {kRecordBinary, [&] { owner.CreateItem_binary(kRecordBinary, false, Bytes{1}); }},
    };
    for (const auto& [id, declare] : declarations) {
        if (id != leftOut)
            declare();
    }
}

void SetFixtureValues(IPropertiesOwner& owner)
{
    owner.SetPropertyValue_bool(kRecordBool, false);
    owner.SetPropertyValue_int(kRecordInt, -2);
    owner.SetPropertyValue_double(kRecordDouble, 2.999);
    owner.SetPropertyValue_dword(kRecordDword, 0x00C08040u);
    owner.SetPropertyValue_string(kRecordString, "R\xC3\xA9");
    owner.SetPropertyValue_filepath(kRecordPath, "/a");
    owner.SetPropertyValue_font(kRecordFont, FixtureFont());
}

// The fixture's values, for every item the reader declares.
void ExpectFixtureValues(const IPropertiesOwner& owner, unsigned int leftOut = 0)
{
    const std::pair<unsigned int, std::function<void()>> checks[] = {
        {kRecordBool, [&] { EXPECT_FALSE(owner.GetPropertyValue_bool(kRecordBool)); }},
        {kRecordInt, [&] { EXPECT_EQ(owner.GetPropertyValue_int(kRecordInt), -2); }},
        {kRecordDouble, [&] { EXPECT_EQ(owner.GetPropertyValue_double(kRecordDouble), 2.99); }},
        {kRecordDword, [&] { EXPECT_EQ(owner.GetPropertyValue_dword(kRecordDword), 0x00C08040u); }},
        {kRecordString, [&] { EXPECT_STREQ(owner.GetPropertyValue_string(kRecordString), "R\xC3\xA9"); }},
        {kRecordPath, [&] { EXPECT_STREQ(owner.GetPropertyValue_filepath(kRecordPath), "/a"); }},
        {kRecordFont, [&] { EXPECT_TRUE(SameFont(owner.GetPropertyValue_font(kRecordFont), FixtureFont())); }},
        {kRecordInt64, [&] { EXPECT_EQ(owner.GetPropertyValue_int64(kRecordInt64), 1); }},
    };
    for (const auto& [id, check] : checks) {
        if (id != leftOut)
            check();
    }
}

TEST(PropertyBlock, WritesTheFixtureByteForByte)
{
    IPropertiesOwner owner;
    DeclareFixture(owner);
    SetFixtureValues(owner);
    EXPECT_EQ(SaveBlock(*owner.GetPropertiesManager()), kFixture);
}

TEST(PropertyBlock, ReadsTheFixtureIntoCurrentValuesOnly)
{
    IPropertiesOwner owner;
    DeclareFixture(owner);
    auto loader = ReaderOver(kFixture);
    EXPECT_EQ(LoadBlock(*owner.GetPropertiesManager(), *loader), std::nullopt);
    EXPECT_EQ(loader->m_cursor, static_cast<long long>(kFixture.size()));
    ExpectFixtureValues(owner);

    const auto* item = dynamic_cast<CPropertyItem_int*>(owner.GetPropertiesManager()->GetItem(kRecordInt));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetDefault(), 1);
    EXPECT_EQ(item->GetTempValue(), 0);
}

TEST(PropertyBlock, RecordOfAnUndeclaredIdentifierIsSteppedOver)
{
    for (unsigned int leftOut = kRecordBool; leftOut <= kRecordBinary; ++leftOut) {
        SCOPED_TRACE(leftOut);
        IPropertiesOwner owner;
        DeclareFixture(owner, false, leftOut);
        auto loader = ReaderOver(kFixture);
        ASSERT_EQ(LoadBlock(*owner.GetPropertiesManager(), *loader), std::nullopt);
        EXPECT_EQ(loader->m_cursor, static_cast<long long>(kFixture.size()));
        ExpectFixtureValues(owner, leftOut);
    }
}

TEST(PropertyBlock, ItemsTheBlockDoesNotMentionKeepTheirValues)
{
    IPropertiesOwner owner;
    owner.InitializeProperties(false);
    owner.CreateItem_int(9, false, 300);
    owner.CreateItem_int(10, false, 400);
    auto loader = ReaderOver({0x00, 0x00, 0x00, 0x09, 'i', 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00});
    ASSERT_EQ(LoadBlock(*owner.GetPropertiesManager(), *loader), std::nullopt);
    EXPECT_EQ(owner.GetPropertyValue_int(9), 5);
    EXPECT_EQ(owner.GetPropertyValue_int(10), 400);
}

using PropertyBlockProfileTest = test::PropertiesProfileTest;

TEST_F(PropertyBlockProfileTest, LoadingAPersistentSetLeavesTheProfileAlone)
{
    IPropertiesOwner owner;
    DeclareFixture(owner, true);
    auto loader = ReaderOver(kFixture);
    ASSERT_EQ(LoadBlock(*owner.GetPropertiesManager(), *loader), std::nullopt);
    ExpectFixtureValues(owner);
    EXPECT_TRUE(test::StoredKeys().isEmpty());
}

TEST(PropertyBlock, IdentifierDeclaredTwiceIsWrittenOnce)
{
    IPropertiesOwner owner;
    owner.InitializeProperties(false);
    owner.CreateItem_bool(5, false, true);
    owner.CreateItem_int(5, false, 300);
    EXPECT_EQ(SaveBlock(*owner.GetPropertiesManager()),
              (Bytes{0x00, 0x00, 0x00, 0x05, 'b', 0x01, 0x00, 0x00, 0x00, 0x00}));
}

TEST(PropertyBlock, ItemUnderIdentifierZeroIsNotWritten)
{
    // Zero ends the block: writing it would cut the block short.
    IPropertiesOwner owner;
    owner.InitializeProperties(false);
    owner.CreateItem_int(0, false, 300);
    owner.CreateItem_bool(5, false, true);
    EXPECT_EQ(SaveBlock(*owner.GetPropertiesManager()),
              (Bytes{0x00, 0x00, 0x00, 0x05, 'b', 0x01, 0x00, 0x00, 0x00, 0x00}));
}

TEST(PropertyBlock, TextRoundTripsUnchanged)
{
    const CString texts[] = {"", "\xE6\xA5\xBD\xE8\xAD\x9C \xD0\x9D\xD0\xBE\xD1\x82\xD1\x8B \xF0\x9D\x84\x9E",
                             CString('x', 3000)};
    for (const CString& text : texts) {
        IPropertiesOwner writer;
        writer.InitializeProperties(false);
        writer.CreateItem_string(1, false, "", false);
        writer.CreateItem_filepath(2, false, "");
        writer.SetPropertyValue_string(1, text);
        writer.SetPropertyValue_filepath(2, text);

        IPropertiesOwner reader;
        reader.InitializeProperties(false);
        reader.CreateItem_string(1, false, "other", false);
        reader.CreateItem_filepath(2, false, "other");
        auto loader = ReaderOver(SaveBlock(*writer.GetPropertiesManager()));
        ASSERT_EQ(LoadBlock(*reader.GetPropertiesManager(), *loader), std::nullopt);
        EXPECT_STREQ(reader.GetPropertyValue_string(1), text);
        EXPECT_STREQ(reader.GetPropertyValue_filepath(2), text);
    }
}

TEST(PropertyBlock, DoublesAreStoredAsClampedHundredths)
{
    const struct
    {
        double value;
        Bytes stored;
        double read;
    } cases[] = {
        {2.999, {0x00, 0x00, 0x01, 0x2B}, 2.99},
        {-1.5, {0xFF, 0xFF, 0xFF, 0x6A}, -1.5},
        {1e12, {0x7F, 0xFF, 0xFF, 0xFF}, 21474836.47},
        {-1e12, {0x80, 0x00, 0x00, 0x00}, -21474836.48},
    };
    for (const auto& c : cases) {
        IPropertiesOwner owner;
        owner.InitializeProperties(false);
        owner.CreateItem_double(7, false, 0.0);
        owner.SetPropertyValue_double(7, c.value);
        Bytes expected{0x00, 0x00, 0x00, 0x07, 'd'};
        expected.insert(expected.end(), c.stored.begin(), c.stored.end());
        expected.insert(expected.end(), {0x00, 0x00, 0x00, 0x00});
        const Bytes block = SaveBlock(*owner.GetPropertiesManager());
        EXPECT_EQ(block, expected) << c.value;

        auto loader = ReaderOver(block);
        ASSERT_EQ(LoadBlock(*owner.GetPropertiesManager(), *loader), std::nullopt);
        EXPECT_EQ(owner.GetPropertyValue_double(7), c.read);
    }
}

TEST(PropertyBlock, OwnerWritesTheVisibleBlockThenTheHiddenOne)
{
    IPropertiesOwner writer;
    writer.InitializeProperties(false);
    writer.CreateItem_int(1, false, 11);
    writer.CreateItem_double(2, false, 0.29);
    writer.InitializeHiddenProperties(false);
    writer.CreateItem_int(1, false, 22);
    writer.CreateItem_font(3, false, FixtureFont());
    CENFSaver saver{CString()};
    writer.SaveProperties(saver);
    const Bytes blocks = Written(saver);
    EXPECT_EQ(Bytes(blocks.begin(), blocks.begin() + 24),
              (Bytes{0x00, 0x00, 0x00, 0x01, 'i', 0x00, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x02, 'd', 0x00, 0x00,
                     0x00, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));

    IPropertiesOwner reader;
    reader.InitializeProperties(false);
    reader.CreateItem_int(1, false, 0);
    reader.CreateItem_double(2, false, 0.0);
    reader.InitializeHiddenProperties(false);
    reader.CreateItem_int(1, false, 0);
    reader.CreateItem_font(3, false, tagLOGFONTA{});
    auto loader = ReaderOver(blocks);
    reader.LoadProperties(*loader);
    EXPECT_EQ(loader->m_cursor, static_cast<long long>(blocks.size()));
    EXPECT_EQ(reader.GetPropertyValue_int(1), 11);
    EXPECT_EQ(reader.GetPropertyValue_double(2), 0.29);
    EXPECT_EQ(reader.GetHiddenPropertyValue_int(1), 22);
    EXPECT_TRUE(SameFont(reader.GetHiddenPropertyValue_font(3), FixtureFont()));
}

TEST(PropertyBlock, OwnerWithoutSetsWritesAndReadsNothing)
{
    IPropertiesOwner owner;
    CENFSaver saver{CString()};
    owner.SaveProperties(saver);
    EXPECT_EQ(saver.GetLength(), 0);
    auto loader = ReaderOver({0x00, 0x00, 0x00, 0x00});
    owner.LoadProperties(*loader);
    EXPECT_EQ(loader->m_cursor, 0);
}

// ---------------------------------------------------------------------------
// Older file versions

struct VersionCase
{
    const char* what;
    unsigned short version;
    Bytes block;
    std::function<void(IPropertiesOwner&)> declare;
    std::function<void(const IPropertiesOwner&)> check;
};

TEST(PropertyBlock, ReadsEveryVersionsRecords)
{
    tagLOGFONTA start = MakeFont(1, "Kept Face", 400);
    tagLOGFONTA oldForm = start;
    oldForm.lfHeight = -12;
    oldForm.lfWidth = 0x0102;
    oldForm.lfEscapement = 0;

    const VersionCase cases[] = {
        {"int in one byte before 528", 527, {0, 0, 0, 9, 'i', 0xC8, 0, 0, 0, 0},
         [](auto& o) { o.CreateItem_int(9, false, -1); },
         [](const auto& o) { EXPECT_EQ(o.GetPropertyValue_int(9), 200); }},
        {"int in four bytes from 528", 528, {0, 0, 0, 9, 'i', 0xFF, 0xFF, 0xFF, 0x38, 0, 0, 0, 0},
         [](auto& o) { o.CreateItem_int(9, false, -1); },
         [](const auto& o) { EXPECT_EQ(o.GetPropertyValue_int(9), -200); }},
        {"double in one byte before 528", 527, {0, 0, 0, 9, 'd', 0x96, 0, 0, 0, 0},
         [](auto& o) { o.CreateItem_double(9, false, 0.0); },
         [](const auto& o) { EXPECT_EQ(o.GetPropertyValue_double(9), 1.5); }},
        {"skipped int in one byte before 528", 527, {0, 0, 0, 8, 'i', 0x05, 0, 0, 0, 9, 'b', 1, 0, 0, 0, 0},
         [](auto& o) { o.CreateItem_bool(9, false, false); },
         [](const auto& o) { EXPECT_TRUE(o.GetPropertyValue_bool(9)); }},
        {"Latin-1 text without encoding byte before 583", 582, {0, 0, 0, 9, 's', 0, 2, 'R', 0xE9, 0, 0, 0, 0},
         [](auto& o) { o.CreateItem_string(9, false, "", false); },
         [](const auto& o) { EXPECT_STREQ(o.GetPropertyValue_string(9), "R\xC3\xA9"); }},
        {"font fields from 526", 526,
         {0, 0, 0, 9, 'f', 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x90, // fields
          0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 'Z', 0, 0, 0, 0}, // flags, face without encoding byte
         [start](auto& o) { o.CreateItem_font(9, false, start); },
         [](const auto& o) { EXPECT_TRUE(SameFont(o.GetPropertyValue_font(9), MakeFont(5, "Z", 400))); }},
        {"font record bytes up to 525", 525,
         {0, 0, 0, 9, 'f', 0, 12, 0xF4, 0xFF, 0xFF, 0xFF, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         [start](auto& o) { o.CreateItem_font(9, false, start); },
         [oldForm](const auto& o) { EXPECT_TRUE(SameFont(o.GetPropertyValue_font(9), oldForm)); }},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.what);
        IPropertiesOwner owner;
        owner.InitializeProperties(false);
        c.declare(owner);
        auto loader = ReaderOver(c.block, c.version);
        ASSERT_EQ(LoadBlock(*owner.GetPropertiesManager(), *loader), std::nullopt);
        EXPECT_EQ(loader->m_cursor, static_cast<long long>(c.block.size()));
        c.check(owner);
    }
}

TEST(PropertyBlock, TextRecordsServeStringAndFilePathItemsAlike)
{
    IPropertiesOwner owner;
    owner.InitializeProperties(false);
    owner.CreateItem_filepath(1, false, "");
    owner.CreateItem_string(2, false, "", false);
    auto loader = ReaderOver({0, 0, 0, 1, 's', 3, 0, 1, 'a', 0, 0, 0, 2, 'p', 3, 0, 1, 'b', 0, 0, 0, 0});
    ASSERT_EQ(LoadBlock(*owner.GetPropertiesManager(), *loader), std::nullopt);
    EXPECT_STREQ(owner.GetPropertyValue_filepath(1), "a");
    EXPECT_STREQ(owner.GetPropertyValue_string(2), "b");
}

// ---------------------------------------------------------------------------
// Damaged blocks

TEST(PropertyBlock, DamagedRecordStopsTheLoadAndKeepsTheItemsValue)
{
    const struct
    {
        const char* what;
        unsigned short version;
        Bytes block;
        long long failingOffset;
        std::optional<CENFException::Cause> cause; // where the reader itself finds the damage
    } cases[] = {
        {"unknown record letter", kENFVersion, {0, 0, 0, 9, 'x', 0, 0, 0, 5, 0, 0, 0, 0}, 4, std::nullopt},
        {"record of another type", kENFVersion, {0, 0, 0, 9, 'b', 1, 0, 0, 0, 0}, 4, std::nullopt},
        {"64-bit record letter", kENFVersion, {0, 0, 0, 9, 'l', 0, 0, 0, 5, 0, 0, 0, 0}, 4, std::nullopt},
        {"font buffer longer than the record", 525, [] {
             Bytes block{0, 0, 0, 7, 'f', 0x01, 0x1D}; // 285 bytes
             block.resize(block.size() + 285, 'A');
             block.insert(block.end(), {0, 0, 0, 0});
             return block;
         }(), 5, CENFException::bufferTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IPropertiesOwner owner;
        owner.InitializeProperties(false);
        owner.CreateItem_int(9, false, 42);
        owner.CreateItem_font(7, false, FixtureFont());
        auto loader = ReaderOver(c.block, c.version);
        const auto damage = LoadBlock(*owner.GetPropertiesManager(), *loader);
        ASSERT_NE(damage, std::nullopt);
        if (c.cause) {
            EXPECT_EQ(damage, c.cause);
        }
        EXPECT_EQ(loader->m_cursor, c.failingOffset);
        EXPECT_EQ(owner.GetPropertyValue_int(9), 42);
        EXPECT_TRUE(SameFont(owner.GetPropertyValue_font(7), FixtureFont()));
    }
}

TEST(PropertyBlock, TruncatedBlockIsDamagedWhereverItEnds)
{
    for (size_t length = 0; length < kFixture.size(); ++length) {
        SCOPED_TRACE(length);
        for (unsigned int leftOut : {0u, static_cast<unsigned int>(kRecordFont), static_cast<unsigned int>(kRecordString)}) {
            IPropertiesOwner owner;
            DeclareFixture(owner, false, leftOut);
            auto loader = ReaderOver(Bytes(kFixture.begin(), kFixture.begin() + static_cast<long>(length)));
            EXPECT_EQ(LoadBlock(*owner.GetPropertiesManager(), *loader), CENFException::truncated);
            EXPECT_LE(loader->m_cursor, static_cast<long long>(length));
        }
    }
}

} // namespace
} // namespace qn
