// What becomes of the pages a scan handed over (an array of image handles
// and their count): one TIFF file of them all, or nothing.  A function that
// consumes the pages frees each, clears its entry and leaves the count 0.
#pragma once
// Pages arrive in memory in order (no file, no outside program). Saving scanned pages
// (App/ImageEditor/Scanning/ScannedPages.h) writes them all into one TIFF file beside the target,
// which replaces it when complete.

#include "Mac/MacMFC/Core/String.h"

namespace qn {

struct IMGSTRUCT;

// The chosen name with the extension ".tif" in place of its own (a name
// without one gets it added); a picture kind's extension that the save
// dialog followed with ".tif" goes too.
CString TiffNameFor(const CString& chosen);

// Writes every page into one TIFF file at `path` with the save code (the
// image library's: 40 uncompressed, 262184 CCITT G4), pages that are not
// bitonal made so at their optimal threshold when `bitonal` is set.  The
// file is written beside the path and replaces it only when complete; on
// success the pages are freed, on failure (false) they stay as they were
// and the file at the path too.
bool SaveScannedPages(IMGSTRUCT** pages[], int& count, const CString& path, unsigned code, bool bitonal);

// Frees the pages from the last to the first.
void DeleteScannedPages(IMGSTRUCT** pages[], int& count);

} // namespace qn
