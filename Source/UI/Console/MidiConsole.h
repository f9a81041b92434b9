// The MIDI console: the playback console window of one MIDI model at a
// time.  Its top row sets the default tempo, shows the current one, restores
// the defaults, transposes everything, sets the master volume of the output
// devices, shows and moves the play position and runs the transport; below it
// the grid of track strips.  Without a model it reads nothing: an empty grid
// and disabled sliders.  Window moves and re-attachments are recorded.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <memory>

class QComboBox;
class QLabel;
class QSlider;
class QToolButton;
class QWidget;

namespace qn {

class CLScroll;
class CMCButton;
class CMCScrollBar;
class CMidi;
class CQuillatone4Doc;
class CScrollBar;
class CTrPlDlg;
class CView;
class CWnd;
class QNQtMidiConsoleChannelsWidget;

class CMidiConsole
{
public:
    static constexpr unsigned int kFormId = 20609;
    // The console's place: hidden settings (left and top edge).
    static constexpr unsigned int kLeftSetting = 1280;
    static constexpr unsigned int kTopSetting = 1281;
    // The scroll codes the sliders report.
    enum ScrollCode { kLineUp = 0, kLineDown, kPageUp, kPageDown, kThumbPosition, kThumbTrack, kTop, kBottom };
    // The sliders, as the scroll handler tells them apart.
    static constexpr int kVolumeSliderId = 41776;
    static constexpr int kPositionSliderId = 42206;
    // The document commands the console runs (through the playback views'
    // document command).
    static constexpr unsigned int kPlayOnOffCommand = 32869;
    static constexpr unsigned int kStopCommand = 32870;
    static constexpr unsigned int kRewindCommand = 32871;
    static constexpr unsigned int kConsoleCommand = 32872;
    static constexpr unsigned int kDefaultTempoCommand = 32889;
    static constexpr unsigned int kDevicesCommand = 22433;

    // The open console; null when none is open.  The constructor sets it,
    // the destructor clears it.
    static CMidiConsole* m_pInstance;

    CMidiConsole(CMidi* midi, CWnd* parent);
    ~CMidiConsole();
    CMidiConsole(const CMidiConsole&) = delete;
    CMidiConsole& operator=(const CMidiConsole&) = delete;

    // Builds the window (once; needs a GUI application) at its stored place
    // and fills it from the model; false without a GUI.
    bool Create(unsigned int id, CWnd* parent);
    QWidget* GetWindow() const { return m_pWindow; }

    // Shows another model; records "CMidiConsole::SetMidi".
    void SetMidi(CMidi* midi);
    CMidi* GetMidi() const { return m_pMidi; }
    // Passes an update code to the open console, if any (see OnUpdateData);
    // records "CMidiConsole::UpdateData(<code>)".
    static void UpdateData(CQuillatone4Doc* document, long long code, void* data);
    // A playback period of the model passed.
    static void OnPeriod(CMidi* midi);
    // A strip's lock was cleared: the lock button follows the model.
    static void OnChannelUnlocked();
    // Closes the console: the window goes, the object is deleted (records
    // "CMidiConsole::Close").
    void Close();
    // The output devices changed under an open console: it closes (not as
    // the user's close) and tells the model it showed, so that it can open
    // again over the new devices; false when no console was open.  The
    // instrument manager reaches it through the playback views' closeConsole.
    static bool CloseForNewDevices(CMidi*& shown);

    void ShowWindow(int show);
    bool IsWindowVisible() const { return m_bVisible; }
    // The place of its window on the desktop (empty until placed) and the
    // window's move: `flags` as the framework's windows take them (no size,
    // no move); `after` the z-order place.  Records
    // "CMidiConsole::SetWindowPos(x,y,cx,cy,flags,topmost)".
    void GetWindowRect(CRect* rect) const;
    void SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, unsigned int flags);

    // Refills everything from the model.
    void ReInit();
    // The update codes: 0 full refresh, 5/6/8/9/19 rebuild, 13 play state,
    // 14 tempo, 15 volume, 16 pan, 17 transposition, 18 programs and ports.
    // A rebuild asked while a strip's change handler runs waits until it
    // has returned.
    void OnUpdateData(long long code);
    // The invisible view attached to the shown model's document; null
    // without the application's views.
    CView* GetViewProxy() const { return m_pProxy.get(); }
    void OnTimerPeriod();
    void OnHScroll(int code, int position, int sliderId);
    // Master volume in per cent of the selected output devices.
    void UpdateGeneralVol();
    void ChangeGeneralVol(int percent);
    void UpdatePlayRecState();
    void UpdateTempo();
    // The tempo from the play state or the default tempo, then shown.
    void RefreshTempo();
    void OnSelchangeMidplayGeneraltransp();
    void OnLockButtonClicked();
    // Restore Defaults.
    void OnMidplayUpdate();
    // Escape and the window's close.
    void OnKeyEscape();
    void OnWindowMoved();

    double GetMasterVolume() const { return m_dMasterVolume; }
    CTrPlDlg& GetStripHost() { return *m_pStrips; }
    QNQtMidiConsoleChannelsWidget* GetChannels() const { return m_pChannels; }
    QComboBox* GetTranspositionBox() const { return m_pTransposition; }
    QSlider* GetVolumeSlider() const { return m_pVolumeSlider; }
    QSlider* GetPositionSlider() const { return m_pPositionSlider; }
    QLabel* GetPositionLabel() const { return m_pPositionLabel; }
    QLabel* GetVolumeLabel() const { return m_pVolumeLabel; }
    QLabel* GetTempoLabel() const { return m_pTempoLabel; }
    bool IsDragging() const { return m_bDragging; }
    int GetPlayButtonSet() const { return m_nPlaySet; }
    int GetStopButtonSet() const { return m_nStopSet; }
    CMCButton* GetPlayButton() const { return m_pPlay.get(); }
    CMCButton* GetStopButton() const { return m_pStop.get(); }
    CMCButton* GetRewindButton() const { return m_pRewind.get(); }

    // Set at construction: the console follows the frame the user
    // activates (cleared only while it hides one of its own windows).
    unsigned char m_bFollowsActiveFrame = 1;
    // Set at construction: the frames clear it before they close the
    // console, so that such a close is not taken as the user's.
    unsigned char m_bClosedByUser = 1;

private:
    void BuildWindow(QWidget* parent);
    void AttachViewProxy();
    void RebuildWhenNoStripHandles();
    void PostedRebuild();
    void RunDocumentCommand(unsigned int command) const;
    void ShowPosition(long time);
    void StorePlace() const;

    CMidi* m_pMidi = nullptr;
    bool m_bVisible = false;
    CRect m_rect{0, 0, 0, 0};
    std::unique_ptr<CTrPlDlg> m_pStrips;
    std::unique_ptr<CView> m_pProxy;
    bool m_bRebuildPosted = false;

    QWidget* m_pWindow = nullptr;
    QNQtMidiConsoleChannelsWidget* m_pChannels = nullptr;
    QComboBox* m_pTransposition = nullptr;
    QSlider* m_pVolumeSlider = nullptr;
    QSlider* m_pPositionSlider = nullptr;
    QLabel* m_pVolumeLabel = nullptr;
    QLabel* m_pPositionLabel = nullptr;
    QLabel* m_pTempoLabel = nullptr;
    QToolButton* m_pTempoButton = nullptr;
    QToolButton* m_pPlayButton = nullptr;
    QToolButton* m_pStopButton = nullptr;
    QToolButton* m_pRewindButton = nullptr;
    // The console's controls over the transport buttons and the sliders
    // (each slider's framework scroll bar outlives its console bar).
    std::unique_ptr<CMCButton> m_pRewind;
    std::unique_ptr<CMCButton> m_pPlay;
    std::unique_ptr<CMCButton> m_pStop;
    std::unique_ptr<CScrollBar> m_pVolumeBar;
    std::unique_ptr<CScrollBar> m_pPositionBar;
    std::unique_ptr<CMCScrollBar> m_pVolume;
    std::unique_ptr<CLScroll> m_pPosition;

    bool m_bDragging = false;
    int m_nTransposition = 0;
    double m_dMasterVolume = 0;
    double m_dTempo = 120;
    bool m_bPlaying = false;
    bool m_bPaused = false;
    bool m_bRecord = false;
    int m_nPlaySet = 0;
    int m_nStopSet = 0;
    bool m_bInitialised = false;
    // The two periods after a drag leave the slider alone.
    static int m_nSkipPeriods;
};

} // namespace qn
