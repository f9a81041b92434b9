#include "Quillatone4App.h"

#include "App/MainWindow/MainFrm.h"
#include "Mac/MacMFC/Core/ProgramCommandLine.h"
#include "Dialogs/Editing/DialogPaste.h"
#include "App/Settings/FontSubstitutes.h"
#include "Dialogs/Preferences/PreferencePages.h"
#include "LanguageManager/LanguageManager.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacOthers/System/MacPlatformGlue.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "MIDI/Audio/MP3Encoder.h"
#include "MIDI/Model/MidiClipboard.h"
#include "Dialogs/MessageBoxes/CheckedMessageBox.h"
#include "App/ImageEditor/Document/PdfToTiff.h"
#include "Recognition/Run/RecogMessages.h"
#include "Recognition/Run/RecognitionDlg.h"
#include "Score/Editor/Clipboard.h"
#include "Score/Settings/InstrumentTemplates.h"
#include "UIResources/Theme.h"

#include <QtGui/QIcon>
#include <QtGui/QPalette>
#include <QtWidgets/QSplashScreen>

namespace qn {

CQuillatone4App::CQuillatone4App(int& argc, char** argv)
    : CWinApp(kApplicationName, argc, argv), m_pLanguageManager(std::make_unique<CLanguageManager>())
{
    // Qt has taken its own switches out of argv by now; every other switch
    // stays a switch, and the plain arguments are documents to open.
    m_commandLineDocuments = ParseProgramCommandLine(argc, argv).arguments;
    m_nMode = 0;
    m_pClipboard = std::make_unique<CClipboard>();
    // A paste of systems asks how to paste through the paste options dialog.
    CClipboard::SetPasteDialogRunner(RunPasteDialog);
    m_pMidiClipboard = std::make_unique<CMidiClipboard>();
    DisableAutomaticWindowTabbing();
    setWindowIcon(QIcon(QString::fromLatin1(kWindowLogo)));
    if (IsInDarkMode())
        m_pTheme = std::make_unique<CDarkTheme>();
    else
        m_pTheme = std::make_unique<CLightTheme>();
    CTheme::SetCurrent(m_pTheme.get());
    QPalette palette = QApplication::palette();
    m_pTheme->SetColors(palette);
    QApplication::setPalette(palette);
    delete m_pGlobalEventFilter;
    m_pGlobalEventFilter = new GlobalEventFilter;
    m_pGlobalEventFilter->Install(this);
    // What the framework's services call upward: the preferences dialog
    // builds the program's own pages, the audio helpers encode MP3 with MIDI
    // export's encoder.
    RegisterPreferencePages();
    InstallFontSubstitutes();
    MP3Encoder::Install();
    // The score's instrument templates follow the interface language.
    Resources::SetInterfaceLanguageSource([] { return CLanguageManager().GetSelectedLanguage(); });
    // The recognition's workers show their messages on the GUI thread.
    SetRecogMainThreadRunner([this](const std::function<void()>& fn) { return ExecInMainThread(fn); });
    // The recognition dialog converts PDF files with the image editor's
    // conversion.
    CRecognitionDlg::SetPdfConverter(
        [](const QString& pdf, const QString& tiff) { return PDFtoTiff(pdf, tiff); });
    CRecognitionDlg::SetCheckedQuestion(
        [](unsigned int title, unsigned int text, unsigned int check, unsigned int style, int* checked) {
            CCheckedMessageBox box;
            const int answer = box.DoMessageBox(title, text, check, style, *checked);
            *checked = box.GetCheck();
            return answer;
        });
}

CQuillatone4App::~CQuillatone4App()
{
    delete m_pMainWnd;
    m_pMainWnd = nullptr;
    m_pClipboard.reset();
    m_pMidiClipboard.reset();
    delete m_pGlobalEventFilter;
    m_pGlobalEventFilter = nullptr;
    SetRecogMainThreadRunner({});
    CRecognitionDlg::SetPdfConverter({});
    CRecognitionDlg::SetCheckedQuestion({});
    CTheme::SetCurrent(nullptr);
    m_pTheme.reset();
}

CQuillatone4App* CQuillatone4App::GetInstance()
{
    return static_cast<CQuillatone4App*>(AfxGetApp());
}

unsigned int CQuillatone4App::RunningModeWord()
{
    const CQuillatone4App* app = GetInstance();
    return app != nullptr ? app->GetModeWord() : 0;
}

void CQuillatone4App::ClearRunningModeBits(unsigned int bits)
{
    if (CQuillatone4App* app = GetInstance())
        app->ClearModeBits(bits);
}

void CQuillatone4App::InstallHandlers()
{
    CWinApp::InstallHandlers();
}

} // namespace qn
