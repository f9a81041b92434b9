// "Time Signature properties": a time signature typed or chosen as text
// ("3/4", "C" common time, "C|" cut time) and whether the change is
// announced at the end of the system before.  The two signs are kept as
// numerator 4 or 2 over denominator 0.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"
#include "Score/Pagging/PropertyDialogValues.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;

namespace qn {

class CTimeSignaturePropertiesDlg : public CDialog, public TimeSignaturePropValues
{
    DECLARE_DYNAMIC(CTimeSignaturePropertiesDlg)
public:
    static constexpr unsigned int kTemplateId = 339;
    static constexpr int kSignature = 2036;
    static constexpr int kHideChange = 1158;

    explicit CTimeSignaturePropertiesDlg(CWnd* pParent = nullptr);

    // Reads a typed signature: "c"/"C" (4 over 0), "c|"/"C|" (2 over 0),
    // else the leading integer over the integer after the first "/" (a
    // text without "/" gives its number for both), taken as absolute
    // values.  False, nothing changed, unless the numerator is not 0 and
    // the denominator is 1, 2, 4, ... 128.
    static bool ParseTimeSignature(const CString& text, int& num, int& denom);
    // The text shown for a signature: "%i/%i", or "C|" (2 over 0) and "C".
    static CString SignatureText(int num, int denom);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    // A text that is no signature keeps the dialog open with a message.
    void OnOK() override;

    CString m_strSignature;
};

} // namespace qn

namespace Ui {

struct CTimeSignaturePropertiesDlg
{
    QLabel* static0 = nullptr;
    QComboBox* combo1 = nullptr;
    QCheckBox* check1 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
