// "Tuplet Properties": a tuplet's division and value (1 to 100 each) and
// whether its label shows the division alone, for this tuplet or every
// tuplet of the same numbers.  The row that would hide the symbol itself
// is shown disabled.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/SpinButtonCtrl.h"
#include "Score/Pagging/PropertyDialogValues.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;

namespace qn {

class QNQtSpinBox;

class CTupletPropertiesDlg : public CDialog, public TupletPropValues
{
    DECLARE_DYNAMIC(CTupletPropertiesDlg)
public:
    static constexpr unsigned int kTemplateId = 353;
    static constexpr int kDivisionEdit = 1185;
    static constexpr int kDivisionSpin = 1168;
    static constexpr int kValueEdit = 1162;
    static constexpr int kValueSpin = 1170;
    static constexpr int kHideValueNumber = 1158;
    static constexpr int kValueNumberScope = 2036;
    static constexpr int kHideSymbol = 1182;
    static constexpr int kSymbolScope = 2037;
    static constexpr int kLargest = 100;

    explicit CTupletPropertiesDlg(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;

    CSpinButtonCtrl m_spinDivision;
    CSpinButtonCtrl m_spinValue;
};

} // namespace qn

namespace Ui {

struct CTupletPropertiesDlg
{
    QLabel* static3 = nullptr;
    QLabel* static4 = nullptr;
    qn::QNQtSpinBox* spin1 = nullptr;
    QLabel* static0 = nullptr;
    qn::QNQtSpinBox* spin2 = nullptr;
    QLabel* static2 = nullptr;
    QCheckBox* check1 = nullptr;
    QComboBox* combo1 = nullptr;
    QCheckBox* check2 = nullptr;
    QComboBox* combo6 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
