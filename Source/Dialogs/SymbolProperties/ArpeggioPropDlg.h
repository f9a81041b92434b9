// "Arpeggio properties": the part of a chord's length over which playback
// spreads an arpeggio, a slider of five positions (nothing, a quarter,
// half, three quarters, all of it; stored as 32 x position), with the
// user's default in hidden property 1062.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Score/Pagging/PropertyDialogValues.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QSlider;

namespace qn {

class CArpeggioPropDlg : public CDialog, public ArpeggioPropValues
{
    DECLARE_DYNAMIC(CArpeggioPropDlg)
public:
    static constexpr unsigned int kTemplateId = 340;
    static constexpr int kSlider = 1156;
    static constexpr int kBackToDefault = 1164;
    static constexpr int kApplyToAll = 1158;
    static constexpr int kFutureFiles = 1178;
    static constexpr int kResetDefaults = 1165;
    static constexpr int kLastPosition = 4;
    static constexpr int kFactoryDefault = 32;

    explicit CArpeggioPropDlg(CWnd* pParent = nullptr);

    // The slider position of a stored value: 0, 32, 64, 96 and 128 give 0
    // to 4, any other value the middle (2).
    static int PositionOf(int stored);
    // The stored value of a position: 32 x position, 128 above 3.
    static int StoredOf(int position);
    void SetValue(int stored);
    int GetValue() const { return StoredOf(m_nPosition); }

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    void OnOK() override;
    // "Back to default": the stored default on the slider.
    void OnDefault();
    // "Reset Defaults": the factory value becomes the default; the slider
    // stays.
    void OnResetDefaults();

    int m_nPosition = 0;
};

} // namespace qn

namespace Ui {

struct CArpeggioPropDlg
{
    QSlider* slider1 = nullptr;
    QLabel* static0 = nullptr;
    QLabel* static2 = nullptr;
    QLabel* static1 = nullptr;
    QPushButton* btnDefault = nullptr;
    QCheckBox* check1 = nullptr;
    QCheckBox* applyToLib = nullptr;
    QPushButton* btnResetDefaults = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
