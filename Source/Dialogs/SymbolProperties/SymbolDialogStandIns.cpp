#include "Dialogs/SymbolProperties/SymbolDialogStandIns.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <string>

namespace qn {

IMPLEMENT_DYNAMIC(CTempoDlg, CDialog)

int RunStandInDialog(const char* name, QVariantMap& values, const char* member)
{
    std::string shown;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        shown += (shown.empty() ? "" : ", ") + it.key().toStdString() + "=" + it.value().toString().toStdString();
    RecordStandInCall(std::string(name) + "::" + member + "(" + shown + ")");
    ModalRequest request;
    request.kind = ModalRequest::Kind::Dialog;
    request.caption = QString::fromUtf8(name);
    request.text = request.caption;
    request.detail = values;
    QVariant answer;
    if (!AnswerModal(request, &answer))
        return IDCANCEL;
    if (answer.type() != QVariant::Map)
        return answer.toInt();
    const QVariantMap given = answer.toMap();
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        if (it.key() != QLatin1String("result") && values.contains(it.key()))
            values[it.key()] = it.value();
    return given.value(QStringLiteral("result"), IDCANCEL).toInt();
}

int CTempoDlg::DoModal()
{
    QVariantMap values{{QStringLiteral("unit"), static_cast<int>(m_nUnit)},
                       {QStringLiteral("dots"), m_nDots},
                       {QStringLiteral("tempo"), m_nTempo}};
    const int result = RunStandInDialog("CTempoDlg", values);
    m_nUnit = static_cast<ENF_DURATION>(values.value(QStringLiteral("unit")).toInt());
    m_nDots = values.value(QStringLiteral("dots")).toInt();
    m_nTempo = values.value(QStringLiteral("tempo")).toInt();
    return result;
}

} // namespace qn
