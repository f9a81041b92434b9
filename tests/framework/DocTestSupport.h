// A small document, view, frame and template for the document tests, and a
// recorder that answers the modal seam.
#pragma once

#include "Mac/MacMFC/Document/DocTemplate.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/Document/FrameWnd.h"
#include "Mac/MacMFC/Document/MDIFrameWnd.h"
#include "Mac/MacMFC/Document/ScrollView.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <memory>

class QMdiArea;

namespace qn {
class QNQtMdiArea;
}

namespace qn::test {

// A document whose content is a text read and written through archives and
// mirror files.
class TestDoc : public CDocument
{
    DECLARE_DYNCREATE(TestDoc)
public:
    TestDoc();
    ~TestDoc() override;

    void Serialize(CArchive& ar) override;
    // Writes the content through a mirror file; with failSaves set, writes
    // part of it and then gives up.
    int OnSaveDocument(const char* lpszPathName) override;
    void PreCloseFrame(CFrameWnd* pFrame) override;
    void* GetDefaultAccelerator() override { return accelerator; }

    QByteArray content;
    void* accelerator = nullptr;
    int serializeCalls = 0;
    int preCloseCalls = 0;
    static bool failSaves;
    // Documents alive now.
    static int liveCount;
};

// A scroll view that counts its updates and paints.
class TestView : public CScrollView
{
    DECLARE_DYNCREATE(TestView)
public:
    TestView();
    ~TestView() override;
    void OnDraw(CDC* pDC) override;
    void OnUpdate(CView* pSender, long long lHint, CObject* pHint) override;
    void OnActivateView(int bActivate, CView* pActivateView, CView* pDeactiveView) override;

    int updates = 0;
    int activations = 0;
    int draws = 0;
    CPoint lastOrigin{0, 0};
    static int liveCount;
};

// A frame in a sub-window, as the multiple-document child frames make one.
class TestFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(TestFrame)
public:
    int LoadFrame(unsigned int nIDResource, unsigned int dwDefaultStyle, CWnd* pParentWnd,
                  CCreateContext* pContext) override;
    static int liveCount;
    // New frames make a status bar before they are created.
    static bool withStatusBar;
    TestFrame();
    ~TestFrame() override;

    // A frame of its own, with the given title and style, for title tests.
    void MakeStandalone(const char* title, unsigned int style);
};

// A frame class that never gets a widget, so its creation fails.
class WidgetlessFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(WidgetlessFrame)
};

// A template whose strings the test sets.
class TestTemplate : public CMultiDocTemplate
{
public:
    // Resource 128 is the application title, which frames use as their title.
    explicit TestTemplate(const char* strings, CRuntimeClass* frameClass = nullptr);
    void SetStrings(const char* strings) { m_strDocStrings = strings; }
    int DocumentCount() const;
};

// The template the application's manager keeps for these tests.
TestTemplate* AppTemplate();

// Answers message boxes, file and print dialogs from queues and records
// every request; an empty queue answers Cancel.
class ModalRecorder
{
public:
    ModalRecorder();
    QList<ModalRequest> requests;
    QList<int> messageAnswers;
    QStringList fileAnswers;
    QList<QVariant> printAnswers;
    QStringList MessageTexts() const;

private:
    std::unique_ptr<ScopedModalAnswerer> m_answerer;
};

// Number of frames alive (the frame chain).
int FrameCount();
// Closes every document of the template without questions.
void CloseAll(CDocTemplate* pTemplate);

// A main window of fixed size whose document area fills it.
class SizedMainFrame : public CMDIFrameWnd
{
public:
    SizedMainFrame(int width, int height);
    QMdiArea* GetMDIArea() const override;
    QNQtMdiArea* Area() const { return m_area; }

private:
    QNQtMdiArea* m_area;
};

} // namespace qn::test
