// The print dialog: asked through the modal seam first, shown as Qt's print
// dialog otherwise.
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

#include <memory>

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

// The framework's print dialog object, made and destroyed without being
// shown unless DoModal is called.
class CPrintDialog : public CCommonDialog
{
    Q_OBJECT
public:
    CPrintDialog(int bPrintSetupOnly, unsigned int dwFlags = 0, CWnd* pParentWnd = nullptr);
    ~CPrintDialog() override;
    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;

    // 1 (OK) or 2 (Cancel).
    int DoModal() override;
    CPrintInfo& GetPrintInfo() { return *m_pInfo; }

    int m_bPrintSetupOnly;
    unsigned int m_dwFlags;

private:
    std::unique_ptr<CPrintInfo> m_pInfo;
};

} // namespace qn
