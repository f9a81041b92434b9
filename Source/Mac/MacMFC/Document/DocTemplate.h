// Document templates: one kind of document bound to the frame and view that
// show it, with the template's descriptive strings.
#pragma once

#include "Mac/MacMFC/Core/CmdTarget.h"
#include "Mac/MacMFC/Core/PtrList.h"
#include "Mac/MacMFC/Core/String.h"

namespace qn {

class CDocument;
class CFrameWnd;
class CWnd;
struct CRuntimeClass;

// A document template (CMultiDocTemplate) makes a document, a frame and the frame's view from their
// run-time classes, opens a file into the document or names it "Score1", "Score2", ... (numbers are
// never reused), and adds the frame's sub-window to the main window's multiple-document area
// (QNQtMdiArea), which arranges it by the user's stored choice. Documents are read through archives
// and written through CMirrorFile, which replaces an existing file only through a twin beside it (a
// CFileBeside, see File names; never in place, whatever the free space or the name's encoding), so a
// failed save leaves the old file as it was; the Save As prompt and the save question go through the
// modal seam. A file is the same document only when its canonical path is the same, letter case
// included.
class CDocTemplate : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocTemplate)
public:
    // The fields of the document strings, separated by newlines.
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

    // MatchDocType results.
    enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative,
                      yesAlreadyOpen };

    ~CDocTemplate() override;

    virtual void LoadTemplate();
    void SetServerInfo(unsigned int nIDOleEmbedding, unsigned int nIDOleInPlaceServer = 0,
                       CRuntimeClass* pOleFrameClass = nullptr, CRuntimeClass* pOleViewClass = nullptr);
    void SetContainerInfo(unsigned int nIDOleInPlaceContainer);

    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    virtual int GetDocString(CString& rString, DocStringIndex index) const;
    // yesAlreadyOpen (with the document) when a document of this template
    // has the very same file; yesAttemptNative when the extension is the
    // template's; else yesAttemptForeign.
    virtual Confidence MatchDocType(const char* lpszPathName, CDocument*& rpDocMatch);
    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    CFrameWnd* CreateOleFrame(CWnd* pParentWnd, CDocument* pDoc, int bCreateView);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, int bMakeVisible = 1);
    virtual int SaveAllModified();
    virtual void CloseAllDocuments(int bEndSession);
    virtual CDocument* OpenDocumentFile(const char* lpszPathName, int bMakeVisible = 1) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;
    virtual int OnIdle();
    int OnCmdMsg(unsigned int nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    unsigned int GetResourceID() const { return m_nIDResource; }
    int IsAutoDelete() const { return m_bAutoDelete; }
    int m_bAutoDelete = 1;
    CCmdTarget* m_pAttachedFactory = nullptr;

protected:
    CDocTemplate(unsigned int nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                 CRuntimeClass* pViewClass);

    unsigned int m_nIDResource;
    unsigned int m_nIDServerResource = 0;
    unsigned int m_nIDEmbeddingResource = 0;
    unsigned int m_nIDContainerResource = 0;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    CRuntimeClass* m_pOleFrameClass = nullptr;
    CRuntimeClass* m_pOleViewClass = nullptr;
    CString m_strDocStrings;

    // Shows the failure to create a document or its frame.
    static void ReportCreateFailure();
    // Creates the frame and the document's content; on failure nothing of
    // the attempt is left behind.  Shared by the templates' OpenDocumentFile.
    CDocument* OpenInNewFrame(const char* lpszPathName, int bMakeVisible, CFrameWnd*& rpFrame);
    // A new document with its frame; on failure it is reported and nothing
    // is left.
    CDocument* CreateDocumentAndFrame(CFrameWnd*& rpFrame);
    // Destroys the frame, and the document with it.
    static void AbandonDocument(CDocument* pDoc, CFrameWnd* pFrame);
    // The document of this template with the very same file, or null.
    CDocument* FindDocumentWithPath(const char* lpszPathName) const;
};

class CMultiDocTemplate : public CDocTemplate
{
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(unsigned int nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                      CRuntimeClass* pViewClass);
    ~CMultiDocTemplate() override;

    void LoadTemplate() override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    CDocument* OpenDocumentFile(const char* lpszPathName, int bMakeVisible = 1) override;
    void SetDefaultTitle(CDocument* pDocument) override;

    unsigned int GetUntitledCount() const { return m_nUntitledCount; }

protected:
    CPtrList m_docList{10};
    unsigned int m_nUntitledCount = 0;
};

// True when the two paths name the same file: their canonical forms (or,
// for a file that does not exist, their absolute clean forms) are equal,
// letter case included.
bool IsSameDocumentPath(const char* lpszPath1, const char* lpszPath2);

} // namespace qn
