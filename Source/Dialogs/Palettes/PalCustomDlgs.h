// The dialogs of the three custom palette tools: the multiple-measure rest's
// length, the custom time signature and the custom rhythmic group.  Each
// edits one or two numbers with spin boxes; the caller copies the numbers in
// before the run and out after OK.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/SpinButtonCtrl.h"

#include <vector>

class QDialogButtonBox;
class QGridLayout;
class QLabel;

namespace qn {

class QNQtSpinBox;

class CPalCustomRestDlg : public CDialog
{
    DECLARE_DYNAMIC(CPalCustomRestDlg)
public:
    static constexpr unsigned int kTemplateId = 146;
    explicit CPalCustomRestDlg(CWnd* pParentWnd = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;

    CSpinButtonCtrl m_spinCount;
    int m_nCount = 0;
};

class CPalCustomTimeSignatureDlg : public CDialog
{
    DECLARE_DYNAMIC(CPalCustomTimeSignatureDlg)
public:
    static constexpr unsigned int kTemplateId = 147;
    explicit CPalCustomTimeSignatureDlg(CWnd* pParentWnd = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;

    CSpinButtonCtrl m_spinNumerator;
    CSpinButtonCtrl m_spinDenominator;
    int m_nNumerator = 0;
    int m_nDenominator = 0;
};

class CPalCustomRhytmicGroupDlg : public CDialog
{
    DECLARE_DYNAMIC(CPalCustomRhytmicGroupDlg)
public:
    static constexpr unsigned int kTemplateId = 148;
    explicit CPalCustomRhytmicGroupDlg(CWnd* pParentWnd = nullptr);

    // OK refuses a number outside 1-64 (the range message; the dialog stays).
    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;

    CSpinButtonCtrl m_spinDivisions;
    CSpinButtonCtrl m_spinValue;
    int m_nDivisions = 0;
    int m_nValue = 0;
};

// Runs the dialog of a custom palette tool (16431 rest, 16497 time
// signature, 16503 rhythmic group) over the main window with the numbers
// given; on OK the numbers are replaced and true returned.  False for any
// other command or a count of numbers the dialog does not edit.  The
// program installs it as the palettes' dialog runner.
bool RunPalCustomDialog(unsigned int command, std::vector<int>& values);

} // namespace qn

namespace Ui {

// What the three forms share: a grid with labels, one or two spin boxes and
// OK and Cancel across the last row.
struct CPalCustomForm
{
    QGridLayout* gridLayout = nullptr;
    QLabel* static0 = nullptr;
    QLabel* static1 = nullptr;
    QLabel* static2 = nullptr;
    qn::QNQtSpinBox* scrollBar1 = nullptr;
    qn::QNQtSpinBox* scrollBar2 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};

struct CPalCustomRestDlg : CPalCustomForm
{
    void setupUi(QWidget* dialog);
};

struct CPalCustomTimeSignatureDlg : CPalCustomForm
{
    void setupUi(QWidget* dialog);
};

struct CPalCustomRhytmicGroupDlg : CPalCustomForm
{
    void setupUi(QWidget* dialog);
};

} // namespace Ui
