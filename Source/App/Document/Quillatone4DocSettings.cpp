// The document's settings: the pages of "Document Preferences" and its
// hidden set.  None is persistent: a document's values live in its score
// file.  The shared pages start from the values stored for the application;
// the others from their defaults.
#include "App/Settings/CommonProperties.h"
#include "Quillatone4Doc.h"
#include "App/Settings/SettingsRows.h"
#include "Score/Structure/Score.h"

namespace qn {

namespace {

using namespace rows;

constexpr unsigned kCaption = 54016;  // "Document Preferences"
constexpr bool kOwn = false;          // not read from the settings store
constexpr int kSizeMinimum = 10;
constexpr int kSizeMaximum = 300;

// One row of the text-symbol grid: font name, bold, italic, underline and
// size, at five consecutive identifiers.
#define QN_TEXT_SYMBOL_ROW(first, label, face, bold, italic, underline)                                          \
    FontCombo(first, face, label, kOwn), Check(first + 1, bold, 0, kOwn), Check(first + 2, italic, 0, kOwn),     \
        Check(first + 3, underline, 0, kOwn), EditSpin(first + 4, 100, 0, kSizeMinimum, kSizeMaximum, kOwn)

constexpr SettingRow kTextSymbols[] = {
    Page(54005),
    Group(54005),
    QN_TEXT_SYMBOL_ROW(8256, 54006, "Times New Roman", true, true, false),   // multimeasure rests
    QN_TEXT_SYMBOL_ROW(8262, 54007, "Times New Roman", true, true, false),   // tuplets
    QN_TEXT_SYMBOL_ROW(8268, 54008, "Times New Roman", true, true, false),   // dynamics
    QN_TEXT_SYMBOL_ROW(8274, 54009, "Times New Roman", true, true, false),   // coda markings
    QN_TEXT_SYMBOL_ROW(8280, 54010, "Times New Roman", true, true, false),   // tempo
    QN_TEXT_SYMBOL_ROW(8286, 54018, "Times New Roman", false, true, false),  // expression
    QN_TEXT_SYMBOL_ROW(8293, 53010, "Arial", false, false, false),           // measure numbers
    Command(8292, 46033, 33212),                                             // "Text styles"
};

#undef QN_TEXT_SYMBOL_ROW

constexpr unsigned kTimeSignatureLock[] = {61605, 61606};

constexpr SettingRow kPlayback[] = {
    Page(53017),
    Group(61607),
    Combo(8321, 0, 61604, kTimeSignatureLock, kOwn),
    Group(61610),
    Check(8322, false, 61611, kOwn),
    Group(61612),
    Check(8323, false, 61613, kOwn),
    Slider(8324, 5, 61614, 1, 50, "%d%%", kOwn),
    Slider(8326, 15, 61615, 1, 50, "%d%%", kOwn),
    CheckText(8388, false, "Apply all dynamics to Active Staffline only", kOwn),
};

constexpr SettingRow kDocumentHidden[] = {
    Int(8299, 2, kOwn),  // the measure-number appearance while the numbers are switched off
    Bool(CScore::kMidiDividesOnBeatsSetting, false, kOwn),  // MIDI-view rewrites divide at beats
};

} // namespace

SettingTable DocumentTextSymbolsTable()
{
    return Table(kTextSymbols);
}

SettingTable DocumentPlaybackTable()
{
    return Table(kPlayback);
}

SettingTable DocumentHiddenSettingsTable()
{
    return Table(kDocumentHidden);
}

void CQuillatone4Doc::InitializeProperties()
{
    StartVisibleSettings(this, false, kCaption);
    DeclareSettings(this, DocumentTextSymbolsTable());
    CommonProperties(this);
    DeclareSettings(this, DocumentPlaybackTable());
}

void CQuillatone4Doc::InitializeHiddenProperties()
{
    IPropertiesOwner::InitializeHiddenProperties(false);
    DeclareSettings(this, DocumentHiddenSettingsTable());
}

} // namespace qn
