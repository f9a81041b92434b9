// Part-wide commands: the part hands them to its system manager (some to
// every staff) and clears the selection after those that act on it.
#include "Score/Structure/Part.h"

#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

namespace qn {

namespace {

constexpr int kUnifySteps = 6;

// The commands that act on the selection, which is cleared after them.
void RunAndClearSelection(CPart& part, void (CSystemManager::*command)(CScoreOperator*), CScoreOperator* op)
{
    CSystemManager* manager = part.GetSystemManager();
    if (manager == nullptr)
        return;
    (manager->*command)(op);
    part.ClearSelection();
}

} // namespace

void CPart::DeleteSelected(CScoreOperator* op)
{
    RunAndClearSelection(*this, &CSystemManager::DeleteSelected, op);
}

void CPart::BeamNotes(CScoreOperator* op)
{
    RunAndClearSelection(*this, &CSystemManager::BeamNotes, op);
}

void CPart::SplitVoices(CScoreOperator* op)
{
    RunAndClearSelection(*this, &CSystemManager::SplitVoices, op);
}

void CPart::VerticalAlignment(CScoreOperator* op)
{
    RunAndClearSelection(*this, &CSystemManager::VerticalAlignment, op);
}

void CPart::SwapStems(CScoreOperator* op)
{
    RunAndClearSelection(*this, &CSystemManager::SwapStems, op);
}

void CPart::HalfBeamDirection(CScoreOperator* op)
{
    RunAndClearSelection(*this, &CSystemManager::HalfBeamDirection, op);
}

void CPart::DefaultVoices(CScoreOperator* op)
{
    RunAndClearSelection(*this, &CSystemManager::DefaultVoices, op);
}

bool CPart::FlipStems(CScoreOperator* op)
{
    if (!m_pSystemManager || !m_pSystemManager->FlipStems(op))
        return false;
    ClearSelection();
    return true;
}

void CPart::ClearSelection()
{
    if (m_pSystemManager)
        m_pSystemManager->ClearSelection();
}

bool CPart::RemoveAllButOne(CScoreOperator* op)
{
    return m_pSystemManager && m_pSystemManager->RemoveAllButOne(op);
}

void CPart::DeleteSelectedArticulations(CScoreOperator* op)
{
    if (m_pSystemManager)
        m_pSystemManager->DeleteSelectedArticulations(op);
}

void CPart::InsertArticulationToSelectedStems(CScoreOperator* op, ArticulationType type, bool above)
{
    if (m_pSystemManager)
        m_pSystemManager->InsertArticulationToSelectedStems(op, type, above);
}

void CPart::RemoveDuplicateSignatures(CScoreOperator* op, CProgressInterface* progress)
{
    if (m_pSystemManager)
        m_pSystemManager->RemoveDuplicateSignatures(op, progress);
}

void CPart::RemoveUselessClefs(CScoreOperator* op, CProgressInterface* progress)
{
    if (m_pSystemManager)
        m_pSystemManager->RemoveUselessClefs(op, progress);
}

void CPart::UnifyKeySignatures_BasedOnFirstStaff(CScoreOperator* op)
{
    if (m_pSystemManager)
        m_pSystemManager->UnifyKeySignatures_BasedOnFirstStaff(op);
}

void CPart::UnifyKeySignatures_BasedOnFirstMeasure(CScoreOperator* op)
{
    if (m_pSystemManager)
        m_pSystemManager->UnifyKeySignatures_BasedOnFirstMeasure(op);
}

void CPart::UnifyTimeSignatures_BasedOnFirstSystem(CScoreOperator* op)
{
    if (m_pSystemManager)
        m_pSystemManager->UnifyTimeSignatures_BasedOnFirstSystem(op);
}

void CPart::UnifyClefSigns_BasedOnFirstMeasure(CScoreOperator* op, bool force)
{
    if (m_pSystemManager)
        m_pSystemManager->UnifyClefSigns_BasedOnFirstMeasure(op, force);
}

void CPart::UnifySpaces_BasedOnSystem(CScoreOperator* op, CSystem* model)
{
    if (m_pSystemManager)
        m_pSystemManager->UnifySpaces_BasedOnSystem(op, model);
}

void CPart::FindSelectedChunks(CSelection* selection)
{
    if (m_pSystemManager)
        m_pSystemManager->FindSelectedChunks(selection);
}

void CPart::FindAllChunks(CSelection* selection, int first, int last, int flag)
{
    if (m_pSystemManager)
        m_pSystemManager->FindAllChunks(selection, first, last, flag);
}

void CPart::FindAllMeasures(CSelection* selection, int first, int last, int flag)
{
    if (m_pSystemManager)
        m_pSystemManager->FindAllMeasures(selection, first, last, flag);
}

void CPart::GetVoiceUsage(unsigned short* masks) const
{
    if (m_pSystemManager)
        m_pSystemManager->GetVoiceUsage(masks);
}

void CPart::ConvertMultiRestsToMeasures(CScoreOperator* op)
{
    if (m_pSystemManager)
        m_pSystemManager->ConvertMultiRestsToMeasures(op);
}

void CPart::UnhighlightAll()
{
    if (m_pSystemManager)
        m_pSystemManager->UnhighlightAll();
}

bool CPart::NormalizeVelocity(CScoreOperator* op, double factor)
{
    return m_pSystemManager && m_pSystemManager->NormalizeVelocity(op, factor);
}

bool CPart::ClearVelocity(CScoreOperator* op)
{
    return m_pSystemManager && m_pSystemManager->ClearVelocity(op);
}

bool CPart::ClearTempo(CScoreOperator* op)
{
    return m_pSystemManager && m_pSystemManager->ClearTempo(op);
}

bool CPart::NormalizeTempo(CScoreOperator* op, double factor)
{
    return m_pSystemManager && m_pSystemManager->NormalizeTempo(op, factor);
}

void CPart::ChangeAllHearpins(CScoreOperator* op, int begin, int end, LongChunkSubType subType)
{
    if (m_pSystemManager)
        m_pSystemManager->ChangeAllHearpins(op, begin, end, subType);
}

void CPart::ChangeAllCrescendos(CScoreOperator* op, int begin, int end, LongChunkSubType subType)
{
    if (m_pSystemManager)
        m_pSystemManager->ChangeAllCrescendos(op, begin, end, subType);
}

void CPart::ChangeAllSlurs(CScoreOperator* op, int value, bool on)
{
    if (m_pSystemManager)
        m_pSystemManager->ChangeAllSlurs(op, value, on);
}

void CPart::ChangeAllTrillsProp(CScoreOperator* op, int value)
{
    if (m_pSystemManager)
        m_pSystemManager->ChangeAllTrillsProp(op, value);
}

void CPart::ChangeAllAccelDescelValues(CScoreOperator* op, int begin, int end, LongChunkSubType subType)
{
    if (m_pSystemManager)
        m_pSystemManager->ChangeAllAccelDescelValues(op, begin, end, subType);
}

void CPart::ChangeAllDynamicSymbolsVolumes(CScoreOperator* op, int volume, int kind)
{
    if (m_pSystemManager)
        m_pSystemManager->ChangeAllDynamicSymbolsVolumes(op, volume, kind);
}

void CPart::ChangeAllTempos(CScoreOperator* op, int value, int kind)
{
    if (m_pSystemManager)
        m_pSystemManager->ChangeAllTempos(op, value, kind);
}

void CPart::AutoTuplets(CScoreOperator* op, const CDurString& pattern, int actual, int normal,
                        const std::string& text, AutoTupletsGroup group)
{
    if (m_pSystemManager)
        m_pSystemManager->AutoTuplets(op, pattern, actual, normal, text, group);
}

void CPart::SetupRecogPosInMeasures(int pageOffset)
{
    if (m_pSystemManager)
        m_pSystemManager->SetupRecogPosInMeasures(pageOffset);
}

void CPart::MassPitchChange(CScoreOperator* op, int steps, int staffChange)
{
    if (!m_pSystemManager)
        return;
    for (int j = 0; j < m_pSystemManager->GetNumOfStaffs(); ++j)
        if (CStaff* staff = m_pSystemManager->GetStaffRef(j))
            staff->MassPitchChange(op, steps, staffChange);
}

void CPart::RemoveVoice(CScoreOperator* op, int (*usage)[4])
{
    if (!m_pSystemManager)
        return;
    m_pSystemManager->RemoveVoice(op, usage);
    RearrangePages();
}

void CPart::Repunctuate(CScoreOperator* op)
{
    if (m_pSystemManager)
        m_pSystemManager->Punctuate(op);
}

void CPart::UnifyScore(CScoreOperator* op, CProgressInterface* progress, CSystem* model,
                       const UnifyScoreOptions& options)
{
    if (!m_pSystemManager)
        return;
    auto step = [progress] {
        if (progress != nullptr)
            progress->Step();
    };
    if (op != nullptr)
        op->BeginOperation(kCaptionUnifyScore);
    if (progress != nullptr)
        progress->BeginSubproces(kUnifySteps);
    m_pSystemManager->RemoveDuplicateSignatures(op, progress);
    step();
    m_pSystemManager->RemoveUselessClefs(op, progress);
    step();
    if (options.unifyKeys != 0) {
        if (options.keyBasis != 0)
            m_pSystemManager->UnifyKeySignatures_BasedOnFirstMeasure(op);
        else
            m_pSystemManager->UnifyKeySignatures_BasedOnFirstStaff(op);
    }
    step();
    if (options.unifyTimes != 0)
        m_pSystemManager->UnifyTimeSignatures_BasedOnFirstSystem(op);
    step();
    if (options.unifyClefs != 0)
        m_pSystemManager->UnifyClefSigns_BasedOnFirstMeasure(op, options.clefOption == 1);
    step();
    if (options.unifySpacing != 0 && model != nullptr)
        m_pSystemManager->UnifySpaces_BasedOnSystem(op, model);
    step();
    if (progress != nullptr)
        progress->EndSubproces();
    if (op != nullptr)
        op->FinishOperation();
    RearrangePages();
}

void CPart::UnifyScore(CScoreOperator* op, CProgressInterface* progress, CSystem* model)
{
    // The options travel in the progress interface's user data.
    if (progress == nullptr || progress->m_pUserData == nullptr)
        return;
    UnifyScore(op, progress, model, *static_cast<const UnifyScoreOptions*>(progress->m_pUserData));
}

} // namespace qn
