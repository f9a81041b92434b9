// "Key Signature properties": the number of sharps or flats of a key
// signature (index 0 to 14 of the list: 7 none, 7 - n n flats, 7 + n n
// sharps) and whether the change is announced at the end of the staff
// before.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Score/Pagging/PropertyDialogValues.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;

namespace qn {

class CKeySignaturePropertiesDlg : public CDialog, public KeySignaturePropValues
{
    DECLARE_DYNAMIC(CKeySignaturePropertiesDlg)
public:
    static constexpr unsigned int kTemplateId = 337;
    static constexpr int kSignature = 2036;
    static constexpr int kHideChange = 1158;

    explicit CKeySignaturePropertiesDlg(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
};

} // namespace qn

namespace Ui {

struct CKeySignaturePropertiesDlg
{
    QLabel* static0 = nullptr;
    QComboBox* combo1 = nullptr;
    QCheckBox* check1 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
