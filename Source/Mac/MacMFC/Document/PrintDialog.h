// The print dialog of printing (RunPrintDialog): asked through the modal seam
// first, shown as Qt's print dialog otherwise.
//
// The request (kind PrintDialog) carries in its detail a map with
// "minPage", "maxPage", "fromPage", "toPage" and "copies".  The answer is a
// map with "accepted" (bool) and, optionally, the chosen "fromPage",
// "toPage" (0 for the range's ends), "copies" and "outputFileName" (the
// file the printer writes to, as the dialog's print-to-file choice sets
// it); a plain number answers
// with the dialog's end code (1 OK, 2 Cancel).
#pragma once

#include "Mac/MacMFC/Controls/CommonDialog.h"

#include <QtCore/QVariant>

class QPrinter;

namespace qn {

class CPrintInfo;

// The most copies a job makes.
constexpr int kMaxPrintCopies = 999;

// An answer for the modal seam: accepted or cancelled, with a page range
// and a number of copies.
QVariant MakePrintDialogAnswer(bool accepted, unsigned int fromPage = 0, unsigned int toPage = 0, int copies = 1,
                               const QString& outputFileName = QString());

// Offers the info's page range from its minimum to its maximum page; on
// acceptance the chosen range and copies are stored in the info and on its
// printer.  1 when accepted, else 0.
int RunPrintDialog(CPrintInfo& info);

// The framework's print dialog object.  It keeps the Win32 shape for the
// print-setup command, which makes one and destroys it without running it;
// printing asks for its pages through RunPrintDialog, not through this
// object, so DoModal shows nothing.
class CPrintDialog : public CCommonDialog
{
    Q_OBJECT
    DECLARE_DYNAMIC(CPrintDialog)
public:
    static constexpr unsigned int kPrintHelpId = 0x7008;
    static constexpr unsigned int kPrintSetupHelpId = 0x7009;
    // Print-record flags.
    static constexpr unsigned int kReturnDC = 0x100;
    static constexpr unsigned int kReturnIC = 0x200;
    static constexpr unsigned int kPrintSetup = 0x40;
    static constexpr unsigned int kEnableHooks = 0x3000;

    // The record's flags are the given ones with the hooks, and with print
    // setup or a returned device context; never an information context.
    CPrintDialog(int bPrintSetupOnly, unsigned int dwFlags = 0, CWnd* pParentWnd = nullptr);
    ~CPrintDialog() override;
    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;

    // Shows nothing: 0.
    int DoModal() override;
    int GetDefaults() { return 0; }
    int GetCopies() const { return 0; }

    int m_bPrintSetupOnly;
    unsigned int m_dwFlags;

    DECLARE_MESSAGE_MAP()
};

} // namespace qn
