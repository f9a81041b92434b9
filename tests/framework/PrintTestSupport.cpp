#include "PrintTestSupport.h"

#include "Mac/MacMFC/Document/PrintInfo.h"
#include "Mac/MacMFC/GDI/DC.h"

#include <QtGui/QFont>
#include <QtGui/QPainter>

#include <poppler-qt5.h>

#include <memory>

namespace qn::test {

int PageNumberView::OnPreparePrinting(CPrintInfo* pInfo)
{
    if (declines)
        return 0;
    pInfo->SetMinPage(minPage);
    if (maxPage != 0)
        pInfo->SetMaxPage(maxPage);
    if (openEndedLimit != 0)
        pInfo->m_nOpenEndedPageLimit = openEndedLimit;
    return DoPreparePrinting(pInfo);
}

void PageNumberView::OnBeginPrinting(CDC*, CPrintInfo*)
{
    ++beginCalls;
}

void PageNumberView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CView::OnPrepareDC(pDC, pInfo);
    if (alwaysContinues && pInfo != nullptr)
        pInfo->m_bContinuePrinting = 1;
}

void PageNumberView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    printedPages.push_back(pInfo->m_nCurPage);
    drawRects.push_back(pInfo->m_rectDraw);
    printingContexts.push_back(pDC->IsPrinting());
    previewFlags.push_back(pInfo->m_bPreview);
    if (!drawsText)
        return;
    QPainter* painter = pDC->GetPainter();
    painter->setPen(Qt::black);
    painter->setFont(QFont("DejaVu Sans", 40));
    painter->drawText(QRect(40, 40, 400, 200), Qt::AlignLeft | Qt::AlignTop,
                      QStringLiteral("Page %1").arg(pInfo->m_nCurPage));
}

void PageNumberView::OnEndPrinting(CDC*, CPrintInfo*)
{
    ++endCalls;
}

CString PageNumberView::Mac_CreatePrintToPDFFilePath()
{
    return CString(pdfPath.toUtf8().constData());
}

QStringList PdfPageTexts(const QString& path)
{
    std::unique_ptr<Poppler::Document> document(Poppler::Document::load(path));
    if (!document || document->isLocked())
        return {};
    QStringList texts;
    for (int i = 0; i < document->numPages(); ++i) {
        std::unique_ptr<Poppler::Page> page(document->page(i));
        texts << (page ? page->text(QRectF()).trimmed() : QString());
    }
    return texts;
}

} // namespace qn::test
