// The go-to dialog: where the score view jumps (a page or a measure, by
// number, optionally in a new window of the document), and the small drawn
// control in it that points from the chosen kind to the number field.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/SpinButtonCtrl.h"
#include "Mac/MacMFC/Controls/Static.h"

class QButtonGroup;
class QCheckBox;
class QDialogButtonBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QRadioButton;
class QVBoxLayout;

namespace qn {

class QNQtSpinBox;

// What the go-to dialog jumps to.
enum EnumGoTo : int { kGoToScorePart = 0, kGoToPage = 1, kGoToMeasure = 2 };

// Draws a line from its right edge at mid-height to its left edge at the
// height of the kind: up for a part, straight for a page, down for a
// measure.
class CGoToCtrl : public CStatic
{
    DECLARE_DYNAMIC(CGoToCtrl)
public:
    int GetKind() const { return m_nKind; }
    void SetKind(int kind) { m_nKind = kind; }
    void OnDraw(CDC* pDC) override;

private:
    int m_nKind = 0;
};

class CGotoDlg : public CDialog
{
    DECLARE_DYNAMIC(CGotoDlg)
public:
    static constexpr unsigned int kTemplateId = 158;
    static constexpr int kRadioScorePart = 1056;
    static constexpr int kRadioPage = 1057;
    static constexpr int kRadioMeasure = 1058;
    static constexpr int kNumberLabel = 1088;
    static constexpr int kRangeLabel = 1089;
    static constexpr int kDrawnControl = 1090;
    static constexpr int kNewView = 1040;
    static constexpr int kSpin = 1168;
    static constexpr int kNumber = 1152;
    static constexpr int kKinds = 3;

    // The kind chosen last; a new run starts with a measure.
    static EnumGoTo m_enGoTo;
    // Takes the go-to request the application holds (1 to 3: the kind + 1;
    // 0 none) and clears it; the application installs it.
    using PendingRequestHook = int (*)();
    static PendingRequestHook SetPendingRequestHook(PendingRequestHook hook);

    // Every range and value 1, the new-view box offered; a pending request
    // chooses the kind.
    explicit CGotoDlg(CWnd* pParent = nullptr);

    // By kind: the highest and lowest number allowed and the number shown
    // (after OK: chosen).  The caller fills them before DoModal.
    int m_nMax[kKinds];
    int m_nMin[kKinds];
    int m_nValue[kKinds];
    // Whether "Open target in new view" is offered at start and, after OK,
    // whether it was ticked.
    int m_nNewView = 1;

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    // Takes the kind and the number (held within the kind's range).
    void OnOK() override;
    // A kind's radio button: the number typed is kept for the kind left,
    // and the new kind's range and number are shown.
    void OnRangeGoTo(unsigned int id);
    // The line from the checked kind to the "number:" label.
    void OnDraw(CDC* pDC) override;

    void DisplayRange();
    void DisplayPos();
    void SaveDirection();
    void SaveAndValidate();
    // The number held within the range of the kind.
    int Clamp(int number, int kind) const;

    CGoToCtrl m_ctrl;
    CSpinButtonCtrl m_spin;
};

} // namespace qn

namespace Ui {

struct CGotoDlg
{
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* static0 = nullptr;
    QGridLayout* gridLayout = nullptr;
    QRadioButton* radioButton1 = nullptr;
    QRadioButton* radioButton2 = nullptr;
    QRadioButton* radioButton3 = nullptr;
    QButtonGroup* buttonGroup = nullptr;
    QFrame* frame = nullptr;
    QLabel* label1 = nullptr;
    QLabel* label2 = nullptr;
    qn::QNQtSpinBox* scrollBar1 = nullptr;
    QCheckBox* checkBox1 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
