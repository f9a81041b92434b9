#include "Mac/MacMFC/Document/Document.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Document/View.h"
#include "Mac/MacMFC/IO/Archive.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacMFC/IO/MirrorFile.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiFiles.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"

#include <QtCore/QScopedValueRollback>

#include <cstring>
#include <vector>

namespace qn {

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

namespace {

constexpr unsigned int kIdsUntitled = 61443;
constexpr unsigned int kIdsFailedToOpenDoc = 61697;
constexpr unsigned int kIdsAskToSave = 61699;
constexpr unsigned int kIdsFailedToSaveDoc = 61700;
constexpr unsigned int kIdsFailedToLoadData = 61728;
constexpr unsigned int kIdsFileNotFound = 61729;
constexpr unsigned int kIdsDiskFull = 61730;
constexpr unsigned int kIdsAccessReadDenied = 61731;
constexpr unsigned int kIdsAccessWriteDenied = 61732;
constexpr unsigned int kIdsSaveFileAs = 61441;
constexpr unsigned int kIdsSaveFileCopy = 61444;
constexpr unsigned int kFileReadOnly = 0x1;

CString FileTitle(const char* path, unsigned short size)
{
    char title[260] = {};
    AfxGetFileTitle(path, title, size < sizeof title ? size : sizeof title);
    return CString(title);
}

unsigned int DefaultIdFor(CException* e, unsigned int nIDPDefault)
{
    auto* archive = dynamic_cast<CArchiveException*>(e);
    if (archive == nullptr)
        return nIDPDefault;
    switch (archive->m_cause) {
    case CArchiveException::endOfFile:
    case CArchiveException::badIndex:
    case CArchiveException::badClass:
    case CArchiveException::badSchema:
        return kIdsFailedToLoadData;
    default:
        return nIDPDefault;
    }
}

unsigned int FileCauseId(int cause, int bSaving, unsigned int nIDP)
{
    switch (cause) {
    case CFileException::fileNotFound:
    case CFileException::badPath:
        return kIdsFileNotFound;
    case CFileException::accessDenied:
        return bSaving ? kIdsAccessWriteDenied : kIdsAccessReadDenied;
    case CFileException::diskFull:
        return kIdsDiskFull;
    default:
        return nIDP;
    }
}

} // namespace

CDocument::~CDocument()
{
    m_life.reset();
    DisconnectViews();
    if (m_pDocTemplate != nullptr)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const char* lpszTitle)
{
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

void CDocument::SetPathName(const char* lpszPathName, int bAddToMRU)
{
    std::vector<char> full(kFullPathBytes);
    if (lpszPathName == nullptr || std::strlen(lpszPathName) >= kMaxPathBytes ||
        !AfxFullPath(full.data(), full.size(), lpszPathName))
        throw new CFileException(CFileException::badPath, -1);
    m_strPathName = full.data();
    m_bEmbedded = 0;
    char title[256] = {};
    if (AfxGetFileTitle(full.data(), title, sizeof title) == 0)
        SetTitle(title);
    if (bAddToMRU) {
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(m_strPathName);
    }
}

void CDocument::AddView(CView* pView)
{
    if (pView == nullptr)
        return;
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    POSITION pos = m_viewList.Find(pView);
    if (pos == nullptr)
        return;
    m_viewList.RemoveAt(pos);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const
{
    return m_viewList.GetHeadPosition();
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    if (rPosition == nullptr)
        return nullptr;
    return static_cast<CView*>(m_viewList.GetNext(rPosition));
}

void CDocument::DisconnectViews()
{
    while (!m_viewList.IsEmpty())
        static_cast<CView*>(m_viewList.RemoveHead())->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* pSender, long long lHint, CObject* pHint)
{
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr) {
        CView* view = GetNextView(pos);
        if (view != pSender)
            view->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::SendInitialUpdate()
{
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr)
        GetNextView(pos)->OnInitialUpdate();
}

void CDocument::OnChangedViewList()
{
    if (m_viewList.IsEmpty() && m_bAutoDelete) {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts()
{
    // Every frame that holds a view counts, shown or not: a minimized
    // sub-window hides its view, yet still shows the document.
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr) {
        if (CFrameWnd* frame = GetNextView(pos)->GetParentFrame())
            frame->m_nWindow = -1;
    }

    int frames = 0;
    pos = GetFirstViewPosition();
    while (pos != nullptr) {
        CFrameWnd* frame = GetNextView(pos)->GetParentFrame();
        if (frame != nullptr && frame->m_nWindow == -1)
            frame->m_nWindow = ++frames;
    }

    int running = 1;
    pos = GetFirstViewPosition();
    while (pos != nullptr) {
        CFrameWnd* frame = GetNextView(pos)->GetParentFrame();
        if (frame == nullptr || frame->m_nWindow != running)
            continue;
        if (frames == 1)
            frame->m_nWindow = 0;
        frame->OnUpdateFrameTitle(1);
        ++running;
    }
}

int CDocument::CanCloseFrame(CFrameWnd* pFrame)
{
    // Another frame that still shows the document lets this one go without
    // a question; the frame being closed never counts as another.
    POSITION pos = GetFirstViewPosition();
    while (pos != nullptr) {
        CFrameWnd* frame = GetNextView(pos)->GetParentFrame();
        if (frame != nullptr && frame != pFrame)
            return 1;
    }
    return SaveModified();
}

void CDocument::OnFinalRelease()
{
    OnCloseDocument();
}

int CDocument::OnCmdMsg(unsigned int nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return 1;
    return m_pDocTemplate != nullptr && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Life cycle

int CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedState(0);
    return 1;
}

int CDocument::OnOpenDocument(const char* lpszPathName)
{
    CFileException fileError(CFileException::none, -1, "");
    CFile* file = GetFile(lpszPathName, 0x20, &fileError);
    if (file == nullptr) {
        // A name refused before the file was tried (one longer than the
        // system takes) is a failure all the same, never "no error".
        if (fileError.m_cause == CFileException::none) {
            fileError.m_cause = CFileException::badPath;
            fileError.m_strFileName = lpszPathName;
        }
        ReportSaveLoadException(lpszPathName, &fileError, 0, kIdsFailedToOpenDoc);
        return 0;
    }
    DeleteContents();
    SetModifiedState(1);
    BeginWaitCursor();
    try {
        CArchive archive(file, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
        archive.m_pDocument = this;
        archive.m_bForceFlat = 0;
        if (file->GetLength() != 0)
            Serialize(archive);
        archive.Close();
        ReleaseFile(file, 0);
    } catch (CException* e) {
        EndWaitCursor();
        ReleaseFile(file, 1);
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, 0, kIdsFailedToOpenDoc);
        e->Delete();
        return 0;
    }
    EndWaitCursor();
    SetModifiedState(0);
    return 1;
}

int CDocument::OnSaveDocument(const char*)
{
    return 0;
}

void CDocument::OnCloseDocument()
{
    const int autoDelete = m_bAutoDelete;
    m_bAutoDelete = 0;
    while (!m_viewList.IsEmpty()) {
        auto* view = static_cast<CView*>(m_viewList.GetHead());
        CFrameWnd* frame = view->GetParentFrame();
        if (frame != nullptr) {
            PreCloseFrame(frame);
            frame->DestroyWindow();
        } else {
            view->DestroyWindow();
        }
        // A view that outlived its window still must not hold the loop.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == view)
            RemoveView(view);
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

void CDocument::ReportSaveLoadException(const char* lpszPathName, CException* e, int bSaving,
                                        unsigned int nIDPDefault)
{
    if (e != nullptr && e->IsKindOf(RUNTIME_CLASS(CUserException)))
        return;
    unsigned int nIDP = DefaultIdFor(e, nIDPDefault);
    unsigned int nHelpContext = nIDPDefault;
    CString prompt;
    if (auto* fileError = dynamic_cast<CFileException*>(e)) {
        if (fileError->m_strFileName.IsEmpty())
            fileError->m_strFileName = lpszPathName;
        char message[256] = {};
        if (fileError->GetErrorMessage(message, sizeof message, &nHelpContext) && message[0] != '\0')
            prompt = message;
        else
            nIDP = FileCauseId(fileError->m_cause, bSaving, nIDP);
    }
    if (prompt.IsEmpty())
        AfxFormatString1(prompt, nIDP, FileTitle(lpszPathName, 260));
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, nHelpContext);
}

CFile* CDocument::GetFile(const char* lpszFileName, unsigned int nOpenFlags, CFileException* pError)
{
    auto* file = new CMirrorFile;
    if (!file->Open(lpszFileName, nOpenFlags, pError)) {
        delete file;
        return nullptr;
    }
    return file;
}

void CDocument::ReleaseFile(CFile* pFile, int bAbort)
{
    if (pFile == nullptr)
        return;
    if (bAbort)
        pFile->Abort();
    else
        pFile->Close();
    delete pFile;
}

// ---------------------------------------------------------------------------
// Saving and closing

CString CDocument::ProposedSaveName() const
{
    CString name = m_strTitle;
    const int cut = name.FindOneOf(":/\\");
    if (cut >= 0)
        name = name.Left(cut);
    CString extension;
    if (m_pDocTemplate != nullptr && m_pDocTemplate->GetDocString(extension, CDocTemplate::filterExt) &&
        !extension.IsEmpty()) {
        const int semicolon = extension.Find(';');
        name += semicolon >= 0 ? extension.Left(semicolon) : extension;
    }
    return name;
}

int CDocument::DoSave(const char* lpszPathName, int bReplace)
{
    CString newName = lpszPathName;
    const bool prompted = newName.IsEmpty();
    if (prompted) {
        newName = m_strPathName;
        // A file that cannot be written again is offered under its bare name.
        if (m_bPromptWithBareName) {
            const int slash = newName.ReverseFind('/');
            if (slash >= 0)
                newName = newName.Mid(slash + 1);
        }
        if (bReplace && newName.IsEmpty())
            newName = ProposedSaveName();
        CWinApp* app = AfxGetApp();
        if (app == nullptr ||
            !app->DoPromptFileName(newName, bReplace ? kIdsSaveFileAs : kIdsSaveFileCopy, 0x804, 0, m_pDocTemplate))
            return 0;
    }

    // Only a file this very save brings into being may be removed when it
    // fails; a file the user chose to overwrite keeps its content.  The
    // name's bytes decide, whatever their encoding.
    const bool existedBefore = FileNameExists(newName);
    BeginWaitCursor();
    int result = 0;
    if (OnSaveDocument(newName)) {
        result = 1;
        if (bReplace) {
            try {
                SetPathName(newName, 1);
            } catch (CException* e) {
                // Written, but the document cannot carry the name.
                ReportSaveLoadException(newName, e, 1, kIdsFailedToSaveDoc);
                e->Delete();
                result = 0;
            }
        }
    } else if (prompted && !existedBefore) {
        try {
            CFile::Remove(newName);
        } catch (CException* e) {
            e->Delete();
        }
    }
    EndWaitCursor();
    return result;
}

int CDocument::DoFileSave()
{
    const unsigned int attributes = GetFileAttributesA(m_strPathName);
    if (attributes & kFileReadOnly) {
        // A missing or read-only file goes through Save As.  The document
        // keeps its full path: a cancelled prompt must leave it as it was.
        const QScopedValueRollback<bool> bareName(m_bPromptWithBareName, true);
        return DoSave(nullptr, 1) ? 1 : 0;
    }
    return DoSave(m_strPathName, 1) ? 1 : 0;
}

int CDocument::SaveModified()
{
    if (!GetModifiedState())
        return 1;
    CString name;
    if (!m_strPathName.IsEmpty())
        name = FileTitle(m_strPathName, 260);
    else if (!m_strTitle.IsEmpty())
        name = m_strTitle;
    else
        name.LoadStringA(kIdsUntitled);
    CString prompt;
    AfxFormatString1(prompt, kIdsAskToSave, name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, kIdsAskToSave)) {
    case IDCANCEL:
        return 0;
    case IDYES:
        return DoFileSave();
    default:
        return 1;
    }
}

void CDocument::OnFileClose()
{
    if (SaveModified())
        OnCloseDocument();
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    DoSave(nullptr, 1);
}

void CDocument::RegisterActions()
{
    RegisterActions(QNQtActionManager::Get());
}

void CDocument::RegisterActions(QNQtActionManager& registry)
{
    registry.RegisterAction<CDocument>(57602, &CDocument::OnFileClose);
    registry.RegisterAction<CDocument>(57603, &CDocument::OnFileSave);
    registry.RegisterAction<CDocument>(57604, &CDocument::OnFileSaveAs);
}

} // namespace qn
