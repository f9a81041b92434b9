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

} // namespace qn
