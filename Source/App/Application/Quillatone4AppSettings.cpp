// The application's visible settings: the pages of "Program Preferences".
#include "App/Settings/CommonProperties.h"
#include "App/MidiViews/MidiKaraokeView.h"
#include "Quillatone4App.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Settings/Voices.h"
#include "App/Settings/SettingsRows.h"
#include "UIResources/Theme.h"

#include <algorithm>

namespace qn {

namespace {

using namespace rows;

constexpr unsigned kCaption = 54017;  // "Program Preferences"
constexpr int kDynamicMarks = 16;
constexpr int kVelocityMinimum = 10;
constexpr int kVelocityMaximum = 200;

// The velocities of the dynamic marks by kind, from the marks' own table.
// The kinds without a volume of their own (hidden, cresc, decresc) hold 0,
// which their range keeps: their rows never show, and a confirm of the
// dialog must not raise them to the smallest volume.
void DeclareDynamicVelocities(IPropertiesOwner* owner)
{
    for (int kind = 0; kind < kDynamicMarks; ++kind) {
        const int volume = GetDefaultDynaVal(static_cast<unsigned char>(kind));
        owner->CreateItem_int(CDynaSymbolChunk::kFirstVolumeSetting + static_cast<unsigned>(kind), true, volume);
        owner->ItemSpin(CRect(0, 0, 0, 0), 1, std::min(volume, kVelocityMinimum), kVelocityMaximum);
    }
}

constexpr const char* kViewModes[] = {"Horizontal", "Vertical", "Facing", "Long View"};
constexpr const char* kViewPanes[] = {"View TIFF and ENF", "View TIFF only", "View ENF only"};
constexpr unsigned kPageTypes[] = {46008, 46007, 46009};
constexpr unsigned kOrientations[] = {46005, 46006};
constexpr unsigned kUnits[] = {52000, 52001};
constexpr unsigned kSaveRules[] = {50022, 50022, 50025, 50026};
constexpr unsigned kPrevNextAnswers[] = {52020, 52021, 52022};
constexpr unsigned kMidiWriting[] = {50010, 50011};
constexpr const char* kChannelModes[] = {"Mono", "Stereo", "Joint Stereo"};
constexpr const char* kBitrates[] = {"192 kbit/s (Common, high quality)", "224 kbit/s (High quality)",
                                 "256 kbit/s (Highest)"};
constexpr const char* kQualities[] = {"OK quality, really fast", "Good quality, fast",
                                  "Near-best quality, not too slow"};

constexpr SettingRow kApplicationSettings[] = {
    Page(50002),  // User Interface
    Group(53017),
    Check(83, false, 64219),
    CheckText(8366, false, "Do not open floating Mini Console after new file is created"),
    Group(52029),
    ComboTexts(8372, 1, "View mode", kViewModes),
    ComboTexts(8373, 0, "View pane", kViewPanes),
    Check(65, false, 52030),
    Check(66, false, 52032),
    Check(73, true, 22503),
    CheckText(8377, false, "Suppress auto-open of Symbol Selector"),
    Group(52035),
    Check(67, true, 52036),
    Group(54050),
    Check(8249, true, 54052),
    Check(8250, true, 54051),
    Check(530, true, 54067),

    Page(50028),  // Page Type & Printing
    Group(50029),
    Combo(50, 0, 52040, kPageTypes),
    Combo(51, 0, 52041, kOrientations),

    Page(50000),  // Units & zoom
    Group(51000),
    Combo(48, 0, 52002, kUnits),
    Group(51001),
    MeasuredLength(49, 4.3),

    Page(50001),  // Color settings
    Group(51002),
    Colour(1552, 0x000000, 52005),
    Colour(1553, 0xCCFFFF, 52006),
    Colour(1554, 0x000000, 52007),
    Colour(1555, 0x0000CC, 52008),
    Colour(1556, 0x00CC00, 52009),
    Colour(1557, 0xCC0000, 52010),
    Colour(1558, 0x999999, 52011),
    Colour(1569, 0x86C888, 52033),
    Colour(1570, 0xA44142, 64224),
    Colour(1559, 0x999999, 52012),
    Colour(1560, 0x9999FF, 52013),
    Colour(1562, 0x99FF99, 52014),
    Colour(1563, 0xFF9999, 52015),
    Colour(1564, 0x6DA4F4, 52016),
    Colour(1568, 0xF9EDD7, 52031),
    Colour(1565, 0x1FCD63, 52017),
    Colour(1567, 0xFF008E, 52027),
    Colour(1566, 0xFFFFFF, 52018),
    Colour(1561, 0xC0FFFF, 52028),
    Group(52042),
    Check(1539, false, 52043),

    Page(50005),  // Midi
    Group(12001),
    TemplateCombo(1872, 9),
    TemplateCombo(1873, 0),
    TemplateCombo(1874, 1),
    TemplateCombo(1875, 24),
    TemplateCombo(1876, 0),
    TemplateCombo(1877, 1),
    TemplateCombo(1878, 66),
    TemplateCombo(1879, 67),
    TemplateCombo(1880, 0),
    TemplateCombo(1881, 1),
    Group(51005),
    ChannelColour(1284, 0x000000),
    ChannelColour(1285, 0x0000FF),
    ChannelColour(1286, 0x00FF00),
    ChannelColour(1287, 0xFF0000),
    ChannelColour(1288, 0xFFFF00),
    ChannelColour(1289, 0xFF00FF),
    ChannelColour(1290, 0x00FFFF),
    ChannelColour(1291, 0x0080FF),
    ChannelColour(1292, 0x808080),
    ChannelColour(1293, 0x000080),
    ChannelColour(1294, 0x008000),
    ChannelColour(1295, 0x800000),
    ChannelColour(1296, 0x808000),
    ChannelColour(1297, 0x800080),
    ChannelColour(1298, 0x008080),
    ChannelColour(1299, 0xC0C0C0),
    // The karaoke view's options and its colours in each theme, which its
    // Options menu sets; no page shows them.
    Bool(CMidiKaraokeView::kShowDashesSetting, false),
    Int(CMidiKaraokeView::kBallModeSetting, 0),        // lyrics mode
    Int(CMidiKaraokeView::kBallFrequencySetting, 0),   // quarters
    Int(CMidiKaraokeView::kTextSizeSetting, 2),        // medium, 40 pixels
    Dword(CTheme::kLightKaraokeProperty + 0, CTheme::kLightKaraokeColors[0]),
    Dword(CTheme::kLightKaraokeProperty + 1, CTheme::kLightKaraokeColors[1]),
    Dword(CTheme::kLightKaraokeProperty + 2, CTheme::kLightKaraokeColors[2]),
    Dword(CTheme::kDarkKaraokeProperty + 0, CTheme::kDarkKaraokeColors[0]),
    Dword(CTheme::kDarkKaraokeProperty + 1, CTheme::kDarkKaraokeColors[1]),
    Dword(CTheme::kDarkKaraokeProperty + 2, CTheme::kDarkKaraokeColors[2]),

    Page(50020),  // Autosave
    Group(50021),
    Radios(112, 0, kSaveRules),
    EditSpin(116, 5, 50023, 1, 100),
    EditSpin(118, 30, 50024, 1, 100),

    Page(50004),  // Notifications
    Group(51004),
    Combo(769, 0, 52023, kPrevNextAnswers),
    Check(770, true, 52024),
    Bool(539, true),
    Group(50003),
    Check(80, true, 52025),
    Check(1061, true, 52026),
    Check(1063, true, 50006),
    Group(50007),
    Combo(1442, 1, 50008, kMidiWriting),
    Check(1443, true, 50009),
    Group(50027),
    Check(81, true, 52034),

    Page(50037),  // Scanning
    Group(50037),
    Command(217, 50068, 32868),

    // The MP3 page has no group of its own.
    Page(64778),
    ComboTexts(8368, 2, "Channeling", kChannelModes),
    ComboTexts(8369, 1, "Bitrate", kBitrates),
    ComboTexts(8370, 1, "Quality", kQualities),
    RealSpin(8371, 0.4, 61461, 0.0, 10.0),

    Page(54008),  // Dynamics
    Hook(DeclareDynamicVelocities),
    Spin(1028, 70, 0, kVelocityMinimum, kVelocityMaximum),
    Spin(1029, 130, 0, kVelocityMinimum, kVelocityMaximum),
    Spin(1023, 70, 0, kVelocityMinimum, kVelocityMaximum),
    Spin(1024, 130, 0, kVelocityMinimum, kVelocityMaximum),
};

} // namespace

SettingTable ApplicationSettingsTable()
{
    return Table(kApplicationSettings);
}

void CQuillatone4App::InitializeProperties()
{
    StartVisibleSettings(this, true, kCaption);
    DeclareSettings(this, ApplicationSettingsTable());
    CommonProperties(this);
}

void CQuillatone4App::PreparePartTemplateList(std::list<CString>& names)
{
    CVoices templates;
    if (!templates.LoadTemplate())
        return;
    for (int i = 0; i < templates.m_nCount; ++i)
        names.emplace_back(templates.m_aVoices[static_cast<std::size_t>(i)].szName);
}

} // namespace qn
