#include "Score/Pagging/ENFPage.h"

#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"

#include "Score/Pagging/LayoutLength.h"

#include <algorithm>

namespace qn {

CENFPage::CENFPage(const CPageInfo& pageTemplate, int pageIndex, CPart* part)
    : m_pageTemplate(pageTemplate), m_nPageIndex(pageIndex), m_pPart(part)
{
    m_lines.reserve(10);
}

CENFPage::~CENFPage() = default;

bool CENFPage::AddSystem(CENFSystem* line)
{
    if (line == nullptr)
        return false;
    line->CorrectWidth(GetInsideWidth());
    // The score keeps no hit-rectangle pool yet: the staves get none.
    line->CreateENFStaffs(nullptr);
    const long long inside = GetInsideHeight();
    if (!m_lines.empty()) {
        const long long needed = static_cast<long long>(m_nUsedHeight) + line->GetHeight() + m_nTitleHeight +
                                 m_nComposerHeight;
        if (needed > inside || line->BreakPageBefore())
            return false;
    }
    if (line->GetHeight() > inside)
        line->CorrectHeight(ClampLayoutLength(line->GetHeight() - inside));
    m_lines.emplace_back(line);
    m_nUsedHeight = ClampLayoutLength(static_cast<long long>(m_nUsedHeight) + line->GetHeight());
    line->SetPage(this);
    line->CalculateBegZones();
    line->CalculateEndZones();
    return true;
}

void CENFPage::SetHeightToSystemHeight()
{
    if (m_lines.empty())
        return;
    m_pageTemplate.m_nHeight =
        ClampLayoutLength(static_cast<long long>(m_lines.front()->GetHeight()) + m_nComposerHeight + m_nTitleHeight +
                   m_pageTemplate.m_nBottom + m_pageTemplate.m_nTop);
}

void CENFPage::GetDimensions(int& width, int& height) const
{
    width = m_pageTemplate.m_nWidth;
    height = m_pageTemplate.m_nHeight;
}

int CENFPage::GetInsideWidth() const
{
    return ClampLayoutLength(static_cast<long long>(m_pageTemplate.m_nWidth) - m_pageTemplate.m_nLeft -
                      m_pageTemplate.m_nRight);
}

int CENFPage::GetInsideHeight() const
{
    return ClampLayoutLength(static_cast<long long>(m_pageTemplate.m_nHeight) - m_pageTemplate.m_nBottom -
                      m_pageTemplate.m_nTop);
}

CENFSystem* CENFPage::GetENFSystem(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_lines.size() ? m_lines[static_cast<std::size_t>(index)].get()
                                                                           : nullptr;
}

CENFSystem* CENFPage::FindSystem(const CSystem* system) const
{
    for (const auto& line : m_lines)
        for (int i = 0; i < line->GetNumOfSystems(); ++i)
            if (line->GetSystem(i) == system)
                return line.get();
    return nullptr;
}

CENFStaff* CENFPage::FindENFStaffForMeasure(const CMeasure* measure) const
{
    for (const auto& line : m_lines)
        if (CENFStaff* staff = line->FindENFStaffForMeasure(measure))
            return staff;
    return nullptr;
}

} // namespace qn
