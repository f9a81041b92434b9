// The user's defaults of the property dialogs that live in the global
// properties, and the built-in defaults the dialogs' Reset restores.
// Readers answer the built-in value without a properties owner; writers do
// nothing without one.
#pragma once

namespace qn {

// Visible property 1031 + t: the default volume of a dynamic of type t
// (t below 16; 85 for any other type).
constexpr unsigned kFirstDynamicVolumeProperty = 1031;
int GetProfileDynaVal(unsigned char type);
void SetProfileDynaVal(unsigned char type, unsigned char volume);
// Hidden 1052 + t for the tempo words t = 1..8, hidden 1067 for "a tempo"
// (t = 9, 0: the score's default tempo); 120 for any other word.
int GetProfileTempoVal(unsigned char type);
// Writes those properties (t outside 1..9: nothing).
void SetProfileTempoVal(unsigned char type, unsigned short value);
// The built-in tempo of word t: t x 30 for 1..8, 0 for 9, else 120.
int GetDefaultTempoVal(unsigned char type);

// Other defaults, with their built-in values.
constexpr unsigned kAccelerandoStartProperty = 1047;  // hidden, 100
constexpr unsigned kAccelerandoEndProperty = 1048;    // hidden, 150
constexpr unsigned kDecelerandoStartProperty = 1049;  // hidden, 100
constexpr unsigned kDecelerandoEndProperty = 1050;    // hidden, 35
constexpr unsigned kRitenutoStartProperty = 1051;     // hidden, 100
constexpr unsigned kRitenutoEndProperty = 1052;       // hidden, 50
constexpr unsigned kArpeggioDurationProperty = 1062;  // hidden, 32
// The stem dialog's pages (staccato, tenuto, fermata, accents): hidden,
// bit 7 the do-not-apply flag.
constexpr unsigned kStaccatoProperty = 1068;  // 50
constexpr unsigned kTenutoProperty = 1064;    // 30
constexpr unsigned kFermataProperty = 1066;   // 50
constexpr unsigned kAccentProperty = 1065;    // 15

// Reads and writes of a global integer property (hidden or visible).
int GetIntSetting(unsigned id, bool hidden, int fallback);
void SetIntSetting(unsigned id, bool hidden, int value);

} // namespace qn
