// The system's requests that reach every measure: selection, counts,
// highlights, recognition areas, the census of chunk kinds, text styles.
#include "Score/Structure/System.h"

#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ExistanceMap.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Editor/Selection.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"

#include <algorithm>

namespace qn {

namespace {

constexpr int kHighestPage = 0x7FFF;  // a page index is kept in 16 bits

} // namespace

void CSystem::ClearSelection()
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->ClearSelection();
    if (m_pTimeSignature != nullptr)
        m_pTimeSignature->Unselect();
}

void CSystem::DeleteSelected(CScoreOperator* op)
{
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures))
        if (measure != nullptr)
            measure->DeleteSelected(op);
}

void CSystem::FindSelectedChunks(CSelection* selection)
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->FindSelectedChunks(selection);
}

void CSystem::FindAllChunks(CSelection* selection, int staff)
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr &&
            (staff == -1 || (measure->GetStaff() != nullptr && measure->GetStaff()->GetIndex() == staff)))
            measure->FindAllChunks(selection);
}

void CSystem::FindAllMeasures(CSelection* selection, int staff)
{
    if (selection == nullptr)
        return;
    for (CMeasure* measure : m_measures)
        if (measure != nullptr &&
            (staff == -1 || (measure->GetStaff() != nullptr && measure->GetStaff()->GetIndex() == staff)))
            selection->AddMeasure(measure);
}

bool CSystem::HasSelected(uint32_t kind) const
{
    for (const CMeasure* measure : m_measures)
        if (measure != nullptr && measure->HasSelected(kind))
            return true;
    return m_pTimeSignature != nullptr && m_pTimeSignature->IsSelected();
}

bool CSystem::HasSelectedMeasures() const
{
    return std::any_of(m_measures.begin(), m_measures.end(),
                       [](const CMeasure* measure) { return measure != nullptr && measure->IsMeasureSelected(); });
}

void CSystem::MeasureUnselect()
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->UnselectMeasure();
}

void CSystem::ReorderVoices(CScoreOperator* op, bool graceOnly)
{
    for (CMeasure* measure : std::vector<CMeasure*>(m_measures))
        if (measure != nullptr)
            measure->ReorderVoices(op, graceOnly, false);
}

int CSystem::GetNumVEs() const
{
    int count = 0;
    for (const CMeasure* measure : m_measures)
        if (measure != nullptr)
            count += measure->GetNumVEs();
    return count;
}

int CSystem::CalculateNumVEsWithSelection() const
{
    int count = 0;
    for (const CMeasure* measure : m_measures)
        if (measure != nullptr)
            count += measure->CalculateNumVEsWithSelection();
    return count;
}

void CSystem::UnhighlightAll()
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->UnhighlightAll();
    if (m_pBegBarline != nullptr && m_nPosition == 0)
        m_pBegBarline->Unhighlight();
    if (m_pEndBarline != nullptr)
        m_pEndBarline->Unhighlight();
    if (m_pTimeSignature != nullptr)
        m_pTimeSignature->Unhighlight();
}

void CSystem::SetupRecogPosInMeasures(int offset)
{
    for (CMeasure* measure : m_measures) {
        if (measure == nullptr || measure->GetRecogRect().m_nPage == -1)
            continue;
        CRecogRect rect = measure->GetRecogRect();
        const long long page = static_cast<long long>(rect.m_nPage) + offset;
        rect.m_nPage = static_cast<int>(std::clamp<long long>(page, 0, kHighestPage));
        measure->SetRecogRectDirect(rect);
    }
}

void CSystem::FillExistance(CExistanceMap& map) const
{
    for (const CMeasure* measure : m_measures)
        if (measure != nullptr && measure->IsVisible())
            measure->FillExistanceMap(map);
    if (m_pTimeSignature != nullptr && m_pTimeSignature->IsFirst(this))
        map.Add(CTimeSignatureChunk::kType);
}

void CSystem::RemoveTextStyle(CScoreOperator* op, int style)
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->RemoveTextStyle(op, style);
}

void CSystem::SetTextStyleToSelectedTexts(CScoreOperator* op, int style)
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->SetTextStyleToSelectedTexts(op, style);
}

void CSystem::RenumberTextStylesInChunks(CScoreOperator* op, const std::multimap<int, int>* styles)
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->RenumberTextStylesInChunks(op, styles);
}

void CSystem::RecalculateTextsSizes(CDC* dc)
{
    for (CMeasure* measure : m_measures)
        if (measure != nullptr)
            measure->RecalculateTextsSizes(dc);
}

} // namespace qn
