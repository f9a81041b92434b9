// The track strips of the MIDI console: one row of the console's channel grid
// for every instrument a track uses (track number, voice, name, channel,
// port, lock, program, mute, solo, volume, pan, transposition), the host that
// builds them.  A strip's changes
// reach the instrument, the devices and, where the document changes, the
// document's score operator as undoable steps.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QSlider;
class QWidget;

namespace qn {

class CChanBox;
class CMCCheckBox;
class CMCScrollBar;
class CScrollBar;
class CMidi;
class CMidiInstrument;
class CMidiInstrumentManager;
class CMidiTrack;
class CScore;
class CScoreOperator;
class CStaff;
class QNQtMidiConsoleChannelsWidget;

// The controls of a strip, in grid order; the widget of kind k has the
// control identifier 21200 + k in every strip.
enum TrPlayCtrlKind : int
{
    kTrTrack = 0,
    kTrVoice = 1,
    kTrNameLabel = 2,
    kTrNameEdit = 3,
    kTrNameCombo = 4,
    kTrChannel = 5,
    kTrPort = 6,
    kTrLock = 7,
    kTrProgram = 8,
    kTrMute = 9,
    kTrSolo = 10,
    kTrVolume = 11,
    kTrVolumeLabel = 12,
    kTrPan = 13,
    kTrPanLabel = 14,
    kTrTransposition = 15,
};

constexpr int kTrFirstControlId = 21200;
constexpr int kTrKindCount = 16;
// The transposition boxes list 24 down to -24.
constexpr int kTrMaxTransposition = 24;
// The undo caption of a rename.
constexpr unsigned int kChangeStaffNameCaption = 44133;
// The undo caption of a volume, pan, mute or solo step.
constexpr unsigned int kChangeControllerCaption = 44147;
// The undo caption of a channel, port, lock or transposition step.
constexpr unsigned int kChangeInstrumentCaption = 44144;

// Runs a change of instrument values as one step: the values a staff's
// record keeps of its instruments change only through the operator, so every
// instrument of the list the change touched that belongs to a staff is put
// back and changed again by a recorded atom.  Without an operator the change
// runs as it is.
void RecordInstrumentChanges(CScoreOperator* op, CMidiInstrument* instrument, unsigned int caption,
                             const std::function<void()>& change);

// Adds the 49 transpositions 24 down to -24 (text and item data the value).
void FillTranspositionBox(QComboBox* box);

// The text of a channel entry: " 1" to "16"; empty outside 0 to 15.
CString ChannelEntryText(int channel);


class CTrPlayCtrls
{
public:
    // Builds the strip's widgets on the grid and links the strip into the
    // list of live strips.
    CTrPlayCtrls(int row, QNQtMidiConsoleChannelsWidget* grid);
    // Unlinks the strip; its connections go with it (the widgets stay in the
    // grid until the grid is cleared).
    ~CTrPlayCtrls();
    CTrPlayCtrls(const CTrPlayCtrls&) = delete;
    CTrPlayCtrls& operator=(const CTrPlayCtrls&) = delete;

    // Places the strip in its grid row for the track's instrument and fills
    // its controls.
    bool Create(CMidiTrack* track, CMidiInstrument* instrument);
    // Wires the widgets to the change handlers.
    void MakeQtConnections();
    // Refreshes the controls of the kinds from..to from the model, without
    // running any change handler.
    void UpdateControls(int from, int to);
    // A change made in the control of the kind (code and position as the
    // control reports them).
    void OnCtrlMessage(int kind, int code, unsigned int position);
    void OnTrackNameComboMessage(int code);
    void OnInstrumentComboMessage();
    // Renames the track's staff as one "Change staff name" step; a name of
    // an instrument template takes the template, the name of another staff
    // that staff's instruments.
    void RenamePart(CString name);
    void ChangeInstrument(int program, CScoreOperator* op);
    CStaff* FindStaffForName(const CString& name) const;
    void FillMidiInstCtrl();
    void FillTrackNameCombo();
    // Disables the transposition box while recording.
    void Recording(int on);

    CMidiTrack* GetTrack() const { return m_pTrack; }
    CMidiInstrument* GetInstrument() const { return m_pInstrument; }
    CMidi* GetMidi() const;
    CScore* GetScore() const;
    CScoreOperator* GetScoreOperator() const;
    QWidget* GetWidget(int kind) const;
    CChanBox* GetChanBox() const { return m_pChanBox.get(); }
    CMCCheckBox* GetCheckBox(int kind) const;
    CMCScrollBar* GetScrollBar(int kind) const;

    // Refreshes the kinds on every strip whose instrument plays on the
    // instrument's device channel; every strip with a null instrument.
    static void UpdateAllInstances(const CMidiInstrument* instrument, int from, int to);
    static CTrPlayCtrls* First() { return m_pListOfInstances; }
    CTrPlayCtrls* Next() const { return m_pNext; }
    // True while a strip's change handler runs (a modal colour dialog
    // included): the strips must not be rebuilt under it.
    static bool IsHandlingChange() { return m_nHandlerDepth > 0; }

private:
    // Binds the console's controls to the strip's widgets.
    void BindConsoleControls();
    // The voice button in the part colour mode: the colour dialog on the
    // voice's colour; another colour becomes the staff's template colour.
    void ChangeVoiceColour(CStaff* staff, CScore* score, CScoreOperator* op);
    void RecordVolume(CMidiInstrument* instrument);
    // The mute and solo boxes, off for the automatic drum track's kit.
    void EnableMarks(const CMidiInstrument* instrument);
    void ChangeDevChan(int device, int channel);
    void Refresh(bool sameDevChan, int from, int to) const;
    void UpdateAllViews() const;

    // Connects a widget's signal to a change handler counted as running.
    template <class Sender, class Signal, class Handler>
    void ConnectChange(Sender* sender, Signal signal, Handler handler);

    static CTrPlayCtrls* m_pListOfInstances;
    static int m_nHandlerDepth;
    CTrPlayCtrls* m_pNext = nullptr;
    CTrPlayCtrls* m_pPrev = nullptr;

    CMidiTrack* m_pTrack = nullptr;
    CMidiInstrument* m_pInstrument = nullptr;
    QNQtMidiConsoleChannelsWidget* m_pGrid = nullptr;
    int m_nRow = 0;
    // The context of every connection: deleted first, so no signal reaches
    // a strip that is gone.
    std::unique_ptr<QObject> m_pContext;

    QLabel* m_labelTrack = nullptr;
    QPushButton* m_btnVoice = nullptr;
    QLabel* m_labelPartName = nullptr;
    QLineEdit* m_lineEditPartName = nullptr;
    QComboBox* m_cbPartName = nullptr;
    QComboBox* m_cbChan = nullptr;
    QComboBox* m_cbPort = nullptr;
    QCheckBox* m_checkBoxLock = nullptr;
    QComboBox* m_cbInstrument = nullptr;
    QCheckBox* m_checkBoxMute = nullptr;
    QCheckBox* m_checkBoxSolo = nullptr;
    QWidget* m_widgetVolume = nullptr;
    QSlider* m_sliderVolume = nullptr;
    QLabel* m_labelVolume = nullptr;
    QWidget* m_widgetPan = nullptr;
    QSlider* m_sliderPan = nullptr;
    QLabel* m_labelPan = nullptr;
    QComboBox* m_cbTransp = nullptr;
    // The console's controls over the widgets: the voice button, the three
    // check boxes and the two sliders (each over its framework scroll bar,
    // which outlives it).
    std::unique_ptr<CChanBox> m_pChanBox;
    std::unique_ptr<CMCCheckBox> m_pLock;
    std::unique_ptr<CMCCheckBox> m_pMute;
    std::unique_ptr<CMCCheckBox> m_pSolo;
    std::unique_ptr<CScrollBar> m_pVolumeBar;
    std::unique_ptr<CScrollBar> m_pPanBar;
    std::unique_ptr<CMCScrollBar> m_pVolume;
    std::unique_ptr<CMCScrollBar> m_pPan;
    // A slider drag while stopped is one step: the operation opened at the
    // press is finished at the release.
    bool m_bSliderStepOpen = false;
};

// The host of the strips: builds one strip per used instrument of every
// track of the model into the console's grid.
class CTrPlDlg
{
public:
    explicit CTrPlDlg(CMidi* midi) : m_pMidi(midi) {}
    ~CTrPlDlg() { OnDestroy(); }
    CTrPlDlg(const CTrPlDlg&) = delete;
    CTrPlDlg& operator=(const CTrPlDlg&) = delete;

    void SetMidi(CMidi* midi) { m_pMidi = midi; }
    CMidi* GetMidi() const { return m_pMidi; }
    // Clears the grid and builds the strips; an empty grid without a model.
    int OnInitDialog(QNQtMidiConsoleChannelsWidget* grid);
    // Deletes every strip.
    void OnDestroy();
    void Recording(int on);
    const std::vector<std::unique_ptr<CTrPlayCtrls>>& GetStrips() const { return m_strips; }

private:
    CMidi* m_pMidi = nullptr;
    std::vector<std::unique_ptr<CTrPlayCtrls>> m_strips;
    int m_bRecording = 0;
};

} // namespace qn
