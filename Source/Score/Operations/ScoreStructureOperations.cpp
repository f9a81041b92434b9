#include "Score/Operations/ScoreStructureOperations.h"

#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/VisitingVe.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/ScoreTwinLink.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/StaffCheckBatch.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

namespace qn {

namespace {

void FillPartPath(CScoreAtomOperation::IdPath& ids, uint32_t partId, uint32_t staffId, uint32_t systemId,
                  uint32_t measureId, uint32_t beginBarlineId, uint32_t endBarlineId)
{
    ids[CScoreAtomOperation::kPart] = partId;
    ids[CScoreAtomOperation::kSystem] = systemId;
    ids[CScoreAtomOperation::kStaff] = staffId;
    ids[CScoreAtomOperation::kMeasure] = measureId;
    ids[CScoreAtomOperation::kChunk] = beginBarlineId;
    ids[CScoreAtomOperation::kSubChunk] = endBarlineId;
}

// The other one of a part insertion and deletion, at the same position with
// the same identifiers, score and path.
template <typename Mirror, typename Source>
COperation* MirrorPartAtom(const Source& atom, int position)
{
    const CScoreAtomOperation::IdPath& ids = atom.GetIDs();
    auto* mirror = new Mirror(position, ids[CScoreAtomOperation::kPart], ids[CScoreAtomOperation::kStaff],
                              ids[CScoreAtomOperation::kSystem], ids[CScoreAtomOperation::kMeasure],
                              ids[CScoreAtomOperation::kChunk], ids[CScoreAtomOperation::kSubChunk]);
    atom.CopyPathTo(*mirror);
    return mirror;
}

} // namespace

// ---------------------------------------------------------------------------
// Part insertion and deletion

COpPartIns::COpPartIns(int position, uint32_t partId, uint32_t staffId, uint32_t systemId, uint32_t measureId,
                       uint32_t beginBarlineId, uint32_t endBarlineId)
    : m_nPosition(position)
{
    FillPartPath(m_nIDs, partId, staffId, systemId, measureId, beginBarlineId, endBarlineId);
}

COperation* COpPartIns::CreateInverted()
{
    return MirrorPartAtom<COpPartDel>(*this, m_nPosition);
}

bool COpPartIns::Execute()
{
    return DoIt(m_pScore, m_nPosition, m_nIDs[kPart], m_nIDs[kStaff], m_nIDs[kSystem], m_nIDs[kMeasure],
                m_nIDs[kChunk], m_nIDs[kSubChunk]) != nullptr;
}

CPart* COpPartIns::DoIt(CScore* score, int position, uint32_t partId, uint32_t staffId, uint32_t systemId,
                        uint32_t measureId, uint32_t beginBarlineId, uint32_t endBarlineId)
{
    if (score == nullptr)
        return nullptr;
    return score->InsertPart(position, partId, staffId, systemId, measureId, beginBarlineId, endBarlineId);
}

COpPartDel::COpPartDel(int position, uint32_t partId, uint32_t staffId, uint32_t systemId, uint32_t measureId,
                       uint32_t beginBarlineId, uint32_t endBarlineId)
    : m_nPosition(position)
{
    FillPartPath(m_nIDs, partId, staffId, systemId, measureId, beginBarlineId, endBarlineId);
}

COperation* COpPartDel::CreateInverted()
{
    return MirrorPartAtom<COpPartIns>(*this, m_nPosition);
}

bool COpPartDel::Execute()
{
    if (m_pScore == nullptr)
        return false;
    // The position alone could name another part once the history and the
    // score disagree: only the part this atom names is removed.
    const CPart* part = m_pScore->GetPart(m_nPosition);
    if (part == nullptr || (m_nIDs[kPart] != 0 && part->GetID() != m_nIDs[kPart]))
        return false;
    return m_pScore->DeletePart(m_nPosition);
}

// ---------------------------------------------------------------------------
// Values of a part

COpPartName::COpPartName(CPart* part, const CString& name) : m_strNewName(name)
{
    SetPart(part);
    if (part != nullptr)
        m_strOldName = part->GetName();
}

COperation* COpPartName::CreateInverted()
{
    auto* inverse = new COpPartName();
    CopyPathTo(*inverse);
    inverse->m_strNewName = m_strOldName;
    inverse->m_strOldName = m_strNewName;
    return inverse;
}

bool COpPartName::Execute()
{
    if (!EnsurePointers())
        return false;
    DoIt(GetPartPtr(), m_strNewName);
    return true;
}

void COpPartName::DoIt(CPart* part, const CString& name)
{
    if (part != nullptr)
        part->SetNameDirect(name);
}

COpPartParam::COpPartParam(CPart* part, CPart::part_param param, int value) : m_nNewValue(value), m_nParam(param)
{
    SetPart(part);
    if (part != nullptr)
        m_nOldValue = part->GetParam(param);
}

COperation* COpPartParam::CreateInverted()
{
    auto* inverse = new COpPartParam();
    CopyPathTo(*inverse);
    inverse->m_nParam = m_nParam;
    inverse->m_nNewValue = m_nOldValue;
    inverse->m_nOldValue = m_nNewValue;
    return inverse;
}

bool COpPartParam::Execute()
{
    if (!EnsurePointers())
        return false;
    DoIt(GetPartPtr(), m_nParam, m_nNewValue);
    return true;
}

void COpPartParam::DoIt(CPart* part, CPart::part_param param, int value)
{
    if (part != nullptr)
        part->SetParamDirect(param, value);
}

COpPartPageTemplates::COpPartPageTemplates(CPart* part, const CPageInfoManager& templates) : m_newTemplates(templates)
{
    SetPart(part);
    if (part != nullptr)
        m_oldTemplates = part->GetPageTemplates();
}

COperation* COpPartPageTemplates::CreateInverted()
{
    auto* inverse = new COpPartPageTemplates();
    CopyPathTo(*inverse);
    inverse->m_newTemplates = m_oldTemplates;
    inverse->m_oldTemplates = m_newTemplates;
    return inverse;
}

bool COpPartPageTemplates::Execute()
{
    if (!EnsurePointers())
        return false;
    DoIt(GetPartPtr(), m_newTemplates);
    return true;
}

void COpPartPageTemplates::DoIt(CPart* part, const CPageInfoManager& templates)
{
    if (part != nullptr)
        part->SetPageTemplatesDirect(templates);
}

COpMeasureParam::COpMeasureParam(CMeasure* measure, CMeasure::measure_param param, int value)
    : m_nParam(param), m_nNewValue(value)
{
    SetMeasure(measure);
    if (measure != nullptr)
        m_nOldValue = measure->GetFavouriteMeasureParam(param);
}

COperation* COpMeasureParam::CreateInverted()
{
    auto* inverse = new COpMeasureParam();
    CopyPathTo(*inverse);
    inverse->m_nParam = m_nParam;
    inverse->m_nNewValue = m_nOldValue;
    inverse->m_nOldValue = m_nNewValue;
    return inverse;
}

bool COpMeasureParam::Execute()
{
    if (!EnsurePointers())
        return false;
    return DoIt(GetMeasurePtr(), m_nParam, m_nNewValue);
}

bool COpMeasureParam::DoIt(CMeasure* measure, CMeasure::measure_param param, int value)
{
    if (measure == nullptr)
        return false;
    measure->SetFavouriteMeasureParamDirect(param, value);
    return true;
}

// ---------------------------------------------------------------------------
// Values of a measure

// ---------------------------------------------------------------------------
// Values of the score

COpScoreDefaultTempo::COpScoreDefaultTempo(CScore* score, ENF_DURATION noteValue, int dots, int value)
    : m_nNewNoteValue(noteValue), m_nNewDots(dots), m_nNewValue(value), m_pTargetScore(score)
{
    if (score != nullptr)
        score->GetDefaultTempo(m_nOldNoteValue, m_nOldDots, m_nOldValue);
}

COperation* COpScoreDefaultTempo::CreateInverted()
{
    return new COpScoreDefaultTempo(m_pTargetScore, m_nOldNoteValue, m_nOldDots, m_nOldValue);
}

bool COpScoreDefaultTempo::Execute()
{
    if (m_pTargetScore == nullptr)
        return false;
    m_pTargetScore->SetDefaultTempoDirect(m_nNewNoteValue, m_nNewDots, m_nNewValue);
    return true;
}

COpScoreParam::COpScoreParam(CScore* score, ScoreParamType param, int value)
    : m_nParam(param), m_nNewValue(value), m_pTargetScore(score)
{
    if (score != nullptr)
        m_nOldValue = score->GetScoreParam(param);
}

COperation* COpScoreParam::CreateInverted()
{
    return new COpScoreParam(m_pTargetScore, m_nParam, m_nOldValue);
}

bool COpScoreParam::Execute()
{
    if (m_pTargetScore == nullptr)
        return false;
    m_pTargetScore->SetScoreParamDirect(m_nParam, m_nNewValue);
    return true;
}

COpScoreTitleComposer::COpScoreTitleComposer(CScore* score, const CString& title, const CString& composer)
    : m_strNewTitle(title), m_strNewComposer(composer), m_pTargetScore(score)
{
    if (score != nullptr) {
        m_strOldTitle = score->GetTitle();
        m_strOldComposer = score->GetComposer();
    }
}

COpScoreTitleComposer::COpScoreTitleComposer(CScore* score, const CString& title, const CString& composer,
                                             const CString& oldTitle, const CString& oldComposer)
    : m_strNewTitle(title), m_strOldTitle(oldTitle), m_strNewComposer(composer), m_strOldComposer(oldComposer),
      m_pTargetScore(score)
{
}

COperation* COpScoreTitleComposer::CreateInverted()
{
    return new COpScoreTitleComposer(m_pTargetScore, m_strOldTitle, m_strOldComposer, m_strNewTitle,
                                     m_strNewComposer);
}

bool COpScoreTitleComposer::Execute()
{
    if (m_pTargetScore == nullptr)
        return false;
    m_pTargetScore->SetTitleAndComposerDirect(m_strNewTitle, m_strNewComposer);
    return true;
}

namespace {

uint32_t DrumPartID(const CPart* part)
{
    return part != nullptr ? part->GetID() : COpScoreDrumTrack::kNoPart;
}

CPart* FindDrumPart(const CScore& score, uint32_t id)
{
    return id != COpScoreDrumTrack::kNoPart ? score.FindPartByID(id) : nullptr;
}

} // namespace

COpScoreDrumTrack::COpScoreDrumTrack(CScore* score, const CDrumPatternList& patterns, CPart* drumPart)
    : m_newPatterns(patterns), m_nNewDrumPartID(DrumPartID(drumPart)), m_pTargetScore(score)
{
    if (score != nullptr) {
        m_oldPatterns = score->GetDrumPatternList();
        m_nOldDrumPartID = DrumPartID(score->GetDrumPart());
    }
}

COperation* COpScoreDrumTrack::CreateInverted()
{
    auto* inverse = new COpScoreDrumTrack(m_pTargetScore, m_oldPatterns, nullptr);
    // The old drum part is kept by identifier and found when the inverse
    // runs: undo of a part deletion builds every inverse before the part
    // is back, and looking it up now would lose it.
    inverse->m_nNewDrumPartID = m_nOldDrumPartID;
    return inverse;
}

bool COpScoreDrumTrack::Execute()
{
    if (m_pTargetScore == nullptr)
        return false;
    m_pTargetScore->SetDrumPatternList(&m_newPatterns, FindDrumPart(*m_pTargetScore, m_nNewDrumPartID));
    return true;
}

// ---------------------------------------------------------------------------
// Staves, systems and measures

COpStaffIns::COpStaffIns(CPart* part, int position, uint32_t staffId, STAFF_TYPE kind)
    : m_nPosition(position), m_nKind(kind)
{
    SetPart(part);
    m_nIDs[kStaff] = staffId;
    // The staff does not exist yet: the path resolves the part only.
    m_bPointersValid = false;
}

COperation* COpStaffIns::CreateInverted()
{
    auto* inverse = new COpStaffDel();
    CopyPathTo(*inverse);
    inverse->m_nPosition = m_nPosition;
    inverse->m_nKind = m_nKind;
    return inverse;
}

bool COpStaffIns::Execute()
{
    IdPath partOnly{};
    partOnly[kPart] = m_nIDs[kPart];
    PointerPath pointers{};
    if (!FindPointers(m_pScore, partOnly, pointers))
        return false;
    auto* part = static_cast<CPart*>(pointers[kPart]);
    if (part == nullptr || part->FindStaffByID(m_nIDs[kStaff]) != nullptr)
        return false;
    return DoIt(part, m_nPosition, m_nIDs[kStaff], m_nKind) != nullptr;
}

CStaff* COpStaffIns::DoIt(CPart* part, int position, uint32_t staffId, STAFF_TYPE kind)
{
    return part != nullptr ? part->InsertStaffAtPos(position, staffId, kind) : nullptr;
}

COpStaffDel::COpStaffDel(CStaff* staff)
{
    SetStaff(staff);
    if (staff != nullptr) {
        m_nPosition = staff->GetIndex();
        m_nKind = staff->GetKind();
    }
}

COperation* COpStaffDel::CreateInverted()
{
    auto* inverse = new COpStaffIns();
    CopyPathTo(*inverse);
    inverse->m_nPosition = m_nPosition;
    inverse->m_nKind = m_nKind;
    return inverse;
}

bool COpStaffDel::Execute()
{
    if (!EnsurePointers())
        return false;
    CStaff* staff = GetStaffPtr();
    CSystemManager* manager = staff->GetSystemManager();
    if (manager == nullptr)
        return false;
    for (int i = 0; i < staff->GetNumOfMeasures(); ++i)
        if (staff->GetMeasure(i) != nullptr)
            return false;
    m_nPosition = staff->GetIndex();
    m_pPointers[kStaff] = nullptr;
    m_bPointersValid = false;
    manager->RemoveEmptyStaff(staff);
    return true;
}

COpPartClefRecalculation::COpPartClefRecalculation(CPart* part)
{
    SetPart(part);
}

COperation* COpPartClefRecalculation::CreateInverted()
{
    auto* inverse = new COpPartClefRecalculation();
    CopyPathTo(*inverse);
    return inverse;
}

bool COpPartClefRecalculation::Execute()
{
    if (!EnsurePointers())
        return false;
    DoIt(static_cast<CPart*>(m_pPointers[kPart]));
    return true;
}

void COpPartClefRecalculation::DoIt(CPart* part)
{
    CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    if (manager == nullptr)
        return;
    // Measures moved onto another staff keep naming the key of the staff
    // they left: each staff's measures take the keys in force on it again
    // before their events' clefs and accidentals are worked out, once.
    const CStaffCheckBatch setups(manager, CStaffCheckBatch::Holds::MeasureSetups);
    for (int i = 0; i < manager->GetNumOfStaffs(); ++i)
        if (CStaff* staff = manager->GetStaffRef(i)) {
            staff->CheckKeySignatures();
            staff->RecalculateClefInfo();
        }
}

COpPartLongSymbolCheck::COpPartLongSymbolCheck(CPart* part)
{
    SetPart(part);
}

COperation* COpPartLongSymbolCheck::CreateInverted()
{
    auto* inverse = new COpPartLongSymbolCheck();
    CopyPathTo(*inverse);
    return inverse;
}

bool COpPartLongSymbolCheck::Execute()
{
    if (!EnsurePointers())
        return false;
    DoIt(static_cast<CPart*>(m_pPointers[kPart]));
    return true;
}

void COpPartLongSymbolCheck::DoIt(CPart* part)
{
    CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    if (manager != nullptr)
        manager->CheckLongSymbols();
}

COpTwinMarksHold::COpTwinMarksHold(CPart* part, bool opening) : m_bOpening(opening)
{
    SetPart(part);
}

COperation* COpTwinMarksHold::CreateInverted()
{
    auto* inverse = new COpTwinMarksHold();
    CopyPathTo(*inverse);
    inverse->m_bOpening = !m_bOpening;
    return inverse;
}

bool COpTwinMarksHold::Execute()
{
    if (!m_bOpening) {
        ScoreTwin().ReleaseMarks();
        return true;
    }
    const CPart* part = EnsurePointers() ? static_cast<CPart*>(m_pPointers[kPart]) : nullptr;
    ScoreTwin().HoldMarks(part != nullptr ? part->GetScore() : nullptr);
    return true;
}

COpSystemPedalCheck::COpSystemPedalCheck(CSystem* system)
{
    SetSystem(system, true);
}

COperation* COpSystemPedalCheck::CreateInverted()
{
    auto* inverse = new COpSystemPedalCheck();
    CopyPathTo(*inverse);
    return inverse;
}

bool COpSystemPedalCheck::Execute()
{
    if (!EnsurePointers())
        return false;
    DoIt(GetSystemPtr());
    return true;
}

void COpSystemPedalCheck::DoIt(CSystem* system, const CMeasure* except)
{
    if (system == nullptr)
        return;
    for (int i = 0; i < system->GetNumOfMeasures(); ++i)
        if (CMeasure* measure = system->GetMeasureRef(i); measure != nullptr && measure != except)
            measure->CheckPedals();
}

COpSystemIns::COpSystemIns(CPart* part, uint32_t systemId, uint32_t barlineId, unsigned long position,
                           bool keepBarlineAfter)
    : m_nBarlineID(barlineId), m_nPosition(position), m_bKeepBarlineAfter(keepBarlineAfter)
{
    SetPart(part);
    m_nIDs[kSystem] = systemId;
    m_bPointersValid = false;
}

COperation* COpSystemIns::CreateInverted()
{
    auto* inverse = new COpSystemDel();
    CopyPathTo(*inverse);
    inverse->m_nBarlineID = m_nBarlineID;
    inverse->m_nPosition = m_nPosition;
    // At the first place the new barline is the system's begin barline,
    // unless it re-creates a first system's end barline.
    inverse->m_bDropBeginBarline = m_bKeepBarlineAfter || (m_nPosition == 0 && !m_bNewBarlineEndsFirst);
    return inverse;
}

bool COpSystemIns::Execute()
{
    IdPath partOnly{};
    partOnly[kPart] = m_nIDs[kPart];
    PointerPath pointers{};
    if (!FindPointers(m_pScore, partOnly, pointers))
        return false;
    auto* part = static_cast<CPart*>(pointers[kPart]);
    if (part == nullptr || part->FindSystemByID(m_nIDs[kSystem]) != nullptr)
        return false;
    return DoIt(part, m_nIDs[kSystem], m_nBarlineID, m_nPosition, m_bKeepBarlineAfter, m_bNewBarlineEndsFirst) !=
           nullptr;
}

CSystem* COpSystemIns::DoIt(CPart* part, uint32_t systemId, uint32_t barlineId, unsigned long position,
                            bool keepBarlineAfter, bool newBarlineEndsFirst)
{
    if (part == nullptr || part->GetSystemManager() == nullptr)
        return nullptr;
    return part->GetSystemManager()->InsertNewSystem(systemId, barlineId, position, keepBarlineAfter,
                                                     newBarlineEndsFirst);
}

COpSystemDel::COpSystemDel(CSystem* system, bool dropBeginBarline) : m_bDropBeginBarline(dropBeginBarline)
{
    SetSystem(system, true);
    if (system != nullptr) {
        m_nPosition = static_cast<unsigned long>(system->GetPosition());
        const CBarlineChunk* barline = dropBeginBarline ? system->GetBegBarline() : system->GetEndBarline();
        m_nBarlineID = barline != nullptr ? barline->GetID() : 0;
    }
}

COperation* COpSystemDel::CreateInverted()
{
    auto* inverse = new COpSystemIns();
    CopyPathTo(*inverse);
    inverse->m_nBarlineID = m_nBarlineID;
    inverse->m_nPosition = m_nPosition;
    inverse->m_bKeepBarlineAfter = m_bDropBeginBarline;
    // The first system's end barline comes back behind it.
    inverse->m_bNewBarlineEndsFirst = !m_bDropBeginBarline && m_nPosition == 0;
    return inverse;
}

bool COpSystemDel::Execute()
{
    if (!EnsurePointers())
        return false;
    CSystem* system = GetSystemPtr();
    for (int i = 0; i < system->GetNumOfMeasures(); ++i)
        if (system->GetMeasureRef(i) != nullptr)
            return false;
    m_nPosition = static_cast<unsigned long>(system->GetPosition());
    const CBarlineChunk* barline = m_bDropBeginBarline ? system->GetBegBarline() : system->GetEndBarline();
    m_nBarlineID = barline != nullptr ? barline->GetID() : 0;
    m_pPointers[kSystem] = nullptr;
    m_bPointersValid = false;
    system->RemoveSelf(m_bDropBeginBarline, nullptr);
    return true;
}

COpMeasureCreate::COpMeasureCreate(CStaff* staff, CSystem* system, uint32_t measureId) : m_nMeasureID(measureId)
{
    SetStaff(staff);
    SetSystem(system, false);
}

COperation* COpMeasureCreate::CreateInverted()
{
    auto* inverse = new COpMeasureDel();
    CopyPathTo(*inverse);
    inverse->m_nIDs[kMeasure] = m_nMeasureID;
    return inverse;
}

bool COpMeasureCreate::Execute()
{
    if (!EnsurePointers())
        return false;
    return DoIt(GetStaffPtr(), GetSystemPtr(), m_nMeasureID) != nullptr;
}

CMeasure* COpMeasureCreate::DoIt(CStaff* staff, CSystem* system, uint32_t measureId)
{
    if (staff == nullptr || system == nullptr)
        return nullptr;
    // The cell must exist and be free.
    const int row = staff->GetIndex();
    const int column = system->GetPosition();
    if (row < 0 || row >= system->GetNumOfMeasures() || system->GetMeasureRef(row) != nullptr ||
        column < 0 || column >= staff->GetNumOfMeasures() || staff->GetMeasure(column) != nullptr)
        return nullptr;
    auto* measure = new CMeasure(measureId);
    measure->CreateMeasure(system, staff);
    // It starts at the loudness the measure before it ends with (an undo
    // puts a staff's measures back first to last, their events after them).
    staff->RecalculateDynamicsInfoFrom(measure);
    // The measures above and below it have a new neighbour, and the pedal
    // steps of the system's other staves visit it.
    CVisitingVe::RelinkSystem(system);
    COpSystemPedalCheck::DoIt(system, measure);
    return measure;
}

COpMeasureDel::COpMeasureDel(CMeasure* measure)
{
    SetMeasure(measure);
}

COperation* COpMeasureDel::CreateInverted()
{
    auto* inverse = new COpMeasureCreate();
    CopyPathTo(*inverse);
    inverse->m_nMeasureID = m_nIDs[kMeasure];
    inverse->m_nIDs[kMeasure] = 0;
    return inverse;
}

bool COpMeasureDel::Execute()
{
    if (!EnsurePointers())
        return false;
    CMeasure* measure = GetMeasurePtr();
    m_pPointers[kMeasure] = nullptr;
    m_bPointersValid = false;
    measure->RemoveMeasure(nullptr);
    return true;
}

COpHideMeasure::COpHideMeasure(CMeasure* measure, bool hide) : m_bHide(hide)
{
    SetMeasure(measure);
    if (measure != nullptr)
        m_bWasHidden = !measure->IsVisible();
}

COperation* COpHideMeasure::CreateInverted()
{
    auto* inverse = new COpHideMeasure();
    CopyPathTo(*inverse);
    inverse->m_bHide = m_bWasHidden;
    inverse->m_bWasHidden = m_bHide;
    return inverse;
}

bool COpHideMeasure::Execute()
{
    if (!EnsurePointers())
        return false;
    DoIt(GetMeasurePtr(), m_bHide);
    return true;
}

void COpHideMeasure::DoIt(CMeasure* measure, bool hide)
{
    if (measure != nullptr)
        measure->SetVisibleDirect(!hide);
}

COpMeasureRecogRect::COpMeasureRecogRect(CMeasure* measure, const CRecogRect& rect) : m_newRect(rect)
{
    SetMeasure(measure);
    if (measure != nullptr)
        m_oldRect = measure->GetRecogRect();
}

COperation* COpMeasureRecogRect::CreateInverted()
{
    auto* inverse = new COpMeasureRecogRect();
    CopyPathTo(*inverse);
    inverse->m_newRect = m_oldRect;
    inverse->m_oldRect = m_newRect;
    return inverse;
}

bool COpMeasureRecogRect::Execute()
{
    if (!EnsurePointers())
        return false;
    GetMeasurePtr()->SetRecogRectDirect(m_newRect);
    return true;
}

COpSystemValue::COpSystemValue(CSystem* system, Value value, int param, int newValue)
    : m_nValue(value), m_nParam(value == kParameter ? param : 0), m_nOld(Get(system, value, param)), m_nNew(newValue)
{
    SetSystem(system, true);
}

COperation* COpSystemValue::CreateInverted()
{
    auto* inverse = new COpSystemValue();
    CopyPathTo(*inverse);
    inverse->m_nValue = m_nValue;
    inverse->m_nParam = m_nParam;
    inverse->m_nOld = m_nNew;
    inverse->m_nNew = m_nOld;
    inverse->m_nJoinKind = m_nJoinKind;
    return inverse;
}

bool COpSystemValue::IsJoinableWith(COperation* newer)
{
    auto* change = dynamic_cast<COpSystemValue*>(newer);
    return change != nullptr && change != this && m_nValue == kWidth && change->m_nValue == kWidth &&
           IsTheSameKind(change) && change->m_nOld == m_nNew;
}

bool COpSystemValue::JoinWith(COperation* newer)
{
    auto* change = dynamic_cast<COpSystemValue*>(newer);
    if (change == nullptr || change == this)
        return false;
    m_nNew = change->m_nNew;
    delete change;
    return true;
}

bool COpSystemValue::Execute()
{
    if (!EnsurePointers())
        return false;
    DoIt(GetSystemPtr(), m_nValue, m_nParam, m_nNew);
    return true;
}

int COpSystemValue::Get(const CSystem* system, Value value, int param)
{
    if (system == nullptr)
        return 0;
    switch (value) {
    case kWidth:
        return system->GetFavouriteWidth();
    case kMultiRest:
        return system->GetMultiRest();
    case kParameter:
        return system->GetFavouriteSystemParam(param);
    }
    return 0;
}

void COpSystemValue::DoIt(CSystem* system, Value value, int param, int newValue)
{
    if (system == nullptr)
        return;
    switch (value) {
    case kWidth:
        system->SetFavouriteWidth(newValue);
        break;
    case kMultiRest:
        system->SetMultiRest(newValue);
        break;
    case kParameter:
        system->SetFavouriteSystemParamDirect(param, newValue);
        break;
    }
}

COpMeasureMakeRepeatLast::COpMeasureMakeRepeatLast(CMeasure* measure, bool repeat) : m_bNew(repeat)
{
    SetMeasure(measure);
    if (measure != nullptr)
        m_bOld = measure->IsRepeatLast();
}

COperation* COpMeasureMakeRepeatLast::CreateInverted()
{
    auto* inverse = new COpMeasureMakeRepeatLast();
    CopyPathTo(*inverse);
    inverse->m_bNew = m_bOld;
    inverse->m_bOld = m_bNew;
    return inverse;
}

bool COpMeasureMakeRepeatLast::Execute()
{
    if (!EnsurePointers())
        return false;
    GetMeasurePtr()->SetRepeatLastMeasureDirect(m_bNew);
    return true;
}

COpSwapMeasures::COpSwapMeasures(CStaff* staff, CSystem* system, CStaff* otherStaff, CSystem* otherSystem)
{
    SetSystem(system, true);
    SetStaff(staff);
    SetSystem(otherSystem, m_nSecondIDs, m_pSecondPointers, true);
    SetStaff(otherStaff, m_nSecondIDs, m_pSecondPointers);
    // The second place lies in the first place's part.
    m_nSecondIDs[kPart] = m_nIDs[kPart];
    CSystemManager* manager = system != nullptr ? system->GetSystemManager() : nullptr;
    if (manager != nullptr && staff != nullptr && otherStaff != nullptr && otherSystem != nullptr)
        for (const CMeasure* measure : {staff->GetMeasure(static_cast<int>(manager->FindSystemPosition(system))),
                                        otherStaff->GetMeasure(static_cast<int>(manager->FindSystemPosition(otherSystem)))})
            for (const auto& rank : CSystemManager::GetStaffNameRanks(measure))
                m_nameRanks.push_back(rank);
}

COperation* COpSwapMeasures::CreateInverted()
{
    auto* inverse = new COpSwapMeasures();
    CopyPathTo(*inverse);
    inverse->m_nSecondIDs = m_nSecondIDs;
    inverse->m_restoredRanks = m_nameRanks;
    return inverse;
}

bool COpSwapMeasures::Execute()
{
    if (!EnsurePointers())
        return false;
    if (!FindPointers(m_pScore, m_nSecondIDs, m_pSecondPointers))
        return false;
    return DoIt(GetStaffPtr(), GetSystemPtr(), static_cast<CStaff*>(m_pSecondPointers[kStaff]),
                static_cast<CSystem*>(m_pSecondPointers[kSystem]), m_restoredRanks.empty() ? nullptr : &m_restoredRanks);
}

bool COpSwapMeasures::DoIt(CStaff* staff, CSystem* system, CStaff* otherStaff, CSystem* otherSystem,
                           const CSystemManager::NameRanks* restore)
{
    if (staff == nullptr || system == nullptr || otherStaff == nullptr || otherSystem == nullptr)
        return false;
    CSystemManager* manager = system->GetSystemManager();
    if (manager == nullptr || otherSystem->GetSystemManager() != manager || staff->GetSystemManager() != manager ||
        otherStaff->GetSystemManager() != manager)
        return false;
    const unsigned long position = manager->FindSystemPosition(system);
    const unsigned long otherPosition = manager->FindSystemPosition(otherSystem);
    if (position == CSystemManager::kNotFound || otherPosition == CSystemManager::kNotFound)
        return false;
    manager->SwapMeasures(staff, position, otherStaff, otherPosition, restore);
    return true;
}

} // namespace qn
