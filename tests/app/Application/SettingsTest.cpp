// The application's and the documents' settings: every declared setting
// with its default, its store entry and its life across restarts, the
// document's starting values, and the dialogs' pages.
#include "MIDI/NativeSounds/FluidSynthDevice.h"
#include "../AppTestSupport.h"
#include "IO/AutoSave.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesManager.h"
#include "Mac/MacMFC/Properties/PropertiesPage.h"
#include "Mac/MacMFC/Properties/PropertyItem.h"
#include "Mac/MacMFC/Properties/WndDescr.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacOthers/System/MacPreferences.h"
#include "MIDI/Audio/FluidSynthManagers.h"
#include "App/Application/Quillatone4App.h"
#include "App/MidiViews/MidiKaraokeView.h"
#include "UIResources/Theme.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Spanning/SpanningSettings.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/SystemManager.h"
#include "App/Settings/SettingsTable.h"

#include <gtest/gtest.h>

#include <QtCore/QSettings>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::App;

QString Key(unsigned id)
{
    return QString::number(id, 16);
}

// The stored entry of a setting; invalid when there is none.
QVariant StoredEntry(unsigned id)
{
    CMacPreferences store(App()->GetRegistryKey(), App()->GetProfileName());
    if (!store.FindDictionary(kPropertiesSection))
        return QVariant();
    return store.GetObject(Key(id).toUtf8().constData());
}

// Writes an entry behind the program's back, as an earlier run would have.
void StoreEntry(unsigned id, const QVariant& value)
{
    CMacPreferences store(App()->GetRegistryKey(), App()->GetProfileName());
    ASSERT_TRUE(store.FindDictionary(kPropertiesSection));
    ASSERT_TRUE(store.SetObject(Key(id).toUtf8().constData(), value));
    store.ApplyChanges(kPropertiesSection);
}

// Every stored entry with its value.
std::map<QString, QVariant> StoredEntries()
{
    QSettings settings(CMacPreferences::Format(), QSettings::UserScope, App()->GetRegistryKey(),
                       App()->GetProfileName());
    settings.beginGroup(kPropertiesSection);
    std::map<QString, QVariant> entries;
    for (const QString& key : settings.childKeys())
        entries[key] = settings.value(key);
    return entries;
}

void ClearStore()
{
    CMacPreferences(App()->GetRegistryKey(), App()->GetProfileName()).RemoveDictionary(kPropertiesSection);
}

// Starting the program again: both sets are declared anew from the store.
void Restart()
{
    App()->InitializeProperties();
    App()->InitializeHiddenProperties();
}

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearStore();
        m_savedOwner = CGProperties::getInstance();
        CGProperties::getInstance() = App();
        Restart();
    }

    void TearDown() override
    {
        CGProperties::getInstance() = m_savedOwner;
        ClearStore();
        Restart();
    }

private:
    IPropertiesOwner* m_savedOwner = nullptr;
};

// One declared set: the tables it is made of and where it lives.
struct SetCase
{
    const char* name;
    std::vector<SettingTable> tables;
    bool hidden;
    bool document;
};

std::vector<SetCase> SetCases()
{
    return {
        {"application", {ApplicationSettingsTable(), SharedSettingsTable()}, false, false},
        {"application hidden", {ApplicationHiddenSettingsTable()}, true, false},
        {"document", {DocumentTextSymbolsTable(), SharedSettingsTable(), DocumentPlaybackTable()}, false, true},
        {"document hidden", {DocumentHiddenSettingsTable()}, true, true},
    };
}

int TypeLetter(SettingType type)
{
    switch (type) {
    case SettingType::Bool:
        return kPropertyBool;
    case SettingType::Int:
        return kPropertyInt;
    case SettingType::Dword:
        return kPropertyDword;
    case SettingType::Double:
        return kPropertyDouble;
    case SettingType::String:
        return kPropertyString;
    case SettingType::Binary:
        return kPropertyBinary;
    case SettingType::Command:
        return kPropertyCommand;
    }
    return kPropertyUnknown;
}

CPropertiesManager* SetOf(IPropertiesOwner& owner, bool hidden)
{
    return hidden ? owner.GetHiddenPropertiesManager() : owner.GetPropertiesManager();
}

// The value of a setting as text, read through the owner's typed getters.
std::string ValueOf(IPropertiesOwner& owner, const SettingRow& row, bool hidden)
{
    const unsigned id = row.id;
    switch (row.type) {
    case SettingType::Bool:
        return std::to_string(hidden ? owner.GetHiddenPropertyValue_bool(id) : owner.GetPropertyValue_bool(id));
    case SettingType::Int:
        return std::to_string(hidden ? owner.GetHiddenPropertyValue_int(id) : owner.GetPropertyValue_int(id));
    case SettingType::Dword:
        return std::to_string(hidden ? owner.GetHiddenPropertyValue_dword(id) : owner.GetPropertyValue_dword(id));
    case SettingType::Double:
        return std::to_string(hidden ? owner.GetHiddenPropertyValue_double(id) : owner.GetPropertyValue_double(id));
    case SettingType::String:
        return std::string(hidden ? owner.GetHiddenPropertyValue_string(id) : owner.GetPropertyValue_string(id));
    case SettingType::Binary: {
        const std::vector<unsigned char>& bytes = owner.GetHiddenPropertyValue_binary(id);
        return std::string(bytes.begin(), bytes.end());
    }
    case SettingType::Command:
        return std::string();
    }
    return std::string();
}

std::string DefaultOf(const SettingRow& row)
{
    switch (row.type) {
    case SettingType::Bool:
    case SettingType::Int:
        return std::to_string(static_cast<int>(row.number));
    case SettingType::Dword:
        return std::to_string(static_cast<unsigned>(row.number));
    case SettingType::Double:
        return std::to_string(row.real);
    case SettingType::String:
        return std::string(SettingTextDefaultOf(row));
    case SettingType::Binary:
    case SettingType::Command:
        return std::string();
    }
    return std::string();
}

// Gives a setting a value other than its default; the value as text.
std::string Change(IPropertiesOwner& owner, const SettingRow& row, bool hidden)
{
    const unsigned id = row.id;
    switch (row.type) {
    case SettingType::Bool:
        hidden ? owner.SetHiddenPropertyValue_bool(id, row.number == 0)
               : owner.SetPropertyValue_bool(id, row.number == 0);
        return std::to_string(row.number == 0 ? 1 : 0);
    case SettingType::Int: {
        const int value = static_cast<int>(row.number) + 3;
        hidden ? owner.SetHiddenPropertyValue_int(id, value) : owner.SetPropertyValue_int(id, value);
        return std::to_string(value);
    }
    case SettingType::Dword: {
        const unsigned value = static_cast<unsigned>(row.number) ^ 0x123456u;
        hidden ? owner.SetHiddenPropertyValue_dword(id, value) : owner.SetPropertyValue_dword(id, value);
        return std::to_string(value);
    }
    case SettingType::Double: {
        const double value = 2.25;  // whole hundredths, as the store keeps them
        hidden ? owner.SetHiddenPropertyValue_double(id, value) : owner.SetPropertyValue_double(id, value);
        return std::to_string(value);
    }
    case SettingType::String: {
        const std::string value = "changed " + std::to_string(id);
        hidden ? owner.SetHiddenPropertyValue_string(id, CString(value))
               : owner.SetPropertyValue_string(id, CString(value));
        return value;
    }
    case SettingType::Binary:
        owner.SetHiddenPropertyValue_binary(id, {'x', 'y'});
        return "xy";
    case SettingType::Command:
        return std::string();
    }
    return std::string();
}

template <class Visit>
void ForEachItem(const SetCase& set, Visit visit)
{
    for (const SettingTable& table : set.tables)
        for (const SettingRow& row : table)
            if (row.kind == SettingRowKind::Item)
                visit(row);
}

// The settings that components and loops declare, outside the tables.
struct DeclaredElsewhere
{
    unsigned id;
    int type;
    std::string value;
};

std::vector<DeclaredElsewhere> VisibleDeclaredElsewhere()
{
    std::vector<DeclaredElsewhere> declared;
    const int velocities[16] = {0, 0, 0, 40, 50, 60, 70, 80, 90, 100, 110, 110, 110, 30, 120, 75};
    for (unsigned index = 0; index < 16; ++index)
        declared.push_back({1031 + index, kPropertyInt, std::to_string(velocities[index])});
    return declared;
}

std::vector<DeclaredElsewhere> HiddenDeclaredElsewhere()
{
    const std::string synth = "synth.chorus.active:1;synth.chorus.depth:8.000000;synth.chorus.level:2.000000;"
                              "synth.chorus.nr:3;synth.chorus.speed:0.300000;synth.gain:1.000000;"
                              "synth.midi-bank-select:gs";
    const auto font = [](const char* name) {
        return std::string(CFluidSynthDevice::GetDefaultSoundfontPath(CString(name)));
    };
    return {
        // The recent palette states: Metronome Mark, Legato, Acciaccatura,
        // Appoggiatura, Crescendo, Decrescendo, 8 bytes each.
        {8349, kPropertyBinary,
         std::string("\x90\x40\0\0\0\0\0\0" "\x34\x40\0\0\0\0\0\0" "\xBE\x40\0\0\0\0\0\0"
                     "\xBF\x40\0\0\0\0\0\0" "\x78\x40\0\0\0\0\0\0" "\x79\x40\0\0\0\0\0\0", 48)},
        // Sound fonts: each slot's default font, the library's three names.
        {8363, kPropertyString, font("FluidR3_GM.sf2")},
        {8379, kPropertyString, font("SGM-v2.01-YamahaGrand-Guit-Bass-v2.7.sf2")},
        {8381, kPropertyString, font("GeneralUser_GS_v1.442.sf2")},
        {8383, kPropertyString, font("FluidR3_GM.sf2")},
        {8392, kPropertyString,
         "FluidR3_GM.sf2;SGM-v2.01-YamahaGrand-Guit-Bass-v2.7.sf2;GeneralUser_GS_v1.442.sf2"},
        {8364, kPropertyString, synth},  // synthesizer settings
        {8380, kPropertyString, synth},
        {8382, kPropertyString, synth},
        {8384, kPropertyString, synth},
    };
}

std::string ElsewhereValue(IPropertiesOwner& owner, const DeclaredElsewhere& item, bool hidden)
{
    SettingRow row;
    row.id = item.id;
    row.type = item.type == kPropertyInt      ? SettingType::Int
               : item.type == kPropertyBinary ? SettingType::Binary
                                              : SettingType::String;
    return ValueOf(owner, row, hidden);
}

TEST_F(SettingsTest, AnEmptyStoreGivesEveryDeclaredDefaultAndWritesNothing)
{
    // Declaring stores nothing; values are stored only when changed.
    EXPECT_TRUE(StoredEntries().empty());
    // The application's sets come first: a document takes a crash-recovery
    // number (1537) when it is made.
    std::unique_ptr<CQuillatone4Doc> document;
    for (const SetCase& set : SetCases()) {
        SCOPED_TRACE(set.name);
        if (set.document && !document)
            document = std::make_unique<CQuillatone4Doc>();
        IPropertiesOwner& owner = set.document ? static_cast<IPropertiesOwner&>(*document) : *App();
        CPropertiesManager* manager = SetOf(owner, set.hidden);
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->IsPersistent(), !set.document);
        std::set<unsigned> seen;
        ForEachItem(set, [&](const SettingRow& row) {
            SCOPED_TRACE(row.id);
            EXPECT_TRUE(seen.insert(row.id).second) << "declared twice";
            const CPropertyItem* item = manager->GetItem(row.id);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->GetType(), TypeLetter(row.type));
            EXPECT_EQ(ValueOf(owner, row, set.hidden), DefaultOf(row));
        });
        std::vector<DeclaredElsewhere> elsewhere;
        if (!set.document)
            elsewhere = set.hidden ? HiddenDeclaredElsewhere() : VisibleDeclaredElsewhere();
        for (const DeclaredElsewhere& declared : elsewhere) {
            SCOPED_TRACE(declared.id);
            EXPECT_TRUE(seen.insert(declared.id).second) << "declared twice";
            const CPropertyItem* item = manager->GetItem(declared.id);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->GetType(), declared.type);
            EXPECT_EQ(ElsewhereValue(owner, declared, set.hidden), declared.value);
        }
        // Nothing is declared that the tables and the components do not name.
        EXPECT_EQ(manager->GetItems().size(), seen.size());
    }
}

TEST_F(SettingsTest, FoldersStartAtTheDocumentsFolder)
{
    const CString documents = GetDocumentsDir(kDocumentsDir);
    ASSERT_FALSE(documents.IsEmpty());
    EXPECT_STREQ(App()->GetHiddenPropertyValue_string(265), "");
    for (unsigned id : {266u, 267u, 268u})
        EXPECT_STREQ(App()->GetHiddenPropertyValue_string(id), documents) << id;
    CString samples;
    samples.LoadStringA(63539);
    EXPECT_STREQ(App()->GetHiddenPropertyValue_string(269), documents + "/" + samples);
}

TEST_F(SettingsTest, PluginEditorSizesAndListsStartFromTheHostsDefaults)
{
    EXPECT_STREQ(App()->GetHiddenPropertyValue_string(8375),
                 "Garritan: ARIA Player|870|585;UVI: UVIWorkstation|721|650");
    // No plug-in is installed with the program.
    EXPECT_STREQ(App()->GetHiddenPropertyValue_string(1824), "");
    EXPECT_STREQ(App()->GetHiddenPropertyValue_string(8374), "");
}

TEST_F(SettingsTest, TempoMarksOfKinds1To8StartAtTheirTempos)
{
    const int tempos[] = {60, 70, 80, 90, 120, 110, 180, 210};
    for (unsigned kind = 1; kind <= 8; ++kind)
        EXPECT_EQ(App()->GetHiddenPropertyValue_int(1052 + kind), tempos[kind - 1]) << kind;
}

// The rows a restart test changes: the first of every type and start kind
// in each of the application's sets (every store write rewrites the
// settings file, so not all of them).
std::vector<std::pair<SettingRow, bool>> SampleRows()
{
    std::vector<std::pair<SettingRow, bool>> rows;
    for (const SetCase& set : SetCases()) {
        if (set.document)
            continue;
        std::set<std::pair<SettingType, bool>> taken;
        ForEachItem(set, [&](const SettingRow& row) {
            if (row.type != SettingType::Command && taken.insert({row.type, row.stored}).second)
                rows.emplace_back(row, set.hidden);
        });
    }
    return rows;
}

// Every change goes to the store under the identifier in lower-case
// hexadecimal at once; after a restart stored settings keep it and reset
// settings are back at their defaults.
TEST_F(SettingsTest, ChangesAreWrittenThroughAndStoredOnesSurviveARestart)
{
    const std::vector<std::pair<SettingRow, bool>> rows = SampleRows();
    // Every type of both sets, stored and reset.
    EXPECT_EQ(rows.size(), 5u + 7u);
    std::map<unsigned, std::string> changed;
    for (const auto& [row, hidden] : rows)
        changed[row.id] = Change(*App(), row, hidden);
    // Read behind the program's back, before any restart.
    const std::map<QString, QVariant> stored = StoredEntries();
    EXPECT_EQ(stored.size(), rows.size());
    for (const auto& [row, hidden] : rows) {
        SCOPED_TRACE(row.id);
        const auto entry = stored.find(Key(row.id));
        ASSERT_NE(entry, stored.end()) << "not written at once under " << Key(row.id).toStdString();
        if (row.type == SettingType::Int || row.type == SettingType::Bool) {
            EXPECT_EQ(std::to_string(entry->second.toInt()), changed[row.id]);
        }
    }
    // Command items keep nothing.
    EXPECT_FALSE(StoredEntry(217).isValid());

    Restart();
    for (const auto& [row, hidden] : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(ValueOf(*App(), row, hidden), row.stored ? changed[row.id] : DefaultOf(row));
    }
}

// Exactly these hidden settings start from their defaults at every start;
// every other setting of the application is read from the store.
TEST_F(SettingsTest, OnlyTheRecognitionPreferencesAreReset)
{
    const std::set<unsigned> reset = {513, 525, 8359, 515, 516, 517, 533, 547, 522, 520, 523, 524, 529};
    std::set<unsigned> found;
    for (const SetCase& set : SetCases()) {
        ForEachItem(set, [&](const SettingRow& row) {
            if (row.type == SettingType::Command)
                EXPECT_FALSE(row.stored) << row.id;
            else if (!set.document && !row.stored)
                found.insert(row.id);
        });
    }
    EXPECT_EQ(found, reset);
}

TEST_F(SettingsTest, EntryNamesAreTheIdentifiersInLowerCaseHexadecimal)
{
    const struct
    {
        unsigned id;
        const char* key;
    } cases[] = {{8240, "2030"}, {1552, "610"}, {8372, "20b4"}, {146, "92"}, {1537, "601"}, {49, "31"}};
    App()->SetPropertyValue_int(8240, 1);
    App()->SetPropertyValue_dword(1552, 0xABCDEF);
    App()->SetPropertyValue_int(8372, 3);
    App()->SetHiddenPropertyValue_int(146, 12);
    App()->SetHiddenPropertyValue_int(1537, 44);
    App()->SetPropertyValue_double(49, 5.25);
    std::set<QString> keys;
    for (const auto& [key, value] : StoredEntries())
        keys.insert(key);
    std::set<QString> expected;
    for (const auto& c : cases)
        expected.insert(QString::fromUtf8(c.key));
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(StoredEntry(49).toInt(), 525);  // a double is kept in hundredths
}

TEST_F(SettingsTest, AStoredValueIsReadAtTheNextStartAndAResetOneIsNot)
{
    StoreEntry(146, 41);   // stored: the start counter
    StoreEntry(513, 7);    // reset: a recognition preference
    StoreEntry(8240, 0);   // shared page, application side
    StoreEntry(1555, 0x112233);
    Restart();
    EXPECT_EQ(App()->GetHiddenPropertyValue_int(146), 41);
    EXPECT_EQ(App()->GetHiddenPropertyValue_int(513), 0);
    EXPECT_EQ(App()->GetPropertyValue_int(8240), 0);
    EXPECT_EQ(App()->GetPropertyValue_dword(1555), 0x112233u);
    // The reset value's entry stays as it was until the value changes.
    EXPECT_EQ(StoredEntry(513).toInt(), 7);
}

TEST_F(SettingsTest, TheCrashRecoveryCounterWrapsFrom9999To0)
{
    App()->SetHiddenPropertyValue_int(CAutoSave::kLastFileNumberSetting, 9999);
    {
        CAutoSave copy;
        EXPECT_EQ(copy.GetFileNumber(), 0);
    }
    EXPECT_EQ(App()->GetHiddenPropertyValue_int(CAutoSave::kLastFileNumberSetting), 0);
    EXPECT_EQ(StoredEntry(CAutoSave::kLastFileNumberSetting).toInt(), 0);
}

TEST_F(SettingsTest, DefaultDynamicVelocities)
{
    const struct
    {
        unsigned index;
        int velocity;
    } cases[] = {{0, 0}, {3, 40}, {8, 90}, {13, 30}, {15, 75}, {16, 85}, {255, 85}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetDefaultDynaVal(static_cast<unsigned char>(c.index)), c.velocity) << c.index;
        if (c.index < 16) {
            EXPECT_EQ(App()->GetPropertyValue_int(1031 + c.index), c.velocity) << c.index;
        }
    }
}

std::vector<unsigned> PageTitles(const CPropertiesManager* manager)
{
    std::vector<unsigned> titles;
    for (const auto& [ordinal, page] : manager->GetPages())
        titles.push_back(page->GetTitleID());
    return titles;
}

TEST_F(SettingsTest, BothDialogsListTheirPagesInDeclarationOrder)
{
    EXPECT_EQ(PageTitles(App()->GetPropertiesManager()),
              (std::vector<unsigned>{50002, 50028, 50000, 50001, 50005, 50020, 50004, 50037, 64778, 54008, 53002,
                                     53001, 54019}));
    CQuillatone4Doc document;
    EXPECT_EQ(PageTitles(document.GetPropertiesManager()),
              (std::vector<unsigned>{54005, 53002, 53001, 54019, 53017}));
    CString program;
    program.LoadStringA(54017);
    CString preferences;
    preferences.LoadStringA(54016);
    EXPECT_STREQ(App()->GetPropertiesManager()->GetDialogCaption(), program);
    EXPECT_STREQ(document.GetPropertiesManager()->GetDialogCaption(), preferences);
    // The hidden sets have no pages.
    EXPECT_TRUE(App()->GetHiddenPropertiesManager()->GetPages().empty());
    EXPECT_TRUE(document.GetHiddenPropertiesManager()->GetPages().empty());
}

// The controls a setting is edited with: kind and control identifier of each.
std::vector<std::pair<int, int>> Controls(const CPropertiesManager* manager, unsigned id)
{
    std::vector<std::pair<int, int>> controls;
    const CPropertyItem* item = manager->GetItem(id);
    if (item == nullptr)
        return controls;
    for (const auto& control : item->GetControls())
        controls.emplace_back(control->kind, control->controlId);
    return controls;
}

TEST_F(SettingsTest, SettingsAreBoundToTheirControls)
{
    const CPropertiesManager* set = App()->GetPropertiesManager();
    const int unbound = 0;  // a label
    const struct
    {
        unsigned id;
        std::vector<std::pair<int, int>> controls;
    } cases[] = {
        {83, {{kWndCheck, 83}}},
        {8240, {{kWndStatic, unbound}, {kWndCombo, 8240}}},
        {112, {{kWndRadio, 112}, {kWndRadio, 113}, {kWndRadio, 114}, {kWndRadio, 115}}},
        {116, {{kWndStatic, unbound}, {kWndEdit, 116}}},
        {1555, {{kWndStatic, unbound}, {kWndButton, 1555}, {kWndStatic, 1555 + 0x4000}}},
        {1290, {{kWndStatic, unbound}, {kWndButton, 1290}, {kWndStatic, 1290 + 0x4000}}},
        {49, {{kWndStatic, 49 + 0x4000}, {kWndStatic, unbound}, {kWndEdit, 49}}},
        {8371, {{kWndStatic, unbound}, {kWndSpinDouble, 8371}}},
        {1036, {{kWndSpinInt, 1036}}},
        {217, {{kWndButton, 217}}},
        {539, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Controls(set, c.id), c.controls) << c.id;

    const CPropertyItem* autosave = set->GetItem(116);
    ASSERT_NE(autosave, nullptr);
    const SWndDescr& edit = *autosave->GetControls().back();
    EXPECT_EQ(edit.wndType, 7);  // with spin buttons at 117
    EXPECT_EQ(edit.minimum, 1);
    EXPECT_EQ(edit.maximum, 100);

    const SWndDescr& partNames = *set->GetItem(8240)->GetControls().back();
    std::vector<std::string> entries;
    for (const CString& text : partNames.texts)
        entries.emplace_back(text);
    std::vector<std::string> expected;
    for (unsigned id : {53005u, 53006u, 53009u, 53026u, 53007u, 53008u}) {
        CString text;
        text.LoadStringA(id);
        expected.emplace_back(text);
    }
    EXPECT_EQ(entries, expected);

    CString channel;
    channel.Format(51006u, 7);
    EXPECT_STREQ(set->GetItem(1290)->GetControls().front()->texts.front(), channel);

    CQuillatone4Doc document;
    const SWndDescr& slider = *document.GetPropertiesManager()->GetItem(8324)->GetControls().back();
    EXPECT_EQ(slider.kind, kWndSlider);
    EXPECT_EQ(slider.minimum, 1);
    EXPECT_EQ(slider.maximum, 50);
}

TEST_F(SettingsTest, TheInstrumentDefaultsListTheBuiltInTemplates)
{
    std::list<CString> names{"kept"};
    CQuillatone4App::PreparePartTemplateList(names);
    ASSERT_GT(names.size(), 1u);
    EXPECT_STREQ(names.front(), "kept");  // appended, not replaced
    const SWndDescr& combo = *App()->GetPropertiesManager()->GetItem(1872)->GetControls().back();
    EXPECT_EQ(combo.texts.size(), names.size() - 1);
}

// A new document's shared pages start from what the application stored,
// its own settings from their defaults whatever the store holds.
TEST_F(SettingsTest, ANewDocumentTakesTheStoredSharedValuesOnly)
{
    CQuillatone4Doc before;
    App()->SetPropertyValue_int(8240, 1);              // "Names only"
    App()->SetPropertyValue_string(8213, "Arial");     // octave-line font
    StoreEntry(8256, "Courier");                       // text-symbol font: the document's own
    StoreEntry(8260, 50);
    StoreEntry(8297, 250);
    StoreEntry(8322, 1);                               // playback: the document's own
    StoreEntry(8299, 0);                               // the document's hidden setting
    CQuillatone4Doc after;
    EXPECT_EQ(after.GetPropertyValue_int(8240), 1);
    EXPECT_STREQ(after.GetPropertyValue_string(8213), "Arial");
    EXPECT_STREQ(after.GetPropertyValue_string(8256), "Times New Roman");
    EXPECT_EQ(after.GetPropertyValue_int(8260), 100);
    EXPECT_EQ(after.GetPropertyValue_int(8297), 100);
    EXPECT_FALSE(after.GetPropertyValue_bool(8322));
    EXPECT_EQ(after.GetHiddenPropertyValue_int(8299), 2);
    // A document already open keeps its value.
    EXPECT_EQ(before.GetPropertyValue_int(8240), 5);
}

TEST_F(SettingsTest, ADocumentNeverWritesTheStore)
{
    App()->SetPropertyValue_int(8240, 1);
    CQuillatone4Doc document;
    const std::map<QString, QVariant> stored = StoredEntries();
    for (const SetCase& set : SetCases()) {
        if (!set.document)
            continue;
        ForEachItem(set, [&](const SettingRow& row) { Change(document, row, set.hidden); });
    }
    EXPECT_EQ(document.GetPropertyValue_int(8240), 5 + 3);  // the default moved by three
    EXPECT_EQ(StoredEntries(), stored);
    EXPECT_EQ(App()->GetPropertyValue_int(8240), 1);
}

// The settings other code reads through the global owner are declared in
// the set and with the type that code reads them as.
TEST_F(SettingsTest, ReadersFindTheirSettingsWithTheirTypes)
{
    struct Case
    {
        unsigned id;
        bool hidden;
        int type;
    };
    std::vector<Case> cases = {
        {CArpeggioChunk::kSpreadSetting, true, kPropertyInt},
        {CAutoSave::kSaveRuleSetting, false, kPropertyInt},
        {CAutoSave::kMinutesSetting, false, kPropertyInt},
        {CAutoSave::kActionsSetting, false, kPropertyInt},
        {CAutoSave::kLastFileNumberSetting, true, kPropertyInt},
        {CMeasure::kSettingRecogJoin, true, kPropertyInt},
        {CSystemManager::kSettingMergeFromTop, true, kPropertyInt},
        {CSystemManager::kSettingPercussionOverTablature, true, kPropertyBool},
        {CMidiKaraokeView::kShowDashesSetting, false, kPropertyBool},
        {CMidiKaraokeView::kBallModeSetting, false, kPropertyInt},
        {CMidiKaraokeView::kBallFrequencySetting, false, kPropertyInt},
        {CMidiKaraokeView::kTextSizeSetting, false, kPropertyInt},
    };
    for (unsigned role = 0; role < 3; ++role) {
        cases.push_back({CTheme::kLightKaraokeProperty + role, false, kPropertyDword});
        cases.push_back({CTheme::kDarkKaraokeProperty + role, false, kPropertyDword});
    }
    for (const SpanningSettingRow& row : kSpanningSettings)
        cases.push_back({row.id, row.hidden, kPropertyInt});
    for (unsigned kind = 0; kind < 16; ++kind)
        cases.push_back({CDynaSymbolChunk::kFirstVolumeSetting + kind, false, kPropertyInt});
    for (const Case& c : cases) {
        const CPropertiesManager* set = SetOf(*App(), c.hidden);
        const CPropertyItem* item = set->GetItem(c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->GetType(), c.type) << c.id;
    }
}

// What one karaoke view's Options menu chose, the next view shows after the
// program starts again; the colour goes to the current theme's property only.
TEST_F(SettingsTest, TheKaraokeOptionsOfOneViewAreTheNextViewsAfterARestart)
{
    const CTheme* theme = CTheme::Get();
    const auto background = CTheme::KaraokeViewRole::Background;
    const unsigned ownColour = theme->GetPropertyIdForKaraokeRole(background);
    const unsigned otherColour =
        ownColour == CTheme::kLightKaraokeProperty ? CTheme::kDarkKaraokeProperty : CTheme::kLightKaraokeProperty;
    {
        CMidiKaraokeView fresh;
        EXPECT_FALSE(fresh.IsBallMode());
        EXPECT_FALSE(fresh.ShowsDashes());
        EXPECT_EQ(fresh.GetBallFrequency(), 1);
        EXPECT_EQ(fresh.GetBackgroundColor(), theme->GetDefaultKaraokeViewColor(background));
    }
    {
        CMidiKaraokeView view;
        view.OnOptionsTextsize(57394);       // largest
        view.OnOptionsBallfrequency(57401);  // sixteenths
        view.OnOptionsScrollMode(57404);     // ball
        view.OnShowDashesAndUnderlines();
        CMidiKaraokeView::SetKaraokeViewColor(background, 0x123456);
    }
    EXPECT_EQ(StoredEntry(CMidiKaraokeView::kTextSizeSetting).toInt(), 4);
    EXPECT_EQ(StoredEntry(CMidiKaraokeView::kBallFrequencySetting).toInt(), 2);
    EXPECT_EQ(StoredEntry(CMidiKaraokeView::kBallModeSetting).toInt(), 1);
    EXPECT_FALSE(StoredEntry(otherColour).isValid()) << "the other theme's colour is left alone";

    Restart();
    CMidiKaraokeView next;
    EXPECT_TRUE(next.IsBallMode());
    EXPECT_TRUE(next.ShowsDashes());
    EXPECT_EQ(next.GetBallFrequency(), 4);
    EXPECT_EQ(next.GetBackgroundColor(), 0x123456u);
    next.OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(next.GetFontSize(), 60);
}

TEST_F(SettingsTest, ANewArpeggioTakesTheStoredSpread)
{
    App()->SetHiddenPropertyValue_int(CArpeggioChunk::kSpreadSetting, 40);
    EXPECT_EQ(CArpeggioChunk(1).GetSpread(), 40);
}

} // namespace
} // namespace qn
