// The checked message box in one call: each function builds a box, fills
// it, runs it and returns the button pressed.  Those with a state pointer
// take the check box's initial state from it (checked when it is null) and
// write its final state back when it is not null.  Answered through the
// modal seam as CCheckedMessageBox is.
#pragma once

namespace qn {

class CWnd;

// Literal texts with the buttons and icon of the style.
int ChxMessageBox(const char* title, const char* text, const char* checkText, unsigned int style, int* check);
// Texts by string identifier, over `parent` (null: the main window).
int ChxMessageBox(unsigned int titleId, unsigned int textId, unsigned int checkTextId, unsigned int style,
                  int* check, CWnd* parent = nullptr);
// Title and check text by identifier, a literal message.
int ChxMessageBox(unsigned int titleId, const char* text, unsigned int checkTextId, unsigned int style, int* check);

// Labelled buttons given as texts (null for none): three labels answer
// IDYES, IDNO and IDCANCEL, the first two IDYES and IDNO, a first alone IDOK.
int ChxMessageBoxExt(unsigned int titleId, unsigned int textId, unsigned int checkTextId, const char* label1,
                     const char* label2, const char* label3, int* check);
// The same with labels by string identifier (0 for none), the icon bits of
// the style and a default button (2 the second, 3 the third).
int ChxMessageBoxExt(unsigned int titleId, unsigned int textId, unsigned int checkTextId, unsigned int label1Id,
                     unsigned int label2Id, unsigned int label3Id, unsigned int style, int* check,
                     int defaultButton);

// Three labelled buttons without a check box, with a default button and a
// mask of the enabled ones (4 the first, 2 the second, 1 the third).
int MessageBoxA(unsigned int titleId, unsigned int textId, unsigned int label1Id, unsigned int label2Id,
                unsigned int label3Id, int defaultButton, unsigned char enabledMask);

} // namespace qn
