#include "Mac/MacOthers/System/MacPreferences.h"
#include "Mac/MacOthers/System/SettingsFile.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>

#include <functional>
#include <optional>

namespace qn {
namespace {

constexpr const char* kOrg = "Tessmor";
constexpr const char* kApp = "Preferences Test";

QString SettingsPath()
{
    return QSettings(CMacPreferences::Format(), QSettings::UserScope, kOrg, kApp).fileName();
}

// The copies of damaged settings files kept beside the settings file.
QStringList DamagedCopies()
{
    const QFileInfo settings(SettingsPath());
    return QDir(settings.absolutePath()).entryList({settings.fileName() + ".damaged*"}, QDir::Files, QDir::Name);
}

void RemoveDamagedCopies()
{
    for (const QString& name : DamagedCopies())
        QFile::remove(QFileInfo(SettingsPath()).absolutePath() + "/" + name);
}

// Collects the warnings logged while it lives.
class WarningRecorder
{
public:
    WarningRecorder() { s_current = this, m_previous = qInstallMessageHandler(&Record); }
    ~WarningRecorder()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList warnings;

private:
    static void Record(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (s_current != nullptr && type == QtWarningMsg)
            s_current->warnings << text;
    }
    static inline WarningRecorder* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

class MacPreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    // A damaged file stays damaged through Clear (nothing of it was read, so
    // nothing is removed): it goes with its copies.
    static void Reset()
    {
        QFile::remove(SettingsPath());
        RemoveDamagedCopies();
        CMacPreferences(kOrg, kApp).Clear();
        RemoveDamagedCopies();
    }

    // Writes a value of any type behind the store's back.
    static void Put(const char* section, const char* key, const QVariant& value)
    {
        CMacPreferences store(kOrg, kApp);
        ASSERT_TRUE(store.FindDictionary(section));
        ASSERT_TRUE(store.SetObject(key, value));
        store.ApplyChanges(section);
    }
};

TEST_F(MacPreferencesTest, EmptyApplicationNameReadsDefaultsAndWritesNothing)
{
    CMacPreferences store(kOrg, "");
    EXPECT_EQ(store.GetInt("S", "k", 9), 9);
    EXPECT_STREQ(store.GetString("S", "k", "d"), "d");
    EXPECT_EQ(store.SetInt("S", "k", 1), 0);
    EXPECT_EQ(store.SetString("S", "k", "x"), 0);
    EXPECT_EQ(store.RemoveDictionary("S"), 0);
}

TEST_F(MacPreferencesTest, ReadsConvertByStoredType)
{
    Put("S", "digits", QString("12"));
    Put("S", "word", QString("abc"));
    Put("S", "number", 42);
    CMacPreferences store(kOrg, kApp);
    EXPECT_EQ(store.GetInt("S", "digits", -1), 12);
    EXPECT_EQ(store.GetInt("S", "word", -1), 0); // converts, to 0
    EXPECT_STREQ(store.GetString("S", "number", "default"), "default");
    EXPECT_EQ(store.GetInt64("S", "number", -1), 42);
    EXPECT_EQ(store.GetInt("S", "absent", -1), -1);
}

TEST_F(MacPreferencesTest, TypesSurviveOnDisk)
{
    CMacPreferences writer(kOrg, kApp);
    ASSERT_TRUE(writer.SetInt("S", "int", 5));
    ASSERT_TRUE(writer.SetString("S", "text", "5"));

    QSettings fresh(CMacPreferences::Format(), QSettings::UserScope, kOrg, kApp);
    EXPECT_EQ(fresh.value("S/int").userType(), QMetaType::Int);
    EXPECT_EQ(fresh.value("S/text").userType(), QMetaType::QString);
}

TEST_F(MacPreferencesTest, BinaryValues)
{
    Put("S", "empty", QByteArray());
    CMacPreferences store(kOrg, kApp);
    unsigned char* data = reinterpret_cast<unsigned char*>(1);
    unsigned int length = 99;
    EXPECT_EQ(store.GetBinary("S", "empty", &data, &length), 1);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(data, nullptr);

    const unsigned char bytes[] = {1, 2};
    EXPECT_EQ(store.SetBinary("S", "b", bytes, 2), 1);
    EXPECT_EQ(store.SetBinary("S", "b", bytes, 0), 0);
    EXPECT_EQ(store.GetBinary("S", "b", &data, &length), 1);
    EXPECT_EQ(length, 2u);
    delete[] data;
    EXPECT_EQ(store.GetBinary("S", "b", nullptr, &length), 0);
    Put("S", "notbytes", 3);
    EXPECT_EQ(store.GetBinary("S", "notbytes", &data, &length), 0);
}

TEST_F(MacPreferencesTest, RemoveDictionaryAndClear)
{
    CMacPreferences store(kOrg, kApp);
    store.SetInt("A", "x", 1);
    store.SetInt("A", "y", 2);
    store.SetInt("B", "z", 3);
    EXPECT_EQ(store.RemoveKey("A", nullptr), 0);
    EXPECT_EQ(store.RemoveDictionary(nullptr), 0);
    EXPECT_EQ(store.RemoveDictionary("A"), 1);
    EXPECT_EQ(store.GetInt("A", "x", -1), -1);
    EXPECT_EQ(store.GetInt("B", "z", -1), 3);
    store.Clear();
    EXPECT_EQ(store.GetInt("B", "z", -1), -1);
    EXPECT_EQ(store.ApplyChanges("B"), 0); // nothing open between operations
}

TEST_F(MacPreferencesTest, Utf8TextRoundTripsByteForByte)
{
    const char* text = "\xE6\xA5\xBD\xE8\xAD\x9C \xC3\xA9t\xC3\xBC""de";
    CMacPreferences store(kOrg, kApp);
    ASSERT_EQ(store.SetString("S", "t", text), 1);
    EXPECT_STREQ(store.GetString("S", "t", ""), text);
    EXPECT_EQ(store.SetString("S", "t", nullptr), 0);
}

TEST_F(MacPreferencesTest, DamagedSettingsFileReadsAsDefaults)
{
    CMacPreferences store(kOrg, kApp);
    ASSERT_EQ(store.SetInt("S", "k", 1), 1);
    const QString path = QSettings(CMacPreferences::Format(), QSettings::UserScope, kOrg, kApp).fileName();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("garbage that is no settings file");
    file.close();
    EXPECT_EQ(store.GetInt("S", "k", 7), 7);
}

} // namespace
} // namespace qn

namespace qn {
namespace {

TEST_F(MacPreferencesTest, ADamagedSettingsFileIsKeptBesideBeforeItIsWrittenOver)
{
    CMacPreferences store(kOrg, kApp);
    ASSERT_EQ(store.SetString("Recent File List", "File1", "/scores/Song.enf"), 1);
    ASSERT_EQ(store.SetInt("Settings", "67", 1), 1);
    QFile file(SettingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray damaged = file.readAll();
    damaged[0] = static_cast<char>(damaged[0] ^ 0x20);  // one bad byte
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(damaged), damaged.size());
    file.close();

    WarningRecorder log;
    store.GetString("Recent File List", "File1", "none");
    EXPECT_TRUE(DamagedCopies().isEmpty());  // reading alone changes nothing
    EXPECT_TRUE(log.warnings.isEmpty());

    ASSERT_EQ(store.SetInt("Settings", "146", 5), 1);
    ASSERT_EQ(DamagedCopies(), QStringList{QFileInfo(SettingsPath()).fileName() + ".damaged"});
    QFile copy(QFileInfo(SettingsPath()).absolutePath() + "/" + DamagedCopies().first());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);
    ASSERT_EQ(log.warnings.size(), 1);
    EXPECT_TRUE(log.warnings.first().contains(copy.fileName())) << log.warnings.first().toStdString();

    // The application tells the user of the copy once.
    EXPECT_EQ(CMacPreferences::TakeKeptDamagedCopies(), QStringList{copy.fileName()});
    EXPECT_TRUE(CMacPreferences::TakeKeptDamagedCopies().isEmpty());

    // The new file reads again; later writes keep no further copies.
    EXPECT_EQ(store.GetInt("Settings", "146", -1), 5);
    ASSERT_EQ(store.SetInt("Settings", "147", 6), 1);
    ASSERT_EQ(store.RemoveKey("Settings", "147"), 1);
    EXPECT_EQ(DamagedCopies().size(), 1);
    EXPECT_EQ(log.warnings.size(), 1);
    EXPECT_TRUE(CMacPreferences::TakeKeptDamagedCopies().isEmpty());
}

TEST_F(MacPreferencesTest, EveryKindOfWriteKeepsADamagedFileFirst)
{
    struct Case
    {
        const char* what;
        std::function<void(CMacPreferences&)> write;
    };
    const Case cases[] = {
        {"a value", [](CMacPreferences& store) { store.SetBinary("S", "b", reinterpret_cast<const unsigned char*>("x"), 1); }},
        {"a removed key", [](CMacPreferences& store) { store.RemoveKey("S", "k"); }},
        {"a removed section", [](CMacPreferences& store) { store.RemoveDictionary("S"); }},
        {"everything cleared", [](CMacPreferences& store) { store.Clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveDamagedCopies();
        test::WriteBytes(SettingsPath(), "garbage that is no settings file");
        WarningRecorder log;
        CMacPreferences store(kOrg, kApp);
        c.write(store);
        ASSERT_EQ(DamagedCopies().size(), 1);
        QFile copy(QFileInfo(SettingsPath()).absolutePath() + "/" + DamagedCopies().first());
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), QByteArray("garbage that is no settings file"));
        EXPECT_EQ(log.warnings.size(), 1);
    }
}

} // namespace
} // namespace qn

#include "Mac/MacOthers/System/SettingsFile.h"

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtGui/QFont>

#include <algorithm>

namespace qn {
namespace {

// A settings file as the store's writer has always made it: Qt's own data
// stream of the key map.
QByteArray SettingsFileOf(const QVariantMap& map)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << quint32(0x514E5354) << quint32(1) << map;
    return bytes;
}

QByteArray ResourceBytes(const QString& name)
{
    QFile file(":/framework-tests/" + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Every kind of value the store keeps, written by Qt's stream, reads back as
// it was: files of earlier versions keep their settings.
TEST_F(MacPreferencesTest, FilesOfQtsOwnStreamReadBackWithEveryKindOfValue)
{
    const QString text = QString::fromUtf8("Gro\xc3\x9f \xf0\x9d\x84\x9e");  // a character beyond 16 bits
    test::WriteBytes(SettingsPath(),
                     SettingsFileOf({{"S/int", -7},
                                     {"S/big", QVariant(qlonglong(-1099511627776))},
                                     {"S/text", text},
                                     {"S/nulltext", QString()},
                                     {"S/bytes", QByteArray("\x00\xff", 2)},
                                     {"S/nobytes", QByteArray()}}));
    CMacPreferences store(kOrg, kApp);
    EXPECT_EQ(store.GetInt("S", "int", 0), -7);
    EXPECT_EQ(store.GetInt64("S", "big", 0), qlonglong(-1099511627776));
    EXPECT_EQ(QString::fromUtf8(store.GetString("S", "text", "")), text);
    EXPECT_STREQ(store.GetString("S", "nulltext", "default"), "");
    unsigned char* data = nullptr;
    unsigned int length = 0;
    ASSERT_EQ(store.GetBinary("S", "bytes", &data, &length), 1);
    ASSERT_EQ(length, 2u);
    EXPECT_EQ(data[1], 0xff);
    delete[] data;
    EXPECT_EQ(store.GetBinary("S", "nobytes", &data, &length), 1);
    EXPECT_EQ(length, 0u);
    EXPECT_TRUE(DamagedCopies().isEmpty());
}

// A settings file that cannot be read, however it is damaged, reads as
// defaults and neither throws nor takes memory it names; the first write
// keeps it beside with one warning, and the settings start again.
TEST_F(MacPreferencesTest, DamagedSettingsFilesStartWithDefaultsAndAreKept)
{
    const QByteArray good = SettingsFileOf({{"Settings/43", 1}, {"Recent File List/File1", QString("/a.enf")}});
    QByteArray hugeKey = SettingsFileOf({{"Settings/43", 1}});
    hugeKey.replace(12, 4, QByteArray("\x7f\xff\xff\xf0", 4));  // the key's length
    QByteArray hugeBytes = SettingsFileOf({{"S/b", QByteArray("abcd")}});
    hugeBytes.replace(hugeBytes.size() - 8, 4, QByteArray("\x7f\xff\xff\xf0", 4));
    QByteArray hugeCount = good;
    hugeCount.replace(8, 4, QByteArray("\xff\xff\xff\xfe", 4));
    QByteArray oddString = SettingsFileOf({{"S/t", QString("ab")}});
    oddString.replace(oddString.size() - 8, 4, QByteArray("\x00\x00\x00\x03", 4));
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a stored font whose length is beyond memory", ResourceBytes("settings-startup-abort.qnsettings")},
        {"truncated", good.left(good.size() - 3)},
        {"one byte more", good + '\0'},
        {"a font, a type the store does not keep", SettingsFileOf({{"Settings/43", QFont("Sans", 12)}})},
        {"a number with a fraction", SettingsFileOf({{"Settings/43", 1.5}})},
        {"a huge key length", hugeKey},
        {"a huge byte-array length", hugeBytes},
        {"a huge entry count", hugeCount},
        {"an odd string length", oddString},
        {"another magic word", QByteArray("QNSX") + good.mid(4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        test::WriteBytes(SettingsPath(), c.bytes);
        WarningRecorder log;
        CMacPreferences store(kOrg, kApp);
        EXPECT_EQ(store.GetInt("Settings", "43", -1), -1);
        EXPECT_STREQ(store.GetString("Recent File List", "File1", "none"), "none");

        ASSERT_EQ(store.SetInt("Settings", "146", 5), 1);
        ASSERT_EQ(DamagedCopies().size(), 1);
        QFile copy(QFileInfo(SettingsPath()).absolutePath() + "/" + DamagedCopies().first());
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), c.bytes);
        EXPECT_EQ(log.warnings.size(), 1);
        EXPECT_EQ(store.GetInt("Settings", "146", -1), 5);
        EXPECT_EQ(store.GetInt("Settings", "43", -1), -1);
    }
}

TEST_F(MacPreferencesTest, AnEmptySettingsFileIsAnEmptyStore)
{
    test::WriteBytes(SettingsPath(), QByteArray());
    WarningRecorder log;
    CMacPreferences store(kOrg, kApp);
    EXPECT_EQ(store.GetInt("Settings", "43", -1), -1);
    ASSERT_EQ(store.SetInt("Settings", "43", 2), 1);
    EXPECT_EQ(store.GetInt("Settings", "43", -1), 2);
    EXPECT_TRUE(DamagedCopies().isEmpty());
    EXPECT_TRUE(log.warnings.isEmpty());
}

// Only the four kinds the file keeps are stored: another would make the
// whole file unreadable at the next start.
TEST_F(MacPreferencesTest, ValuesOfOtherKindsAreNotStored)
{
    CMacPreferences store(kOrg, kApp);
    ASSERT_TRUE(store.FindDictionary("S"));
    EXPECT_FALSE(store.SetObject("font", QFont("Sans", 12)));
    EXPECT_FALSE(store.SetObject("fraction", 1.5));
    EXPECT_TRUE(store.SetObject("number", 3));
    store.ApplyChanges("S");
    store.Release();
    EXPECT_EQ(store.GetInt("S", "number", -1), 3);
    EXPECT_EQ(store.GetInt("S", "fraction", -1), -1);
}

// The key map on the disk, as another process would read it now (null
// when the file does not read).  Named by its path: settings opened in the
// process, even for their file's name, write what is pending.
std::optional<QSettings::SettingsMap> OnDisk(const QString& path)
{
    QSettings::SettingsMap map;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return map;
    if (!ReadSettingsFile(file, map))
        return std::nullopt;
    return map;
}

// A batch's writes reach the file together when the outermost batch ends;
// meanwhile the program reads them back, and the file holds what it held.
TEST_F(MacPreferencesTest, ABatchWritesTheFileOnceWhenItEnds)
{
    const QString path = SettingsPath();
    CMacPreferences store(kOrg, kApp);
    ASSERT_EQ(store.SetInt("Settings", "1", 7), 1);
    const auto before = OnDisk(path);
    ASSERT_TRUE(before.has_value());
    {
        const CMacPreferences::WriteBatch outer;
        {
            const CMacPreferences::WriteBatch inner;
            EXPECT_EQ(store.SetInt("Settings", "1", 8), 1);
            EXPECT_EQ(store.SetInt("Settings", "2", 9), 1);
            EXPECT_EQ(CMacPreferences(kOrg, kApp).SetString("Recent File List", "File1", "/scores/Song.enf"), 1);
            EXPECT_EQ(store.SetInt64("Big", "n", 1LL << 40), 1);
        }
        EXPECT_EQ(OnDisk(path), before) << "the inner batch's end wrote the file";
        EXPECT_EQ(store.GetInt("Settings", "1", -1), 8);
        EXPECT_EQ(CMacPreferences(kOrg, kApp).GetInt("Settings", "2", -1), 9);
        EXPECT_STREQ(store.GetString("Recent File List", "File1", "none"), "/scores/Song.enf");
        EXPECT_EQ(OnDisk(path), before) << "a read wrote the file";
    }
    const auto after = OnDisk(path);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->value("Settings/1"), QVariant(8));
    EXPECT_EQ(after->value("Settings/2"), QVariant(9));
    EXPECT_EQ(after->value("Recent File List/File1"), QVariant(QString("/scores/Song.enf")));
    EXPECT_EQ(after->value("Big/n"), QVariant(static_cast<qlonglong>(1LL << 40)));
    EXPECT_EQ(after->size(), 4);
    // Without a batch each write is on the disk at once again.
    ASSERT_EQ(store.SetInt("Settings", "2", 10), 1);
    EXPECT_EQ(OnDisk(path)->value("Settings/2"), QVariant(10));
}

// A damaged file is kept beside before a batch's first write, as before any
// write; a batch's values that cannot be stored are refused at once.
TEST_F(MacPreferencesTest, ABatchKeepsADamagedFileBeforeItsFirstWrite)
{
    const QString path = SettingsPath();
    CMacPreferences store(kOrg, kApp);
    ASSERT_EQ(store.SetInt("Settings", "67", 1), 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray damaged = file.readAll();
    damaged[0] = static_cast<char>(damaged[0] ^ 0x20);
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(damaged), damaged.size());
    file.close();

    const QFileInfo settings(path);
    const auto copies = [&] {
        return QDir(settings.absolutePath()).entryList({settings.fileName() + ".damaged*"}, QDir::Files, QDir::Name);
    };
    CMacPreferences::TakeKeptDamagedCopies();  // what earlier tests left untold
    WarningRecorder log;
    {
        const CMacPreferences::WriteBatch batch;
        EXPECT_EQ(store.SetString("S", nullptr, "x"), 0);
        EXPECT_TRUE(copies().isEmpty());
        EXPECT_EQ(store.SetInt("Settings", "146", 5), 1);
        ASSERT_EQ(copies().size(), 1);
        EXPECT_EQ(store.SetInt("Settings", "147", 6), 1);
        EXPECT_EQ(copies().size(), 1);
        EXPECT_EQ(OnDisk(path), std::nullopt) << "written before the batch's end";
    }
    QFile copy(settings.absolutePath() + "/" + copies().first());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);
    EXPECT_EQ(log.warnings.size(), 1);
    EXPECT_EQ(CMacPreferences::TakeKeptDamagedCopies(), QStringList{copy.fileName()});
    const auto after = OnDisk(path);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->value("Settings/146"), QVariant(5));
    EXPECT_EQ(after->value("Settings/147"), QVariant(6));
}

// Whatever the bytes, the reader answers without throwing and takes only
// what the bytes hold.
TEST(SettingsFileTest, EveryPrefixOfAFileIsRefusedOrReadWhole)
{
    const QByteArray good =
        SettingsFileOf({{"S/i", 1}, {"S/l", QVariant(qlonglong(2))}, {"S/t", QString("x")}, {"S/b", QByteArray("y")}});
    QSettings::SettingsMap map;
    ASSERT_TRUE(ReadSettingsBytes(good, map));
    EXPECT_EQ(map.size(), 4);
    for (int size = 1; size < good.size(); ++size) {
        QSettings::SettingsMap prefix{{"kept", 1}};
        EXPECT_FALSE(ReadSettingsBytes(good.left(size), prefix)) << size;
        EXPECT_EQ(prefix.size(), 1) << size;
    }
}

// A device that remembers the largest read it was asked for.
class LargestReadBuffer : public QBuffer
{
public:
    using QBuffer::QBuffer;
    qint64 m_largest = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        m_largest = std::max(m_largest, maxSize);
        return QBuffer::readData(data, maxSize);
    }
};

// A settings file is read in blocks up to the cap: a file of a few bytes or
// of several blocks reads whole without a read (and its buffer) as large as
// the cap, and a file one byte over the cap is still refused.
TEST(SettingsFileTest, AFileIsReadInBlocksUpToTheCap)
{
    struct Case {
        const char* name;
        QByteArray file;
        bool read;
    };
    const QByteArray small = SettingsFileOf({{"S/i", 1}});
    const QByteArray blocks = SettingsFileOf({{"S/b", QByteArray(300 * 1024, 'x')}});
    QByteArray over = blocks;
    over.append(QByteArray(static_cast<int>(kMaxSettingsFileSize + 1 - over.size()), '\0'));
    const Case cases[] = {{"small", small, true}, {"several blocks", blocks, true}, {"over the cap", over, false}};
    for (const Case& c : cases) {
        QByteArray bytes = c.file;
        LargestReadBuffer device(&bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        QSettings::SettingsMap map;
        EXPECT_EQ(ReadSettingsFile(device, map), c.read) << c.name;
        if (c.read) {
            QSettings::SettingsMap whole;
            ASSERT_TRUE(ReadSettingsBytes(c.file, whole)) << c.name;
            EXPECT_EQ(map, whole) << c.name;
        }
        EXPECT_LE(device.m_largest, 1024 * 1024) << c.name;
    }
}

} // namespace
} // namespace qn
