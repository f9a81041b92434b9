// Dialog data exchange: the record of one exchange between a dialog's
// controls and its members, the exchange calls (DDX_) that move one value
// and the validation calls (DDV_) that check the value just saved.
//
// Controls are found among the descendants of the dialog's form widget by
// identifier and kind; an exchange whose control does not exist changes
// nothing.  Values put into controls raise no Qt signals.  A failed
// conversion or validation (save direction only) tells the user, focuses
// the control and throws CUserException, which UpdateData turns into FALSE.
#pragma once

#include <initializer_list>

class QDateTime;
class QWidget;

namespace qn {

class CString;
class CWnd;

class CDataExchange
{
public:
    CDataExchange(CWnd* pDlgWnd, int bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
    {
    }

    // Makes nIDC the last control; no control handle is given (null).
    QWidget* PrepareCtrl(int nIDC);
    // The same, and marks the last control as an edit.
    QWidget* PrepareEditCtrl(int nIDC);
    // Saving: the last control gets the focus.  Then throws a new
    // CUserException.
    [[noreturn]] void Fail();

    // The first control nIDC of the dialog's form of one of the kinds, tried
    // in order; null when none.  *pKind receives the kind found.
    QWidget* FindControl(int nIDC, std::initializer_list<unsigned int> kinds, unsigned int* pKind = nullptr) const;

    // TRUE: controls to members, with validation; FALSE: members to controls.
    int m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    // The control the latest exchange call addressed; 0 at the start.
    int m_idLastControl = 0;
    int m_bEditLastControl = 0;
};

// --- Exchange calls -----------------------------------------------------------

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, unsigned int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, unsigned char& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
// Exchanges nothing.
void DDX_Text(CDataExchange* pDX, int nIDC, QDateTime& value);
// Exchanges nothing and writes nothing into the buffer; marks the last
// control as an edit.
void DDX_Text(CDataExchange* pDX, int nIDC, char* buffer, int nMaxLen);

// Check box (or radio button): 0 unchecked, 1 checked, 2 partially checked.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// A single radio button: 1 or 0; a grouped radio button: the index of the
// checked button of its group (-1 when none).
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value);
void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value);
// Binds the control object to the control nIDC of its own kind.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// List and combo items.  Each answers whether the value was exchanged; when
// the control or the item is not there, the member (saving) or the
// selection (loading) is left as it was.
// The current item's text; loading selects the first item starting with it.
bool DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
// Loading selects the item equal to it (case aside).
bool DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value);
// The current row, -1 when none.
bool DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
// Saves as DDX_CBString; loading selects the item equal to the value, or
// puts the value into an editable combo box's edit.
bool DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);

// --- Validation calls ------------------------------------------------------------

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxLongLong(CDataExchange* pDX, long long value, long long minVal, long long maxVal);
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, unsigned int value, unsigned int minVal, unsigned int maxVal);
void DDV_MinMaxDWord(CDataExchange* pDX, unsigned int value, unsigned int minVal, unsigned int maxVal);
void DDV_MinMaxULongLong(CDataExchange* pDX, unsigned long long value, unsigned long long minVal,
                         unsigned long long maxVal);
void DDV_MinMaxByte(CDataExchange* pDX, unsigned char value, unsigned char minVal, unsigned char maxVal);
void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minVal, float maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal);
// Fails when the text has more characters than the maximum, counted as the
// edit counts them; after an exchange that marked the control as an edit,
// the edit is limited to the maximum as well.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
void DDV_MinMaxSlider(CDataExchange* pDX, unsigned int value, int minVal, int maxVal);

// --- Failures and parsers ------------------------------------------------------------

// Message 61716 with the count, then Fail.
[[noreturn]] void AfxFailMaxChars(CDataExchange* pDX, int nChars);
// Message 61717, then Fail.
[[noreturn]] void AfxFailRadio(CDataExchange* pDX);
// Saving only: message nIDPrompt (61714) with minimum and maximum in the
// places of its two "%d", then Fail.  bSigned chooses how the bounds read.
void _AfxFailMinMaxWithFormat(CDataExchange* pDX, long long minVal, long long maxVal, bool bSigned,
                              unsigned int nIDPrompt);
// Saving only: message nIDPrompt (61715) with the bounds at the precision as
// its %1 and %2, then Fail.
void _AfxFailMinMaxReal(CDataExchange* pDX, double minVal, double maxVal, int precision, unsigned int nIDPrompt);
// Saving: parses the control's integer text into *value when it lies within
// minVal..maxVal; otherwise message nIDPrompt and Fail.  False when there is
// no control.
bool _Afx_DDX_TextWithFormat(CDataExchange* pDX, int nIDC, long long* value, long long minVal, long long maxVal,
                             unsigned int nIDPrompt);
// Saving: parses the control's real text (',' or '.' as decimal point) into
// *value when it is finite at the precision (6 float, 15 double); otherwise
// message 61713 and Fail.  False when there is no control.
bool AfxTextFloatFormat(CDataExchange* pDX, int nIDC, double* value, int precision);

} // namespace qn
