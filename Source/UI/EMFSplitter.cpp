#include "UI/EMFSplitter.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <algorithm>

namespace qn {

bool CEMFSplitter::AddPane(CView* view)
{
    if (view == nullptr || m_panes.size() >= 2 || GetPanePosition(view) >= 0)
        return false;
    m_panes.push_back(view);
    return true;
}

void CEMFSplitter::RemovePane(CView* view)
{
    m_panes.erase(std::remove(m_panes.begin(), m_panes.end(), view), m_panes.end());
}

int CEMFSplitter::GetPanePosition(const CView* view) const
{
    const auto it = std::find(m_panes.begin(), m_panes.end(), view);
    return it != m_panes.end() ? static_cast<int>(it - m_panes.begin()) : -1;
}

CView* CEMFSplitter::GetPane(int row, int column) const
{
    if (row < 0 || column < 0 || row >= GetRowCount() || column >= GetColumnCount())
        return nullptr;
    return m_panes[static_cast<size_t>(HasColumns() ? column : row)];
}

void CEMFSplitter::ShowNormalizet2Views()
{
    RecordStandInCall("CEMFSplitter::ShowNormalizet2Views");
}

void CEMFSplitter::ShowTiffOnly()
{
    RecordStandInCall("CEMFSplitter::ShowTiffOnly");
}

void CEMFSplitter::CloseTopView()
{
    RecordStandInCall("CEMFSplitter::CloseTopView");
}

} // namespace qn
