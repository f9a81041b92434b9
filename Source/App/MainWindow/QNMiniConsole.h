// The mini console: the controller behind every copy of the small playback
// panel (one docked in each command-bar page that carries it, one in a small
// floating tool window, which is this dialog).  It binds all copies to the
// MIDI model of the active score document: its transport buttons run the
// document's playback commands, the tempo slider scales the playback tempo,
// and the measure slider and box show and, while playback is stopped, move
// the play position.  Playback reports arrive as tasks posted to the GUI
// thread (PostPeriod, PostUpdateData).
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

#include <QtCore/QPointer>

#include <utility>
#include <vector>

class QWidget;

namespace qn {

class CCmdUI;
class CMidi;
class CObject;
class CQNMiniConsoleWidget;
class CQuillatone4Doc;

class CQNMiniConsole : public CDialog
{
    Q_OBJECT
public:
    // The commands of the transport buttons and the tempo slider.
    static constexpr unsigned int kIdRewind = 1171;
    static constexpr unsigned int kIdStop = 1172;
    static constexpr unsigned int kIdPlay = 1173;
    static constexpr unsigned int kIdTempo = 1175;
    // The document update that reports a playback start, stop or reset.
    static constexpr long long kHintPlayback = 13;
    // Hidden settings: the floating window's geometry and whether it floats.
    static constexpr unsigned int kIdGeometry = 8361;
    static constexpr unsigned int kIdFloating = 8362;

    // A modeless dialog; Create(-1, nullptr) builds its window, not shown.
    explicit CQNMiniConsole(CWnd* pParentWnd = nullptr);
    ~CQNMiniConsole() override;

    int OnInitDialog() override;
    // Shown: the geometry comes back from 8361; hidden: it is stored there.
    // Either way the docked copies follow (a window shown or hidden by the
    // window system, a minimised main window say, as well).
    void OnShowWindow(int bShow, unsigned int nStatus) override;
    // The close box only hides the window (which docks the console).
    void OnClose() override;

    // Shows or hides the floating window; the docked copies show while it
    // does not.
    void SetFloating(bool floating);
    // The floating window is shown: the one state the docked copies, the
    // menu's tick and the saved setting all follow.
    bool IsFloating() const;
    // A new docked copy in the parent, connected and kept in the list;
    // hidden while the window floats.
    CQNMiniConsoleWidget* CreateWidget(QWidget* parent);
    void ConnectSliders(CQNMiniConsoleWidget* widget);
    // The docked copies still there, in creation order.
    std::vector<CQNMiniConsoleWidget*> GetDockedWidgets() const;
    // The floating window's copy; null before the window is built.
    CQNMiniConsoleWidget* GetFloatingWidget() const;

    // The transport commands on the active score document.
    void OnBtnPrev();
    void OnBtnStop();
    void OnBtnPlay();
    // Enabled with an active score document while the controls are enabled.
    void OnUpdateCmd(CCmdUI* pCmdUI);
    void EnableControls(bool enable);
    bool AreControlsEnabled() const { return m_bControlsEnabled; }

    // The main window's console: its MIDI model (null: no binding).
    static void SetMidi(CMidi* midi);
    static CMidi* GetMidi();
    // This console's MIDI model.
    void BindMidi(CMidi* midi);
    CMidi* GetBoundMidi() const { return m_pMidi; }

    // Playback reports; those of another MIDI model are ignored.
    void OnPeriod(CMidi* midi);
    void OnUpdateData(CQuillatone4Doc* document, long long hint, CObject* data);
    // The reports as the playback engine sends them from its own thread:
    // each runs later on the GUI thread, on the main window's console.
    static void PostPeriod(CMidi* midi);
    static void PostUpdateData(CQuillatone4Doc* document, long long hint);

    // Shows the time on every copy; the 0-based measure shown.
    int UpdateMeasureControls(long time);
    int GetCurrentMeasure() const { return m_nCurrentMeasure; }
    // The play command is checked while the document's model plays unpaused.
    void UpdatePlayRecState(CQuillatone4Doc* document);
    // Floats the window beside the active score view (or the main window's
    // document area) and shows it.
    void MoveToDefaultFloatingPosition();

    // The tempo slider's value v in a minimum ... maximum range as the
    // multiplier and divisor of the written tempo: 1/3 at the minimum, 1 in
    // the middle, 3 at the maximum.  An empty range gives 100/100.
    static std::pair<int, int> TempoScale(int minimum, int maximum, int v);
    void OnTempoChanged(int value);
    void OnMeasureTimeChanged(int time);
    void OnMeasureNumberChanged(int number);

private:
    // Each docked copy shown exactly while the window does not float.
    void FollowFloating();
    // Every copy: the docked ones and the floating window's.
    std::vector<CQNMiniConsoleWidget*> AllWidgets() const;
    // The active view's document when it is a score document.
    static CQuillatone4Doc* ActiveScoreDocument();
    // Moves playback to the start of the current measure (not while playing).
    void JumpToCurrentMeasure();
    // A MIDI model going away is let go by every console holding it.
    static void OnMidiDestroyed(CMidi* midi);

    // Owned by their parents, which may let them go first.
    std::vector<QPointer<CQNMiniConsoleWidget>> m_dockedWidgets;
    CMidi* m_pMidi = nullptr;
    int m_nCurrentMeasure = 0;
    bool m_bControlsEnabled = true;
};

} // namespace qn
