// The score document's command table, its two playback keys, the default
// tempo and the document's small queries.
#include "Quillatone4Doc.h"

#include "MainFrm.h"
#include "Quillatone4View.h"
#include "Dialogs/SymbolProperties/SymbolDialogStandIns.h"
#include "MIDI/Jukebox.h"
#include "MIDI/MidiPlayback.h"
#include "Mac/MacMFC/Controls/BlueTabBar.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/Shortcut.h"
#include "Score/Structure/Score.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QKeySequence>

namespace qn {

namespace {

using D = CQuillatone4Doc;

void Record(const char* handler)
{
    RecordStandInCall(std::string("CQuillatone4Doc::") + handler);
}

} // namespace

const std::vector<D::CommandEntry>& CQuillatone4Doc::CommandTable()
{
    static const std::vector<CommandEntry> table = {
        {57603, &D::OnFileSave, nullptr},
        {57604, &D::OnFileSaveAs, nullptr},
        {32889, &D::OnDefaultTempo, nullptr},
        {kIdPlayOnOff, &D::OnPlayOnOff, &D::OnUpdateMidiFunctions},
        {32870, &D::OnStop, &D::OnUpdateMidiFunctions},
        {kIdRewind, &D::OnRewind, &D::OnUpdateMidiFunctions},
        {32881, &D::OnPlayRange, &D::OnUpdateMidiFunctions},
        {32922, &D::OnPlayOnOff, nullptr},
        {32872, &D::OnMidiConsole, &D::OnUpdateMidiConsole},
        {33224, &D::OnEnfView, nullptr},
        {33133, &D::OnMidiOverview, &D::OnUpdateMidiFunctions},
        {33134, &D::OnMidiKaraoke, &D::OnUpdateMidiKaraoke},
        {33131, &D::OnMidiPianoroll, &D::OnUpdateMidiFunctions},
        {33132, &D::OnMidiEventlist, &D::OnUpdateMidiFunctions},
        {22411, &D::OnNewMidiView, nullptr},
        {22442, &D::OnRecord, &D::OnUpdateRecord},
        {33176, &D::OnRecordNew, &D::OnUpdateRecordNew},
        {22459, &D::OnStepTimeRecord, &D::OnUpdateStepTimeRecord},
        {22466, &D::OnCreateAutoDrumTrack, &D::OnUpdateCreateAutoDrumTrack},
        {22450, &D::OnMidiExternalTimer, &D::OnUpdateMidiExternalTimer},
        {22451, &D::OnMidiSynchroStart, &D::OnUpdateMidiSynchroStart},
        {22453, &D::OnMidiMetronome, &D::OnUpdateMidiMetronome},
        {22474, &D::OnMetronomeSettings, nullptr},
        {32800, &D::OnRandomizer, &D::OnUpdateRandomizer},
        {32794, &D::OnOptionsSwingPlayback, &D::OnUpdateOptionsSwingPlayback},
    };
    return table;
}

void CQuillatone4Doc::RegisterActions(QNQtActionManager& registry)
{
    // A null update handler gives the registry's default (enabled).
    for (const CommandEntry& entry : CommandTable())
        registry.RegisterAction<D>(entry.id, entry.handler, entry.update);
}

const std::vector<D::PlaybackKey>& CQuillatone4Doc::PlaybackKeys()
{
    static const std::vector<PlaybackKey> keys = {
        {QT_TRANSLATE_NOOP("QObject", ","), kIdRewind},
        {QT_TRANSLATE_NOOP("QObject", " "), kIdPlayOnOff},
    };
    return keys;
}

void CQuillatone4Doc::InstallPlaybackKeys(QWidget* window)
{
    if (window == nullptr)
        return;
    for (const PlaybackKey& key : PlaybackKeys()) {
        // The action as the registry holds it now; a key without one is
        // consumed and does nothing.
        QPointer<QNQtAction> action = QNQtActionManager::Get().GetAction(key.command);
        InstallShortcut(
            QKeySequence(QObject::tr(key.key)), window,
            [action] {
                if (action.isNull())
                    return;
                action->trigger();
                CMainFrame* main = CMainFrame::Get();
                if (main != nullptr && main->GetTabBar() != nullptr)
                    main->GetTabBar()->SetCurrentTab(CBlueTabBar::kPlayback);
            },
            Qt::ApplicationShortcut);
    }
}

void CQuillatone4Doc::OnDefaultTempo()
{
    // A MIDI-only document has no score and so no default tempo.
    if (m_pScore == nullptr)
        return;
    CTempoDlg dialog(nullptr);
    int dots = 0;
    int value = 0;
    m_pScore->GetDefaultTempo(dialog.m_nUnit, dots, value);
    dialog.m_nDots = dots;
    dialog.m_nTempo = value;
    if (dialog.DoModal() != IDOK)
        return;
    m_pScore->SetDefaultTempo(&m_ScoreOperator, dialog.m_nUnit, dialog.m_nDots, dialog.m_nTempo);
}

void CQuillatone4Doc::OnEnfView() {}

void CQuillatone4Doc::OnChangeVoice() {}

CQuillatone4View* CQuillatone4Doc::GetQuillatone4View()
{
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr)
        if (auto* view = dynamic_cast<CQuillatone4View*>(GetNextView(pos)))
            return view;
    return nullptr;
}

const CQuillatone4View* CQuillatone4Doc::GetQuillatone4View() const
{
    return const_cast<CQuillatone4Doc*>(this)->GetQuillatone4View();
}

int CQuillatone4Doc::AutoSaveAsMidi(const char* path)
{
    return path != nullptr && SaveDocument(path, kSaveDocMidiFormat1, true) ? 1 : 0;
}

bool CQuillatone4Doc::CanPlay() const
{
    const CMidiPlayback* playback = CMidiPlayback::GetInstance();
    return playback->IsDLLLoaded() && playback->GetDeviceMask() != 0 && !playback->IsPlaying();
}

bool CQuillatone4Doc::CanRecord() const
{
    return false;
}

bool CQuillatone4Doc::CanRecordVDK() const
{
    return CMidiPlayback::GetInstance()->IsDLLLoaded();
}

bool CQuillatone4Doc::IsRecordChecked() const
{
    return m_pRecordView != nullptr;
}

void CQuillatone4Doc::OnPlayRange()
{
    Record("OnPlayRange");
}

void CQuillatone4Doc::OnMidiOverview()
{
    Record("OnMidiOverview");
}

void CQuillatone4Doc::OnMidiKaraoke()
{
    Record("OnMidiKaraoke");
}

void CQuillatone4Doc::OnMidiPianoroll()
{
    Record("OnMidiPianoroll");
}

void CQuillatone4Doc::OnMidiEventlist()
{
    Record("OnMidiEventlist");
}

void CQuillatone4Doc::OnNewMidiView()
{
    Record("OnNewMidiView");
}

void CQuillatone4Doc::OnRecord()
{
    Record("OnRecord");
}

void CQuillatone4Doc::OnRecordNew()
{
    Record("OnRecordNew");
}

void CQuillatone4Doc::OnStepTimeRecord()
{
    Record("OnStepTimeRecord");
}

void CQuillatone4Doc::OnCreateAutoDrumTrack()
{
    Record("OnCreateAutoDrumTrack");
}

void CQuillatone4Doc::OnMidiExternalTimer()
{
    Record("OnMidiExternalTimer");
}

void CQuillatone4Doc::OnMidiSynchroStart()
{
    Record("OnMidiSynchroStart");
}

void CQuillatone4Doc::OnMidiMetronome()
{
    Record("OnMidiMetronome");
}

void CQuillatone4Doc::OnMetronomeSettings()
{
    Record("OnMetronomeSettings");
}

void CQuillatone4Doc::OnRandomizer()
{
    Record("OnRandomizer");
}

void CQuillatone4Doc::OnOptionsSwingPlayback()
{
    Record("OnOptionsSwingPlayback");
}

// The transport, the play range and the MIDI views need the MIDI twin and
// wait while the jukebox plays.
void CQuillatone4Doc::OnUpdateMidiFunctions(CCmdUI* pCmdUI)
{
    if (pCmdUI != nullptr)
        pCmdUI->Enable(HasMidi() && !CJukebox::IsPlaying());
}
void CQuillatone4Doc::OnUpdateMidiConsole(CCmdUI*) {}
void CQuillatone4Doc::OnUpdateMidiKaraoke(CCmdUI*) {}
void CQuillatone4Doc::OnUpdateRecord(CCmdUI*) {}
void CQuillatone4Doc::OnUpdateRecordNew(CCmdUI*) {}
void CQuillatone4Doc::OnUpdateStepTimeRecord(CCmdUI*) {}
void CQuillatone4Doc::OnUpdateCreateAutoDrumTrack(CCmdUI*) {}
void CQuillatone4Doc::OnUpdateMidiExternalTimer(CCmdUI*) {}
void CQuillatone4Doc::OnUpdateMidiSynchroStart(CCmdUI*) {}
void CQuillatone4Doc::OnUpdateMidiMetronome(CCmdUI*) {}
void CQuillatone4Doc::OnUpdateRandomizer(CCmdUI*) {}
void CQuillatone4Doc::OnUpdateOptionsSwingPlayback(CCmdUI*) {}

} // namespace qn
