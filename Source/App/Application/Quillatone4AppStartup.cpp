// Start-up and shut-down of the application: the services, settings,
// templates and main window in their order, and the prompts posted for
// after start-up.
#include "Quillatone4App.h"

#include "App/MainWindow/EMFFrame.h"
#include "App/ImageEditor/Document/ImageDoc.h"
#include "App/ImageEditor/Document/ImageView.h"
#include "App/ImageEditor/Dialogs/ImageInfoDlg.h"
#include "App/ImageEditor/Dialogs/ThresholdDlg.h"
#include "Mac/MacOthers/Imaging/Gear.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "App/Settings/InstallLayout.h"
#include "Mac/MacMFC/Core/Logging.h"
#include "App/MainWindow/MainFrm.h"
#include "App/MidiViews/MidiConsoleViewProxy.h"
#include "App/MidiViews/MidiEventList.h"
#include "App/MidiViews/MidiKaraokeFrame.h"
#include "App/MidiViews/MidiKaraokeView.h"
#include "App/MidiViews/MidiViews.h"
#include "App/Application/PlaybackViews.h"
#include "MultiExtDocTemplate.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Structure/Score.h"
#include "App/View/Quillatone4View.h"
#include "QuillatoneMultiDocTemplate.h"
#include "App/ImageEditor/Scanning/ScanDlg.h"
#include "App/ImageEditor/Scanning/ScannerDeviceManager.h"
#include "Dialogs/About/AboutDlg.h"
#include "IO/AutoSave.h"
#include "LanguageManager/LanguageManager.h"
#include "LanguageManager/LanguageSettingsDlg.h"
#include "MIDI/Model/MidiInstruments.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Playback/MidiPlaybackViews.h"
#include "App/MainWindow/QNMiniConsole.h"
#include "UI/Console/MidiConsole.h"
#include "Score/Drawing/OrlaneFontRegistration.h"
#include "UIResources/BitmapTable.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/IO/FileBeside.h"
#include "Mac/MacMFC/Window/RecentFileList.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacOthers/Imaging/ImgDiag.h"
#include "Mac/MacOthers/System/MacPreferences.h"
#include "JukeboxDocuments.h"
#include "vireo/Environment.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QKeySequence>
#include <QtGui/QPixmap>
#include <QtWidgets/QShortcut>
#include <QtWidgets/QSplashScreen>

#include <cerrno>
#include <set>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace qn {

// Playback's reports reach the playing model's document, its views and the
// consoles.
void InstallPlaybackViews()
{
    MidiPlaybackViews views;
    views.updateAllViews = [](CMidi* midi, long long code, CObject* hint) {
        if (CQuillatone4Doc* document = midi != nullptr ? midi->GetDocument() : nullptr)
            document->UpdateAllViews(nullptr, code, hint);
    };
    views.updateMidiViews = [](CMidi* midi, long long code, CObject* hint) {
        if (CQuillatone4Doc* document = midi != nullptr ? midi->GetDocument() : nullptr)
            document->UpdateMidiViews(nullptr, code, hint);
    };
    views.consolesPeriod = [](CMidi* midi) {
        CQNMiniConsole::PostPeriod(midi);
        PostTask([midi] { CMidiConsole::OnPeriod(midi); });
    };
    views.consolesUpdate = [](CMidi* midi, long long code) {
        if (CQuillatone4Doc* document = midi != nullptr ? midi->GetDocument() : nullptr)
            CQNMiniConsole::PostUpdateData(document, code);
        PostTask([midi, code] {
            if (CMidiConsole* console = CMidiConsole::m_pInstance; console != nullptr && console->GetMidi() == midi)
                console->OnUpdateData(code);
        });
    };
    views.documentCommand = [](CMidi* midi, unsigned int command) {
        CQuillatone4Doc* document = midi != nullptr ? midi->GetDocument() : nullptr;
        if (document == nullptr)
            return;
        switch (command) {
        case CMidiConsole::kPlayOnOffCommand: document->OnPlayOnOff(); break;
        case CMidiConsole::kStopCommand: document->OnStop(); break;
        case CMidiConsole::kRewindCommand: document->OnRewind(); break;
        case CMidiConsole::kDefaultTempoCommand: document->OnDefaultTempo(); break;
        case CMidiConsole::kConsoleCommand: document->OnMidiConsole(); break;
        default: break;
        }
    };
    views.openMidiView = [](CMidi* midi, int viewType, CMidiPart* part, CMidiTrack* track) {
        if (CQuillatone4Doc* document = midi != nullptr ? midi->GetDocument() : nullptr)
            document->NewMidiView(viewType, part, track);
    };
    InstallConsoleViewProxy(views);
    views.updateCommandUI = [] { QNQtActionManager::Get().UpdateCommandUI(); };
    views.recomputeDocumentTimes = [] {
        if (CQuillatone4App* app = CQuillatone4App::GetInstance())
            app->ForEachDocument([](CDocument* document) {
                if (auto* score = dynamic_cast<CQuillatone4Doc*>(document); score != nullptr && score->GetScore())
                    score->GetScore()->SetupTimePositions();
            });
    };
    views.closeConsole = &CMidiConsole::CloseForNewDevices;
    views.reopenConsole = [](CMidi* shown) {
        // The console's own document first: while a dialog runs over the
        // main window no frame is active.
        CQuillatone4Doc* document = shown != nullptr ? shown->GetDocument() : nullptr;
        if (document == nullptr || document->GetMidi() != shown) {
            CMainFrame* main = CMainFrame::Get();
            document = dynamic_cast<CQuillatone4Doc*>(main != nullptr ? main->GetActiveDocument() : nullptr);
        }
        if (document != nullptr && document->GetMidi() != nullptr)
            document->OnMidiConsole();
    };
    SetMidiPlaybackViews(std::move(views));
}

CString sExeDir;

const char* const CQuillatone4App::kSampleFiles[5] = {"Chorale.tif", "Fandango.tif", "Nocturne.tif", "Guitar.tif",
                                                      "Songbook.tif"};

namespace {

constexpr unsigned int kIdMainFrame = 128;
constexpr unsigned int kMainFrameStyle = 0xCF8000;
constexpr unsigned int kIdCongratulations = 57349;
constexpr unsigned int kIdSampleFolder = 63539;
constexpr unsigned int kStartCounter = 146;
constexpr unsigned int kShowTaskWindowOnStart = 67;
constexpr unsigned int kIdScoreTemplate = 129;
constexpr unsigned int kIdMidiTemplate = 20753;
constexpr unsigned int kIdKaraokeTemplate = 271;
constexpr unsigned int kIdImageTemplate = 130;

std::function<CMainFrame*()>& MainFrameFactory()
{
    static std::function<CMainFrame*()> factory;
    return factory;
}

QString SplashImage(QLocale::Language language)
{
    QString name = QStringLiteral("{edition}Splash_{language}.png");
    name.replace(QLatin1String("{edition}"), QLatin1String("Tarvel"));
    name.replace(QLatin1String("{language}"), language == QLocale::German ? QLatin1String("ger") : QLatin1String("eng"));
    return QStringLiteral(":/splash/") + name;
}

// The whole file, or nothing when it cannot be read in full or is empty.
QByteArray ReadWholeFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    QByteArray content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            content.clear();
            break;
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<int>(n));
    }
    close(fd);
    return content;
}

bool WriteWhole(int fd, const QByteArray& content)
{
    qint64 written = 0;
    while (written < content.size()) {
        const ssize_t n = write(fd, content.constData() + written, static_cast<size_t>(content.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return fsync(fd) == 0 || errno == EINVAL;
}

} // namespace

void CQuillatone4App::SetMainFrameFactory(std::function<CMainFrame*()> factory)
{
    MainFrameFactory() = std::move(factory);
}

int CQuillatone4App::InitInstance()
{
    InitCommonControls();
    CWinApp::InitInstance();
    // Every icon is an SVG drawing: without Qt's SVG reader all would be
    // blank, which the log then says once.
    CheckBitmapFormats();
    // The image library's errors come back to their callers as failure
    // codes instead of ending the program.
    SetErrorHandler(&ReturningErrorHandler);
    // A grey page loaded as black and white asks for its threshold.
    SetAskThresholdHook(&AskThresholdDialog);
    // The image facade's information question opens the program's dialog.
    SetImageInfoHook(&CImageInfoDlg::ShowHeldImage);
    // Posted tasks are served from here on (again, after an earlier shut-down).
    // A shut-down before this start ended the instance before; only a close
    // during this start ends this one.
    m_bInstanceExited = false;
    if (m_pGlobalEventFilter != nullptr)
        m_pGlobalEventFilter->Install(this);
    // Documents named on the command line wait in the queue with those the
    // platform hands over until the main window exists.
    for (const std::string& path : m_commandLineDocuments)
        OpenDocumentFile(path.c_str());

    char module[260] = {};
    GetModuleFileName(nullptr, module, sizeof module);
    sExeDir = module;
    const int slash = sExeDir.ReverseFind('/');
    if (slash >= 0)
        sExeDir = sExeDir.Left(slash);

    ShowSplash();
    HandleResetToFactorySettings();
    VerifyFontVersion();
    LoadStdProfileSettings(4);
    RemoveStaleSavesBesideRecentFiles();
    CGProperties::getInstance() = this;

    if (m_pLanguageManager->GetSelectedLanguage() == QLocale::AnyLanguage) {
        if (m_pSplash)
            m_pSplash->hide();
        CLanguageSettingsDlg languageDialog(m_pLanguageManager.get());
        languageDialog.DoModal();
        ShowSplash();
    }
    if (m_pLanguageManager->GetSelectedLanguage() != QLocale::English)
        m_pLanguageManager->InstallTranslator(this);

    InitializeProperties();
    InitializeHiddenProperties();

    vireo::Environment::init(GetInstalledDataDir("vireo").GetString());
    CopySampleTiffFiles();
    RegisterDocTemplates();
    RegisterActions();

    CMainFrame* frame = MainFrameFactory() ? MainFrameFactory()() : new CMainFrame;
    processEvents();
    if (frame == nullptr || !frame->LoadFrame(kIdMainFrame, kMainFrameStyle, nullptr, nullptr)) {
        delete frame;
        if (AfxGetModuleState()->m_pMainWnd == frame)
            AfxGetModuleState()->m_pMainWnd = nullptr;
        m_pMainWnd = nullptr;
        m_pSplash.reset();
        return 0;
    }
    m_pMainWnd = frame;
    // The application-wide keys (Ctrl+F, the note values' digits...) live on
    // the main window, which the registry had not when it took its table.
    QNQtActionManager::Get().InstallGlobalShortcuts();

    CMidiPlayback::GetInstance()->LoadDLL();
    InstallPlaybackViews();
    InstallJukeboxOpener();
    CMidiInstruments::InitializeCustomInstrNames();

    QWidget* window = frame->GetSafeHwnd();
    if (window != nullptr) {
        auto* ignored = new QShortcut(QKeySequence(QObject::tr("Ctrl+Shift+D")), window);
        ignored->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(ignored, &QShortcut::activated, [] {});
        CQuillatone4Doc::InstallPlaybackKeys(window);
    }
    frame->RestoreGeometry();
    frame->ShowWindow();
    // The splash screen closes once the main window is on the screen.  Not
    // through QSplashScreen::finish: its wait for the window runs the event
    // loop, and a close of the main window handled there, before the
    // program's event loop runs, would be lost.
    if (m_pSplash)
        m_pSplash->close();
    processEvents();
    // A close of the main window handled just now has shut the program
    // down: nothing of the start-up may follow (it would make services
    // again that nothing releases).
    if (m_bInstanceExited) {
        m_pSplash.reset();
        return 1;
    }

    RunStartCounter();
    if (m_bInstanceExited) {
        m_pSplash.reset();
        return 1;
    }
    if (CScanDlg::IsScannerPresent())
        SetModeBits(kModeScannerPresent);
    PostStartPrompts();
    QNQtActionManager::Get().UpdateCommandUI();
    ProcessDeferredDocumentFileOpens();
    m_pSplash.reset();
    return 1;
}

int CQuillatone4App::RunProgram()
{
    return InitApplication() ? StartAndRun() : 0;
}

int CQuillatone4App::StartAndRun()
{
    int exitCode = 0;
    // A start-up that ends without a main window is a failed start; the
    // event loop then returns at once.
    if (!InitInstance()) {
        QN_LOG(Error) << "start-up ended without a main window";
        exitCode = 1;
    }
    // Qt ends its event loop when the last window closes only while the
    // loop runs; a close handled during start-up would leave a loop without
    // windows running for ever.
    if (!m_bInstanceExited)
        Run();
    return exitCode;
}

int CQuillatone4App::ExitInstance()
{
    m_bInstanceExited = true;
    if (m_pGlobalEventFilter != nullptr)
        m_pGlobalEventFilter->Remove(this);
    if (CMidiPlayback::m_pInstance != nullptr)
        CMidiPlayback::DeleteInstance();
    SetMidiPlaybackViews({});
    if (CMidiInstrumentManager::m_pInstance != nullptr)
        CMidiInstrumentManager::DeleteInstance();
    CScannerDeviceManager::Get().Release();
    CNativeSoundsPlayer::GetInstance()->DeleteDevices();
    return CWinApp::ExitInstance();
}

void CQuillatone4App::ShowSplash()
{
    // Without its image there is nothing to show.
    const QPixmap image(SplashImage(m_pLanguageManager->GetSelectedLanguage()));
    if (image.isNull()) {
        m_pSplash.reset();
        return;
    }
    if (!m_pSplash) {
        m_pSplash = std::make_unique<QSplashScreen>(image);
        // Not the main window's title: nothing mistakes the one for the other.
        m_pSplash->setWindowTitle(QObject::tr("Starting"));
    } else
        m_pSplash->setPixmap(image);
    m_pSplash->show();
    processEvents();
}

void CQuillatone4App::HandleResetToFactorySettings()
{
    if (GetProfileInt("ResetToFactoryDefault", "ResetToFactoryDefault", 0) == 0)
        return;
    m_pLanguageManager->SetSelectedLanguage(QLocale::AnyLanguage);
    CMacPreferences store(GetRegistryKey(), GetProfileName(), CMacPreferences::kCurrentUser,
                          CMacPreferences::kAnyHost);
    store.Clear();
}

void CQuillatone4App::RemoveStaleSavesBesideRecentFiles()
{
    const CRecentFileList* recent = GetRecentFileList();
    if (recent == nullptr)
        return;
    std::set<std::string> folders;
    for (int i = 0; i < recent->GetSize(); ++i) {
        const std::string path = (*recent)[i].GetString();
        const std::size_t slash = path.rfind('/');
        if (!path.empty() && path[0] == '/' && slash != std::string::npos)
            folders.insert(path.substr(0, slash + 1));
    }
    for (const std::string& folder : folders) {
        const int removed = RemoveStaleNewFilesIn(folder);
        if (removed > 0)
            qInfo("Removed %d file(s) that unfinished saves left in %s", removed, folder.c_str());
    }
}

int CQuillatone4App::VerifyFontVersion()
{
    RegisterMusicFont();
    return 1;
}

void CQuillatone4App::CopySampleTiffFiles()
{
    CString folderName;
    folderName.LoadStringA(kIdSampleFolder);
    CopySampleTiffFiles(GetDocumentsDir(folderName), GetInstalledDataDir("Samples"));
}

void CQuillatone4App::CopySampleTiffFiles(const CString& targetFolder, const CString& sourceFolder)
{
    const QString target = QString::fromUtf8(targetFolder.GetString());
    QDir().mkpath(target);
    for (const char* name : kSampleFiles) {
        const QString targetPath = target + QLatin1Char('/') + QLatin1String(name);
        const QByteArray targetName = QFile::encodeName(targetPath);
        // Exclusive creation: a sample the user has, or anything else under
        // its name (a link included), is left alone.
        const int fd = open(targetName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            continue;
        const QByteArray content =
            ReadWholeFile(QString::fromUtf8(sourceFolder.GetString()) + QLatin1Char('/') + QLatin1String(name));
        const bool copied = !content.isEmpty() && WriteWhole(fd, content);
        close(fd);
        if (!copied)
            unlink(targetName.constData());
    }
}

void CQuillatone4App::RegisterDocTemplates()
{
    if (m_pScoreTemplate != nullptr)
        return;
    m_pScoreTemplate = new CQuillatoneMultiDocTemplate(kIdScoreTemplate, RUNTIME_CLASS(CQuillatone4Doc),
                                                       RUNTIME_CLASS(CEMFFrame), RUNTIME_CLASS(CQuillatone4View));
    AddDocTemplate(m_pScoreTemplate);
    m_pMidiOverTemplate = new CMultiExtDocTemplate(kIdMidiTemplate, RUNTIME_CLASS(CQuillatone4Doc),
                                                   RUNTIME_CLASS(CMidiFrame), RUNTIME_CLASS(CMidiOverView));
    AddDocTemplate(m_pMidiOverTemplate);
    m_pPianoRollTemplate = new CMultiExtDocTemplate(kIdMidiTemplate, RUNTIME_CLASS(CQuillatone4Doc),
                                                    RUNTIME_CLASS(CMidiFrame), RUNTIME_CLASS(CMidiPianoRoll));
    AddDocTemplate(m_pPianoRollTemplate);
    m_pEventListTemplate = new CMultiExtDocTemplate(kIdMidiTemplate, RUNTIME_CLASS(CQuillatone4Doc),
                                                    RUNTIME_CLASS(CMidiBaseFrame), RUNTIME_CLASS(CMidiEventList));
    AddDocTemplate(m_pEventListTemplate);
    m_pKaraokeTemplate = new CMultiExtDocTemplate(kIdKaraokeTemplate, RUNTIME_CLASS(CQuillatone4Doc),
                                                  RUNTIME_CLASS(CMidiKaraokeFrame), RUNTIME_CLASS(CMidiKaraokeView));
    AddDocTemplate(m_pKaraokeTemplate);
    m_pImageTemplate = new CMultiExtDocTemplate(kIdImageTemplate, RUNTIME_CLASS(CImageDoc),
                                                RUNTIME_CLASS(CImageFrame), RUNTIME_CLASS(CImageView));
    AddDocTemplate(m_pImageTemplate);

    // A crash-recovery copy opens through File New as an untitled, modified
    // document.
    CAutoSave::SetRetrieveOpener(
        [this](const CString&) { return CQuillatone4Doc::RetrieveRecoveryCopy(m_pScoreTemplate); });
}

void CQuillatone4App::RunStartCounter()
{
    const int before = GetHiddenPropertyValue_int(kStartCounter);
    const int count = before + 1;
    SetHiddenPropertyValue_int(kStartCounter, count);
    if (count % 1000 == 0) {
        CString text;
        text.LoadStringA(kIdCongratulations);
        text.Replace("%1", std::to_string(count).c_str());
        MessageBoxA(m_pMainWnd != nullptr ? m_pMainWnd->GetSafeHwnd() : nullptr, text, GetAppName(), MB_ICONINFORMATION);
        CAboutDlg(1).DoModal();
    }
    if (before == 0)
        CAboutDlg(1).DoModal();
}

void CQuillatone4App::PostStartPrompts()
{
    // Settings that did not read were kept beside before the start-up's
    // first write and the program runs on defaults: the user hears it once.
    CMacPreferences(GetRegistryKey(), GetProfileName(), CMacPreferences::kCurrentUser, CMacPreferences::kAnyHost)
        .KeepIfDamaged();
    const QStringList kept = CMacPreferences::TakeKeptDamagedCopies();
    if (!kept.isEmpty()) {
        PostTask([kept] {
            const QString text =
                QObject::tr("The settings file could not be read, so Quillatone started with its default "
                            "settings. The damaged file was kept as %1.")
                    .arg(kept.join(QStringLiteral(", ")));
            AfxMessageBox(text.toUtf8().constData(), MB_ICONEXCLAMATION);
        });
    }
    if (CAutoSave::IsAnythingToRetrieve()) {
        PostTask([] {
            if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
                frame->OnRetrieveAutoSaved();
        });
        return;
    }
    if (GetPropertyValue_bool(kShowTaskWindowOnStart))
        QNQtActionManager::Get().PostAction(CMainFrame::kIdShowTaskWindow);
    QNQtActionManager::Get().PostAction(CMainFrame::kIdAskForQuickRefGuide);
    PostTask([] {
        if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
            frame->OnAskForShowingQuickKeysMap();
    });
}

void CQuillatone4App::RegisterActions()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    QNQtActionManager& registry = QNQtActionManager::Get();
    RegisterApplicationCommands(registry);
    CQuillatone4Doc::RegisterActions(registry);
    // The zoom commands of the zooming base, then the score view's own.
    CScrollZoomView::RegisterActions(registry);
    CQuillatone4View::RegisterActions(registry);
    CImageDoc::RegisterActions(registry);
    CImageView::RegisterActions(registry);
    CEMFFrame::RegisterActions(registry);
    CMainFrame::RegisterActions(registry);
    RegisterMidiViewActions(registry);
}

} // namespace qn
