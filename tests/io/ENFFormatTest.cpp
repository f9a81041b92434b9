// The ENF container byte for byte: hand-built fixtures for the header, the
// record framing and every field encoding, read and written.
#include "EnfLongRecordBytes.h"
#include "EnfTestSupport.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFSaver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::Bytes;
using test::Concat;
using test::WrittenBytes;
using Enc = CEncodingConversion;

constexpr unsigned kScor = 0x73636F72;  // "scor"
constexpr unsigned kClef = 0x636C6566;  // "clef"

template <typename T>
void Write(CENFSaver& writer, T value)
{
    writer.AddNumber(reinterpret_cast<char*>(&value), sizeof value);
}

template <typename T>
T Read(CENFLoader& reader)
{
    T value{};
    reader.GetNumber(reinterpret_cast<char*>(&value), sizeof value);
    return value;
}

TEST(ENFHeader, NewScoreFileBeginsWithMagicVersionAndScoreRecord)
{
    CENFSaver writer("");
    writer.StartScore();
    writer.StartObject(kScor, 1);
    Write<std::uint16_t>(writer, 0);
    writer.FinishObject();

    EXPECT_EQ(WrittenBytes(writer),
              Bytes({0x45, 0x4E, 0x46, 0x20, 0x02, 0x4A,
                     0x73, 0x63, 0x6F, 0x72, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x01,
                     0x00, 0x00}));
}

TEST(ENFHeader, ReaderTakesMagicAndVersionFromTheSixHeaderBytes)
{
    struct Case { std::vector<char> bytes; unsigned magic; unsigned short version; };
    const Case cases[] = {
        {Bytes({0x45, 0x4E, 0x46, 0x20, 0x02, 0x4A}), kENFMagic, 586},
        {Bytes({0x45, 0x4D, 0x4E, 0x46, 0x02, 0x00}), kENFMagicOld, 512},
        {Bytes({0x45, 0x4E, 0x46, 0x20, 0x02, 0x4B}), kENFMagic, 587},
        {Bytes({0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF}), 0, 65535},
    };
    for (const Case& c : cases) {
        CENFLoader reader(c.bytes, nullptr);
        reader.LoadHeader();
        EXPECT_EQ(reader.m_magic, c.magic);
        EXPECT_EQ(reader.m_version, c.version);
        EXPECT_EQ(reader.m_cursor, 6);
    }
}

TEST(ENFRecord, WriterFramesTypeLengthAndIdentifier)
{
    CENFSaver writer("");
    writer.StartObject(kClef, 0x01020304);
    Write<std::uint16_t>(writer, 0x1234);
    writer.FinishObject();
    writer.StartObject(kClef, 7);
    writer.FinishObject();

    EXPECT_EQ(WrittenBytes(writer),
              Bytes({0x63, 0x6C, 0x65, 0x66, 0x00, 0x0C, 0x01, 0x02, 0x03, 0x04, 0x12, 0x34,
                     0x63, 0x6C, 0x65, 0x66, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x07}));
    EXPECT_FALSE(writer.HasFailed());
}

// A save made only for the record order (a long score's renumbering) holds
// one record at a time: it lists the same identifiers and counts the same
// bytes as a save that keeps them, a long record and a number written over
// inside the open record included.
TEST(ENFRecord, AListingSaveThatKeepsNoBytesHoldsOneRecordAtATime)
{
    const auto write = [](CENFSaver& writer) {
        writer.StartScore();
        for (unsigned id = 1; id <= 400; ++id) {
            writer.StartObject(kClef, id);
            const int at = writer.GetLength();
            uint32_t value = 0;
            writer.AddNumber(reinterpret_cast<char*>(&value), 4);
            value = id * 7;
            writer.AddNumberAtPos(reinterpret_cast<char*>(&value), at, 4);
            std::vector<char> payload(id == 200 ? 70000 : 100, 'x');
            for (std::size_t i = 0; i < payload.size(); i += 2)
                writer.AddNumber(&payload[i], 2);
            writer.FinishObject();
        }
    };
    std::vector<unsigned> kept;
    CENFSaver keeping("");
    keeping.ListRecordIDs(&kept);
    write(keeping);
    std::vector<unsigned> listed;
    CENFSaver listing("");
    listing.ListRecordIDs(&listed, false);
    write(listing);
    EXPECT_EQ(listed, kept);
    EXPECT_EQ(listed.size(), 400u);
    EXPECT_EQ(listing.GetLength(), keeping.GetLength());
    EXPECT_FALSE(listing.HasFailed());
    EXPECT_FALSE(keeping.HasFailed());
    // Room for the long record, not for all of them.
    EXPECT_GT(keeping.GetLength(), 110000);
    EXPECT_LT(listing.GetCapacity(), keeping.GetCapacity());
    EXPECT_LE(listing.GetCapacity(), 2 * 70100);
}

TEST(ENFRecord, WriterListsTheIdentifiersOfTheRecordsItOpensWhileAsked)
{
    CENFSaver writer("");
    writer.StartObject(kClef, 3);
    writer.FinishObject();
    std::vector<unsigned> ids;
    writer.ListRecordIDs(&ids);
    writer.StartObject(kClef, 9);
    writer.FinishObject();
    writer.StartObject(kScor, 0);
    writer.FinishObject();
    writer.ListRecordIDs(nullptr);
    writer.StartObject(kClef, 4);
    writer.FinishObject();
    EXPECT_EQ(ids, (std::vector<unsigned>{9, 0}));
    EXPECT_FALSE(writer.HasFailed());
}

TEST(ENFRecord, ReaderFramesRecordsAndSkipsUnreadPayload)
{
    CENFLoader reader(Bytes({0x63, 0x6C, 0x65, 0x66, 0x00, 0x0E, 0x01, 0x02, 0x03, 0x04, 0x12, 0x34, 0x56, 0x78,
                             0x6E, 0x6F, 0x74, 0x65, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x09}),
                      nullptr);
    const CENFRecordHeader clef = reader.BeginRecord();
    EXPECT_EQ(clef.type, kClef);
    EXPECT_EQ(clef.length, 14u);
    EXPECT_EQ(clef.id, 0x01020304u);
    EXPECT_EQ(clef.start, 0);
    EXPECT_EQ(clef.end, 14);
    EXPECT_EQ(Read<std::uint16_t>(reader), 0x1234);
    // The payload reader stopped two bytes early: the record length decides
    // where the next record begins.
    reader.EndRecord(clef);
    EXPECT_EQ(reader.m_cursor, 14);

    const CENFRecordHeader note = reader.BeginRecord();
    EXPECT_EQ(note.type, 0x6E6F7465u);
    EXPECT_EQ(note.length, 10u);
    EXPECT_EQ(note.id, 9u);
    reader.EndRecord(note);
    EXPECT_TRUE(reader.IsAtEnd());
}

// A record past the 16 bits of its length takes the long form: length 0,
// then a 4-byte length behind the identifier.  Every record up to 65535
// bytes keeps the short form, byte for byte.
TEST(ENFRecord, ARecordPastItsSixteenBitLengthTakesTheLongFormAndReadsBack)
{
    struct Case { int payload; bool longForm; };
    const Case cases[] = {{65525, false}, {65526, true}, {200000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        std::vector<char> payload(static_cast<std::size_t>(c.payload));
        for (std::size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
        CENFSaver writer("");
        writer.StartObject(kClef, 0x01020304);
        for (char byte : payload)
            Write<std::uint8_t>(writer, static_cast<std::uint8_t>(byte));
        writer.FinishObject();
        writer.StartObject(kScor, 9);
        Write<std::uint16_t>(writer, 0xBEEF);
        writer.FinishObject();
        EXPECT_FALSE(writer.HasFailed());

        const std::vector<char> record = c.longForm ? test::LongRecord("clef", 0x01020304, payload)
                                                    : test::Record("clef", 0x01020304, payload);
        const std::vector<char> expected = Concat({record, test::Record("scor", 9, test::U16(0xBEEF))});
        ASSERT_EQ(WrittenBytes(writer).size(), expected.size());
        EXPECT_TRUE(WrittenBytes(writer) == expected);

        CENFLoader reader(&writer, nullptr);
        const CENFRecordHeader clef = reader.BeginRecord();
        EXPECT_EQ(clef.type, kClef);
        EXPECT_EQ(clef.id, 0x01020304u);
        EXPECT_EQ(clef.end, static_cast<long long>(record.size()));
        std::vector<char> read(payload.size());
        reader.LoadBuffer(read.data(), static_cast<int>(read.size()));
        EXPECT_TRUE(read == payload);
        // The payload ends the record: nothing more is readable inside it.
        EXPECT_EQ(reader.GetReadEnd(), reader.m_cursor);
        reader.EndRecord(clef);
        const CENFRecordHeader next = reader.BeginRecord();
        EXPECT_EQ(next.type, kScor);
        EXPECT_EQ(Read<std::uint16_t>(reader), 0xBEEF);
        reader.EndRecord(next);
        EXPECT_TRUE(reader.IsAtEnd());
    }
}

TEST(ENFIdentifierList, ACountFrom65535OnTakesFourBytesBehindAMarker)
{
    struct Case { std::size_t count; std::vector<char> stored; };
    const Case cases[] = {
        {0, Bytes({0x00, 0x00})},
        {65534, Bytes({0xFF, 0xFE})},
        {65535, Bytes({0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF})},
        {70000, Bytes({0xFF, 0xFF, 0x00, 0x01, 0x11, 0x70})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        CENFSaver writer("");
        writer.AddIDListCount(c.count);
        EXPECT_TRUE(WrittenBytes(writer) == c.stored);
        for (std::size_t i = 0; i < c.count; ++i)
            Write<std::uint32_t>(writer, static_cast<std::uint32_t>(i * 3 + 1));
        Write<std::uint8_t>(writer, 0x77);

        CENFLoader reader(&writer, nullptr);
        std::vector<unsigned> ids{42};
        reader.LoadIDList(ids);
        ASSERT_EQ(ids.size(), c.count);
        if (c.count > 0) {
            EXPECT_EQ(ids.front(), 1u);
            EXPECT_EQ(ids.back(), static_cast<unsigned>((c.count - 1) * 3 + 1));
        }
        EXPECT_EQ(Read<std::uint8_t>(reader), 0x77);

        // A loaded object's pending row reads the same list.
        CENFLoader again(&writer, nullptr);
        CIDRow row;
        row.push_back(42);
        again.LoadIDList(row);
        EXPECT_TRUE(std::vector<unsigned>(row.begin(), row.end()) == ids);
        EXPECT_EQ(Read<std::uint8_t>(again), 0x77);
    }
}

TEST(ENFNumbers, StoredMostSignificantByteFirst)
{
    CENFSaver writer("");
    Write<std::uint8_t>(writer, 0xAB);
    Write<std::uint16_t>(writer, 0x1234);
    Write<std::uint32_t>(writer, 0x12345678);
    Write<std::int16_t>(writer, -2);
    Write<std::int32_t>(writer, -1);
    Write<std::int8_t>(writer, -128);
    const std::vector<char> expected = Bytes({0xAB, 0x12, 0x34, 0x12, 0x34, 0x56, 0x78, 0xFF, 0xFE,
                                              0xFF, 0xFF, 0xFF, 0xFF, 0x80});
    ASSERT_EQ(WrittenBytes(writer), expected);

    CENFLoader reader(expected, nullptr);
    EXPECT_EQ(Read<std::uint8_t>(reader), 0xAB);
    EXPECT_EQ(Read<std::uint16_t>(reader), 0x1234);
    EXPECT_EQ(Read<std::uint32_t>(reader), 0x12345678u);
    EXPECT_EQ(Read<std::int16_t>(reader), -2);
    EXPECT_EQ(Read<std::int32_t>(reader), -1);
    EXPECT_EQ(Read<std::int8_t>(reader), -128);
    EXPECT_TRUE(reader.IsAtEnd());
}

TEST(ENFNumbers, LeastSignificantFirstAndAbsoluteReadsOfOldFiles)
{
    CENFLoader reader(Bytes({0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB}), nullptr);
    std::uint32_t value = 0;
    reader.GetNumberFromPos(reinterpret_cast<char*>(&value), 0, 4);
    EXPECT_EQ(value, 0x78563412u);
    reader.GetInvNumberFromPos(reinterpret_cast<char*>(&value), 0, 4);
    EXPECT_EQ(value, 0x12345678u);
    EXPECT_EQ(reader.m_cursor, 0);

    reader.GetInvNumber(reinterpret_cast<char*>(&value), 4);
    EXPECT_EQ(value, 0x12345678u);
    std::uint16_t small = 0;
    reader.GetInvNumber(reinterpret_cast<char*>(&small), 2);
    EXPECT_EQ(small, 0xABCD);
}

TEST(ENFNumbers, OverwritingALengthInPlace)
{
    CENFSaver writer("");
    Write<std::uint16_t>(writer, 0);
    Write<std::uint8_t>(writer, 0x11);
    std::uint16_t count = 0x0203;
    writer.AddNumberAtPos(reinterpret_cast<char*>(&count), 0, 2);
    EXPECT_EQ(WrittenBytes(writer), Bytes({0x02, 0x03, 0x11}));
    EXPECT_FALSE(writer.HasFailed());
}

// Strings as the writer stores them.
TEST(ENFStrings, WriterStoresUtf8WithCodeThree)
{
    struct Case { const char* name; std::function<void(CENFSaver&)> write; std::vector<char> bytes; };
    const Case cases[] = {
        {"empty CString", [](CENFSaver& w) { w.AddStringMFC(CString(), Enc::UTF_8); }, Bytes({0x03, 0x00, 0x00})},
        {"UTF-8 CString", [](CENFSaver& w) { w.AddStringMFC(CString("A\xC3\xA9"), Enc::UTF_8); },
         Bytes({0x03, 0x00, 0x03, 0x41, 0xC3, 0xA9})},
        {"Latin-1 std::string converted", [](CENFSaver& w) { w.AddString(std::string("\xE9"), Enc::ISO_8859_1); },
         Bytes({0x03, 0x00, 0x02, 0xC3, 0xA9})},
        {"Latin-1 CString converted", [](CENFSaver& w) { w.AddStringMFC(CString("x\xE9"), Enc::ISO_8859_1); },
         Bytes({0x03, 0x00, 0x03, 0x78, 0xC3, 0xA9})},
        {"Shift-JIS converted", [](CENFSaver& w) { w.AddString(std::string("\x82\xA0"), Enc::JAPANESE_AUTO); },
         Bytes({0x03, 0x00, 0x03, 0xE3, 0x81, 0x82})},
        {"raw bytes keep their code", [](CENFSaver& w) { w.AddString("\xE9\x00", 2, Enc::ISO_8859_1); },
         Bytes({0x01, 0x00, 0x02, 0xE9, 0x00})},
        {"unknown code is UTF-8", [](CENFSaver& w) { w.AddString(std::string("ab"), static_cast<Enc::Encoding>(9)); },
         Bytes({0x03, 0x00, 0x02, 0x61, 0x62})},
    };
    for (const Case& c : cases) {
        CENFSaver writer("");
        c.write(writer);
        EXPECT_EQ(WrittenBytes(writer), c.bytes) << c.name;
        EXPECT_FALSE(writer.HasFailed()) << c.name;
    }
}

// Strings as the reader returns them, by stored code, file version and the
// encoding asked for.
TEST(ENFStrings, ReaderConvertsFromTheStoredCode)
{
    struct Case
    {
        const char* name;
        unsigned short version;
        std::vector<char> bytes;
        Enc::Encoding wanted;
        std::string text;
    };
    const Case cases[] = {
        {"UTF-8 as stored", 586, Bytes({0x03, 0x00, 0x02, 0xC3, 0xA9}), Enc::UTF_8, "\xC3\xA9"},
        {"Latin-1 to UTF-8", 586, Bytes({0x01, 0x00, 0x01, 0xE9}), Enc::UTF_8, "\xC3\xA9"},
        {"Latin-1 kept", 586, Bytes({0x01, 0x00, 0x01, 0xE9}), Enc::ISO_8859_1, "\xE9"},
        {"UTF-8 to Latin-1", 586, Bytes({0x03, 0x00, 0x02, 0xC3, 0xA9}), Enc::ISO_8859_1, "\xE9"},
        {"Shift-JIS to UTF-8", 586, Bytes({0x02, 0x00, 0x04, 0x82, 0xA0, 0x82, 0xA2}), Enc::UTF_8,
         "\xE3\x81\x82\xE3\x81\x84"},
        {"EUC-JP to UTF-8", 586, Bytes({0x02, 0x00, 0x04, 0xC6, 0xFC, 0xCB, 0xDC}), Enc::UTF_8,
         "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"unknown code read as UTF-8", 586, Bytes({0x07, 0x00, 0x01, 0x41}), Enc::UTF_8, "A"},
        // An unknown code is not the code asked for: its text goes through
        // the UTF-8 codec, which repairs what is not UTF-8.
        {"unknown code through the codec", 586, Bytes({0x07, 0x00, 0x02, 0xFF, 0x41}), Enc::UTF_8,
         "\xEF\xBF\xBD" "A"},
        {"UTF-8 as stored is not repaired", 586, Bytes({0x03, 0x00, 0x02, 0xFF, 0x41}), Enc::UTF_8, "\xFF" "A"},
        {"ends at a zero byte", 586, Bytes({0x03, 0x00, 0x04, 0x41, 0x42, 0x00, 0x43}), Enc::UTF_8, "AB"},
        {"version 583 has the code", 583, Bytes({0x01, 0x00, 0x01, 0xE9}), Enc::UTF_8, "\xC3\xA9"},
        {"version 582 has no code: Latin-1", 582, Bytes({0x00, 0x02, 0x41, 0xE9}), Enc::UTF_8, "A\xC3\xA9"},
    };
    for (const Case& c : cases) {
        CENFLoader reader(c.bytes, nullptr);
        reader.m_version = c.version;
        EXPECT_EQ(reader.GetString(c.wanted), c.text) << c.name;
        EXPECT_TRUE(reader.IsAtEnd()) << c.name;

        CENFLoader again(c.bytes, nullptr);
        again.m_version = c.version;
        EXPECT_EQ(std::string(again.GetStringMFC(c.wanted).GetString()), c.text) << c.name;
    }
}

TEST(ENFStrings, FixedFieldTakesAtMostItsCapacityAndSkipsTheRest)
{
    const std::vector<char> bytes = Concat({Bytes({0x03, 0x00, 0x0A}), Bytes(std::string("0123456789")),
                                            Bytes({0x01, 0x00, 0x02, 0xE9, 0x00})});
    CENFLoader reader(bytes, nullptr);
    char field[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    reader.GetString(field, 4, Enc::UTF_8);
    EXPECT_EQ(std::string(field, 6), std::string("0123xx"));
    EXPECT_EQ(reader.m_cursor, 13);

    // A converted text that fits replaces the field and is terminated.
    char converted[8] = {};
    std::memset(converted, 'y', sizeof converted);
    reader.GetString(converted, 8, Enc::UTF_8);
    EXPECT_EQ(std::string(converted, 3), std::string("\xC3\xA9\0", 3));
    EXPECT_TRUE(reader.IsAtEnd());
}

TEST(ENFStrings, FixedFieldOfAnUnknownCodeGoesThroughTheCodec)
{
    CENFLoader reader(Bytes({0x07, 0x00, 0x02, 0xFF, 0x41}), nullptr);
    char field[8] = {};
    reader.GetString(field, 8, Enc::UTF_8);
    EXPECT_EQ(std::string(field), std::string("\xEF\xBF\xBD" "A"));
}

TEST(ENFStrings, FixedFieldKeepsUnconvertedBytesWhenTheConversionDoesNotFit)
{
    CENFLoader reader(Bytes({0x01, 0x00, 0x02, 0xE9, 0xE9}), nullptr);
    char field[3] = {};
    reader.GetString(field, 3, Enc::UTF_8);
    // Four converted bytes would not fit three.
    EXPECT_EQ(std::string(field, 3), std::string("\xE9\xE9\0", 3));
}

TEST(ENFBuffers, LengthThenBytes)
{
    unsigned char payload[3] = {0x00, 0xFF, 0x10};
    CENFSaver writer("");
    writer.AddBuffer(payload, 3);
    writer.AddBuffer(payload, 0);
    const std::vector<char> expected = Bytes({0x00, 0x03, 0x00, 0xFF, 0x10, 0x00, 0x00});
    ASSERT_EQ(WrittenBytes(writer), expected);

    CENFLoader reader(expected, nullptr);
    EXPECT_EQ(reader.GetBuffer(), (std::vector<unsigned char>{0x00, 0xFF, 0x10}));
    EXPECT_TRUE(reader.GetBuffer().empty());
    EXPECT_TRUE(reader.IsAtEnd());
}

TEST(ENFBuffers, IntoCallerMemoryBoundedByItsSize)
{
    struct Marks { unsigned char bytes[4]; };
    CENFLoader reader(Bytes({0x00, 0x03, 0x01, 0x02, 0x03, 0x00, 0x02, 0x0A, 0x0B}), nullptr);
    Marks marks = {{0xEE, 0xEE, 0xEE, 0xEE}};
    reader.GetBuffer(&marks);
    EXPECT_EQ(marks.bytes[0], 0x01);
    EXPECT_EQ(marks.bytes[2], 0x03);
    EXPECT_EQ(marks.bytes[3], 0xEE);  // past the stored length: untouched
    char raw[2] = {};
    reader.GetBuffer(raw);
    EXPECT_EQ(raw[0], 0x0A);
    EXPECT_EQ(raw[1], 0x0B);
}

TEST(ENFBuffers, RawBytesWithoutLength)
{
    CENFLoader reader(Bytes({0x41, 0x42, 0x43}), nullptr);
    char bytes[3] = {};
    reader.LoadBuffer(bytes, 3);
    EXPECT_EQ(std::string(bytes, 3), "ABC");
    EXPECT_TRUE(reader.IsAtEnd());
}

TEST(ENFIdentifierList, CountThenIdentifiersResizingTheVector)
{
    CENFLoader reader(Bytes({0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x01, 0x00,
                             0x00, 0x00}),
                      nullptr);
    std::vector<unsigned> ids = {9, 9, 9, 9, 9};
    reader.LoadIDList(ids);
    EXPECT_EQ(ids, (std::vector<unsigned>{5, 256}));
    reader.LoadIDList(ids);
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(reader.IsAtEnd());
}

TEST(ENFInMemoryCopy, ReaderOverAWritersBytesHasNoHeader)
{
    CENFSaver writer("");
    writer.StartObject(kClef, 3);
    writer.AddStringMFC("G", Enc::UTF_8);
    writer.FinishObject();

    CENFLoader reader(&writer, nullptr);
    EXPECT_EQ(reader.m_version, 586);
    EXPECT_EQ(reader.m_magic, kENFMagic);
    EXPECT_TRUE(reader.m_path.IsEmpty());
    EXPECT_EQ(reader.m_cursor, 0);
    EXPECT_EQ(reader.m_length, 14);
    const CENFRecordHeader record = reader.BeginRecord();
    EXPECT_EQ(record.id, 3u);
    EXPECT_EQ(reader.GetStringMFC(Enc::UTF_8), CString("G"));
}

TEST(ENFInMemoryCopy, CopyBufferHandsOutTheWrittenBytes)
{
    CENFSaver writer("");
    Write<std::uint16_t>(writer, 0x0102);
    char* copy = nullptr;
    const int n = writer.CopyBuffer(copy);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(copy[0], 0x01);
    EXPECT_EQ(copy[1], 0x02);
    delete[] copy;
}

TEST(ENFWriterBuffer, CapacityDoublesWhenAPieceWouldFillIt)
{
    CENFSaver writer("");
    EXPECT_EQ(writer.GetCapacity(), 102400);
    std::vector<unsigned char> block(65535, 0x5A);
    writer.AddBuffer(block.data(), 65535);        // 65537 bytes
    writer.AddBuffer(block.data(), 36860);        // 102399 bytes
    ASSERT_EQ(writer.GetLength(), 102399);
    EXPECT_EQ(writer.GetCapacity(), 102400);
    Write<std::uint8_t>(writer, 1);
    EXPECT_EQ(writer.GetCapacity(), 204800);
    EXPECT_EQ(writer.GetLength(), 102400);
    EXPECT_EQ(writer.GetBytes()[102399], 1);
    EXPECT_EQ(writer.GetBytes()[65536], 0x5A);
}

// Pieces too long for their 16-bit length field fail the writer instead of
// producing a file that reads back wrong.
TEST(ENFWriterFailures, PiecesThatCannotBeRepresentedFailTheWriter)
{
    struct Case { const char* name; std::function<void(CENFSaver&)> write; };
    const std::string longText(70000, 'a');
    const Case cases[] = {
        {"string over 65535 bytes", [&](CENFSaver& w) { w.AddString(longText, Enc::UTF_8); }},
        {"raw string over 65535 bytes", [&](CENFSaver& w) { w.AddString(longText.data(), 70000, Enc::UTF_8); }},
        {"record opened inside a record", [](CENFSaver& w) {
             w.StartObject(kClef, 1);
             w.StartObject(kClef, 2);
             w.FinishObject();
         }},
        {"number beyond the written bytes", [](CENFSaver& w) {
             std::uint32_t v = 1;
             w.AddNumberAtPos(reinterpret_cast<char*>(&v), 0, 4);
         }},
        {"number of an unsupported size", [](CENFSaver& w) {
             char v[3] = {};
             w.AddNumber(v, 3);
         }},
    };
    for (const Case& c : cases) {
        CENFSaver writer("");
        c.write(writer);
        EXPECT_TRUE(writer.HasFailed()) << c.name;
    }
}

TEST(ENFWriterFailures, OverlongUtf8StringIsCutOnACharacterBoundaryAndStillReads)
{
    std::string text(65534, 'a');
    text += "\xC3\xA9";  // the 65535th and 65536th bytes: one character
    CENFSaver writer("");
    writer.AddString(text, Enc::UTF_8);
    Write<std::uint8_t>(writer, 0x77);
    EXPECT_TRUE(writer.HasFailed());

    CENFLoader reader(&writer, nullptr);
    EXPECT_EQ(reader.GetString(Enc::UTF_8), std::string(65534, 'a'));
    EXPECT_EQ(Read<std::uint8_t>(reader), 0x77);
}

// A string's length field has 16 bits: every way a string is written keeps
// 65535 bytes whole, and cuts one byte more to 65535 and fails the writer,
// so that the length never wraps and the bytes after the string still read.
TEST(ENFWriterFailures, AStringOf65536BytesIsCutAndFailsWhereOneOf65535Fits)
{
    struct Way { const char* name; std::function<void(CENFSaver&, const std::string&)> write; };
    const Way ways[] = {
        {"UTF-8 text", [](CENFSaver& w, const std::string& t) { w.AddString(t, Enc::UTF_8); }},
        {"Latin-1 text", [](CENFSaver& w, const std::string& t) { w.AddString(t, Enc::ISO_8859_1); }},
        {"framework string", [](CENFSaver& w, const std::string& t) { w.AddStringMFC(CString(t.c_str()), Enc::UTF_8); }},
        {"raw bytes", [](CENFSaver& w, const std::string& t) {
             w.AddString(t.data(), static_cast<int>(t.size()), Enc::UTF_8);
         }},
    };
    struct Length { std::size_t written; std::size_t stored; bool fails; };
    const Length lengths[] = {{65535, 65535, false}, {65536, 65535, true}, {65537, 65535, true}};
    for (const Way& way : ways) {
        for (const Length& length : lengths) {
            SCOPED_TRACE(std::string(way.name) + ", " + std::to_string(length.written) + " bytes");
            CENFSaver writer("");
            way.write(writer, std::string(length.written, 'a'));
            Write<std::uint8_t>(writer, 0x77);
            EXPECT_EQ(writer.HasFailed(), length.fails);
            // The encoding byte, the length, the stored bytes and the byte after.
            ASSERT_EQ(writer.GetLength(), static_cast<int>(1 + 2 + length.stored + 1));

            CENFLoader reader(&writer, nullptr);
            EXPECT_EQ(reader.GetString(Enc::UTF_8), std::string(length.stored, 'a'));
            EXPECT_EQ(Read<std::uint8_t>(reader), 0x77);
        }
    }
}

} // namespace
} // namespace qn
