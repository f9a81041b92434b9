// Printing a view through a QPrinter into PDF files, read back with Poppler.
#include "../DocTestSupport.h"
#include "../PrintTestSupport.h"
#include "../TestApp.h"

#include "Mac/MacMFC/Document/PrintDialog.h"
#include "Mac/MacMFC/Document/PrintInfo.h"
#include "Mac/MacMFC/GDI/DC.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariantMap>
#include <QtPrintSupport/QPrinter>

#include <vector>

namespace qn::test {
namespace {

QStringList PageTexts(std::initializer_list<int> pages)
{
    QStringList texts;
    for (int page : pages)
        texts << QStringLiteral("Page %1").arg(page);
    return texts;
}

class PrintTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString PdfPath() const { return m_dir.path() + "/out.pdf"; }

    // The dialog answers OK with a range, printing into the test's file.
    void AcceptDialog(unsigned int from, unsigned int to, int copies = 1)
    {
        m_modal.printAnswers << MakePrintDialogAnswer(true, from, to, copies, PdfPath());
    }

    QList<ModalRequest> PrintRequests() const
    {
        QList<ModalRequest> found;
        for (const ModalRequest& request : m_modal.requests) {
            if (request.kind == ModalRequest::Kind::PrintDialog)
                found << request;
        }
        return found;
    }

    QTemporaryDir m_dir;
    ModalRecorder m_modal;
    PageNumberView m_view;
};

struct RangeCase
{
    const char* name;
    unsigned int minPage;
    unsigned int maxPage;
    unsigned int from;
    unsigned int to;
    std::vector<unsigned int> pages;
};

class PrintRangeTest : public PrintTest, public ::testing::WithParamInterface<RangeCase>
{
};

TEST_P(PrintRangeTest, PrintsTheChosenPagesInOrder)
{
    const RangeCase& c = GetParam();
    m_view.minPage = c.minPage;
    m_view.maxPage = c.maxPage;
    AcceptDialog(c.from, c.to);

    m_view.OnFilePrint();

    EXPECT_EQ(m_view.printedPages, c.pages);
    QStringList expected;
    for (unsigned int page : c.pages)
        expected << QStringLiteral("Page %1").arg(page);
    EXPECT_EQ(PdfPageTexts(PdfPath()), expected);
}

INSTANTIATE_TEST_SUITE_P(Ranges, PrintRangeTest,
                         ::testing::Values(RangeCase{"AllPages", 1, 3, 0, 0, {1, 2, 3}},
                                           RangeCase{"Backwards", 1, 3, 3, 1, {3, 2, 1}},
                                           RangeCase{"FromZeroStartsAtMinimum", 2, 4, 0, 3, {2, 3}},
                                           RangeCase{"ToBeyondMaximumIsLimited", 1, 3, 2, 9, {2, 3}},
                                           RangeCase{"FromBelowMinimumIsLimited", 3, 5, 1, 4, {3, 4}},
                                           RangeCase{"OnePage", 1, 3, 2, 2, {2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintTest, TheDialogOffersTheViewsRange)
{
    m_view.maxPage = 7;
    AcceptDialog(0, 0);
    m_view.OnFilePrint();

    const QList<ModalRequest> requests = PrintRequests();
    ASSERT_EQ(requests.size(), 1);
    const QVariantMap detail = requests.first().detail.toMap();
    EXPECT_EQ(detail.value("minPage").toUInt(), 1u);
    EXPECT_EQ(detail.value("maxPage").toUInt(), 7u);
    EXPECT_EQ(detail.value("fromPage").toUInt(), 1u);
    EXPECT_EQ(detail.value("toPage").toUInt(), 7u);
}

TEST_F(PrintTest, ACancelledDialogPrintsNothing)
{
    m_view.maxPage = 3;
    m_modal.printAnswers << MakePrintDialogAnswer(false, 1, 3, 1, PdfPath());
    m_view.OnFilePrint();

    EXPECT_EQ(PrintRequests().size(), 1);
    EXPECT_TRUE(m_view.printedPages.empty());
    EXPECT_EQ(m_view.beginCalls, 0);
    EXPECT_EQ(m_view.endCalls, 0);
    EXPECT_FALSE(QFile::exists(PdfPath()));
}

TEST_F(PrintTest, ThePlainCancelCodeCancelsToo)
{
    m_view.maxPage = 3;
    m_modal.printAnswers << 2;
    m_view.OnFilePrint();
    EXPECT_TRUE(m_view.printedPages.empty());
}

TEST_F(PrintTest, BeginsOnceEndsOnceAndKeepsTheFirstPagesRectangle)
{
    m_view.maxPage = 3;
    AcceptDialog(0, 0);
    m_view.OnFilePrint();

    EXPECT_EQ(m_view.beginCalls, 1);
    EXPECT_EQ(m_view.endCalls, 1);
    ASSERT_EQ(m_view.drawRects.size(), 3u);
    EXPECT_FALSE(m_view.drawRects.front().IsRectEmpty());
    for (const CRect& rect : m_view.drawRects)
        EXPECT_EQ(rect, m_view.drawRects.front());
    EXPECT_EQ(m_view.printingContexts, (std::vector<int>{1, 1, 1}));
    // Once before the painter starts and once for each page.
    EXPECT_EQ(m_view.setupCalls, 4);
    // Three pages, no blank one before the first.
    EXPECT_EQ(PdfPageTexts(PdfPath()), PageTexts({1, 2, 3}));
}

TEST_F(PrintTest, CopiesRepeatTheRangeWhenThePrinterCannotCopy)
{
    m_view.maxPage = 2;
    AcceptDialog(0, 0, 2);
    m_view.OnFilePrint();

    EXPECT_EQ(PdfPageTexts(PdfPath()), PageTexts({1, 2, 1, 2}));
    EXPECT_EQ(m_view.beginCalls, 1);
    EXPECT_EQ(m_view.endCalls, 1);
}

TEST_F(PrintTest, AViewWithoutPageCountPrintsOnlyItsFirstPage)
{
    // The base OnPrepareDC says there is no second page.
    AcceptDialog(0, 0);
    m_view.OnFilePrint();

    EXPECT_EQ(m_view.printedPages, (std::vector<unsigned int>{1}));
    EXPECT_EQ(PdfPageTexts(PdfPath()), PageTexts({1}));
}

TEST_F(PrintTest, AnOpenEndedJobStopsAtTheLimit)
{
    EXPECT_LT(CPrintInfo().m_nOpenEndedPageLimit, CPrintInfo::kUncountedMaxPage - 1);
    m_view.alwaysContinues = true;
    m_view.openEndedLimit = 4;
    AcceptDialog(0, 0);
    m_view.OnFilePrint();

    EXPECT_EQ(m_view.printedPages, (std::vector<unsigned int>{1, 2, 3, 4}));
    EXPECT_EQ(PdfPageTexts(PdfPath()), PageTexts({1, 2, 3, 4}));
    EXPECT_EQ(m_view.endCalls, 1);
}

TEST_F(PrintTest, APdfViewPrintsIntoItsPathWithoutADialog)
{
    m_view.maxPage = 2;
    m_view.printsToPdf = true;
    m_view.pdfPath = PdfPath();
    m_view.OnFilePrint();

    EXPECT_TRUE(PrintRequests().isEmpty());
    EXPECT_EQ(PdfPageTexts(PdfPath()), PageTexts({1, 2}));
}

TEST_F(PrintTest, APdfViewWithoutPathPrintsNothing)
{
    m_view.maxPage = 2;
    m_view.printsToPdf = true;
    m_view.OnFilePrint();

    EXPECT_TRUE(m_modal.requests.isEmpty());
    EXPECT_TRUE(m_view.printedPages.empty());
    EXPECT_EQ(m_view.beginCalls, 0);
}

TEST_F(PrintTest, ADecliningViewPrintsNothing)
{
    m_view.declines = true;
    m_view.OnFilePrint();
    EXPECT_TRUE(m_modal.requests.isEmpty());
    EXPECT_TRUE(m_view.printedPages.empty());
}

TEST_F(PrintTest, AnOutputThatCannotStartIsReportedAndCallsNoHooks)
{
    m_view.maxPage = 2;
    m_view.printsToPdf = true;
    m_view.pdfPath = m_dir.path() + "/missing/folder/out.pdf";
    m_view.OnFilePrint();

    EXPECT_EQ(m_modal.MessageTexts(), QStringList{"Failed to start printing."});
    EXPECT_TRUE(m_view.printedPages.empty());
    EXPECT_EQ(m_view.beginCalls, 0);
    EXPECT_EQ(m_view.endCalls, 0);
}

TEST_F(PrintTest, PreviewFromTheViewShowsTheFailureMessage)
{
    m_view.OnFilePrintPreview();
    ASSERT_EQ(m_modal.requests.size(), 1);
    EXPECT_EQ(m_modal.requests.first().kind, ModalRequest::Kind::MessageBox);
    EXPECT_TRUE(m_modal.requests.first().text.isEmpty());
    EXPECT_EQ(m_view.DoPrintPreview(0, &m_view, nullptr, nullptr), 0);
    EXPECT_TRUE(m_view.printedPages.empty());
}

TEST_F(PrintTest, PrepareDCContinuesWhilePagesAreCountedOrOnTheFirstPage)
{
    struct Case
    {
        unsigned int maxPage;
        unsigned int page;
        int continues;
    } cases[] = {{CPrintInfo::kUncountedMaxPage, 1, 1}, {CPrintInfo::kUncountedMaxPage, 2, 0}, {5, 2, 1}, {5, 9, 1}};
    for (const Case& c : cases) {
        CPrintInfo info;
        info.SetMaxPage(c.maxPage);
        info.m_nCurPage = c.page;
        info.m_bContinuePrinting = 7;
        m_view.CView::OnPrepareDC(nullptr, &info);
        EXPECT_EQ(info.m_bContinuePrinting, c.continues) << c.maxPage << " " << c.page;
    }
}

TEST_F(PrintTest, ThePrintDialogObjectShowsNothingEvenWhenRun)
{
    {
        CPrintDialog setup(1, 0x14000C, nullptr);
        EXPECT_EQ(setup.GetHelpID(), 0x7009u);
        EXPECT_EQ(setup.m_dwFlags, (0x14000Cu | 0x3000u | 0x40u) & ~0x200u);
    }
    App()->OnFilePrintSetup();
    EXPECT_TRUE(m_modal.requests.isEmpty());

    CPrintDialog dialog(0, 0x200);
    EXPECT_EQ(dialog.GetHelpID(), 0x7008u);
    EXPECT_EQ(dialog.m_dwFlags, 0x3000u | 0x100u);
    m_modal.printAnswers << MakePrintDialogAnswer(true, 2, 3, 5);
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_TRUE(m_modal.requests.isEmpty());
    EXPECT_STREQ(dialog.GetRuntimeClass()->m_lpszClassName, "CPrintDialog");
    EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CCommonDialog)));
}

TEST_F(PrintTest, ThePrintingDialogTakesTheRangeAndCopiesOrCancels)
{
    CPrintInfo info;
    info.SetMaxPage(4);
    m_modal.printAnswers << MakePrintDialogAnswer(true, 2, 3, 5);
    EXPECT_EQ(RunPrintDialog(info), 1);
    EXPECT_EQ(info.GetFromPage(), 2u);
    EXPECT_EQ(info.GetToPage(), 3u);
    EXPECT_EQ(info.GetPrinter()->copyCount(), 5);
    EXPECT_EQ(RunPrintDialog(info), 0);   // the queue is empty: cancelled
}

TEST_F(PrintTest, TheApplicationMakesNoPrinterContext)
{
    CDC dc;
    EXPECT_EQ(App()->CreatePrinterDC(dc), 0);
    EXPECT_EQ(dc.GetSafeHdc(), nullptr);
}

} // namespace
} // namespace qn::test
