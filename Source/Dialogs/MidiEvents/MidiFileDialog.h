// "File Settings": what a Standard MIDI File carries at its start for one
// MIDI part: the first system's time and key signatures and tempo, the
// model's time base (ticks per quarter note) and the score's instrument
// identification system.  The dialog only collects the values; its opener
// applies them as one undoable step.
#pragma once

#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/Edit.h"
#include "Mac/MacMFC/Controls/NumericEdit.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Core/String.h"
#include "Dialogs/MidiEvents/MidiDialogLists.h"

#include <cstdlib>

class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QLineEdit;
class QRadioButton;
class QScrollBar;

namespace qn {
class QNQtRadioButtonG;
}

namespace Ui {

struct CMidiFileDialog
{
    QGridLayout* gridLayout = nullptr;
    QLineEdit* lineEdit = nullptr;
    QScrollBar* scrollBar = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QComboBox* comboBoxTimeBase = nullptr;
    QComboBox* comboBoxTimeSignNum = nullptr;
    QComboBox* comboBoxTimeSignDen = nullptr;
    QComboBox* comboBoxKeySign = nullptr;
    qn::QNQtRadioButtonG* radioButtonMajor = nullptr;
    QRadioButton* radioButtonMinor = nullptr;
    QComboBox* comboBoxIdSystem = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui

namespace qn {

class CMidiPart;

// The values the dialog hands to its opener.
struct CMidiFileSettings
{
    bool hasSystem = false;  // the part has a first system (signatures and tempo apply)
    int numerator = 4;
    int denominator = 4;
    int key = 0;
    bool minor = false;
    long tempo = 120;        // beats a minute
    long division = 120;     // ticks per quarter note
    int identSystem = 0;     // the instrument name set (INSTR_IDENT)
};

class CMidiFileDialog : public CDialog
{
    DECLARE_DYNAMIC(CMidiFileDialog)
public:
    static constexpr unsigned int kFormId = 20595;
    enum : int
    {
        kTempoEdit = 20959,
        kNumeratorList = 20949,
        kDenominatorList = 20950,
        kTimeBaseList = 20948,
        kKeyList = 20951,
        kMajorRadio = 20952,
        kMinorRadio = 20953,
        kIdSystemList = 20981,
        kTempoBar = 21013
    };
    // The limits OK holds the values to.
    static constexpr long kMaxTimeBase = 32767;
    static constexpr long kMaxTempo = 60000;

    CMidiFileDialog(CMidiPart* part, CWnd* parent);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    virtual void OnSetfocusEditTempo();
    void OnHScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;
    virtual void OnKillfocusEditTempo();
    virtual void OnUpdateEditTempo();

    // Valid after IDOK.
    int GetKeySignature() const { return m_nKeySign - 7; }
    int GetTimeSignatureNum() const { return m_nNumerator + 1; }
    int GetTimeSignatureDen() const { return 1 << (m_nDenominator & 0x1F); }
    long GetDivision() const { return std::atol(m_strTimeBase.GetString()); }
    CMidiFileSettings GetSettings() const;

    CEdit m_editTempo;
    CComboBox m_comboNumerator;
    CComboBox m_comboDenominator;
    CComboBox m_comboTimeBase;
    CComboBox m_comboKey;
    CScrollBar m_scrollTempo;

    int m_nKeySign = -1;
    CString m_strTimeBase;
    int m_nDenominator = -1;
    int m_nNumerator = -1;
    long m_nTempo = 0;
    int m_nTonality = -1;
    int m_nIdentSystem = 0;

private:
    bool m_bHasSystem = false;
    int m_nSystemNumerator = 0;
    int m_nSystemDenominator = 0;
    CNumericEdit m_tempo;
};

} // namespace qn
