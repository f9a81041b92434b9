// A message box with a check box that silences a question or a notice for
// the future.  The box keeps the check box's final state for the caller.
#pragma once

#include "Mac/MacMFC/Window/Wnd.h"

namespace qn {

class CCheckedMessageBox
{
public:
    explicit CCheckedMessageBox(CWnd* pParent = nullptr) : m_pParent(pParent) {}

    // Shows the box modally and returns the button pressed (IDOK, IDYES,
    // IDNO, ...).  Texts by string identifier (translated) or as given.
    //
    // Tests answer through the modal seam (ModalRequest::Kind::MessageBox,
    // caption and text as shown, type the style, detail a QVariantList of
    // the check text and the initial check state); the answer is the
    // button, or a QVariantList of the button and the check state.
    int DoMessageBox(unsigned int titleId, unsigned int textId, unsigned int checkTextId, unsigned int style,
                     int initialCheck);
    int DoMessageBox(const char* title, const char* text, const char* checkText, unsigned int style,
                     int initialCheck);
    // The check box's state when the box closed.
    int GetCheck() const { return m_nCheck; }

private:
    CWnd* m_pParent;
    int m_nCheck = 0;
};

} // namespace qn
