// The "Measure Properties" dialog: the tempo (an edit with a scroll bar,
// 20 to 300 beats a minute, widened by a typed tempo beyond), the time
// signature and the key signature with its tonality of one MIDI system.
// It only collects the values; the opening view applies them.
#pragma once

#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/Edit.h"
#include "Mac/MacMFC/Controls/NumericEdit.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"

class QButtonGroup;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;

namespace qn {

class CMidiSystem;
class QNQtRadioButtonG;

class CMidiSystemDialog : public CDialog
{
    DECLARE_DYNAMIC(CMidiSystemDialog)
public:
    static constexpr unsigned int kTemplateId = 313;
    static constexpr int kNumeratorList = 20949;
    static constexpr int kDenominatorList = 20950;
    static constexpr int kKeyList = 20951;
    static constexpr int kMajor = 20952;
    static constexpr int kMinor = 20953;
    static constexpr int kTempoEdit = 20959;
    static constexpr int kTempoScroll = 21013;
    static constexpr int kLeastScrollTempo = 20;
    static constexpr int kMostScrollTempo = 300;
    static constexpr int kLargestNumerator = 32;
    static constexpr int kDenominators = 7;  // 1 to 64
    // The largest tempo taken: one microsecond a quarter.
    static constexpr int kLargestTempo = 60000000;

    // Reads the system's signatures and the tempo in force at its start.
    CMidiSystemDialog(CMidiSystem* system, CWnd* parent);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    void InstallHandlers() override;
    void OnHScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;
    void OnSetfocusEditTempo();
    void OnUpdateEditTempo();
    void OnKillfocusEditTempo();

    // After OK.  A signature the lists could not show is given back as it was.
    int GetTimeSignatureNum() const;
    int GetTimeSignatureDen() const;
    int GetKeySignature() const { return m_nKeyIndex - 7; }
    bool IsMinor() const { return m_nTonality == 1; }
    long GetTempo() const { return m_nTempo; }

    int m_nNumerator = 4;
    int m_nDenominator = 4;
    int m_nKeyIndex = 7;
    int m_nTempo = 0;
    int m_nTonality = 0;

    CEdit m_editTempo;
    CComboBox m_comboNumerator;
    CComboBox m_comboDenominator;
    CComboBox m_comboKey;
    CScrollBar m_scrollTempo;

private:
    // The tempo held at 1 or more, shown in the edit and on the bar.
    void UpdateTempo();

    int m_nSystemNumerator = 4;
    int m_nSystemDenominator = 4;
    // Its text is selected by a posted task, after Qt's own focus handling.
    CNumericEdit m_fieldTempo{NumericEditLimits{false, true, 1, 1, 10}};
};

} // namespace qn

namespace Ui {

struct CMidiSystemDialog
{
    QGridLayout* gridLayout = nullptr;
    QLabel* label = nullptr;
    QLineEdit* lineEdit = nullptr;
    QScrollBar* scrollBar = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QLabel* label_2 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QComboBox* comboBoxTimeSignNum = nullptr;
    QLabel* label_4 = nullptr;
    QComboBox* comboBoxTimeSignDen = nullptr;
    QLabel* label_3 = nullptr;
    QComboBox* comboBoxKeySign = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    qn::QNQtRadioButtonG* radioButtonMajor = nullptr;
    QRadioButton* radioButtonMinor = nullptr;
    QButtonGroup* buttonGroup = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
