// The user's drum-set templates and their file "drumset_templates.dat".
#include "TestSupport.h"

#include "Dialogs/Instruments/DrumSetTemplates.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <string>

namespace qn {
namespace {

using namespace test;

QString UserFile()
{
    return QString::fromStdString(CDrumSetTemplates::UserFilePath());
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes of one template: its token and the 125 values as blank and byte.
QByteArray TemplateBytes(const QByteArray& token, const CDrumSet& set)
{
    QByteArray bytes = "\n" + token;
    for (int kit = 1; kit <= CDrumSet::kKits; ++kit)
        for (int position = 0; position < CDrumSet::kPositions; ++position)
            bytes += ' ' + QByteArray(1, static_cast<char>(set.GetEntry(kit, position)));
    return bytes;
}

class DrumSetTemplatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(QFileInfo(UserFile()).path());
        QFile::remove(UserFile());
        QFile::remove(UserFile() + ".bak");
    }
    void TearDown() override
    {
        QFile::remove(UserFile());
        QFile::remove(UserFile() + ".bak");
    }
};

TEST_F(DrumSetTemplatesTest, WithoutAFileTheDefaultTemplateAloneAndItsBytes)
{
    CDrumSetTemplates templates;
    templates.Load();
    ASSERT_EQ(templates.GetTemplates().size(), 1u);
    const auto& [name, entry] = *templates.GetTemplates().begin();
    EXPECT_EQ(name, "<default>");
    EXPECT_EQ(entry.token, "<default>");
    EXPECT_TRUE(entry.drumSet == CDrumSet());
    EXPECT_EQ(templates.FindByDrumSet(CDrumSet()), "<default>");
    EXPECT_FALSE(QFile::exists(UserFile() + ".bak"));

    templates.Save();
    const QByteArray bytes = Read(UserFile());
    // The six header bytes, a line feed, the token and 250 bytes.
    EXPECT_EQ(bytes.size(), 6 + 1 + 9 + 250);
    EXPECT_TRUE(bytes.startsWith("0\n5\n25\n<default> "));
    EXPECT_EQ(bytes, "0\n5\n25" + TemplateBytes("<default>", CDrumSet()));
}

TEST_F(DrumSetTemplatesTest, NamesWithBlanksAndZeroValuesReadBack)
{
    CDrumSetTemplates templates;
    CDrumSet rock;
    rock.SetMidiPitchForStaffPitch(5, CDrumSet::kFirstPitch + 12, 38);
    CDrumSet empty;
    for (int kit = 1; kit <= CDrumSet::kKits; ++kit)
        for (int position = 0; position < CDrumSet::kPositions; ++position)
            empty.SetMidiPitchForStaffPitch(kit, CDrumSet::kFirstPitch + position, 0);
    templates["My Rock Kit"] = CDrumSetTemplate{"My_Rock_Kit", rock};
    templates["Empty"] = CDrumSetTemplate{"Empty", empty};
    // A template named later than the others, whose token is not set yet.
    templates["Zed Kit"].drumSet = rock;
    templates.Save();
    const QByteArray bytes = Read(UserFile());
    EXPECT_EQ(bytes, "0\n5\n25" + TemplateBytes("Empty", empty) + TemplateBytes("My_Rock_Kit", rock) +
                         TemplateBytes("Zed_Kit", rock));

    CDrumSetTemplates again;
    again.Load();
    ASSERT_EQ(again.GetTemplates().size(), 3u);
    EXPECT_TRUE(again["My Rock Kit"].drumSet == rock);
    EXPECT_EQ(again["My Rock Kit"].token, "My_Rock_Kit");
    EXPECT_TRUE(again["Empty"].drumSet == empty);
    // Equal drum sets: the name that sorts first.
    EXPECT_EQ(again.FindByDrumSet(rock), "My Rock Kit");
    EXPECT_EQ(again.FindByDrumSet(CDrumSet()), "");
}

TEST_F(DrumSetTemplatesTest, ValuesTheFileCannotCarryAreWrittenAsNoDrum)
{
    CDrumSetTemplates templates;
    CDrumSet odd;
    const int values[] = {9, 10, 11, 12, 13, 32, 8, 14, 33, 255};
    for (int i = 0; i < 10; ++i)
        odd.SetMidiPitchForStaffPitch(1, CDrumSet::kFirstPitch + i, values[i]);
    templates["Odd"] = CDrumSetTemplate{"Odd", odd};
    templates.Save();
    CDrumSetTemplates again;
    again.Load();
    ASSERT_EQ(again.GetTemplates().size(), 1u);
    const CDrumSet& read = again["Odd"].drumSet;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(read.GetEntry(1, i), i < 6 ? 0 : values[i]) << values[i];
    EXPECT_EQ(read.GetEntry(5, 0), odd.GetEntry(5, 0));
}

TEST_F(DrumSetTemplatesTest, FilesThatDoNotReadGiveTheDefaultAndAreKeptBeforeTheNextSave)
{
    const QByteArray one = "0\n5\n25" + TemplateBytes("Kit", CDrumSet());
    struct Case
    {
        const char* name;
        QByteArray bytes;
        int templates;
        bool hasDefault;
    };
    const Case cases[] = {
        {"empty", "", 1, true},
        {"24 positions", "0\n5\n24" + TemplateBytes("Kit", CDrumSet()), 1, true},
        {"4 tables", "0\n4\n25", 1, true},
        {"no numbers", "x\n5\n25", 1, true},
        {"huge number", "99999999999999999999\n5\n25", 1, true},
        {"cut inside a template", one.left(one.size() - 40), 1, false},
        {"too large", QByteArray(1024 * 1024 + 1, ' '), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(UserFile() + ".bak");
        WriteBytes(UserFile(), c.bytes);
        CDrumSetTemplates templates;
        templates.Load();
        EXPECT_EQ(static_cast<int>(templates.GetTemplates().size()), c.templates);
        EXPECT_EQ(templates.GetTemplates().count("<default>"), c.hasDefault ? 1u : 0u);
        templates.Save();
        EXPECT_EQ(Read(UserFile() + ".bak"), c.bytes);
        // Written anew, the file reads whole.
        CDrumSetTemplates again;
        again.Load();
        EXPECT_EQ(again.GetTemplates().size(), templates.GetTemplates().size());
    }
}

TEST_F(DrumSetTemplatesTest, ACutTemplateKeepsTheValuesItRead)
{
    CDrumSet set;
    set.SetMidiPitchForStaffPitch(1, CDrumSet::kFirstPitch + 0, 77);
    set.SetMidiPitchForStaffPitch(1, CDrumSet::kFirstPitch + 24, 78);
    const QByteArray whole = "0\n5\n25" + TemplateBytes("First", CDrumSet()) + TemplateBytes("Cut", set);
    // Cut after table 1.
    WriteBytes(UserFile(), whole.left(whole.size() - 4 * 25 * 2));
    CDrumSetTemplates templates;
    templates.Load();
    ASSERT_EQ(templates.GetTemplates().size(), 2u);
    EXPECT_EQ(templates["Cut"].drumSet.GetEntry(1, 0), 77);
    EXPECT_EQ(templates["Cut"].drumSet.GetEntry(1, 24), 78);
    EXPECT_EQ(templates["Cut"].drumSet.GetEntry(2, 12), CDrumSet().GetEntry(2, 12));
}

TEST_F(DrumSetTemplatesTest, EveryCutOfAFileReadsWithinItsBytes)
{
    CDrumSetTemplates templates;
    CDrumSet set;
    set.SetMidiPitchForStaffPitch(3, CDrumSet::kFirstPitch + 7, 0);
    templates["A kit"] = CDrumSetTemplate{"A_kit", set};
    templates["B"] = CDrumSetTemplate{"B", CDrumSet()};
    const QByteArray bytes = templates.Format();
    for (int length = 0; length <= bytes.size(); ++length) {
        CDrumSetTemplates read;
        const auto result = read.Parse(bytes.left(length));
        // Whole: the header alone, the first template and the whole file,
        // each also with the line feed after it.
        const int firstEnd = 6 + 1 + 5 + 250;
        const bool whole = length == 6 || length == 7 || length == firstEnd || length == firstEnd + 1 ||
                           length == bytes.size();
        EXPECT_EQ(result == CDrumSetTemplates::ParseResult::kWhole, whole) << length;
        EXPECT_LE(read.GetTemplates().size(), 2u);
    }
}

TEST_F(DrumSetTemplatesTest, HostileFilesReadInBoundedTime)
{
    QElapsedTimer timer;
    timer.start();
    // A file at the size limit of one long token, and one of white space.
    for (const QByteArray& bytes : {"0\n5\n25\n" + QByteArray(1024 * 1024 - 7, 'x'),
                                    "0\n5\n25" + QByteArray(1024 * 1024 - 6, '\n')}) {
        WriteBytes(UserFile(), bytes);
        CDrumSetTemplates templates;
        templates.Load();
        EXPECT_LE(templates.GetTemplates().size(), 1u);
    }
    EXPECT_LT(timer.elapsed(), 10000);
}

// Another reader, Python's, reads the file as we wrote it.
TEST_F(DrumSetTemplatesTest, PythonReadsTheFileAsWritten)
{
    CDrumSetTemplates templates;
    CDrumSet jazz;
    jazz.SetMidiPitchForStaffPitch(2, CDrumSet::kFirstPitch + 3, 0);
    jazz.SetMidiPitchForStaffPitch(4, CDrumSet::kFirstPitch + 20, 81);
    templates["Jazz brushes"] = CDrumSetTemplate{"Jazz_brushes", jazz};
    templates["Basic"] = CDrumSetTemplate{"Basic", CDrumSet()};
    templates.Save();
    QProcess python;
    python.start("python3",
                 {QString(QN_SOURCE_DIR) + "/tests/app/scripts/read_data_files.py", "drums", UserFile()});
    if (!python.waitForStarted(30000))
        GTEST_SKIP() << "python3 is not installed";
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray read = QJsonDocument::fromJson(python.readAllStandardOutput()).object()["templates"].toArray();
    ASSERT_EQ(read.size(), 2);
    int i = 0;
    for (const auto& [name, entry] : templates.GetTemplates()) {
        const QJsonObject one = read[i++].toObject();
        EXPECT_EQ(one["name"].toString().toStdString(), name);
        EXPECT_EQ(one["token"].toString().toStdString(), entry.token);
        const QJsonArray tables = one["tables"].toArray();
        ASSERT_EQ(tables.size(), 5);
        for (int kit = 1; kit <= CDrumSet::kKits; ++kit)
            for (int position = 0; position < CDrumSet::kPositions; ++position)
                EXPECT_EQ(tables[kit - 1].toArray()[position].toInt(), entry.drumSet.GetEntry(kit, position))
                    << name << " " << kit << " " << position;
    }
}

} // namespace
} // namespace qn
