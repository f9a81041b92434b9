#include "Dialogs/ImageAssociation/AssociateDlg.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <string>

namespace qn {

IMPLEMENT_DYNAMIC(CAssociateDlg, CDialog)

int CAssociateDlg::DoModal()
{
    std::vector<CImgList::Row>& rows = m_ImgList.GetRows();
    RecordStandInCall("CAssociateDlg::DoModal(" + std::to_string(rows.size()) + ", " + std::to_string(m_nParts) + ")");
    QVariantList offered;
    for (const CImgList::Row& row : rows)
        offered << QVariant(QVariantList{QString::fromUtf8(row.path), row.pageNumber, row.state, row.partNumber,
                                         row.pageIndex});
    ModalRequest request;
    request.kind = ModalRequest::Kind::Dialog;
    request.text = QStringLiteral("CAssociateDlg");
    request.detail = offered;
    QVariant answer;
    if (!AnswerModal(request, &answer))
        return IDCANCEL;
    if (answer.type() != QVariant::List)
        return answer.toInt();
    const QVariantList parts = answer.toList();
    if (parts.size() >= 2) {
        std::vector<CImgList::Row> chosen;
        for (const QVariant& item : parts.at(1).toList()) {
            const QVariantList fields = item.toList();
            if (fields.size() < 5)
                continue;
            CImgList::Row row{CString(fields.at(0).toString().toUtf8().constData()), fields.at(1).toInt(), 0,
                              fields.at(3).toInt(), fields.at(4).toInt()};
            row.state = fields.at(2).toInt();
            chosen.push_back(row);
        }
        rows = std::move(chosen);
    }
    return parts.isEmpty() ? IDCANCEL : parts.at(0).toInt();
}

} // namespace qn
