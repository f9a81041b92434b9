// The application's command table and the commands that need no document:
// display formats of MIDI times and velocities, preferences, about box, web
// help, manuals, the development notice; the message pre-translation of the
// playback engine's notifications.
#include "Quillatone4App.h"

#include "App/Settings/InstallLayout.h"
#include "App/MainWindow/MainFrm.h"
#include "App/Document/Quillatone4Doc.h"
#include "Dialogs/About/AboutDlg.h"
#include "Dialogs/About/DownloadManualDlg.h"
#include "LanguageManager/LanguageManager.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/Core/WinTypes.h"
#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtWidgets/QApplication>

namespace qn {

namespace {

using A = CQuillatone4App;

constexpr unsigned int kWmTimer = 275;
constexpr unsigned int kCriticalErrorString = 1176;
constexpr unsigned int kOnlineHelpString = 1178;
constexpr unsigned int kIntroductionPageString = 63027;
constexpr unsigned int kUpdatesPageString = 63042;
constexpr unsigned int kQuickReferenceNameString = 64215;
constexpr unsigned int kQuickReferencePageString = 64216;

A::CommandEntry Cmd(unsigned int id, void (A::*handler)(), void (A::*update)(CCmdUI*) = nullptr)
{
    return A::CommandEntry{id, handler, update, nullptr};
}

// Writes a format setting only when it changes, then refreshes every view.
void ChangeFormat(A& app, unsigned int setting, int value)
{
    if (app.GetHiddenPropertyValue_int(setting) == value)
        return;
    app.SetHiddenPropertyValue_int(setting, value);
    app.ForEachDocument([](CDocument* document) { document->UpdateAllViews(nullptr, 0, nullptr); });
}

void CheckFormat(const A& app, CCmdUI* pCmdUI, unsigned int setting, int value)
{
    pCmdUI->Enable(1);
    pCmdUI->SetCheck(app.GetHiddenPropertyValue_int(setting) == value ? 1 : 0);
}

QWidget* MainWidget()
{
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

} // namespace

const std::vector<A::CommandEntry>& CQuillatone4App::CommandTable()
{
    static const std::vector<CommandEntry> table = {
        Cmd(kIdFileNew, &A::OnFileNew),
        Cmd(kIdFileOpen, &A::OnFileOpen),
        Cmd(kIdFileOpenEnf, &A::OnFileOpenEnf),
        Cmd(kIdFileOpenImage, &A::OnFileOpenImage),
        Cmd(kIdFileOpenRecentEnf, &A::OnFileOpenRecentEnf, &A::OnUpdateFileOpenRecentEnf),
        Cmd(kIdFileOpenMidiConvert, &A::OnFileOpenMidiConvert),
        Cmd(kIdRecognition, &A::OnRecognition, &A::OnUpdateRecognition),
        CommandEntry{57606, nullptr, nullptr, &CWinApp::OnFilePrintSetup},
        Cmd(kIdAcquire, &A::OnAcquire, &A::OnUpdateAcquire),
        Cmd(32868, &A::OnSelectScanner, &A::OnUpdateSelectScanner),
        Cmd(32949, &A::OnScanSI, &A::OnUpdateScanSI),
        Cmd(32950, &A::OnScanUI, &A::OnUpdateScanUI),
        Cmd(22417, &A::OnOptionsTimeFormatSBT, &A::OnUpdateOptionsTimeFormatSBT),
        Cmd(22416, &A::OnOptionsTimeFormatTick, &A::OnUpdateOptionsTimeFormatTick),
        Cmd(22414, &A::OnOptionsVelocityFormatNumeric, &A::OnUpdateOptionsVelocityFormatNumeric),
        Cmd(22415, &A::OnOptionsVelocityFormatPercentage, &A::OnUpdateOptionsVelocityFormatPercentage),
        Cmd(kIdFileNewMidi, &A::OnFileNewMidi),
        Cmd(kIdScoreStructure, &A::OnScoreStructure, &A::OnUpdateScoreStructure),
        Cmd(35023, &A::OnOptionsSettings),
        Cmd(57664, &A::OnAppAbout),
        Cmd(356, &A::OnDiscoverQuillatone),
        Cmd(64773, &A::OnQuickKeysMap),
        Cmd(334, &A::OnHelpUsingQuillatoneOnline),
        Cmd(335, &A::OnHelpUsingQuillatoneOffline),
        Cmd(397, &A::OnHelpQuickReferenceGuideOnline),
        Cmd(396, &A::OnHelpQuickReferenceGuideOffline),
        Cmd(331, &A::OnHelpOnline),
        Cmd(336, &A::OnHelpUpdates),
        Cmd(64526, &A::OnResetToFactorySettings),
        Cmd(32769, &A::OnOpenAudioMidiSetup),
        Cmd(32884, &A::OnDevelopmentBuild),
    };
    return table;
}

void CQuillatone4App::RegisterApplicationCommands(QNQtActionManager& registry)
{
    for (const CommandEntry& entry : CommandTable()) {
        if (entry.frameworkHandler != nullptr)
            registry.RegisterAction<CWinApp>(entry.id, entry.frameworkHandler);
        else
            registry.RegisterAction<A>(entry.id, entry.handler, entry.update);
    }
}

void CQuillatone4App::OnOptionsTimeFormatSBT()
{
    ChangeFormat(*this, kTimeFormatSetting, 0);
}

void CQuillatone4App::OnUpdateOptionsTimeFormatSBT(CCmdUI* pCmdUI)
{
    CheckFormat(*this, pCmdUI, kTimeFormatSetting, 0);
}

void CQuillatone4App::OnOptionsTimeFormatTick()
{
    ChangeFormat(*this, kTimeFormatSetting, 1);
}

void CQuillatone4App::OnUpdateOptionsTimeFormatTick(CCmdUI* pCmdUI)
{
    CheckFormat(*this, pCmdUI, kTimeFormatSetting, 1);
}

void CQuillatone4App::OnOptionsVelocityFormatNumeric()
{
    ChangeFormat(*this, kVelocityFormatSetting, 1);
}

void CQuillatone4App::OnUpdateOptionsVelocityFormatNumeric(CCmdUI* pCmdUI)
{
    CheckFormat(*this, pCmdUI, kVelocityFormatSetting, 1);
}

void CQuillatone4App::OnOptionsVelocityFormatPercentage()
{
    ChangeFormat(*this, kVelocityFormatSetting, 0);
}

void CQuillatone4App::OnUpdateOptionsVelocityFormatPercentage(CCmdUI* pCmdUI)
{
    CheckFormat(*this, pCmdUI, kVelocityFormatSetting, 0);
}

void CQuillatone4App::OnOptionsSettings()
{
    OnOptionsSettingsPage(-1);
}

void CQuillatone4App::OnOptionsSettingsPage(int page)
{
    UserPropertiesDialog(nullptr, false, page);
}

void CQuillatone4App::OnAppAbout()
{
    AppAbout(nullptr);
}

void CQuillatone4App::AppAbout(CWnd* parent)
{
    CAboutDlg(0, parent).DoModal();
}

namespace {

// What the desktop could not open, told with the file or address, so that
// the user can open it by hand.
void SayNothingOpened(const QString& text, const QString& where)
{
    AfxMessageBox(text.arg(where).toUtf8().constData(), MB_ICONEXCLAMATION);
}

} // namespace

bool CQuillatone4App::ShowWWWAddress(unsigned int id)
{
    CString address;
    if (!address.LoadStringA(id) || address.IsEmpty())
        return false;
    return ShowWWWAddress(address);
}

bool CQuillatone4App::ShowWWWAddress(const CString& address)
{
    // Only web pages: a row or caller can never make the browser open a
    // local file or another program's scheme.
    const QUrl url(QString::fromUtf8(address.GetString()), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        QN_LOG(Warning) << "not a web address: " << address.GetString();
        return false;
    }
    const QString text = QObject::tr("No web browser could be started to show %1. Open the address in a browser "
                                     "yourself.");
    if (OpenOnDesktop(url, [text, url] { SayNothingOpened(text, url.toString()); }))
        return true;
    SayNothingOpened(text, url.toString());
    return false;
}

void CQuillatone4App::OnDiscoverQuillatone()
{
    ShowWWWAddress(kIntroductionPageString);
}

void CQuillatone4App::OnHelpQuickReferenceGuideOnline()
{
    ShowWWWAddress(kQuickReferencePageString);
}

void CQuillatone4App::OnHelpOnline()
{
    ShowWWWAddress(kOnlineHelpString);
}

void CQuillatone4App::OnHelpUpdates()
{
    ShowWWWAddress(kUpdatesPageString);
}

void CQuillatone4App::OnHelpUsingQuillatoneOnline()
{
    CDownloadManualDlg dialog;
    dialog.m_strManualDir = GetManualDirectory();
    dialog.m_openAddress = [this](unsigned int id) { ShowWWWAddress(id); };
    dialog.DoModal();
}

CString CQuillatone4App::GetManualsFolder()
{
    return GetManualDirectory() + "/";
}

bool CQuillatone4App::TryToOpenManual(const CString& name)
{
    if (name.IsEmpty() || name.Find('/') >= 0 || name.Find("..") >= 0)
        return false;
    const CString path = GetManualsFolder() + name;
    if (!QFileInfo(FileNameToQString(path)).isFile())
        return false;
    const QString text = QObject::tr("No program to show PDF files could be started for %1. Install a PDF viewer, "
                                     "or open the file with one yourself.");
    const QString file = FileNameToQString(path);
    BeginWaitCursor();
    const bool opened = Mac_OpenFile(path, [text, file] { SayNothingOpened(text, file); });
    EndWaitCursor();
    if (!opened)
        SayNothingOpened(text, file);
    return true;
}

CString CQuillatone4App::UserGuideName() const
{
    CString name(m_pLanguageManager->GetSelectedLanguage() == QLocale::German
                     ? "Quillatone-{edition}-Benutzerhandbuch.pdf"
                     : "Quillatone_{edition}_User_Guide.pdf");
    name.Replace("{edition}", kEditionWord);
    return name;
}

void CQuillatone4App::OnHelpUsingQuillatoneOffline()
{
    if (TryToOpenManual(UserGuideName()))
        return;
    CString text(QObject::tr("Manual not found in # directory").toUtf8().constData());
    // The folder is put in as text: a "%" in it stays a character.
    text.Replace("#", GetManualsFolder());
    AfxMessageBox(text, MB_ICONINFORMATION);
}

void CQuillatone4App::OnHelpQuickReferenceGuideOffline()
{
    CString name;
    name.LoadStringA(kQuickReferenceNameString);
    if (TryToOpenManual(name))
        return;
    AfxMessageBox(QObject::tr("Quick Reference Manual not found").toUtf8().constData(), MB_ICONINFORMATION);
}

void CQuillatone4App::OnOpenAudioMidiSetup()
{
    // This platform has no MIDI set-up utility of its own: the program's
    // playback setup, where the MIDI devices are chosen, stands for it.
    if (CMainFrame* main = CMainFrame::Get())
        main->OnMidiDevices();
}

void CQuillatone4App::OnDevelopmentBuild()
{
    MessageBoxA(MainWidget(),
                QObject::tr("This build is ONLY for development purposes. PLEASE DO NOT MAKE IT PUBLIC AVAILABLE!")
                    .toUtf8()
                    .constData(),
                QObject::tr("Development Build").toUtf8().constData(), MB_ICONEXCLAMATION);
}

int CQuillatone4App::PreTranslateMessage(tagMSG* pMsg)
{
    try {
        if (pMsg != nullptr && CMidiPlayback::IsPlaybackMessage(pMsg->message)
            && CMidiPlayback::GetInstance()->PreTranslateMessage(pMsg) != 0)
            return 1;
        return CWinThread::PreTranslateMessage(pMsg);
    } catch (...) {
        QN_LOG(Error) << "exception while translating message " << (pMsg != nullptr ? pMsg->message : 0U);
        AfxMessageBox(kCriticalErrorString, MB_ICONSTOP);
        return 1;
    }
}

int CQuillatone4App::QNPreTranslateMessage(tagMSG* pMsg)
{
    if (pMsg == nullptr || !CMidiPlayback::IsPlaybackMessage(pMsg->message))
        return 0;
    return CMidiPlayback::GetInstance()->PreTranslateMessage(pMsg);
}

int CQuillatone4App::IsIdleMessage(tagMSG* pMsg)
{
    if (pMsg != nullptr && (CMidiPlayback::IsPlaybackMessage(pMsg->message) || pMsg->message == kWmTimer))
        return 0;
    return CWinThread::IsIdleMessage(pMsg);
}

CDocument* CQuillatone4App::GetCurrentDocument() const
{
    CView* view = GetActiveView();
    return view != nullptr ? view->GetDocument() : nullptr;
}

void CQuillatone4App::ViewActivated(int kind, bool flag)
{
    if (CMainFrame* main = CMainFrame::Get())
        main->ViewActivated(kind, flag);
}

QToolBar* CQuillatone4App::GetToolBar(unsigned int id) const
{
    CMainFrame* main = CMainFrame::Get();
    return main != nullptr ? main->GetToolBar(id) : nullptr;
}

void CQuillatone4App::MakeToolbarsLayout(int type, int force)
{
    if (CMainFrame* main = CMainFrame::Get())
        main->MakeToolbarsLayout(type, force);
}

// Scanning and recognition: their own work comes with the scanning
// commands; so far each records its call.
void CQuillatone4App::OnUpdateRecognition(CCmdUI*) {}

void CQuillatone4App::OnUpdateAcquire(CCmdUI* pCmdUI)
{
    pCmdUI->Enable((m_nMode & kModeScannerPresent) != 0 ? 1 : 0);
}

void CQuillatone4App::OnUpdateSelectScanner(CCmdUI* pCmdUI)
{
    OnUpdateAcquire(pCmdUI);
}

} // namespace qn
