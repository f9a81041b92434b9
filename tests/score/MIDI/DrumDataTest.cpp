// Drum patterns and their files: the 51-byte click both ways, header counts
// that grow to hold their events, refused files (wrong size, newer version,
// names that leave the folder), where patterns are looked up, the tick
// arithmetic and the scan, and the built-in set.
#include "Score/Settings/DrumData.h"

#include "Mac/MacMFC/Core/Utilities.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <set>

namespace qn {
namespace {

const QByteArray kClick = QByteArray::fromHex("514E44500100000400010004000000"
                                              "00000000004DE80355"
                                              "00000100004DE80355"
                                              "00000200004DE80355"
                                              "00000300004DE80355");

QString UserFile(const char* name)
{
    return QString::fromUtf8(CDrumData::GetDir(CDrumData::kUser).GetString()) + "/" + name + ".qnd";
}

void WriteUserFile(const char* name, const QByteArray& bytes)
{
    QDir().mkpath(QString::fromUtf8(CDrumData::GetDir(CDrumData::kUser).GetString()));
    QFile file(UserFile(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(DrumData, TheClickBothWays)
{
    ASSERT_EQ(kClick.size(), 51);
    CDrumData click;
    ASSERT_TRUE(click.FromBytes(kClick, true));
    EXPECT_EQ(click.m_nStyle, 0);
    EXPECT_EQ(click.m_nBeats, 4);
    EXPECT_EQ(click.m_nMeasures, 1);
    ASSERT_EQ(click.GetEvents().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const CDrumEvent& e = click.GetEvents()[static_cast<std::size_t>(i)];
        EXPECT_EQ(e.beat, i);
        EXPECT_EQ(e.duration, 1000);
        EXPECT_EQ(e.key, 77);
        EXPECT_EQ(e.velocity, 85);
    }
    EXPECT_EQ(click.ToBytes(), kClick);
    // The built-in click is the same file.
    CDrumData builtIn;
    builtIn.SetName("Click 4_4");
    ASSERT_TRUE(builtIn.Load(true));
    EXPECT_EQ(builtIn.ToBytes(), kClick);
}

TEST(DrumData, FilesRefusedOrRepaired)
{
    // Counts smaller than the events need grow to hold them.
    QByteArray small = kClick.left(15);
    small[11] = 1;
    small.append(QByteArray::fromHex("02000000004DE80355"));
    CDrumData grown;
    ASSERT_TRUE(grown.FromBytes(small, true));
    EXPECT_EQ(grown.m_nMeasures, 3);
    const struct
    {
        const char* name;
        QByteArray bytes;
    } refused[] = {
        {"version 2", QByteArray(kClick).replace(4, 1, "\x02")},
        {"wrong magic", QByteArray(kClick).replace(0, 4, "QNDX")},
        {"cut short", kClick.left(50)},
        {"longer than announced", kClick + "x"},
        {"a count of 2^32 - 1", QByteArray(kClick.left(15)).replace(11, 4, "\xFF\xFF\xFF\xFF")},
        {"measure 65535", QByteArray(kClick).replace(15, 2, "\xFF\xFF")},
    };
    for (const auto& c : refused) {
        CDrumData pattern;
        EXPECT_FALSE(pattern.FromBytes(c.bytes, true)) << c.name;
        EXPECT_TRUE(pattern.GetEvents().empty()) << c.name;
    }
    // Version 0 reads as version 1.
    CDrumData old;
    EXPECT_TRUE(old.FromBytes(QByteArray(kClick).replace(4, 1, QByteArray(1, '\0')), true));
}

TEST(DrumData, NamesAndPlaces)
{
    CDrumData pattern;
    pattern.SetNameFromFile("Jazz Waltz.qnd");
    EXPECT_EQ(pattern.GetName(), CString("Jazz Waltz"));
    pattern.SetNameFromFile("A.b.qnd");
    EXPECT_EQ(pattern.GetName(), CString("A"));
    for (const char* name : {"../evil", "a/b", ".."}) {
        CDrumData bad;
        bad.SetName(name);
        EXPECT_FALSE(bad.Save()) << name;
        EXPECT_FALSE(bad.Load(true)) << name;
        EXPECT_TRUE(bad.CreateFullFileName(false, CDrumData::kUser).IsEmpty()) << name;
    }
    // A user's pattern of a built-in name: the built-in one loads, the
    // user's copy still exists.
    WriteUserFile("Swing", kClick);
    CDrumData swing;
    swing.SetName("Swing");
    ASSERT_TRUE(swing.Load(true));
    EXPECT_NE(swing.ToBytes(), kClick);
    EXPECT_TRUE(swing.CheckIfFileExist());
    QFile::remove(UserFile("Swing"));
    // No file anywhere: true and no events.
    CDrumData missing;
    missing.SetName("No Such Pattern");
    EXPECT_TRUE(missing.Load(true));
    EXPECT_FALSE(missing.IsUsefull());
}

TEST(DrumData, SaveAndLoadAgain)
{
    CDrumData pattern;
    pattern.SetName("Saved Groove");
    pattern.m_nStyle = 19;
    pattern.AddEvent({0, 0, 0, 36, 250, 110});
    pattern.AddEvent({1, 2, 500, 38, 250, 90});
    ASSERT_TRUE(pattern.Save());
    CDrumData again;
    again.SetName("Saved Groove");
    ASSERT_TRUE(again.Load(true));
    EXPECT_EQ(again.ToBytes(), pattern.ToBytes());
    EXPECT_EQ(again.m_nMeasures, 2);
    EXPECT_EQ(again.m_nBeats, 3);
    // The header alone for the lists.
    CDrumData header;
    header.SetName("Saved Groove");
    ASSERT_TRUE(header.Load(false));
    EXPECT_EQ(header.m_nStyle, 19);
    EXPECT_TRUE(header.GetEvents().empty());
    QFile::remove(UserFile("Saved Groove"));
}

TEST(DrumData, TickArithmetic)
{
    CDrumEvent e;
    e.CalculateTimeData(190, 100, 480, 4);
    EXPECT_EQ(e.beat, 1);
    EXPECT_EQ(e.position, 583);
    EXPECT_EQ(e.duration, 833);
    EXPECT_EQ(e.GetTimeFromMeasureBegin(480, 4), 189);
    CDrumEvent shortOne;
    shortOne.duration = 5;
    EXPECT_EQ(shortOne.CalculateDuration(480, 4), 1);
    shortOne.duration = 250;
    EXPECT_EQ(shortOne.CalculateDuration(480, 4), 30);
    // A measure of no beats divides nothing.
    CDrumEvent none;
    none.CalculateTimeData(100, 10, 480, 0);
    EXPECT_EQ(none.GetTimeFromMeasureBegin(480, 0), 0);
    EXPECT_EQ(none.GetTimeFromMeasureBegin(0, 4), 0);
}

TEST(DrumData, ScanAndListLine)
{
    CDrumData pattern;
    pattern.AddEvent({0, 0, 0, 36, 250, 100});
    pattern.AddEvent({1, 0, 0, 38, 250, 100});
    pattern.AddEvent({1, 1, 0, 42, 250, 100});
    pattern.m_nFirstMeasure = 4;
    pattern.InitScan(7);  // (7 - 4) mod 2 = 1
    int hits = 0;
    while (const CDrumEvent* e = pattern.GetNext()) {
        EXPECT_EQ(e->measure, 1);
        ++hits;
    }
    EXPECT_EQ(hits, 2);
    pattern.m_nMeasures = 0;  // a header that says so: no division by 0
    pattern.InitScan(9);
    pattern.SetName("Swing");
    pattern.m_nFirstMeasure = 0;
    EXPECT_EQ(pattern.ToString(), CString("  1 - ...\tSwing"));
    pattern.m_nFirstMeasure = 4;
    pattern.m_nLastMeasure = 11;
    EXPECT_EQ(pattern.ToString(), CString("  5 - 12 \tSwing"));
    EXPECT_STREQ(GetDTStyleName(23), "Waltz");
    EXPECT_STREQ(GetDTStyleName(24), "Unknown");
}

TEST(DrumData, TheBuiltInSet)
{
    std::set<int> styles;
    std::set<int> meters;
    int files = 0;
    QDirIterator it(QStringLiteral(":/drum_patterns"));
    while (it.hasNext()) {
        const QString path = it.next();
        CDrumData pattern;
        pattern.SetNameFromFile(CString(it.fileName()));
        ASSERT_TRUE(pattern.Load(true)) << path.toStdString();
        EXPECT_TRUE(pattern.IsUsefull()) << path.toStdString();
        styles.insert(pattern.m_nStyle);
        meters.insert(pattern.m_nBeats);
        ++files;
    }
    EXPECT_EQ(styles.size(), 24u);
    EXPECT_GE(meters.size(), 5u);
    for (const char* name : {"Click 4_4", "Click 3_4", "Swing", "Jazz Waltz", "Bassa Nova 1", "Disco Down"})
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/drum_patterns/") + name + ".qnd")) << name;
    EXPECT_GE(files, 30);
}

} // namespace
} // namespace qn
