#include "ImageEditor/PdfToTiff.h"

#include "ImageEditor/ImageDoc.h"

#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacOthers/System/MacPlatformGlue.h"

namespace qn {

namespace {

constexpr unsigned int kIdsPdfFailed = 63044;

} // namespace

bool PDFtoTiff(const QString& pdfPath, const QString& tiffPath, CProgressCtrlSink*)
{
    bool ok = false;
    {
        const CWaitStatusText wait;
        ok = ConvertPdf2TiffMac(pdfPath.toUtf8().toStdString(), tiffPath.toUtf8().toStdString());
    }
    if (!ok)
        AfxMessageBox(kIdsPdfFailed, MB_ICONEXCLAMATION);
    return ok;
}

} // namespace qn
