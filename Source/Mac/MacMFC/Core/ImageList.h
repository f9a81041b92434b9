// Image-list wrapper.  No image list is ever created on this platform: the
// wrapper only carries a handle that stays null unless one is attached.
#pragma once

#include "Mac/MacMFC/Core/Object.h"

struct QN_ImageList;
using HIMAGELIST = QN_ImageList*;

namespace qn {

class CHandleMap;

class CImageList : public CObject
{
    DECLARE_DYNCREATE(CImageList)

public:
    CImageList() = default;
    // The handle is left alone.
    ~CImageList() override = default;

    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    operator HIMAGELIST() const noexcept { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const noexcept { return m_hImageList; }

    // Every form creates nothing and returns false.
    bool Create(int cx, int cy, unsigned int nFlags, int nInitial, int nGrow);
    bool Create(unsigned int nBitmapID, int cx, int nGrow, unsigned int crMask);
    bool Create(const char* lpszBitmapID, int cx, int nGrow, unsigned int crMask);
    bool Create(CImageList& imagelist1, int nImage1, CImageList& imagelist2, int nImage2, int dx, int dy);
    bool Create(CImageList* pImageList);
    bool DeleteImageList();

    // Takes a handle into a wrapper that holds none; false for a null handle
    // or when the wrapper already holds one.
    bool Attach(HIMAGELIST hImageList);
    // Returns the handle and forgets it.
    HIMAGELIST Detach();

    // There is no map of image-list handles: no wrapper is ever found or made.
    static CImageList* FromHandle(HIMAGELIST hImageList);
    static CImageList* FromHandlePermanent(HIMAGELIST hImageList);

    HIMAGELIST m_hImageList = nullptr;
};

// The map of image-list handles; there is none (null).
CHandleMap* afxMapHIMAGELIST(bool bCreate = false);

} // namespace qn
