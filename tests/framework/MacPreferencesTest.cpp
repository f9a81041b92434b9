#include "Mac/MacOthers/System/MacPreferences.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QSettings>

namespace qn {
namespace {

constexpr const char* kOrg = "Tessmor";
constexpr const char* kApp = "Preferences Test";

class MacPreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override { CMacPreferences(kOrg, kApp).Clear(); }
    void TearDown() override { CMacPreferences(kOrg, kApp).Clear(); }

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
