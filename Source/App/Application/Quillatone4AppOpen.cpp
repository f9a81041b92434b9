// Opening files: the application's file commands, the open-document entry
// with its queue for what arrives before the main window, the choice of the
// template by extension and a file that is already open.
#include "Quillatone4App.h"

#include "App/ImageEditor/Document/ImageDoc.h"
#include "App/ImageEditor/Document/ImageView.h"
#include "App/MainWindow/MainFrm.h"
#include "App/MidiViews/MidiViews.h"
#include "MultiExtDocTemplate.h"
#include "App/View/Quillatone4View.h"
#include "QuillatoneMultiDocTemplate.h"
#include "Dialogs/Base/TaskDlg.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacMFC/Document/DocManager.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/CmdUI.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "Mac/MacMFC/Window/QNQtEvent.h"
#include "Mac/MacMFC/Window/QNQtFileDialog.h"

#include <QtCore/QObject>

namespace qn {

namespace {

constexpr unsigned int kLastOpenKind = 177;
constexpr unsigned int kLastScorePath = 265;
constexpr unsigned int kScoreFolder = 266;
constexpr unsigned int kMidiFolder = 267;
constexpr unsigned int kImageFolder = 268;
constexpr unsigned int kIdReloadModified = 26;

// The first view's frame of the document comes to the front.
void ActivateFirstView(CDocument* doc)
{
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = pos != nullptr ? doc->GetNextView(pos) : nullptr;
    if (CFrameWnd* frame = view != nullptr ? view->GetParentFrame() : nullptr)
        frame->ActivateFrame(-1);
}

QWidget* MainWidget()
{
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

} // namespace

int OpenDialogFilterFor(int lastOpenKind)
{
    switch (lastOpenKind) {
    case 1: return QNQtFileDialog::FilterEnf;
    case 2: return QNQtFileDialog::FilterMidi;
    case 3: return QNQtFileDialog::FilterImages;
    default: return QNQtFileDialog::FilterAllFiles;
    }
}

CView* CQuillatone4App::GetActiveView() const
{
    auto* main = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    if (main == nullptr)
        return nullptr;
    CFrameWnd* frame = main->GetActiveFrame();
    return frame != nullptr ? frame->GetActiveView() : nullptr;
}

int CQuillatone4App::IsActive(int mask) const
{
    CView* view = GetActiveView();
    if (view == nullptr)
        return 0;
    if (dynamic_cast<CQuillatone4View*>(view) != nullptr)
        return mask & 0x1;
    if (dynamic_cast<CImageView*>(view) != nullptr)
        return mask & 0x20;
    if (dynamic_cast<CMidiView*>(view) != nullptr)
        return mask & 0x1E;
    return 0;
}

CDocTemplate* CQuillatone4App::GetTemplate(int mask) const
{
    int bit = 1;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != nullptr) {
        CDocTemplate* docTemplate = GetNextDocTemplate(pos);
        if (mask & bit)
            return docTemplate;
        bit <<= 1;
    }
    return nullptr;
}

CDocTemplate* CQuillatone4App::GetMidiTemplate(int type) const
{
    switch (type) {
    case 0:
        return m_pPianoRollTemplate;
    case 1:
        return m_pEventListTemplate;
    case 2:
        return m_pMidiOverTemplate;
    case 3:
        return m_pKaraokeTemplate;
    default:
        return nullptr;
    }
}

void CQuillatone4App::OnFileNew()
{
    if (m_pScoreTemplate != nullptr)
        m_pScoreTemplate->OpenDocumentFile(nullptr, 1);
}

void CQuillatone4App::OnFileNewMidi()
{
    SetModeBits(kModeMidiDocument);
    if (m_pMidiOverTemplate != nullptr)
        m_pMidiOverTemplate->OpenDocumentFile(nullptr, 1);
}

CDocument* CQuillatone4App::OpenDrumPatternDocument(const CDrumData& pattern)
{
    if (m_pPianoRollTemplate == nullptr)
        return nullptr;
    m_DrumData = pattern;
    SetModeBits(kModeDrumTrackPattern);
    CDocument* document = m_pPianoRollTemplate->OpenDocumentFile(nullptr, 1);
    // A document that was refused leaves no request behind for the next one.
    ClearModeBits(kModeDrumTrackPattern);
    return document;
}

CDocument* CQuillatone4App::NewDrumPatternScore()
{
    if (m_pScoreTemplate == nullptr)
        return nullptr;
    SetModeBits(kModeDrumTemplateScore);
    CDocument* document = m_pScoreTemplate->OpenDocumentFile(nullptr, 1);
    ClearModeBits(kModeDrumTemplateScore);
    return document;
}

void CQuillatone4App::OnFileOpen()
{
    unsigned int folderSetting = kScoreFolder;
    if (IsActive(0x20))
        folderSetting = kImageFolder;
    else if (IsActive(0x1E))
        folderSetting = kMidiFolder;
    const QString folder = FileNameToQString(GetHiddenPropertyValue_string(folderSetting));
    const auto selected = static_cast<QNQtFileDialog::Filter>(OpenDialogFilterFor(GetHiddenPropertyValue_int(kLastOpenKind)));
    const int filters = QNQtFileDialog::FilterAllFiles | QNQtFileDialog::FilterEnf | QNQtFileDialog::FilterMidi |
                        QNQtFileDialog::FilterImages;
    const QStringList chosen = QNQtFileDialog::OpenMany(filters, selected, folder);
    for (const QString& path : chosen)
        OpenDocumentFile(FileNameFromQString(path).constData());
}

void CQuillatone4App::OnFileOpenEnf()
{
    SetHiddenPropertyValue_int(kLastOpenKind, 6);
    OnFileOpen();
}

void CQuillatone4App::OnFileOpenImage()
{
    SetHiddenPropertyValue_int(kLastOpenKind, 3);
    OnFileOpen();
}

void CQuillatone4App::OnFileOpenMidiConvert()
{
    SetHiddenPropertyValue_int(kLastOpenKind, 2);
    OnFileOpen();
}

void CQuillatone4App::OnFileOpenRecentEnf()
{
    const CString path = GetHiddenPropertyValue_string(kLastScorePath);
    if (!path.IsEmpty())
        OpenDocumentFile(path);
}

void CQuillatone4App::OnUpdateFileOpenRecentEnf(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetHiddenPropertyValue_string(kLastScorePath).IsEmpty() ? 0 : 1);
}

void CQuillatone4App::OnRecognition()
{
    RecordStandInCall("CQuillatone4App::OnRecognition");
    // A new score document whose making is the recognition (its dialog,
    // the run, the layout); cancelled, it goes again.
    if (m_pScoreTemplate == nullptr)
        return;
    SetModeBits(kModeRecognize);
    m_pScoreTemplate->OpenDocumentFile(nullptr, 1);
    ClearRunningModeBits(kModeRecognize);
}

CDocument* CQuillatone4App::OpenDocumentFile(const char* lpszFileName)
{
    if (lpszFileName == nullptr)
        return nullptr;
    if (GetDocManager() == nullptr || m_pMainWnd == nullptr || m_pMainWnd->GetSafeHwnd() == nullptr) {
        m_pendingDocuments.append(FileNameToQString(lpszFileName));
        return nullptr;
    }
    CTaskDlg::CloseTaskDlg();
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd))
        frame->ForceCloseShownQuickRefGuideInquiry();

    const CString name = FileName(CString(lpszFileName));
    if (name == ".startrecognition") {
        QNQtActionManager::Get().PostAction(kIdRecognition);
        return nullptr;
    }
    if (name == ".startscanning") {
        QNQtActionManager::Get().PostAction(kIdAcquire);
        return nullptr;
    }
    return OpenDocumentFileFooter(MatchDocTemplate(lpszFileName), lpszFileName);
}

void CQuillatone4App::ProcessDeferredDocumentFileOpens()
{
    const QStringList pending = std::exchange(m_pendingDocuments, {});
    for (const QString& path : pending) {
        const QByteArray bytes = FileNameFromQString(path);
        PostTask([this, bytes] { OpenDocumentFile(bytes.constData()); });
    }
}

CDocTemplate* CQuillatone4App::MatchDocTemplate(const char* path)
{
    CDocTemplate* first = nullptr;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != nullptr) {
        CDocTemplate* docTemplate = GetNextDocTemplate(pos);
        if (first == nullptr)
            first = docTemplate;
        CDocument* match = nullptr;
        if (docTemplate->MatchDocType(path, match) > CDocTemplate::yesAttemptForeign)
            return docTemplate;
    }
    return first;
}

CDocument* CQuillatone4App::OpenDocumentFileFooter(CDocTemplate* pTemplate, const char* path)
{
    if (pTemplate == nullptr)
        return nullptr;
    CDocument* open = nullptr;
    if (pTemplate->MatchDocType(path, open) != CDocTemplate::yesAlreadyOpen || open == nullptr)
        return pTemplate->OpenDocumentFile(path, 1);

    const QString openPath = FileNameToQString(open->GetPathName());
    if (open->IsModified()) {
        CString question;
        question.LoadStringA(kIdReloadModified);
        const QString text = QString::fromUtf8(question.GetString()).replace(QLatin1String("%1"), openPath);
        if (MessageBoxA(MainWidget(), text.toUtf8().constData(), GetAppName(), MB_YESNO) == IDYES) {
            open->OnCloseDocument();
            return pTemplate->OpenDocumentFile(path, 1);
        }
        ActivateFirstView(open);
        return nullptr;
    }
    const QString text = QObject::tr("Document {document} is already open.").replace(QLatin1String("{document}"), openPath);
    MessageBoxA(MainWidget(), text.toUtf8().constData(), GetAppName(), MB_OK);
    ActivateFirstView(open);
    return nullptr;
}

} // namespace qn
