// The score document's command table, its two playback keys, the default
// tempo and the document's small queries.
#include "Quillatone4Doc.h"
#include "App/Document/AudioExport.h"

#include "App/MainWindow/MainFrm.h"
#include "App/View/Quillatone4View.h"
#include "Dialogs/SymbolProperties/TempoDlg.h"
#include "App/MidiViews/MidiNewView.h"
#include "App/MidiViews/MidiViews.h"
#include "App/Application/Quillatone4App.h"
#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Dialogs/DrumTrack/DrumTrackCreateDialog.h"
#include "Score/Settings/DrumData.h"
#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Playback/Jukebox.h"
#include "UI/Console/MidiConsole.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiModel.h"
#include "Dialogs/MidiEvents/MidiPlayRangeDialog.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Model/MidiStyles.h"
#include "Mac/MacMFC/Controls/BlueTabBar.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Properties/PropertiesManager.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/Shortcut.h"
#include "Score/Operations/DocumentSettingsOperation.h"
#include "Score/Structure/Score.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QKeySequence>

#include <algorithm>
#include <vector>

namespace qn {

namespace {

using D = CQuillatone4Doc;

// The document's playback styles: swing and the randomizer on or off, and
// the randomizer's ranges of start time and velocity.
constexpr unsigned int kSwingStyleSetting = 8322;
constexpr unsigned int kRandomStyleSetting = 8323;
constexpr unsigned int kRandomTimeRangeSetting = 8324;
constexpr unsigned int kRandomVelocityRangeSetting = 8326;
constexpr int kDefaultTimeRange = 5;
constexpr int kDefaultVelocityRange = 15;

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
        {CAudioExport::kSaveAsWaveCommand, &D::OnFileSaveAsWave, nullptr},
        {CAudioExport::kSaveAsAiffCommand, &D::OnFileSaveAsAiff, nullptr},
        {CAudioExport::kSaveAsMp3Command, &D::OnFileSaveAsMp3, nullptr},
        {32889, &D::OnDefaultTempo, nullptr},
        {kIdPlayOnOff, &D::OnPlayOnOff, &D::OnUpdateMidiFunctions},
        {32870, &D::OnStop, &D::OnUpdateMidiFunctions},
        {kIdRewind, &D::OnRewind, &D::OnUpdateMidiFunctions},
        {32881, &D::OnPlayRange, &D::OnUpdateMidiFunctions},
        {32922, &D::OnPlayOnOff, nullptr},
        {32872, &D::OnMidiConsole, &D::OnUpdateMidiConsole},
        {33224, &D::OnEnfView, nullptr},
        {33133, &D::OnMidiOverview, &D::OnUpdateMidiFunctions},
        {33134, &D::OnMidiKaraoke, &D::OnUpdateMidiFunctions},
        {33131, &D::OnMidiPianoroll, &D::OnUpdateMidiFunctions},
        {33132, &D::OnMidiEventlist, &D::OnUpdateMidiFunctions},
        {22411, &D::OnNewMidiView, nullptr},
        {22442, &D::OnRecord, &D::OnUpdateRecord},
        {33176, &D::OnRecordNew, &D::OnUpdateRecordNew},
        {kIdRecordIntoTrack, &D::OnRecordIntoTrack, &D::OnUpdateRecordIntoTrack},
        {kIdConvertMidiToScore, &D::OnConvertMidiToScore, &D::OnUpdateConvertMidiToScore},
        {22459, &D::OnStepTimeRecord, &D::OnUpdateStepTimeRecord},
        {22466, &D::OnCreateAutoDrumTrack, &D::OnUpdateCreateAutoDrumTrack},
        {33174, &D::OnAutomaticDrumTrack, nullptr},
        {22450, &D::OnMidiExternalTimer, &D::OnUpdateMidiExternalTimer},
        {22451, &D::OnMidiSynchroStart, &D::OnUpdateMidiSynchroStart},
        {22453, &D::OnMidiMetronome, &D::OnUpdateMidiMetronome},
        {22474, &D::OnMetronomeSettings, nullptr},
        {32800, &D::OnRandomizer, &D::OnUpdateRandomizer},
        {32794, &D::OnOptionsSwingPlayback, &D::OnUpdateOptionsSwingPlayback},
    };
    return table;
}

void CQuillatone4Doc::OnFileSaveAsWave()
{
    CAudioExport::SaveAsWaveOrAiff(*this, false);
}

void CQuillatone4Doc::OnFileSaveAsAiff()
{
    CAudioExport::SaveAsWaveOrAiff(*this, true);
}

void CQuillatone4Doc::OnFileSaveAsMp3()
{
    CAudioExport::SaveAsMp3(*this);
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
    CMidi* midi = GetMidi();
    if (midi == nullptr)
        return;
    CMidiPlayRangeDialog::SetTransportHook([](CMidi* model, CMidiPlayRangeDialog::Transport what) {
        CQuillatone4Doc* document = model != nullptr ? model->GetDocument() : nullptr;
        if (document == nullptr)
            return;
        if (what == CMidiPlayRangeDialog::Transport::Rewind)
            document->OnRewind();
        else
            document->OnPlayOnOff();
    });
    if (CMidiPlayRangeDialog* range = CMidiPlayRangeDialog::m_pInstance) {
        range->UpdateMidi(midi);
        return;
    }
    auto* range = new CMidiPlayRangeDialog(midi, nullptr);
    if (!range->Create(CMidiPlayRangeDialog::kFormId, nullptr)) {
        delete range;
        return;
    }
    range->ShowWindow(SW_SHOW);
}

void CQuillatone4Doc::OnMidiOverview()
{
    Record("OnMidiOverview");
    if (m_pMidi == nullptr || m_pMidi->GetNumParts() == 0)
        return;
    // One part leaves nothing to choose.
    if (m_pMidi->GetNumParts() == 1) {
        NewMidiView(kMidiOverviewView, m_pMidi->GetNextPart(nullptr), nullptr);
        return;
    }
    ChooseMidiView(kMidiOverviewView);
}

void CQuillatone4Doc::OnMidiKaraoke()
{
    Record("OnMidiKaraoke");
    if (m_pMidi != nullptr)
        NewMidiView(kMidiKaraokeView, m_pMidi->GetNextPart(nullptr), nullptr);
}

void CQuillatone4Doc::OnMidiPianoroll()
{
    Record("OnMidiPianoroll");
    ChooseMidiView(kMidiPianoRollView);
}

CMidiView* CQuillatone4Doc::ChooseMidiView(int type)
{
    CMidiNewView chooser(this, AfxGetMainWnd());
    chooser.m_nType = type;
    if (chooser.DoModal() != IDOK)
        return nullptr;
    return NewMidiView(chooser.m_nType, nullptr, chooser.m_pTrack);
}

CMidiView* CQuillatone4Doc::NewMidiView(int type, CMidiPart* part, CMidiTrack* track)
{
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    CDocTemplate* docTemplate = app != nullptr ? app->GetMidiTemplate(type) : nullptr;
    if (docTemplate == nullptr)
        return nullptr;
    CFrameWnd* frame = docTemplate->CreateNewFrame(this, nullptr);
    if (frame == nullptr)
        return nullptr;
    docTemplate->InitialUpdateFrame(frame, this, 1);
    CView* active = frame->GetActiveView();
    auto* view = dynamic_cast<CMidiView*>(active);
    if (view == nullptr)
        return nullptr;
    CMidiNewView::SetupView(active, part, track);
    return view;
}

void CQuillatone4Doc::OnMidiEventlist()
{
    Record("OnMidiEventlist");
    // The chooser offers the first track that holds music.
    ChooseMidiView(kMidiEventListView);
}

void CQuillatone4Doc::OnNewMidiView()
{
    Record("OnNewMidiView");
    ChooseMidiView(kMidiPianoRollView);
}

void CQuillatone4Doc::OnAutomaticDrumTrack()
{
    Record("OnAutomaticDrumTrack");
    if (HasScore()) {
        POSITION pos = GetFirstViewPosition();
        while (pos != nullptr)
            if (auto* view = dynamic_cast<CQuillatone4View*>(GetNextView(pos)); view != nullptr && !view->IsImagePane()) {
                view->OnAutomaticDrumTrack();
                return;
            }
    }
    AfxMessageBox(QObject::tr("An automatic drum track is written into a score. Convert the MIDI file to a score "
                              "first (Edit > Convert MIDI to ENF), then choose the drum pattern there.")
                      .toUtf8()
                      .constData(),
                  MB_OK | MB_ICONINFORMATION);
}

void CQuillatone4Doc::OnCreateAutoDrumTrack()
{
    // The generator starts from the document's own pattern and keeps the
    // name and style chosen for a pattern it wrote.
    CDrumTrackCreateDialog dialog(m_pMidi, AfxGetMainWnd());
    dialog.m_strName = m_pDrumData->GetName();
    dialog.m_nStyleIndex = m_pDrumData->m_nStyle;
    if (m_pDrumData->m_nMeasures != 0)
        dialog.m_nLength = m_pDrumData->m_nMeasures;
    if (dialog.DoModal() != IDOK)
        return;
    m_pDrumData->SetName(dialog.m_strName);
    m_pDrumData->m_nStyle = static_cast<uint8_t>(std::clamp(dialog.m_nStyleIndex, 0, 255));
}

void CQuillatone4Doc::OnRandomizer()
{
    if (m_pMidi == nullptr)
        return;
    SwitchPropertyValue_bool(kRandomStyleSetting);
    UpdateMidiStyles();
    UpdateAllViews(nullptr, 0, nullptr);
}

void CQuillatone4Doc::OnOptionsSwingPlayback()
{
    if (m_pMidi == nullptr)
        return;
    SwitchPropertyValue_bool(kSwingStyleSetting);
    UpdateMidiStyles();
    UpdateAllViews(nullptr, 0, nullptr);
}

int CQuillatone4Doc::EditSettings(CWnd* parent)
{
    CPropertiesManager* settings = GetPropertiesManager();
    // The settings live in the score file: each OK or Apply that changes
    // them is one step of the document's undo history, whose execution has
    // the model's playback follow them.
    std::vector<char> before = SaveDocumentSettings(*this);
    if (settings != nullptr)
        settings->SetCommitObserver([this, &before] { RecordDocumentSettingsChange(m_ScoreOperator, *this, before); });
    const int answer = UserPropertiesDialog(parent, true, -1);
    if (settings != nullptr)
        settings->SetCommitObserver(nullptr);
    if (answer == IDOK)
        FollowPlaybackSettings();
    return answer;
}

void CQuillatone4Doc::FollowPlaybackSettings()
{
    if (GetPropertyValue_int(kPlayAsWrittenSetting) != m_nPlayAsWrittenApplied)
        ApplyPlayAsWritten();
    UpdateMidiStyles();
}

void CQuillatone4Doc::ApplyPlayAsWritten()
{
    m_nPlayAsWrittenApplied = GetPropertyValue_int(kPlayAsWrittenSetting);
    if (CScore* score = GetScore()) {
        score->SetupLockToTimeSignatureInMIDI();
        score->SetupTimePositions();
    }
}

void CQuillatone4Doc::UpdateMidiStyles()
{
    CMidi* midi = GetMidi();
    if (midi == nullptr)
        return;
    // A range the document does not hold (-1) is its default.
    const bool swing = GetPropertyValue_bool(kSwingStyleSetting);
    const bool random = GetPropertyValue_bool(kRandomStyleSetting);
    CMidiStylesGroup& styles = midi->GetStyles();
    if (swing && styles.GetStyle(kMidiGroupSwing) == nullptr)
        midi->AddStyle(new CStyleSwing);
    else if (!swing && styles.GetStyle(kMidiGroupSwing) != nullptr)
        midi->RemoveStyle(kMidiGroupSwing);
    const int time = GetPropertyValue_int(kRandomTimeRangeSetting);
    const int velocity = GetPropertyValue_int(kRandomVelocityRangeSetting);
    const auto timeRange = static_cast<unsigned int>(time > 0 ? time : kDefaultTimeRange);
    const auto velocityRange = static_cast<unsigned int>(velocity > 0 ? velocity : kDefaultVelocityRange);
    if (random) {
        if (auto* style = dynamic_cast<CMidiRandomStyle*>(styles.GetStyle(kMidiGroupRandomStyle))) {
            style->SetRanges(timeRange, velocityRange);
            midi->OnStyleChanged();
        } else {
            midi->AddStyle(new CMidiRandomStyle(timeRange, velocityRange));
        }
    } else if (styles.GetStyle(kMidiGroupRandomStyle) != nullptr) {
        midi->RemoveStyle(kMidiGroupRandomStyle);
    }
}

// The transport, the play range and the MIDI views need the MIDI twin and
// wait while the jukebox plays.
void CQuillatone4Doc::OnUpdateMidiFunctions(CCmdUI* pCmdUI)
{
    if (pCmdUI != nullptr)
        pCmdUI->Enable(HasMidi() && !CJukebox::IsPlaying());
}
void CQuillatone4Doc::OnUpdateMidiConsole(CCmdUI* pCmdUI)
{
    const CMidiConsole* console = CMidiConsole::m_pInstance;
    pCmdUI->SetCheck(console != nullptr && m_pMidi != nullptr && console->GetMidi() == m_pMidi ? 1 : 0);
}

void CQuillatone4Doc::OnUpdateCreateAutoDrumTrack(CCmdUI* pCmdUI)
{
    if (pCmdUI == nullptr)
        return;
    int notes = 0;
    if (m_pMidi != nullptr)
        if (const CInstrumentList* instruments = m_pMidi->GetInstrumentList())
            for (int i = 0; i < instruments->GetCount(); ++i)
                if (const CMidiInstrument* instrument = instruments->GetInstrument(i);
                    instrument != nullptr && instrument->GetPercussion())
                    notes += instrument->GetNoteCount();
    pCmdUI->Enable(notes > 0 ? 1 : 0);
}
// The styles are the settings of a document that owns its score and its
// twin; a twin of another document is never shown as styled by this one.
void CQuillatone4Doc::OnUpdateRandomizer(CCmdUI* pCmdUI)
{
    if (pCmdUI == nullptr)
        return;
    pCmdUI->Enable(HasScore() && HasMidi() ? 1 : 0);
    pCmdUI->SetCheck(HasMidi() && GetPropertyValue_bool(kRandomStyleSetting) ? 1 : 0);
}

void CQuillatone4Doc::OnUpdateOptionsSwingPlayback(CCmdUI* pCmdUI)
{
    if (pCmdUI == nullptr)
        return;
    pCmdUI->Enable(HasScore() && HasMidi() ? 1 : 0);
    pCmdUI->SetCheck(HasMidi() && GetPropertyValue_bool(kSwingStyleSetting) ? 1 : 0);
}

} // namespace qn
