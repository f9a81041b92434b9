// The document manager: the application's document templates and the
// save-file prompt of the documents' Save As.
#pragma once

#include "Mac/MacMFC/Core/Object.h"
#include "Mac/MacMFC/Core/PtrList.h"
#include "Mac/MacMFC/Core/String.h"

namespace qn {

class CDocTemplate;
class CDocument;

class CDocManager : public CObject
{
    DECLARE_DYNAMIC(CDocManager)
public:
    CDocManager() = default;
    // Deletes the templates that are its own (auto-delete set).
    ~CDocManager() override;

    // With a template: loads its strings and appends it.  With null: adopts
    // the templates registered before the application started and ends that
    // registration for good.
    virtual void AddDocTemplate(CDocTemplate* pTemplate);
    virtual POSITION GetFirstDocTemplatePosition() const;
    virtual CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual void RegisterShellFileTypes(int) {}
    void UnregisterShellFileTypes() {}
    // The application chooses the template itself: null here.
    virtual CDocument* OpenDocumentFile(const char* lpszFileName);
    virtual int SaveAllModified();
    virtual void CloseAllDocuments(int bEndSession);
    virtual int GetOpenDocumentCount();
    int GetDocumentCount();
    // The save-file prompt; non-zero with the chosen path in fileName.  The
    // filters come from the template, or from every template when null.
    virtual int DoPromptFileName(CString& fileName, unsigned int nIDSTitle, unsigned int lFlags, int bOpenFileDialog,
                                 CDocTemplate* pTemplate);
    virtual int OnDDECommand(char*) { return 0; }
    virtual void OnFileNew() {}
    virtual void OnFileOpen();

    // The file-dialog filter text of the templates' names and patterns, as
    // the prompt shows it ("Name (*.ext);;Other (*.o)").
    QString BuildFilterText(CDocTemplate* pTemplate) const;

    // Templates constructed before the application started, and the manager
    // created with them.
    static int bStaticInit;
    static CPtrList* pStaticList;
    static CDocManager* pStaticDocManager;

private:
    CPtrList m_templateList{10};
};

} // namespace qn
