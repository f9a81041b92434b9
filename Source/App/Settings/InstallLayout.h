// Where the installed program keeps its data files (sample scans, the
// recognizer's models): the folder "Resources" beside the executable's
// "bin" folder.  The build tree is laid out the same way.
#pragma once

#include "Mac/MacMFC/Core/String.h"

class QString;

namespace qn {

// The data folder, or the entry sub below it ("Samples", "vireo"); no
// trailing "/".
CString GetInstalledDataDir(const char* sub = nullptr);
// The folder the user manuals go in: "Manuals" in the data folder; no
// trailing "/".
CString GetManualDirectory();
// Looks in folder instead from now on (tests); an empty text goes back to
// the folder beside the executable.
void RedirectInstalledData(const QString& folder);

} // namespace qn
