#include "Mac/MacMFC/Document/PrintDialog.h"

#include "Mac/MacMFC/Document/PrintInfo.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <QtCore/QVariantMap>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>

#include <algorithm>

namespace qn {

namespace {

constexpr int kIdOk = 1;

int ClampedCopies(int copies)
{
    return std::clamp(copies, 1, kMaxPrintCopies);
}

QVariantMap RequestDetail(const CPrintInfo& info)
{
    QVariantMap detail;
    detail.insert("minPage", info.GetMinPage());
    detail.insert("maxPage", info.GetMaxPage());
    detail.insert("fromPage", info.GetFromPage());
    detail.insert("toPage", info.GetToPage());
    detail.insert("copies", info.GetPrinter()->copyCount());
    return detail;
}

// Applies a seam answer; 1 when it accepts.
int ApplyAnswer(const QVariant& answer, CPrintInfo& info)
{
    if (answer.type() != QVariant::Map)
        return answer.toInt() == kIdOk ? 1 : 0;
    const QVariantMap map = answer.toMap();
    if (!map.value("accepted").toBool())
        return 0;
    info.SetFromPage(map.value("fromPage", info.GetFromPage()).toUInt());
    info.SetToPage(map.value("toPage", info.GetToPage()).toUInt());
    QPrinter& printer = *info.GetPrinter();
    printer.setCopyCount(ClampedCopies(map.value("copies", 1).toInt()));
    const QString outputFileName = map.value("outputFileName").toString();
    if (!outputFileName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputFileName);
    }
    return 1;
}

int ShowQtDialog(CPrintInfo& info)
{
    QPrintDialog* dialog = info.GetPrintDialog();
    const int minPage = static_cast<int>(info.GetMinPage());
    const int maxPage = static_cast<int>(std::max(info.GetMinPage(), info.GetMaxPage()));
    dialog->setMinMax(minPage, maxPage);
    dialog->setFromTo(minPage, maxPage);
    if (dialog->exec() != QDialog::Accepted)
        return 0;
    const bool range = dialog->printRange() == QAbstractPrintDialog::PageRange;
    info.SetFromPage(range ? static_cast<unsigned int>(dialog->fromPage()) : 0);
    info.SetToPage(range ? static_cast<unsigned int>(dialog->toPage()) : 0);
    info.GetPrinter()->setCopyCount(ClampedCopies(info.GetPrinter()->copyCount()));
    return 1;
}

} // namespace

QVariant MakePrintDialogAnswer(bool accepted, unsigned int fromPage, unsigned int toPage, int copies,
                               const QString& outputFileName)
{
    QVariantMap map;
    map.insert("accepted", accepted);
    map.insert("fromPage", fromPage);
    map.insert("toPage", toPage);
    map.insert("copies", copies);
    if (!outputFileName.isEmpty())
        map.insert("outputFileName", outputFileName);
    return map;
}

int RunPrintDialog(CPrintInfo& info)
{
    info.SetFromPage(info.GetMinPage());
    info.SetToPage(info.GetMaxPage());

    ModalRequest request;
    request.kind = ModalRequest::Kind::PrintDialog;
    request.detail = RequestDetail(info);
    QVariant answer;
    if (AnswerModal(request, &answer))
        return ApplyAnswer(answer, info);
    return ShowQtDialog(info);
}

IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

BEGIN_MESSAGE_MAP(CPrintDialog, CCommonDialog)
END_MESSAGE_MAP()

CPrintDialog::CPrintDialog(int bPrintSetupOnly, unsigned int dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_bPrintSetupOnly(bPrintSetupOnly),
      m_dwFlags(((dwFlags | kEnableHooks) | (bPrintSetupOnly ? kPrintSetup : kReturnDC)) & ~kReturnIC)
{
    SetHelpID(bPrintSetupOnly ? kPrintSetupHelpId : kPrintHelpId);
}

CPrintDialog::~CPrintDialog() = default;

int CPrintDialog::DoModal()
{
    return 0;
}

} // namespace qn
