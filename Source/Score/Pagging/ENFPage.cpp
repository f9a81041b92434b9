#include "Score/Pagging/ENFPage.h"

#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/PointEx.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"

#include "Score/Pagging/LayoutLength.h"

#include <algorithm>
#include <atomic>

namespace qn {

CENFPage::CENFPage(const CPageInfo& pageTemplate, int pageIndex, CPart* part)
    : m_pageTemplate(pageTemplate), m_nPageIndex(pageIndex), m_pPart(part)
{
    static std::atomic<unsigned long> serials{0};
    m_nSerial = ++serials;
    m_lines.reserve(10);
}

CENFPage::~CENFPage() = default;

bool CENFPage::AddSystem(CENFSystem* line)
{
    if (line == nullptr)
        return false;
    line->CorrectWidth(GetInsideWidth());
    CScore* score = m_pPart != nullptr ? m_pPart->GetScore() : nullptr;
    if (score != nullptr)
        line->CreateENFStaffs(score->GetStaffRectPool(), score->GetEditShapePointPool(), score->GetVelocityRectPool(),
                              score->GetTempoRectPool());
    else
        line->CreateENFStaffs(nullptr, nullptr, nullptr, nullptr);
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

namespace qn {

CSize CENFPage::GetDimensions() const
{
    return CSize(m_pageTemplate.m_nWidth, m_pageTemplate.m_nHeight);
}

std::string CENFPage::GetTemplateName() const
{
    return m_pageTemplate.m_name;
}

CString CENFPage::GetTemplateSizeDescription() const
{
    return m_pageTemplate.GetSizeDescription();
}

int CENFPage::GetSystemPosOnPage(const CENFSystem* line) const
{
    long long y = static_cast<long long>(m_pageTemplate.m_nTop) + m_nTitleHeight + m_nComposerHeight;
    for (const auto& each : m_lines) {
        if (each.get() == line)
            break;
        y += each->GetHeight();
    }
    return ClampLayoutLength(y);
}

bool CENFPage::GetAssociatedImageData(CString& file, int& index) const
{
    return m_pPart != nullptr && m_pPart->GetImageData(m_nPageIndex, file, index);
}

CENFPage* CENFPage::GetPrevPage() const
{
    return m_pPart != nullptr ? m_pPart->GetPrevPage(this) : nullptr;
}

CENFPage* CENFPage::GetNextPage() const
{
    return m_pPart != nullptr ? m_pPart->GetNextPage(this) : nullptr;
}

bool CENFPage::IsFirstInPart() const
{
    return m_pPart != nullptr ? m_pPart->IsFirst(this) : m_nPageIndex == 0;
}

bool CENFPage::IsFirst(const CENFSystem* line) const
{
    return !m_lines.empty() && m_lines.front().get() == line;
}

bool CENFPage::IsLast(const CENFSystem* line) const
{
    return !m_lines.empty() && m_lines.back().get() == line;
}

int CENFPage::GetNumOfSystem(const CENFSystem* line) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].get() == line)
            return static_cast<int>(i);
    return -1;
}

CENFSystem* CENFPage::GetPrevENFSystem(const CENFSystem* line, bool crossPages) const
{
    if (m_lines.empty())
        return nullptr;
    if (line == nullptr)
        return m_lines.back().get();
    const int index = GetNumOfSystem(line);
    if (index < 0)
        return nullptr;
    if (index > 0)
        return m_lines[static_cast<std::size_t>(index - 1)].get();
    if (!crossPages)
        return nullptr;
    const CENFPage* previous = GetPrevPage();
    return previous != nullptr ? previous->GetPrevENFSystem(nullptr, false) : nullptr;
}

CENFSystem* CENFPage::GetNextENFSystem(const CENFSystem* line, bool crossPages) const
{
    if (m_lines.empty())
        return nullptr;
    const int index = GetNumOfSystem(line);
    if (line == nullptr || index < 0)
        return m_lines.front().get();
    if (static_cast<std::size_t>(index) + 1 < m_lines.size())
        return m_lines[static_cast<std::size_t>(index) + 1].get();
    if (!crossPages)
        return nullptr;
    const CENFPage* next = GetNextPage();
    return next != nullptr ? next->GetNextENFSystem(nullptr, false) : nullptr;
}

void CENFPage::InvalidateContexts() const
{
    if (m_pPart != nullptr)
        m_pPart->InvalidateContexts();
}

CENFSystem* CENFPage::FindLineAround(int value, int (CSystem::*key)() const) const
{
    for (const auto& line : m_lines) {
        const CSystem* first = line->GetFirstSystem();
        const CSystem* last = line->GetLastSystem();
        if (first != nullptr && (first->*key)() <= value && (last->*key)() >= value)
            return line.get();
    }
    return nullptr;
}

CENFSystem* CENFPage::FindMeasureByNumber(int number) const
{
    return FindLineAround(number, &CSystem::GetNumber);
}

CENFSystem* CENFPage::FindMeasureByIndex(int index) const
{
    return FindLineAround(index, &CSystem::GetPosition);
}

void CENFPage::RemoveAllENFStaffsForStaff(CScoreOperator* op, const CStaff* staff, int fromIndex)
{
    for (const auto& line : m_lines) {
        const CSystem* first = line->GetFirstSystem();
        if (first == nullptr || first->GetPosition() < fromIndex)
            continue;
        if (CENFStaff* shown = line->FindStaff(staff))
            shown->Remove(op);
    }
}

bool CENFPage::FindStaffForPoint(const CPointEx& point, CScoreDC* dc, CENFStaff*& staff, CENFSystem*& line) const
{
    if (FindStaffWithNoteAt(point, dc, staff, line))
        return true;
    for (const auto& each : m_lines) {
        CENFStaff* found = nullptr;
        if (each->FindStaffForPoint(point, dc, found)) {
            staff = found;
            line = each.get();
            return true;
        }
    }
    return false;
}

thread_local long CENFPage::s_nNoteSearches = 0;

bool CENFPage::FindStaffWithNoteAt(const CPointEx& point, CScoreDC* dc, CENFStaff*& staff, CENFSystem*& line) const
{
    ++s_nNoteSearches;
    bool held = false;
    int nearest = 0;
    for (const auto& each : m_lines) {
        CENFStaff* found = nullptr;
        int away = 0;
        if (each->FindStaffWithNoteAt(point, dc, found, &away) && (!held || away < nearest)) {
            held = true;
            nearest = away;
            staff = found;
            line = each.get();
        }
    }
    return held;
}

bool CENFPage::MayHaveNoteAt(const CPointEx& point, CScoreDC* dc) const
{
    if (dc == nullptr)
        return false;
    const int x = point.GetLogicalPoint().x;
    const int y = point.GetDevicePoint().y;
    for (const auto& each : m_lines)
        for (int i = 0; i < each->GetNumOfStaffs(); ++i)
            if (CENFStaff* staff = each->GetStaff(i); staff != nullptr && staff->MayHaveNoteOrStemAt(x, y, *dc))
                return true;
    return false;
}

bool CENFPage::FindClosestStaffForPoint(const CPointEx& point, CScoreDC* dc, CENFStaff*& staff,
                                        CENFSystem*& line) const
{
    bool kept = false;
    double best = 0.0;
    for (const auto& each : m_lines) {
        CENFStaff* found = nullptr;
        const double distance = each->FindClosestStaffForPoint(point, dc, found);
        if (found != nullptr && (!kept || distance < best)) {
            kept = true;
            best = distance;
            staff = found;
            line = each.get();
        }
    }
    return true;
}

void CENFPage::StorePositionsFromNext(CScoreOperator* op)
{
    for (const auto& line : m_lines)
        line->StorePositionsFromNext(op);
}

} // namespace qn
