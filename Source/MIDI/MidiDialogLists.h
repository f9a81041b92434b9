// What several MIDI dialogs list the same way: the key signatures, the time
// signature's numerators and denominators, and a track by its name.
#pragma once

#include "Mac/MacMFC/Core/String.h"

namespace qn {

class CComboBox;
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

} // namespace qn
