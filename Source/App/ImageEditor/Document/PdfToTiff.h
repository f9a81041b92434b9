// PDF files into TIFF files the image editor opens: every page rendered in
// grey at 300 dots per inch, then rewritten with PackBits compression.
// The rendering goes to a file made exclusively beside the target (removed
// on every road); the target is replaced only by a complete file.
#pragma once

#include <QtCore/QString>

namespace qn {

// The question asked when the target exists: convert again (0, preset) or
// keep the file (1).  Through the modal seam an answerer receives a Dialog
// request named "CPdfToTiffFileExistDlg" whose detail is the path, and
// answers an int result or a list {result, choice}.
//
// PDF to TIFF (App/ImageEditor/Document/PdfToTiff.h: rendered beside the target into a file made
// exclusively, rewritten with PackBits, the target replaced only when complete, on the progress
// interface's worker behind its dialog, whose Cancel leaves no file; a file of more than 128 pages or
// whose grey pages pass 1 GB is refused before anything is rendered, and a failure's message gives its
// reason; qn::CPdfToTiffFileExistDlg; the window of the two paths qn::CPDFtoTIFFDlg lives with the
// application's dialogs, Dialogs/Recognition/PDFtoTIFFDlg.h)
class CPdfToTiffFileExistDlg
{
public:
    static constexpr int kConvertAgain = 0;
    static constexpr int kUseFile = 1;

    explicit CPdfToTiffFileExistDlg(const QString& path) : m_path(path) {}
    int DoModal();
    int m_choice = kConvertAgain;

private:
    QString m_path;
};

// Converts the PDF file; a target that exists is kept or converted again as
// the user chooses.  A file of more pages than an image document holds, or whose grey
// pages would not fit one image set in memory, is refused before anything
// is rendered.  On failure the user is told why (string 63044 with the
// reason) and the target is as it was.  True when the target holds the pages.
bool PDFtoTiff(const QString& pdfPath, const QString& tiffPath);

// Rewrites every page of the TIFF file into the target with PackBits
// compression; true only when every page was read and the target written.
bool CompressTiffFile(const QString& source, const QString& target);

// True when the file can be opened for reading.
bool CheckForFileExisting(const QString& path);
// PDF files are always read here (through Poppler).
inline bool HavePDFSupport() { return true; }

} // namespace qn
