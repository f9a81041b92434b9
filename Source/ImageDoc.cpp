#include "ImageDoc.h"

#include "MainFrm.h"
#include "Quillatone4App.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <string>

namespace qn {

IMPLEMENT_DYNCREATE(CImageDoc, CDocument)
IMPLEMENT_DYNCREATE(CImageFrame, CChildFrame)
IMPLEMENT_DYNCREATE(CImageView, CView)

int CImageDoc::OnOpenDocument(const char* lpszPathName)
{
    RecordStandInCall(std::string("CImageDoc::OnOpenDocument(") + (lpszPathName ? lpszPathName : "") + ")");
    return 1;
}

void CImageView::OnDraw(CDC*) {}

void CImageView::OnActivateView(int bActivate, CView* pActivateView, CView* pDeactiveView)
{
    // The document's file stands for its one page, so there is always a
    // current page to work on.
    if (bActivate != 0) {
        if (CQuillatone4App* app = CQuillatone4App::GetInstance())
            app->ViewActivated(CMainFrame::kViewKindImage, false);
    }
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

} // namespace qn
