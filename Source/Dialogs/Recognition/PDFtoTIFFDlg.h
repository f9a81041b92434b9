// The window shown while a PDF file is turned into a TIFF file: the PDF's
// path and the path of the TIFF file it becomes, with "Please wait...".  It
// is modeless: the conversion creates it, shows it above its progress
// dialog and destroys it when it ends.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"

namespace qn {

class CPDFtoTIFFDlg : public CDialog
{
    DECLARE_DYNAMIC(CPDFtoTIFFDlg)
public:
    static constexpr unsigned int kTemplateId = 301;
    enum ControlId : int
    {
        kSourceId = 1185,
        kTargetId = 1186
    };

    explicit CPDFtoTIFFDlg(CWnd* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    // Nothing: the window ends with the conversion, not with Enter or Esc.
    void OnOK() override {}
    void OnCancel() override {}

    // Creates the window with the two paths, shows it and paints it at once.
    // False when it could not be made (the conversion goes on without it).
    bool ShowFor(const CString& source, const CString& target);

    CString m_strSource;
    CString m_strTarget;
};

} // namespace qn
