// PDF files into TIFF files the image editor opens: every page rendered in
// grey at 300 dots per inch, PackBits-compressed, written beside the target
// and put in its place only when complete.
#pragma once

#include <QtCore/QString>

namespace qn {

class CProgressCtrlSink;

// Converts the PDF file; on failure the user is told (string 63044) and no
// file is left.  True when the TIFF file holds every page.
bool PDFtoTiff(const QString& pdfPath, const QString& tiffPath, CProgressCtrlSink* progress);

} // namespace qn
