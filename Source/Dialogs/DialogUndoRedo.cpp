#include "Dialogs/DialogUndoRedo.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <string>

namespace qn {

IMPLEMENT_DYNAMIC(CDialogUndoRedo, CDialog)

CDialogUndoRedo::CDialogUndoRedo(CWnd* pParent) : CDialog(pParent)
{
    // A list row is a line of the application's font with its margins.
    m_nItemHeight = QFontMetrics(QApplication::font()).height() + 2;
}

void CDialogUndoRedo::SizeOnListLength(CRect* buttonRect, int length)
{
    if (buttonRect == nullptr)
        return;
    const int rows = std::min(std::max(length, 0), kMaxRows) + 1;
    m_placement = CRect(buttonRect->left, buttonRect->bottom, buttonRect->left + kWidth,
                        buttonRect->bottom + rows * m_nItemHeight + kExtraHeight);
}

int CDialogUndoRedo::DoModal()
{
    RecordStandInCall("CDialogUndoRedo::DoModal(" + std::to_string(m_nID) + ")");
    return CDialog::DoModal();
}

} // namespace qn
