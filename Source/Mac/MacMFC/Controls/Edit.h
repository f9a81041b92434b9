// The control object of a single-line edit field (a QLineEdit).  Its text
// is read and written through the window's text functions.
#pragma once

#include "Mac/MacMFC/Window/Wnd.h"

namespace qn {

// Alignment styles of edit and static controls (the low four bits).
enum : unsigned int
{
    ES_LEFT = 0x0,
    ES_CENTER = 0x1,
    ES_RIGHT = 0x2
};

class CEdit : public CWnd
{
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit();
    ~CEdit() override;

    virtual int Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID);
    // A QLineEdit with the caption as its text, aligned by the style.
    int CreateMacView(QWidget* hOwner, const CRect& rect, unsigned int dwStyle, const char* lpszWindowName,
                      void* lpParam) override;
    // Edit fields make no Qt connections of their own.
    void SetControlAction() override {}

    // start -1 removes the selection; 0 to -1 selects everything; any other
    // pair selects from start up to end.  Raises no signals.
    void SetSel(int nStartChar, int nEndChar, int bNoScroll = 0);
    // The start in the low 16 bits, the end in the high 16 bits.
    void SetSel(unsigned int dwSelection, int bNoScroll = 0);

    // Whether the line edit has a change to take back.
    int CanUndo() const;
    // Takes back the last change (as Ctrl+Z would); raises the text signals
    // the line edit raises for it.  FALSE when there was nothing to undo.
    int Undo();
    // Forgets the undo and redo history; text, cursor and selection stay.
    // Raises no signals.
    void EmptyUndoBuffer();
};

// Alignment for the low four bits of an edit or static style; left for
// values of 3 and above.
Qt::Alignment HorizontalAlignmentOfStyle(unsigned int dwStyle);

} // namespace qn
