#include "Recognition/Builder/RecogPage.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

int CRecogStaff::GetPitchExForY(int y) const
{
    const int top = rect.top, bottom = rect.bottom;
    const int mid = (top + bottom) / 2;
    if (m_lineCount >= 2) {
        if (bottom == top)
            return kMiddlePitch;
        return static_cast<int>((mid - y) * ((m_lineCount * 512 - 512) / static_cast<double>(bottom - top))) +
               kMiddlePitch;
    }
    if (m_lineDistance <= 0)
        return kMiddlePitch;
    return kMiddlePitch - ((y - mid) * 512) / m_lineDistance;
}

int CRecogStaff::GetPitchExForLocalY(int y) const
{
    const int h = rect.bottom - rect.top;
    if (m_lineCount >= 2) {
        if (h <= 0)
            return kMiddlePitch;
        const int scale = (m_lineCount * 512 - 512) / h;
        return static_cast<int>(static_cast<double>(h / 2 - y) * scale) + kMiddlePitch;
    }
    if (m_lineDistance <= 0)
        return kMiddlePitch;
    return ((h / 2 - y) * 512) / m_lineDistance + kMiddlePitch;
}

int CRecogStaff::NumberInSystem() const
{
    if (m_system == nullptr)
        return -1;
    for (int i = 0; i < m_system->GetStaffCount(); ++i)
        if (m_system->GetStaff(i) == this)
            return i;
    return -1;
}

bool CRecogStaff::IsLastInSystem() const
{
    return m_system != nullptr && m_system->GetStaffCount() > 0 &&
           m_system->GetStaff(m_system->GetStaffCount() - 1) == this;
}

CRecogStaff* CRecogSystem::AddNewStaff(const QNRECT& rect, int number, bool ossia, int lineCount, int lineDistance)
{
    return InsertNewStaff(GetStaffCount(), rect, number, ossia, lineCount, lineDistance);
}

CRecogStaff* CRecogSystem::InsertNewStaff(int index, const QNRECT& rect, int number, bool ossia, int lineCount,
                                          int lineDistance)
{
    auto staff = std::make_unique<CRecogStaff>(this, ossia, lineCount, lineDistance);
    staff->rect = rect;
    staff->number = number;
    Grow(rect);
    index = std::clamp(index, 0, GetStaffCount());
    CRecogStaff* made = staff.get();
    m_staves.insert(m_staves.begin() + index, std::move(staff));
    return made;
}

CRecogStaff* CRecogSystem::GetStaff(int index) const
{
    return index >= 0 && index < GetStaffCount() ? m_staves[static_cast<std::size_t>(index)].get() : nullptr;
}

CRecogStaff* CRecogSystem::GetClosestStaff(int y) const
{
    CRecogStaff* best = nullptr;
    int bestDistance = 0;
    for (const auto& staff : m_staves) {
        const int d = std::abs((staff->rect.top + staff->rect.bottom) / 2 - y);
        if (best == nullptr || d < bestDistance) {
            best = staff.get();
            bestDistance = d;
        }
    }
    return best;
}

void CRecogSystem::Grow(const QNRECT& rect)
{
    if (m_staves.empty()) {
        m_bounds = rect;
        return;
    }
    m_bounds.left = std::min(m_bounds.left, rect.left);
    m_bounds.top = std::min(m_bounds.top, rect.top);
    m_bounds.right = std::max(m_bounds.right, rect.right);
    m_bounds.bottom = std::max(m_bounds.bottom, rect.bottom);
}

CRecogSystem* CRecogPage::AddNewSystem()
{
    m_systems.push_back(std::make_unique<CRecogSystem>());
    return m_systems.back().get();
}

CRecogSystem* CRecogPage::GetSystem(int index) const
{
    return index >= 0 && index < GetSystemCount() ? m_systems[static_cast<std::size_t>(index)].get() : nullptr;
}

int CRecogPage::NumOfStaffs() const
{
    int n = 0;
    for (const auto& system : m_systems)
        n += system->GetStaffCount();
    return n;
}

CRecogStaff* CRecogPage::GetStaffNo(int n) const
{
    if (n < 0)
        return nullptr;
    for (const auto& system : m_systems) {
        if (n < system->GetStaffCount())
            return system->GetStaff(n);
        n -= system->GetStaffCount();
    }
    return nullptr;
}

int CRecogPage::GetSystemNo(int n) const
{
    if (n < 0)
        return -1;
    for (int s = 0; s < GetSystemCount(); ++s) {
        if (n < m_systems[static_cast<std::size_t>(s)]->GetStaffCount())
            return s;
        n -= m_systems[static_cast<std::size_t>(s)]->GetStaffCount();
    }
    return -1;
}

void CRecogPage::GetSystemRange(int s, int& first, int& last) const
{
    first = 0;
    for (int i = 0; i < s && i < GetSystemCount(); ++i)
        first += m_systems[static_cast<std::size_t>(i)]->GetStaffCount();
    const CRecogSystem* system = GetSystem(s);
    last = first + (system != nullptr ? system->GetStaffCount() : 0) - 1;
}

int CRecogPage::GetClosestStaffNo(int y) const
{
    const CRecogStaff* best = nullptr;
    int bestDistance = 0;
    for (const auto& system : m_systems) {
        const CRecogStaff* candidate = system->GetClosestStaff(y);
        if (candidate == nullptr)
            continue;
        const int d = std::abs((candidate->rect.top + candidate->rect.bottom) / 2 - y);
        if (best == nullptr || d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best != nullptr ? best->number : 0;
}

int CRecogPage::GetStaffForText(int y) const
{
    const CRecogStaff* last = nullptr;
    for (const auto& system : m_systems)
        for (int i = 0; i < system->GetStaffCount(); ++i) {
            const CRecogStaff* staff = system->GetStaff(i);
            last = staff;
            if (!staff->IsOssia() && y < staff->rect.bottom)
                return staff->number;
        }
    return last != nullptr ? last->number : 0;
}

int CRecogPage::GetStaffForLyric(int y) const
{
    for (auto s = m_systems.rbegin(); s != m_systems.rend(); ++s)
        for (int i = (*s)->GetStaffCount() - 1; i >= 0; --i) {
            const CRecogStaff* staff = (*s)->GetStaff(i);
            if (!staff->IsOssia() && staff->rect.bottom < y)
                return staff->number;
        }
    return -1;
}

int CRecogPage::GetStaffForGuitar(int y) const
{
    for (const auto& system : m_systems)
        for (int i = 0; i < system->GetStaffCount(); ++i) {
            const CRecogStaff* staff = system->GetStaff(i);
            if (!staff->IsOssia() && y < staff->rect.top)
                return staff->number;
        }
    return -1;
}

} // namespace qn
