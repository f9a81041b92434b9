// The MIDI file byte buffer: number forms both ways, reads that stop at the
// end of the data, the length in use, and files read and written whole.
#include "MIDI/Files/MidiFileHelper.h"


#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace qn {
namespace {

std::vector<unsigned char> Bytes(const CMidiFileHelper& buffer)
{
    const unsigned char* data = buffer.GetData();
    return data != nullptr ? std::vector<unsigned char>(data, data + buffer.GetLength())
                           : std::vector<unsigned char>();
}

TEST(MidiFileHelper, VariableLengthNumbersBothWays)
{
    struct Case
    {
        uint32_t value;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x00}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x81, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CMidiFileHelper writer{CString()};
        ASSERT_TRUE(writer.WriteVariableLength(c.value));
        EXPECT_EQ(Bytes(writer), c.bytes);
        CMidiFileHelper reader(static_cast<int64_t>(c.bytes.size()), c.bytes.data());
        uint32_t value = 12345;
        ASSERT_TRUE(reader.ReadVariableLength(value));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(reader.GetRemaining(), 0);
    }
}

TEST(MidiFileHelper, BadVariableLengthNumbersAreRefused)
{
    // Five bytes, and numbers that the data ends inside.
    const std::vector<std::vector<unsigned char>> refused = {
        {0x81, 0x80, 0x80, 0x80, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, {0x81}, {0xFF, 0xFF}, {}};
    for (const auto& bytes : refused) {
        SCOPED_TRACE(bytes.size());
        CMidiFileHelper reader(static_cast<int64_t>(bytes.size()), bytes.data());
        uint32_t value = 7;
        EXPECT_FALSE(reader.ReadVariableLength(value));
        EXPECT_EQ(value, 7u);
        EXPECT_EQ(reader.GetPosition(), 0) << "the cursor stays";
    }
    CMidiFileHelper writer{CString()};
    EXPECT_FALSE(writer.WriteVariableLength(0x10000000));
    EXPECT_FALSE(writer.WriteVariableLength(-1));
    EXPECT_EQ(writer.GetLength(), 0) << "nothing written";
}

TEST(MidiFileHelper, ReadsStopAtTheEndOfTheData)
{
    const unsigned char data[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 1, 2, 3};
    CMidiFileHelper buffer(sizeof data, data);
    int64_t length = 0;
    EXPECT_FALSE(buffer.ReadChunkHeader(0x4D54726B /* MTrk */, length));
    EXPECT_EQ(buffer.GetPosition(), 0);
    ASSERT_TRUE(buffer.ReadChunkHeader(0x4D546864 /* MThd */, length));
    EXPECT_EQ(length, 6);
    EXPECT_EQ(buffer.ReadString(4).GetLength(), 0) << "three bytes left";
    EXPECT_EQ(buffer.GetPosition(), 8);
    EXPECT_EQ(buffer.ReadIntelDWORD(), 0u);
    EXPECT_EQ(buffer.GetPosition(), 8);
    unsigned char three[4] = {};
    EXPECT_FALSE(buffer.ReadBytes(4, three));
    EXPECT_FALSE(buffer.ReadBytes(-1, three));
    EXPECT_TRUE(buffer.ReadBytes(3, three));
    unsigned char byte = 0;
    EXPECT_FALSE(buffer.ReadByte(byte));
    uint16_t word = 0;
    EXPECT_FALSE(buffer.ReadMotorolaWORD(word));
    EXPECT_FALSE(buffer.ReadChunkHeader(0x4D546864, length));
    EXPECT_FALSE(buffer.SetPosition(12));
    EXPECT_TRUE(buffer.SetPosition(11));
}

TEST(MidiFileHelper, WordsInBothByteOrders)
{
    CMidiFileHelper buffer{CString()};
    buffer.WriteDWORDAsMotorola(6);
    buffer.WriteDWORDAsIntel(6);
    buffer.WriteWORDAsMotorola(0x1234);
    buffer.WriteWORDAsIntel(0x1234);
    EXPECT_EQ(Bytes(buffer), (std::vector<unsigned char>{0, 0, 0, 6, 6, 0, 0, 0, 0x12, 0x34, 0x34, 0x12}));
    buffer.SetPosition(4);
    EXPECT_EQ(buffer.ReadIntelDWORD(), 6u);
    uint16_t word = 0;
    ASSERT_TRUE(buffer.ReadMotorolaWORD(word));
    EXPECT_EQ(word, 0x1234);
    buffer.SetPosition(0);
    uint32_t dword = 0;
    ASSERT_TRUE(buffer.ReadMotorolaDWORD(dword));
    EXPECT_EQ(dword, 6u);
}

TEST(MidiFileHelper, TheLengthInUseAndWritingInTheMiddle)
{
    CMidiFileHelper buffer{CString()};
    buffer.WriteString(CString("abcdef"));
    ASSERT_TRUE(buffer.Realloc(0));
    EXPECT_EQ(buffer.GetLength(), 0);
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetPosition(), 0);
    buffer.WriteString(CString("xy"));
    EXPECT_EQ(Bytes(buffer), (std::vector<unsigned char>{'x', 'y'})) << "a new block after the free";
    ASSERT_TRUE(buffer.Realloc(5));
    EXPECT_EQ(buffer.GetLength(), 5);
    buffer.SetPosition(1);
    buffer.WriteString(CString("QRSTUV"));
    EXPECT_EQ(Bytes(buffer), (std::vector<unsigned char>{'x', 'Q', 'R', 'S', 'T', 'U', 'V'}));
    ASSERT_TRUE(buffer.Realloc(3));
    EXPECT_EQ(buffer.GetPosition(), 3) << "a cursor past the end comes back";
    EXPECT_FALSE(buffer.Realloc(CMidiFileHelper::kMaxFileSize + 1));
    EXPECT_EQ(buffer.GetLength(), 3);
    EXPECT_TRUE(buffer.SpaceAfterPointer(10));
    EXPECT_EQ(buffer.GetLength(), 13);
}

TEST(MidiFileHelper, FilesAreReadWholeAndSavedSafely)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("song.mid");
    const CString name(path.toUtf8().constData());
    CMidiFileHelper first(name);
    first.WriteString(CString("MThd"));
    ASSERT_TRUE(first.SaveFile(true));
    CMidiFileHelper second(name);
    second.WriteString(CString("MTrk"));
    ASSERT_TRUE(second.SaveFile(false)) << "appends";
    CMidiFileHelper reader(name);
    ASSERT_TRUE(reader.ReadFile());
    EXPECT_EQ(Bytes(reader), (std::vector<unsigned char>{'M', 'T', 'h', 'd', 'M', 'T', 'r', 'k'}));

    // A file above the cap is not read, and a folder is no file.
    const QString big = dir.filePath("big.mid");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(CMidiFileHelper::kMaxFileSize + 1));
    }
    CMidiFileHelper tooBig(CString(big.toUtf8().constData()));
    EXPECT_FALSE(tooBig.ReadFile());
    EXPECT_EQ(tooBig.GetLength(), 0);
    EXPECT_FALSE(CMidiFileHelper(CString(dir.path().toUtf8().constData())).ReadFile());
    EXPECT_FALSE(CMidiFileHelper(CString(dir.filePath("missing.mid").toUtf8().constData())).ReadFile());

    // A replacing save that cannot be written leaves the old file whole.
    CMidiFileHelper into(CString(dir.filePath("no/such/folder/x.mid").toUtf8().constData()));
    into.WriteString(CString("data"));
    EXPECT_FALSE(into.SaveFile(true));
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    CMidiFileHelper replace(name);
    replace.WriteString(CString("other"));
    const bool saved = replace.SaveFile(true);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!saved) {  // (as root the folder stays writable)
        CMidiFileHelper again(name);
        ASSERT_TRUE(again.ReadFile());
        EXPECT_EQ(again.GetLength(), 8) << "the old file is untouched";
    }
}

} // namespace
} // namespace qn
