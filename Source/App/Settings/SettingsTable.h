// The settings of the application and of score documents as data: one row
// per page, group, setting or component declaration, in declaration order.
// DeclareSettings walks a table and declares it on an owner; the tables are
// also what the tests check the declared sets against.
#pragma once

#include <cstddef>

namespace qn {

class CString;
class IPropertiesOwner;

enum class SettingRowKind : unsigned char
{
    Page,   // id: the page title's string identifier
    Group,  // id: the group title's string identifier, or 0 with a literal text
    Item,   // a setting
    Hook    // a component declares its own settings on the owner
};

enum class SettingType : unsigned char { Bool, Int, Dword, Double, String, Binary, Command };

// The control that edits a setting on its page.
enum class SettingControl : unsigned char
{
    None,
    Check,          // check box labelled `label`
    Combo,          // combo box of `entries` (string ids) or `texts`, labelled `label`
    Radios,         // one radio button per entry of `entries`
    EditSpin,       // edit box with spin buttons, `minimum` to `maximum`
    Edit,           // plain edit box, labelled `label`
    Spin,           // spin box, `minimum` to `maximum` (a double setting: `realMinimum` to `realMaximum`)
    Slider,         // slider `minimum` to `maximum`, its value label shown with `format`
    Colour,         // label, "Change" button and swatch
    ChannelColour,  // as Colour, labelled "Channel %2u" with the channel (id - 1283)
    Button,         // command button labelled `label`
    FontCombo,      // combo box of the installed font families
    TemplateCombo,  // combo box of the built-in instrument templates
    MeasuredLength  // the zoom calibration: a measuring line, its text and a plain edit box
};

// Defaults that are not literal: folders of this user, components' texts.
enum class SettingTextDefault : unsigned char
{
    Literal,
    DocumentsFolder,    // the user's documents folder
    SampleFilesFolder,  // the documents folder with the sample-files folder (string 63539) appended
    PluginLibrary,      // the audio-plug-in host's default library (its first text)
    PluginChain,        // the audio-plug-in host's default chain (its second text)
    PluginViewSizes     // the editor sizes of the two plug-ins we know
};

struct SettingRow
{
    SettingRowKind kind = SettingRowKind::Item;
    unsigned id = 0;
    SettingType type = SettingType::Int;
    bool stored = true;                   // read from the settings store at declaration
    long long number = 0;                 // default of a bool, int or dword
    double real = 0.0;                    // default of a double
    const char* text = nullptr;           // default of a string; a group's literal title
    SettingTextDefault textDefault = SettingTextDefault::Literal;
    bool emptyMeansDefault = false;       // a string: an empty stored text gives the default
    SettingControl control = SettingControl::None;
    unsigned label = 0;                   // the control's label (string id)
    const char* labelText = nullptr;      // a literal label where the string table has none
    const unsigned* entries = nullptr;    // combo entries or radio buttons (string ids)
    const char* const* texts = nullptr;   // combo entries without string rows
    std::size_t entryCount = 0;
    int minimum = 0;
    int maximum = 0;
    double realMinimum = 0.0;
    double realMaximum = 0.0;
    const char* format = nullptr;         // a slider's value label
    unsigned command = 0;                 // a command item's command
    void (*hook)(IPropertiesOwner*) = nullptr;
};

// A table: rows in declaration order.
struct SettingTable
{
    const SettingRow* rows;
    std::size_t count;
    const SettingRow* begin() const { return rows; }
    const SettingRow* end() const { return rows + count; }
};

// The application's visible set, before the shared pages (the Dynamics
// page's velocities are a hook that reads the dynamic marks' table).
SettingTable ApplicationSettingsTable();
// The application's hidden set, with the components' hooks in place.
SettingTable ApplicationHiddenSettingsTable();
// The pages Systems, Score symbols and Page numbers.
SettingTable SharedSettingsTable();
// The document's page Text symbols, its page Playback and its hidden set.
SettingTable DocumentTextSymbolsTable();
SettingTable DocumentPlaybackTable();
SettingTable DocumentHiddenSettingsTable();

// Starts the owner's visible set (discarding the one before) with the
// dialog caption of the string identifier.
void StartVisibleSettings(IPropertiesOwner* owner, bool persistent, unsigned captionId);
// Declares the rows on the owner, into the set initialised last.
void DeclareSettings(IPropertiesOwner* owner, const SettingTable& table);
// The default of a string row.
CString SettingTextDefaultOf(const SettingRow& row);

} // namespace qn
