// The range properties dialog of slurs, hairpins, dynamics, tempo changes
// and tempo marks: one or two values on sliders with spin boxes, kept in
// order where the opener asks for it, "Back to default", "Reset Defaults",
// an optional check box ("None" or "Back to default") that greys the
// second slider, an optional display-name field, apply-to-all and
// for-future-files check boxes.  The opener configures it through the
// values record.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Score/Pagging/PropertyDialogValues.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace qn {

class QNQtSpinBox;

class CDynaChunkPropDlg : public CDialog, public DynaChunkPropValues
{
    DECLARE_DYNAMIC(CDynaChunkPropDlg)
public:
    static constexpr unsigned int kTemplateId = 270;
    static constexpr int kName1 = 1159;
    static constexpr int kSlider1 = 1156;
    static constexpr int kEdit1 = 1162;
    static constexpr int kName2 = 1160;
    static constexpr int kSlider2 = 1157;
    static constexpr int kEdit2 = 1163;
    static constexpr int kNone = 1197;
    static constexpr int kDefault = 1164;
    static constexpr int kUncommonLabel = 2075;
    static constexpr int kUncommonName = 1185;
    static constexpr int kUncommonHint = 2076;
    static constexpr int kApplyToAll = 1158;
    static constexpr int kSaveDefault = 1178;
    static constexpr int kResetDefaults = 1165;

    explicit CDynaChunkPropDlg(CWnd* pParent = nullptr);

    // The order rule after a change of the first (or, `second`, the
    // second) value: the other value follows when the order breaks.
    void ApplyOrder(bool second);
    // Reads the controls, applies the order after the slider `id` moved
    // (kSlider2 the second, any other the first) and shows the result.
    void UpdateValues(unsigned int id);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    void OnOK() override;
    void OnDefault();
    void OnResetDefaults();
    // The second slider is enabled exactly while the check box is clear.
    void OnNone();

    int m_nEdit1 = 0;
    int m_nEdit2 = 0;
};

} // namespace qn

namespace Ui {

struct CDynaChunkPropDlg
{
    QLabel* slider1Name = nullptr;
    QSlider* slider1 = nullptr;
    qn::QNQtSpinBox* spinBoxStart = nullptr;
    QLabel* labelStart = nullptr;
    QLabel* slider2Name = nullptr;
    QSlider* slider2 = nullptr;
    qn::QNQtSpinBox* spinBoxEnd = nullptr;
    QLabel* labelEnd = nullptr;
    QCheckBox* none = nullptr;
    QPushButton* btnDefault = nullptr;
    QLabel* uncommonLabel = nullptr;
    QLineEdit* edit1 = nullptr;
    QLabel* uncommonLabel2 = nullptr;
    QCheckBox* check1 = nullptr;
    QCheckBox* applyToLib = nullptr;
    QPushButton* btnResetDefaults = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
