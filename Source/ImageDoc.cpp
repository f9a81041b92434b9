#include "ImageDoc.h"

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

} // namespace qn
