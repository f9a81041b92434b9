// The base of every document: title, file path, template, views and the
// modified flag, with the life cycle of opening, saving and closing.
#pragma once

#include "Mac/MacMFC/Core/CmdTarget.h"
#include "Mac/MacMFC/Core/PtrList.h"
#include "Mac/MacMFC/Core/String.h"

#include <memory>

namespace qn {

class CDocTemplate;
class CException;
class CFile;
class CFileException;
class CFrameWnd;
class CView;
class QNQtActionManager;

class CDocument : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocument)
public:
    // Commands of the document are routed to the active document.
    static constexpr int kActionTargetKind = 1;

    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const char* lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    // Throws a CFileException (bad path) for a path that is too long or
    // cannot be made full.
    virtual void SetPathName(const char* lpszPathName, int bAddToMRU = 1);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    virtual int GetModifiedState() const { return m_bModified; }
    virtual void SetModifiedState(int bModified) { m_bModified = bModified; }
    int IsModified() const { return GetModifiedState(); }
    void SetModifiedFlag(int bModified = 1) { SetModifiedState(bModified); }

    // Views.
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    virtual POSITION GetFirstViewPosition() const;
    virtual CView* GetNextView(POSITION& rPosition) const;
    int GetViewCount() const { return m_viewList.GetCount(); }
    // Forgets every view without notifications.
    void DisconnectViews();
    // OnUpdate of every view but the sender, in attach order.
    void UpdateAllViews(CView* pSender, long long lHint = 0, CObject* pHint = nullptr);
    void SendInitialUpdate();
    virtual void OnChangedViewList();
    // Numbers the frames showing this document (":1", ":2" in their titles).
    virtual void UpdateFrameCounts();

    // Life cycle.
    virtual void DeleteContents() {}
    virtual int OnNewDocument();
    virtual int OnOpenDocument(const char* lpszPathName);
    // The base saves nothing: 0.
    virtual int OnSaveDocument(const char* lpszPathName);
    virtual void OnCloseDocument();
    virtual void ReportSaveLoadException(const char* lpszPathName, CException* e, int bSaving, unsigned int nIDPDefault);
    // A CMirrorFile opened on the path, so that a save replaces the file
    // only when it completes; null when it cannot be opened.
    virtual CFile* GetFile(const char* lpszFileName, unsigned int nOpenFlags, CFileException* pError);
    virtual void ReleaseFile(CFile* pFile, int bAbort);

    // Closing.
    virtual int CanCloseFrame(CFrameWnd* pFrame);
    // Asks whether to save changes; 0 when the document must stay open.
    virtual int SaveModified();
    virtual void PreCloseFrame(CFrameWnd*) {}

    // Saving.
    virtual int DoSave(const char* lpszPathName, int bReplace = 1);
    virtual int DoFileSave();

    virtual void* GetDefaultMenu() { return nullptr; }
    virtual void* GetDefaultAccelerator() { return nullptr; }
    virtual void OnIdle() {}
    virtual void OnFinalRelease();

    // Commands.
    virtual void OnFileClose();
    virtual void OnFileSave();
    virtual void OnFileSaveAs();
    int OnCmdMsg(unsigned int nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Registers close, save and save as for the active document.
    static void RegisterActions();
    static void RegisterActions(QNQtActionManager& registry);

    int m_bAutoDelete = 1;
    int m_bEmbedded = 0;

    // Expires when the document is destroyed: code that shows a modal box
    // (whose event loop may close the window and the document with it)
    // keeps one and touches the document afterwards only while it lives.
    std::weak_ptr<const void> GetLifeToken() const { return m_life; }

    // Untitled documents.
    // Forgets the path: the document no longer names a file.
    void ClearPathName() { m_strPathName.Empty(); }

protected:
    CDocument() = default;

private:
    friend class CDocTemplate;

    // The name the save question and the Save As prompt start from.
    CString ProposedSaveName() const;

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    CPtrList m_viewList{10};
    int m_bModified = 0;
    // Set while Save goes through the prompt for a file it cannot write: the
    // prompt then starts from the file's bare name.
    bool m_bPromptWithBareName = false;
    std::shared_ptr<const void> m_life = std::make_shared<char>(0);
};

} // namespace qn
