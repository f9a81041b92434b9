// The values the editing context's property commands hand to the symbol
// and staff dialogs and read back after OK.  Plain records: the dialogs
// (Source/Dialogs/) are built on them, the context fills them and its host
// runs the dialog.  End codes: 1 OK, 2 Cancel.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Score/Chunks/DrumSet.h"

#include <array>
#include <vector>

namespace qn {

// The configurable value dialog of slurs, crescendos, hairpins, dynamics,
// accelerandos and tempo words: two value rows (start, end) on sliders,
// an apply-to-all box, a set-as-default box and an option box.  The
// Default button copies the defaults into the values; Reset copies the
// factory values into the defaults and sets `resetPressed`.
//
// Symbol property dialogs (SymbolProperties/), forms over the value records of
// Score/Pagging/PropertyDialogValues.h that the editing context fills and applies: note and rest
// (Dialogs/SymbolProperties/StemPropDlg.h, a tab per marking, defaults in hidden properties 1064 to
// 1068), the range values of slurs, hairpins, dynamics, tempo changes and tempo marks
// (Dialogs/SymbolProperties/DynaChunkPropDlg.h), barline
// (Dialogs/SymbolProperties/BarlinePropertiesDlg.h), alternative ending
// (Dialogs/SymbolProperties/AltEndRepDlg.h), key and time signatures
// (Dialogs/SymbolProperties/KeySignaturePropertiesDlg.h,
// Dialogs/SymbolProperties/TimeSignaturePropertiesDlg.h: a text that is no signature keeps the dialog
// open with a message), the line-thickness box (Dialogs/SymbolProperties/LineThickBox.h, used by no
// dialog yet), arpeggio and trill (Dialogs/SymbolProperties/ArpeggioPropDlg.h,
// Dialogs/SymbolProperties/TrillPropDlg.h, defaults in hidden properties 1062 and 1030), tuplet
// (Dialogs/SymbolProperties/TupletPropertiesDlg.h) and the recognition dialog's part name
// (Dialogs/SymbolProperties/PartNameDlg.h); what their forms share is
// Dialogs/SymbolProperties/SymbolDialogForm.h.
struct DynaChunkPropValues
{
    CString title;
    CString startLabel;
    CString endLabel;
    CString applyToAllText;
    CString optionText{"None"};
    int startValue = 0;
    int endValue = 0;
    int sliderMinimum = 0;
    int sliderMaximum = 100;
    int defaultStart = 0;
    int defaultEnd = 0;
    int factoryStart = 0;
    int factoryEnd = 0;
    bool defaultOption = false;
    bool factoryOption = false;
    bool applyToAll = false;
    bool setAsDefault = false;
    bool option = false;
    bool resetPressed = false;
    bool hideStartRow = false;
    bool hideEndRow = false;
    bool hideOption = true;
    bool keepEndAboveStart = false;
    bool keepStartAboveEnd = false;
    bool percentSignsShown = false;
    bool textFieldShown = false;
    // The symbol's text (trimmed on OK).
    CString text;
};

// The trill's speed (only the low 6 bits are applied) and apply-to-all.
struct TrillPropValues
{
    int value = 0;
    int initialValue = 0;
    bool applyToAll = false;
};

// The arpeggio's duration property.
struct ArpeggioPropValues
{
    int value = 0;
    bool applyToAll = false;
    bool setAsDefault = false;
};

// The stem (or rest) dialog.  Pages 0 to 3: staccato (stem parameter 6),
// tenuto (7), fermata (4), accents (8); each byte holds the amount in bits
// 0 to 6 and the do-not-apply flag in bit 7 (tenuto and accents are shown
// as amount + 100).
struct StemPropValues
{
    static constexpr int kStaccato = 0;
    static constexpr int kTenuto = 1;
    static constexpr int kFermata = 2;
    static constexpr int kAccents = 3;
    static constexpr int kPages = 4;
    // Apply-to-all and set-as-default of a page (GetBoolValue's kinds).
    static constexpr int kApplyToAll = 1;
    static constexpr int kSetAsDefault = 2;

    bool isRest = false;
    // The notehead is edited (a note with a stem).
    bool editNotehead = false;
    int notehead = 0;
    bool wholeStaff = false;
    bool selection = false;
    int durationIndex = 0;
    int dots = 0;
    int halfBeamIndex = 0;
    bool halfBeamOffered = false;
    bool halfBeamEnabled = false;
    std::array<int, kPages> parameters{};
    // The symbol carries the page's marking.
    std::array<bool, kPages> carries{};
    std::array<bool, kPages> applyToAll{};
    std::array<bool, kPages> setAsDefault{};
    // The ornament accidental choices (0 none, 1 sharp, 2 flat, 3 natural)
    // above (turnAccidental) and below (mordentAccidental) the stem's
    // ornament, and whether the stem has a turn or a mordent.
    int turnAccidental = 0;
    int mordentAccidental = 0;
    bool hasTurn = false;
    bool hasMordent = false;
    // The ornament whose accidentals are offered, the first the stem
    // carries: 0 none, 1 mordent (above only), 2 inverted mordent (below
    // only), 3 turn (both).
    static constexpr int kNoOrnament = 0;
    static constexpr int kMordent = 1;
    static constexpr int kInvertedMordent = 2;
    static constexpr int kTurn = 3;
    int ornament = kNoOrnament;
    // The note is selected: "Apply to selected notes" starts ticked;
    // otherwise the box is disabled.
    bool noteSelected = false;
};

// Key signature: index 0..14 (7 no accidentals, below 7 flats) and the
// check box (the inverse of the signature's flag).
struct KeySignaturePropValues
{
    int index = 7;
    bool check = false;
};

struct TimeSignaturePropValues
{
    int numerator = 4;
    int denominator = 4;
    bool check = false;
};

struct TupletPropValues
{
    int first = 3;
    int second = 2;
    bool singleNumber = true;
    bool hidden = false;
    // 1: the following tuplets of the same numbers take the visibility.
    int subsequent = 0;
    // 1: every tuplet of the numbers takes the text.
    int allTuplets = 0;
};

struct BarlinePropValues
{
    // 0: locked to the time signature.
    int lockIndex = 0;
    bool lockEnabled = true;
    // Property 2 (0, 1 or 2).
    int property2Index = 0;
    bool hidden = false;
    bool split = false;
    bool splitEnabled = true;
    int leftRepeat = 0;
    // Property 3 minus 2.
    int property3Index = 0;
};

// The staff dialog.  Scope: 0 every staff, 1 this staff, 2 this staff from
// this line on, 3 this staff in this line.  Staff kinds of the type: 0
// melody, 1 percussion, 2 tablature.  Tablature kinds: 0 none, 1 the
// tablature-only form, 2 standard tuning, 4 custom tuning.
struct StaffPropValues
{
    bool hasLaidOutStaff = false;
    bool show = false;
    int measuresPerSystem = 4;
    CString name;
    CDrumSet drumSet;
    int lines = 5;
    int bottomPitch = 0x8000;
    int typeValue = 0;
    int kind = 0;
    int tablatureKind = 0;
    bool staffTypeChoice = false;
    int strings = 0;
    // The strings' MIDI pitches, last string first.
    std::vector<int> tuning;
    int scope = 1;
    bool visibilityChanged = false;
    bool lineDistanceChanged = false;
    bool measuresPerSystemChanged = false;
    bool drumSetChanged = false;
    bool typeChanged = false;
    bool tablatureOption = false;
};

// The drum-set dialog: the kit and the staff's line count.
struct DrumSetValues
{
    CDrumSet drumSet;
    int lines = 5;
};

} // namespace qn
