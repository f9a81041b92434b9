// The recognition dialog, in which the user chooses the pages to recognize.
// So far the least of it: it puts the image editor's file and the pages
// handed to it (SetStandInPages) into its input list, and its answer comes
// through the modal seam like every dialog's.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"

#include <vector>

namespace qn {

class CRecogList;

// The file the image editor hands to the next recognition; empty for none.
extern CString g_ImageEditorRecogFile;

class CRecognitionDlg : public CDialog
{
    Q_OBJECT
    DECLARE_DYNAMIC(CRecognitionDlg)
public:
    explicit CRecognitionDlg(CWnd* pParentWnd);

    // Fills the input list when it opens, then runs modally.
    int DoModal() override;

    // The list the dialog fills (not owned).
    CRecogList* m_pRecogList = nullptr;

    // What the least dialog offers as chosen: image files, one item each
    // for their first page.
    static void SetStandInPages(std::vector<CString> paths);
};

} // namespace qn
