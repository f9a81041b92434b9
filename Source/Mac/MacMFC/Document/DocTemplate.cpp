#include "Mac/MacMFC/Document/DocTemplate.h"

#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/Document/CreateContext.h"
#include "Mac/MacMFC/Document/DocManager.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Threads/WinApp.h"

#include <QtCore/QDir>
#include <QtGui/QIcon>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

namespace qn {

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

namespace {

constexpr unsigned int kIdsUntitled = 61443;
constexpr unsigned int kIdsFailedToCreateDoc = 61700;
constexpr unsigned int kIdsFailedToOpenDoc = 61697;
constexpr unsigned int kFrameStyle = 0x00CF8000;
constexpr unsigned int kOleFrameStyle = 0x44000000;

// The application's logo among the sub-window images of the icon bundle.
QIcon SubWindowLogo()
{
    const QDir folder(QStringLiteral(":/icons/sub_window"));
    const QStringList images = folder.entryList({QStringLiteral("*.tif"), QStringLiteral("*.tiff")}, QDir::Files);
    return images.isEmpty() ? QIcon() : QIcon(folder.filePath(images.first()));
}

CFrameWnd* MainFrame()
{
    return dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
}

} // namespace

bool IsSameDocumentPath(const char* lpszPath1, const char* lpszPath2)
{
    if (lpszPath1 == nullptr || *lpszPath1 == '\0')
        return false;
    return AfxComparePath(lpszPath1, lpszPath2) != 0;
}

// ---------------------------------------------------------------------------
// CDocTemplate

CDocTemplate::CDocTemplate(unsigned int nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
    if (CDocManager::bStaticInit) {
        m_bAutoDelete = 0;
        if (CDocManager::pStaticList == nullptr)
            CDocManager::pStaticList = new CPtrList(10);
        if (CDocManager::pStaticDocManager == nullptr)
            CDocManager::pStaticDocManager = new CDocManager;
        CDocManager::pStaticList->AddTail(this);
        return;
    }
    m_bAutoDelete = 1;
    CDocTemplate::LoadTemplate();
}

CDocTemplate::~CDocTemplate()
{
    m_pAttachedFactory = nullptr;
    if (CDocManager::pStaticList != nullptr) {
        if (POSITION pos = CDocManager::pStaticList->Find(this))
            CDocManager::pStaticList->RemoveAt(pos);
    }
}

void CDocTemplate::LoadTemplate()
{
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings.LoadStringA(m_nIDResource);
}

void CDocTemplate::SetServerInfo(unsigned int nIDOleEmbedding, unsigned int nIDOleInPlaceServer,
                                 CRuntimeClass* pOleFrameClass, CRuntimeClass* pOleViewClass)
{
    m_nIDEmbeddingResource = nIDOleEmbedding;
    m_nIDServerResource = nIDOleInPlaceServer;
    m_pOleFrameClass = pOleFrameClass;
    m_pOleViewClass = pOleViewClass;
    if (!CDocManager::bStaticInit)
        LoadTemplate();
}

void CDocTemplate::SetContainerInfo(unsigned int nIDOleInPlaceContainer)
{
    m_nIDContainerResource = nIDOleInPlaceContainer;
    if (!CDocManager::bStaticInit)
        LoadTemplate();
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    pDoc->m_pDocTemplate = nullptr;
}

int CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    return AfxExtractSubString(rString, m_strDocStrings, static_cast<int>(index), '\n');
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(const char* lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = FindDocumentWithPath(lpszPathName);
    if (rpDocMatch != nullptr)
        return yesAlreadyOpen;
    CString extension;
    if (!GetDocString(extension, filterExt) || extension.IsEmpty())
        return yesAttemptForeign;
    return CString::CompareIgnoringCase(PathFindExtension(lpszPathName), extension) == 0 ? yesAttemptNative
                                                                                         : yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    if (m_pDocClass == nullptr)
        return nullptr;
    auto* doc = dynamic_cast<CDocument*>(m_pDocClass->CreateObject());
    if (doc == nullptr)
        return nullptr;
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewDocTemplate = this;
    context.m_pCurrentFrame = pOther;
    if (m_pFrameClass == nullptr)
        return nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
    if (frame == nullptr)
        return nullptr;
    if (!frame->LoadFrame(m_nIDResource, kFrameStyle, nullptr, &context)) {
        // A frame that never came up goes with what it made so far.
        frame->DestroyWindow();
        return nullptr;
    }
    return frame;
}

CFrameWnd* CDocTemplate::CreateOleFrame(CWnd* pParentWnd, CDocument* pDoc, int bCreateView)
{
    CCreateContext context;
    context.m_pNewViewClass = bCreateView ? m_pOleViewClass : nullptr;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewDocTemplate = this;
    if (m_pOleFrameClass == nullptr)
        return nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(m_pOleFrameClass->CreateObject());
    if (frame == nullptr)
        return nullptr;
    if (!frame->LoadFrame(m_nIDServerResource, kOleFrameStyle, pParentWnd, &context)) {
        frame->DestroyWindow();
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, int bMakeVisible)
{
    auto* subWindow = qobject_cast<QMdiSubWindow*>(pFrame->GetSafeHwnd());
    CFrameWnd* mainFrame = MainFrame();
    QMdiArea* area = mainFrame != nullptr ? mainFrame->GetMDIArea() : nullptr;
    if (subWindow != nullptr && area != nullptr) {
        area->addSubWindow(subWindow);
        if (area->viewMode() != QMdiArea::TabbedView) {
            subWindow->adjustSize();
        } else if (QWidget* inner = subWindow->widget()) {
            inner->setAttribute(Qt::WA_TranslucentBackground, false);
            inner->setAutoFillBackground(true);
        }
    }
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
    if (QWidget* widget = pFrame->GetSafeHwnd()) {
        const QIcon logo = SubWindowLogo();
        if (!logo.isNull())
            widget->setWindowIcon(logo);
    }
    if (area != nullptr)
        mainFrame->ArrangeMDIArea();
}

int CDocTemplate::SaveAllModified()
{
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr) {
        if (!GetNextDoc(pos)->SaveModified())
            return 0;
    }
    return 1;
}

void CDocTemplate::CloseAllDocuments(int)
{
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr)
        GetNextDoc(pos)->OnCloseDocument();
}

int CDocTemplate::OnIdle()
{
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr)
        GetNextDoc(pos)->OnIdle();
    return 0;
}

int CDocTemplate::OnCmdMsg(unsigned int nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (nCode == -4 && m_pAttachedFactory != nullptr)
        return m_pAttachedFactory->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocTemplate::ReportCreateFailure()
{
    AfxMessageBox(kIdsFailedToCreateDoc, 0, 0xFFFFFFFFu);
}

CDocument* CDocTemplate::CreateDocumentAndFrame(CFrameWnd*& rpFrame)
{
    rpFrame = nullptr;
    CDocument* doc = CreateNewDocument();
    if (doc == nullptr) {
        ReportCreateFailure();
        return nullptr;
    }
    const int autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = 0;
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (frame == nullptr) {
        ReportCreateFailure();
        delete doc;
        return nullptr;
    }
    rpFrame = frame;
    return doc;
}

void CDocTemplate::AbandonDocument(CDocument* pDoc, CFrameWnd* pFrame)
{
    // The document goes with its last view, or at once when it never had one.
    const bool hasViews = pDoc->GetViewCount() != 0 && pDoc->m_bAutoDelete;
    pFrame->DestroyWindow();
    if (!hasViews)
        delete pDoc;
}

CDocument* CDocTemplate::FindDocumentWithPath(const char* lpszPathName) const
{
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr) {
        CDocument* doc = GetNextDoc(pos);
        if (IsSameDocumentPath(doc->GetPathName(), lpszPathName))
            return doc;
    }
    return nullptr;
}

CDocument* CDocTemplate::OpenInNewFrame(const char* lpszPathName, int bMakeVisible, CFrameWnd*& rpFrame)
{
    rpFrame = nullptr;
    CFrameWnd* frame = nullptr;
    CDocument* doc = CreateDocumentAndFrame(frame);
    if (doc == nullptr)
        return nullptr;
    auto abandon = [&] { AbandonDocument(doc, frame); };

    if (lpszPathName != nullptr) {
        CWinApp* app = AfxGetApp();
        if (app != nullptr)
            app->DoWaitCursor(1);
        const std::weak_ptr<const void> life = doc->GetLifeToken();
        int opened = doc->OnOpenDocument(lpszPathName);
        // Closed under a message box of its open: the document and its
        // frame went with the window.
        if (life.expired()) {
            if (app != nullptr)
                app->DoWaitCursor(-1);
            return nullptr;
        }
        if (opened) {
            try {
                doc->SetPathName(lpszPathName, 1);
            } catch (CException* e) {
                doc->ReportSaveLoadException(lpszPathName, e, 0, kIdsFailedToOpenDoc);
                e->Delete();
                opened = 0;
            }
        }
        if (app != nullptr)
            app->DoWaitCursor(-1);
        if (!opened) {
            abandon();
            return nullptr;
        }
    } else {
        SetDefaultTitle(doc);
        if (!bMakeVisible)
            doc->m_bEmbedded = 1;
        if (!doc->OnNewDocument()) {
            abandon();
            return nullptr;
        }
    }
    rpFrame = frame;
    return doc;
}

// ---------------------------------------------------------------------------
// CMultiDocTemplate

CMultiDocTemplate::CMultiDocTemplate(unsigned int nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
    if (!CDocManager::bStaticInit)
        LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Documents that outlive the template forget it.
    while (!m_docList.IsEmpty())
        CDocTemplate::RemoveDocument(static_cast<CDocument*>(m_docList.RemoveHead()));
}

void CMultiDocTemplate::LoadTemplate()
{
    CDocTemplate::LoadTemplate();
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const
{
    return m_docList.GetHeadPosition();
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    if (rPos == nullptr)
        return nullptr;
    return static_cast<CDocument*>(m_docList.GetNext(rPos));
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    if (POSITION pos = m_docList.Find(pDoc))
        m_docList.RemoveAt(pos);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const char* lpszPathName, int bMakeVisible)
{
    CFrameWnd* frame = nullptr;
    CDocument* doc = OpenInNewFrame(lpszPathName, bMakeVisible, frame);
    if (doc == nullptr)
        return nullptr;
    if (lpszPathName == nullptr)
        ++m_nUntitledCount;
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString title;
    if (GetDocString(title, docName) && !title.IsEmpty()) {
        title += CString(QString::number(m_nUntitledCount + 1));
    } else {
        title.LoadStringA(kIdsUntitled);
    }
    pDocument->SetTitle(title);
}

} // namespace qn
