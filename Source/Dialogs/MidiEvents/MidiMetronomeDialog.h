// "Metronome Settings": the application-wide metronome and recording-start
// settings: metronome on or off, the primary (downbeat) and the secondary
// click each with its switch, key and volume, the port and channel the
// clicks play on, the lead-in measures and synchro start.  The values are
// read from the settings when the dialog is made and stored by OK only.
#pragma once

#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Controls/Dialog.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QSpinBox;

namespace Ui {

struct CMidiMetronomeDialog
{
    QGridLayout* gridLayout = nullptr;
    QCheckBox* checkBoxMetronome = nullptr;
    QCheckBox* checkBoxStep = nullptr;
    QCheckBox* checkBoxSynchro = nullptr;
    QComboBox* comboBoxMIDIPort = nullptr;
    QComboBox* comboBoxMIDIChannel = nullptr;
    QSpinBox* spinBoxLeadInMeas = nullptr;
    QGroupBox* groupBox = nullptr;
    QCheckBox* checkBoxPrimaryBeat = nullptr;
    QComboBox* comboBoxPrimaryPitch = nullptr;
    QSpinBox* spinBoxPrimaryVolume = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    QCheckBox* checkBoxSecondaryBeat = nullptr;
    QComboBox* comboBoxSecondaryPitch = nullptr;
    QSpinBox* spinBoxSecondaryVolume = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui

namespace qn {

class CMidiMetronomeDialog : public CDialog
{
    DECLARE_DYNAMIC(CMidiMetronomeDialog)
public:
    enum : int
    {
        kMetronomeCheck = 21032,
        kStepCheck = 21033,
        kPortList = 21034,
        kSynchroCheck = 21035,
        kLeadInEdit = 21036,
        kLeadInSpin = 21037,
        kPrimaryCheck = 21038,
        kPrimaryPitchList = 21039,
        kPrimaryVolumeEdit = 21040,
        kPrimaryVolumeSpin = 21041,
        kSecondaryCheck = 21042,
        kSecondaryPitchList = 21043,
        kSecondaryVolumeEdit = 21044,
        kSecondaryVolumeSpin = 21045,
        kChannelList = 20905
    };

    explicit CMidiMetronomeDialog(CWnd* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    void OnOK() override;
    virtual void OnSelchangeComboChannel();
    virtual void OnSelchangeComboPort();
    virtual void OnSelchangeComboPrimaryPitch();
    virtual void OnSelchangeComboSecondPitch();
    virtual void OnCheckSynchroOn();
    virtual void OnCheckStepOn();
    virtual void OnCheckMetronomeOn();

    int m_bMetronome = 1;
    int m_bPrimary = 1;
    int m_bSecondary = 1;
    int m_bSynchro = 0;
    int m_nLeadIn = 2;
    int m_nPrimaryVolume = 120;
    int m_nSecondaryVolume = 90;
    int m_nChannel = 9;
    int m_nPort = 0;
    int m_nPrimaryPitch = 42;
    int m_nSecondaryPitch = 42;
    int m_bStep = 0;

private:
    Ui::CMidiMetronomeDialog* Form() const;
    // Fills both pitch lists with drum or note names as the port's channel
    // asks, keeping the chosen keys selected.
    void FillPitchLists();
    void SetCheck(QCheckBox* box, int checked);

    CComboBox m_comboPrimaryPitch;
    CComboBox m_comboSecondaryPitch;
};

} // namespace qn
