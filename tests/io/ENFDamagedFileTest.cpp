// Damaged score data: every case is reported as a damaged file, nothing is
// read outside the data, and the reader stays where the failing read began.
#include "EnfTestSupport.h"

#include "Score/Records/ENFLoader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace qn {
namespace {

using test::Bytes;
using test::Concat;
using test::DamageOf;
using Enc = CEncodingConversion;
using Cause = CENFException::Cause;

// A record header of the type "clef" with the given length and identifier 1.
std::vector<char> RecordHeader(int length)
{
    return Bytes({0x63, 0x6C, 0x65, 0x66, (length >> 8) & 0xFF, length & 0xFF, 0x00, 0x00, 0x00, 0x01});
}

struct DamagedFileCase
{
    const char* name;
    std::vector<char> bytes;
    // Reads that succeed before the damaged one.
    std::function<void(CENFLoader&)> prepare;
    std::function<void(CENFLoader&)> damagedRead;
    Cause cause;
};

void Nothing(CENFLoader&) {}

void OpenRecord(CENFLoader& reader)
{
    reader.BeginRecord();
}

std::vector<DamagedFileCase> DamagedFileCases()
{
    const std::vector<char> nextRecord = RecordHeader(10);
    return {
        {"empty file", {}, Nothing, [](CENFLoader& r) { r.LoadHeader(); }, Cause::truncated},
        {"file shorter than its header", Bytes("ENF"), Nothing, [](CENFLoader& r) { r.LoadHeader(); },
         Cause::truncated},
        {"five header bytes", Bytes({0x45, 0x4E, 0x46, 0x20, 0x02}), Nothing, [](CENFLoader& r) { r.LoadHeader(); },
         Cause::truncated},
        {"record header cut short", Bytes({0x63, 0x6C, 0x65, 0x66, 0x00, 0x0A, 0x00}), Nothing, OpenRecord,
         Cause::truncated},
        {"record of length 0", Concat({RecordHeader(0), Bytes({1, 2, 3})}), Nothing, OpenRecord,
         Cause::badRecordLength},
        {"long record without its length", Concat({RecordHeader(0), Bytes({0x00, 0x01})}), Nothing, OpenRecord,
         Cause::badRecordLength},
        {"long record whose length fits the short form",
         Concat({RecordHeader(0), test::U32(65535), std::vector<char>(65535 - 14, 0x5A)}), Nothing, OpenRecord,
         Cause::badRecordLength},
        {"long record shorter than its header", Concat({RecordHeader(0), test::U32(4), Bytes({1, 2, 3})}), Nothing,
         OpenRecord, Cause::badRecordLength},
        {"long record longer than the file",
         Concat({RecordHeader(0), test::U32(70000), std::vector<char>(65600, 0x5A)}), Nothing, OpenRecord,
         Cause::badRecordLength},
        {"record shorter than its header", Concat({RecordHeader(9), Bytes({1, 2, 3})}), Nothing, OpenRecord,
         Cause::badRecordLength},
        {"record longer than the file", Concat({RecordHeader(20), Bytes({1, 2, 3})}), Nothing, OpenRecord,
         Cause::badRecordLength},
        {"second record longer than the file", Concat({RecordHeader(10), RecordHeader(11)}),
         [](CENFLoader& r) { r.EndRecord(r.BeginRecord()); }, OpenRecord, Cause::badRecordLength},
        {"number past the end of the data", Bytes({0x01, 0x02}), Nothing,
         [](CENFLoader& r) { std::uint32_t v; r.GetNumber(reinterpret_cast<char*>(&v), 4); }, Cause::truncated},
        {"number past the record's end", Concat({RecordHeader(12), Bytes({0x01, 0x02}), nextRecord}), OpenRecord,
         [](CENFLoader& r) { std::uint32_t v; r.GetNumber(reinterpret_cast<char*>(&v), 4); }, Cause::truncated},
        {"string length past the record's end",
         Concat({RecordHeader(15), Bytes({0x03, 0x00, 0x05, 0x41, 0x42}), nextRecord}), OpenRecord,
         [](CENFLoader& r) { r.GetString(Enc::UTF_8); }, Cause::truncated},
        {"string length past the end of the data", Bytes({0x03, 0xFF, 0xFF, 0x41}), Nothing,
         [](CENFLoader& r) { r.GetStringMFC(Enc::UTF_8); }, Cause::truncated},
        {"string without its length", Bytes({0x03, 0x00}), Nothing,
         [](CENFLoader& r) { r.GetString(Enc::UTF_8); }, Cause::truncated},
        {"string of an old file past the end", Bytes({0x00, 0x09, 0x41}),
         [](CENFLoader& r) { r.m_version = 520; }, [](CENFLoader& r) { r.GetString(Enc::UTF_8); },
         Cause::truncated},
        {"fixed-field string past the end", Bytes({0x03, 0x00, 0x08, 0x41}), Nothing,
         [](CENFLoader& r) { char f[4] = {}; r.GetString(f, 4, Enc::UTF_8); }, Cause::truncated},
        {"buffer length past the record's end",
         Concat({RecordHeader(14), Bytes({0x00, 0x04, 0x01, 0x02}), nextRecord}), OpenRecord,
         [](CENFLoader& r) { r.GetBuffer(); }, Cause::truncated},
        {"buffer past the end into caller memory", Bytes({0x00, 0x04, 0x01}), Nothing,
         [](CENFLoader& r) { std::uint32_t v; r.GetBuffer(&v); }, Cause::truncated},
        {"buffer longer than its destination", Bytes({0x00, 0x05, 1, 2, 3, 4, 5}), Nothing,
         [](CENFLoader& r) { std::uint32_t v; r.GetBuffer(&v); }, Cause::bufferTooLarge},
        {"buffer longer than the given capacity", Bytes({0x00, 0x03, 1, 2, 3}), Nothing,
         [](CENFLoader& r) { char b[2]; r.GetBuffer(b, 2); }, Cause::bufferTooLarge},
        {"identifier list with an absurd count", Bytes({0xFF, 0xFE, 0x00, 0x00, 0x00, 0x01}), Nothing,
         [](CENFLoader& r) { std::vector<unsigned> ids; r.LoadIDList(ids); }, Cause::truncated},
        {"identifier list with an absurd long count", Bytes({0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}),
         Nothing, [](CENFLoader& r) { std::vector<unsigned> ids; r.LoadIDList(ids); }, Cause::truncated},
        {"long identifier count without its four bytes", Bytes({0xFF, 0xFF, 0x00, 0x01}), Nothing,
         [](CENFLoader& r) { std::vector<unsigned> ids; r.LoadIDList(ids); }, Cause::truncated},
        {"long identifier count that fits two bytes", Bytes({0xFF, 0xFF, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x09}),
         Nothing, [](CENFLoader& r) { std::vector<unsigned> ids; r.LoadIDList(ids); }, Cause::badCount},
        {"identifier list past the record's end",
         Concat({RecordHeader(16), Bytes({0x00, 0x02, 0x00, 0x00, 0x00, 0x01}), nextRecord}), OpenRecord,
         [](CENFLoader& r) { std::vector<unsigned> ids; r.LoadIDList(ids); }, Cause::truncated},
        {"raw bytes past the end", Bytes({1, 2}), Nothing,
         [](CENFLoader& r) { char b[3]; r.LoadBuffer(b, 3); }, Cause::truncated},
        {"raw bytes of negative size", Bytes({1, 2}), Nothing,
         [](CENFLoader& r) { char b[1]; r.LoadBuffer(b, -1); }, Cause::badArgument},
        {"absolute number past the end", Bytes({1, 2, 3}), Nothing,
         [](CENFLoader& r) { std::uint32_t v; r.GetNumberFromPos(reinterpret_cast<char*>(&v), 1, 4); },
         Cause::truncated},
        {"absolute number before the start", Bytes({1, 2, 3, 4}), Nothing,
         [](CENFLoader& r) { std::uint16_t v; r.GetInvNumberFromPos(reinterpret_cast<char*>(&v), -1, 2); },
         Cause::truncated},
        {"number of an unsupported size", Bytes({1, 2, 3}), Nothing,
         [](CENFLoader& r) { char v[3]; r.GetNumber(v, 3); }, Cause::badArgument},
        {"cursor moved past the end by the caller", Bytes({1, 2, 3, 4}), [](CENFLoader& r) { r.m_cursor = 100; },
         [](CENFLoader& r) { std::uint8_t v; r.GetNumber(reinterpret_cast<char*>(&v), 1); }, Cause::truncated},
        {"cursor moved before the start by the caller", Bytes({1, 2, 3, 4}), [](CENFLoader& r) { r.m_cursor = -2; },
         [](CENFLoader& r) { std::uint8_t v; r.GetInvNumber(reinterpret_cast<char*>(&v), 1); }, Cause::truncated},
    };
}

TEST(ENFDamagedFile, EachCaseIsReportedAsDamagedWithoutMovingTheCursor)
{
    for (const DamagedFileCase& c : DamagedFileCases()) {
        CENFLoader reader(c.bytes, nullptr);
        c.prepare(reader);
        const long long cursor = reader.m_cursor;
        const auto cause = DamageOf([&] { c.damagedRead(reader); });
        ASSERT_TRUE(cause.has_value()) << c.name;
        EXPECT_EQ(*cause, c.cause) << c.name;
        EXPECT_EQ(reader.m_cursor, cursor) << c.name;
    }
}

TEST(ENFDamagedFile, FailedListReadLeavesTheCallersVectorAlone)
{
    CENFLoader reader(Bytes({0x00, 0x03, 0x00, 0x00, 0x00, 0x01}), nullptr);
    std::vector<unsigned> ids = {7};
    EXPECT_TRUE(DamageOf([&] { reader.LoadIDList(ids); }).has_value());
    EXPECT_EQ(ids, std::vector<unsigned>{7});
}

TEST(ENFDamagedFile, OversizedBufferLeavesTheDestinationAlone)
{
    CENFLoader reader(Bytes({0x00, 0x03, 0x01, 0x02, 0x03}), nullptr);
    std::uint16_t value = 0xBEEF;
    EXPECT_TRUE(DamageOf([&] { reader.GetBuffer(&value); }).has_value());
    EXPECT_EQ(value, 0xBEEF);
}

TEST(ENFDamagedFile, RecordBoundLiftsAtItsEnd)
{
    CENFLoader reader(Concat({RecordHeader(11), Bytes({0x01, 0x02, 0x03})}), nullptr);
    const CENFRecordHeader record = reader.BeginRecord();
    std::uint8_t one = 0;
    reader.GetNumber(reinterpret_cast<char*>(&one), 1);
    EXPECT_TRUE(DamageOf([&] { reader.GetNumber(reinterpret_cast<char*>(&one), 1); }).has_value());
    reader.EndRecord(record);
    std::uint16_t rest = 0;
    reader.GetNumber(reinterpret_cast<char*>(&rest), 2);
    EXPECT_EQ(rest, 0x0203);
}

TEST(ENFDamagedFile, TheExceptionCarriesTheDamagedFileMessage)
{
    CENFLoader reader(Bytes({0x01}), nullptr);
    try {
        reader.LoadHeader();
        FAIL() << "no exception";
    } catch (CException* e) {
        ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CENFException)));
        char text[64] = {};
        unsigned int help = 0;
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof text, &help));
        EXPECT_STREQ(text, "File corrupted");
        EXPECT_EQ(help, kStringFileCorrupted);
        EXPECT_EQ(static_cast<CENFException*>(e)->m_offset, 0);
        e->Delete();
    }
}

} // namespace
} // namespace qn
