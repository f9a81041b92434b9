#include "MIDI/MidiDialogLists.h"

#include "MIDI/MidiModel.h"
#include "Mac/MacMFC/Controls/ComboBox.h"

namespace qn {

const char* const kMidiKeySignatureTexts[15] = {
    "7 flats", "6 flats",  "5 flats",  "4 flats",  "3 flats",  "2 flats",  "1 flat",  "No Key Signature",
    "1 sharp", "2 sharps", "3 sharps", "4 sharps", "5 sharps", "6 sharps", "7 sharps"};

void FillTimeSignatureLists(CComboBox& numerators, CComboBox& denominators, int numerator, int denominator,
                            int* numeratorIndex, int* denominatorIndex)
{
    numerators.ResetContent();
    int found = -1;
    for (unsigned int n = 1; n <= 32; ++n) {
        CString text;
        text.Format("%u", n);
        const int index = numerators.AddString(text.GetString());
        if (static_cast<int>(n) == numerator)
            found = index;
    }
    numerators.SetCurSel(found);
    if (numeratorIndex != nullptr)
        *numeratorIndex = found;
    denominators.ResetContent();
    found = -1;
    for (int d = 1; d <= 64; d *= 2) {
        CString text;
        text.Format("%d", d);
        const int index = denominators.AddString(text.GetString());
        if (d == denominator)
            found = index;
    }
    denominators.SetCurSel(found);
    if (denominatorIndex != nullptr)
        *denominatorIndex = found;
}

CString MidiTrackListName(const CMidiTrack* track)
{
    CString text;
    if (track == nullptr)
        return text;
    const CString name = track->GetName();
    if (name.IsEmpty())
        text.Format("%d", track->GetIndex());
    else
        text.Format("%d: %s", track->GetIndex(), name.GetString());
    return text;
}

} // namespace qn
