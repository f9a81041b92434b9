// Undoable changes of the values a staff keeps besides its measures: its
// name and abbreviation, its instrument template, the instruments of its
// voices and its drum set.  Each keeps the staff's identifier path with the
// new and the old value; the inverse exchanges them.  Built with the value
// the staff already has, an atom is a snapshot: it changes nothing, and its
// inverse puts the value back on a staff that undo has re-created.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Score/Chunks/DrumSet.h"
#include "Score/Operations/ScoreAtomOperation.h"
#include "Score/Structure/StaffInstrument.h"

#include <cstdint>

namespace qn {

class CStaff;

class COpStaffNameAbbr : public CScoreAtomOperation
{
public:
    // The old name and abbreviation are the staff's own texts (empty when
    // the staff shows its template's).
    COpStaffNameAbbr(CStaff* staff, const CString& name, const CString& abbreviation);

    COperation* CreateInverted() override;
    bool Execute() override;
    static bool DoIt(CStaff* staff, const CString& name, const CString& abbreviation);

private:
    COpStaffNameAbbr() = default;

    CString m_strOldName;
    CString m_strOldAbbreviation;
    CString m_strNewName;
    CString m_strNewAbbreviation;
};

class COpStaffTemplate : public CScoreAtomOperation
{
public:
    COpStaffTemplate(CStaff* staff, int index);

    COperation* CreateInverted() override;
    // An index the staff refuses leaves it as it is; the atom still
    // succeeds.
    bool Execute() override;
    static bool DoIt(CStaff* staff, int index);

private:
    COpStaffTemplate() = default;

    int m_nNewIndex = 0;
    int m_nOldIndex = 0;
};

// The program of a voice's instrument (kNoProgram: the template's); or,
// built from a whole record, every value the staff's record keeps of its
// instrument (device, channel, lock, transposition, program, volume, pan, mute,
// solo), so that a deleted staff gets its instruments back whole.
class COpStaffVoiceInstr : public CScoreAtomOperation
{
public:
    COpStaffVoiceInstr(CStaff* staff, int voice, unsigned char program);
    COpStaffVoiceInstr(CStaff* staff, int voice, const CStaffInstrument& instrument);

    COperation* CreateInverted() override;
    // False for a voice outside 0 to 3.
    bool Execute() override;

private:
    COpStaffVoiceInstr() = default;

    int m_nVoice = 0;
    unsigned char m_nNewProgram = CStaffInstrument::kNoProgram;
    unsigned char m_nOldProgram = CStaffInstrument::kNoProgram;
    bool m_bWhole = false;
    CStaffInstrument m_newInstrument;
    CStaffInstrument m_oldInstrument;
};

class COpStaffDrumSet : public CScoreAtomOperation
{
public:
    // The old drum set is copied from the staff now.
    COpStaffDrumSet(CStaff* staff, const CDrumSet& drumSet);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    COpStaffDrumSet() = default;

    CDrumSet m_newDrumSet;
    CDrumSet m_oldDrumSet;
};

} // namespace qn
