// The document manager: the application's document templates and the entry
// points that open, save and close documents through them.
#pragma once

#include "Mac/MacMFC/Core/Object.h"
#include "Mac/MacMFC/Core/Position.h"

#include <vector>

namespace qn {

class CDocTemplate;
class CDocument;

class CDocManager : public CObject
{
    DECLARE_DYNAMIC(CDocManager)
public:
    CDocManager() = default;
    ~CDocManager() override = default;

    // A null template is accepted and ignored.
    virtual void AddDocTemplate(CDocTemplate* pTemplate);
    virtual POSITION GetFirstDocTemplatePosition() const;
    virtual CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual CDocument* OpenDocumentFile(const char* lpszFileName);
    virtual int SaveAllModified();
    virtual void CloseAllDocuments(int bEndSession);
    virtual int GetOpenDocumentCount();

    // A manager created before the application, adopted by InitApplication.
    static CDocManager* pStaticDocManager;
    // Templates registered before the manager existed.
    static std::vector<CDocTemplate*>* pStaticList;
    static bool bStaticInit;

private:
    std::vector<CDocTemplate*> m_templateList;
};

} // namespace qn
