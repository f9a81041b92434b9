#include "Quillatone4Doc.h"
#include "Dialogs/StepRecording/StepRecWnd.h"
#include "App/Application/Quillatone4App.h"
#include "App/MainWindow/QNMiniConsole.h"

#include "IO/ENF1x/ENF1xImporter.h"
#include "Score/Settings/DrumData.h"
#include "UI/Console/MidiConsole.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "App/MainWindow/MainFrm.h"
#include "Mac/MacMFC/Controls/BlueTabBar.h"
#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Playback/MidiState.h"
#include "MIDI/Model/TwinUndoLink.h"
#include "MIDI/Twin/Score2MidiLink.h"
#include "MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "MIDI/Playback/Jukebox.h"
#include "Mac/MacMFC/Document/ChildFrame.h"
#include "Mac/MacMFC/Document/View.h"
#include "App/MidiViews/MidiViews.h"
#include "App/View/Quillatone4View.h"
#include "Recognition/Run/RecogList.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Score/Structure/Score.h"


namespace qn {

namespace {

const ScoreDocumentLink kDocumentLink = {
    [](CQuillatone4Doc* document) { return document->GetScore(); },
    [](CQuillatone4Doc* document) { return document->GetMidi(); },
    [](CQuillatone4Doc* document) { document->SetModifiedFlag(1); },
    [](CQuillatone4Doc* document) { document->GetAutoSave().ActionAutoSave(); },
    [](CQuillatone4Doc* document) { return &document->GetIdGenerator(); },
    [](CQuillatone4Doc* document) -> IPropertiesOwner* { return document; },
    [](CQuillatone4Doc* document) { return &document->GetInstrumentList(); },
    [](CQuillatone4Doc* document, const char* path) { return document->AutoSave(path); },
    [](CQuillatone4Doc* document, CScore* score) { return CQuillatone4View::MeasureTextsOnFirstView(document, score); },
    [](CQuillatone4Doc* document, long long hint, CObject* object) { document->UpdateMidiViews(nullptr, hint, object); },
    [](CQuillatone4Doc* document) { document->OnStopRecord(); },
    [](CQuillatone4Doc* document) { return &document->GetScoreOperator(); },
    [](CQuillatone4Doc* document) { document->FollowPlaybackSettings(); },
};

} // namespace

CQuillatone4Doc::CQuillatone4Doc()
    : m_ScoreOperator(this, &m_UndoManager, &m_IdGenerator), m_pInstrumentList(std::make_unique<CInstrumentList>(this)),
      m_pDrumData(std::make_unique<CDrumData>())
{
    SetScoreDocumentLink(&kDocumentLink);
    InstallTwinUndoLink();
    InstallScore2MidiLink();
    CENF1xImporter::Install();
    // A step entry of the document's model shows the keypad window.
    CStepRecWnd::InstallRecordingHooks();
    m_UndoManager.SetDocument(this);
    m_AutoSave.SetDocument(this);
    InitializeProperties();
    InitializeHiddenProperties();
}

CQuillatone4Doc::~CQuillatone4Doc()
{
    // The MIDI console never shows a model that is gone; its proxy leaving
    // this document's views must not close the document once more.
    m_bAutoDelete = 0;
    if (CMidiConsole* console = CMidiConsole::m_pInstance; console != nullptr && m_pMidi != nullptr &&
                                                           console->GetMidi() == m_pMidi)
        console->Close();
    delete m_pScore;
    delete m_pMidi;
}

void CQuillatone4Doc::SetScore(CScore* score)
{
    if (score != m_pScore)
        delete m_pScore;
    m_pScore = score;
}

void CQuillatone4Doc::Timer(unsigned id)
{
    if (id == kAutoSaveTimer)
        m_AutoSave.TimerAutoSave();
}

void CQuillatone4Doc::SetMidi(CMidi* midi)
{
    if (midi != m_pMidi)
        delete m_pMidi;
    m_pMidi = midi;
}

IMPLEMENT_DYNCREATE(CQuillatone4Doc, CDocument)

// Core and new documents.

unsigned int CQuillatone4Doc::AppModeWord()
{
    return CQuillatone4App::RunningModeWord();
}

bool CQuillatone4Doc::HasScore() const
{
    return m_pScore != nullptr && m_pScore->GetDocument() == this;
}

bool CQuillatone4Doc::HasMidi() const
{
    return m_pMidi != nullptr && m_pMidi->GetDocument() == this;
}

void CQuillatone4Doc::ClearRecordingState()
{
    m_pRecordView = nullptr;
    m_pRecordView2 = nullptr;
    m_nSplitPitch = 0;
}

void CQuillatone4Doc::SetViewTitle(CView* view, const CString& suffix)
{
    if (view == nullptr)
        return;
    auto* frame = dynamic_cast<CChildFrame*>(view->GetParentFrame());
    if (frame == nullptr)
        return;
    const CString title = suffix.IsEmpty() ? CString() : CString(" : ") + suffix;
    frame->SetTitleSuffix(title);
    frame->OnUpdateFrameTitle(1);
}

void CQuillatone4Doc::UpdateMidiViews(CView* sender, long long hint, CObject* object)
{
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr) {
        CView* view = GetNextView(pos);
        if (view == sender)
            continue;
        if (auto* midiView = dynamic_cast<CMidiView*>(view))
            midiView->Update(sender, hint, object);
    }
    const CMidiConsole* console = CMidiConsole::m_pInstance;
    if (console != nullptr && m_pMidi != nullptr && console->GetMidi() == m_pMidi)
        CMidiConsole::UpdateData(this, hint, object);
}

void CQuillatone4Doc::OnMidiDevicesChanged()
{
    if (m_pInstrumentList != nullptr)
        m_pInstrumentList->ForceUpdateInstrumentAssignment();
    // The plug-in host plays every track through one instrument.
    if (m_pMidi != nullptr)
        m_pMidi->SetGlobalLock(CNativeSoundsPlayer::GetInstance()->GetDevice(CNativeSoundsPlayer::kAudioPluginDevice) !=
                               nullptr);
}

namespace {

// The MIDI console's proxy when it is one of the document's views.
CView* ConsoleProxyOf(const CDocument* document)
{
    const CMidiConsole* console = CMidiConsole::m_pInstance;
    CView* proxy = console != nullptr ? console->GetViewProxy() : nullptr;
    return proxy != nullptr && proxy->GetDocument() == document ? proxy : nullptr;
}

} // namespace

void CQuillatone4Doc::OnChangedViewList()
{
    const int views = GetViewCount();
    const bool fewer = views < m_nViewsSeen;
    m_nViewsSeen = views;
    if (views == 0) {
        // The framework closes an emptied document: nothing of it after.
        CDocument::OnChangedViewList();
        return;
    }
    CDocument::OnChangedViewList();
    // The console alone does not keep a document open: when the last view
    // of its own went, the proxy goes too and the document closes.
    if (views == 1 && fewer)
        if (CView* proxy = ConsoleProxyOf(this))
            RemoveView(proxy);
}

void CQuillatone4Doc::OnCloseDocument()
{
    if (CView* proxy = ConsoleProxyOf(this))
        RemoveView(proxy);
    CDocument::OnCloseDocument();
}

int CQuillatone4Doc::SaveModified()
{
    return CDocument::SaveModified();
}

} // namespace qn

namespace qn {

void CQuillatone4Doc::ShowMidiConsole(bool show)
{
    CMidiConsole* console = CMidiConsole::m_pInstance;
    if (!show) {
        if (console != nullptr)
            PostTask([this] { OnMidiConsole(); });
        return;
    }
    if (console != nullptr && console->GetMidi() == m_pMidi)
        return;
    if (console != nullptr) {
        console->SetMidi(m_pMidi);
    } else {
        console = new CMidiConsole(m_pMidi, nullptr);
        console->Create(CMidiConsole::kFormId, nullptr);
    }
    console->ShowWindow(1);
}

void CQuillatone4Doc::OnMidiConsole()
{
    CMidiConsole* console = CMidiConsole::m_pInstance;
    if (console != nullptr && console->GetMidi() == m_pMidi) {
        console->Close();
        return;
    }
    if (console != nullptr)
        console->SetMidi(m_pMidi);
    else {
        console = new CMidiConsole(m_pMidi, nullptr);
        console->Create(CMidiConsole::kFormId, nullptr);
    }
    console->ShowWindow(1);
    CMainFrame* main = CMainFrame::Get();
    if (main != nullptr && main->GetTabBar() != nullptr)
        main->GetTabBar()->SetCurrentTab(CBlueTabBar::kPlayback);
}

} // namespace qn
