// Score-wide commands: each part in part order hands the request to its
// system manager; the commands with a caption run as one action over all
// parts.
#include "Score/Structure/Score.h"

#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/SystemManager.h"

namespace qn {

namespace {

constexpr unsigned kCaptionRemoveUselessClefs = 44094;  // "Remove useless clefs"
constexpr unsigned kCaptionSlurProperties = 44105;      // "Slur properties"
constexpr unsigned kCaptionDynamicSymbols = 44109;      // "Dynamic symbol properties"
constexpr unsigned kCaptionTempoProperties = 44111;     // "Tempo properties"
constexpr unsigned kCaptionChangeVelocity = 44130;      // "Change velocity"
constexpr unsigned kCaptionEditTempo = 63503;           // "Edit tempo"

} // namespace

bool CScore::ForEachPartInAction(CScoreOperator* op, unsigned caption, const std::function<bool(CPart&)>& action)
{
    if (op != nullptr)
        op->BeginOperation(caption);
    bool any = false;
    for (const auto& part : m_parts)
        if (action(*part))
            any = true;
    if (op != nullptr)
        op->FinishOperation();
    return any;
}

bool CScore::ForEachManager(const std::function<bool(CSystemManager&)>& action) const
{
    bool any = false;
    for (const auto& part : m_parts)
        if (CSystemManager* manager = part->GetSystemManager())
            if (action(*manager))
                any = true;
    return any;
}

void CScore::ChangeAllSlurs(CScoreOperator* op, int value, bool on)
{
    ForEachPartInAction(op, kCaptionSlurProperties, [&](CPart& part) {
        part.ChangeAllSlurs(op, value, on);
        return false;
    });
}

void CScore::ChangeAllDynamicSymbolsVolumes(CScoreOperator* op, int volume, int kind)
{
    ForEachPartInAction(op, kCaptionDynamicSymbols, [&](CPart& part) {
        part.ChangeAllDynamicSymbolsVolumes(op, volume, kind);
        return false;
    });
}

void CScore::ChangeAllTempos(CScoreOperator* op, int value, int kind)
{
    ForEachPartInAction(op, kCaptionTempoProperties, [&](CPart& part) {
        part.ChangeAllTempos(op, value, kind);
        return false;
    });
}

bool CScore::NormalizeVelocity(CScoreOperator* op, double factor)
{
    return ForEachPartInAction(op, kCaptionChangeVelocity,
                               [&](CPart& part) { return part.NormalizeVelocity(op, factor); });
}

bool CScore::ClearVelocity(CScoreOperator* op)
{
    return ForEachPartInAction(op, kCaptionChangeVelocity, [&](CPart& part) { return part.ClearVelocity(op); });
}

bool CScore::ClearTempo(CScoreOperator* op)
{
    return ForEachPartInAction(op, kCaptionEditTempo, [&](CPart& part) { return part.ClearTempo(op); });
}

bool CScore::NormalizeTempo(CScoreOperator* op, double factor)
{
    return ForEachPartInAction(op, kCaptionEditTempo,
                               [&](CPart& part) { return part.NormalizeTempo(op, factor); });
}

void CScore::RemoveUselessClefs(CScoreOperator* op, CProgressInterface* progress)
{
    if (progress != nullptr)
        progress->BeginSubproces(GetPartCount());
    ForEachPartInAction(op, kCaptionRemoveUselessClefs, [&](CPart& part) {
        part.RemoveUselessClefs(op, progress);
        if (progress != nullptr)
            progress->Step();
        return false;
    });
    if (progress != nullptr)
        progress->EndSubproces();
}

void CScore::ChangeAllArpeggioProperties(CScoreOperator* op, unsigned char property)
{
    ForEachManager([&](CSystemManager& manager) {
        manager.ChangeAllArpeggioProperties(op, property);
        return false;
    });
}

void CScore::ChangeAllStemsProperty(CScoreOperator* op, StemParamType param, int value, bool stems, bool rests)
{
    ForEachManager([&](CSystemManager& manager) {
        manager.ChangeAllStemsProperty(op, param, value, stems, rests);
        return false;
    });
}

void CScore::AutoTuplets(CScoreOperator* op, const CDurString& pattern, int actual, int normal,
                         const std::string& text, AutoTupletsGroup group)
{
    for (const auto& part : m_parts)
        part->AutoTuplets(op, pattern, actual, normal, text, group);
}

void CScore::DeleteSelected(CScoreOperator* op)
{
    for (const auto& part : m_parts)
        part->DeleteSelected(op);
}

void CScore::SetupDynamics(CScoreOperator* op)
{
    ForEachManager([&](CSystemManager& manager) {
        manager.SetupDynamics(op);
        return false;
    });
}

void CScore::SetupDistancesInHiddenMeasures(CScoreOperator* op)
{
    ForEachManager([&](CSystemManager& manager) {
        manager.SetupDistancesInHiddenMeasures(op);
        return false;
    });
}

void CScore::RemoveTextStyle(CScoreOperator* op, int style)
{
    ForEachManager([&](CSystemManager& manager) {
        manager.RemoveTextStyle(op, style);
        return false;
    });
}

void CScore::SetTextStyleToSelectedTexts(CScoreOperator* op, int style)
{
    ForEachManager([&](CSystemManager& manager) {
        manager.SetTextStyleToSelectedTexts(op, style);
        return false;
    });
}

void CScore::RemoveEmptyOssias(CScoreOperator* op)
{
    ForEachManager([&](CSystemManager& manager) {
        manager.RemoveEmptyOssias(op);
        return false;
    });
}

void CScore::RecalculateAllVEs()
{
    ForEachManager([](CSystemManager& manager) {
        manager.RecalculateAllVEs();
        return false;
    });
}

void CScore::SetupLockToTimeSignatureInMIDI()
{
    ForEachManager([](CSystemManager& manager) {
        manager.SetupLockToTimeSignatureInMIDI();
        return false;
    });
}

void CScore::UnhighlightAll()
{
    for (const auto& part : m_parts)
        part->UnhighlightAll();
}

bool CScore::ChunksAlignBottom(CScoreOperator* op, unsigned type, bool selectedOnly)
{
    return ForEachManager(
        [&](CSystemManager& manager) { return manager.ChunksAlignBottom(op, type, selectedOnly); });
}

bool CScore::ChunksAlignToSelected(CScoreOperator* op, unsigned type)
{
    return ForEachManager([&](CSystemManager& manager) { return manager.ChunksAlignToSelected(op, type); });
}

bool CScore::ApplyAutoBeamsInSelectedMeasures(CScoreOperator* op)
{
    return ForEachManager([&](CSystemManager& manager) { return manager.ApplyAutoBeamsInSelectedMeasures(op); });
}

bool CScore::ApplyAutoSpaceInSelectedMeasures(CScoreOperator* op)
{
    return ForEachManager([&](CSystemManager& manager) { return manager.ApplyAutoSpaceInSelectedMeasures(op); });
}

bool CScore::HasOssia() const
{
    return ForEachManager([](CSystemManager& manager) { return manager.HasOssia(); });
}

void CScore::PostRecogRecalculation(CDictionary* dictionary, CProgressInterface* progress)
{
    if (progress != nullptr)
        progress->BeginSubproces(GetPartCount());
    for (const auto& part : m_parts) {
        part->PostRecogRecalculation(dictionary, progress);
        if (progress != nullptr)
            progress->Step();
    }
    if (progress != nullptr)
        progress->EndSubproces();

    CScoreOperator op(m_pDocument, nullptr, &GetIDGenerator());
    op.m_pOverrideScore = this;
    op.BeginOperation(0);
    SetupDynamics(&op);
    SetupTimePositions();
    RearrangePages(nullptr);
    ForEachPartInAction(&op, kCaptionRemoveUselessClefs, [&op](CPart& part) {
        part.RemoveUselessClefs(&op, nullptr);
        return false;
    });
    SetupDistancesInHiddenMeasures(&op);
    SetTempoAutomaticalyFor_2_2(&op);
    ChunksAlignBottom(&op, CGuitarChordChunk::kType, false);
    op.FinishOperation();
}

} // namespace qn
