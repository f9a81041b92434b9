// Undoable changes of a score's structure and of the values kept on parts
// and on the score itself.
//
// The part insertion and deletion keep the identifiers of the part and of
// the skeleton a part is reduced to before it is deleted (first staff,
// first system, its measure, its begin and end barlines) in the levels 0 to
// 5 of the identifier path, so that undo re-creates the part with the same
// identifiers at the same position.  The score-level atoms keep the score
// itself and read its current value when they are built, also when they
// build their inverse.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Operations/ScoreAtomOperation.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <cstdint>

namespace qn {

// Inserts a part skeleton with the given identifiers at the position.
class COpPartIns : public CScoreAtomOperation
{
public:
    COpPartIns(int position, uint32_t partId, uint32_t staffId, uint32_t systemId, uint32_t measureId,
               uint32_t beginBarlineId, uint32_t endBarlineId);

    COperation* CreateInverted() override;
    // False for a position past the end of the score's parts.
    bool Execute() override;
    static CPart* DoIt(CScore* score, int position, uint32_t partId, uint32_t staffId, uint32_t systemId,
                       uint32_t measureId, uint32_t beginBarlineId, uint32_t endBarlineId);

    int GetPosition() const { return m_nPosition; }

private:
    int m_nPosition;
};

// Removes the part at the position.
class COpPartDel : public CScoreAtomOperation
{
public:
    COpPartDel(int position, uint32_t partId, uint32_t staffId, uint32_t systemId, uint32_t measureId,
               uint32_t beginBarlineId, uint32_t endBarlineId);

    COperation* CreateInverted() override;
    // False for a position outside the score's parts, or when the part
    // there is not the one this atom names.
    bool Execute() override;

    int GetPosition() const { return m_nPosition; }

private:
    int m_nPosition;
};

class COpPartName : public CScoreAtomOperation
{
public:
    COpPartName(CPart* part, const CString& name);

    COperation* CreateInverted() override;
    bool Execute() override;
    static void DoIt(CPart* part, const CString& name);

private:
    COpPartName() = default;

    CString m_strNewName;
    CString m_strOldName;
};

class COpPartParam : public CScoreAtomOperation
{
public:
    COpPartParam(CPart* part, CPart::part_param param, int value);

    COperation* CreateInverted() override;
    bool Execute() override;
    static void DoIt(CPart* part, CPart::part_param param, int value);

private:
    COpPartParam() = default;

    int m_nOldValue = 0;
    int m_nNewValue = 0;
    CPart::part_param m_nParam = CPart::kHeaderFlag0;
};

class COpPartPageTemplates : public CScoreAtomOperation
{
public:
    COpPartPageTemplates(CPart* part, const CPageInfoManager& templates);

    COperation* CreateInverted() override;
    bool Execute() override;
    static void DoIt(CPart* part, const CPageInfoManager& templates);

private:
    COpPartPageTemplates() = default;

    CPageInfoManager m_oldTemplates;
    CPageInfoManager m_newTemplates;
};

class COpScoreDefaultTempo : public CScoreAtomOperation
{
public:
    // The old tempo is read from the score now.
    COpScoreDefaultTempo(CScore* score, ENF_DURATION noteValue, int dots, int value);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    ENF_DURATION m_nNewNoteValue;
    int m_nNewDots;
    int m_nNewValue;
    CScore* m_pTargetScore;  // not owned
    ENF_DURATION m_nOldNoteValue = kQuarter;
    int m_nOldDots = 0;
    int m_nOldValue = 0;
};

// A layout parameter of a measure.
class COpMeasureParam : public CScoreAtomOperation
{
public:
    COpMeasureParam(CMeasure* measure, CMeasure::measure_param param, int value);

    COperation* CreateInverted() override;
    bool Execute() override;
    static bool DoIt(CMeasure* measure, CMeasure::measure_param param, int value);

private:
    COpMeasureParam() = default;

    CMeasure::measure_param m_nParam = CMeasure::kTopDistance;
    int m_nOldValue = 0;
    int m_nNewValue = 0;
};

class COpScoreParam : public CScoreAtomOperation
{
public:
    // The old value is read from the score now.
    COpScoreParam(CScore* score, ScoreParamType param, int value);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    ScoreParamType m_nParam;
    int m_nOldValue = 0;
    int m_nNewValue;
    CScore* m_pTargetScore;  // not owned
};

// The score's title and composer; the inverse exchanges old and new.
class COpScoreTitleComposer : public CScoreAtomOperation
{
public:
    // The old title and composer are read from the score now.
    COpScoreTitleComposer(CScore* score, const CString& title, const CString& composer);
    COpScoreTitleComposer(CScore* score, const CString& title, const CString& composer, const CString& oldTitle,
                          const CString& oldComposer);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    CString m_strNewTitle;
    CString m_strOldTitle;
    CString m_strNewComposer;
    CString m_strOldComposer;
    CScore* m_pTargetScore;  // not owned
};

// Replaces a whole table the score keeps with a copy.  The inverse goes
// back to the old table and copies its own old table from the score when
// it is built.  `Derived` reads and writes the score's table.
template <typename Derived, typename Table>
class CScoreTableChange : public CScoreAtomOperation
{
public:
    // The old table is copied from the score now.
    CScoreTableChange(CScore* score, const Table& table) : m_newTable(table), m_pTargetScore(score)
    {
        if (score != nullptr)
            m_oldTable = Derived::Read(*score);
    }

    COperation* CreateInverted() override { return new Derived(m_pTargetScore, m_oldTable); }
    bool Execute() override
    {
        if (m_pTargetScore == nullptr)
            return false;
        Derived::Write(*m_pTargetScore, m_newTable);
        return true;
    }

private:
    Table m_oldTable;
    Table m_newTable;
    CScore* m_pTargetScore;  // not owned
};

// The score's text styles.
class COpScoreTextStylesChange : public CScoreTableChange<COpScoreTextStylesChange, CETextStyleMgr>
{
public:
    using CScoreTableChange::CScoreTableChange;

    static const CETextStyleMgr& Read(const CScore& score) { return score.GetTextStyles(); }
    static void Write(CScore& score, const CETextStyleMgr& styles) { score.SetTextStylesDirect(styles); }
};

// The score's voices (instrument templates).
class COpScoreVoicesChange : public CScoreTableChange<COpScoreVoicesChange, CVoices>
{
public:
    using CScoreTableChange::CScoreTableChange;

    static const CVoices& Read(const CScore& score) { return score.GetVoices(); }
    static void Write(CScore& score, const CVoices& voices) { score.SetVoices(&voices); }
};

// The score's automatic drum track: its pattern list and the part that
// plays it.  The part is kept by identifier (kNoPart: none) and looked up
// at every execution; one the score no longer holds counts as none.
class COpScoreDrumTrack : public CScoreAtomOperation
{
public:
    static constexpr uint32_t kNoPart = 0xFFFFFFFF;

    // The old list and drum part are read from the score now.
    COpScoreDrumTrack(CScore* score, const CDrumPatternList& patterns, CPart* drumPart);

    COperation* CreateInverted() override;
    bool Execute() override;

    uint32_t GetNewDrumPartID() const { return m_nNewDrumPartID; }
    uint32_t GetOldDrumPartID() const { return m_nOldDrumPartID; }

private:
    CDrumPatternList m_oldPatterns;
    CDrumPatternList m_newPatterns;
    uint32_t m_nOldDrumPartID = kNoPart;
    uint32_t m_nNewDrumPartID = kNoPart;
    CScore* m_pTargetScore;  // not owned
};

// A new staff of the kind with the identifier at the position of the
// part's staves, without measures.
class COpStaffIns : public CScoreAtomOperation
{
    friend class COpStaffDel;

public:
    COpStaffIns(CPart* part, int position, uint32_t staffId, STAFF_TYPE kind);

    COperation* CreateInverted() override;
    bool Execute() override;
    static CStaff* DoIt(CPart* part, int position, uint32_t staffId, STAFF_TYPE kind);

private:
    COpStaffIns() = default;

    int m_nPosition = 0;
    STAFF_TYPE m_nKind = kStaffNormal;
};

// Takes out a staff whose measures are gone.
class COpStaffDel : public CScoreAtomOperation
{
    friend class COpStaffIns;

public:
    explicit COpStaffDel(CStaff* staff);

    COperation* CreateInverted() override;
    // False while the staff still holds a measure.
    bool Execute() override;

private:
    COpStaffDel() = default;

    int m_nPosition = 0;
    STAFF_TYPE m_nKind = kStaffNormal;
};

// An empty system with the identifiers at the position; `keepBarlineAfter`
// leaves the barline at the insertion point in front of the system after.
class COpSystemIns : public CScoreAtomOperation
{
    friend class COpSystemDel;

public:
    COpSystemIns(CPart* part, uint32_t systemId, uint32_t barlineId, unsigned long position, bool keepBarlineAfter);

    COperation* CreateInverted() override;
    bool Execute() override;
    static CSystem* DoIt(CPart* part, uint32_t systemId, uint32_t barlineId, unsigned long position,
                         bool keepBarlineAfter, bool newBarlineEndsFirst = false);

private:
    COpSystemIns() = default;

    uint32_t m_nBarlineID = 0;
    unsigned long m_nPosition = 0;
    bool m_bKeepBarlineAfter = false;
    // Only undo of deleting the first system with its end barline: the new
    // barline ends the system and the first barline stays in front of it.
    bool m_bNewBarlineEndsFirst = false;
};

// Sets the keys and clefs of every staff of a part up again (each measure
// takes the key in force on its staff, then its first and last clefs and its
// events' clefs and accidentals).  It changes nothing of its own and is
// its own inverse: an edit that moves events between measures records one
// before and one after its steps, so that undo and redo both end with the
// events' clefs worked out from where the events are then.
class COpPartClefRecalculation : public CScoreAtomOperation
{
public:
    explicit COpPartClefRecalculation(CPart* part);

    COperation* CreateInverted() override;
    bool Execute() override;
    static void DoIt(CPart* part);

private:
    COpPartClefRecalculation() = default;
};

// Checks the spanning symbols of every staff of a part again (their pieces
// and the stems they hold, and with them what the MIDI twin plays).  Like
// the clefs' recalculation it changes nothing of its own and is its own
// inverse: an edit that moves events between measures records one before
// and one after its moves, so that undo and redo both end with each symbol
// holding the stems that lie between its markers then.
class COpPartLongSymbolCheck : public CScoreAtomOperation
{
public:
    explicit COpPartLongSymbolCheck(CPart* part);

    COperation* CreateInverted() override;
    bool Execute() override;
    static void DoIt(CPart* part);

private:
    COpPartLongSymbolCheck() = default;
};

// One end of a hold of the MIDI twin's performance (IScoreTwinLink::
// HoldMarks): the opening atom holds what the atoms after it mark, its
// closing partner performs it.  An edit that passes states the twin must
// not be played from (a paste, whose clef before the music after an
// inserted stretch is set back for that music only at its end) records a
// pair around its atoms, so that its redo performs them once at the end as
// the edit did.  Each end is the other's inverse, so that an undo, running
// the atoms backwards, holds between them too.  Either end runs whether or
// not its part is still found (the pair stays matched).
class COpTwinMarksHold : public CScoreAtomOperation
{
public:
    COpTwinMarksHold(CPart* part, bool opening);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    COpTwinMarksHold() = default;
    bool m_bOpening = true;
};

// Checks the pedals of a system again: the marks and long pedal steps of
// its measures visit the other staves of their grand staves (their copies
// made where one is missing, moved or dropped where one is wrong).  It
// changes nothing of its own and is its own inverse: an edit that empties
// a measure of the pedals' copies with its content records one after it,
// so that the copies (not recorded themselves) are made again with their
// twins, and stay through its undo and redo.
class COpSystemPedalCheck : public CScoreAtomOperation
{
public:
    explicit COpSystemPedalCheck(CSystem* system);

    COperation* CreateInverted() override;
    bool Execute() override;
    // Every measure of the system but `except` (null: all of them).
    static void DoIt(CSystem* system, const CMeasure* except = nullptr);

private:
    COpSystemPedalCheck() = default;
};

// Deletes a system whose measures are gone, with its begin barline (true)
// or its end barline.
class COpSystemDel : public CScoreAtomOperation
{
    friend class COpSystemIns;

public:
    COpSystemDel(CSystem* system, bool dropBeginBarline);

    COperation* CreateInverted() override;
    // False while the system still holds a measure.
    bool Execute() override;

private:
    COpSystemDel() = default;

    uint32_t m_nBarlineID = 0;
    unsigned long m_nPosition = 0;
    bool m_bDropBeginBarline = true;
};

// A measure with the identifier in the cell of the staff and the system.
class COpMeasureCreate : public CScoreAtomOperation
{
    friend class COpMeasureDel;

public:
    COpMeasureCreate(CStaff* staff, CSystem* system, uint32_t measureId);

    COperation* CreateInverted() override;
    // False when the cell is taken.
    bool Execute() override;
    static CMeasure* DoIt(CStaff* staff, CSystem* system, uint32_t measureId);

private:
    COpMeasureCreate() = default;

    uint32_t m_nMeasureID = 0;
};

// Takes the measure out of its cell and destroys it.
class COpMeasureDel : public CScoreAtomOperation
{
    friend class COpMeasureCreate;

public:
    explicit COpMeasureDel(CMeasure* measure);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    COpMeasureDel() = default;
};

// Shows (false) or hides a measure.
class COpHideMeasure : public CScoreAtomOperation
{
public:
    COpHideMeasure(CMeasure* measure, bool hide);

    COperation* CreateInverted() override;
    bool Execute() override;
    static void DoIt(CMeasure* measure, bool hide);

private:
    COpHideMeasure() = default;

    bool m_bHide = false;
    bool m_bWasHidden = false;
};

// The area of the scanned page a measure was recognized from.
class COpMeasureRecogRect : public CScoreAtomOperation
{
public:
    COpMeasureRecogRect(CMeasure* measure, const CRecogRect& rect);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    COpMeasureRecogRect() = default;

    CRecogRect m_newRect;
    CRecogRect m_oldRect;
};

// One value of a system: its favourite width, a layout parameter or its
// multi-measure-rest count.  What is set and which parameter are kept
// apart, so no parameter number can reach the width or the count.
class COpSystemValue : public CScoreAtomOperation
{
public:
    enum Value { kWidth, kMultiRest, kParameter };

    // `param` names the layout parameter of kParameter; the others ignore it.
    COpSystemValue(CSystem* system, Value value, int param, int newValue);

    COperation* CreateInverted() override;
    bool Execute() override;
    // Width changes (join kind 2) of one system join when the newer one
    // starts at the width this one ends at: a drag is one undo step.
    bool IsJoinableWith(COperation* newer) override;
    bool JoinWith(COperation* newer) override;
    static int Get(const CSystem* system, Value value, int param);
    static void DoIt(CSystem* system, Value value, int param, int newValue);

    int GetOldValue() const { return m_nOld; }
    int GetNewValue() const { return m_nNew; }

protected:
    static constexpr int kResizeJoinKind = 2;

private:
    COpSystemValue() = default;

    Value m_nValue = kWidth;
    int m_nParam = 0;
    int m_nOld = 0;
    int m_nNew = 0;
};

// Sets the favourite width of a system.
class COpSystemResize : public COpSystemValue
{
public:
    COpSystemResize(CSystem* system, int width) : COpSystemValue(system, kWidth, 0, width)
    {
        m_nJoinKind = kResizeJoinKind;
    }
};

// Sets one layout parameter of a system (one the system does not have
// changes nothing).
class COpSystemFavSysParam : public COpSystemValue
{
public:
    COpSystemFavSysParam(CSystem* system, CSystem::system_param param, int value)
        : COpSystemValue(system, kParameter, param, value)
    {
    }
};

// Sets the multi-measure-rest count of a system.
class COpSystemSetMultiRest : public COpSystemValue
{
public:
    COpSystemSetMultiRest(CSystem* system, int count) : COpSystemValue(system, kMultiRest, 0, count) {}
};

// The repeat-last-measure flag of a measure (drawn as a repeat of the
// measure before it).
class COpMeasureMakeRepeatLast : public CScoreAtomOperation
{
public:
    COpMeasureMakeRepeatLast(CMeasure* measure, bool repeat);

    COperation* CreateInverted() override;
    bool Execute() override;

private:
    COpMeasureMakeRepeatLast() = default;

    bool m_bNew = false;
    bool m_bOld = false;
};

// Exchanges the measures of two places, each a staff in a system of one
// part; its own inverse.  The first place is the own path (part, system,
// staff), the second a path of its own, always resolved again.
class COpSwapMeasures : public CScoreAtomOperation
{
public:
    COpSwapMeasures(CStaff* staff, CSystem* system, CStaff* otherStaff, CSystem* otherSystem);

    COperation* CreateInverted() override;
    // False, with nothing changed, when a place does not resolve.
    bool Execute() override;
    static bool DoIt(CStaff* staff, CSystem* system, CStaff* otherStaff, CSystem* otherSystem,
                     const CSystemManager::NameRanks* restore = nullptr);

    const IdPath& GetSecondIDs() const { return m_nSecondIDs; }

private:
    COpSwapMeasures() = default;

    IdPath m_nSecondIDs{};
    PointerPath m_pSecondPointers{};
    // The ranks of the staves' name events in the two measures before the
    // exchange, which its inverse gives back to them.
    CSystemManager::NameRanks m_nameRanks;
    CSystemManager::NameRanks m_restoredRanks;
};

} // namespace qn
