#include "Dialogs/SummaryAfterRecogDlg.h"

#include "Mac/MacMFC/Window/ModalSeam.h"

#include <QtCore/QVariant>

namespace qn {

IMPLEMENT_DYNAMIC(CSummaryAfterRecogDlg, CDialog)

CSummaryAfterRecogDlg::CSummaryAfterRecogDlg(CWnd* pParent) : CDialog(pParent) {}

int CSummaryAfterRecogDlg::DoModal()
{
    ModalRequest request;
    request.kind = ModalRequest::Kind::Dialog;
    request.text = QString::fromUtf8(GetRuntimeClass()->m_lpszClassName);
    QVariant answer;
    if (!AnswerModal(request, &answer))
        return CDialog::DoModal();
    if (answer.type() == QVariant::List && answer.toList().size() >= 2) {
        m_bDoNotShow = answer.toList().at(1).toBool();
        return answer.toList().at(0).toInt();
    }
    return answer.toInt();
}

} // namespace qn
