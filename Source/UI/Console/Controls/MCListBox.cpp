#include "UI/Console/Controls/MCListBox.h"

#include "Mac/MacMFC/Core/WinTypes.h"

#include <QtCore/QEvent>
#include <QtWidgets/QListWidget>

#include <cstdint>

namespace qn {

IMPLEMENT_DYNAMIC(CMCListBox, CListBox)

void CMCListBox::InstallHandlers()
{
    CListBox::InstallHandlers();
    // The rows are the viewport's: its events carry row coordinates.
    if (auto* list = qobject_cast<QListWidget*>(GetSafeHwnd())) {
        list->setMouseTracking(true);
        list->viewport()->setMouseTracking(true);
        RegisterForQtEvents({QEvent::MouseButtonPress, QEvent::MouseMove}, list->viewport());
    }
}

int CMCListBox::RowAt(CPoint point) const
{
    int outside = 1;
    const int row = ItemFromPoint(point, outside);
    return outside ? -1 : row;
}

void CMCListBox::OnMouseMove(unsigned int nFlags, CPoint point)
{
    const int row = RowAt(point);
    if (row >= 0 && row != GetCurSel())
        SetCurSel(row);
    CListBox::OnMouseMove(nFlags, point);
}

void CMCListBox::OnLButtonDown(unsigned int nFlags, CPoint point)
{
    const int row = RowAt(point);
    if (row >= 0 && GetParent() != nullptr) {
        // The row pressed is the one chosen, whether or not a move over it
        // selected it first.
        if (row != GetCurSel())
            SetCurSel(row);
        NMHDR header;
        header.hwndFrom = GetSafeHwnd();
        header.idFrom = static_cast<unsigned int>(m_nNotifyId);
        header.code = kClickCode;
        LRESULT result = 0;
        GetParent()->OnNotify(static_cast<WPARAM>(static_cast<unsigned int>(m_nNotifyId)),
                              static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(&header)), &result);
    }
    CListBox::OnLButtonDown(nFlags, point);
}

} // namespace qn
