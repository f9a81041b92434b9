// "Set Playback Range": the one modeless window that chooses the measures
// playback covers (first to last), looping, and starts playback, while the
// score stays editable behind it.  It edits the play range of one MIDI
// model at a time and is pointed at another when the user turns to another
// score.  The program installs the transport it calls (rewind, play).
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

#include <functional>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace Ui {

struct CMidiPlayRangeDialog
{
    QGridLayout* gridLayout = nullptr;
    QGroupBox* static0 = nullptr;
    QSpinBox* scrollBar1 = nullptr;
    QToolButton* toolButton1 = nullptr;
    QSpinBox* scrollBar2 = nullptr;
    QToolButton* toolButton2 = nullptr;
    QCheckBox* checkBox1 = nullptr;
    QPushButton* pushButtonPlay = nullptr;
    QPushButton* pushButton3 = nullptr;
    QPushButton* pushButton4 = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui

namespace qn {

class CMidi;

class CMidiPlayRangeDialog : public CDialog
{
    DECLARE_DYNAMIC(CMidiPlayRangeDialog)
public:
    static constexpr unsigned int kFormId = 168;
    enum : int
    {
        kFromEdit = 1152,
        kToEdit = 1153,
        kFromSpin = 1168,
        kToSpin = 1169,
        kFromBeginning = 1024,
        kToEnd = 1025,
        kLoopCheck = 1040,
        kCloseButton = 1026,
        kCancelButton = 1027
    };
    // What the window asks of the model's document.
    enum class Transport { Rewind, PlayOnOff };
    using TransportHook = std::function<void(CMidi* midi, Transport what)>;
    static void SetTransportHook(TransportHook hook);

    // The open window; null when none is open.
    static CMidiPlayRangeDialog* m_pInstance;

    CMidiPlayRangeDialog(CMidi* midi, CWnd* parent);
    ~CMidiPlayRangeDialog() override;

    // Points the window at the model and refreshes every field from it; a
    // null model closes the window.
    void UpdateMidi(CMidi* midi);
    CMidi* GetMidi() const { return m_pMidi; }
    // Exchanges the fields and writes them into the model's play range;
    // false (the range message shown, nothing written) when a field is out
    // of its limits.
    bool UpdateFields();

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    void OnClose() override;
    void OnCancel() override { OnClose(); }
    void OnOK() override { OnPlay(); }
    virtual void OnPlay();
    virtual void OnCloseButton();
    virtual void OnCancelButton();
    virtual void OnFromBegining();
    virtual void OnToEnd();

    int m_nFirst = 0;
    int m_nLast = 0;
    int m_bLoop = 0;
    int m_nLowest = 0;
    int m_nHighest = 0;

private:
    void RunTransport(Transport what) const;
    void ShowMeasures();

    CMidi* m_pMidi;
    bool m_bClosing = false;
};

} // namespace qn
