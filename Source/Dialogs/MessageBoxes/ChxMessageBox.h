// A message box with a check box that silences the question in the future,
// its texts and its two buttons' captions taken from the string table.
#pragma once

namespace qn {

class CWnd;

// The checked message box with the buttons and icon of the Win32 style
// bits (texts by string id): returns the button pressed (IDYES, IDNO, IDOK)
// and writes the check box's final state through `check`, which also gives
// its initial state.  Answered through the modal seam as CCheckedMessageBox
// is.
int ChxMessageBox(unsigned int titleId, unsigned int textId, unsigned int checkTextId, unsigned int style,
                  int* check, CWnd* parent = nullptr);

// Shows the box modally over the active window and returns IDYES for the
// first button, IDNO for the second (2, IDCANCEL, when it was closed
// otherwise).  The check box starts as *check says (unticked for null) and
// its final state is written back there.  The default button is 1 or 2.
//
// Tests answer through the modal seam (ModalRequest::Kind::MessageBox,
// caption and text as shown, type the style, detail a QVariantList of the
// check text, the two button captions and the default button); the answer
// is the button result, or a QVariantList of the result and the check state.
int ChxMessageBoxExt(unsigned int titleId, unsigned int textId, unsigned int checkTextId,
                     unsigned int firstButtonId, unsigned int secondButtonId, unsigned int type, int* check,
                     int defaultButton);

} // namespace qn
