#include "DocTestSupport.h"

#include "TestApp.h"

#include "Mac/MacMFC/Controls/QNQtMdiArea.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/IO/Archive.h"
#include "Mac/MacMFC/IO/File.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <QtWidgets/QMdiSubWindow>

namespace qn::test {

IMPLEMENT_DYNCREATE(TestDoc, CDocument)
IMPLEMENT_DYNCREATE(TestView, CScrollView)
IMPLEMENT_DYNCREATE(TestFrame, CFrameWnd)
IMPLEMENT_DYNCREATE(WidgetlessFrame, CFrameWnd)

bool TestDoc::failSaves = false;
int TestDoc::liveCount = 0;
int TestView::liveCount = 0;
int TestFrame::liveCount = 0;
bool TestFrame::withStatusBar = false;

TestDoc::TestDoc()
{
    ++liveCount;
}

TestDoc::~TestDoc()
{
    --liveCount;
}

void TestDoc::Serialize(CArchive& ar)
{
    ++serializeCalls;
    if (!ar.IsLoading())
        return;
    content.clear();
    char buffer[64];
    unsigned int got = 0;
    while ((got = ar.Read(buffer, sizeof buffer)) != 0)
        content.append(buffer, static_cast<int>(got));
    if (content.startsWith("broken"))
        throw new CArchiveException(CArchiveException::badSchema);
}

int TestDoc::OnSaveDocument(const char* lpszPathName)
{
    CFileException error;
    CFile* file = GetFile(lpszPathName, CFile::modeCreate | CFile::modeWrite, &error);
    if (file == nullptr) {
        ReportSaveLoadException(lpszPathName, &error, 1, 61700);
        return 0;
    }
    if (failSaves) {
        file->Write(content.constData(), static_cast<unsigned int>(content.size() / 2));
        ReleaseFile(file, 1);
        return 0;
    }
    try {
        file->Write(content.constData(), static_cast<unsigned int>(content.size()));
        ReleaseFile(file, 0);
    } catch (CException* e) {
        ReleaseFile(file, 1);
        e->Delete();
        return 0;
    }
    SetModifiedState(0);
    return 1;
}

void TestDoc::PreCloseFrame(CFrameWnd*)
{
    ++preCloseCalls;
}

TestView::TestView()
{
    ++liveCount;
}

TestView::~TestView()
{
    --liveCount;
}

void TestView::OnDraw(CDC* pDC)
{
    ++draws;
    lastOrigin = pDC->GetViewportOrg();
}

void TestView::OnUpdate(CView* pSender, long long lHint, CObject* pHint)
{
    ++updates;
    CScrollView::OnUpdate(pSender, lHint, pHint);
}

void TestView::OnActivateView(int bActivate, CView* pActivateView, CView* pDeactiveView)
{
    ++activations;
    CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void TestFrame::MakeStandalone(const char* title, unsigned int style)
{
    MacCreateSubWindow();
    m_strTitle = title;
    m_dwFrameStyle = style;
}

TestFrame::TestFrame()
{
    ++liveCount;
}

TestFrame::~TestFrame()
{
    --liveCount;
}

int TestFrame::LoadFrame(unsigned int nIDResource, unsigned int dwDefaultStyle, CWnd* pParentWnd,
                         CCreateContext* pContext)
{
    MacCreateSubWindow();
    if (withStatusBar)
        MacCreateStatusBar(10);
    return CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}

TestTemplate::TestTemplate(const char* strings, CRuntimeClass* frameClass)
    : CMultiDocTemplate(128, RUNTIME_CLASS(TestDoc), frameClass != nullptr ? frameClass : RUNTIME_CLASS(TestFrame),
                        RUNTIME_CLASS(TestView))
{
    m_strDocStrings = strings;
}

int TestTemplate::DocumentCount() const
{
    int count = 0;
    POSITION pos = GetFirstDocPosition();
    while (pos != nullptr) {
        GetNextDoc(pos);
        ++count;
    }
    return count;
}

TestTemplate* AppTemplate()
{
    static TestTemplate* registered = [] {
        auto* pTemplate = new TestTemplate("\nScore\nScore\nScore files (*.enf)\n.enf\nQuillatone.Score\nScore");
        App()->AddDocTemplate(pTemplate);
        return pTemplate;
    }();
    return registered;
}

ModalRecorder::ModalRecorder()
{
    m_answerer = std::make_unique<ScopedModalAnswerer>([this](const ModalRequest& request) -> QVariant {
        requests << request;
        if (request.kind == ModalRequest::Kind::FileDialog)
            return fileAnswers.isEmpty() ? QVariant(QString()) : QVariant(fileAnswers.takeFirst());
        if (request.kind == ModalRequest::Kind::MessageBox)
            return messageAnswers.isEmpty() ? IDCANCEL : messageAnswers.takeFirst();
        if (request.kind == ModalRequest::Kind::PrintDialog)
            return printAnswers.isEmpty() ? QVariant(IDCANCEL) : printAnswers.takeFirst();
        return QVariant();
    });
}

QStringList ModalRecorder::MessageTexts() const
{
    QStringList texts;
    for (const ModalRequest& request : requests) {
        if (request.kind == ModalRequest::Kind::MessageBox)
            texts << request.text;
    }
    return texts;
}

int FrameCount()
{
    int count = 0;
    for (CFrameWnd* frame = CFrameWnd::sm_pFirstFrameWnd; frame != nullptr; frame = frame->GetNextFrame())
        ++count;
    return count;
}

void CloseAll(CDocTemplate* pTemplate)
{
    POSITION pos = pTemplate->GetFirstDocPosition();
    while (pos != nullptr)
        pTemplate->GetNextDoc(pos)->SetModifiedState(0);
    pTemplate->CloseAllDocuments(0);
}

SizedMainFrame::SizedMainFrame(int width, int height)
{
    auto* window = new QWidget;
    window->resize(width, height);
    m_area = new QNQtMdiArea(window);
    m_area->setGeometry(0, 0, width, height);
    AttachFrameWidgets(window, window);
    window->show();
}

QMdiArea* SizedMainFrame::GetMDIArea() const
{
    return m_area;
}

} // namespace qn::test
