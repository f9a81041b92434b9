// "Trill Properties": a trill's permutation level, the alternating
// sub-notes per quarter note (1 to 32), with the counts notes of other
// lengths get as examples, and the user's default in hidden property 1030.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Score/Pagging/PropertyDialogValues.h"

#include <array>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QSlider;

namespace qn {

class QNQtSpinBox;

class CTrillPropDlg : public CDialog, public TrillPropValues
{
    DECLARE_DYNAMIC(CTrillPropDlg)
public:
    static constexpr unsigned int kTemplateId = 277;
    static constexpr int kLevelLabel = 1186;
    static constexpr int kSpinEdit = 1185;
    static constexpr int kSlider = 1156;
    static constexpr int kFirstExample = 2101;
    static constexpr int kBackToDefault = 1164;
    static constexpr int kApplyToAll = 1182;
    static constexpr int kFutureFiles = 1178;
    static constexpr int kResetDefaults = 1165;
    static constexpr int kLowest = 1;
    static constexpr int kHighest = 32;
    static constexpr int kFactoryDefault = 8;
    static constexpr int kValueMask = 0x3F;
    // Whole, half, quarter, eighth and sixteenth note.
    static constexpr int kExamples = 5;

    explicit CTrillPropDlg(CWnd* pParent = nullptr);

    // The sub-notes of a whole, half, quarter, eighth and sixteenth note
    // trilled at level n: 4n, 2n, then 2 x ceil(n / 2), ceil(n / 4) and
    // ceil(n / 8).
    static std::array<int, kExamples> Examples(int level);
    void SetupExamples();
    // The slider's value shown in the spin box and the examples.
    void UpdateValues();

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    // With "for all future files" ticked the level becomes the default.
    void OnOK() override;
    void OnDefault();
    void OnResetdefaults();

    int m_nSlider = 4;
    int m_nSpin = 4;
    std::array<int, kExamples> m_aExamples{};
    bool setAsDefault = false;
};

} // namespace qn

namespace Ui {

struct CTrillPropDlg
{
    QLabel* staticText = nullptr;
    qn::QNQtSpinBox* spinBox = nullptr;
    QSlider* slider1 = nullptr;
    std::array<QLabel*, qn::CTrillPropDlg::kExamples> examples{};
    QPushButton* btnDefault = nullptr;
    QCheckBox* check2 = nullptr;
    QCheckBox* applyToLib = nullptr;
    QPushButton* btnResetDefaults = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
