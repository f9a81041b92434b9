// The drum-set dialog: which instrument each staff position of a
// percussion staff plays.  So far the least of it: no form; it records its
// run and is answered through the modal seam (caption "CDrumSetDlg", values
// "drumSet", the 125 bytes kit 1 first as a list, and "lines"); without an
// answer it ends IDCANCEL and changes nothing.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Score/Pagging/PropertyDialogValues.h"

namespace qn {

class CDrumSetDlg : public CDialog, public DrumSetValues
{
    DECLARE_DYNAMIC(CDrumSetDlg)
public:
    explicit CDrumSetDlg(CWnd* pParent = nullptr) : CDialog(pParent) {}
    int DoModal() override;
};

} // namespace qn
