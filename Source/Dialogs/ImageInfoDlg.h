// The window that shows what an image file holds (size, resolution, pages).
// So far the least of it: it shows nothing and records its call.
#pragma once

#include "Mac/MacMFC/Core/String.h"

namespace qn {

class CImageInfoDlg
{
public:
    // Shows the information of an image of a file (image from 1); records
    // "CImageInfoDlg::ShowImageInfo(<path>, <image>)".
    static void ShowImageInfo(CString& path, int image);
};

} // namespace qn
