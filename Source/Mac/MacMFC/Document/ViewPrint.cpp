// Printing of a view: preparing the job, the page loop over a QPrinter and
// the preview command.
#include "Mac/MacMFC/Document/View.h"

#include "Mac/MacMFC/Document/PrintDialog.h"
#include "Mac/MacMFC/Document/PrintInfo.h"
#include "Mac/MacMFC/Document/PrintPageDC.h"
#include "Mac/MacMFC/Document/PreviewView.h"
#include "Mac/MacMFC/IO/FileNames.h"
#include "Mac/MacMFC/Threads/WinApp.h"

#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>

#include <algorithm>

namespace qn {

namespace {

constexpr unsigned int kIdpFailedToStartPrint = 61702;
constexpr unsigned int kIdpCommandFailure = 61705;
constexpr unsigned int kMbIconExclamation = 0x30;

// The pages of one pass: from the first page towards the end mark (which
// is not printed) by the step.
struct PageRun
{
    unsigned int first;
    unsigned int endMark;
    int step;
    bool openEnded;
};

unsigned int Limited(unsigned int page, unsigned int minPage, unsigned int maxPage)
{
    return std::min(std::max(page, minPage), maxPage);
}

PageRun ResolvePageRun(const CPrintInfo& info)
{
    const unsigned int minPage = info.GetMinPage();
    const unsigned int maxPage = info.GetMaxPage();
    const unsigned int to = Limited(info.GetToPage() != 0 ? info.GetToPage() : maxPage, minPage, maxPage);
    const unsigned int from = Limited(info.GetFromPage() != 0 ? info.GetFromPage() : minPage, minPage, maxPage);
    const int step = to < from ? -1 : 1;
    const bool openEnded = to == CPrintInfo::kUncountedMaxPage;
    const unsigned int endMark = openEnded ? to : to + static_cast<unsigned int>(step);
    return {from, endMark, step, openEnded};
}

// Copies the printer cannot make itself are printed one after the other.
int PassCount(const QPrinter& printer)
{
    if (printer.supportsMultipleCopies())
        return 1;
    return std::clamp(printer.copyCount(), 1, kMaxPrintCopies);
}

} // namespace

void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo)
{
    if (pInfo == nullptr)
        return;
    pInfo->m_bContinuePrinting = pInfo->HasPageCount() || pInfo->m_nCurPage == 1 ? 1 : 0;
}

int CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (pInfo == nullptr)
        return 0;
    if (pInfo->m_bPreview)
        return 1;
    if (!IsPrintingToPdf())
        return RunPrintDialog(*pInfo);
    const CString path = Mac_CreatePrintToPDFFilePath();
    if (path.IsEmpty())
        return 0;
    pInfo->GetPrinter()->setOutputFormat(QPrinter::PdfFormat);
    pInfo->GetPrinter()->setOutputFileName(FileNameToQString(path));
    return 1;
}

void CView::OnFilePrint()
{
    m_lastPrintOutcome = PrintOutcome::None;
    CPrintInfo info;
    if (!OnPreparePrinting(&info))
        return;
    const PageRun run = ResolvePageRun(info);
    QPrinter& printer = *info.GetPrinter();
    Mac_SetupPrintPage(&info);

    QPainter painter;
    if (!painter.begin(&printer)) {
        m_lastPrintOutcome = PrintOutcome::Failed;
        AfxMessageBox(kIdpFailedToStartPrint, kMbIconExclamation);
        return;
    }
    const int passes = PassCount(printer);
    bool firstPage = true;
    bool failed = false;
    for (int pass = 0; pass < passes && !failed; ++pass) {
        unsigned int printedInPass = 0;
        for (info.m_nCurPage = run.first; info.m_nCurPage != run.endMark;
             info.m_nCurPage += static_cast<unsigned int>(run.step)) {
            if (run.openEnded && printedInPass >= info.m_nOpenEndedPageLimit)
                break;
            Mac_SetupPrintPage(&info);
            if (firstPage)
                info.m_rectDraw = CRect(printer.pageLayout().paintRectPixels(printer.resolution()));
            CPrintPageDC dc(&painter);
            if (firstPage)
                OnBeginPrinting(&dc, &info);
            OnPrepareDC(&dc, &info);
            if (!info.m_bContinuePrinting)
                break;
            if (!firstPage && !printer.newPage()) {
                failed = true;
                break;
            }
            OnPrint(&dc, &info);
            firstPage = false;
            ++printedInPass;
        }
        if (printedInPass == 0)
            break;
    }
    const bool ended = painter.end();
    m_lastPrintOutcome = failed || !ended ? PrintOutcome::Failed : PrintOutcome::Printed;
    OnEndPrinting(nullptr, &info);
}

void CView::OnFilePrintPreview()
{
    CPrintPreviewState state;
    AfxMessageBox(kIdpCommandFailure, 0, 0xFFFFFFFF);
}

} // namespace qn
