// "Properties" of a note or rest: note value and dots; for a note its
// notehead, half-beam direction and the accidentals of a turn or mordent;
// and one tab per marking (staccato, tenuto, accents, fermata) with the
// marking's playback amount, its don't-use flag, apply-to-all and
// for-future-files, and the defaults kept in hidden properties.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"
#include "Score/Pagging/PropertyDialogValues.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class QWidget;

namespace qn {

class QNQtSpinBox;

class CStemPropDlg : public CDialog, public StemPropValues
{
    DECLARE_DYNAMIC(CStemPropDlg)
public:
    static constexpr unsigned int kTemplateId = 298;
    static constexpr int kDuration = 2038;
    static constexpr int kDots = 2039;
    static constexpr int kHalfBeamLabel = 2092;
    static constexpr int kHalfBeam = 2037;
    static constexpr int kNoteheadGroup = 2091;
    static constexpr int kNotehead = 2036;
    static constexpr int kAllSimilar = 1158;
    static constexpr int kSelected = 1182;
    static constexpr int kOrnamentGroup = 2095;
    static constexpr int kUpLabel = 2096;
    static constexpr int kUp = 2040;
    static constexpr int kDownLabel = 2097;
    static constexpr int kDown = 2041;
    static constexpr int kTabs = 2007;
    static constexpr int kInfo = 2017;
    static constexpr int kSlider = 1156;
    static constexpr int kValue = 1185;
    static constexpr int kPercent = 2018;
    static constexpr int kDontUse = 2013;
    static constexpr int kApplyToAllCheck = 2014;
    static constexpr int kFutureFiles = 2015;
    static constexpr int kBackToDefault = 2012;
    static constexpr int kResetDefaults = 2016;

    // The don't-use bit of a marking byte; the low 7 bits are the amount.
    static constexpr int kDontUseBit = 0x80;

    // One tab: a marking with its amount as shown and its flags.
    struct PageRow
    {
        int kind = 0;
        int value = 0;
        int minimum = 0;
        int maximum = 0;
        bool dontUse = false;
        bool applyToAll = false;
        bool futureFiles = false;
    };

    explicit CStemPropDlg(CWnd* pParent = nullptr);

    // The shown amount of a marking byte of the kind (tenuto and accents
    // add 100) and back.
    static int ShownValue(int kind, int byte);
    static int MarkingByte(int kind, int shown, bool dontUse);
    // The factory default byte of the kind and its hidden property.
    static int FactoryByte(int kind);
    static unsigned DefaultProperty(int kind);

    // The flag `which` (0 don't use, 1 apply to all, 2 future files) of the
    // first row of the kind; false when no row has it.
    bool GetBoolValue(int kind, int which) const;
    // The accidental code of an ornament combo index (1 sharp 0x80, 2 flat
    // 0x20, 3 natural 0x08, else 0) and back (0 for any other code).
    static int NumToAccid(int index);
    static int AccidToNum(unsigned char code);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    void OnOK() override;
    // Stores the current row, makes `page` current (-1: none) and shows it.
    void SetActualPage(int page);
    void UpdateControlVaribles();
    void OnTcnSelchangeTab2();
    void OnBnClickedBackToDefault();
    void OnBnClickedResetDefaults();
    void OnBnClickedDontuse();
    // Enables the slider and the page controls.
    void EnableAllControlls(int enable);
    // Slider, value and "%" enabled exactly while "don't use" is clear.
    void DisableItems();
    bool ApplyAnyToAll() const;

    const std::vector<PageRow>& Rows() const { return m_rows; }
    int CurrentRow() const { return m_nCurrent; }

private:
    void AddRow(int kind, bool present, int byte);
    void ShowValue(int v);

    std::vector<PageRow> m_rows;
    int m_nCurrent = -1;
    // The controls of the current page.
    int m_nValue = 0;
    int m_nSliderPos = 0;
    bool m_bDontUse = false;
    bool m_bApplyAll = false;
    bool m_bFuture = false;
    CString m_strInfo;
    CString m_strOrnamentTitle;
};

} // namespace qn

namespace Ui {

struct CStemPropDlg
{
    QLabel* static3 = nullptr;
    QComboBox* combo7 = nullptr;
    QLabel* static4 = nullptr;
    QComboBox* combo8 = nullptr;
    QLabel* static2 = nullptr;
    QComboBox* combo6 = nullptr;
    QGroupBox* static1 = nullptr;
    QComboBox* combo1 = nullptr;
    QCheckBox* check1 = nullptr;
    QCheckBox* check2 = nullptr;
    QGroupBox* staticMordent = nullptr;
    QLabel* staticUp = nullptr;
    QComboBox* combo9 = nullptr;
    QLabel* staticDown = nullptr;
    QComboBox* combo10 = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget* widgetTabContent = nullptr;
    QLabel* infotext = nullptr;
    QSlider* slider1 = nullptr;
    qn::QNQtSpinBox* spinBox = nullptr;
    QLabel* percent = nullptr;
    QCheckBox* dontuse = nullptr;
    QCheckBox* applytoall = nullptr;
    QCheckBox* applytoall2 = nullptr;
    QPushButton* btnBackToDefault = nullptr;
    QPushButton* btnResetDefaults = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
