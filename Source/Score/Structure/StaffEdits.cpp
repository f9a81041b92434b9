// The staff's values changed as edits, its ossia staves and its deletion.
#include "Score/Structure/Staff.h"

#include "Score/Records/ScoreObjectList.h"
#include "Score/Chunks/ClefChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Operations/StaffBracketingOperations.h"
#include "Score/Operations/StaffValueOperations.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Settings/Voices.h"
#include "Score/Structure/ScoreTwinLink.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "Undo/ScoreIdGenerator.h"

#include <algorithm>
#include <vector>

namespace qn {

namespace {

const CVoices* ScoreVoices(const CStaff& staff)
{
    const CPart* part = staff.GetPart();
    const CScore* score = part != nullptr ? part->GetScore() : nullptr;
    return score != nullptr ? &score->GetVoices() : nullptr;
}

} // namespace

void CStaff::SetTemplateIndexChecked(int index)
{
    const CVoices* voices = ScoreVoices(*this);
    if (index < 0 || voices == nullptr || index >= voices->m_nCount)
        return;
    m_nTemplateIndex = index;
}

void CStaff::SetTemplateIndex(CScoreOperator* op, int index)
{
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpStaffTemplate(this, index));
    else
        COpStaffTemplate::DoIt(this, index);
    UpdateNameChunk(op);
}

void CStaff::SetInstrumentNumberDirect(int voice, int program)
{
    ScoreTwin().VoiceProgramChanged(this, voice, program & 0xFF);
}

void CStaff::SetInstrumentNumber(CScoreOperator* op, int voice, int program)
{
    const CVoices* voices = ScoreVoices(*this);
    if (voices != nullptr && m_nTemplateIndex >= 0 && m_nTemplateIndex < voices->m_nCount &&
        voices->m_aVoices[static_cast<std::size_t>(m_nTemplateIndex)].nProgram == program)
        program = CStaffInstrument::kNoProgram;
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpStaffVoiceInstr(this, voice, static_cast<unsigned char>(program)));
    else
        SetInstrumentNumberDirect(voice, static_cast<unsigned char>(program));
}

void CStaff::ResetTranspositions(CScoreOperator* op)
{
    for (int voice = 0; voice < 4; ++voice) {
        if (!ScoreTwin().HasVoiceInstrument(this, voice))
            continue;
        CStaffInstrument values = ScoreTwin().HeldInstrumentRecord(this, voice);
        if (values.transposition == CStaffInstrument::kNoTransposition)
            continue;
        values.transposition = CStaffInstrument::kNoTransposition;
        if (OperatorRecords(op))
            op->ExecuteAtom(new COpStaffVoiceInstr(this, voice, values));
        else
            SetInstrumentValuesDirect(voice, values);
    }
}

void CStaff::SoundAsWritten(CScoreOperator* op)
{
    const tagVoice* entry = GetTemplateVoice();
    for (int voice = 0; voice < kVoices; ++voice) {
        if (!HasInstrument(voice))
            continue;
        CStaffInstrument values = ScoreTwin().VoiceInstrumentRecord(this, voice);
        const int sounding = values.transposition != CStaffInstrument::kNoTransposition ? values.transposition
                             : entry != nullptr                                        ? entry->nTranspose
                                                                                       : 0;
        if (sounding == 0)
            continue;
        values.transposition = 0;
        if (OperatorRecords(op))
            op->ExecuteAtom(new COpStaffVoiceInstr(this, voice, values));
        else
            SetInstrumentValuesDirect(voice, values);
    }
}

void CStaff::SetInstrumentValuesDirect(int voice, const CStaffInstrument& values)
{
    ScoreTwin().VoiceInstrumentChanged(this, voice, values);
}

CStaffInstrument CStaff::GetInstrumentRecord(int voice)
{
    return ScoreTwin().VoiceInstrumentRecord(this, voice);
}

void CStaff::SetDrumSet(CScoreOperator* op, const CDrumSet& drumSet)
{
    if (!OperatorRecords(op)) {
        SetDrumSetDirect(drumSet);
        return;
    }
    op->BeginOperation(kCaptionChangeDrumSet);
    op->ExecuteAtom(new COpStaffDrumSet(this, drumSet));
    op->FinishOperation();
}

int CStaff::GetTopOssiasCount() const
{
    if (IsOssia())
        return -1;
    int count = 0;
    for (const CStaff* staff = GetPrevStaff(); staff != nullptr && staff->GetKind() == kStaffOssiaAbove;
         staff = staff->GetPrevStaff())
        ++count;
    return count;
}

int CStaff::GetBottomOssiasCount() const
{
    if (IsOssia())
        return -1;
    int count = 0;
    for (const CStaff* staff = GetNextStaff(); staff != nullptr && staff->GetKind() == kStaffOssiaBelow;
         staff = staff->GetNextStaff())
        ++count;
    return count;
}

CStaff* CStaff::GetTopOssia(int n) const
{
    const int count = GetTopOssiasCount();
    if (n < 0 || n >= count || m_pSystemManager == nullptr)
        return nullptr;
    return m_pSystemManager->GetStaffRef(m_nIndex - count + n);
}

CStaff* CStaff::GetBottomOssia(int n) const
{
    const int count = GetBottomOssiasCount();
    if (n < 0 || n >= count || m_pSystemManager == nullptr)
        return nullptr;
    return m_pSystemManager->GetStaffRef(m_nIndex + 1 + n);
}

CStaff* CStaff::GetCreateTopOssia(CScoreOperator* op, int n, const CStaff* templateStaff)
{
    const int count = GetTopOssiasCount();
    if (n < 0 || n > count)
        return nullptr;
    // Right above the staff, below the ossias it has.
    return n < count ? GetTopOssia(n) : CreateOssiaAt(op, kStaffOssiaAbove, m_nIndex, templateStaff);
}

CStaff* CStaff::GetCreateBottomOssia(CScoreOperator* op, int n, const CStaff* templateStaff)
{
    const int count = GetBottomOssiasCount();
    if (n < 0 || n > count)
        return nullptr;
    return n < count ? GetBottomOssia(n) : CreateOssiaAt(op, kStaffOssiaBelow, m_nIndex + count + 1, templateStaff);
}

CStaff* CStaff::CreateOssiaAt(CScoreOperator* op, STAFF_TYPE kind, int index, const CStaff* templateStaff)
{
    CSystemManager* manager = m_pSystemManager;
    if (manager == nullptr)
        return nullptr;
    const uint32_t id = manager->GetIDGenerator().GetNewID();
    manager->RecordUntoldPitchesAroundNewStaff(op, static_cast<unsigned long>(index));
    if (OperatorRecords(op))
        op->ExecuteAtom(new COpStaffIns(manager->GetPart(), index, id, kind));
    else
        COpStaffIns::DoIt(manager->GetPart(), index, id, kind);
    CStaff* ossia = manager->CreateMeasuresForNewStaff(op, id, nullptr);
    const CMeasure* model = templateStaff != nullptr ? templateStaff->GetMeasure(0) : nullptr;
    if (ossia == nullptr || model == nullptr)
        return ossia;
    for (CMeasure* measure : ossia->m_measures)
        if (measure != nullptr)
            measure->SetFavouriteDistances(op, model->GetFavouriteMeasureParam(CMeasure::kTopDistance),
                                           model->GetFavouriteMeasureParam(CMeasure::kBottomDistance),
                                           model->GetFavouriteMeasureParam(CMeasure::kLineDistance));
    return ossia;
}

bool CStaff::IsPercussionStaff() const
{
    const CMeasure* first = GetMeasure(0);
    const CClefChunk* clef = first != nullptr ? first->GetBeginingClef() : nullptr;
    return clef != nullptr && clef->GetClefType() == kClefPercussion;
}

int CStaff::GetNumberNoOssia() const
{
    if (IsOssia() || m_pSystemManager == nullptr)
        return -1;
    const unsigned long position = m_pSystemManager->FindNoOssiaStaffPosition(this);
    return position == CSystemManager::kNotFound ? -1 : static_cast<int>(position);
}

bool CStaff::HasVisibleMeasure() const
{
    for (const CMeasure* measure : m_measures)
        if (measure != nullptr && measure->IsLaidOut())
            return true;
    return false;
}

bool CStaff::HasShouldBeVisibleMeasure() const
{
    for (const CMeasure* measure : m_measures)
        if (measure != nullptr && measure->IsVisible())
            return true;
    return false;
}

void CStaff::CreateEmptyMeasures()
{
    CScoreIdGenerator* generator = GetIDGen();
    if (m_pSystemManager == nullptr || generator == nullptr)
        return;
    const auto systems = static_cast<int>(m_pSystemManager->GetNumOfSystems());
    m_measures.resize(static_cast<std::size_t>(systems), nullptr);
    for (int i = 0; i < systems; ++i) {
        CSystem* system = m_pSystemManager->GetSystemRef(static_cast<unsigned long>(i));
        if (m_measures[static_cast<std::size_t>(i)] != nullptr || system == nullptr || m_nIndex < 0 ||
            m_nIndex >= system->GetNumOfMeasures() || system->GetMeasureRef(m_nIndex) != nullptr)
            continue;
        auto* measure = new CMeasure(generator->GetNewID());
        measure->CreateMeasure(system, this);
    }
}

bool CStaff::Remove(CScoreOperator* op)
{
    CSystemManager* manager = m_pSystemManager;
    if (manager == nullptr)
        return false;
    // A part keeps a staff: the staff with its ossias must not be all.
    const int going = 1 + (IsOssia() ? 0 : GetTopOssiasCount() + GetBottomOssiasCount());
    if (manager->GetNumOfStaffs() <= going)
        return false;
    const bool records = OperatorRecords(op);
    if (records)
        op->BeginOperation(kCaptionDeleteStaff);
    if (!IsOssia()) {
        for (CStaff* above = GetPrevStaff(); above != nullptr && above->GetKind() == kStaffOssiaAbove;
             above = GetPrevStaff())
            if (!above->Remove(op))
                break;
        for (CStaff* below = GetNextStaff(); below != nullptr && below->GetKind() == kStaffOssiaBelow;
             below = GetNextStaff())
            if (!below->Remove(op))
                break;
    }
    CPart* part = manager->GetPart();
    if (!records) {
        const bool removed = RemoveSelf(nullptr);
        if (removed && part != nullptr)
            part->CorrectBracketing(op);
        return removed;
    }
    // The notes of the neighbouring staves drawn here read another staff's
    // clef once this one is gone: undo ends by playing again the pitches
    // they played untold.
    CClefChunk::RecordUntoldPitchesDrawnIn(op, this);
    RemoveAllLongSymbols(op);
    for (int i = GetNumOfMeasures() - 1; i >= 0; --i)
        if (CMeasure* measure = GetMeasure(i))
            measure->Remove(op);
    RecordValuesForRecreation(op);
    // The staff is gone after this atom: nothing of it is touched again.
    const bool removed = op->ExecuteAtom(new COpStaffDel(this));
    if (removed && part != nullptr)
        part->CorrectBracketing(op);
    op->FinishOperation();
    return removed;
}

void CStaff::RecordValuesForRecreation(CScoreOperator* op)
{
    if (!OperatorRecords(op))
        return;
    // Undo of these snapshots puts back what a re-created staff lacks.
    op->ExecuteAtom(new COpStaffNameAbbr(this, m_strName, m_strAbbreviation));
    op->ExecuteAtom(new COpStaffTemplate(this, m_nTemplateIndex));
    for (int voice = 0; voice < kVoices; ++voice)
        if (HasInstrument(voice))
            op->ExecuteAtom(new COpStaffVoiceInstr(this, voice, GetInstrumentRecord(voice)));
    op->ExecuteAtom(new COpStaffBracketing(this, m_nBracketing));
    SetDrumSet(op, m_drumSet);
}

bool CStaff::RemoveSelf(CScoreObjectList* removed)
{
    CSystemManager* manager = m_pSystemManager;
    RemoveLongChunksDirect(removed);
    for (int i = GetNumOfMeasures() - 1; i >= 0; --i)
        if (CMeasure* measure = GetMeasure(i)) {
            measure->RemoveChunksAndHideDirect(removed, false);
            measure->RemoveMeasure(removed);
        }
    if (manager == nullptr)
        return false;
    if (removed != nullptr)
        removed->Add(this);
    manager->RemoveEmptyStaff(this);
    return true;
}

void CStaff::RemoveLongChunksDirect(CScoreObjectList* removed)
{
    // First to last, each taken from the end of the reversed list: every
    // removal is as short as the list is long.
    std::reverse(m_longChunks.begin(), m_longChunks.end());
    InvalidateLongIndex();
    while (!m_longChunks.empty()) {
        CLongChunkData* data = m_longChunks.back();
        data->RemoveDirect(removed);
        // A data that did not leave the list is dropped from it all the same.
        if (!m_longChunks.empty() && m_longChunks.back() == data) {
            m_longChunks.pop_back();
            InvalidateLongIndex();
        }
    }
}

} // namespace qn
