// The image-association dialog: the scanned page of every page of every
// part.  So far the least of it: no form; it records its run and is
// answered through the modal seam.
#pragma once

#include "Score/Structure/ImgList.h"
#include "Mac/MacMFC/Controls/Dialog.h"

namespace qn {

class CAssociateDlg : public CDialog
{
    DECLARE_DYNAMIC(CAssociateDlg)
public:
    explicit CAssociateDlg(CWnd* pParent = nullptr) : CDialog(pParent) {}

    // Filled by the caller before DoModal, read after OK.
    CImgList m_ImgList;
    int m_nParts = 0;

    // Records "CAssociateDlg::DoModal(<rows>, <parts>)".  Tests answer
    // through the modal seam (ModalRequest::Kind::Dialog, text
    // "CAssociateDlg", detail the rows as lists of path, image number,
    // state, part and page): the end code, or a QVariantList of the end code
    // and the rows the dialog ends with.  Without an answer nothing is
    // shown and the end is IDCANCEL.
    int DoModal() override;
};

} // namespace qn
