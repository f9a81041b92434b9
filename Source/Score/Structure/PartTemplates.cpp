// A new part filled from the New Score dialog's setups (CPart's share; the
// score's is ScoreTemplates.cpp).
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Operations/BarlineSignatureOperations.h"
#include "Score/Operations/MeasureSymbolOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/PageInfo.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/NewScoreTemplates.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace qn {

namespace {

// Setup lengths are in tenths of a point; 127 page units make a point.
constexpr int kUnitsPerPoint = 127;
constexpr int kFirstSystemIndent = 6705;
constexpr int kSystemParamFour = -4572;
constexpr int kIndentParam = 1;
constexpr int kThirdSystemParam = 3;

// A clef kind that names no clef reads as the treble clef.
ClefType SetupClef(int kind)
{
    return kind >= kClefTreble && kind <= CClefChunk::kClefTypes ? static_cast<ClefType>(kind) : kClefTreble;
}

} // namespace

void CPart::CreatePartFromTemplate(CScore* score, CScoreOperator* op, CPageInfo page, CScoreSetup scoreSetup,
                                   CSystemSetup systemSetup, CPageInfoManager pages)
{
    (void)page;
    if (score == nullptr)
        return;
    CSystemManager* manager = GetSystemManager();
    SetParam(op, kHeaderFlag0, scoreSetup.m_bShowTitle);
    if (op == nullptr) {
        SetParamDirect(kHeaderFlag1, scoreSetup.m_bShowComposer);
        SetNameDirect(scoreSetup.m_strPartName);
    } else {
        SetParam(op, kHeaderFlag1, scoreSetup.m_bShowComposer);
        SetName(op, scoreSetup.m_strPartName);
    }

    // The measure columns.
    const long columns = static_cast<long>(std::max(scoreSetup.m_nSystems, 1)) *
                         std::max(scoreSetup.m_nMeasuresPerSystem, 1);
    const int systemDistance =
        static_cast<int>(static_cast<long long>(scoreSetup.m_nSystemSpacing - scoreSetup.m_nStaffSpacing) *
                         kUnitsPerPoint / 2);
    for (long i = 0; i < columns; ++i) {
        CSystem* system = i == 0 ? manager->GetFirstSystem() : manager->InsertNewSystem(op, 1, true);
        if (system == nullptr)
            continue;
        system->SetFavouriteSystemParam(op, kIndentParam, i == 0 ? kFirstSystemIndent : 0);
        system->SetFavouriteSystemParam(op, kThirdSystemParam, kSystemParamFour);
        system->SetFavouriteSystemParam(op, CSystem::kSystemDistance, systemDistance);
    }

    // The staves, as many as the setup's slots hold.
    const int staves = std::min(std::max(scoreSetup.m_nStaves, 1), CScoreSetup::kMaxStaves);
    CScoreIdGenerator& generator = score->GetIDGenerator();
    for (int j = 0; j < staves; ++j) {
        CStaff* staff = j == 0 ? manager->GetStaffRef(0)
                               : manager->InsertNewStaff(op, kStaffNormal, static_cast<unsigned long>(j));
        if (staff == nullptr)
            continue;
        manager->InsertNewMeasuresToStaff(static_cast<unsigned long>(staff->GetIndex()), op, &generator);
        staff->ShowAll(op);
        const CSystemSetup::Staff& entry = systemSetup.m_staves[static_cast<std::size_t>(j)];
        staff->SetBracketing(op, entry.bracketing);
        staff->SetTemplateIndex(op, entry.templateIndex);
    }

    // Common time in the first system.
    if (CSystem* first = manager->GetFirstSystem()) {
        const uint32_t id = generator.GetNewID();
        if (OperatorRecords(op))
            op->ExecuteAtom(new COpTimeSignatureIns(first, id));
        else
            COpTimeSignatureIns::DoIt(first, id);
        if (CTimeSignatureChunk* signature = first->GetTimeSignature()) {
            if (OperatorRecords(op))
                op->ExecuteAtom(new COpTimeSignatureChg(signature, 4, 0, true));
            else
                COpTimeSignatureChg::DoIt(signature, 4, 0, true);
        }
    }

    CreateStavesFromTemplate(score, scoreSetup, op);

    SetPageTemplates(op, pages, false, nullptr);
    score->RearrangePages(this);
    SetNumMeasuresPerSystem(op, 0, INT_MAX, scoreSetup.m_nMeasuresPerSystem);

    if (scoreSetup.m_nTemplate == 1 && manager->GetNumOfNoOssiaStaffs() == 2)
        manager->SetPianoPan(op, manager->GetNoOssiaStaffRef(1), manager->GetNoOssiaStaffRef(0));
}

bool CPart::CreateStavesFromTemplate(CScore* score, CScoreSetup scoreSetup, CScoreOperator* op)
{
    if (score == nullptr)
        return true;
    CSystemManager* manager = GetSystemManager();
    CScoreIdGenerator& generator = score->GetIDGenerator();
    const bool fromSetups = scoreSetup.m_nTemplate == CScore::kTemplateFromSetups;
    const int outer = static_cast<int>(scoreSetup.m_nStaffSpacing * 0.5 / 10 * kUnitsPerPoint);
    const int line = static_cast<int>(scoreSetup.m_nLineSpacing / 10.0 * kUnitsPerPoint);
    for (int i = 0; i < manager->GetNumOfStaffs(); ++i) {
        CStaff* staff = manager->GetStaffRef(i);
        staff->SetDistances(op, outer, outer, line);
        CMeasure* measure = staff->GetMeasure(0);
        if (scoreSetup.m_bInsertClefs != 0 && measure != nullptr) {
            const std::size_t slot = static_cast<std::size_t>(std::min(i, CScoreSetup::kMaxStaves - 1));
            const ClefType clefType = SetupClef(scoreSetup.m_aClefs[slot]);
            const uint32_t clefId = generator.GetNewID();
            if (OperatorRecords(op))
                op->ExecuteAtom(new COpClefIns(measure, 0, clefId));
            else
                COpClefIns::DoIt(measure, 0, clefId);
            if (auto* clef = dynamic_cast<CClefChunk*>(measure->FindChunkByID(clefId))) {
                if (OperatorRecords(op))
                    op->ExecuteAtom(new COpClefChg(clef, clefType));
                else
                    COpClefChg::DoIt(clef, clefType);
            }
            if (!fromSetups) {
                const int k = scoreSetup.m_aKeys[slot];
                const int count = std::min(std::abs(k), CKeySignatureChunk::kMaxCount);
                const unsigned char kind = k <= 0 ? CKeySignatureChunk::kFlats : CKeySignatureChunk::kSharps;
                const uint32_t keyId = generator.GetNewID();
                if (OperatorRecords(op))
                    op->ExecuteAtom(new COpKeySignatureIns(measure, keyId));
                else
                    COpKeySignatureIns::DoIt(measure, keyId);
                if (CKeySignatureChunk* key = measure->GetKeySignature()) {
                    if (OperatorRecords(op))
                        op->ExecuteAtom(new COpKeySignatureChg(key, count, kind, true));
                    else
                        COpKeySignatureChg::DoIt(key, count, kind, true);
                }
            }
        }
        staff->OnFinishLoading();
    }
    return true;
}

} // namespace qn
