#include "Dialogs/ImageInfoDlg.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <string>

namespace qn {

void CImageInfoDlg::ShowImageInfo(CString& path, int image)
{
    RecordStandInCall("CImageInfoDlg::ShowImageInfo(" + std::string(path.GetString()) + ", " + std::to_string(image) +
                      ")");
}

} // namespace qn
