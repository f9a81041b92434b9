// The instrument templates dialog: edits a working copy of a score's voice
// table (m_voices, filled by the caller before DoModal); ends IDOK when the
// user accepts it.  So far the least of it: it has no form, so a run shows
// "Not implemented yet." on screen and ends IDCANCEL with the copy
// unchanged; tests answer it through the modal seam (caption
// "CInstrumentTemplatesDialog").
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Score/Settings/Voices.h"

namespace qn {

class CInstrumentTemplatesDialog : public CDialog
{
    DECLARE_DYNAMIC(CInstrumentTemplatesDialog)
public:
    explicit CInstrumentTemplatesDialog(CWnd* pParent = nullptr) : CDialog(pParent) {}

    CVoices m_voices;
};

} // namespace qn
