// What several MIDI dialogs show the same way: the key signatures, the time
// signature's numerators and denominators, a track by its name, a time edit
// with its up and down arrows and the check of what is typed into it, the
// output devices in a box.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QScrollBar;
class QWidget;

namespace qn {

class CComboBox;
class CEdit;
class CMidiInstrumentManager;
class CMidiTrack;

// The key list's texts, index = key + 7 ("7 flats" .. "7 sharps").
extern const char* const kMidiKeySignatureTexts[15];
// Fills the numerator list with "1".."32" and the denominator list with the
// powers of two 1..64, selecting the entries equal to the signature (none
// when no entry is); the selected indexes are returned (-1 for none).
void FillTimeSignatureLists(CComboBox& numerators, CComboBox& denominators, int numerator, int denominator,
                            int* numeratorIndex = nullptr, int* denominatorIndex = nullptr);

// A track as the dialogs' lists show it: its number in its part, and its
// name after a colon when it has one ("2: Flute", "0").
CString MidiTrackListName(const CMidiTrack* track);

// An edit and a vertical scroll bar that shows only its arrows, side by side
// in a container of that name under `parent`.
QWidget* EditWithArrows(QWidget* parent, const char* container, QLineEdit*& edit, const char* editName,
                        QScrollBar*& bar, const char* barName);
// The text of a time edit changed: a text that `parse` reads as a time of 0
// or more becomes `time`; any other is taken back with the beep and
// selected.  The edit's undo history is forgotten either way.
void OnTimeEditChanged(CEdit& edit, const std::function<long(const CString&)>& parse, long& time);

// Fills the box with the manager's output devices: label style 0 the
// number, 1 a letter (device 1 is A), 2 the name; item data the device
// number.  With `allDevices` and two devices or more in the mask, an "All
// devices" entry (item data -1) comes first; with `listDisabled` the devices
// outside the mask are listed as disabled entries, else left out.  The first
// entry is selected.
void FillOutputDeviceCombo(CMidiInstrumentManager* manager, unsigned int mask, QComboBox* box, int labelStyle,
                           bool allDevices, bool listDisabled);
// Enables or disables one entry of a box whose model is a standard item model.
void SetEntryEnabled(QComboBox* box, int index, bool enabled);

} // namespace qn
