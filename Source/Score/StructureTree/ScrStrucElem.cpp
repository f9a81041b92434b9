#include "Score/StructureTree/ScrStrucElem.h"

#include <cstring>

namespace qn {

namespace {
bool SameBytes(const CString& a, const CString& b)
{
    return a.GetLength() == b.GetLength() &&
           std::memcmp(a.GetString(), b.GetString(), static_cast<std::size_t>(a.GetLength())) == 0;
}
} // namespace

int* CStringCounter::Find(const CString& s)
{
    for (Entry& e : m_counts)
        if (SameBytes(e.name, s))
            return &e.count;
    return nullptr;
}

void CStringCounter::IncreaseStringCount(const CString& s)
{
    if (int* c = Find(s))
        ++*c;
    else
        m_counts.push_back({s, 1});
}

int CStringCounter::GetStringCount(const CString& s)
{
    int* c = Find(s);
    if (!c)
        return 0;
    return (*c)++;
}

int CStringCounter::GetIncreaseStringCount(const CString& s)
{
    int* c = Find(s);
    if (!c) {
        m_counts.push_back({s, 1});
        return 0;
    }
    const int before = (*c)++;
    IncreaseStringCount(s);
    return before;
}

int CStringCounter::TakeOccurrence(const CString& s)
{
    if (int* c = Find(s))
        return (*c)++;
    m_counts.push_back({s, 1});
    return 0;
}

void CScrStrucElem::Init()
{
    m_nID = -1;
    m_lines.clear();
    m_nParentID = -1;
    m_nRow = 0;
    m_nFlags = 0;
    m_crColor = 0;
}

void CScrStrucElem::SetSel(int on)
{
    if (on)
        m_nFlags |= kSelected;
    else
        m_nFlags &= ~kSelected;
}

int CScrStrucElem::Extent() const
{
    return m_names.empty() ? 1 : static_cast<int>(m_names.size());
}

CString CScrStrucElem::JoinedNames() const
{
    CString out;
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        if (i)
            out += " / ";
        out += m_names[i];
    }
    return out;
}

int CScrStrucArr::FindIdx(int id) const
{
    if (id >= 0 && id < GetSize() && m_elems[static_cast<std::size_t>(id)].m_nID == id)
        return id;
    for (int i = 0; i < GetSize(); ++i)
        if (m_elems[static_cast<std::size_t>(i)].m_nID == id)
            return i;
    return -1;
}

void CScrStrucArr::RemoveAt(int index)
{
    if (index < 0 || index >= GetSize())
        return;
    m_elems.erase(m_elems.begin() + index);
}

int CScrStrucArr::Add(const CScrStrucElem& e)
{
    m_elems.push_back(e);
    return GetSize() - 1;
}

} // namespace qn
