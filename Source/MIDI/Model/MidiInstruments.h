// The names of MIDI programs and drum keys, by name set: seven instrument
// sets (General MIDI, MT-32, Roland GS, Yamaha XG, numeric, the built-in
// sound font's presets, custom) and six drum sets numbered on from them (no
// drums, General MIDI, Roland GS, Yamaha XG, numeric, custom).  A key
// without a name shows its number form " - n - " (n = key + 1).
//
// The custom names live for the whole run.  At start they are read from the
// user's custom names file (hidden setting 147), or are the General MIDI
// names when there is none.  The file is text: "[InstrumentNames]" and
// "[DrumNames]" start their sections (lines before either belong to the
// instruments), every other line is "key=name" with a key 0 to 127; lines
// are trimmed, and anything else is skipped.
#pragma once

#include "Mac/MacMFC/Core/String.h"

namespace qn {

class CComboBox;

// The instrument name sets, as the voice table stores its set.
enum INSTR_IDENT : int
{
    kInstrGeneralMidi = 0,
    kInstrMT32 = 1,
    kInstrRolandGS = 2,
    kInstrYamahaXG = 3,
    kInstrNumeric = 4,
    kInstrSoundFont = 5,
    kInstrCustom = 6
};

// The drum name sets, numbered on from the instrument sets.
enum DRUM_IDENT : int
{
    kDrumNone = 7,
    kDrumGeneralMidi = 8,
    kDrumRolandGS = 9,
    kDrumYamahaXG = 10,
    kDrumNumeric = 11,
    kDrumCustom = 12
};

class CMidiInstruments
{
public:
    static constexpr int kKeys = 128;
    // The hidden setting that names the custom names file.
    static constexpr unsigned int kCustomNamesFileSetting = 147;

    // One name set: where its names come from in the string table.  A key k
    // has a string-table name when firstKey <= k < firstKey + names; its
    // text is string firstNameId + k - firstKey (no strings: firstNameId 0).
    struct InstrumentSet
    {
        int set;
        unsigned int nameId;
        unsigned int firstNameId;
        int firstKey;
        int names;
    };
    // The thirteen sets in the order of their identifiers, then an entry
    // with the identifier -1.
    static const InstrumentSet Instruments[];

    // The name of a set (instrument or drum identifier); "" for none.
    static CString GetInstrSetName(INSTR_IDENT set);
    static CString GetDrumSetName(DRUM_IDENT set);
    // The name of a key in a set: the custom name as it is (even empty) for
    // set 6, the sound font's preset name for set 5, the string-table name
    // for the others; an empty name, a key outside 0 to 127 or an unknown
    // set gives the number form (set 6 too when the key is outside).
    static CString GetInstrName(int key, INSTR_IDENT set);
    // The custom drum name as it is for set 12; GetInstrName otherwise.
    static CString GetDrumName(int key, DRUM_IDENT set);
    // " - n - " for n = key + 1.
    static CString NumberForm(int key);

    // The custom names become the General MIDI programs and drums.
    static void CreateDefaultCustom();
    // Reads a custom names file over the custom names (keys it does not
    // name keep theirs) and stores its path in setting 147; false, nothing
    // changed, when it cannot be read.
    static bool LoadInstrNames(const char* path);
    // The same from a file's bytes.
    static void ReadInstrNames(const char* bytes, long long size);
    // Writes the names of the two sets as a custom names file (replacing
    // the file only once it is whole) and stores its path in setting 147.
    static bool SaveInstrNames(INSTR_IDENT instrSet, DRUM_IDENT drumSet, const char* path);
    // At start: the file of setting 147, else the defaults.
    static void InitializeCustomInstrNames();
    // Keys outside 0 to 127 are ignored; null is an empty name.
    static void SetCustomInstrName(int key, const char* name);
    static void SetCustomDrumName(int key, const char* name);

    // Fills the combo box with the 128 keys, 127 first, each item's data its
    // key: drum names of the set, or the keys' note names; selects the
    // first item.
    static void CreatePitchCombo(CComboBox* combo, bool drumNames, DRUM_IDENT set);

private:
    static const InstrumentSet* FindSet(int set);
};

} // namespace qn
