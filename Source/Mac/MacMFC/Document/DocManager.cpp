#include "Mac/MacMFC/Document/DocManager.h"

namespace qn {

IMPLEMENT_DYNAMIC(CDocManager, CObject)

CDocManager* CDocManager::pStaticDocManager = nullptr;
std::vector<CDocTemplate*>* CDocManager::pStaticList = nullptr;
bool CDocManager::bStaticInit = true;

namespace {

// Positions are 1-based indices into the template list.
POSITION ToPosition(size_t index)
{
    return reinterpret_cast<POSITION>(index + 1);
}

size_t FromPosition(POSITION pos)
{
    return reinterpret_cast<size_t>(pos) - 1;
}

} // namespace

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate == nullptr) {
        if (pStaticList != nullptr) {
            m_templateList.insert(m_templateList.end(), pStaticList->begin(), pStaticList->end());
            pStaticList->clear();
        }
        bStaticInit = false;
        return;
    }
    m_templateList.push_back(pTemplate);
}

POSITION CDocManager::GetFirstDocTemplatePosition() const
{
    return m_templateList.empty() ? nullptr : ToPosition(0);
}

CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const
{
    const size_t index = FromPosition(pos);
    pos = index + 1 < m_templateList.size() ? ToPosition(index + 1) : nullptr;
    return m_templateList[index];
}

CDocument* CDocManager::OpenDocumentFile(const char*)
{
    return nullptr;
}

int CDocManager::SaveAllModified()
{
    return 1;
}

void CDocManager::CloseAllDocuments(int)
{
}

int CDocManager::GetOpenDocumentCount()
{
    return 0;
}

} // namespace qn
