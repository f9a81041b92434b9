// A view that prints its page number large on each page and records the
// printing hooks, and a reader for the PDF files it prints.
#pragma once

#include "Mac/MacMFC/Document/View.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace qn::test {

class PageNumberView : public CView
{
public:
    // 0 leaves the page count open.
    unsigned int maxPage = 0;
    unsigned int minPage = 1;
    // With a PDF path the view prints into it without a dialog.
    bool printsToPdf = false;
    QString pdfPath;
    // Keeps saying there are more pages, whatever the page count.
    bool alwaysContinues = false;
    // Prepares nothing: printing is declined.
    bool declines = false;
    bool drawsText = true;
    // Non-zero: the limit of pages of a job without a page count.
    unsigned int openEndedLimit = 0;

    std::vector<unsigned int> printedPages;
    std::vector<CRect> drawRects;
    std::vector<int> printingContexts;
    std::vector<int> previewFlags;
    int beginCalls = 0;
    int endCalls = 0;
    int setupCalls = 0;

    int OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void Mac_SetupPrintPage(CPrintInfo*) override { ++setupCalls; }
    int IsPrintingToPdf() override { return printsToPdf ? 1 : 0; }
    CString Mac_CreatePrintToPDFFilePath() override;
    void OnDraw(CDC*) override {}
};

// The text of each page of a PDF file, trimmed; empty when the file cannot
// be read.
QStringList PdfPageTexts(const QString& path);

} // namespace qn::test
