#include "Mac/MacMFC/Controls/Edit.h"

#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtSignalBlock.h"

#include <QtWidgets/QLineEdit>

namespace qn {

IMPLEMENT_DYNAMIC(CEdit, CWnd)

Qt::Alignment HorizontalAlignmentOfStyle(unsigned int dwStyle)
{
    switch (dwStyle & 0xFu) {
    case ES_CENTER: return Qt::AlignHCenter;
    case ES_RIGHT: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

CEdit::CEdit()
{
    m_nKind = kControlKindEdit;
}

CEdit::~CEdit()
{
    DestroyWindow();
}

int CEdit::Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID)
{
    return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CEdit::CreateMacView(QWidget* hOwner, const CRect& rect, unsigned int dwStyle, const char* lpszWindowName, void*)
{
    auto* edit = new QLineEdit(QString::fromUtf8(lpszWindowName != nullptr ? lpszWindowName : ""), hOwner);
    if ((dwStyle & 0xFu) < 3)
        edit->setAlignment(HorizontalAlignmentOfStyle(dwStyle) | Qt::AlignVCenter);
    edit->setGeometry(static_cast<QRect>(rect));
    m_pControlWidget = edit;
    m_nKind = kControlKindEdit;
    return 1;
}

void CEdit::SetSel(int nStartChar, int nEndChar, int)
{
    auto* edit = qobject_cast<QLineEdit*>(GetSafeHwnd());
    if (edit == nullptr)
        return;
    QNQtSignalBlock block{edit};
    if (nStartChar == -1) {
        edit->setSelection(0, 0);
        edit->deselect();
        return;
    }
    if (nStartChar == 0 && nEndChar == -1) {
        edit->selectAll();
        return;
    }
    edit->setSelection(nStartChar, nEndChar - nStartChar);
}

void CEdit::SetSel(unsigned int dwSelection, int)
{
    if (GetSafeHwnd() == nullptr)
        return;
    SetSel(static_cast<int>(dwSelection & 0xFFFFu), static_cast<int>(dwSelection >> 16), 0);
}

int CEdit::CanUndo() const
{
    auto* edit = qobject_cast<QLineEdit*>(GetSafeHwnd());
    return edit != nullptr && edit->isUndoAvailable() ? 1 : 0;
}

int CEdit::Undo()
{
    auto* edit = qobject_cast<QLineEdit*>(GetSafeHwnd());
    if (edit == nullptr || !edit->isUndoAvailable())
        return 0;
    edit->undo();
    return 1;
}

void CEdit::EmptyUndoBuffer()
{
    auto* edit = qobject_cast<QLineEdit*>(GetSafeHwnd());
    if (edit == nullptr || (!edit->isUndoAvailable() && !edit->isRedoAvailable()))
        return;
    // Setting the text is the line edit's one way to drop its history; the
    // cursor and the selection are put back as they were.
    const int cursor = edit->cursorPosition();
    const int selectionStart = edit->selectionStart();
    const int selectionLength = edit->selectedText().size();
    QNQtSignalBlock block{edit};
    edit->setText(edit->text());
    if (selectionStart >= 0 && selectionLength > 0) {
        if (cursor == selectionStart)
            edit->setSelection(selectionStart + selectionLength, -selectionLength);
        else
            edit->setSelection(selectionStart, selectionLength);
    } else {
        edit->setCursorPosition(cursor);
    }
}

} // namespace qn
