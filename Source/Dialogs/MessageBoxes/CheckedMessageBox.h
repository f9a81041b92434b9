// A message box with one check box ("Do not display this dialog box in the
// future" and the like) whose state the caller reads after it closed.
#pragma once

#include <QtCore/QPointer>

class QMessageBox;
class QStringList;

namespace qn {

class CString;
class CWnd;

class CCheckedMessageBox
{
public:
    explicit CCheckedMessageBox(CWnd* parent = nullptr) : m_pParent(parent) {}

    // Shows the box modally with texts by string id (or as given; title
    // 57344 is the product title) and the
    // buttons and icon of the message-box style; returns the button
    // pressed (IDOK, IDYES, IDNO; IDCANCEL when it was closed otherwise).
    //
    // Tests answer through the modal seam (ModalRequest::Kind::MessageBox,
    // caption and text, type the style, detail a QVariantList of the check
    // text and the initial check state); the answer
    // is the result, or a QVariantList of the result and the check state.
    int DoMessageBox(unsigned int titleId, unsigned int textId, unsigned int checkTextId, unsigned int style,
                     int initialCheck);
    int DoMessageBox(const char* title, const char* text, const char* checkText, unsigned int style,
                     int initialCheck);
    // With buttons of the labels' texts (string ids; 0 for none): three
    // labels answer IDYES, IDNO and IDCANCEL, the first two IDYES and IDNO,
    // the first alone IDOK.  Through the modal seam the detail list carries
    // the labels after the check text and state.
    int DoMessageBoxExt(unsigned int titleId, unsigned int textId, unsigned int checkTextId, unsigned int label1Id,
                        unsigned int label2Id, unsigned int label3Id, unsigned int style, int initialCheck);
    // The check box as the box closed.
    int GetCheck() const { return m_nCheck; }
    // Ends the box on screen with the result; the check box keeps its state.
    void EndDialog(int result);

private:
    int Show(const CString& title, const CString& text, const CString& checkText, unsigned int style,
             int initialCheck, const QStringList& labels);

    CWnd* m_pParent;
    int m_nCheck = 0;
    // Set by EndDialog: the result the box ends with.
    bool m_bEnded = false;
    int m_nEndResult = 0;
    QPointer<QMessageBox> m_pShown;
};

} // namespace qn
