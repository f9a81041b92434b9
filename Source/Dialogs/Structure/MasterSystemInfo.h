// A detached working copy of the staves of one part (its master system: the
// full, ordered list of its staves without the ossia staves) or of the
// staves one laid-out system shows.  The System Manager reads such lists,
// lets the user edit their entries and writes them back through the score
// operator when the user applies; editing an entry never changes the score.
//
// The master index of an entry is its staff's number among the non-ossia
// staves of its part.  Entries stay in ascending master index, one per
// staff.  In a list read from a part, entry i has master index i; in a list
// read from a system the positions follow the system and may skip indexes.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <vector>

namespace qn {

class CENFStaff;
class CENFSystem;
class CPart;
class CStaff;
class CVoices;

// Score structure (Structure/): the working copies of a part's staves that the System Manager edits
// (Dialogs/Structure/MasterSystemInfo.h: qn::CMasterSystemInfo, the part's staves without ossia
// staves, or those a laid- out system shows, read, marked and edited without touching the score) and
// the bracketing dialog (Dialogs/Structure/BracketDlg.h: qn::CBracketDlg "Bracketing Options", set and
// clear of brace, grand-staff and barline groups over the selected rows, or over every row without a
// window, the group check and repair qn::Bracket_VerifyBrackets, the barline rebuilds, rows drawn by
// qn::CBracketDrawer; Edit > Bracketing > Bracketing Options writes its record back as one step). The
// System Manager, the Re-link parts dialog and the Spacing dialog step through the score, so they live
// with the.
class CMasterSystemInfoStaff
{
public:
    static constexpr int kVoices = 4;

    // An entry read from the part: not visible, ossia as the staff is.
    explicit CMasterSystemInfoStaff(CStaff* staff);
    // An entry read through a laid-out staff: visible, not ossia.
    explicit CMasterSystemInfoStaff(CENFStaff* layoutStaff);

    // Takes the staff and reads again its name, abbreviation, template
    // index and the four voices' programs (low 8 bits); the visible and
    // ossia flags and the layout staff stay.
    void SetStaff(CStaff* staff);
    // The laid-out staff through which the system shows it; visible.
    void SetENFStaff(CENFStaff* layoutStaff);

    // -1 for an ossia staff or without a staff.
    int GetMasterIndex() const;
    CPart* GetPart() const;
    CStaff* GetStaff() const { return m_pStaff; }

    CStaff* m_pStaff = nullptr;         // not owned
    CENFStaff* m_pENFStaff = nullptr;   // not owned
    CString m_strName;
    CString m_strAbbr;
    int m_nTemplate = 0;
    int m_anInstr[kVoices] = {0, 0, 0, 0};
    bool m_bVisible = false;
    bool m_bOssia = false;
};

class CMasterSystemInfo
{
public:
    // The longest name and short name an instrument template gives.
    static constexpr int kTemplateNameLength = 26;
    static constexpr int kTemplateShortNameLength = 12;

    CMasterSystemInfo() = default;

    // One entry per non-ossia staff of the part, in order, none visible.
    void GetFromPart(CPart* part);
    // One visible entry per non-ossia laid-out staff of the line; the part
    // becomes the first entry's (none without one).
    void GetFromSystem(CENFSystem* line);
    // Every staff of the part of `system` (a list read from a line), those
    // the line shows marked visible with their laid-out staves.
    void GetFromCurrSystem(const CMasterSystemInfo* system);
    // The position of the entry of master index m, added (not visible) at
    // its ordered place when missing; -1 when the part has no such staff.
    int InsertStaveFromMaster(int masterIndex);

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    bool IsValidIndex(int i) const { return i >= 0 && i < GetCount(); }
    CStaff* GetStaff(int i) const;
    bool HasVisibleMeasures(int i) const;
    void HideStaff(int i);
    void ShowStaff(int i);
    bool IsStaffVisible(int i) const;
    int GetVoiceInstrIdxMaster(int i, int voice) const;
    void SetVoiceInstrIdxMaster(int i, int voice, int program);
    void SetPartAbbr(int i, const CString& abbreviation);
    // The abbreviation comes first.
    void SetPartAbbrName(int i, const CString& abbreviation, const CString& name);
    // Entry i takes template `voice` of the table: its name and short name
    // as abbreviation, the template index, its program for all four voices.
    void SetDataFromVoices(int i, int voice, const CVoices* voices);
    // Name, abbreviation, template index and programs of entry `from` into
    // entry `to`; staff, layout staff, visible and ossia of `to` stay.
    void CopyData(int to, int from);
    // The part has more than one staff, ossia staves counted.
    bool CanRemove() const;

    std::vector<CMasterSystemInfoStaff> m_entries;
    CPart* m_pPart = nullptr;  // not owned
};

} // namespace qn
