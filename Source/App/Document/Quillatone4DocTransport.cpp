// The score document's transport and recording commands: play and pause,
// stop, rewind, recording into the armed MIDI view with the take turned
// into notation, and the recording options.
#include "Quillatone4Doc.h"

#include "App/MainWindow/MainFrm.h"
#include "App/MidiViews/MidiViews.h"
#include "App/MainWindow/QNMiniConsole.h"

#include "MIDI/Playback/Jukebox.h"
#include "MIDI/ToScore/Midi2Score.h"
#include "UI/Console/MidiConsole.h"
#include "Dialogs/MidiEvents/MidiMetronomeDialog.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Recording/MidiRecState.h"
#include "MIDI/Playback/MidiState.h"
#include "MIDI/Model/NoteSnapping.h"
#include "MIDI/Timer/MidiTimerDll.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Score/Structure/Score.h"

#include <vector>

namespace qn {

namespace {

constexpr long long kEditMarkHint = 12;

// The view the user works in, null without a main window.
CView* ActiveView()
{
    CMainFrame* main = CMainFrame::Get();
    CFrameWnd* frame = main != nullptr ? main->GetActiveFrame() : nullptr;
    return frame != nullptr ? frame->GetActiveView() : nullptr;
}

CMidiPerTrackView* PerTrack(CView* view)
{
    return dynamic_cast<CMidiPerTrackView*>(view);
}

void BringToTop(CView* view)
{
    if (view != nullptr)
        if (CWnd* frame = view->GetParentFrame())
            frame->BringWindowToTop();
}

void TellConsoles(CQuillatone4Doc* document)
{
    CQNMiniConsole::PostUpdateData(document, CQNMiniConsole::kHintPlayback);
    CMidiConsole::UpdateData(document, CQNMiniConsole::kHintPlayback, nullptr);
}

} // namespace

void CQuillatone4Doc::OnRewind()
{
    RecordStandInCall("CQuillatone4Doc::OnRewind");
    if (!HasMidi() || CJukebox::IsPlaying())
        return;
    if (m_pMidi->IsRecording())
        OnStopRecord();
    else
        m_pMidi->StopPlayback();
    m_pMidi->SetEditMarkTime(-1);
    UpdateMidiViews(nullptr, kEditMarkHint, nullptr);
    CQNMiniConsole::PostUpdateData(this, CQNMiniConsole::kHintPlayback);
}

void CQuillatone4Doc::OnStop()
{
    RecordStandInCall("CQuillatone4Doc::OnStop");
    if (!HasMidi())
        return;
    if (m_pMidi->IsRecording())
        OnStopRecord();
    else
        m_pMidi->StopPlayback();
    CQNMiniConsole::PostUpdateData(this, CQNMiniConsole::kHintPlayback);
}

void CQuillatone4Doc::OnPause()
{
    if (!HasMidi())
        return;
    if (m_pMidi->IsRecording())
        OnStopRecord();
    else
        m_pMidi->PausePlayback();
}

namespace {

// Whether this run told the user that playback sounds nowhere.
bool g_silentPlaybackTold = false;

constexpr unsigned int kSilentPlaybackString = 63007;

} // namespace

void CQuillatone4Doc::ForgetSilentPlaybackNotice()
{
    g_silentPlaybackTold = false;
}

void CQuillatone4Doc::OnPlay()
{
    if (!HasMidi() || CJukebox::IsPlaying())
        return;
    m_pMidi->StartPlayback();
    // Playing with no device open (no sound card, no audio server): the
    // log alone would leave the user listening to nothing.
    if (!m_pMidi->IsPlaying() || g_silentPlaybackTold || CMidiTimerDll::GetOpenSoundMask() != 0)
        return;
    g_silentPlaybackTold = true;
    CMainFrame* main = CMainFrame::Get();
    CFrameWnd* frame = main != nullptr ? main->GetActiveFrame() : nullptr;
    // A MIDI file's window has no audio export to point to.
    const CString told =
        GetScore() != nullptr
            ? CString::LoadString_(kSilentPlaybackString)
            : CString(QObject::tr("No sound device could be opened: the MIDI file plays silently. The Playback page "
                                  "of Edit > Program Preferences... chooses the sound devices.")
                          .toUtf8()
                          .constData());
    if (CStatusBarMac* bar = frame != nullptr ? frame->GetStatusBar() : nullptr)
        bar->SetPaneText(0, told, true);
}

void CQuillatone4Doc::OnPlayOnOff()
{
    RecordStandInCall("CQuillatone4Doc::OnPlayOnOff");
    if (!HasMidi())
        return;
    if (m_pMidi->IsRecording()) {
        OnStopRecord();
    } else if (m_pMidi->IsPlaying()) {
        OnPause();
    } else if (m_pRecordView == nullptr) {
        // From a MIDI view playback starts at its editing cursor.
        if (dynamic_cast<CMidiView*>(ActiveView()) != nullptr && m_pMidi->GetEditMarkTime() > 0 &&
            !m_pMidi->IsPaused())
            m_pMidi->CreateState(false)->JumpToScoreTime(m_pMidi->GetEditMarkTime());
        OnPlay();
    } else {
        CMidiState* state = m_pMidi->GetState();
        if (state != nullptr && state->IsShuttle()) {
            m_pMidi->SetEditMarkTime(static_cast<long>(state->GetCurrentScoreTime(0)));
            state->SetShuttle(false);
            UpdateAllViews(nullptr, kEditMarkHint, nullptr);
        }
        BringToTop(m_pRecordView);
        BringToTop(m_pRecordView2);
        CMidiPerTrackView* first = PerTrack(m_pRecordView);
        CMidiPerTrackView* second = PerTrack(m_pRecordView2);
        OnRecord2(first != nullptr ? first->GetDisplayedTrack() : nullptr,
                  first != nullptr ? first->GetSelectedVoiceOrChannel() : 0,
                  second != nullptr ? second->GetDisplayedTrack() : nullptr,
                  second != nullptr ? second->GetSelectedVoiceOrChannel() : 0, m_nSplitPitch);
    }
    CQNMiniConsole::PostUpdateData(this, CQNMiniConsole::kHintPlayback);
}

void CQuillatone4Doc::OnRecord2(CMidiTrack* first, int voiceOrChannel, CMidiTrack* second, int voiceOrChannel2,
                                int splitPitch)
{
    if (first == nullptr || !HasMidi())
        return;
    CMidiRecState* record = m_pMidi->CreateState(true)->GetRecState();
    if (record == nullptr)
        return;
    std::vector<CMidiTrack*> tracks{first};
    std::vector<int> pitches{second != nullptr ? splitPitch : CMidiRecState::kAllPitches};
    if (second != nullptr) {
        tracks.push_back(second);
        pitches.push_back(CMidiRecState::kAllPitches);
    }
    record->SetOperator(&GetScoreOperator());
    record->SetRecordingTracks(tracks, pitches);
    record->SetRecordingVoiceOrChannel(first, voiceOrChannel);
    if (second != nullptr)
        record->SetRecordingVoiceOrChannel(second, voiceOrChannel2);
    m_pMidi->StartRecording(m_bStepTime ? CMidiRecState::kStep : CMidiRecState::kRealTime);
}

long CQuillatone4Doc::GetRecordGrid() const
{
    if (const auto* view = dynamic_cast<const CMidiView*>(m_pRecordView))
        return view->GetSnapGrid();
    return m_pMidi != nullptr ? m_pMidi->GetDivision() : 1;
}

void CQuillatone4Doc::OnStopRecord()
{
    // Stopping the take below reports back here: that report is this call.
    if (m_pMidi == nullptr || m_bStoppingRecord)
        return;
    m_bStoppingRecord = true;
    StopRecordInternal();
    m_bStoppingRecord = false;
}

void CQuillatone4Doc::StopRecordInternal()
{
    // The take and its snapping and conversion are one action: undone
    // apart, the score would lose notes its twin still plays.
    CScoreOperator& op = GetScoreOperator();
    const bool converting = m_pRecordView != nullptr;
    if (converting)
        op.BeginOperation(CMidiRecState::kCaptionRecordMidi);
    m_pMidi->StopPlayback();
    // The measures the take marked are performed again before the
    // conversion reads them, as the take's own close would have.
    if (converting)
        m_pMidi->RecalculateAllParts(false);
    const CMidiState* state = m_pMidi->GetState();
    const CMidiRecState* record = state != nullptr ? state->GetRecState() : nullptr;
    std::vector<CMidiTrack*> tracks;
    if (record != nullptr)
        tracks = record->GetRecordingTracks();
    if (m_pRecordView != nullptr) {
        const long grid = GetRecordGrid();
        const bool toScore = HasScore();
        CNoteSnapping snapping;
        snapping.SetRoundingMode(toScore ? CNoteSnapping::kRoundNearest : CNoteSnapping::kRoundUp);
        snapping.SetTolerance(CNoteSnapping::ToleranceForGrid(grid));
        snapping.SetOperator(&op);
        const CMidiTrack* previous = nullptr;
        for (CMidiTrack* track : tracks) {
            // A track listed twice in a row is one take.
            if (track == previous)
                continue;
            previous = track;
            if (!toScore) {
                snapping.SnapBeginDuration(track, grid, grid);
            } else if (track->GetCorrespondingStaff() != nullptr) {
                snapping.SnapBeginDuration(track, grid, grid);
                CMidi2Score::ReconvertTrack(track, &op);
            }
        }
        op.FinishOperation();
        if (toScore) {
            m_pScore->RearrangePages(nullptr);
            m_pScore->RearrangePages(nullptr);
        }
        UpdateAllViews(nullptr, 0, nullptr);
    }
    ClearRecordingState();
}

// Arming happens in the MIDI views; these commands only clear it.
void CQuillatone4Doc::OnRecord()
{
    if (m_pRecordView == nullptr) {
        CMidiPlayback::GetInstance();
        return;
    }
    m_bNewTrack = false;
    ClearRecordingState();
    TellConsoles(this);
}

void CQuillatone4Doc::OnRecordNew()
{
    if (m_pRecordView == nullptr) {
        CMidiPlayback::GetInstance();
        return;
    }
    OnRecord();
    TellConsoles(this);
}

void CQuillatone4Doc::OnStepTimeRecord()
{
    m_bStepTime = !m_bStepTime;
    if (m_bStepTime)
        OnRecord();
}

void CQuillatone4Doc::OnUpdateRecord(CCmdUI* pCmdUI)
{
    if (pCmdUI == nullptr)
        return;
    pCmdUI->Enable(0);
    pCmdUI->SetCheck(m_pRecordView != nullptr ? 1 : 0);
}

void CQuillatone4Doc::OnUpdateRecordNew(CCmdUI* pCmdUI)
{
    if (pCmdUI == nullptr)
        return;
    pCmdUI->Enable(0);
    pCmdUI->SetCheck(m_pRecordView != nullptr && m_bNewTrack ? 1 : 0);
}

void CQuillatone4Doc::OnUpdateStepTimeRecord(CCmdUI* pCmdUI)
{
    if (pCmdUI == nullptr)
        return;
    pCmdUI->Enable(0);
    pCmdUI->SetCheck(m_pRecordView != nullptr && m_bStepTime ? 1 : 0);
}

void CQuillatone4Doc::OnMidiExternalTimer()
{
    CMidiRecState::SetExternalTimer(!CMidiRecState::IsExternalTimer());
}

void CQuillatone4Doc::OnMidiSynchroStart()
{
    CMidiRecState::SetSynchroStart(!CMidiRecState::IsSynchroStart());
}

void CQuillatone4Doc::OnMidiMetronome()
{
    CMidiRecState::SetMetronome(!CMidiRecState::IsMetronome());
}

void CQuillatone4Doc::OnMetronomeSettings()
{
    CMidiMetronomeDialog dialog(nullptr);
    dialog.DoModal();
}

void CQuillatone4Doc::OnUpdateMidiExternalTimer(CCmdUI* pCmdUI)
{
    if (pCmdUI != nullptr)
        pCmdUI->SetCheck(CMidiRecState::IsExternalTimer() ? 1 : 0);
}

void CQuillatone4Doc::OnUpdateMidiSynchroStart(CCmdUI* pCmdUI)
{
    if (pCmdUI != nullptr)
        pCmdUI->SetCheck(CMidiRecState::IsSynchroStart() ? 1 : 0);
}

void CQuillatone4Doc::OnUpdateMidiMetronome(CCmdUI* pCmdUI)
{
    if (pCmdUI != nullptr)
        pCmdUI->SetCheck(CMidiRecState::IsMetronome() ? 1 : 0);
}

} // namespace qn
