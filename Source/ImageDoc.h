// The image document, its frame and its view: a page image file shown in
// the image editor.  So far the least of them: a document that takes any
// path it is given, with a frame and a view that show nothing.
#pragma once

#include "Mac/MacMFC/Document/ChildFrame.h"
#include "Mac/MacMFC/Document/Document.h"
#include "Mac/MacMFC/Document/View.h"

namespace qn {

class CImageDoc : public CDocument
{
    DECLARE_DYNCREATE(CImageDoc)
public:
    // Records the call; the image is not read yet.
    int OnOpenDocument(const char* lpszPathName) override;
};

class CImageFrame : public CChildFrame
{
    DECLARE_DYNCREATE(CImageFrame)
};

class CImageView : public CView
{
    DECLARE_DYNCREATE(CImageView)
public:
    void OnDraw(CDC* pDC) override;
    // An activated image view gives the main window its image tool layout.
    void OnActivateView(int bActivate, CView* pActivateView, CView* pDeactiveView) override;
};

} // namespace qn
