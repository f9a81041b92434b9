// What a template hands to a new frame and the frame to its view.
#pragma once

namespace qn {

class CDocTemplate;
class CDocument;
class CFrameWnd;
struct CRuntimeClass;
class CView;

struct CCreateContext
{
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

} // namespace qn
