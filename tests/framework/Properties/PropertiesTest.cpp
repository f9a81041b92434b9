// The properties owner and its sets: typed access, the fixed answers for
// what is missing, the profile entries of persistent sets, defaults and the
// restore operations.
#include "../PropertiesTestSupport.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PMGenerator.h"
#include "Mac/MacMFC/Properties/PropertiesManager.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/Properties/PropertyItem_command.h"
#include "Mac/MacMFC/Properties/PropertyItem_object.h"
#include "Mac/MacMFC/Properties/TypedPropertyItem.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <set>

namespace qn {
namespace {

using test::MakeFont;
using test::SameFont;
using test::StoredEntry;
using test::StoreEntry;
using Bytes = std::vector<unsigned char>;

enum : unsigned int
{
    kBool = 0x101,
    kInt = 0x102,
    kInt64 = 0x103,
    kDouble = 0x104,
    kString = 0x105,
    kPath = 0x106,
    kFont = 0x107,
    kDword = 0x108,
    kBinary = 0x109,
    kCommand = 0x10A,
    kAbsent = 0x1FF
};

const tagLOGFONTA kDefaultFont = MakeFont(12, "Arial");

// One item of every type, into the set initialised last.
void DeclareEveryType(IPropertiesOwner& owner, bool fromProfile)
{
    owner.CreateItem_bool(kBool, fromProfile, true);
    owner.CreateItem_int(kInt, fromProfile, 7);
    owner.CreateItem_int64(kInt64, fromProfile, 1);
    owner.CreateItem_double(kDouble, fromProfile, 1.5);
    owner.CreateItem_string(kString, fromProfile, "abc", false);
    owner.CreateItem_filepath(kPath, fromProfile, "/tmp/default");
    owner.CreateItem_font(kFont, fromProfile, kDefaultFont);
    owner.CreateItem_dword(kDword, fromProfile, 0x00112233u);
    owner.CreateItem_binary(kBinary, fromProfile, Bytes{9, 9});
    owner.CreateItem_command(kCommand, 32771);
}

// An owner like the application's: both sets persistent, every type in each.
void DeclareApplication(IPropertiesOwner& owner, bool fromProfile = true)
{
    owner.InitializeProperties(true);
    DeclareEveryType(owner, fromProfile);
    owner.InitializeHiddenProperties(true);
    DeclareEveryType(owner, fromProfile);
}

using PropertiesTest = test::PropertiesProfileTest;

// ---------------------------------------------------------------------------
// Profile round trips

TEST_F(PropertiesTest, EveryTypeRoundTripsThroughAFreshSettingsObject)
{
    const tagLOGFONTA font = MakeFont(-17, "Orlane12", 700);
    const Bytes bytes{0, 1, 2, 255};
    {
        IPropertiesOwner app;
        DeclareApplication(app);
        app.SetPropertyValue_bool(kBool, false);
        app.SetPropertyValue_int(kInt, -123456);
        app.SetPropertyValue_int64(kInt64, 0x123456789ABCLL);
        app.SetPropertyValue_double(kDouble, -2.25);
        app.SetPropertyValue_string(kString, "Gr\xC3\xBC\xC3\x9F" "e");
        app.SetPropertyValue_filepath(kPath, "/home/u/Noten");
        app.SetPropertyValue_font(kFont, font);
        app.SetPropertyValue_dword(kDword, 0xFFEEDDCCu);
        app.SetHiddenPropertyValue_binary(kBinary, bytes);
    }
    IPropertiesOwner restarted;
    DeclareApplication(restarted);
    EXPECT_FALSE(restarted.GetPropertyValue_bool(kBool));
    EXPECT_EQ(restarted.GetPropertyValue_int(kInt), -123456);
    EXPECT_EQ(restarted.GetPropertyValue_int64(kInt64), 0x123456789ABCLL);
    EXPECT_EQ(restarted.GetPropertyValue_double(kDouble), -2.25);
    EXPECT_STREQ(restarted.GetPropertyValue_string(kString), "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_STREQ(restarted.GetPropertyValue_filepath(kPath), "/home/u/Noten");
    EXPECT_TRUE(SameFont(restarted.GetPropertyValue_font(kFont), font));
    EXPECT_EQ(restarted.GetPropertyValue_dword(kDword), 0xFFEEDDCCu);
    EXPECT_EQ(restarted.GetHiddenPropertyValue_binary(kBinary), bytes);
    // The hidden set has entries under the same keys: the two sets of the
    // application share one section, so the last write wins.
    EXPECT_EQ(restarted.GetHiddenPropertyValue_int(kInt), -123456);
}

TEST_F(PropertiesTest, EntriesAreTypedAndNamedByLowerCaseHexIdentifier)
{
    IPropertiesOwner app;
    app.InitializeProperties(true);
    app.CreateItem_int(8299, false, 0);
    app.CreateItem_bool(kBool, false, false);
    app.CreateItem_double(kDouble, false, 0.0);
    app.CreateItem_string(kString, false, "", false);
    app.CreateItem_font(kFont, false, kDefaultFont);
    app.CreateItem_dword(kDword, false, 0);
    app.CreateItem_int64(kInt64, false, 0);
    app.SetPropertyValue_int(8299, 5);
    app.SetPropertyValue_bool(kBool, true);
    app.SetPropertyValue_double(kDouble, 0.125);
    app.SetPropertyValue_string(kString, "5");
    app.SetPropertyValue_font(kFont, kDefaultFont);
    app.SetPropertyValue_dword(kDword, 0xFFFFFFFFu);
    app.SetPropertyValue_int64(kInt64, 5);

    EXPECT_EQ(StoredEntry("206b"), QVariant(5));
    EXPECT_EQ(StoredEntry("101"), QVariant(1));
    EXPECT_EQ(StoredEntry("104"), QVariant(12)); // hundredths, cut toward zero
    EXPECT_EQ(StoredEntry("105"), QVariant(QString("5")));
    EXPECT_EQ(StoredEntry("107").toByteArray(),
              QByteArray(reinterpret_cast<const char*>(&kDefaultFont), sizeof(kDefaultFont)));
    EXPECT_EQ(StoredEntry("108"), QVariant(-1)); // the 32 bits as a signed integer
    EXPECT_EQ(StoredEntry("103").userType(), QMetaType::LongLong);
    EXPECT_FALSE(StoredEntry("206B").isValid());
}

TEST_F(PropertiesTest, StoredBooleanSevenIsTrueAndIsRewrittenAsOne)
{
    StoreEntry("101", 7);
    IPropertiesOwner app;
    app.InitializeProperties(true);
    app.CreateItem_bool(kBool, true, false);
    EXPECT_TRUE(app.GetPropertyValue_bool(kBool));
    app.Register();
    EXPECT_EQ(StoredEntry("101"), QVariant(1));
}

TEST_F(PropertiesTest, EntryOfAnotherKindCountsAsMissing)
{
    StoreEntry("102", QString("twelve"));
    StoreEntry("105", 12);
    StoreEntry("107", 12);
    IPropertiesOwner app;
    app.InitializeProperties(true);
    app.CreateItem_string(kString, true, "abc", false);
    app.CreateItem_font(kFont, true, kDefaultFont);
    EXPECT_STREQ(app.GetPropertyValue_string(kString), "abc");
    EXPECT_TRUE(SameFont(app.GetPropertyValue_font(kFont), kDefaultFont));
}

TEST_F(PropertiesTest, EmptyMeansDefaultAppliesAtDeclarationOnly)
{
    StoreEntry("105", QString(""));
    IPropertiesOwner app;
    app.InitializeProperties(true);
    app.CreateItem_string(kString, true, "abc", true);
    app.CreateItem_string(kString + 0x10, true, "xyz", false);
    EXPECT_STREQ(app.GetPropertyValue_string(kString), "abc");

    app.RestoreRegistryProperties();
    EXPECT_STREQ(app.GetPropertyValue_string(kString), "");
}

TEST_F(PropertiesTest, BinaryEntryWithNoBytesIsEmptyNotTheDefault)
{
    StoreEntry("109", QByteArray());
    IPropertiesOwner app;
    app.InitializeHiddenProperties(true);
    app.CreateItem_binary(kBinary, true, Bytes{1, 2, 3});
    EXPECT_TRUE(app.GetHiddenPropertyValue_binary(kBinary).empty());
}

TEST_F(PropertiesTest, EmptyBinaryValueDoesNotLeaveTheOldBytesStored)
{
    {
        IPropertiesOwner app;
        app.InitializeHiddenProperties(true);
        app.CreateItem_binary(kBinary, true, Bytes{});
        app.SetHiddenPropertyValue_binary(kBinary, Bytes{4, 5});
        app.SetHiddenPropertyValue_binary(kBinary, Bytes{});
    }
    IPropertiesOwner restarted;
    restarted.InitializeHiddenProperties(true);
    restarted.CreateItem_binary(kBinary, true, Bytes{});
    EXPECT_TRUE(restarted.GetHiddenPropertyValue_binary(kBinary).empty());
}

TEST_F(PropertiesTest, StoredFontBytesAreCopiedOverTheRecordAndTheFaceEndsInside)
{
    QByteArray stored(sizeof(tagLOGFONTA) + 16, 'A'); // too long, and no zero byte
    StoreEntry("107", stored);
    IPropertiesOwner app;
    app.InitializeProperties(true);
    app.CreateItem_font(kFont, true, kDefaultFont);
    const tagLOGFONTA font = app.GetPropertyValue_font(kFont);
    EXPECT_EQ(font.lfHeight, 0x41414141);
    EXPECT_EQ(std::strlen(font.lfFaceName), static_cast<size_t>(LF_FACESIZE - 1));
}

// ---------------------------------------------------------------------------
// Doubles as hundredths

TEST_F(PropertiesTest, DoubleIsKeptToHundredths)
{
    IPropertiesOwner app;
    app.InitializeProperties(true);
    app.CreateItem_double(kDouble, true, 1.5);
    EXPECT_EQ(app.GetPropertyValue_double(kDouble), 1.5);
    app.SetPropertyValue_double(kDouble, 0.125);
    EXPECT_EQ(StoredEntry("104"), QVariant(12));

    IPropertiesOwner restarted;
    restarted.InitializeProperties(true);
    restarted.CreateItem_double(kDouble, true, 1.5);
    EXPECT_EQ(restarted.GetPropertyValue_double(kDouble), 0.12);
}

TEST(PropertiesHundredths, CutTowardZeroClampedAndStableForWholeHundredths)
{
    const struct
    {
        double value;
        int stored;
    } cases[] = {
        {2.999, 299},        {-1.5, -150},        {0.125, 12},         {-0.125, -12},
        {0.29, 29},          {-0.29, -29},        {1.15, 115},         {21474836.47, INT_MAX},
        {1e12, INT_MAX},     {-1e12, INT_MIN},    {-21474836.48, INT_MIN}, {NAN, 0},
        {INFINITY, INT_MAX}, {-INFINITY, INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DoubleToHundredths(c.value), c.stored) << c.value;
    // A value read back from hundredths is stored as the same hundredths, so
    // that saving what was loaded changes nothing.
    for (int hundredths = -100000; hundredths <= 100000; ++hundredths)
        ASSERT_EQ(DoubleToHundredths(hundredths / 100.0), hundredths);
}

TEST_F(PropertiesTest, DoubleOutOfRangeIsClampedInTheProfile)
{
    IPropertiesOwner app;
    app.InitializeProperties(true);
    app.CreateItem_double(kDouble, false, 0.0);
    app.SetPropertyValue_double(kDouble, 1e15);
    EXPECT_EQ(StoredEntry("104"), QVariant(INT_MAX));
    app.SetPropertyValue_double(kDouble, -1e15);
    EXPECT_EQ(StoredEntry("104"), QVariant(INT_MIN));
}

// ---------------------------------------------------------------------------
// Fixed answers for what is missing or of another type

// Per value type: a reader that tells whether it got the type's fixed
// failure answer, and a writer of a value that differs from every value
// the tests declare.
struct TypedAccess
{
    int type;
    std::function<bool(const IPropertiesOwner&, unsigned int)> readFails;
    std::function<void(IPropertiesOwner&, unsigned int)> write;
};

const std::vector<TypedAccess>& VisibleAccess()
{
    static const std::vector<TypedAccess> access = {
        {kPropertyBool, [](auto& o, unsigned id) { return !o.GetPropertyValue_bool(id); },
         [](auto& o, unsigned id) { o.SetPropertyValue_bool(id, true); }},
        {kPropertyInt, [](auto& o, unsigned id) { return o.GetPropertyValue_int(id) == -1; },
         [](auto& o, unsigned id) { o.SetPropertyValue_int(id, 4242); }},
        {kPropertyInt64, [](auto& o, unsigned id) { return o.GetPropertyValue_int64(id) == -1; },
         [](auto& o, unsigned id) { o.SetPropertyValue_int64(id, 4242); }},
        {kPropertyDouble, [](auto& o, unsigned id) { return o.GetPropertyValue_double(id) == -1.0; },
         [](auto& o, unsigned id) { o.SetPropertyValue_double(id, 42.42); }},
        {kPropertyString, [](auto& o, unsigned id) { return o.GetPropertyValue_string(id) == CString("error"); },
         [](auto& o, unsigned id) { o.SetPropertyValue_string(id, "written"); }},
        {kPropertyFilePath, [](auto& o, unsigned id) { return o.GetPropertyValue_filepath(id) == CString("error"); },
         [](auto& o, unsigned id) { o.SetPropertyValue_filepath(id, "/written"); }},
        {kPropertyFont, [](auto& o, unsigned id) { return SameFont(o.GetPropertyValue_font(id), tagLOGFONTA{}); },
         [](auto& o, unsigned id) { o.SetPropertyValue_font(id, MakeFont(99, "Written")); }},
        {kPropertyDword, [](auto& o, unsigned id) { return o.GetPropertyValue_dword(id) == 0; },
         [](auto& o, unsigned id) { o.SetPropertyValue_dword(id, 4242); }},
    };
    return access;
}

const std::vector<TypedAccess>& HiddenAccess()
{
    static const std::vector<TypedAccess> access = {
        {kPropertyBool, [](auto& o, unsigned id) { return !o.GetHiddenPropertyValue_bool(id); },
         [](auto& o, unsigned id) { o.SetHiddenPropertyValue_bool(id, true); }},
        {kPropertyInt, [](auto& o, unsigned id) { return o.GetHiddenPropertyValue_int(id) == -1; },
         [](auto& o, unsigned id) { o.SetHiddenPropertyValue_int(id, 4242); }},
        {kPropertyInt64, [](auto& o, unsigned id) { return o.GetHiddenPropertyValue_int64(id) == -1; },
         [](auto& o, unsigned id) { o.SetHiddenPropertyValue_int64(id, 4242); }},
        {kPropertyBinary, [](auto& o, unsigned id) { return o.GetHiddenPropertyValue_binary(id).empty(); },
         [](auto& o, unsigned id) { o.SetHiddenPropertyValue_binary(id, Bytes{4, 2}); }},
        {kPropertyDouble, [](auto& o, unsigned id) { return o.GetHiddenPropertyValue_double(id) == -1.0; },
         [](auto& o, unsigned id) { o.SetHiddenPropertyValue_double(id, 42.42); }},
        {kPropertyString,
         [](auto& o, unsigned id) { return o.GetHiddenPropertyValue_string(id) == CString("error"); },
         [](auto& o, unsigned id) { o.SetHiddenPropertyValue_string(id, "written"); }},
        {kPropertyFont,
         [](auto& o, unsigned id) { return SameFont(o.GetHiddenPropertyValue_font(id), tagLOGFONTA{}); },
         [](auto& o, unsigned id) { o.SetHiddenPropertyValue_font(id, MakeFont(99, "Written")); }},
        {kPropertyDword, [](auto& o, unsigned id) { return o.GetHiddenPropertyValue_dword(id) == 0; },
         [](auto& o, unsigned id) { o.SetHiddenPropertyValue_dword(id, 4242); }},
    };
    return access;
}

// The items of DeclareEveryType by type, holding values unlike every
// failure answer.
const std::map<unsigned int, int> kItemTypes = {
    {kBool, kPropertyBool},     {kInt, kPropertyInt},       {kInt64, kPropertyInt64},
    {kDouble, kPropertyDouble}, {kString, kPropertyString}, {kPath, kPropertyFilePath},
    {kFont, kPropertyFont},     {kDword, kPropertyDword},   {kBinary, kPropertyBinary},
    {kCommand, kPropertyCommand}};

void DeclareDocument(IPropertiesOwner& owner)
{
    owner.InitializeProperties(false);
    DeclareEveryType(owner, false);
    owner.InitializeHiddenProperties(false);
    DeclareEveryType(owner, false);
}

void ExpectFailuresOnlyForOtherTypes(const std::vector<TypedAccess>& access)
{
    IPropertiesOwner owner;
    DeclareDocument(owner);
    for (const TypedAccess& read : access) {
        EXPECT_TRUE(read.readFails(owner, kAbsent)) << char(read.type);
        for (const auto& [id, type] : kItemTypes)
            EXPECT_EQ(read.readFails(owner, id), type != read.type) << char(read.type) << " reads " << char(type);
    }
}

TEST(PropertiesAccess, MissingIdentifierOrOtherTypeGivesTheFixedAnswer)
{
    ExpectFailuresOnlyForOtherTypes(VisibleAccess());
    ExpectFailuresOnlyForOtherTypes(HiddenAccess());
}

TEST(PropertiesAccess, SetsNeverCreatedGiveEmptyAnswers)
{
    IPropertiesOwner owner;
    EXPECT_FALSE(owner.GetPropertyValue_bool(kBool));
    EXPECT_EQ(owner.GetPropertyValue_int(kInt), 0);
    EXPECT_EQ(owner.GetPropertyValue_int64(kInt64), 0);
    EXPECT_EQ(owner.GetPropertyValue_double(kDouble), 0.0);
    EXPECT_STREQ(owner.GetPropertyValue_string(kString), "");
    EXPECT_STREQ(owner.GetPropertyValue_filepath(kPath), "");
    EXPECT_TRUE(SameFont(owner.GetPropertyValue_font(kFont), tagLOGFONTA{}));
    EXPECT_EQ(owner.GetPropertyValue_dword(kDword), 0u);
    EXPECT_FALSE(owner.GetHiddenPropertyValue_bool(kBool));
    EXPECT_EQ(owner.GetHiddenPropertyValue_int(kInt), 0);
    EXPECT_EQ(owner.GetHiddenPropertyValue_int64(kInt64), 0);
    EXPECT_EQ(owner.GetHiddenPropertyValue_double(kDouble), 0.0);
    EXPECT_STREQ(owner.GetHiddenPropertyValue_string(kString), "");
    EXPECT_TRUE(SameFont(owner.GetHiddenPropertyValue_font(kFont), tagLOGFONTA{}));
    EXPECT_EQ(owner.GetHiddenPropertyValue_dword(kDword), 0u);
    EXPECT_TRUE(owner.GetHiddenPropertyValue_binary(kBinary).empty());

    // Writes and the rest go nowhere.
    for (const TypedAccess& access : VisibleAccess())
        access.write(owner, kItemTypes.begin()->first);
    for (const TypedAccess& access : HiddenAccess())
        access.write(owner, kItemTypes.begin()->first);
    owner.SwitchPropertyValue_bool(kBool);
    owner.RestoreDefaultProperties();
    owner.RestoreRegistryProperties();
    owner.Register();
    EXPECT_FALSE(owner.GetPropertyValue_bool(kBool));
}

TEST_F(PropertiesTest, SetterOfAnotherTypeChangesNothingAndWritesNothing)
{
    for (const auto* accessList : {&VisibleAccess(), &HiddenAccess()}) {
        for (const TypedAccess& write : *accessList) {
            IPropertiesOwner app;
            DeclareApplication(app, false);
            for (const auto& [id, type] : kItemTypes) {
                if (type != write.type)
                    write.write(app, id);
            }
            for (const TypedAccess& read : *accessList) {
                for (const auto& [id, type] : kItemTypes)
                    EXPECT_EQ(read.readFails(app, id), type != read.type) << char(write.type);
            }
            EXPECT_EQ(app.GetPropertyValue_int(kInt), 7);
            EXPECT_STREQ(app.GetPropertyValue_string(kString), "abc");
            EXPECT_STREQ(app.GetPropertyValue_filepath(kPath), "/tmp/default");
            EXPECT_EQ(app.GetHiddenPropertyValue_binary(kBinary), (Bytes{9, 9}));
            EXPECT_TRUE(test::StoredKeys().isEmpty());
        }
    }
}


// ---------------------------------------------------------------------------
// Persistence of changes

TEST_F(PropertiesTest, OnlyPersistentSetsWriteChanges)
{
    IPropertiesOwner document;
    document.InitializeProperties(false);
    DeclareEveryType(document, false);
    for (const TypedAccess& access : VisibleAccess())
        access.write(document, kInt);
    document.SetPropertyValue_int(kInt, 1);
    EXPECT_EQ(document.GetPropertyValue_int(kInt), 1);
    EXPECT_TRUE(test::StoredKeys().isEmpty());

    // Registering writes the item declared last whatever the persistence.
    document.CreateItem_int(0x300, false, 77);
    document.Register();
    EXPECT_EQ(StoredEntry("300"), QVariant(77));
}

TEST_F(PropertiesTest, SwitchInvertsABooleanWithoutWriting)
{
    IPropertiesOwner app;
    DeclareApplication(app, false);
    app.SwitchPropertyValue_bool(kBool);
    app.SwitchHiddenPropertyValue_bool(kBool);
    EXPECT_FALSE(app.GetPropertyValue_bool(kBool));
    EXPECT_FALSE(app.GetHiddenPropertyValue_bool(kBool));
    app.SwitchPropertyValue_bool(kInt); // not a boolean: nothing
    EXPECT_EQ(app.GetPropertyValue_int(kInt), 7);
    EXPECT_TRUE(test::StoredKeys().isEmpty());
}

TEST_F(PropertiesTest, ItemNotReadFromProfileStartsAtDefaultUntilItsFirstChange)
{
    StoreEntry("102", 500);
    IPropertiesOwner app;
    app.InitializeProperties(true);
    app.CreateItem_int(kInt, false, 7);
    EXPECT_EQ(app.GetPropertyValue_int(kInt), 7);
    EXPECT_EQ(StoredEntry("102"), QVariant(500));
    app.SetPropertyValue_int(kInt, 8);
    EXPECT_EQ(StoredEntry("102"), QVariant(8));
}

TEST_F(PropertiesTest, RestoreDefaultLeavesTheProfileAlone)
{
    {
        IPropertiesOwner app;
        DeclareApplication(app);
        app.SetPropertyValue_int(kInt, 70);
        app.SetPropertyValue_string(kString, "stored");
        app.SetHiddenPropertyValue_binary(kBinary, Bytes{1});
        app.RestoreDefaultProperties();
        EXPECT_EQ(app.GetPropertyValue_int(kInt), 7);
        EXPECT_STREQ(app.GetPropertyValue_string(kString), "abc");
        EXPECT_EQ(app.GetHiddenPropertyValue_binary(kBinary), (Bytes{9, 9}));
        EXPECT_TRUE(SameFont(app.GetPropertyValue_font(kFont), kDefaultFont));
    }
    IPropertiesOwner restarted;
    DeclareApplication(restarted);
    EXPECT_EQ(restarted.GetPropertyValue_int(kInt), 70);
    EXPECT_STREQ(restarted.GetPropertyValue_string(kString), "stored");
    EXPECT_EQ(restarted.GetHiddenPropertyValue_binary(kBinary), (Bytes{1}));
}

TEST_F(PropertiesTest, NewDocumentTakesTheApplicationsStoredValuesForSharedIdentifiers)
{
    IPropertiesOwner app;
    app.InitializeProperties(true);
    app.CreateItem_int(kInt, true, 7);
    app.CreateItem_double(kDouble, true, 1.5);
    app.SetPropertyValue_int(kInt, 64);
    app.SetPropertyValue_double(kDouble, 3.25);

    IPropertiesOwner document;
    document.InitializeProperties(false);
    document.CreateItem_int(kInt, false, 1);
    document.CreateItem_double(kDouble, false, 0.5);
    document.CreateItem_string(kString, false, "document only", false);
    document.SetPropertyValue_string(kString, "changed");
    document.InitializeHiddenProperties(false);
    document.CreateItem_int(kInt, false, 2);
    document.RestoreDefaultProperties();
    document.RestoreRegistryProperties();
    EXPECT_EQ(document.GetPropertyValue_int(kInt), 64);
    EXPECT_EQ(document.GetPropertyValue_double(kDouble), 3.25);
    EXPECT_STREQ(document.GetPropertyValue_string(kString), "document only");
    EXPECT_EQ(document.GetHiddenPropertyValue_int(kInt), 64);
    // The document's sets are not persistent: nothing of it was stored.
    EXPECT_EQ(test::StoredKeys().size(), 2);
}

// ---------------------------------------------------------------------------
// The three values of an item

// Walks every item of a set through the dialog copy and back.
TEST(PropertiesItems, DialogCopyRoundTripKeepsEveryCurrentValue)
{
    IPropertiesOwner owner;
    DeclareDocument(owner);
    CPropertiesManager* set = owner.GetHiddenPropertiesManager();
    set->SetPropertyValue_bool(kBool, false);
    set->SetPropertyValue_string(kString, "k\xC3\xA9pt");
    set->SetPropertyValue_font(kFont, MakeFont(3, "Kept"));
    set->SetPropertyValue_double(kDouble, 0.001);
    set->SetPropertyValue_binary(kBinary, Bytes{7});
    set->UpdateValues(false);
    set->UpdateValues(true);
    EXPECT_FALSE(set->GetPropertyValue_bool(kBool));
    EXPECT_EQ(set->GetPropertyValue_int(kInt), 7);
    EXPECT_EQ(set->GetPropertyValue_int64(kInt64), 1);
    EXPECT_EQ(set->GetPropertyValue_double(kDouble), 0.001);
    EXPECT_STREQ(set->GetPropertyValue_string(kString), "k\xC3\xA9pt");
    EXPECT_STREQ(set->GetPropertyValue_filepath(kPath), "/tmp/default");
    EXPECT_TRUE(SameFont(set->GetPropertyValue_font(kFont), MakeFont(3, "Kept")));
    EXPECT_EQ(set->GetPropertyValue_dword(kDword), 0x00112233u);
    EXPECT_EQ(set->GetPropertyValue_binary(kBinary), (Bytes{7}));
}

TEST(PropertiesItems, DefaultAndStoredValuesReachTheDialogCopyOnly)
{
    CPropertyItem_bool item;
    item.SetDefault(true);
    item.SetValue(false);
    item.RestoreDefault();
    EXPECT_EQ(item.GetTempValue(), 1);
    EXPECT_FALSE(item.GetValue());
    item.SetTempValue(5);
    item.UpdateValue(true);
    EXPECT_TRUE(item.GetValue());
    item.SetValue(false);
    item.UpdateValue(false);
    EXPECT_EQ(item.GetTempValue(), 0);
}

// An object value that counts its copies.
class CountedObject : public IPropertyObject
{
public:
    explicit CountedObject(int value) : value(value) { live.insert(this); }
    CountedObject(const CountedObject& other) : IPropertyObject(), value(other.value) { live.insert(this); }
    ~CountedObject() override { live.erase(this); }
    IPropertyObject* Clone() const override { return new CountedObject(*this); }
    void ReadFromProfile(unsigned int id, bool intoDialogCopy) override { reads.push_back({id, intoDialogCopy}); }
    void WriteToProfile(unsigned int id) override { writes.push_back(id); }

    int value;
    std::vector<std::pair<unsigned int, bool>> reads;
    std::vector<unsigned int> writes;
    static std::set<const CountedObject*> live;
};
std::set<const CountedObject*> CountedObject::live;

int ValueOf(IPropertyObject* object)
{
    return object != nullptr ? static_cast<CountedObject*>(object)->value : -1;
}

TEST(PropertiesItems, ObjectItemOwnsADistinctCloneInEverySlot)
{
    CountedObject original(5);
    {
        CPropertyItem_object item;
        item.SetID(0x44);
        item.SetValue(&original);
        item.SetDefault(&original);
        item.SetTempValue(&original);
        EXPECT_EQ(CountedObject::live.size(), 4u);
        EXPECT_NE(item.GetValue(), item.GetDefault());
        EXPECT_NE(item.GetValue(), item.GetTempValue());
        EXPECT_NE(item.GetValue(), &original);

        static_cast<CountedObject*>(item.GetDefault())->value = 9;
        item.RestoreDefault();
        EXPECT_EQ(ValueOf(item.GetTempValue()), 9);
        item.UpdateValue(true);
        EXPECT_EQ(ValueOf(item.GetValue()), 9);
        EXPECT_NE(item.GetValue(), item.GetTempValue());
        item.SetTempValue(nullptr);
        item.UpdateValue(true);
        EXPECT_EQ(item.GetValue(), nullptr);
        item.PutValueToRegistry(); // no current object: nothing
        EXPECT_EQ(CountedObject::live.size(), 2u);

        item.SetValue(&original);
        item.PutValueToRegistry();
        EXPECT_EQ(static_cast<CountedObject*>(item.GetValue())->writes, (std::vector<unsigned int>{0x44}));
        item.SetValueFromRegistry(true);
        const auto& reads = static_cast<CountedObject*>(item.GetDefault())->reads;
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0], std::make_pair(0x44u, true));
    }
    EXPECT_EQ(CountedObject::live.size(), 1u);
    EXPECT_TRUE(original.writes.empty());
}

TEST(PropertiesItems, CommandItemKeepsItsCommandAndNothingElse)
{
    IPropertiesOwner owner;
    owner.InitializeProperties(true);
    owner.CreateItem_command(kCommand, 32771);
    const auto* item = dynamic_cast<CPropertyItem_command*>(owner.GetPropertiesManager()->GetItem(kCommand));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetType(), kPropertyCommand);
    EXPECT_EQ(item->GetCommandID(), 32771u);
}

// ---------------------------------------------------------------------------
// Sets and the owner

TEST(PropertiesOwnerTest, FirstDeclarationOfAnIdentifierWins)
{
    IPropertiesOwner owner;
    owner.InitializeProperties(false);
    owner.CreateItem_int(kInt, false, 1);
    owner.CreateItem_string(kInt, false, "second", false);
    owner.SetPropertyValue_int(kInt, 2);
    EXPECT_EQ(owner.GetPropertyValue_int(kInt), 2);
    EXPECT_STREQ(owner.GetPropertyValue_string(kInt), "error");
    EXPECT_EQ(owner.GetPropertiesManager()->GetItems().size(), 1u);
}

TEST(PropertiesOwnerTest, ReinitialisingASetDiscardsItsItems)
{
    IPropertiesOwner owner;
    owner.InitializeProperties(false);
    owner.CreateItem_int(kInt, false, 1);
    owner.SetPropertiesDialogCaption("Preferences");
    owner.InitializeHiddenProperties(false);
    owner.CreateItem_int(kInt, false, 2);
    owner.InitializeProperties(true);
    EXPECT_EQ(owner.GetPropertyValue_int(kInt), -1);
    EXPECT_STREQ(owner.GetPropertiesManager()->GetDialogCaption(), "");
    EXPECT_TRUE(owner.GetPropertiesManager()->IsPersistent());
    // Declarations now go to the new visible set.
    owner.CreateItem_int(kInt, false, 3);
    EXPECT_EQ(owner.GetPropertyValue_int(kInt), 3);
    EXPECT_EQ(owner.GetHiddenPropertyValue_int(kInt), 2);
}

class FontOwner : public IPropertiesOwner
{
public:
    const tagLOGFONTA& Font() const { return m_logFont; }
};

TEST(PropertiesOwnerTest, StartsWithTimesNewRomanOfHeightTen)
{
    FontOwner owner;
    tagLOGFONTA expected{};
    expected.lfHeight = 10;
    std::strcpy(expected.lfFaceName, "Times New Roman");
    EXPECT_TRUE(SameFont(owner.Font(), expected));
    EXPECT_EQ(owner.GetPropertiesManager(), nullptr);
    EXPECT_EQ(owner.GetHiddenPropertiesManager(), nullptr);
}

TEST(PropertiesOwnerTest, GlobalSlotHoldsTheOwnerItIsGiven)
{
    IPropertiesOwner*& slot = CGProperties::getInstance();
    IPropertiesOwner* const before = slot;
    IPropertiesOwner owner;
    slot = &owner;
    EXPECT_EQ(CGProperties::getInstance(), &owner);
    slot = before;
}

} // namespace
} // namespace qn
