// The empty pages dialog: how many systems to append to the current part
// and how many measures each gets.  The opener fills both numbers, runs
// the dialog and, unless it is cancelled, appends the systems.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/SpinButtonCtrl.h"

class QDialogButtonBox;
class QGridLayout;
class QLabel;

namespace qn {

class QNQtSpinBox;

class CAddEmptyPagesDlg : public CDialog
{
    DECLARE_DYNAMIC(CAddEmptyPagesDlg)
public:
    static constexpr unsigned int kTemplateId = 345;

    static constexpr int kSystemsSpin = 1168;
    static constexpr int kSystemsText = 1185;
    static constexpr int kMeasuresSpin = 1170;
    static constexpr int kMeasuresText = 1162;
    static constexpr int kMaxSystems = 100;
    static constexpr int kMaxMeasures = 10;

    explicit CAddEmptyPagesDlg(CWnd* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    // Numbers outside the spin ranges open at the nearer bound.
    int OnInitDialog() override;

    int m_nNumOfSystems = 3;
    int m_nNumOfMeasures = 3;
    CSpinButtonCtrl m_spinSystems;
    CSpinButtonCtrl m_spinMeasures;
};

} // namespace qn

namespace Ui {

struct CAddEmptyPagesDlg
{
    QGridLayout* gridLayout = nullptr;
    QLabel* label_2 = nullptr;
    qn::QNQtSpinBox* spinBoxNSystems = nullptr;
    QLabel* label = nullptr;
    qn::QNQtSpinBox* spinBoxNMeasures = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
