// The main window's commands: tabbed documents, the mini console and its
// transport, echo, playback set-up and panic, the jukebox, the task window,
// the audio plug-in's editor and the keyboard route into the tool search.
#include "MainFrm.h"

#include "QNMiniConsole.h"
#include "App/Application/Quillatone4App.h"

#include "Dialogs/Base/TaskDlg.h"
#include "MIDI/Audio/AudioRendering.h"
#include "Dialogs/Sound/AudioUnitsPlaybackSetupDialog.h"
#include "MIDI/Playback/Jukebox.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Dialogs/MidiEvents/JukeboxDialogs.h"
#include "UI/Console/MidiConsole.h"
#include "Dialogs/Sound/MidiDeviceDialog.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Recording/MidiRecState.h"
#include "MIDI/Timer/MidiTimerDll.h"
#include "Mac/MacMFC/Controls/BlueTabBar.h"
#include "Mac/MacMFC/Controls/QNQtMdiArea.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"

#include <QtCore/QCoreApplication>

namespace qn {

namespace {

using F = CMainFrame;

// The console's update: the programme change of the playback set-up.
constexpr long long kConsoleProgramChanges = 18;
// The audio plug-in device's first editor.
constexpr unsigned int kFirstEditor = 0;
// The masks of the view kinds the status indicators follow.
constexpr int kMaskPart = 31;
constexpr int kMaskPage = 63;
constexpr int kMaskPoint = 63;
constexpr int kMaskSize = 33;
constexpr int kMaskZoom = 63;

CNativeSoundsDevice* PluginDevice()
{
    return CNativeSoundsPlayer::GetInstance()->GetDevice(CNativeSoundsPlayer::kAudioPluginDevice);
}

void EnableForActiveKind(CCmdUI* pCmdUI, int mask)
{
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    pCmdUI->Enable(app != nullptr && app->IsActive(mask) != 0 ? 1 : 0);
}

} // namespace

const std::vector<CMainFrame::CommandEntry>& CMainFrame::CommandTable()
{
    static const std::vector<CommandEntry> table = {
        {kIdTabbedView, &F::OnTabbedView, &F::OnUpdateTabbedView},
        {kIdToggleMiniConsole, &F::OnViewMiniConsole, &F::OnUpdateViewMiniConsole},
        {kIdMidiEcho, &F::OnMidiEcho, &F::OnUpdateMidiEcho},
        {kIdPlaybackSetup, &F::OnMidiDevices, nullptr},
        {32799, &F::OnViewImageToolbar, &F::OnUpdateViewImageToolbar},
        {59392, &F::OnViewMainToolbar, &F::OnUpdateViewMainToolbar},
        {kIdShowTaskWindow, &F::OnShowTaskWindow, nullptr},
        {kIdAskForQuickRefGuide, &F::OnAskForShowingQuickRefGuide, nullptr},
        {32838, &F::OnViewEmfToolbar, &F::OnUpdateViewEmfToolbar},
        {32929, &F::OnViewMidiToolbar, &F::OnUpdateViewMidiToolbar},
        {CQNMiniConsole::kIdPlay, &F::OnMiniConsolePlay, &F::OnUpdateMiniConsoleCommand},
        {CQNMiniConsole::kIdStop, &F::OnMiniConsoleStop, &F::OnUpdateMiniConsoleCommand},
        {CQNMiniConsole::kIdRewind, &F::OnMiniConsoleRewind, &F::OnUpdateMiniConsoleCommand},
        {kIdPluginEditor, &F::OnNativePluginEditor, &F::OnUpdateNativePluginEditor},
        {kIdMidiPanic, &F::OnMidiPanic, nullptr},
        {kIdJukebox, &F::OnJukebox, nullptr},
        {kIdToolSearch, &F::OnToolSearch, nullptr},
        {kIdAudioUnitsChain, &F::OnAudioUnitsPlaybackSetup, nullptr},
    };
    return table;
}

void CMainFrame::RegisterActions(QNQtActionManager& registry)
{
    for (const CommandEntry& entry : CommandTable())
        registry.RegisterAction<CMainFrame>(entry.id, entry.handler, entry.update);
}

void CMainFrame::OnTabbedView()
{
    if (IPropertiesOwner* settings = GetSettings())
        settings->SetHiddenPropertyValue_bool(QNQtMdiArea::kTabbedViewProperty,
                                              !settings->GetHiddenPropertyValue_bool(QNQtMdiArea::kTabbedViewProperty));
}

void CMainFrame::OnUpdateTabbedView(CCmdUI* pCmdUI)
{
    IPropertiesOwner* settings = GetSettings();
    const bool tabbed = settings != nullptr && settings->GetHiddenPropertyValue_bool(QNQtMdiArea::kTabbedViewProperty);
    pCmdUI->SetCheck(tabbed ? 1 : 0);
    // The area follows the setting at the refresh after the command.
    if (m_pArea != nullptr && m_pArea->IsTabbedView() != tabbed)
        m_pArea->SetTabbedView(tabbed);
}

void CMainFrame::OnViewMiniConsole()
{
    if (m_pMiniConsole != nullptr)
        m_pMiniConsole->SetFloating(!m_pMiniConsole->IsFloating());
}

void CMainFrame::OnUpdateViewMiniConsole(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_pMiniConsole != nullptr && m_pMiniConsole->IsFloating() ? 1 : 0);
}

void CMainFrame::OnMidiEcho()
{
    const bool echo = !CMidiRecState::IsEcho();
    CMidiRecState::SetEcho(echo);
    CMidiPlayback* playback = CMidiPlayback::GetInstance();
    if (echo)
        playback->StartEcho();
    else
        playback->StopEcho();
}

void CMainFrame::OnUpdateMidiEcho(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(CMidiRecState::IsEcho() ? 1 : 0);
}

void CMainFrame::OnMidiDevices()
{
    CMidiPlayback::GetInstance()->Stop();
    CMidiDeviceDialog dialog(nullptr);
    dialog.DoModal();
    // Whatever the answer: the playback page, the console's programmes and
    // the plug-in's editor follow the devices.
    if (m_pTabBar != nullptr)
        m_pTabBar->SetCurrentTab(CBlueTabBar::kPlayback);
    CMidiConsole::UpdateData(nullptr, kConsoleProgramChanges, nullptr);
    if (CNativeSoundsDevice* device = PluginDevice())
        device->OpenEditor(kFirstEditor, nullptr);
}

void CMainFrame::OnShowTaskWindow()
{
    CTaskDlg dialog(nullptr);
    dialog.DoModal();
}

void CMainFrame::OnMiniConsolePlay()
{
    if (m_pMiniConsole != nullptr)
        m_pMiniConsole->OnBtnPlay();
}

void CMainFrame::OnMiniConsoleStop()
{
    if (m_pMiniConsole != nullptr)
        m_pMiniConsole->OnBtnStop();
}

void CMainFrame::OnMiniConsoleRewind()
{
    if (m_pMiniConsole != nullptr)
        m_pMiniConsole->OnBtnPrev();
}

void CMainFrame::OnUpdateMiniConsoleCommand(CCmdUI* pCmdUI)
{
    if (m_pMiniConsole != nullptr)
        m_pMiniConsole->OnUpdateCmd(pCmdUI);
    else
        pCmdUI->Enable(0);
}

void CMainFrame::OnNativePluginEditor()
{
    CNativeSoundsDevice* device = PluginDevice();
    if (device == nullptr)
        return;
    if (device->IsEditorOpen(kFirstEditor))
        device->CloseEditor(kFirstEditor);
    else if (!device->OpenEditor(kFirstEditor, nullptr))
        MessageBoxA(QCoreApplication::translate("CMainFrame", "The Audio Unit has no editor to show.")
                        .toUtf8()
                        .constData(),
                    nullptr, 0);
}

void CMainFrame::OnUpdateNativePluginEditor(CCmdUI* pCmdUI)
{
    CNativeSoundsDevice* device = PluginDevice();
    pCmdUI->Enable(device != nullptr ? 1 : 0);
    if (device != nullptr)
        pCmdUI->SetCheck(device->IsEditorOpen(kFirstEditor) ? 1 : 0);
}

void CMainFrame::OnMidiPanic()
{
    CMidiPlayback::GetInstance()->Stop();
    CMidiTimerDll::AllNotesOff();
    // Said in the status bar, or in a box when no window shows one.
    const QString done =
        QCoreApplication::translate("CMainFrame", "MIDI Panic: playback stopped and every note turned off.");
    if (!ShowPrompt(done))
        MessageBoxA(done.toUtf8().constData(), nullptr, 0);
}

void CMainFrame::OnJukebox()
{
    if (CJukeboxFloating* floating = CJukeboxFloating::GetInstance(false, nullptr)) {
        floating->Raise();
        return;
    }
    // Closing the floating window brings the playlist back.
    CJukeboxFloating::SetReopenHook([] {
        if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
            frame->OnJukebox();
    });
    CJukeboxDialog dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    if (CJukeboxFloating* floating = CJukeboxFloating::GetInstance(true, this))
        floating->ShowWindow(SW_SHOW);
}

void CMainFrame::OnToolSearch()
{
    if (CStatusBarMac* bar = GetShownStatusBar())
        bar->SetToolSearchFocus();
}

void CMainFrame::OnAudioUnitsPlaybackSetup()
{
    CNativeSoundsDevice* device = PluginDevice();
    if (device == nullptr) {
        MessageBoxA(QCoreApplication::translate("CMainFrame", "Audio Units device is not selected.\nGo to Playback > "
                                                             "Playback Setup and select Audio Units device.")
                       .toUtf8()
                       .constData(),
                   nullptr, 0);
        return;
    }
    IPropertiesOwner* settings = GetSettings();
    CAudioUnitsPlaybackSetupDialog dialog(device, nullptr);
    dialog.m_nOption = settings != nullptr && settings->GetHiddenPropertyValue_bool(kIdPluginVelocityOption) ? 1 : 0;
    dialog.DoModal();
    if (settings != nullptr)
        settings->SetHiddenPropertyValue_bool(kIdPluginVelocityOption, dialog.m_nOption == 1);
    if (CQuillatone4App* app = CQuillatone4App::GetInstance())
        app->SetupTimePositionsInAllDocs();
}

void CMainFrame::OnUpdatePart(CCmdUI* pCmdUI)
{
    EnableForActiveKind(pCmdUI, kMaskPart);
}

void CMainFrame::OnUpdatePage(CCmdUI* pCmdUI)
{
    EnableForActiveKind(pCmdUI, kMaskPage);
}

void CMainFrame::OnUpdateNormalPoint(CCmdUI* pCmdUI)
{
    EnableForActiveKind(pCmdUI, kMaskPoint);
}

void CMainFrame::OnUpdateSize(CCmdUI* pCmdUI)
{
    EnableForActiveKind(pCmdUI, kMaskSize);
}

void CMainFrame::OnUpdateZoom(CCmdUI* pCmdUI)
{
    EnableForActiveKind(pCmdUI, kMaskZoom);
}

} // namespace qn
