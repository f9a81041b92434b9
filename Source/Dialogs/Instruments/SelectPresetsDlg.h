// The notice on picking instrument presets in the sampler used for
// playback, with "Don't show this window again"; the flag follows every
// click of the box, also when the notice is then cancelled.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;

namespace qn {

// The sampler presets notice (Dialogs/Instruments/SelectPresetsDlg.h, opened by no command; its do-not-show
// flag follows every click of its box)
class CSelectPresetsDlg : public CDialog
{
    DECLARE_DYNAMIC(CSelectPresetsDlg)
public:
    static constexpr unsigned int kTemplateId = 374;
    static constexpr int kDontShow = 1182;

    explicit CSelectPresetsDlg(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    void OnBnClickedDontShowAfterRecog();

    int m_bDontShow = 0;
};

} // namespace qn

namespace Ui {

struct CSelectPresetsDlg
{
    QLabel* static1 = nullptr;
    QLabel* static0 = nullptr;
    QLabel* static2 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QCheckBox* check2 = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
