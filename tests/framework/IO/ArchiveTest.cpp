#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/IO/Archive.h"
#include "Mac/MacMFC/IO/File.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace qn {
namespace {

using Bytes = std::vector<unsigned char>;

// A file exception that knows how many of its kind are alive.
class CountedFileException : public CFileException
{
public:
    CountedFileException() : CFileException(diskFull, -1, "mem.bin") { ++alive; }
    ~CountedFileException() override { --alive; }
    static int alive;
};
int CountedFileException::alive = 0;

// A file in memory that records the calls the archive makes.
class MemFile : public CFile
{
public:
    MemFile() = default;
    explicit MemFile(Bytes content) : data(std::move(content)) {}

    unsigned int Read(void* lpBuf, unsigned int nCount) override
    {
        readCalls.push_back(nCount);
        unsigned int n = std::min<unsigned int>(nCount, static_cast<unsigned int>(data.size() - pos));
        if (!chunkLimits.empty())
            n = std::min(n, chunkLimits[std::min(readCalls.size(), chunkLimits.size()) - 1]);
        std::copy_n(data.begin() + static_cast<long>(pos), n, static_cast<unsigned char*>(lpBuf));
        pos += n;
        return n;
    }

    void Write(const void* lpBuf, unsigned int nCount) override
    {
        writeCalls.push_back(nCount);
        if (failWrites)
            throw new CountedFileException;
        const auto* in = static_cast<const unsigned char*>(lpBuf);
        if (data.size() < pos + nCount)
            data.resize(pos + nCount);
        std::copy(in, in + nCount, data.begin() + static_cast<long>(pos));
        pos += nCount;
    }

    long long Seek(long long lOff, unsigned int nFrom) override
    {
        const long long base = nFrom == begin ? 0 : nFrom == current ? static_cast<long long>(pos)
                                                                      : static_cast<long long>(data.size());
        pos = static_cast<std::size_t>(base + lOff);
        return lOff;
    }

    unsigned long long GetPosition() const override { return pos; }
    void Flush() override { ++flushes; }
    CString GetFilePath() const override { return "mem.bin"; }

    Bytes data;
    std::size_t pos = 0;
    std::vector<unsigned int> readCalls;
    std::vector<unsigned int> writeCalls;
    std::vector<unsigned int> chunkLimits;  // per Read call; the last one repeats
    bool failWrites = false;
    int flushes = 0;
};

// A memory file that lends the archive its own storage, like a memory file
// with a direct buffer.
class DirectMemFile : public MemFile
{
public:
    DirectMemFile() { store.reserve(1 << 16); }

    unsigned int GetBufferPtr(unsigned int nCommand, unsigned int nCount, void** ppBufStart,
                              void** ppBufMax) override
    {
        switch (nCommand) {
        case bufferCheck:
            return bufferDirect;
        case bufferCommit:
            pos += nCount;
            size = std::max(size, pos);
            return 0;
        case bufferWrite:
            store.resize(std::max(store.size(), pos + nCount));
            *ppBufStart = store.data() + pos;
            *ppBufMax = store.data() + pos + nCount;
            return nCount;
        default: {  // bufferRead
            const std::size_t n = std::min<std::size_t>(nCount, size - pos);
            *ppBufStart = store.data() + pos;
            *ppBufMax = store.data() + pos + n;
            pos += n;
            return static_cast<unsigned int>(n);
        }
        }
    }

    unsigned int Read(void* lpBuf, unsigned int nCount) override
    {
        const std::size_t n = std::min<std::size_t>(nCount, size - pos);
        std::copy_n(store.begin() + static_cast<long>(pos), n, static_cast<unsigned char*>(lpBuf));
        pos += n;
        return static_cast<unsigned int>(n);
    }

    void Write(const void* lpBuf, unsigned int nCount) override
    {
        store.resize(std::max(store.size(), pos + nCount));
        std::memcpy(store.data() + pos, lpBuf, nCount);
        pos += nCount;
        size = std::max(size, pos);
    }

    long long Seek(long long lOff, unsigned int nFrom) override
    {
        const long long base = nFrom == begin ? 0 : nFrom == current ? static_cast<long long>(pos)
                                                                      : static_cast<long long>(size);
        pos = static_cast<std::size_t>(base + lOff);
        return lOff;
    }

    Bytes Content() const { return Bytes(store.begin(), store.begin() + static_cast<long>(size)); }

    Bytes store;
    std::size_t size = 0;
};

// An object whose data is one marker byte.
class CMarked : public CObject
{
    DECLARE_DYNCREATE(CMarked)
public:
    CMarked() = default;
    explicit CMarked(unsigned char marker) : m_marker(marker) {}
    void Serialize(CArchive& ar) override { ar.Write(&m_marker, 1); }
    unsigned char m_marker = 0;
};
IMPLEMENT_DYNCREATE(CMarked, CObject)

class COther : public CObject
{
    DECLARE_DYNCREATE(COther)
};
IMPLEMENT_DYNCREATE(COther, CObject)

// Runs the operation and returns the cause of the archive exception it
// throws, -1 when it throws none.
int ArchiveCause(const std::function<void()>& operation, std::string* name = nullptr)
{
    try {
        operation();
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        if (name != nullptr)
            *name = static_cast<const char*>(e->m_strFileName);
        e->Delete();
        return cause;
    }
    return -1;
}

Bytes Stored(const std::function<void(CArchive&)>& store)
{
    MemFile file;
    CArchive ar(&file, CArchive::store);
    store(ar);
    ar.Close();
    return file.data;
}

Bytes Range(std::size_t n)
{
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 1);
    return bytes;
}

// --------------------------------------------------------------------------
// Counts and strings

TEST(ArchiveTest, WriteCountElements)
{
    struct Case
    {
        unsigned long long count;
        Bytes bytes;
        unsigned long long readBack;
    };
    const Case cases[] = {
        {0, {0x00, 0x00}, 0},
        {0xFFFE, {0xFE, 0xFF}, 0xFFFE},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}, 0xFFFF},
        {70000, {0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}, 70000},
        {0x100000005ULL, {0xFF, 0xFF, 0x05, 0x00, 0x00, 0x00}, 5},  // upper half not stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteCount(c.count); }), c.bytes);
        MemFile file(c.bytes);
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(ar.ReadCount(), c.readBack);
    }
}

TEST(ArchiveTest, ReadCountOfABigCount)
{
    MemFile file({0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00});
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(ar.ReadCount(), 65536u);
}

TEST(ArchiveTest, TruncatedElementsThrowEndOfFileWithoutName)
{
    const Bytes truncated[] = {{}, {0x05}, {0xFF, 0xFF}, {0xFF, 0xFF, 0x00, 0x00, 0x01}};
    for (const Bytes& bytes : truncated) {
        SCOPED_TRACE(bytes.size());
        MemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        std::string name = "unset";
        EXPECT_EQ(ArchiveCause([&] { ar.ReadCount(); }, &name), CArchiveException::endOfFile);
        EXPECT_EQ(name, "");
    }
    MemFile oneByte({0x01});
    CArchive ar(&oneByte, CArchive::load);
    EXPECT_EQ(ArchiveCause([&] { ar.ReadObject(nullptr); }), CArchiveException::endOfFile);
}

TEST(ArchiveTest, ElementsSurviveAFileThatDeliversInPieces)
{
    // The first read brings three bytes, every later one a single byte: the
    // four-byte count must still be gathered across several reads.
    MemFile file({0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00});
    file.chunkLimits = {3, 1};
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(ar.ReadCount(), 65536u);
}

TEST(ArchiveTest, Strings)
{
    EXPECT_EQ(Stored([](CArchive& ar) {
                  ar.WriteString("abc");
                  ar.WriteString(nullptr);
                  ar.WriteString("");
              }),
              (Bytes{'a', 'b', 'c'}));

    MemFile file({'l', 'i', 'n', 'e', '\n'});
    CArchive ar(&file, CArchive::load);
    CString text("previous");
    EXPECT_FALSE(ar.ReadString(text));
    EXPECT_TRUE(text.IsEmpty());
    char buffer[8] = {};
    EXPECT_EQ(ar.ReadString(buffer, sizeof buffer), nullptr);
    EXPECT_EQ(ar.Read(buffer, 4), 4u);  // nothing was consumed
    EXPECT_EQ(std::string(buffer, 4), "line");
}

// --------------------------------------------------------------------------
// Objects

TEST(ArchiveObjects, WritingObjects)
{
    CMarked a(0xAA);
    CMarked b(0xBB);
    EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(nullptr); }), (Bytes{0x00, 0x00}));
    EXPECT_EQ(Stored([&](CArchive& ar) {
                  ar.WriteObject(&a);
                  ar.WriteObject(&b);
                  ar.WriteObject(&a);
                  ar.WriteObject(&b);
              }),
              (Bytes{0xAA, 0xBB, 0x01, 0x00, 0x02, 0x00}));
}

TEST(ArchiveObjects, BigObjectIndices)
{
    std::vector<CMarked> objects(0x7FFF);
    const Bytes bytes = Stored([&](CArchive& ar) {
        for (const CMarked& object : objects)
            ar.WriteObject(&object);
        ar.WriteObject(&objects[0x7FFD]);  // index 0x7FFE
        ar.WriteObject(&objects[0x7FFE]);  // index 0x7FFF
    });
    ASSERT_EQ(bytes.size(), 0x7FFFu + 2 + 6);
    EXPECT_EQ(Bytes(bytes.end() - 8, bytes.end()), (Bytes{0xFE, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00}));
}

TEST(ArchiveObjects, ReadingObjectTags)
{
    CMarked mapped;
    struct Case
    {
        const char* what;
        Bytes bytes;
        const CRuntimeClass* requested;
        int cause;          // -1: no exception
        CObject* expected;  // when none is thrown
    };
    const Case cases[] = {
        {"null", {0x00, 0x00}, nullptr, -1, nullptr},
        {"null of a requested class", {0x00, 0x00}, RUNTIME_CLASS(COther), -1, nullptr},
        {"mapped object", {0x01, 0x00}, nullptr, -1, &mapped},
        {"mapped object of its class", {0x01, 0x00}, RUNTIME_CLASS(CMarked), -1, &mapped},
        {"big object tag", {0xFF, 0x7F, 0x01, 0x00, 0x00, 0x00}, RUNTIME_CLASS(CObject), -1, &mapped},
        {"mapped object of another class", {0x01, 0x00}, RUNTIME_CLASS(COther), CArchiveException::badClass, nullptr},
        {"index beyond the table", {0x02, 0x00}, nullptr, CArchiveException::badIndex, nullptr},
        {"new class record", {0xFF, 0xFF, 0x00, 0x00, 0x07, 0x00, 'C', 'M', 'a', 'r', 'k', 'e', 'd'},
         nullptr, CArchiveException::badClass, nullptr},
        {"class index 0", {0x00, 0x80}, nullptr, CArchiveException::badIndex, nullptr},
        {"class index beyond the table", {0x02, 0x80}, nullptr, CArchiveException::badIndex, nullptr},
        {"class index naming an object", {0x01, 0x80}, nullptr, CArchiveException::badClass, nullptr},
        {"big class tag", {0xFF, 0x7F, 0x01, 0x00, 0x00, 0x80}, nullptr, CArchiveException::badClass, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemFile file(c.bytes);
        CArchive ar(&file, CArchive::load);
        ar.MapObject(&mapped);
        CObject* read = nullptr;
        std::string name;
        EXPECT_EQ(ArchiveCause([&] { read = ar.ReadObject(c.requested); }, &name), c.cause);
        if (c.cause == -1)
            EXPECT_EQ(read, c.expected);
        else
            EXPECT_EQ(name, "mem.bin");
    }
}

TEST(ArchiveObjects, ClassReadsNeedAnIndexOutput)
{
    MemFile file({0x00, 0x00, 0x01, 0x00});
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(ArchiveCause([&] { ar.SerializeClass(RUNTIME_CLASS(CMarked)); }), CArchiveException::badIndex);
    unsigned int index = 99;
    EXPECT_EQ(ar.ReadClass(nullptr, nullptr, &index), nullptr);
    EXPECT_EQ(index, 1u);
}

TEST(ArchiveObjects, WrongDirectionsThrow)
{
    MemFile file;
    CArchive storing(&file, CArchive::store);
    CArchive loading(&file, CArchive::load);
    CMarked object;
    char byte = 0;
    struct Case
    {
        const char* what;
        std::function<void()> operation;
        int cause;
    };
    const Case cases[] = {
        {"Read while storing", [&] { storing.Read(&byte, 1); }, CArchiveException::writeOnly},
        {"ReadCount while storing", [&] { storing.ReadCount(); }, CArchiveException::writeOnly},
        {"ReadObject while storing", [&] { storing.ReadObject(nullptr); }, CArchiveException::writeOnly},
        {"ReadClass while storing", [&] { storing.ReadClass(); }, CArchiveException::genericException},
        {"FillBuffer while storing", [&] { storing.FillBuffer(1); }, CArchiveException::writeOnly},
        {"Write while loading", [&] { loading.Write(&byte, 1); }, CArchiveException::readOnly},
        {"WriteCount while loading", [&] { loading.WriteCount(1); }, CArchiveException::readOnly},
        {"WriteObject while loading", [&] { loading.WriteObject(&object); }, CArchiveException::readOnly},
    };
    for (const Case& c : cases) {
        std::string name;
        EXPECT_EQ(ArchiveCause(c.operation, &name), c.cause) << c.what;
        EXPECT_EQ(name, "mem.bin") << c.what;
    }
    EXPECT_EQ(storing.Read(&byte, 0), 0u);  // empty requests are not checked
    EXPECT_EQ(storing.Read(nullptr, 1), 0u);
    loading.Write(&byte, 0);
}

class CountedArchive : public CArchive
{
public:
    using CArchive::CArchive;
    void SetObjectCount(unsigned int count) { m_nMapCount = count; }
};

TEST(ArchiveObjects, ObjectCountLimit)
{
    MemFile file;
    CountedArchive ar(&file, CArchive::store);
    CMarked a;
    CMarked b;
    ar.MapObject(nullptr);
    ar.SetObjectCount(0x3FFFFFFD);
    EXPECT_EQ(ArchiveCause([&] { ar.CheckCount(); }), -1);
    ar.MapObject(&a);  // takes the last index
    EXPECT_EQ(ArchiveCause([&] { ar.MapObject(&b); }), CArchiveException::badIndex);
    EXPECT_EQ(ArchiveCause([&] { ar.WriteObject(&b); }), CArchiveException::badIndex);
    EXPECT_EQ(ArchiveCause([&] { ar.CheckCount(); }), CArchiveException::badIndex);
}

TEST(ArchiveObjects, ObjectSchemaIsReadOnce)
{
    MemFile file;
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(ar.GetObjectSchema(), 0xFFFFFFFFu);
    ar.SetObjectSchema(3);
    EXPECT_EQ(ar.GetObjectSchema(), 3u);
    EXPECT_EQ(ar.GetObjectSchema(), 0xFFFFFFFFu);
}

TEST(ArchiveObjects, GarbageEndsInArchiveExceptions)
{
    unsigned int seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<unsigned char>(seed >> 16);
    };
    for (int round = 0; round < 300; ++round) {
        Bytes bytes(static_cast<std::size_t>(round % 41));
        for (unsigned char& byte : bytes)
            byte = next();
        MemFile file(bytes);
        CArchive ar(&file, CArchive::load, 128);
        CMarked mapped;
        ar.MapObject(&mapped);
        const int cause = ArchiveCause([&] {
            for (;;) {
                ar.ReadObject(nullptr);
                ar.ReadCount();
            }
        });
        EXPECT_TRUE(cause == CArchiveException::endOfFile || cause == CArchiveException::badIndex
                    || cause == CArchiveException::badClass)
            << "round " << round << " cause " << cause;
    }
}

// --------------------------------------------------------------------------
// Buffering

TEST(ArchiveBuffer, SmallSizesGetAnOwnBufferOf128Bytes)
{
    MemFile file;
    unsigned char caller[16] = {};
    CArchive ar(&file, CArchive::store, 16, caller);
    const Bytes bytes = Range(128);
    ar.Write(bytes.data(), 128);
    EXPECT_TRUE(file.writeCalls.empty());  // all 128 fit the buffer
    EXPECT_TRUE(std::all_of(std::begin(caller), std::end(caller), [](unsigned char c) { return c == 0; }));
    ar.Write(bytes.data(), 1);
    EXPECT_EQ(file.writeCalls, (std::vector<unsigned int>{128}));
    ar.Close();
    EXPECT_EQ(file.writeCalls, (std::vector<unsigned int>{128, 1}));
}

TEST(ArchiveBuffer, LargeCallerBuffersAreUsed)
{
    MemFile file;
    unsigned char caller[200] = {};
    CArchive ar(&file, CArchive::store, sizeof caller, caller);
    ar.WriteString("abc");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(caller), 3), "abc");
    ar.Close();
    EXPECT_EQ(file.data, (Bytes{'a', 'b', 'c'}));
}

TEST(ArchiveBuffer, ReadingTakesWholeBuffersStraightFromTheFile)
{
    const Bytes content = Range(400);
    MemFile file(content);
    CArchive ar(&file, CArchive::load, 128);
    Bytes out(300);
    EXPECT_EQ(ar.Read(out.data(), 300), 300u);
    EXPECT_EQ(out, Bytes(content.begin(), content.begin() + 300));
    // 256 bytes into the caller's memory, then one refill of the buffer
    // from which the last 44 are copied.
    EXPECT_EQ(file.readCalls, (std::vector<unsigned int>{256, 128}));

    ar.Flush();  // gives back the 84 bytes not taken
    EXPECT_EQ(file.pos, 300u);
}

TEST(ArchiveBuffer, ReadingPastTheEndDeliversWhatThereIs)
{
    MemFile file(Range(50));
    CArchive ar(&file, CArchive::load);
    Bytes out(300);
    EXPECT_EQ(ar.Read(out.data(), 30), 30u);
    EXPECT_EQ(ar.Read(out.data(), 300), 20u);
    EXPECT_EQ(ar.Read(out.data(), 10), 0u);
}

TEST(ArchiveBuffer, FlushGivesUnreadBytesBack)
{
    MemFile file(Range(50));
    CArchive ar(&file, CArchive::load);
    Bytes out(40);
    ASSERT_EQ(ar.Read(out.data(), 40), 40u);
    ASSERT_EQ(file.pos, 50u);  // the buffer took everything
    ar.Flush();
    EXPECT_EQ(file.pos, 40u);
    EXPECT_TRUE(ar.IsBufferEmpty());
    ar.Flush();
    EXPECT_EQ(file.pos, 40u);
}

TEST(ArchiveBuffer, WritingFillsTheBufferThenWritesWholeBuffersDirectly)
{
    const Bytes bytes = Range(300);
    MemFile file;
    {
        CArchive ar(&file, CArchive::store, 128);
        ar.Write(bytes.data(), 300);
        EXPECT_EQ(file.writeCalls, (std::vector<unsigned int>{128, 128}));
        ar.Close();
    }
    EXPECT_EQ(file.writeCalls, (std::vector<unsigned int>{128, 128, 44}));
    EXPECT_EQ(file.data, bytes);
    EXPECT_EQ(file.flushes, 0);  // the file's own Flush is not the archive's business
}

TEST(ArchiveBuffer, CountsThatDoNotFitFlushFirst)
{
    MemFile file;
    CArchive ar(&file, CArchive::store, 128);
    const Bytes bytes = Range(127);
    ar.Write(bytes.data(), 127);
    ar.WriteCount(70000);
    EXPECT_EQ(file.writeCalls, (std::vector<unsigned int>{127}));
    ar.Close();
    EXPECT_EQ(file.writeCalls, (std::vector<unsigned int>{127, 6}));
}

TEST(ArchiveBuffer, DestructorFlushesUnlessToldNotTo)
{
    MemFile flushed;
    {
        CArchive ar(&flushed, CArchive::store);
        ar.WriteString("abc");
    }
    EXPECT_EQ(flushed.data, (Bytes{'a', 'b', 'c'}));

    MemFile kept;
    {
        CArchive ar(&kept, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.WriteString("abc");
    }
    EXPECT_TRUE(kept.writeCalls.empty());

    MemFile aborted;
    {
        CArchive ar(&aborted, CArchive::store);
        ar.WriteString("abc");
        ar.Abort();
    }
    EXPECT_TRUE(aborted.writeCalls.empty());
}

TEST(ArchiveBuffer, FailingFlushInTheDestructorIsSwallowed)
{
    MemFile file;
    file.failWrites = true;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteString("abc");
        bool reported = false;
        try {
            ar.Close();
        } catch (CFileException* e) {
            reported = true;
            e->Delete();
        }
        EXPECT_TRUE(reported);
    }  // still attached: the destructor's own attempt fails as well and must not escape
    EXPECT_EQ(file.writeCalls.size(), 2u);
    EXPECT_EQ(CountedFileException::alive, 0);
}

TEST(ArchiveBuffer, DetachedArchivesRefuseWork)
{
    MemFile file;
    CArchive ar(&file, CArchive::store);
    ar.WriteString("abc");
    ar.Close();
    EXPECT_EQ(ar.GetFile(), nullptr);
    ar.Close();  // closing twice is harmless
    EXPECT_EQ(ArchiveCause([&] { ar.WriteString("lost"); }), CArchiveException::genericException);
    EXPECT_EQ(file.data, (Bytes{'a', 'b', 'c'}));
}

TEST(ArchiveBuffer, DirectBufferFilesRoundTrip)
{
    const Bytes bytes = Range(300);
    DirectMemFile file;
    {
        CArchive ar(&file, CArchive::store, 128);
        EXPECT_TRUE(ar.m_bDirectBuffer);
        ar.WriteCount(70000);
        ar.Write(bytes.data(), 300);
        ar.WriteCount(5);
        ar.Close();
    }
    Bytes expected{0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00};
    expected.insert(expected.end(), bytes.begin(), bytes.end());
    expected.insert(expected.end(), {0x05, 0x00});
    EXPECT_EQ(file.Content(), expected);

    file.pos = 0;
    CArchive ar(&file, CArchive::load, 128);
    EXPECT_EQ(ar.ReadCount(), 70000u);
    Bytes out(300);
    EXPECT_EQ(ar.Read(out.data(), 300), 300u);
    EXPECT_EQ(out, bytes);
    EXPECT_EQ(ar.ReadCount(), 5u);
    EXPECT_EQ(ArchiveCause([&] { ar.ReadCount(); }), CArchiveException::endOfFile);
}

TEST(ArchiveBuffer, RoundTripThroughADiskFile)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("archive.bin").toStdString();
    const Bytes bytes = Range(5000);
    CMarked object(0x42);
    {
        CFile file;
        ASSERT_NE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary), 0);
        CArchive ar(&file, CArchive::store, 256);
        ar.WriteCount(3);
        ar.WriteCount(100000);
        ar.Write(bytes.data(), static_cast<unsigned int>(bytes.size()));
        ar.WriteObject(&object);
        ar.WriteObject(&object);
        ar.WriteObject(nullptr);
        ar.Close();
        file.Close();
    }
    CFile file;
    ASSERT_NE(file.Open(path.c_str(), CFile::modeRead | CFile::typeBinary), 0);
    CArchive ar(&file, CArchive::load, 256);
    EXPECT_STREQ(ar.m_strFileName, path.c_str());
    EXPECT_EQ(ar.ReadCount(), 3u);
    EXPECT_EQ(ar.ReadCount(), 100000u);
    Bytes out(bytes.size());
    EXPECT_EQ(ar.Read(out.data(), static_cast<unsigned int>(out.size())), out.size());
    EXPECT_EQ(out, bytes);
    unsigned char marker = 0;
    EXPECT_EQ(ar.Read(&marker, 1), 1u);  // a new object is its bare data
    EXPECT_EQ(marker, 0x42);
    CMarked loaded;
    ar.MapObject(&loaded);
    EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(CMarked)), &loaded);
    EXPECT_EQ(ar.ReadObject(nullptr), nullptr);
    ar.Close();
    EXPECT_EQ(file.GetPosition(), file.GetLength());
}

// --------------------------------------------------------------------------
// Dump context

std::string Dumped(const std::function<void(CDumpContext&)>& dump)
{
    MemFile file;
    CDumpContext dc(&file);
    dump(dc);
    return std::string(file.data.begin(), file.data.end());
}

TEST(DumpContextTest, Formats)
{
    CMarked object;
    const CObject* noObject = nullptr;
    const char* noText = nullptr;
    const int local = 0;
    char pointer[32];
    std::snprintf(pointer, sizeof pointer, "$%p", static_cast<const void*>(&local));
    struct Case
    {
        std::function<void(CDumpContext&)> dump;
        std::string expected;
    };
    const Case cases[] = {
        {[](CDumpContext& dc) { dc << static_cast<unsigned char>(255); }, "255"},
        {[](CDumpContext& dc) { dc.DumpAsHex(static_cast<unsigned char>(255)); }, "0xff"},
        {[](CDumpContext& dc) { dc << static_cast<unsigned short>(65535); }, "65535"},
        {[](CDumpContext& dc) { dc.DumpAsHex(static_cast<unsigned short>(0xAB)); }, "0x00ab"},
        {[](CDumpContext& dc) { dc << -5; }, "-5"},
        {[](CDumpContext& dc) { dc << 4000000000u; }, "4000000000"},
        {[](CDumpContext& dc) { dc.DumpAsHex(-1); }, "0xffffffff"},
        {[](CDumpContext& dc) { dc.DumpAsHex(0x1Fu); }, "0x0000001f"},
        {[](CDumpContext& dc) { dc << -1LL; }, "-1"},
        {[](CDumpContext& dc) { dc << (1ULL << 40); }, "1099511627776"},
        {[](CDumpContext& dc) { dc.DumpAsHex(0x123456789AULL); }, "0x123456789a"},
        {[](CDumpContext& dc) { dc.DumpAsHex(0x1FLL); }, "0x0000001f"},
        {[&](CDumpContext& dc) { dc << static_cast<const void*>(&local); }, pointer},
        {[](CDumpContext& dc) { dc << "text" << "!"; }, "text!"},
        {[&](CDumpContext& dc) { dc << noText; }, "NULL"},
        {[&](CDumpContext& dc) { dc << noObject; }, "NULL"},
        {[&](CDumpContext& dc) { dc << &object; }, "Unable to dump object in static release builds"},
        {[&](CDumpContext& dc) { dc << object; }, "Unable to dump object in static release builds"},
        {[](CDumpContext& dc) { dc << L"wide"; }, ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Dumped(cases[i].dump), cases[i].expected) << "case " << i;
}

TEST(DumpContextTest, HexDumpLines)
{
    const unsigned char bytes[] = {0x01, 0x02, 0x03, 0xAB, 0x05};
    EXPECT_EQ(Dumped([&](CDumpContext& dc) { dc.HexDump("L:", bytes, 5, 2); }), "L: 01 02\nL: 03 AB\nL: 05\n");
    EXPECT_EQ(Dumped([&](CDumpContext& dc) { dc.HexDump("L:", bytes, 4, 2); }), "L: 01 02\nL: 03 AB\n");
    EXPECT_EQ(Dumped([&](CDumpContext& dc) { dc.HexDump("L:", bytes, 0, 2); }), "");

    // The line format is given the address of the line's first byte.
    char first[32];
    char second[32];
    std::snprintf(first, sizeof first, "%p:", static_cast<const void*>(bytes));
    std::snprintf(second, sizeof second, "%p:", static_cast<const void*>(bytes + 2));
    EXPECT_EQ(Dumped([&](CDumpContext& dc) { dc.HexDump("%p:", bytes, 3, 2); }),
              std::string(first) + " 01 02\n" + second + " 03\n");
}

TEST(DumpContextTest, WithoutAFileNothingHappens)
{
    CDumpContext dc;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    bool thrown = false;
    try {
        EXPECT_EQ(&(dc << "text" << 255 << static_cast<const char*>(nullptr)), &dc);
        dc.OutputString(nullptr);  // with a file this throws
        dc.HexDump("L:", reinterpret_cast<const unsigned char*>("ab"), 2, 1);
        dc.DumpAsHex(255u);
        dc.Flush();
    } catch (CException* e) {
        thrown = true;
        e->Delete();
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(thrown);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_EQ(dc.m_pFile, nullptr);

    // Nothing was held back either: a file given now receives only what
    // follows, and nothing before its own flush.
    MemFile file;
    dc.m_pFile = &file;
    EXPECT_TRUE(file.data.empty());
    dc << "after";
    EXPECT_EQ(std::string(file.data.begin(), file.data.end()), "after");
    EXPECT_EQ(file.flushes, 0);
}

TEST(DumpContextTest, NullOutputWithAFileThrowsAndFlushReachesTheFile)
{
    MemFile file;
    CDumpContext dc(&file);
    bool thrown = false;
    try {
        dc.OutputString(nullptr);
    } catch (CUserException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    dc.Flush();
    EXPECT_EQ(file.flushes, 1);
}

} // namespace
} // namespace qn
