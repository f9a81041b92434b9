// The application's hidden settings: what the program remembers for the
// user without a preference page.  Stored ones are read from the settings
// store at start-up; reset ones start from their defaults at every start
// (their changes are still written to the store).
#include "MIDI/Audio/FluidSynthManagers.h"
#include "Quillatone4App.h"
#include "Score/Editor/EMFPalettes.h"
#include "App/Settings/SettingsRows.h"

namespace qn {

namespace {

using namespace rows;

constexpr bool kReset = false;

// The synthesizer settings of the four sound-font devices.
void DeclareSynthesizerSettings(IPropertiesOwner* owner)
{
    for (unsigned id : {8364u, 8380u, 8382u, 8384u})
        CFluidSynthSettingsManager::InitializeHiddenProperties(owner, id);
}

constexpr SettingRow kHiddenSettings[] = {
    Int(146, 0),  // program starts
    String(147, ""),
    Dword(160, 1),
    Int(177, 0),
    Bool(96, true),
    Int(224, 0),  // the new-score dialog
    Int(225, 2),
    Int(226, 3),
    Int(230, 4),
    Int(227, 317),
    Int(228, 400),
    Int(229, 50),
    Int(193, 0),
    Int(194, 1),  // the image editor
    Int(195, 1),
    Dword(197, 0),
    Dword(196, 0xCC0020),
    Dword(208, 406),  // scanning
    String(8344, ""),
    String(8389, ""),
    String(8390, ""),
    Int(209, 300),
    Int(210, -25),
    Bool(215, true),
    Int(216, 8),
    Int(513, 0, kReset),  // recognition
    Int(525, 1, kReset),
    Int(8359, 0, kReset),
    Bool(515, false, kReset),
    Bool(516, false, kReset),
    Bool(544, false),
    Bool(545, true),
    Bool(8367, true),
    Bool(82, true),
    Bool(517, true, kReset),
    Bool(533, true, kReset),
    Bool(547, false, kReset),
    Bool(522, false, kReset),
    Bool(520, false, kReset),
    Bool(523, false, kReset),
    Int(524, 0, kReset),
    Bool(529, false, kReset),
    Int(1027, 25),  // symbol defaults
    Int(1047, 100),
    Int(1048, 150),
    Int(1049, 100),
    Int(1050, 35),
    Int(1030, 8),
    Int(1051, 100),
    Int(1052, 50),
    Int(1053, 60),  // tempo marks of kinds 1 to 8
    Int(1054, 70),
    Int(1055, 80),
    Int(1056, 90),
    Int(1057, 120),
    Int(1058, 110),
    Int(1059, 180),
    Int(1060, 210),
    Int(1067, 0),
    Int(1062, 32),
    Int(1068, 50),
    Int(1064, 30),
    Int(1065, 15),
    Int(1066, 50),
    Int(1280, 100),  // MIDI console and views
    Int(1281, 100),
    Int(1282, 0),
    Int(1283, 1),
    Bool(1429, true),  // MIDI recording and metronome
    Bool(1430, false),
    Bool(1431, true),
    Bool(1432, true),
    Bool(1433, true),
    Int(1434, 42),
    Int(1435, 42),
    Int(1436, 120),
    Int(1437, 90),
    Int(1438, 0),
    Int(1439, 9),
    Bool(1440, false),
    Int(1441, 2),
    Bool(1444, false),
    Int(784, 6),  // the page-type store
    Int(785, 1),
    Int(786, 2),
    Int(787, 0),
    Int(788, 0),
    Int(789, 0),
    Int(1536, 0),
    Int(1537, 0),  // crash-recovery file counter
    String(265, ""),
    ComputedString(266, SettingTextDefault::DocumentsFolder),
    ComputedString(267, SettingTextDefault::DocumentsFolder),
    ComputedString(268, SettingTextDefault::DocumentsFolder),
    ComputedString(269, SettingTextDefault::SampleFilesFolder),
    Bool(1809, true),
    Bool(8345, true),
    Binary(8346),  // main window geometry
    Bool(8347, true),
    Bool(8348, true),
    Hook(&CEMFPalettes::InitializeHiddenProperties),
    Bool(8350, false),
    Int(8376, 0),
    Bool(8360, true),
    Binary(8361),  // mini console geometry
    Bool(8362, false),
    Hook(&CFluidSynthSoundfontsManager::InitializeHiddenProperties),
    Hook(DeclareSynthesizerSettings),
    Bool(8365, true),
    Binary(8378),
    ComputedString(1824, SettingTextDefault::PluginChain, true),
    ComputedString(8374, SettingTextDefault::PluginLibrary, true),
    ComputedString(8375, SettingTextDefault::PluginViewSizes),
    Bool(1825, false),
};

} // namespace

SettingTable ApplicationHiddenSettingsTable()
{
    return Table(kHiddenSettings);
}

void CQuillatone4App::InitializeHiddenProperties()
{
    IPropertiesOwner::InitializeHiddenProperties(true);
    DeclareSettings(this, ApplicationHiddenSettingsTable());
}

} // namespace qn
