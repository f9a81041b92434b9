// The base of the score editor's dialogs that edit the cells of a list box
// with several columns in place: a cell is found from the mouse or from a
// column number, an edit, combo or spin control is laid over it, and when
// the edit ends the row's text is made again.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"

namespace qn {

class CListBox;

class CEMFDialog : public CDialog
{
    DECLARE_DYNAMIC(CEMFDialog)
public:
    // Control identifiers of the editing controls by kind.
    static constexpr unsigned int kFirstCombo = 1136;
    static constexpr unsigned int kLastCombo = 1151;
    static constexpr unsigned int kFirstEdit = 1152;
    static constexpr unsigned int kLastEdit = 1167;
    static constexpr unsigned int kFirstSpin = 2061;
    static constexpr unsigned int kLastSpin = 2065;
    static constexpr unsigned int kFirstOther = 1113;
    static constexpr unsigned int kLastOther = 1115;

    using CDialog::CDialog;

    // The column of the list box's selected row under the mouse (byMouse)
    // or given as cell.x: the tab stops divide the row, the last column
    // runs to the row's right edge.  `rect` receives the cell in dialog
    // coordinates; by mouse, `cell` receives (column, row).  -1 when no row
    // is selected.  The int pointer is not used.
    int GetListCell(CListBox* box, int* unused, CPoint& cell, CRect& rect, bool byMouse);
    // Lays the control `id` over the cell `rect` (dialog coordinates, made
    // 3 pixels taller) and gives it the focus.
    virtual void BeginListEdit(CListBox* box, unsigned int id, const CRect& rect);
    // Makes row cell.y's text again (FormatItemString) and hides the
    // editing control (a spin control stays).
    virtual void EndListEdit(CListBox* box, unsigned int id, const CPoint& cell);
    // The text of a row; subclasses give it (empty here).
    virtual CString FormatItemString(int row);
};

} // namespace qn
