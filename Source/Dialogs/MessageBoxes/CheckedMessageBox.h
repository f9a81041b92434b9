// The program's own message box (template 180): an icon, a title, a message,
// up to three buttons and a check box, usually "do not show this again",
// whose state the caller reads after the box closed.  The caller decides
// whether to ask the next time; the box never skips itself.
//
// Beside the button sets of the message-box style (bits 0-3: OK, OK/Cancel,
// Abort/Retry/Ignore, Yes/No/Cancel, Yes/No, Retry/Cancel; 6-15 are OK) it
// takes custom button labels, a default button and a mask of enabled
// buttons.  Each fill operation sets the box up and runs it; a box run
// without a fill shows nothing and gives -1.
//
// Tests answer through the modal seam: a request of kind MessageBox with
// the caption, the text, the style as type and as detail a QVariantList of
// the check text, the initial check state and (custom labels only) the
// labels of the buttons shown.  An integer answer is the result; a
// QVariantList is the result and the check state; a DialogModalAction runs
// the real form and is called inside its loop.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"

#include <QtCore/QStringList>

#include <array>

class QWidget;

namespace qn {

// The program's own message box (Dialogs/MessageBoxes/CheckedMessageBox.h: qn::CCheckedMessageBox on
// form 180: icon, message, check box and up to three buttons; button sets 0-15, custom labels, a
// default button and an enabled mask; Escape and closing give Cancel in a Yes/No/Cancel box, the
// second button's result in the other sets with two or three buttons, nothing in a one-button box) and
// its one-call forms (Dialogs/MessageBoxes/ChxMessageBox.h: qn::ChxMessageBox, qn::ChxMessageBoxExt,
// the seven-argument qn::MessageBoxA)
class CCheckedMessageBox : public CDialog
{
    DECLARE_DYNAMIC(CCheckedMessageBox)
public:
    static constexpr unsigned int kTemplate = 180;
    static constexpr int kIconLabel = 1088;
    static constexpr int kMessageLabel = 1089;
    static constexpr int kCheckBox = 1040;
    static constexpr int kThirdButton = 1024;
    // A title identifier that stands for the product title.
    static constexpr unsigned int kApplicationTitleId = 57344;

    explicit CCheckedMessageBox(CWnd* parent = nullptr);

    // Literal texts with the buttons and icon of the style.
    int DoMessageBox(const char* title, const char* text, const char* checkText, unsigned int style, int check);
    // The same with the texts by string identifier.
    int DoMessageBox(unsigned int titleId, unsigned int textId, unsigned int checkTextId, unsigned int style,
                     int check);
    // Three labelled buttons (Yes, No, Cancel results), no check box.
    int DoMessageBox(unsigned int titleId, unsigned int textId, unsigned int label1Id, unsigned int label2Id,
                     unsigned int label3Id);
    // Two labelled buttons (Yes and No results), no check box.
    int DoMessageBox(unsigned int titleId, const char* text, unsigned int label1Id, unsigned int label2Id);
    // Labelled buttons: three labels give Yes, No and Cancel, the first two
    // Yes and No, a missing second label a single OK.  Given as texts (null
    // for none; no icon bits, so the warning icon) ...
    int DoMessageBoxExt(unsigned int titleId, unsigned int textId, unsigned int checkTextId, const char* label1,
                        const char* label2, const char* label3, int check);
    // ... or by string identifier (0 for none), with the icon bits of the
    // style and the default button (2 or 3; anything else the first).
    int DoMessageBoxExt(unsigned int titleId, unsigned int textId, unsigned int checkTextId, unsigned int label1Id,
                        unsigned int label2Id, unsigned int label3Id, unsigned int style, int check,
                        int defaultButton = -1);

    // Runs the filled box; -1 at once when it was not filled.
    int DoModal() override;
    // Ends the box from outside (the result, usually IDCANCEL); the check
    // state keeps the value handed in.
    void EndDialog(int result);

    // Which button is the default (2 the second, 3 the third, else the
    // first) and which are enabled (4 the first, 2 the second, 1 the
    // third); set before a fill operation.
    void SetDefaultButton(int button) { m_nDefaultButton = button; }
    void SetEnabledButtons(unsigned char mask) { m_nEnabledMask = mask; }

    // The check box as the box closed (0 or 1).
    int GetCheck() const { return m_nCheck; }
    // A title by string identifier; kApplicationTitleId gives the product
    // title.
    static CString LoadTitle(unsigned int titleId);
    // The number of line feeds in the text.
    static int NumLineSep(const CString& text);

    int OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Escape and the window's close request.
    void OnClose() override;
    void OnButton3();
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // The box's form was ended from outside while it ran.
    bool m_bEndedFromOutside = false;

    int m_nCheck = 0;
    int m_nDefaultButton = -1;
    unsigned char m_nEnabledMask = 7;
    int m_bReady = 0;
    int m_bShowCheckBox = 1;
    CString m_strTitle;
    CString m_strText;
    CString m_strCheckText;
    unsigned int m_nStyle = 0;
    int m_bCustomLabels = 0;
    CString m_strLabel1;
    CString m_strLabel2;
    CString m_strLabel3;

    // Runs a box of labelled buttons without a check box.
    int RunLabelled(unsigned int titleId, const CString& text, const std::array<CString, 3>& labels,
                    unsigned int buttons);
    // Takes the labels by the custom-label rule and sets the button set.
    void TakeLabels(const CString& label1, const CString& label2, const CString& label3);
    // The texts of the shown buttons when they carry custom labels.
    QStringList ShownLabels() const;
    // After a run: not ready again until the next fill.
    void Clear();
    // The first, second or third button of the running form.
    QWidget* Button(int which) const;
};

} // namespace qn
